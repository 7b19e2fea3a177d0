#pragma once

#include "host/Types.h"

// The advert bar's command codes. They stand here, below the screens, because the frame core
// has the bar's score tab refreshed; CAdvertBar derives them, so the screens above name them
// as its.
class CAdvertBarCommands
{
public:
    enum Command : u32
    {
        // To itself: its two tabs were clicked; the score tab's time ran out (back to the
        // advert); the score table was pressed (it stays).
        EV_ADVERT_TAB1 = 19840402,
        EV_ADVERT_TAB2 = 19840403,
        EV_ADVERT_STEP = 19840404,
        EV_ADVERT_PRESSED = 19840405,
        // The players' scores changed.
        CMD_ADVERT_REFRESH_SCORES = 80000054
    };

protected:
    CAdvertBarCommands() = default;
};
