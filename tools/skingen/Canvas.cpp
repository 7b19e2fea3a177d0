/*
 * Rasterizes antialiased shapes, masks and pictures into the stacked ARGB frames of a canvas, and
 * turns the result into an engine image. Most shapes are given as a signed distance and a paint:
 * the Shade template walks the pixels around the shape, turns distance into coverage and hands
 * colour and coverage to Blend. Polygons count samples instead, but also end in Blend, which clips
 * to the canvas and mixes with straight alpha. Fill, Erase and CopyFrame write pixels directly,
 * and Blit leaves the drawing to the engine. Later calls paint over earlier ones, so their order
 * matters.
 */
#include "tools/skingen/Canvas.h"

#include "engine/core/Blitter.h"
#include "engine/core/DrawParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace skingen
{

namespace
{

u32 Channel(Argb colour, int nShift)
{
    return (colour >> nShift) & 0xFF;
}

u32 ClampByte(double value)
{
    // Adding a half before the truncating cast rounds to the nearest: 127.5 gives 128, and a
    // clamped 255 becomes 255.5 and stays 255.
    return static_cast<u32>(std::clamp(value, 0.0, 255.0) + 0.5);
}

// Straight-alpha "over": the source laid on the target.
Argb Over(Argb target, Argb source)
{
    const u32 sa = source >> 24;
    // Leaving here for a clear source also keeps fa above zero in the division below.
    if (sa == 0)
        return target;
    if (sa == 255)
        return source;
    const double fs = sa / 255.0;
    // The target counts only as far as the source lets it through. Dividing by fa keeps the colour
    // straight: over a clear target ft is 0, so the source's colour comes out undarkened with its
    // own alpha.
    const double ft = (target >> 24) / 255.0 * (1.0 - fs);
    const double fa = fs + ft;
    const auto channel = [&](int nShift)
    { return ClampByte((Channel(source, nShift) * fs + Channel(target, nShift) * ft) / fa); };
    return MakeArgb(ClampByte(fa * 255.0), channel(16), channel(8), channel(0));
}

// Coverage of a pixel whose centre lies `distance` from a shape's edge (negative inside).
double Coverage(double distance)
{
    // The edge is a ramp one pixel wide: distance 0 gives a half, -0.5 and less gives 1, 0.5 and
    // more gives 0.
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

double RoundBoxDistance(const Box& box, double fRadius, double px, double py)
{
    // The radius is held to half the shorter side, so a large one gives a pill. qx and qy are then
    // measured from the core left after taking r off each side. In a 10 by 10 box with r 2, the
    // centre has qx = qy = -3, and -3 - 2 gives -5, its distance to the edge.
    const double r = std::min({fRadius, box.w / 2, box.h / 2});
    const double qx = std::abs(px - box.CentreX()) - (box.w / 2 - r);
    const double qy = std::abs(py - box.CentreY()) - (box.h / 2 - r);
    const double ox = std::max(qx, 0.0);
    const double oy = std::max(qy, 0.0);
    const double outside = std::sqrt(ox * ox + oy * oy);
    return outside + std::min(std::max(qx, qy), 0.0) - r;
}

double EllipseDistance(Point centre, double rx, double ry, double px, double py)
{
    const double nx = (px - centre.x) / rx;
    const double ny = (py - centre.y) / ry;
    // Exact for a circle; otherwise an approximation that scales the normalized distance by the
    // smaller radius. The sign is right everywhere, but along the longer axis distances come out
    // too short. Neither radius may be zero.
    return (std::sqrt(nx * nx + ny * ny) - 1.0) * std::min(rx, ry);
}

double SegmentDistance(Point a, Point b, double px, double py)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // length is the squared length, which is what the projection divides by. Clamping t keeps the
    // nearest point between the ends, and a segment of no length is measured as the point a.
    const double t = length > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    const double ex = px - (a.x + t * dx);
    const double ey = py - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

bool InsidePolygon(std::span<const Point> points, double px, double py)
{
    bool bInside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    {
        // Even-odd rule: an odd number of edges crossed to the right of the point means inside.
        // Comparing both ends with the same strict test counts a shared corner once and skips
        // level edges, so b.y - a.y is never zero in the division.
        const Point& a = points[i];
        const Point& b = points[j];
        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
            bInside = !bInside;
    }
    return bInside;
}

} // namespace

Argb WithAlpha(Argb colour, double fAlpha)
{
    // Scales the alpha the colour already has: 0x80 at 0.5 becomes 0x40.
    return (colour & 0xFFFFFF) | (ClampByte((colour >> 24) * fAlpha) << 24);
}

Argb Mix(Argb colour, Argb other, double fAmount)
{
    const auto channel = [&](int nShift)
    {
        // The conversion to double matters: a difference of two u32 channels would wrap when other
        // is the darker.
        return ClampByte(Channel(colour, nShift) +
                         (double(Channel(other, nShift)) - Channel(colour, nShift)) * fAmount);
    };
    return (channel(24) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

Argb Shade(Argb colour, double fAmount)
{
    // The white or black aimed at carries the colour's own alpha, so mixing changes only the
    // colour channels.
    return Mix(colour, fAmount >= 0 ? (colour | 0xFFFFFF) : (colour & 0xFF000000u), std::abs(fAmount));
}

Argb Grey(Argb colour)
{
    const u32 v =
        ClampByte(Channel(colour, 16) * 0.3 + Channel(colour, 8) * 0.59 + Channel(colour, 0) * 0.11);
    return (colour & 0xFF000000u) | (v << 16) | (v << 8) | v;
}

// At least one pixel and one frame, so that m_nFrames - 1 in Frame cannot wrap. The pixel vector
// is sized from the three members before it, which must therefore be declared ahead of it.
Canvas::Canvas(i32 nWidth, i32 nHeight, u32 nFrames)
    : m_nWidth(std::max(nWidth, 1)), m_nHeight(std::max(nHeight, 1)), m_nFrames(std::max(nFrames, 1u)),
      m_pixels(static_cast<std::size_t>(m_nWidth) * m_nHeight * m_nFrames, 0)
{
}

std::span<u32> Canvas::Frame(u32 nFrame)
{
    const std::size_t nSize = static_cast<std::size_t>(m_nWidth) * m_nHeight;
    // Frames lie one after another; a number past the end gives the last frame.
    return std::span(m_pixels).subspan(std::min(nFrame, m_nFrames - 1) * nSize, nSize);
}

std::span<const u32> Canvas::Frame(u32 nFrame) const
{
    const std::size_t nSize = static_cast<std::size_t>(m_nWidth) * m_nHeight;
    return std::span(m_pixels).subspan(std::min(nFrame, m_nFrames - 1) * nSize, nSize);
}

Argb Canvas::GetPixel(u32 nFrame, i32 x, i32 y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return Frame(nFrame)[static_cast<std::size_t>(y) * m_nWidth + x];
}

void Canvas::Blend(u32 nFrame, i32 x, i32 y, Argb colour, double fCoverage)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || fCoverage <= 0.0)
        return;
    // Treats the frames as one tall picture: row y of frame 2 is row 2 * m_nHeight + y. The frame
    // number is not clamped here, so it must be below m_nFrames.
    u32& pixel = m_pixels[(static_cast<std::size_t>(nFrame) * m_nHeight + y) * m_nWidth + x];
    if (fCoverage >= 1.0 && (colour >> 24) == 0xFF)
        pixel = colour;
    else
        pixel = Over(pixel, fCoverage >= 1.0 ? colour : WithAlpha(colour, fCoverage));
}

template <typename Distance, typename RowPaint>
void Canvas::Shade(u32 nFrame, const Box& box, Distance distance, RowPaint paintRow)
{
    // One pixel is added around the box because the soft edge reaches half a pixel beyond the
    // shape. The box only bounds the walk, so it must enclose all that distance covers.
    const i32 x0 = std::max(0, static_cast<i32>(std::floor(box.x - 1)));
    const i32 y0 = std::max(0, static_cast<i32>(std::floor(box.y - 1)));
    const i32 x1 = std::min(m_nWidth, static_cast<i32>(std::ceil(box.x + box.w + 1)));
    const i32 y1 = std::min(m_nHeight, static_cast<i32>(std::ceil(box.y + box.h + 1)));
    for (i32 y = y0; y < y1; ++y)
    {
        // Paint is made once a row and then asked per column, which spares a vertical gradient
        // from mixing its colour at every pixel. Distances and paints are taken at pixel centres,
        // hence the halves.
        const auto paint = paintRow(y + 0.5);
        for (i32 x = x0; x < x1; ++x)
        {
            const double fCoverage = Coverage(distance(x + 0.5, y + 0.5));
            if (fCoverage > 0.0)
                Blend(nFrame, x, y, paint(x + 0.5), fCoverage);
        }
    }
}

namespace
{

// A paint of one colour per row, whatever the column.
template <typename RowColour>
auto PerRow(RowColour rowColour)
{
    // Both closures copy what they hold, as they outlive the calls that make them.
    return [rowColour](double py)
    {
        const Argb colour = rowColour(py);
        return [colour](double) { return colour; };
    };
}

} // namespace

void Canvas::Fill(u32 nFrame, Argb colour)
{
    std::span<u32> pixels = Frame(nFrame);
    std::fill(pixels.begin(), pixels.end(), colour);
}

void Canvas::FillRect(u32 nFrame, const Box& box, Argb colour)
{
    // Even with square corners the edges are soft: a box starting at x 2.5 covers column 2 by
    // half.
    FillRoundRect(nFrame, box, 0.0, colour);
}

void Canvas::FillRoundRect(u32 nFrame, const Box& box, double fRadius, Argb colour)
{
    FillGradient(nFrame, box, fRadius, colour, colour);
}

void Canvas::FillGradient(u32 nFrame, const Box& box, double fRadius, Argb top, Argb bottom)
{
    // The share of bottom is taken at the row's centre: the first row of a 10 high box at y 0 gets
    // 5%. The divisor is at least 1, so a flat box does not divide by zero.
    Shade(
        nFrame, box, [&](double px, double py) { return RoundBoxDistance(box, fRadius, px, py); },
        PerRow([&](double py)
               { return Mix(top, bottom, std::clamp((py - box.y) / std::max(box.h, 1.0), 0.0, 1.0)); }));
}

void Canvas::StrokeRoundRect(u32 nFrame, const Box& box, double fRadius, double fThickness, Argb colour)
{
    // The stroke straddles the box's edge, half of it outside, so the walked area grows by that
    // half. The absolute distance less half the thickness is negative just within the band.
    const Box outer = box.Inset(-fThickness / 2);
    Shade(
        nFrame, outer,
        [&](double px, double py)
        { return std::abs(RoundBoxDistance(box, fRadius, px, py)) - fThickness / 2; },
        PerRow([&](double) { return colour; }));
}

void Canvas::FillEllipse(u32 nFrame, Point centre, double rx, double ry, Argb colour)
{
    const Box box{centre.x - rx, centre.y - ry, 2 * rx, 2 * ry};
    Shade(
        nFrame, box, [&](double px, double py) { return EllipseDistance(centre, rx, ry, px, py); },
        PerRow([&](double) { return colour; }));
}

void Canvas::StrokeEllipse(u32 nFrame, Point centre, double rx, double ry, double fThickness, Argb colour)
{
    const Box box{centre.x - rx - fThickness, centre.y - ry - fThickness, 2 * (rx + fThickness),
                  2 * (ry + fThickness)};
    Shade(
        nFrame, box,
        [&](double px, double py)
        { return std::abs(EllipseDistance(centre, rx, ry, px, py)) - fThickness / 2; },
        PerRow([&](double) { return colour; }));
}

void Canvas::FillGlow(u32 nFrame, Point centre, double rx, double ry, Argb colour)
{
    const Box box{centre.x - rx, centre.y - ry, 2 * rx, 2 * ry};
    Shade(
        nFrame, box, [&](double px, double py) { return EllipseDistance(centre, rx, ry, px, py); },
        [&](double py)
        {
            // ny belongs to this row's call and is captured by value below, since the inner paint
            // is used after the call returns. The parameters can stay references, as they live
            // until Shade is done.
            const double ny = (py - centre.y) / ry;
            return [&, ny](double px)
            {
                const double nx = (px - centre.x) / rx;
                // The fade is 1 at the centre and 0 on the rim; squared, it leaves a quarter of
                // the alpha halfway out.
                const double fFade = std::clamp(1.0 - std::sqrt(nx * nx + ny * ny), 0.0, 1.0);
                return WithAlpha(colour, fFade * fFade);
            };
        });
}

void Canvas::DrawLine(u32 nFrame, Point from, Point to, double fWidth, Argb colour)
{
    const double half = fWidth / 2;
    const Box box{std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
                  std::abs(to.x - from.x) + fWidth, std::abs(to.y - from.y) + fWidth};
    // Everything within half the width of the segment is painted, which gives the line round ends.
    Shade(
        nFrame, box, [&](double px, double py) { return SegmentDistance(from, to, px, py) - half; },
        PerRow([&](double) { return colour; }));
}

void Canvas::FillPolygon(u32 nFrame, std::span<const Point> points, Argb colour)
{
    if (points.size() < 3)
        return;
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Point& point : points)
    {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    // Each pixel is tested at 4 by 4 points; 8 of the 16 inside give a coverage of 0.5. Blend
    // drops pixels with none.
    constexpr int SAMPLES = 4;
    for (i32 y = std::max(0, i32(minY)); y < std::min(m_nHeight, i32(std::ceil(maxY)) + 1); ++y)
    {
        for (i32 x = std::max(0, i32(minX)); x < std::min(m_nWidth, i32(std::ceil(maxX)) + 1); ++x)
        {
            int nInside = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
            {
                for (int sx = 0; sx < SAMPLES; ++sx)
                    nInside +=
                        InsidePolygon(points, x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES) ? 1 : 0;
            }
            Blend(nFrame, x, y, colour, double(nInside) / (SAMPLES * SAMPLES));
        }
    }
}

void Canvas::Erase(u32 nFrame, const Box& box)
{
    std::span<u32> pixels = Frame(nFrame);
    // Clears whole pixels with no soft edge, both bounds cut to integers: x 2.5 and width 4 clear
    // columns 2 to 5.
    for (i32 y = std::max(0, i32(box.y)); y < std::min(m_nHeight, i32(box.y + box.h)); ++y)
    {
        for (i32 x = std::max(0, i32(box.x)); x < std::min(m_nWidth, i32(box.x + box.w)); ++x)
            pixels[static_cast<std::size_t>(y) * m_nWidth + x] = 0;
    }
}

void Canvas::CopyFrame(u32 nTarget, u32 nSource)
{
    const std::span<const u32> source = std::as_const(*this).Frame(nSource);
    std::span<u32> target = Frame(nTarget);
    std::copy(source.begin(), source.end(), target.begin());
}

void Canvas::Composite(u32 nFrame, const Canvas& source, u32 nSourceFrame, i32 x, i32 y)
{
    const std::span<const u32> pixels = source.Frame(nSourceFrame);
    for (i32 sy = 0; sy < source.m_nHeight; ++sy)
    {
        for (i32 sx = 0; sx < source.m_nWidth; ++sx)
        {
            const Argb colour = pixels[static_cast<std::size_t>(sy) * source.m_nWidth + sx];
            if ((colour >> 24) != 0)
                Blend(nFrame, x + sx, y + sy, colour, 1.0);
        }
    }
}

void Canvas::Stamp(u32 nFrame, const Canvas& mask, i32 dx, i32 dy, Argb colour)
{
    const std::span<const u32> coverage = mask.Frame(0);
    for (i32 y = 0; y < mask.m_nHeight; ++y)
    {
        for (i32 x = 0; x < mask.m_nWidth; ++x)
        {
            // Only the alpha of the mask's first frame counts, its colours are ignored. It
            // multiplies the alpha of the given colour, so a half-clear colour stays half-clear
            // under a full mask.
            const u32 nAlpha = coverage[static_cast<std::size_t>(y) * mask.m_nWidth + x] >> 24;
            if (nAlpha != 0)
                Blend(nFrame, x + dx, y + dy, colour, nAlpha / 255.0);
        }
    }
}

void Canvas::Blit(u32 nFrame, const engine::ImageRecord& source, u32 nSourceFrame, const Box& box,
                  double fAngle, double fAlpha)
{
    engine::SurfaceInfo surface;
    // The surface points straight into this frame's pixels, so the engine draws in place and
    // nothing is copied back.
    surface.pixels = reinterpret_cast<u8*>(Frame(nFrame).data());
    surface.width = m_nWidth;
    surface.height = m_nHeight;
    engine::DrawParams params;
    params.angle = fAngle;
    params.centerX = static_cast<i32>(std::lround(box.CentreX()));
    params.centerY = static_cast<i32>(std::lround(box.CentreY()));
    // The box is the room the turned picture takes up, while the engine wants the size before
    // turning. The remainder folds 90 and 270 to 90 either way and 180 to 0, so a 20 by 40 box at
    // 90 degrees asks for a 40 by 20 picture.
    const bool bTurned = std::abs(std::remainder(fAngle, 180.0)) > 45.0;
    params.width = static_cast<i32>(std::lround(bTurned ? box.h : box.w));
    params.height = static_cast<i32>(std::lround(bTurned ? box.w : box.h));
    params.drawFlags = engine::DRAW_SMOOTH_STRETCH | engine::DRAW_SMOOTH_ROTATION;
    // Source frames are stacked downwards, so the frame is chosen by its first row.
    engine::DrawImage(surface, params, source, 0, static_cast<i32>(nSourceFrame * source.height),
                      source.width, source.height, fAlpha, engine::DRAW_NO_MATTE);
}

engine::ImageRecord Canvas::ToImage(std::span<const u32> delays) const
{
    engine::ImageRecord image;
    image.width = static_cast<u16>(m_nWidth);
    image.height = static_cast<u16>(m_nHeight);
    image.frameCount = static_cast<u16>(m_nFrames);
    // One column matches the way the canvas stacks its frames, so the pixels can be copied as one
    // block.
    image.frameColumns = 1;
    image.flags = engine::IMG_ALPHA;
    image.size = static_cast<u32>(m_pixels.size() * 4);
    image.pixels = std::make_unique<u8[]>(image.size);
    std::memcpy(image.pixels.get(), m_pixels.data(), image.size);
    if (!delays.empty() && m_nFrames > 1)
    {
        image.flags |= engine::IMG_DELAYS;
        image.delays = std::make_unique<u32[]>(m_nFrames);
        // A short list repeats its last delay: 100 and 50 for three frames give 100, 50, 50.
        // Surplus delays are ignored.
        for (u32 i = 0; i < m_nFrames; ++i)
            image.delays[i] = delays[std::min<std::size_t>(i, delays.size() - 1)];
    }
    return image;
}

} // namespace skingen
