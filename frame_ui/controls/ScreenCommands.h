#pragma once

#include "host/Types.h"

// Engine commands of the game frame's screens, each meaningful only to the object it is sent to.

// The emote panel to the side panel: an emote was picked with the left button (send it, or
// insert it when the input holds text) or the right one (insert it). p1 = the emote's code, a
// text that lives during the call; p2 = the address of the entry's index.
constexpr u32 CMD_PANEL_EMOTE_0 = 80000065;
constexpr u32 CMD_PANEL_EMOTE_1 = 80000066;

// The input bar's controls to the side panel: the send button was clicked; the edit submitted
// its text (p1 = an event block with the text, which the receiver frees; p2 = the edit); the
// quick-phrase button was pressed; a quick phrase was picked (p1 = the phrase, owned by the
// bar; p2 = the quick-phrase list's object id).
constexpr u32 CMD_PANEL_SEND_BUTTON = 80000067;
constexpr u32 CMD_PANEL_SEND_CHAT = 80000068;
constexpr u32 CMD_PANEL_QUICKCHAT_BUTTON = 80000069;
constexpr u32 CMD_PANEL_QUICKCHAT_SEND = 80000070;

// To the input bar: the key-result dialog's answer; open the safe box; open the quick-set
// dialog; bring the carried silver to quick-set amount p1 (0 to 5); the quick-set menu lost the
// focus (p2 = the input state).
constexpr u32 CMD_INPUTBAR_KEY_RESULT = 80000017;
constexpr u32 CMD_INPUTBAR_SAFEBOX = 80000071;
constexpr u32 CMD_INPUTBAR_SET_SILVER = 80000072;
constexpr u32 CMD_INPUTBAR_AMOUNT = 80000073;
constexpr u32 CMD_INPUTBAR_MENU_FOCUS_LOST = 80010000;

// The system bar's buttons to the side panel.
constexpr u32 EV_SYSBAR_CLEAR_CHAT = 19840395;
constexpr u32 EV_SYSBAR_EMOTE = 19840396;
constexpr u32 EV_SYSBAR_SCREENSHOT = 19840397;
constexpr u32 EV_SYSBAR_COMPLAINT = 19840398;
constexpr u32 EV_SYSBAR_SAFEBOX = 19840399;

// To the side panel: clear the chat.
constexpr u32 CMD_PANEL_CLEAR_CHAT = 80000075;

// The match list bar's portrait to the side panel: p1 = the user id touched.
constexpr u32 EV_MATCHLIST_TOUCHED = 19840401;
// To the side panel: the match was entered; p1 = the seats' nicknames record.
constexpr u32 CMD_PANEL_MATCH_ENTERED = 80000030;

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
