#pragma once

#include "host/Types.h"

// What the parts of the slider and splitter bars send their own bar ({bar id, command, 0, 0}).
constexpr u32 CMD_BAR_HOVER = 80000002;
constexpr u32 CMD_BAR_LEAVE = 80000003;
constexpr u32 CMD_BAR_PRESS = 80000004;
constexpr u32 CMD_BAR_CLICK = 80000005;
constexpr u32 CMD_BAR_DRAG = 80000006;
constexpr u32 CMD_BAR_DRAG_START = 80000007;
