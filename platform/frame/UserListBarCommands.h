#pragma once

#include "host/Types.h"

// The user list's command codes. They stand here, below the screens, because the frame core has
// the list refreshed when the players change; CUserListBar derives them, so the screens above
// name them as its.
class CUserListBarCommands
{
public:
    enum Command : u32
    {
        CMD_USERLIST_REFRESH = 80000055,
        // The onlookers I allowed to see my tiles are forgotten.
        CMD_USERLIST_CLEAR_LOOKON = 80000056
    };

protected:
    CUserListBarCommands() = default;
};
