#pragma once

#include "engine/core/ImageRecord.h"
#include "host/Types.h"

#include <span>
#include <vector>

namespace skingen
{

// A colour as the engine's pixel words hold it: 0xAARRGGBB (bytes B, G, R, A in memory).
using Argb = u32;

[[nodiscard]] constexpr Argb MakeArgb(u32 a, u32 r, u32 g, u32 b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

[[nodiscard]] constexpr Argb MakeRgb(u32 rgb)
{
    return 0xFF000000u | rgb;
}

// The colour with its alpha scaled by `fAlpha` (0..1).
[[nodiscard]] Argb WithAlpha(Argb colour, double fAlpha);
// The colour mixed towards `other` by `fAmount` (0 keeps it, 1 gives `other`); alpha included.
[[nodiscard]] Argb Mix(Argb colour, Argb other, double fAmount);
// A colour lightened (positive) or darkened (negative) by `fAmount` (-1..1).
[[nodiscard]] Argb Shade(Argb colour, double fAmount);
// The colour's grey of the same brightness.
[[nodiscard]] Argb Grey(Argb colour);

struct Box
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    [[nodiscard]] Box Inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    [[nodiscard]] Box Moved(double dx, double dy) const { return {x + dx, y + dy, w, h}; }
    [[nodiscard]] double CentreX() const { return x + w / 2; }
    [[nodiscard]] double CentreY() const { return y + h / 2; }
};

struct Point
{
    double x = 0;
    double y = 0;
};

// A picture being drawn: frames of one size, one under another, 32-bit pixels with straight
// alpha. Shapes are drawn anti-aliased and composited over what the frame holds.
class Canvas
{
public:
    Canvas(i32 nWidth, i32 nHeight, u32 nFrames = 1);

    [[nodiscard]] i32 GetWidth() const { return m_nWidth; }
    [[nodiscard]] i32 GetHeight() const { return m_nHeight; }
    [[nodiscard]] u32 GetFrameCount() const { return m_nFrames; }
    [[nodiscard]] Box GetBounds() const { return {0, 0, double(m_nWidth), double(m_nHeight)}; }
    // The pixels of one frame, rows top first.
    [[nodiscard]] std::span<u32> Frame(u32 nFrame);
    [[nodiscard]] std::span<const u32> Frame(u32 nFrame) const;
    [[nodiscard]] Argb GetPixel(u32 nFrame, i32 x, i32 y) const;

    void Fill(u32 nFrame, Argb colour);
    void FillRect(u32 nFrame, const Box& box, Argb colour);
    void FillRoundRect(u32 nFrame, const Box& box, double fRadius, Argb colour);
    // A rounded rectangle shaded from `top` to `bottom`.
    void FillGradient(u32 nFrame, const Box& box, double fRadius, Argb top, Argb bottom);
    void StrokeRoundRect(u32 nFrame, const Box& box, double fRadius, double fThickness, Argb colour);
    void FillEllipse(u32 nFrame, Point centre, double rx, double ry, Argb colour);
    void StrokeEllipse(u32 nFrame, Point centre, double rx, double ry, double fThickness, Argb colour);
    // A glow: the colour fading from the centre to nothing at the radii.
    void FillGlow(u32 nFrame, Point centre, double rx, double ry, Argb colour);
    void DrawLine(u32 nFrame, Point from, Point to, double fWidth, Argb colour);
    void FillPolygon(u32 nFrame, std::span<const Point> points, Argb colour);
    // Makes the box transparent.
    void Erase(u32 nFrame, const Box& box);
    void CopyFrame(u32 nTarget, u32 nSource);
    // Another canvas's frame laid over this one at (x, y), unscaled.
    void Composite(u32 nFrame, const Canvas& source, u32 nSourceFrame, i32 x, i32 y);
    // The colour laid through the coverage (alpha) of a mask's first frame, moved by (dx, dy).
    void Stamp(u32 nFrame, const Canvas& mask, i32 dx, i32 dy, Argb colour);
    // A frame of an engine image drawn by the engine's blitter, centred in the box, scaled to it
    // and turned by the angle in degrees.
    void Blit(u32 nFrame, const engine::ImageRecord& source, u32 nSourceFrame, const Box& box, double fAngle,
              double fAlpha = 1.0);

    // An engine image of the frames (32-bit, alpha), with a delay per frame when given.
    [[nodiscard]] engine::ImageRecord ToImage(std::span<const u32> delays = {}) const;

private:
    // Draws a shape given by its signed distance (negative inside) over the box's pixels; the
    // paint gives for each row the colour of each column.
    template <typename Distance, typename RowPaint>
    void Shade(u32 nFrame, const Box& box, Distance distance, RowPaint paintRow);
    void Blend(u32 nFrame, i32 x, i32 y, Argb colour, double fCoverage);

    i32 m_nWidth = 0;
    i32 m_nHeight = 0;
    u32 m_nFrames = 0;
    std::vector<u32> m_pixels;
};

} // namespace skingen
