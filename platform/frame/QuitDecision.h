#pragma once

#include "host/Messages.h"

class CGameFrameApp;

// What a player's wish to leave a table (outside a running match) came to.
enum class QuitOutcome
{
    LeaveNow, // the player may go: leave the table
    Stay      // a notice, a box or the forced-exit box answers him instead
};

// The quit decision: an onlooker and a table without a running game leave at once; else a
// pending leave request's notice, the forced-exit box, the refusal or the penalty warning.
// A lost answer to the question while connected counts as a running game, a lost connection
// as none.
[[nodiscard]] QuitOutcome DecideQuit(CGameFrameApp& app);

// Leaves the table: false when the server refused (its text is shown and the player stays);
// else the hall has been told, the communication thread stopped and the application marked
// as leaving.
[[nodiscard]] bool LeaveTableAndReport(CGameFrameApp& app, host::MessageHandle hWindow);
