#pragma once

#include "host/Types.h"

namespace host
{

// A rectangle of a window or pixel section, right and bottom exclusive.
struct HostRect
{
    i32 left = 0;
    i32 top = 0;
    i32 right = 0;
    i32 bottom = 0;

    [[nodiscard]] bool IsEmpty() const { return left >= right || top >= bottom; }
};

} // namespace host
