#pragma once

#include "host/Types.h"

// Answers of the claim tests and the hu check, shared with the table's claim offers.
inline constexpr i32 MJ_PENG = 1;
inline constexpr i32 MJ_GANG = 2;
inline constexpr i32 MJ_CHI = 4;
inline constexpr i32 MJ_HU = 8;
inline constexpr i32 MJ_HUA = 16;
