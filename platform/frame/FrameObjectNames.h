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
// The stage's chrome, named after the pictures they show.
constexpr const char* FRAME_NAME_TOP_STRIP = "Frame_Top";
constexpr const char* FRAME_NAME_LEFT_STRIP = "Frame_Left";
constexpr const char* FRAME_NAME_RIGHT_STRIP = "Frame_Right";
constexpr const char* FRAME_NAME_BOTTOM_STRIP = "Frame_Bottom";
constexpr const char* FRAME_NAME_TITLE_TEXT = "FrameTitleText";
constexpr const char* FRAME_NAME_CLOSE_BUTTON = "btnFrameClose";
constexpr const char* FRAME_NAME_FIT_BUTTON = "btnFrameFit";
constexpr const char* FRAME_NAME_MINIMIZE_BUTTON = "btnFrameMin";
constexpr const char* FRAME_NAME_SETTINGS_BUTTON = "btnSet2";
constexpr const char* FRAME_NAME_HELP_BUTTON = "btnHelp2";
constexpr const char* FRAME_NAME_SHOP_BUTTON = "btnShop2";
// The match waiting screen.
constexpr const char* FRAME_NAME_SIGN_UP_BUTTON = "btn_signup";
constexpr const char* FRAME_NAME_GIVE_UP_BUTTON = "btn_giveup";
constexpr const char* FRAME_NAME_WAITING_PICTURE = "MatchWaitingPicture";
constexpr const char* FRAME_NAME_CENTRED_ANIMATION = "MatchCentredAnimation";
constexpr const char* FRAME_NAME_FEE_TEXT = "MatchFeeText";
constexpr const char* FRAME_NAME_COUNTDOWN_TEXT = "MatchCountdownText";
constexpr const char* FRAME_NAME_ROUND_TEXT = "MatchRoundText";
constexpr const char* FRAME_NAME_TABLES_TEXT = "MatchTablesText";
// The match result dialog; the dialog is named after its background picture.
constexpr const char* FRAME_NAME_RESULT_DIALOG = "MatchResultDlg";
constexpr const char* FRAME_NAME_RESULT_MASK = "MatchResultMask";
constexpr const char* FRAME_NAME_RESULT_CLOSE_BUTTON = "MatchResultClose";
constexpr const char* FRAME_NAME_RESULT_PAGE_BUTTON = "MatchResultPage";
// The stage's boards; the auto-play animation is named after its picture.
constexpr const char* FRAME_NAME_PLAYER_BOARD = "PlayerBoard";
constexpr const char* FRAME_NAME_FORCED_EXIT_BOX = "ForcedExitBox";
constexpr const char* FRAME_NAME_QUIT_BOARD = "QuitBoard";
constexpr const char* FRAME_NAME_SYSTEM_BOARD = "SystemBoard";
constexpr const char* FRAME_NAME_AUTO_PLAY_ANIMATION = "animation_autoplaying";
