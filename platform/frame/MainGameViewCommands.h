#pragma once

#include "host/Types.h"

// The play area's ("MainGame") command codes. They stand here, below the screens, because the
// frame core sends the play area a server's text; CMainGameView derives them, so the stage and
// the games name them as its. The stage's codes come as {0, code, 0, 0}, handed on at once.
class CMainGameViewCommands
{
public:
    enum Command : u32
    {
        // The match: a round started, a result arrived and its dialog was shown.
        CMD_MATCH_ROUND_STARTED = 80000002,
        CMD_MATCH_RESULT_SHOWN = 80000052,
        CMD_MATCH_RESULT_OPENING = 80000053,
        CMD_PLAY_GAME_START = 80000003,
        // How the table was entered; the side panel has them too.
        CMD_ENTERED_IDLE_TABLE = 80000011,
        CMD_ENTERED_RUNNING_GAME = 80000012,
        CMD_ENTERED_RUNNING_GAME_PLAIN = 80000013,
        // The record of notification 211920, living during the call.
        CMD_GAMEVIEW_TEXT = 80000063,
        // The stage's settings button.
        CMD_GAMEVIEW_SHOW_SETTINGS = 80000076,
        // To itself: the idle-leave delay ran out.
        CMD_GAMEVIEW_IDLE_TIMEOUT = 80000095
    };

protected:
    CMainGameViewCommands() = default;
};
