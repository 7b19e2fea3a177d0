/*
 * Draws a rectangle of 32-bit or palette-indexed pixels onto a 32-bit surface. An entry function
 * turns the global alpha into a byte weight, which may end the draw, and then picks a route.
 * Unrotated 32-bit rows are clipped and handed whole to a row kernel; with a matte or an indexed
 * source they go pixel by pixel through a fetch, which yields a Texel, and an op, which writes it.
 * Rotated draws walk the clipped part of a box around the picture and map each surface pixel back
 * to a source pixel. The clip rectangle is what bounds the writes to the surface, and no state is
 * kept between calls.
 */
#include "engine/core/BlitLoops.h"

#include "engine/core/BlitPixelOps.h"
#include "engine/core/BlitRows.h"
#include "engine/core/Blitter.h"
#include "engine/core/DrawParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace engine
{

namespace
{

// Short of pi on purpose of nothing but its digits: more of them would move the truncated steps in
// RotationSteps, and with them the pixels sampled.
constexpr double DEGREES_TO_RADIANS = 3.14159 / 180.0;

// Global alpha 0 < alpha < 1 as a byte weight.
i32 AlphaWeight(double alpha)
{
    // Truncates, so 0.5 gives 127 and the weights run from 0 to 254; full strength is told apart
    // by the callers as -1.
    return static_cast<i32>(alpha * 255.0);
}

// Pixel (x, y) of the source rectangle of a 32-bit source.
const u8* SourcePixel32(const BlitSource& src, i32 x, i32 y)
{
    // The stride counts pixels, so the factor 4 comes last. Widening before the product keeps a
    // large buffer from overflowing 32 bits.
    return src.pixels + (static_cast<size_t>(src.srcY + y) * static_cast<size_t>(src.stride) +
                         static_cast<size_t>(src.srcX + x)) *
                            4;
}

struct Fetch32
{
    Texel operator()(const BlitSource& src, i32 x, i32 y) const
    {
        return MakeTexel32(SourcePixel32(src, x, y));
    }
};

// Reads a pixel as a palette index, followed by an alpha byte when pixels take two bytes.
struct Fetch8
{
    Texel operator()(const BlitSource& src, i32 x, i32 y) const
    {
        const size_t bpp = static_cast<size_t>(src.bytesPerPixel);
        const u8* p = src.pixels + (static_cast<size_t>(src.srcY + y) * static_cast<size_t>(src.stride) +
                                    static_cast<size_t>(src.srcX + x)) *
                                       bpp;
        const u8 index = p[0];
        const u8 a = bpp == 2 ? p[1] : 255;
        const u32 colour = src.palette[index];
        // The palette entry holds B in its low byte. A colorKey of 256 cannot equal a byte index,
        // so then the alpha alone decides visibility.
        return Texel{static_cast<u8>(colour), static_cast<u8>(colour >> 8), static_cast<u8>(colour >> 16), a,
                     index != src.colorKey && a != 0};
    }
};

// Takes nothing from the source colour: the source only selects, through the visibility test in
// the loops, which surface pixels are inverted. They come out opaque.
struct InvertOp
{
    void operator()(u8* d, const Texel&) const
    {
        d[0] = static_cast<u8>(255 - d[0]);
        d[1] = static_cast<u8>(255 - d[1]);
        d[2] = static_cast<u8>(255 - d[2]);
        d[3] = 255;
    }
};

// Coordinates must already be clipped, as a negative one would turn into a huge offset in the
// cast.
u8* SurfacePixel(const BlitTarget& dst, i32 x, i32 y)
{
    return dst.pixels +
           (static_cast<size_t>(y) * static_cast<size_t>(dst.width) + static_cast<size_t>(x)) * 4;
}

// The source rectangle placed at the target's top-left and cut to the clip rectangle;
// false when nothing of it is left.
bool ClipUnrotated(const BlitTarget& dst, BlitSource& src, i32& dx, i32& dy)
{
    // Each side cut moves the source rectangle along with the target. With left at -3, a clip
    // starting at 0 and a width of 10, srcX grows by 3, srcW falls to 7 and dx becomes 0.
    dx = dst.left;
    dy = dst.top;
    if (dx < dst.clip.left)
    {
        const i32 drop = dst.clip.left - dx;
        src.srcX += drop;
        src.srcW -= drop;
        dx = dst.clip.left;
    }
    // Comes after the left cut because it needs the moved dx and the shortened width. The sum is
    // taken in 64 bits so that a far-off position cannot overflow.
    if (static_cast<i64>(dx) + src.srcW >= dst.clip.right)
    {
        src.srcW = dst.clip.right - dx;
    }
    if (dy < dst.clip.top)
    {
        const i32 drop = dst.clip.top - dy;
        src.srcY += drop;
        src.srcH -= drop;
        dy = dst.clip.top;
    }
    if (static_cast<i64>(dy) + src.srcH >= dst.clip.bottom)
    {
        src.srcH = dst.clip.bottom - dy;
    }
    // A rectangle wholly outside the clip ends up with a zero or negative size: dx 120 against a
    // right edge of 100 gives srcW -20.
    return src.srcW > 0 && src.srcH > 0;
}

// visit(surface row, clipped source, y) for each row of the clipped rectangle.
template <class Visit>
void ForEachClippedRow(const BlitTarget& dst, BlitSource src, Visit visit)
{
    i32 dx = 0;
    i32 dy = 0;
    // src was taken by value, so the clipping changes this copy and not the caller's rectangle.
    if (!ClipUnrotated(dst, src, dx, dy))
    {
        return;
    }
    for (i32 y = 0; y < src.srcH; ++y)
    {
        visit(SurfacePixel(dst, dx, dy + y), src, y);
    }
}

// The per-pixel route, for draws that need a matte or a palette lookup. The op is not called for
// invisible texels, so ops need no test of their own for them.
template <class Fetch, class Op>
void ForEachUnrotated(const BlitTarget& dst, const BlitSource& src, Fetch fetch, Op op)
{
    ForEachClippedRow(dst, src,
                      [&fetch, &op](u8* d, const BlitSource& clipped, i32 y)
                      {
                          for (i32 x = 0; x < clipped.srcW; ++x, d += 4)
                          {
                              const Texel t = fetch(clipped, x, y);
                              if (t.visible)
                              {
                                  op(d, t);
                              }
                          }
                      });
}

// The clipped part of a 32-bit source scaled by nearest sampling, row by row: each scaled row
// the clip shows is sampled into a line once, the rows that repeat it drawn from the same line.
void ForEachScaledRow(const BlitTarget& dst, const BlitSource& src, const NearestScale& scale, BlitRowFn row,
                      i32 weight)
{
    BlitSource scaled{nullptr, scale.width, 0, 0, scale.width, scale.height, 4, src.colorKey, nullptr};
    i32 dx = 0;
    i32 dy = 0;
    if (!ClipUnrotated(dst, scaled, dx, dy))
    {
        return;
    }
    // Rows scaled only in height are the source's own rows.
    if (scale.width == src.srcW && scale.stepX == 1024 && scale.start == 512)
    {
        // With a step of 1024 and a start of 512, (512 + x * 1024) >> 10 is x again, so the kernel
        // can read the source row in place and no line is built.
        for (i32 y = 0; y < scaled.srcH; ++y)
        {
            // The minimum keeps the last rows inside the source: 4 rows drawn as 8 with stepY 512
            // and start 512 give (512 + 7 * 512) >> 10 = 4 for the last one, which is cut to 3.
            const i64 sy = std::min<i64>((scale.start + (scaled.srcY + y) * scale.stepY) >> 10, src.srcH - 1);
            row(SurfacePixel(dst, dx, dy + y), SourcePixel32(src, scaled.srcX, static_cast<i32>(sy)),
                scaled.srcW, static_cast<u32>(weight));
        }
        return;
    }
    // The source column of each visible scaled column, worked out once since it is the same for
    // every row. Columns count from the source rectangle's left edge, where pSourceRow also
    // starts.
    std::vector<u32> columns(static_cast<size_t>(scaled.srcW));
    for (i32 x = 0; x < scaled.srcW; ++x)
    {
        columns[static_cast<size_t>(x)] = static_cast<u32>(
            std::min<i64>((scale.start + (scaled.srcX + x) * scale.stepX) >> 10, src.srcW - 1));
    }
    std::vector<u32> line(static_cast<size_t>(scaled.srcW));
    // No source row has the number -1, so the first pass always fills the line.
    i64 lineRow = -1;
    for (i32 y = 0; y < scaled.srcH; ++y)
    {
        const i64 sy = std::min<i64>((scale.start + (scaled.srcY + y) * scale.stepY) >> 10, src.srcH - 1);
        if (sy != lineRow)
        {
            const u8* pSourceRow = SourcePixel32(src, 0, static_cast<i32>(sy));
            for (size_t x = 0; x < line.size(); ++x)
            {
                std::memcpy(&line[x], pSourceRow + static_cast<size_t>(columns[x]) * 4, 4);
            }
            lineRow = sy;
        }
        row(SurfacePixel(dst, dx, dy + y), reinterpret_cast<const u8*>(line.data()), scaled.srcW,
            static_cast<u32>(weight));
    }
}

// The clipped rectangle of a 32-bit source (scaled, given a scale), row by row through one of
// the vector rows.
void ForEachRow(const BlitTarget& dst, const BlitSource& src, BlitRowFn row, i32 weight,
                const NearestScale* pScale = nullptr)
{
    // A scale is honoured on this route alone; the per-pixel loops do not receive one.
    if (pScale != nullptr)
    {
        ForEachScaledRow(dst, src, *pScale, row, weight);
        return;
    }
    ForEachClippedRow(dst, src,
                      [row, weight](u8* d, const BlitSource& clipped, i32 y)
                      { row(d, SourcePixel32(clipped, 0, y), clipped.srcW, static_cast<u32>(weight)); });
}

// Has the shape of a BlitRowFn so that a plain copy can use the row loops. It copies the alpha
// byte too and does not skip transparent pixels; the two rows must not overlap.
void CopyRow(u8* d, const u8* s, i32 count, u32 /*weight*/)
{
    std::memcpy(d, s, static_cast<size_t>(count) * 4);
}

// Cosine and sine of an angle scaled by `one`, exact at the four right angles.
void RotationSteps(double angle, i64 one, i64& c, i64& s)
{
    // Computing these would miss the exact value: at 90 degrees the sine falls just below 1 and
    // truncates to 1023 of 1024. Other angles, 360 and negative ones among them, take the computed
    // path.
    if (angle == 0.0 || angle == 90.0 || angle == 180.0 || angle == 270.0)
    {
        const i64 table[4][2] = {{one, 0}, {0, one}, {-one, 0}, {0, -one}};
        const int k = static_cast<int>(angle) / 90;
        c = table[k][0];
        s = table[k][1];
        return;
    }
    const double radians = angle * DEGREES_TO_RADIANS;
    c = static_cast<i64>(std::cos(radians) * static_cast<double>(one));
    s = static_cast<i64>(std::sin(radians) * static_cast<double>(one));
}

i32 HalfDiagonal(i32 w, i32 h)
{
    // An empty source gets radius 0, which makes the rotation box empty and so draws nothing.
    if (w <= 0 || h <= 0)
    {
        return 0;
    }
    const double hw = w * 0.5;
    const double hh = h * 0.5;
    // Truncated: 10 x 10 gives 7, from 7.07. The callers use it as the box's half side and as its
    // centre.
    return static_cast<i32>(std::sqrt(hw * hw + hh * hh));
}

// The part of the 2R x 2R box, in box coordinates [first, last), that lies in the clip
// rectangle; only those box pixels can be drawn.
struct BoxSpan
{
    i64 first = 0;
    i64 last = 0;
};

// For origin 90, size 50 and a clip from 100 to 120 the span is 10 to 30. Where box and clip do
// not meet, first is not below last and the loops over it do not run.
BoxSpan ClipBox(i64 origin, i64 size, i32 clipFirst, i32 clipLast)
{
    return BoxSpan{std::max<i64>(0, clipFirst - origin), std::min<i64>(size, clipLast - origin)};
}

// Nearest rotation in 10-bit fixed point over the 2R x 2R box at the target's top-left.
template <class Fetch, class Op>
void ForEachRotated(const BlitTarget& dst, const BlitSource& src, double angle, Fetch fetch, Op op)
{
    // Goes from surface to source, so each box pixel is written at most once and the turned
    // picture has no holes. c and s are the cosine and sine times 1024, which the shifts by 10
    // take out again.
    i64 c = 0;
    i64 s = 0;
    RotationSteps(angle, 1024, c, s);
    const i64 hw = (src.srcW + 1) / 2;
    const i64 hh = (src.srcH + 1) / 2;
    const i64 radius = HalfDiagonal(src.srcW, src.srcH);
    const BoxSpan rows = ClipBox(dst.top, 2 * radius, dst.clip.top, dst.clip.bottom);
    const BoxSpan columns = ClipBox(dst.left, 2 * radius, dst.clip.left, dst.clip.right);
    for (i64 j = rows.first; j < rows.last; ++j)
    {
        const i64 y = dst.top + j;
        // v and u are distances from the box's centre, which is laid on the source point (hw, hh).
        // At angle 0 a 10 x 10 source has hw 5 and radius 7, so its first column appears at i = 2.
        const i64 v = j - radius;
        for (i64 i = columns.first; i < columns.last; ++i)
        {
            const i64 x = dst.left + i;
            const i64 u = i - radius;
            const i64 sx = hw + ((u * c - v * s) >> 10);
            // The two minus signs make this round up where sx rounds down: for v * c + u * s =
            // 1500 it adds 2, while a plain shift would add 1. Simplifying the signs would shift
            // rows at slanted angles.
            const i64 sy = hh - ((-v * c - u * s) >> 10);
            // The box is larger than the turned picture, so some of its pixels map outside the
            // source and keep what the surface holds.
            if (sx < 0 || sx >= src.srcW || sy < 0 || sy >= src.srcH)
            {
                continue;
            }
            const Texel t = fetch(src, static_cast<i32>(sx), static_cast<i32>(sy));
            if (t.visible)
            {
                op(SurfacePixel(dst, static_cast<i32>(x), static_cast<i32>(y)), t);
            }
        }
    }
}

// Global alpha of the plain alpha loops: -1 for the source alpha as it is, a byte
// weight, or false when nothing is drawn.
bool PlainAlphaWeight(double alpha, u32 matte, i32& weight)
{
    weight = -1;
    // Alpha 0 ends the draw only without a matte; with one, the weight stays -1. Values below 0 or
    // from 1 up also keep -1.
    if (alpha == 0.0)
    {
        return matte != DRAW_NO_MATTE;
    }
    if (alpha > 0.0 && alpha < 1.0)
    {
        weight = AlphaWeight(alpha);
    }
    return true;
}

// Has no way to say that nothing is drawn: alpha 0 becomes a weight of 0 and the rotated loop
// still runs with it.
i32 RotatedAlphaWeight(double alpha)
{
    if (alpha == 0.0)
    {
        return 0;
    }
    return alpha > 0.0 && alpha < 1.0 ? AlphaWeight(alpha) : -1;
}

// Global alpha of the loops without alpha: false when nothing is drawn, -1 to copy.
bool KeyedWeight(double alpha, i32& weight)
{
    weight = -1;
    // Zero and negative alpha end the draw whatever the matte, unlike in PlainAlphaWeight.
    if (alpha <= 0.0)
    {
        return false;
    }
    if (alpha < 1.0)
    {
        weight = AlphaWeight(alpha);
    }
    return true;
}

// The smooth loops' global alpha: one byte, whatever the value.
i32 SmoothWeight(double alpha)
{
    const double value = alpha * 255.0;
    // Written as a negation so that NaN is caught along with infinities and values too large for
    // the cast to i64.
    if (!(std::fabs(value) < 9.0e18))
    {
        return 0;
    }
    // Keeps the low byte, so values wrap instead of being limited: alpha 1 gives 255, and alpha 2
    // gives 510 & 255 = 254.
    return static_cast<i32>(static_cast<i64>(value) & 0xFF);
}

// Copies the bytes because p need not be aligned. BlendSmoothPixel takes B from the low byte and
// alpha from the high one, which fits little-endian memory.
u32 LoadPixel(const u8* p)
{
    u32 value = 0;
    std::memcpy(&value, p, 4);
    return value;
}

void BlendSmoothPixel(u8* d, u32 sample, i32 weight)
{
    // An opaque sample at weight 255 gives 255 * 255 >> 8 = 254, so a never reaches 255.
    const i32 a = (static_cast<i32>(sample >> 24) * weight) >> 8;
    const u8 b = static_cast<u8>(sample);
    const u8 g = static_cast<u8>(sample >> 8);
    const u8 r = static_cast<u8>(sample >> 16);
    // A fully transparent surface pixel has no colour worth mixing, so it takes the sample's
    // colour unblended and a as its alpha.
    if (d[3] == 0)
    {
        d[0] = b;
        d[1] = g;
        d[2] = r;
        d[3] = static_cast<u8>(a);
        return;
    }
    d[0] = Mix(b, d[0], a);
    d[1] = Mix(g, d[1], a);
    d[2] = Mix(r, d[2], a);
    // Depends on a alone, not on the surface's former alpha: 254 stays 254, while 100 gives 155.
    d[3] = static_cast<u8>(std::max(a, 255 - a));
}

// The source rectangle of an indexed source as 32-bit pixels: palette colour, and
// the pixel's alpha byte or 255. Every pixel is written, so the buffer is not cleared.
std::unique_ptr<u8[]> ExpandIndexed(const BlitSource& src)
{
    auto out = std::make_unique_for_overwrite<u8[]>(static_cast<size_t>(src.srcW) *
                                                    static_cast<size_t>(src.srcH) * 4);
    const Fetch8 fetch;
    u8* o = out.get();
    for (i32 y = 0; y < src.srcH; ++y)
    {
        for (i32 x = 0; x < src.srcW; ++x, o += 4)
        {
            // t.visible is not consulted, so a pixel of the transparent index is written with its
            // palette colour like the rest.
            const Texel t = fetch(src, x, y);
            o[0] = t.b;
            o[1] = t.g;
            o[2] = t.r;
            o[3] = t.a;
        }
    }
    return out;
}

} // namespace

void BlitCopy32(const BlitTarget& dst, const BlitSource& src, const NearestScale* pScale)
{
    ForEachRow(dst, src, CopyRow, 0, pScale);
}

void BlitAlpha32(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte,
                 const BlitRowKernels& rows, const NearestScale* pScale)
{
    // The op carries the matte and the weight for both routes, though the row route reads just its
    // weight.
    AlphaOp op{-1, MakeMatte(matte), false, false};
    if (!PlainAlphaWeight(alpha, matte, op.weight))
    {
        return;
    }
    // The row kernels are given no matte, so a matte needs the per-pixel loop. That loop takes no
    // scale, so callers must not combine the two.
    if (op.matte.active)
    {
        ForEachUnrotated(dst, src, Fetch32{}, op);
        return;
    }
    ForEachRow(dst, src, op.weight < 0 ? rows.alpha : rows.alphaWeighted, op.weight, pScale);
}

void BlitAlphaOntoOpaque32(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte,
                           const BlitRowKernels& rows, const NearestScale* pScale)
{
    // The last flag limits the draw to surface pixels whose alpha is 255 and leaves that alpha as
    // it is.
    AlphaOp op{-1, MakeMatte(matte), false, true};
    if (!PlainAlphaWeight(alpha, matte, op.weight))
    {
        return;
    }
    if (op.matte.active)
    {
        ForEachUnrotated(dst, src, Fetch32{}, op);
        return;
    }
    ForEachRow(dst, src, op.weight < 0 ? rows.ontoOpaque : rows.ontoOpaqueWeighted, op.weight, pScale);
}

void BlitAlphaRotated32(const BlitTarget& dst, const BlitSource& src, double angle, double alpha, u32 matte)
{
    ForEachRotated(dst, src, angle, Fetch32{},
                   AlphaOp{RotatedAlphaWeight(alpha), MakeMatte(matte), false, false});
}

void BlitKeyed32(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte,
                 const BlitRowKernels& rows, const NearestScale* pScale)
{
    KeyedOp op{-1, MakeMatte(matte), false};
    if (!KeyedWeight(alpha, op.weight))
    {
        return;
    }
    // The copy at global alpha 1 does not consult the matte.
    if (op.weight < 0)
    {
        ForEachRow(dst, src, rows.keyed, 0, pScale);
    }
    else if (op.matte.active)
    {
        ForEachUnrotated(dst, src, Fetch32{}, op);
    }
    else
    {
        ForEachRow(dst, src, rows.keyedWeighted, op.weight, pScale);
    }
}

void BlitRotated32(const BlitTarget& dst, const BlitSource& src, double angle, double alpha, u32 matte)
{
    // No separate copy route is needed here: with weight -1 KeyedOp copies before it looks at the
    // matte, which agrees with BlitKeyed32.
    KeyedOp op{-1, MakeMatte(matte), false};
    if (KeyedWeight(alpha, op.weight))
    {
        ForEachRotated(dst, src, angle, Fetch32{}, op);
    }
}

void BlitSmoothRotated32(const BlitTarget& dst, const BlitSource& src, double angle, double alpha)
{
    i64 c = 0;
    i64 s = 0;
    // Works in 16-bit fixed point, finer than the 10 bits of ForEachRotated, because the fraction
    // is used for filtering.
    RotationSteps(angle, 65536, c, s);
    const i32 weight = SmoothWeight(alpha);
    const i64 radius = HalfDiagonal(src.srcW, src.srcH);
    // Half of srcW + 1 in 16-bit fixed point. The half pixel survives here: a width of 4 gives
    // 2.5, where ForEachRotated has 2.
    const i64 offsetX = static_cast<i64>(src.srcW + 1) * 32768;
    const i64 offsetY = static_cast<i64>(src.srcH + 1) * 32768;
    // Describes the buffer from its start down to the rectangle's last row, so positions handed to
    // the sampler need the rectangle's origin added.
    const PixelSource whole{src.pixels, src.stride, src.srcY + src.srcH, 4};
    const i64 originX = static_cast<i64>(src.srcX) << 16;
    const i64 originY = static_cast<i64>(src.srcY) << 16;
    const BoxSpan rows = ClipBox(dst.top, 2 * radius, dst.clip.top, dst.clip.bottom);
    const BoxSpan columns = ClipBox(dst.left, 2 * radius, dst.clip.left, dst.clip.right);
    for (i64 j = rows.first; j < rows.last; ++j)
    {
        const i64 y = dst.top + j;
        const i64 v = j - radius;
        for (i64 i = columns.first; i < columns.last; ++i)
        {
            const i64 x = dst.left + i;
            const i64 u = i - radius;
            const i64 fx = u * c - v * s + offsetX;
            const i64 fy = u * s + v * c + offsetY;
            const i64 ix = fx >> 16;
            const i64 iy = fy >> 16;
            if (ix < 0 || ix >= src.srcW || iy < 0 || iy >= src.srcH)
            {
                continue;
            }
            u32 sample = 0;
            // Edge pixels are read unfiltered. The filtered ones then have a pixel of the
            // rectangle on every side, which keeps neighbouring pictures in the same buffer from
            // bleeding in.
            if (ix == 0 || iy == 0 || ix == src.srcW - 1 || iy == src.srcH - 1)
            {
                sample = LoadPixel(src.pixels +
                                   (static_cast<size_t>(src.srcY + iy) * static_cast<size_t>(src.stride) +
                                    static_cast<size_t>(src.srcX + ix)) *
                                       4);
            }
            else
            {
                sample = SamplePixelBilinear(whole, originX + fx, originY + fy);
            }
            BlendSmoothPixel(SurfacePixel(dst, static_cast<i32>(x), static_cast<i32>(y)), sample, weight);
        }
    }
}

void BlitInvert32(const BlitTarget& dst, const BlitSource& src, double angle, double alpha)
{
    // Alpha is only a switch here: any value other than 0 inverts in full. Angle 0 also takes the
    // rotated loop, so the target's corner is that of the box.
    if (alpha != 0.0)
    {
        ForEachRotated(dst, src, angle, Fetch32{}, InvertOp{});
    }
}

void BlitAlpha8(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte)
{
    // The indexed flag changes the matte test: a pixel whose alpha equals the threshold is drawn
    // here but skipped for 32-bit sources.
    AlphaOp op{-1, MakeMatte(matte), true, false};
    if (PlainAlphaWeight(alpha, matte, op.weight))
    {
        ForEachUnrotated(dst, src, Fetch8{}, op);
    }
}

void BlitAlphaOntoOpaque8(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte)
{
    AlphaOp op{-1, MakeMatte(matte), true, true};
    if (PlainAlphaWeight(alpha, matte, op.weight))
    {
        ForEachUnrotated(dst, src, Fetch8{}, op);
    }
}

void BlitAlphaRotated8(const BlitTarget& dst, const BlitSource& src, double angle, double alpha, u32 matte)
{
    ForEachRotated(dst, src, angle, Fetch8{},
                   AlphaOp{RotatedAlphaWeight(alpha), MakeMatte(matte), true, false});
}

void BlitKeyed8(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte)
{
    // Being indexed, a copied pixel is written with alpha 255 rather than its own alpha byte.
    KeyedOp op{-1, MakeMatte(matte), true};
    if (KeyedWeight(alpha, op.weight))
    {
        ForEachUnrotated(dst, src, Fetch8{}, op);
    }
}

void BlitRotated8(const BlitTarget& dst, const BlitSource& src, double angle, double alpha, u32 matte)
{
    KeyedOp op{-1, MakeMatte(matte), true};
    if (KeyedWeight(alpha, op.weight))
    {
        ForEachRotated(dst, src, angle, Fetch8{}, op);
    }
}

void BlitSmoothRotatedAlpha8(const BlitTarget& dst, const BlitSource& src, double angle, double alpha)
{
    const std::unique_ptr<u8[]> expanded = ExpandIndexed(src);
    // The expanded pixels start at the rectangle's corner, so the origin is 0, 0 and the stride is
    // srcW. The buffer has to live until the draw returns.
    const BlitSource whole{expanded.get(), src.srcW, 0, 0, src.srcW, src.srcH, 4, 256, nullptr};
    BlitSmoothRotated32(dst, whole, angle, alpha);
}

// The opaque alpha comes from Fetch8, which gives 255 for one-byte pixels; a two-byte source
// passed here would keep its alpha bytes.
void BlitSmoothRotated8(const BlitTarget& dst, const BlitSource& src, double angle, double alpha)
{
    // Without an alpha byte every pixel comes out opaque: the smooth loop samples the
    // transparent index like any other pixel.
    BlitSmoothRotatedAlpha8(dst, src, angle, alpha);
}

void BlitInvert8(const BlitTarget& dst, const BlitSource& src, double angle)
{
    // Fetch8 is still needed although the colour is unused: pixels of the transparent index or
    // with alpha 0 leave the surface as it was.
    ForEachRotated(dst, src, angle, Fetch8{}, InvertOp{});
}

} // namespace engine
