#pragma once

class CGameConnection;
class CGameTableData;
class CGameViewBase;

namespace engine
{
class EventSequencer;
}

// How the game's classes reach the running application's parts (the application itself is
// GetFrameApp); each is null without an application or without that part.

// The application's connection to the game server.
[[nodiscard]] CGameConnection* GetConnection();
// The application's table data.
[[nodiscard]] CGameTableData* GetTableData();
// The root view of the main window, the stage.
[[nodiscard]] CGameViewBase* GetGameView();
// The stage's event sequencer (match mode).
[[nodiscard]] engine::EventSequencer* GetGameViewSequencer();
