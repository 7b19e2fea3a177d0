#pragma once

#include "host/Types.h"

namespace engine
{

// Screen rectangles and points as the engine passes them: 32-bit integers,
// right and bottom exclusive.
struct Rect
{
    i32 left = 0;
    i32 top = 0;
    i32 right = 0;
    i32 bottom = 0;

    [[nodiscard]] bool IsEmpty() const { return left >= right || top >= bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point
{
    i32 x = 0;
    i32 y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// The intersection of a and b; an empty intersection gives the zero rectangle and false.
[[nodiscard]] bool IntersectRect(Rect& out, const Rect& a, const Rect& b);

// left <= x < right and top <= y < bottom.
[[nodiscard]] bool PtInRect(const Rect& r, i32 x, i32 y);

} // namespace engine
