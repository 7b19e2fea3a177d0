#pragma once

// Notices to the user outside the engine's own drawing.
namespace engine
{

// Shows an error box "<operation> 由于以下错误而失败: <the system's text for the last error>".
void ShowLastError(const char* pOperation);

// Flashes the main window unless it is in front (the player's turn, a notice).
void FlashMainWindow();

} // namespace engine
