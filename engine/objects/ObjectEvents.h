#pragma once

#include "host/Types.h"

namespace engine
{

// Object event codes that nodes and the engine's widgets handle themselves.
constexpr u32 EV_ENABLED = 19840355;
constexpr u32 EV_DISABLED = 19840356;
constexpr u32 EV_CURSOR_HAND = 19840357;
constexpr u32 EV_CURSOR_ARROW = 19840358;
constexpr u32 EV_DRAG_MOVE = 19840372;
constexpr u32 EV_SHOW = 19840375;
constexpr u32 EV_HIDE = 19840376;
// p1 is an event block (ObjectModule::NewEventBlock) that the receiver frees.
constexpr u32 EV_FREE_PARAM = 19840388;
constexpr u32 EV_FREE_PARAM_2 = 19840389;

} // namespace engine
