#pragma once

#include <functional>

namespace host
{

// Asks for the user's attention on the main window (the window layer flashes it unless it is
// already in front). Without a main window this does nothing.
void RequestWindowAttention();

using WindowAttentionHandler = std::function<void()>;

// The window layer installs its handler when the main window exists; returns the one replaced.
WindowAttentionHandler SetWindowAttentionHandler(WindowAttentionHandler handler);

} // namespace host
