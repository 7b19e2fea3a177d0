/*
 * Signed 32-bit return codes: success is positive, the three module failures are negative.
 */
#pragma once

#include "host/Types.h"

namespace engine
{

constexpr i32 QUARVEL_RETURN_OK = 10000;
constexpr i32 QUARVEL_RETURN_MODULE_INITIAL_FAILD = -99997;
constexpr i32 QUARVEL_RETURN_MODULE_NOT_FOUND = -99998;
constexpr i32 QUARVEL_RETURN_MODULE_CRASH = -99999;

} // namespace engine
