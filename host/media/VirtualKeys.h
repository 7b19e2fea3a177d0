#pragma once

#include "host/Types.h"

namespace host
{

// Windows virtual-key codes, as the engine and the game compare them.
constexpr u32 VK_BACK = 0x08;
constexpr u32 VK_TAB = 0x09;
constexpr u32 VK_RETURN = 0x0D;
constexpr u32 VK_SHIFT = 0x10;
constexpr u32 VK_CONTROL = 0x11;
constexpr u32 VK_MENU = 0x12;
constexpr u32 VK_PAUSE = 0x13;
constexpr u32 VK_CAPITAL = 0x14;
constexpr u32 VK_ESCAPE = 0x1B;
constexpr u32 VK_SPACE = 0x20;
constexpr u32 VK_PRIOR = 0x21;
constexpr u32 VK_NEXT = 0x22;
constexpr u32 VK_END = 0x23;
constexpr u32 VK_HOME = 0x24;
constexpr u32 VK_LEFT = 0x25;
constexpr u32 VK_UP = 0x26;
constexpr u32 VK_RIGHT = 0x27;
constexpr u32 VK_DOWN = 0x28;
constexpr u32 VK_SNAPSHOT = 0x2C;
constexpr u32 VK_INSERT = 0x2D;
constexpr u32 VK_DELETE = 0x2E;
constexpr u32 VK_NUMPAD0 = 0x60;
constexpr u32 VK_MULTIPLY = 0x6A;
constexpr u32 VK_ADD = 0x6B;
constexpr u32 VK_SUBTRACT = 0x6D;
constexpr u32 VK_DECIMAL = 0x6E;
constexpr u32 VK_DIVIDE = 0x6F;
constexpr u32 VK_F1 = 0x70;
constexpr u32 VK_NUMLOCK = 0x90;
constexpr u32 VK_SCROLL = 0x91;
constexpr u32 VK_OEM_1 = 0xBA; // ;:
constexpr u32 VK_OEM_PLUS = 0xBB;
constexpr u32 VK_OEM_COMMA = 0xBC;
constexpr u32 VK_OEM_MINUS = 0xBD;
constexpr u32 VK_OEM_PERIOD = 0xBE;
constexpr u32 VK_OEM_2 = 0xBF; // /?
constexpr u32 VK_OEM_3 = 0xC0; // `~
constexpr u32 VK_OEM_4 = 0xDB; // [{
constexpr u32 VK_OEM_5 = 0xDC; // \|
constexpr u32 VK_OEM_6 = 0xDD; // ]}
constexpr u32 VK_OEM_7 = 0xDE; // '"

// The virtual key of a window-system key code; 0 for keys that have none.
[[nodiscard]] u32 KeyCodeToVirtualKey(i32 nKeyCode);

// Whether the key is held now, as the window system last told this process: Shift, Ctrl and
// Alt from its modifier state, every other key from its keyboard state.
[[nodiscard]] bool IsKeyDown(u32 nVirtualKey);

} // namespace host
