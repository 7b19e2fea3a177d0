#pragma once

#include "host/Types.h"
#include "platform/frame/FrameCommands.h" // CMD_VIEW_LEAVE_NOW, which the frame core sends too

// Commands the stage's own buttons, boards and actions send the stage.
constexpr u32 CMD_VIEW_MATCH_BEGIN_DONE = 80000006;
// p1: the reason text.
constexpr u32 CMD_VIEW_FORCED_EXIT_SEND = 80000008;
constexpr u32 CMD_VIEW_FORCED_EXIT_CANCEL = 80000009;
// p1: the asking player's user id; p2: 1 agree, 0 refuse.
constexpr u32 CMD_VIEW_ANSWER_EXIT_REQUEST = 80000010;
constexpr u32 CMD_VIEW_MATCH_ROUND_WAIT = 80000024;
// p1: the sequencer's copy of the record, p2 its length; the stage frees it.
constexpr u32 CMD_VIEW_MATCH_END = 80000027;
constexpr u32 CMD_VIEW_MATCH_RESULT = 80000029;
constexpr u32 CMD_VIEW_SIGNUP = 80000039;
constexpr u32 CMD_VIEW_GIVEUP = 80000040;
constexpr u32 CMD_VIEW_BUY_CHARACTER = 80000041;
constexpr u32 CMD_VIEW_BOARD_USER = 80000042;
constexpr u32 CMD_VIEW_MATCH_COUNTDOWN = 80000045;
// p1: the user id; p2: the input state of the press.
constexpr u32 CMD_VIEW_PLAYER_PRESS = 80000047;
constexpr u32 CMD_VIEW_PLAYER_RPRESS = 80000048;
constexpr u32 CMD_VIEW_BOARD_FADE_IN = 80000049;
constexpr u32 CMD_VIEW_BOARD_LEAVE = 80000050;
constexpr u32 CMD_VIEW_BOARD_CLOSE = 80000051;
constexpr u32 CMD_FRAME_SETTINGS = 80000078;
constexpr u32 CMD_FRAME_HELP = 80000079;
constexpr u32 CMD_FRAME_SHOP = 80000080;
constexpr u32 CMD_FRAME_CLOSE = 80000081;
constexpr u32 CMD_VIEW_EXIT_GAME = 80000083;
constexpr u32 CMD_FRAME_MAXIMIZE = 80000086;
constexpr u32 CMD_FRAME_MINIMIZE = 80000087;
constexpr u32 CMD_FRAME_DRAG = 80000088;
constexpr u32 CMD_FRAME_DRAG_BEGIN = 80000089;
constexpr u32 CMD_FRAME_DRAG_END = 80000090;
constexpr u32 CMD_VIEW_MATCH_AWARD = 80000091;
constexpr u32 CMD_VIEW_MATCH_EXCHANGE = 80000092;
