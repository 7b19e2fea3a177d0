#pragma once

#include "host/Types.h"

// A chair or seat nStep places on round a table of nCount, as C++'s remainder gives it (a place
// below 0 stays below 0), worked out in 64 bits: a chair number the server sends may be any 32-bit
// value, and the sum must not overflow for it.
[[nodiscard]] constexpr i32 StepAround(i32 nPlace, i64 nStep, i32 nCount)
{
    return static_cast<i32>((i64{nPlace} + nStep) % nCount);
}
