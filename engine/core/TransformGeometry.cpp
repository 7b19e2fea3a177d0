/*
 * Computes screen bounds for a centred, possibly rotated box, turns points about a centre and
 * tests such a box against an upright rectangle. The intersection test builds on the rest: it
 * takes the bounds, turns their corners with RotatePoint, then compares edges by the signs of
 * cross products. Results return to 32-bit coordinates through Truncate, which saturates instead
 * of overflowing. No state is kept between calls.
 */
#include "engine/core/TransformGeometry.h"

#include <cmath>
#include <limits>

namespace engine
{

namespace
{

constexpr double DEGREES_TO_RADIANS = 0.01745327777777778; // 3.14159 / 180
constexpr double EPSILON = 1e-07;

// Truncation toward zero, held inside the 32-bit range.
i32 Truncate(double value)
{
    // The negated comparison also catches NaN, which becomes the smallest i32 instead of reaching
    // the cast, where it would be undefined.
    if (!(value > std::numeric_limits<i32>::min()))
    {
        return std::numeric_limits<i32>::min();
    }
    if (!(value < std::numeric_limits<i32>::max()))
    {
        return std::numeric_limits<i32>::max();
    }
    return static_cast<i32>(value);
}

i32 RoundHalfAway(double value)
{
    return Truncate(value > 0.0 ? value + 0.5 : value - 0.5);
}

// Values within EPSILON of zero count as zero, so that rounding noise does not put a point on one
// side of a line.
int Sign(double value)
{
    if (std::fabs(value) < EPSILON)
    {
        return 0;
    }
    return value > 0.0 ? 1 : -1;
}

struct Vertex
{
    double x = 0.0;
    double y = 0.0;
};

double Cross(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return CrossProduct2D(a.x, a.y, b.x, b.y, c.x, c.y);
}

// A point known to be on the line through a and b lies on the segment between them.
bool OnSegment(const Vertex& point, const Vertex& a, const Vertex& b)
{
    // Seen from a point between a and b, the two ends lie in opposite directions and the dot
    // product is negative; at an end itself it is zero.
    const double dot = DotProduct2D(point.x, point.y, a.x, a.y, b.x, b.y);
    return std::fabs(dot) < EPSILON || dot <= 0.0;
}

bool SegmentsMeet(const Vertex& p0, const Vertex& p1, const Vertex& q0, const Vertex& q1)
{
    const int d1 = Sign(Cross(p0, p1, q0));
    const int d2 = Sign(Cross(p0, p1, q1));
    const int d3 = Sign(Cross(q0, q1, p0));
    const int d4 = Sign(Cross(q0, q1, p1));
    // Each segment's ends lie strictly on opposite sides of the other, so they cross. Touching
    // ends and collinear overlaps give a zero sign and are left to the checks below.
    if (d1 * d2 == -1 && d3 * d4 == -1)
    {
        return true;
    }
    return (d1 == 0 && OnSegment(q0, p0, p1)) || (d2 == 0 && OnSegment(q1, p0, p1)) ||
           (d3 == 0 && OnSegment(p0, q0, q1)) || (d4 == 0 && OnSegment(p1, q0, q1));
}

// The corners in the order (left, top), (left, bottom), (right, bottom), (right, top).
void Corners(const Rect& r, Vertex out[4])
{
    out[0] = Vertex{static_cast<double>(r.left), static_cast<double>(r.top)};
    out[1] = Vertex{static_cast<double>(r.left), static_cast<double>(r.bottom)};
    out[2] = Vertex{static_cast<double>(r.right), static_cast<double>(r.bottom)};
    out[3] = Vertex{static_cast<double>(r.right), static_cast<double>(r.top)};
}

} // namespace

Rect GetTransformBounds(Rect& out, const Transform& transform)
{
    if (transform.angle == 0.0)
    {
        // The half size is rounded up, in 64 bits so that adding 1 cannot overflow: width 5 at x
        // 10 gives left 10 - 3 = 7 and right 7 + 5 = 12.
        const i64 w = Truncate(transform.width);
        const i64 h = Truncate(transform.height);
        out.left = Truncate(transform.x - static_cast<double>((w + 1) / 2));
        out.top = Truncate(transform.y - static_cast<double>((h + 1) / 2));
        out.right = Truncate(out.left + transform.width);
        out.bottom = Truncate(out.top + transform.height);
        return out;
    }
    // Half the diagonal reaches the corners at any angle, so the bounds are a square that does not
    // depend on the angle's value: 6 by 8 gives a radius of 5. A width or height of zero or less
    // leaves only the centre point.
    double radius = 0.0;
    if (transform.width > 0.0 && transform.height > 0.0)
    {
        const double hw = transform.width * 0.5;
        const double hh = transform.height * 0.5;
        radius = std::sqrt(hw * hw + hh * hh);
    }
    out = Rect{Truncate(transform.x - radius), Truncate(transform.y - radius), Truncate(transform.x + radius),
               Truncate(transform.y + radius)};
    return out;
}

// Compares exactly, without a tolerance; a NaN in any field makes a transform differ even from
// itself.
int IsSameTransform(const Transform& a, const Transform& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.angle == b.angle ? 1
                                                                                                        : 0;
}

Point RotatePoint(i32 x, i32 y, i32 centerX, i32 centerY, double angle, RotateDirection direction)
{
    if (angle == 0.0)
    {
        return Point{x, y};
    }
    const double dx = static_cast<double>(x) - centerX;
    // Screen y grows downwards, so it is flipped here for the usual rotation formulas and flipped
    // back in the result. Turning (10, 0) clockwise by 90 about (0, 0) gives (0, 10), below the
    // centre.
    const double dy = static_cast<double>(centerY) - y;
    const double radians = angle * DEGREES_TO_RADIANS;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    double turnedX = 0.0;
    double turnedY = 0.0;
    if (direction == RotateDirection::Clockwise)
    {
        turnedX = dx * c + dy * s;
        turnedY = dy * c - dx * s;
    }
    else
    {
        turnedX = dx * c - dy * s;
        turnedY = dx * s + dy * c;
    }
    // The offset is rounded before the centre is added, so points on opposite sides of the centre
    // round symmetrically.
    return Point{Truncate(static_cast<double>(centerX) + RoundHalfAway(turnedX)),
                 Truncate(static_cast<double>(centerY) - RoundHalfAway(turnedY))};
}

int TransformIntersectsRect(const Rect& rect, const Transform& transform)
{
    Rect bounds;
    GetTransformBounds(bounds, transform);
    if (transform.angle == 0.0)
    {
        Rect common;
        return IntersectRect(common, bounds, rect) ? 1 : 0;
    }
    const i32 cx = Truncate(transform.x);
    const i32 cy = Truncate(transform.y);
    Vertex square[4];
    Corners(bounds, square);
    for (Vertex& corner : square)
    {
        // The square from GetTransformBounds is what gets turned and tested, not the width by
        // height box inside it.
        const Point turned = RotatePoint(Truncate(corner.x), Truncate(corner.y), cx, cy, transform.angle,
                                         RotateDirection::CounterClockwise);
        corner = Vertex{static_cast<double>(turned.x), static_cast<double>(turned.y)};
    }
    Vertex target[4];
    Corners(rect, target);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            if (SegmentsMeet(square[i], square[(i + 1) % 4], target[j], target[(j + 1) % 4]))
            {
                return 1;
            }
        }
    }
    // With no edges meeting, the shapes are either apart or one holds the other, so one point of
    // each decides it. This catches the square lying inside rect.
    if (PtInRect(rect, cx, cy))
    {
        return 1;
    }
    const i32 midX = static_cast<i32>((static_cast<i64>(rect.left) + rect.right + 1) / 2);
    const i32 midY = static_cast<i32>((static_cast<i64>(rect.top) + rect.bottom + 1) / 2);
    // Turning rect's middle the opposite way undoes the square's rotation, so a plain test against
    // the upright bounds tells whether rect lies inside the square.
    const Point back = RotatePoint(midX, midY, cx, cy, transform.angle, RotateDirection::Clockwise);
    return PtInRect(bounds, back.x, back.y) ? 1 : 0;
}

// Zero when the three points are on one line; otherwise the sign tells on which side of the line
// from point 0 to point 1 point 2 lies.
double CrossProduct2D(double x0, double y0, double x1, double y1, double x2, double y2)
{
    return (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
}

double DotProduct2D(double x0, double y0, double x1, double y1, double x2, double y2)
{
    return (x1 - x0) * (x2 - x0) + (y1 - y0) * (y2 - y0);
}

} // namespace engine
