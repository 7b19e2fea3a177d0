#pragma once

#include "host/Types.h"

#include <algorithm>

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

// The smallest rectangle holding both; an empty one adds nothing.
[[nodiscard]] inline HostRect UnionRect(const HostRect& a, const HostRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace host
