#pragma once

#include "host/Types.h"

#include <string_view>

namespace host
{

class HostWindow;

// Input made on behalf of the user (tests, replays of a session): each call queues the same
// events the window system would, which the next PumpMessages turns into messages.
enum class MouseButton
{
    Left,
    Right,
    Middle,
};

void InjectMouseMove(const HostWindow& window, i32 x, i32 y);
// clicks counts the presses of one quick series (2 = the second press of a double click).
void InjectMouseButton(const HostWindow& window, MouseButton button, bool bDown, i32 x, i32 y,
                       u8 nClicks = 1);
void InjectWheel(const HostWindow& window, i32 nNotches);
// A key by its window-system name ("Return", "A", "Left"). A modifier key ("Left Ctrl") also
// changes the modifier state, as the keyboard would.
void InjectKey(const HostWindow& window, std::string_view keyName, bool bDown);
void InjectText(const HostWindow& window, std::string_view utf8);

} // namespace host
