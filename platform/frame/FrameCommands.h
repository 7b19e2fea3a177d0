#pragma once

#include "host/Types.h"

// Engine commands that the frame core sends to the side panel, its bars and the play area.
constexpr u32 CMD_PANEL_MATCH_RANKING = 80000022;
constexpr u32 CMD_ADVERT_REFRESH_SCORES = 80000054;
constexpr u32 CMD_USERLIST_REFRESH = 80000055;
constexpr u32 CMD_USERLIST_CLEAR_LOOKON = 80000056;
// p1 = the chat markup, which only has to live during the call.
constexpr u32 CMD_PANEL_ADD_CHAT = 80000057;
// To the play area: the record of notification 211920.
constexpr u32 CMD_GAMEVIEW_TEXT = 80000063;
// p1 = the room's silver limit.
constexpr u32 CMD_INPUTBAR_SILVER_PROMPT = 80000074;
