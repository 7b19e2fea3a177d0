/*
 * Intersects rectangles and tests points, with right and bottom edges exclusive.
 */
#include "engine/core/Rect.h"

#include <algorithm>

namespace engine
{

bool IntersectRect(Rect& out, const Rect& a, const Rect& b)
{
    // Built in a local, so out may be a or b itself. Spans 0 to 10 and 10 to 20 give 10 to 10,
    // which is empty.
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (r.IsEmpty())
    {
        out = Rect{};
        return false;
    }
    out = r;
    return true;
}

bool PtInRect(const Rect& r, i32 x, i32 y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace engine
