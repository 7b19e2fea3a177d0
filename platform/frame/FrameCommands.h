#pragma once

#include "host/Types.h"

// Engine commands that the frame core sends to the side panel, its bars, the play area and the
// stage. A notification's record travels as p1 = its data and p2 = its length; both live only
// during the call, as texts do.
// The stage's relays to the play area and the side panel: p1 = the player record (320 bytes),
// the safe-box record or the 52-byte name entries, living during the call.
constexpr u32 CMD_PANEL_USER_ENTERED = 80000014;
constexpr u32 CMD_PANEL_LOOKON_STARTED = 80000015;
constexpr u32 CMD_PANEL_USER_LEFT = 80000016;
constexpr u32 CMD_PANEL_LOOKON_ENDED = 80000017;
constexpr u32 CMD_PANEL_RANDOM_TABLE = 80000018;
constexpr u32 CMD_PANEL_REFRESH_USERS = 80000019;
constexpr u32 CMD_PANEL_TABLE_CHANGED = 80000020;
constexpr u32 CMD_PANEL_SAFEBOX_NOTICE = 80000021;
constexpr u32 CMD_PANEL_SEAT_NICKNAMES = 80000062;
constexpr u32 CMD_PANEL_MATCH_RANKING = 80000022;
constexpr u32 CMD_PANEL_MATCH_CLOCK_STOP = 80000026;
// p1 = the number of entrants.
constexpr u32 CMD_PANEL_MATCH_ENTRANTS = 80000028;
constexpr u32 CMD_ADVERT_REFRESH_SCORES = 80000054;
constexpr u32 CMD_USERLIST_REFRESH = 80000055;
constexpr u32 CMD_USERLIST_CLEAR_LOOKON = 80000056;
// p1 = the chat markup, which only has to live during the call.
constexpr u32 CMD_PANEL_ADD_CHAT = 80000057;
// The chat notifications' records (201210 and 211200).
constexpr u32 CMD_PANEL_SHOW_CHAT = 80000058;
constexpr u32 CMD_PANEL_SHOW_CHAT_LINE = 80000059;
// p1 = a heap copy of the advert page's address, which the side panel frees (delete[]).
constexpr u32 CMD_PANEL_ADVERT_URL = 80000060;
// The record of notification 211900.
constexpr u32 CMD_PANEL_AMULET_NOTICE = 80000061;
// To the play area: the record of notification 211920.
constexpr u32 CMD_GAMEVIEW_TEXT = 80000063;
// p1 = the downloaded notice's markup.
constexpr u32 CMD_PANEL_NOTICE_TEXT = 80000064;
// p1 = the room's silver limit.
constexpr u32 CMD_INPUTBAR_SILVER_PROMPT = 80000074;
// To the stage: leave the table, tell the hall and close.
constexpr u32 CMD_VIEW_LEAVE_NOW = 80000082;
