/*
 * Checks the geometry used for placing and hitting objects: bounding rectangles, equality of
 * transforms, turning of points, vector products and overlap with a rectangle. Transforms are
 * built by one small helper and compared with whole-pixel results worked out by hand. The bounds
 * come first because the overlap cases build on the same shapes: an unrotated object uses its
 * plain rectangle, a rotated one a square around its centre.
 */
#include "engine/core/TransformGeometry.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace engine;

namespace engine
{
// The test framework finds PrintTo by argument-dependent lookup, so it has to stand in the
// namespace of Rect and Point; elsewhere failures would print raw bytes.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const Point& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
} // namespace engine

namespace
{

Transform At(double x, double y, double angle, double w, double h)
{
    return Transform{x, y, angle, w, h};
}

} // namespace

TEST(TransformGeometryTest, BoundsOfPlainAndRotatedObjects)
{
    struct Case
    {
        Transform transform;
        Rect expected;
    };
    // Unrotated, width 5 around 10 spans 7.5 to 12.5, cut to 7 and 12. With an angle the half
    // diagonal is used on both axes, so 6 x 8 gives sqrt(9 + 16) = 5 and the same 95 to 105 for 1
    // and for -200 degrees.
    const Case cases[] = {
        {At(10.0, 10.0, 0.0, 5.0, 4.0), Rect{7, 8, 12, 12}},
        // Half diagonal sqrt(6.25 + 4) = 3.2015...
        {At(10.0, 10.0, 30.0, 5.0, 4.0), Rect{6, 6, 13, 13}},
        {At(100.0, 100.0, 1.0, 6.0, 8.0), Rect{95, 95, 105, 105}},
        {At(100.0, 100.0, -200.0, 6.0, 8.0), Rect{95, 95, 105, 105}},
        // Rotated without a size: a point.
        {At(100.5, 100.5, 45.0, 0.0, 8.0), Rect{100, 100, 100, 100}},
        // Truncation toward zero on the negative side.
        {At(-0.5, -0.5, 0.0, 3.0, 3.0), Rect{-2, -2, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Rect out;
        // The result is both returned and written to the first argument, so both are compared.
        EXPECT_EQ(GetTransformBounds(out, c.transform), c.expected) << c.transform.angle;
        EXPECT_EQ(out, c.expected);
    }
}

TEST(TransformGeometryTest, SameTransformIgnoresOnlyDepthAndAlpha)
{
    const Transform a = At(1.0, 2.0, 3.0, 4.0, 5.0);
    EXPECT_EQ(IsSameTransform(a, a), 1);
    // The comparison is exact, with no tolerance: a difference of 0.0000001 in the height already
    // counts.
    EXPECT_EQ(IsSameTransform(a, At(1.0, 2.0, 3.0, 4.0, 5.0000001)), 0);
    EXPECT_EQ(IsSameTransform(a, At(1.0, 2.0, 3.5, 4.0, 5.0)), 0);
    EXPECT_EQ(IsSameTransform(a, At(1.5, 2.0, 3.0, 4.0, 5.0)), 0);
}

TEST(TransformGeometryTest, RotatePointDirectionsAndRounding)
{
    // Y grows downwards, so a counterclockwise quarter turn takes a point on the right to one
    // above the centre, at negative y.
    EXPECT_EQ(RotatePoint(10, 0, 0, 0, 90.0, RotateDirection::CounterClockwise), (Point{0, -10}));
    EXPECT_EQ(RotatePoint(10, 0, 0, 0, 90.0, RotateDirection::Clockwise), (Point{0, 10}));
    EXPECT_EQ(RotatePoint(7, -3, 5, 5, 0.0, RotateDirection::CounterClockwise), (Point{7, -3}));
    // Turning back the other way restores the point.
    const Point turned = RotatePoint(30, 12, 4, 9, 37.0, RotateDirection::CounterClockwise);
    // The first turn lands on about (26.57, -4.25), stored as (27, -4). Turning that back gives
    // about (30.19, 12.46), which rounds to the start. Rounding can lose the way back for other
    // points, so keep this one if the numbers change.
    EXPECT_EQ(RotatePoint(turned.x, turned.y, 4, 9, 37.0, RotateDirection::Clockwise), (Point{30, 12}));
    // 45 degrees of (10, 0): 7.07 both ways, rounded to 7.
    EXPECT_EQ(RotatePoint(10, 0, 0, 0, 45.0, RotateDirection::CounterClockwise), (Point{7, -7}));
    // Negative values round to the nearest whole number too: -7.07 gives -7, where rounding down
    // would give -8.
    EXPECT_EQ(RotatePoint(-10, 0, 0, 0, 45.0, RotateDirection::CounterClockwise), (Point{-7, 7}));
}

TEST(TransformGeometryTest, ProductsOfThreePoints)
{
    // The first point is the common origin of both vectors. In the next line they are (2, 0) and
    // (1, -1), so 2 * -1 - 0 * 1 = -2.
    EXPECT_DOUBLE_EQ(CrossProduct2D(0, 0, 1, 0, 0, 1), 1.0);
    EXPECT_DOUBLE_EQ(CrossProduct2D(1, 1, 3, 1, 2, 0), -2.0);
    EXPECT_DOUBLE_EQ(DotProduct2D(1, 1, 3, 1, 1, 4), 0.0);
    EXPECT_DOUBLE_EQ(DotProduct2D(0, 0, 2, 3, 4, 5), 23.0);
}

TEST(TransformGeometryTest, IntersectionWithRectangles)
{
    struct Case
    {
        const char* name;
        Rect rect;
        Transform transform;
        int expected;
    };
    // Sharing only an edge, 12 against 12, is no overlap. A rectangle lying wholly inside the
    // object, or around it, crosses no edge and must still be found. At 30 degrees the square
    // reaches 5 * (cos 30 + sin 30) = 6.83 from its centre, so a rectangle starting at 108 is
    // missed.
    const Case cases[] = {
        // Unrotated bounds (7, 8, 12, 12).
        {"overlapping", Rect{11, 11, 20, 20}, At(10, 10, 0, 5, 4), 1},
        {"touching along an edge", Rect{12, 0, 20, 20}, At(10, 10, 0, 5, 4), 0},
        {"far away", Rect{50, 50, 60, 60}, At(10, 10, 0, 5, 4), 0},
        // Rotated object at (100, 100), 6 x 8: square (95, 95, 105, 105) turned by 30 degrees.
        {"small rectangle inside, crossing no edge", Rect{99, 99, 101, 101}, At(100, 100, 30, 6, 8), 1},
        {"object wholly inside the rectangle", Rect{0, 0, 200, 200}, At(100, 100, 30, 6, 8), 1},
        {"crossing an edge", Rect{104, 90, 120, 110}, At(100, 100, 30, 6, 8), 1},
        {"beside the turned square", Rect{108, 80, 120, 120}, At(100, 100, 30, 6, 8), 0},
        // The square at 45 degrees reaches out to about 107 along the axes; the object's own
        // 6 x 8 rectangle only to about 105.
        {"near the turned square's corner only", Rect{106, 99, 110, 101}, At(100, 100, 45, 6, 8), 1},
        {"past the turned square's corner", Rect{108, 99, 112, 101}, At(100, 100, 45, 6, 8), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TransformIntersectsRect(c.rect, c.transform) != 0, c.expected != 0) << c.name;
    }
}
