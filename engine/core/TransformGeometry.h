#pragma once

#include "engine/core/Rect.h"
#include "host/Types.h"

namespace engine
{

// The placement part of an engine object's state: centre, angle in degrees (0 means
// unrotated) and drawn size.
struct Transform
{
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Which way RotatePoint turns: on the screen, counter-clockwise turns a positive angle
// the way the blitter turns images; clockwise undoes it.
enum class RotateDirection
{
    Clockwise = 0,
    CounterClockwise = 1,
};

// The axis-aligned rectangle the object covers: its own rectangle unrotated, else the
// square of its half diagonal around the centre.
Rect GetTransformBounds(Rect& out, const Transform& transform);

// 1 when centre, size and angle are all exactly equal, else 0.
[[nodiscard]] int IsSameTransform(const Transform& a, const Transform& b);

// Non-zero when the object's turned bounds and the rectangle overlap.
[[nodiscard]] int TransformIntersectsRect(const Rect& rect, const Transform& transform);

// The point turned about the centre, rounded half away from zero.
[[nodiscard]] Point RotatePoint(i32 x, i32 y, i32 centerX, i32 centerY, double angle,
                                RotateDirection direction);

[[nodiscard]] double CrossProduct2D(double x0, double y0, double x1, double y1, double x2, double y2);
[[nodiscard]] double DotProduct2D(double x0, double y0, double x1, double y1, double x2, double y2);

} // namespace engine
