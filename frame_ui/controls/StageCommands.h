#pragma once

#include "host/Types.h"

// Commands the stage sends its play area and side panel ({0, code, 0, 0}, handed on at once).
constexpr u32 CMD_PLAY_GAME_START = 80000003;
constexpr u32 CMD_ENTERED_IDLE_TABLE = 80000011;
constexpr u32 CMD_ENTERED_RUNNING_GAME = 80000012;
constexpr u32 CMD_ENTERED_RUNNING_GAME_PLAIN = 80000013;
constexpr u32 CMD_GAMEVIEW_SHOW_SETTINGS = 80000076;
// The match: a round started (to the play area), the match began (to the side panel, whose
// match list bar starts its clock), a result arrived and its dialog was shown (to the play area).
constexpr u32 CMD_MATCH_ROUND_STARTED = 80000002;
constexpr u32 CMD_PANEL_MATCH_BEGIN = 80000025;
constexpr u32 CMD_MATCH_RESULT_SHOWN = 80000052;
constexpr u32 CMD_MATCH_RESULT_OPENING = 80000053;
