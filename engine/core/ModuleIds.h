#pragma once

#include "host/Types.h"

namespace engine
{

constexpr u32 MODULE_ID_SYSTEM = 0; // the core itself
constexpr u32 MODULE_ID_RESOURCE = 1001;
constexpr u32 MODULE_ID_OBJECT = 1002;
constexpr u32 MODULE_ID_PAINT = 1003;
constexpr u32 MODULE_ID_MUSIC = 1004;
constexpr u32 MODULE_ID_INPUT = 1005;
// The error listener: a module loaded under this id that answers QUARVEL_RETURN_OK takes over
// error reports; without one every sender falls back to its own log line or box.
constexpr u32 MODULE_ID_ERROR = 1010;

} // namespace engine
