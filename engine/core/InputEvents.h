#pragma once

#include "host/Types.h"

namespace engine
{

// Engine input event codes: the triggers of event bindings that the input module fires.
constexpr u32 EV_MOUSE_ENTER = 19840325;
constexpr u32 EV_MOUSE_LEAVE = 19840326;
constexpr u32 EV_MOUSE_MOVE = 19840327;
constexpr u32 EV_LBUTTON_DOWN = 19840328;
constexpr u32 EV_LBUTTON_UP = 19840329;
constexpr u32 EV_LBUTTON_CLICK = 19840330;
constexpr u32 EV_LBUTTON_DRAG = 19840331;
constexpr u32 EV_RBUTTON_DOWN = 19840332;
constexpr u32 EV_RBUTTON_UP = 19840333;
constexpr u32 EV_RBUTTON_CLICK = 19840334;
constexpr u32 EV_RBUTTON_DRAG = 19840335;
constexpr u32 EV_BUTTON_RELEASED = 19840336;
constexpr u32 EV_LBUTTON_DBLCLK = 19840337;
constexpr u32 EV_MOUSE_HOVER = 19840338;
constexpr u32 EV_MOUSE_HOVER_END = 19840339;
constexpr u32 EV_MBUTTON = 19840340;
constexpr u32 EV_WHEEL_UP = 19840342;
constexpr u32 EV_WHEEL_DOWN = 19840343;
constexpr u32 EV_KEY_DOWN = 19840345;
constexpr u32 EV_KEY_UP = 19840346;
constexpr u32 EV_CHAR = 19840347;
constexpr u32 EV_FIRST_LBUTTON_DOWN = 19840348;
constexpr u32 EV_INPUT_FOCUS_LOST = 19840349;
constexpr u32 EV_MOUSE_ENTER_WINDOW = 19840350;
constexpr u32 EV_MOUSE_LEAVE_WINDOW = 19840351;
constexpr u32 EV_FOCUS_GAINED = 19840352;
constexpr u32 EV_FOCUS_LOST = 19840353;
constexpr u32 EV_CURSOR_UPDATE = 19840360;

// The range of input triggers; bindings of these make a node interactive.
constexpr u32 EV_INPUT_FIRST = EV_MOUSE_ENTER;
constexpr u32 EV_INPUT_LAST = EV_FOCUS_LOST;

} // namespace engine
