#pragma once

#include "host/Types.h"

// Engine commands of the game frame's screens, each meaningful only to the object it is sent to.

// An in-game message box to itself: a second of its countdown, its confirming and its
// cancelling button (also its close button).
constexpr u32 CMD_INFOBOX_TICK = 80000001;
constexpr u32 CMD_INFOBOX_OK = 80000002;
constexpr u32 CMD_INFOBOX_CANCEL = 80000003;

// The play area to itself: the idle-leave delay ran out.
constexpr u32 CMD_GAMEVIEW_IDLE_TIMEOUT = 80000095;

// To the side panel: clear the chat.
constexpr u32 CMD_PANEL_CLEAR_CHAT = 80000075;

// The match list bar's portrait to the side panel: p1 = the user id touched.
constexpr u32 EV_MATCHLIST_TOUCHED = 19840401;
// To the side panel: the match was entered; p1 = the seats' nicknames record.
constexpr u32 CMD_PANEL_MATCH_ENTERED = 80000030;

// The match list bar to itself: a second of its clock.
constexpr u32 CMD_MATCHLIST_TICK = 80000001;

// A list's row area to itself: the mouse on the rows and the choices of its row menu.
constexpr u32 CMD_ROW_PRESS = 1052;
constexpr u32 CMD_ROW_MENU = 1053;
constexpr u32 CMD_ROW_COPY_NAME = 1054;
constexpr u32 CMD_ROW_HIDE_MENU = 1055;
constexpr u32 CMD_ROW_DETAILS = 1056;
constexpr u32 CMD_ROW_CALL = 1057;
constexpr u32 CMD_ROW_NOP = 1058;
constexpr u32 CMD_ROW_LEAVE = 1059;
constexpr u32 CMD_ROW_INFO_ITEM = 1060;
constexpr u32 CMD_ROW_HOVER = 1061;
constexpr u32 CMD_ROW_LOOKON = 1062;
// The match list's rows: the mouse came onto a row (the user list's rows take no notice of it).
constexpr u32 CMD_ROW_ENTER = CMD_ROW_NOP;
