#pragma once

#include "host/Messages.h"

#include <string>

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

// Asks the server to let me leave the table: false when it refused with a text (filled), true
// when it let me go or the request could not be sent.
[[nodiscard]] bool AskToLeaveTable(CGameFrameApp& app, std::string& refusal);

// The hall is told that the game ends, the communication thread stopped and the application
// marked as leaving.
void ReportLeaving(CGameFrameApp& app, host::MessageHandle hWindow);

// Leaves the table: false when the server refused (its text is shown and the player stays);
// else as ReportLeaving.
[[nodiscard]] bool LeaveTableAndReport(CGameFrameApp& app, host::MessageHandle hWindow);
