#pragma once

#include "host/Types.h"

// The input bar's command codes. They stand here, below the screens, because the frame core
// tells the bar the room's silver limit and the safe box's key dialog answers it; CInputBar
// derives them, so the screens above name them as its.
class CInputBarCommands
{
public:
    enum Command : u32
    {
        // The key-result dialog's answer.
        CMD_INPUTBAR_KEY_RESULT = 80000017,
        // Open the safe box; open the quick-set dialog; bring the carried silver to quick-set
        // amount p1 (0 to 5).
        CMD_INPUTBAR_SAFEBOX = 80000071,
        CMD_INPUTBAR_SET_SILVER = 80000072,
        CMD_INPUTBAR_AMOUNT = 80000073,
        // p1 = the room's silver limit.
        CMD_INPUTBAR_SILVER_PROMPT = 80000074,
        // The quick-set menu lost the focus (p2 = the input state).
        CMD_INPUTBAR_MENU_FOCUS_LOST = 80010000
    };

protected:
    CInputBarCommands() = default;
};
