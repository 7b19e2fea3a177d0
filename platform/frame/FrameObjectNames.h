#pragma once

// The names under which the frame's screens register in the object module and find one another;
// the texts are the system's own.
constexpr const char* FRAME_NAME_STAGE = "GameFrame";
constexpr const char* FRAME_NAME_MAIN_GAME = "MainGame";
constexpr const char* FRAME_NAME_SIDE_PANEL = "SubSystem";
constexpr const char* FRAME_NAME_SPLITTER_BAR = "SplitterBar";
// The side panel's bars.
constexpr const char* FRAME_NAME_OPERATE_BAR = "OpereateBar";
constexpr const char* FRAME_NAME_ADVERT_BAR = "AdvertBar";
constexpr const char* FRAME_NAME_USER_LIST_BAR = "UserListBar";
constexpr const char* FRAME_NAME_MATCH_LIST_BAR = "MatchListBar";
constexpr const char* FRAME_NAME_CHAT_BOX = "ChatBox";
constexpr const char* FRAME_NAME_INPUT_BAR = "InputBar";
