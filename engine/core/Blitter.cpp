/*
 * Draws one image rectangle onto a surface by trimming, placing and clipping it, then handing it
 * to one of the pixel loops. DrawImage is the entry: it cuts the source rectangle to the rows and
 * columns the buffer holds, settles the destination, and passes on to the indexed or the 32-bit
 * path. Each path resamples first when the requested size differs from the source rectangle, and
 * then picks a loop from the alpha, colour key, angle and draw flags. Resampled pixels belong to
 * the path function and last until its loop has returned. A scaling that yields no buffer ends the
 * draw silently.
 */
#include "engine/core/Blitter.h"

#include "engine/core/BlitLoops.h"
#include "engine/core/BlitRows.h"
#include "engine/core/EngineLog.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine
{

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

namespace
{

// Upper limit for a scaled image, 268,435,456 pixels, which is 1 GiB at four bytes each. It is
// 64-bit to compare with products of two 32-bit sides.
constexpr i64 MAX_SCALED_PIXELS = i64{1} << 28;

// Radius used for a turned image whose caller gave none. The fraction is dropped: 3 x 4 gives
// sqrt(1.5² + 2²) = 2.5 and returns 2.
i32 HalfDiagonalOf(i32 w, i32 h)
{
    if (w <= 0 || h <= 0)
    {
        return 0;
    }
    const double hw = w * 0.5;
    const double hh = h * 0.5;
    return static_cast<i32>(std::sqrt(hw * hw + hh * hh));
}

std::unique_ptr<u8[]> AllocatePixels(i32 w, i32 h, i32 bpp)
{
    // Widened before multiplying, since two 32-bit sides can overflow an i32. The sides are tested
    // as well as the product because two negative sides would give a positive count.
    const i64 count = static_cast<i64>(w) * h;
    if (w <= 0 || h <= 0 || count > MAX_SCALED_PIXELS)
    {
        return nullptr;
    }
    // Every caller writes every pixel: no need to clear them first.
    return std::make_unique_for_overwrite<u8[]>(static_cast<size_t>(count) * static_cast<size_t>(bpp));
}

// Whether a rectangle is non-empty and lies wholly inside a buffer of `stride` pixels by `rows`.
// The sums are 64-bit so that a large offset plus a size cannot wrap and pass. The far edge may
// touch the end: with stride 10 and srcX 6, a width of 4 passes and 5 fails.
bool RectInBuffer(i32 stride, i32 rows, i32 srcX, i32 srcY, i32 srcW, i32 srcH)
{
    return srcX >= 0 && srcY >= 0 && srcW > 0 && srcH > 0 && static_cast<i64>(srcX) + srcW <= stride &&
           static_cast<i64>(srcY) + srcH <= rows;
}

// Nearest sampling shared by both resamplers: 10-bit positions from `start` by `step`.
std::unique_ptr<u8[]> ResampleNearest(const u8* pixels, i32 stride, i32 rows, i32 srcX, i32 srcY, i32 srcW,
                                      i32 srcH, i32 dstW, i32 dstH, i32 bpp, i64 stepX, i64 stepY, i64 start)
{
    if (pixels == nullptr || !RectInBuffer(stride, rows, srcX, srcY, srcW, srcH))
    {
        return nullptr;
    }
    std::unique_ptr<u8[]> out = AllocatePixels(dstW, dstH, bpp);
    if (!out)
    {
        return nullptr;
    }
    const size_t unit = static_cast<size_t>(bpp);
    u8* o = out.get();
    for (i64 j = 0; j < dstH; ++j)
    {
        // Positions carry 10 fraction bits, so a `start` of 512 rounds to the nearest row and 0
        // rounds down. Going from 4 rows to 7 with step 512 and start 512, j = 1 gives 1024 >> 10
        // = 1 and j = 6 gives 3584 >> 10 = 3. The minimum keeps the read inside the rectangle
        // whatever the step.
        const i64 sy = std::min<i64>((start + j * stepY) >> 10, srcH - 1);
        // The stride counts pixels, so the scaling to bytes by `unit` comes last.
        const u8* row = pixels + (static_cast<size_t>(srcY + sy) * static_cast<size_t>(stride) + srcX) * unit;
        for (i64 i = 0; i < dstW; ++i, o += unit)
        {
            const i64 sx = std::min<i64>((start + i * stepX) >> 10, srcW - 1);
            std::memcpy(o, row + static_cast<size_t>(sx) * unit, unit);
        }
    }
    return out;
}

// Copies a rectangle into a tightly packed buffer, so the result's stride is `w` and no longer the
// source's. Null when the rectangle leaves the source or the size is refused.
std::unique_ptr<u8[]> CopyRect(const u8* pixels, i32 stride, i32 rows, i32 srcX, i32 srcY, i32 w, i32 h,
                               i32 bpp)
{
    if (pixels == nullptr || !RectInBuffer(stride, rows, srcX, srcY, w, h))
    {
        return nullptr;
    }
    std::unique_ptr<u8[]> out = AllocatePixels(w, h, bpp);
    if (!out)
    {
        return nullptr;
    }
    const size_t unit = static_cast<size_t>(bpp);
    for (i32 y = 0; y < h; ++y)
    {
        std::memcpy(out.get() + static_cast<size_t>(y) * static_cast<size_t>(w) * unit,
                    pixels + (static_cast<size_t>(srcY + y) * static_cast<size_t>(stride) + srcX) * unit,
                    static_cast<size_t>(w) * unit);
    }
    return out;
}

// Fixed-point step that maps the first destination pixel to the first source pixel and the last to
// the last, or just short of it as the division rounds down; `one` is the fixed-point unit. From 4
// to 7 with a unit of 1024 it is (4096 - 1024) / 6 = 512. A side below 2 gives 0, which repeats
// the first pixel and avoids dividing by zero when dstSide is 1.
i64 StretchStep(i32 srcSide, i32 dstSide, i64 one)
{
    if (srcSide < 2 || dstSide < 2)
    {
        return 0;
    }
    return (srcSide * one - one) / (dstSide - 1);
}

// Bilinear scaling of a 32-bit rectangle; the border columns and rows of the source
// rectangle are sampled without mixing.
std::unique_ptr<u8[]> ResampleSmooth32(const PixelSource& image, i32 srcX, i32 srcY, i32 srcW, i32 srcH,
                                       i32 dstW, i32 dstH)
{
    // The source rectangle is not checked here: DrawImage has already trimmed it to the buffer.
    std::unique_ptr<u8[]> out = AllocatePixels(dstW, dstH, 4);
    if (!out)
    {
        return nullptr;
    }
    const i64 stepX = StretchStep(srcW, dstW, 65536);
    const i64 stepY = StretchStep(srcH, dstH, 65536);
    u8* o = out.get();
    for (i64 j = 0; j < dstH; ++j)
    {
        // `iy` counts from the top of the rectangle for the border test, while `fy` is the 16.16
        // position in the whole image that the samplers expect. The columns below work the same
        // way.
        const i64 iy = std::clamp<i64>((j * stepY) >> 16, 0, srcH - 1);
        const i64 fy = (static_cast<i64>(srcY) << 16) + j * stepY;
        for (i64 i = 0; i < dstW; ++i, o += 4)
        {
            const i64 ix = std::clamp<i64>((i * stepX) >> 16, 0, srcW - 1);
            const i64 fx = (static_cast<i64>(srcX) << 16) + i * stepX;
            // The bilinear sampler also reads the pixel to the right and the one below. Keeping
            // the last column and row out of it stops pixels outside the rectangle, such as those
            // of an adjoining frame, from bleeding in.
            const bool border = ix == 0 || iy == 0 || ix == srcW - 1 || iy == srcH - 1;
            const u32 sample =
                border ? SamplePixelClamped(image, fx, fy) : SamplePixelBilinear(image, fx, fy);
            std::memcpy(o, &sample, 4);
        }
    }
    return out;
}

// Reads four bytes whatever bytesPerPixel says, as that only scales the offset; the source must
// therefore hold four bytes from the addressed pixel on. The samplers clamp x and y before
// calling.
u32 ReadPixel(const PixelSource& source, i64 x, i64 y)
{
    u32 value = 0;
    std::memcpy(&value,
                source.pixels +
                    (static_cast<size_t>(y) * static_cast<size_t>(source.width) + static_cast<size_t>(x)) *
                        static_cast<size_t>(source.bytesPerPixel),
                4);
    return value;
}

// B, G, R lookup of the 256 indices; entries the palette does not hold stay black.
std::array<u32, 256> BuildPaletteLookup(const ImageRecord& image)
{
    std::array<u32, 256> lookup{};
    u32 entries = image.paletteCount;
    if ((image.flags & IMG_FORMAT_BLOCK) != 0)
    {
        // The block format caps the palette at the whole three-byte entries that fit its block
        // size, whatever paletteCount claims.
        entries = std::min<u32>(entries, IMG_FORMAT_BLOCK_SIZE / 3);
    }
    entries = std::min<u32>(entries, 256);
    for (u32 k = 0; k < entries; ++k)
    {
        const u8* e = image.palette.get() + k * 3;
        // Entries are stored R, G, B and turned round so that B lands in the low byte: bytes 0x10,
        // 0x20, 0x30 become 0x00102030.
        lookup[k] = static_cast<u32>(e[2]) | static_cast<u32>(e[1]) << 8 | static_cast<u32>(e[0]) << 16;
    }
    return lookup;
}

// Draws an indexed image. `src` and `dst` are taken by value because both are rewritten on the
// way. Inversion is decided before alpha, so a colour-keyed image with DRAW_INVERT never reaches
// the other loops.
void DrawIndexed(const DrawParams& params, const ImageRecord& image, BlitSource src, i32 totalRows,
                 double alpha, u32 matte, BlitTarget dst)
{
    if (!image.palette)
    {
        EngineLog("256color pic without rgbquad!");
        return;
    }
    const std::array<u32, 256> lookup = BuildPaletteLookup(image);
    // Points into this function's stack, so the palette is valid only while the loops called below
    // run.
    src.palette = lookup.data();
    src.colorKey = image.colorKey;
    src.bytesPerPixel = image.HasAlpha() ? 2 : 1;
    // Declared outside the scaling branch because `src` points into this buffer until the loop has
    // finished.
    std::unique_ptr<u8[]> scaled;
    if (params.width != src.srcW || params.height != src.srcH)
    {
        scaled = ResampleImage8(src.pixels, src.stride, totalRows, src.srcX, src.srcY, src.srcW, src.srcH,
                                params.width, params.height, image.flags);
        if (!scaled)
        {
            return;
        }
        // The scaled buffer replaces the source: its rectangle starts at 0, 0 and its stride is
        // the new width. The colour key and palette carry over because nearest sampling copies
        // indices unchanged.
        src = BlitSource{scaled.get(),      params.width, 0,          0, params.width, params.height,
                         src.bytesPerPixel, src.colorKey, src.palette};
    }
    const double angle = params.angle;
    if ((params.drawFlags & DRAW_INVERT) != 0 && (image.flags & IMG_COLORKEY) != 0)
    {
        // The inverting loop is placed by the square around the centre. At angle 0 the earlier
        // placement used width and height instead, so the corner is worked out again from the
        // radius.
        dst.left = params.centerX - params.radius;
        dst.top = params.centerY - params.radius;
        BlitInvert8(dst, src, angle);
        return;
    }
    const bool smooth = (params.drawFlags & DRAW_SMOOTH_ROTATION) != 0;
    if (image.HasAlpha())
    {
        if (angle == 0.0)
        {
            if ((params.drawFlags & DRAW_ONTO_OPAQUE) != 0)
            {
                BlitAlphaOntoOpaque8(dst, src, alpha, matte);
            }
            else
            {
                BlitAlpha8(dst, src, alpha, matte);
            }
        }
        else if (smooth)
        {
            // The smooth loops are given no matte; it only reaches the other rotated loops.
            BlitSmoothRotatedAlpha8(dst, src, angle, alpha);
        }
        else
        {
            BlitAlphaRotated8(dst, src, angle, alpha, matte);
        }
        return;
    }
    // Without alpha, angles strictly between -1 and 1 take the unturned loop, whereas the alpha
    // branch above asks for exactly 0.
    if (std::fabs(angle) < 1.0)
    {
        BlitKeyed8(dst, src, alpha, matte);
    }
    else if (smooth)
    {
        BlitSmoothRotated8(dst, src, angle, alpha);
    }
    else
    {
        BlitRotated8(dst, src, angle, alpha, matte);
    }
}

// The unturned draws of a 32-bit source (scaled, given a scale).
void DrawUnturned32(const DrawParams& params, const ImageRecord& image, const BlitSource& src, double alpha,
                    u32 matte, const BlitTarget& dst, const NearestScale* pScale)
{
    if (image.HasAlpha())
    {
        if ((params.drawFlags & DRAW_ONTO_OPAQUE) != 0)
        {
            BlitAlphaOntoOpaque32(dst, src, alpha, matte, GetBlitRows(), pScale);
        }
        else
        {
            BlitAlpha32(dst, src, alpha, matte, GetBlitRows(), pScale);
        }
    }
    else if ((image.flags & IMG_COLORKEY) != 0 || alpha < 1.0)
    {
        // An image without a colour key also comes here below alpha 1, because BlitCopy32 is given
        // no alpha to blend with.
        BlitKeyed32(dst, src, alpha, matte, GetBlitRows(), pScale);
    }
    else
    {
        BlitCopy32(dst, src, pScale);
    }
}

// A plain stretch that the row loops draw from the source itself, a scaled row at a time: an
// unturned draw without a matte or an inversion.
bool StretchesByRows(const DrawParams& params, const ImageRecord& image, u32 matte)
{
    // DRAW_INVERT counts only together with a colour key, the same condition that Draw32 tests
    // later; the two must stay in step, or an inverted draw would be taken for a plain stretch.
    const bool invert = (params.drawFlags & DRAW_INVERT) != 0 && (image.flags & IMG_COLORKEY) != 0;
    return params.angle == 0.0 && matte == DRAW_NO_MATTE && !invert &&
           (params.drawFlags & DRAW_SMOOTH_STRETCH) == 0;
}

// Draws a 32-bit image. A plain stretch is scaled row by row without a buffer; other size changes
// go through a temporary one, after which the draw continues as if unscaled.
void Draw32(const DrawParams& params, const ImageRecord& image, BlitSource src, i32 totalRows, double alpha,
            u32 matte, BlitTarget dst)
{
    std::unique_ptr<u8[]> scaled;
    if (params.width != src.srcW || params.height != src.srcH)
    {
        if (StretchesByRows(params, image, matte))
        {
            // What ResampleImage32 would refuse to scale is not drawn.
            const i64 count = static_cast<i64>(params.width) * params.height;
            if (params.width <= 0 || params.height <= 0 || count > MAX_SCALED_PIXELS ||
                !RectInBuffer(src.stride, totalRows, src.srcX, src.srcY, src.srcW, src.srcH))
            {
                return;
            }
            // The same steps and half-pixel start as ResampleImage32 uses, so both ways pick the
            // same pixels. Widening 2 to 4 gives step 1024 / 3 = 341 and positions 512, 853, 1194,
            // 1535, hence source pixels 0, 0, 1, 1.
            const NearestScale scale{params.width, params.height, StretchStep(src.srcW, params.width, 1024),
                                     StretchStep(src.srcH, params.height, 1024), 512};
            DrawUnturned32(params, image, src, alpha, matte, dst, &scale);
            return;
        }
        if ((params.drawFlags & DRAW_SMOOTH_STRETCH) != 0)
        {
            // Spans the whole buffer and not just the rectangle, because ResampleSmooth32 adds
            // srcX and srcY to its sampling positions.
            const PixelSource whole{src.pixels, src.stride, totalRows, 4};
            scaled =
                ResampleSmooth32(whole, src.srcX, src.srcY, src.srcW, src.srcH, params.width, params.height);
        }
        else
        {
            scaled = ResampleImage32(src.pixels, src.stride, totalRows, src.srcX, src.srcY, src.srcW,
                                     src.srcH, params.width, params.height);
        }
        if (!scaled)
        {
            return;
        }
        src = BlitSource{scaled.get(), params.width, 0, 0, params.width, params.height, 4, 256, nullptr};
    }
    const double angle = params.angle;
    if ((params.drawFlags & DRAW_INVERT) != 0 && (image.flags & IMG_COLORKEY) != 0)
    {
        dst.left = params.centerX - params.radius;
        dst.top = params.centerY - params.radius;
        BlitInvert32(dst, src, angle, alpha);
        return;
    }
    const bool smooth = (params.drawFlags & DRAW_SMOOTH_ROTATION) != 0;
    if (image.HasAlpha())
    {
        if (angle == 0.0)
        {
            DrawUnturned32(params, image, src, alpha, matte, dst, nullptr);
        }
        else if (smooth)
        {
            // Images with and without alpha share this smooth loop, unlike the indexed path, which
            // has one for each.
            BlitSmoothRotated32(dst, src, angle, alpha);
        }
        else
        {
            BlitAlphaRotated32(dst, src, angle, alpha, matte);
        }
        return;
    }
    if (std::fabs(angle) < 1.0)
    {
        DrawUnturned32(params, image, src, alpha, matte, dst, nullptr);
    }
    else if (smooth)
    {
        BlitSmoothRotated32(dst, src, angle, alpha);
    }
    else
    {
        BlitRotated32(dst, src, angle, alpha, matte);
    }
}

} // namespace

// Negative source offsets are refused outright, while a rectangle reaching past the right or
// bottom edge is trimmed.
void DrawImage(const SurfaceInfo& surface, const DrawParams& paramsIn, const ImageRecord& image, i32 srcX,
               i32 srcY, i32 srcW, i32 srcH, double alpha, u32 matte)
{
    if (surface.pixels == nullptr || surface.width <= 0 || surface.height <= 0 || !image.pixels ||
        image.width == 0 || !std::isfinite(paramsIn.angle) || srcX < 0 || srcY < 0)
    {
        return;
    }
    // A copy, because ComputeDrawGeometry may fill in the radius, which the inverting draws read
    // afterwards.
    DrawParams params = paramsIn;
    // Rows are counted in 16 bits, as the image's own height is; the buffer may hold fewer.
    i32 totalRows = image.frameCount > 1 ? static_cast<u16>(image.height * image.frameCount) : image.height;
    // The zero width rejected above would make this divisor 0.
    const u32 rowBytes = static_cast<u32>(image.width) * image.GetPixelBytes();
    // Only complete rows count: 1000 bytes at 120 a row hold 8.
    totalRows = std::min<i32>(totalRows, static_cast<i32>(image.size / rowBytes));
    // With 8 rows, srcY 6 and srcH 4 leave 2; a srcY at or past the end leaves 0 or less and is
    // dropped below. The requested params.width and params.height stay as they are, so a trimmed
    // rectangle is stretched to them.
    if (totalRows - srcY < srcH)
    {
        srcH = totalRows - srcY;
    }
    if (image.width - srcX < srcW)
    {
        srcW = image.width - srcX;
    }
    if (srcW <= 0 || srcH <= 0)
    {
        return;
    }

    Rect placed;
    ComputeDrawGeometry(placed, params);
    BlitTarget dst;
    dst.pixels = surface.pixels;
    dst.width = surface.width;
    dst.left = placed.left;
    dst.top = placed.top;
    if ((params.drawFlags & DRAW_OWN_CLIP) != 0)
    {
        ClipDrawRect(dst.clip, surface, params);
    }
    else
    {
        dst.clip = Rect{0, 0, surface.width, surface.height};
    }
    // The last three values suit the 32-bit path; DrawIndexed sets its own pixel size, colour key
    // and palette.
    const BlitSource src{image.pixels.get(), image.width, srcX, srcY, srcW, srcH, 4, 256, nullptr};
    if (image.IsIndexed())
    {
        DrawIndexed(params, image, src, totalRows, alpha, matte, dst);
    }
    else
    {
        Draw32(params, image, src, totalRows, alpha, matte, dst);
    }
}

// Places the draw around its centre. Unturned, an odd size puts the extra pixel left of or above
// the centre: width 5 at centre 10 spans 7 to 12. Turned, it is a square of twice the radius, and
// a radius of 0 or less is first replaced in `params` by the half diagonal.
Rect ComputeDrawGeometry(Rect& out, DrawParams& params)
{
    if (params.angle == 0.0)
    {
        out.left = params.centerX - (params.width + 1) / 2;
        out.top = params.centerY - (params.height + 1) / 2;
        out.right = out.left + params.width;
        out.bottom = out.top + params.height;
        return out;
    }
    if (params.radius <= 0)
    {
        params.radius = HalfDiagonalOf(params.width, params.height);
    }
    out = Rect{params.centerX - params.radius, params.centerY - params.radius, params.centerX + params.radius,
               params.centerY + params.radius};
    return out;
}

// Moves the draw's own clip by the offset from its centre to x, y, keeping its size, and cuts it
// to the surface. With clip 10 to 60, x 100 and centerX 120 it becomes -10 to 40, then 0 to 40 on
// a surface at least that wide.
Rect ClipDrawRect(Rect& out, const SurfaceInfo& surface, const DrawParams& params)
{
    Rect moved;
    moved.left = params.clip.left + params.x - params.centerX;
    moved.top = params.clip.top + params.y - params.centerY;
    moved.right = moved.left + (params.clip.right - params.clip.left);
    moved.bottom = moved.top + (params.clip.bottom - params.clip.top);
    if (!IntersectRect(out, moved, Rect{0, 0, surface.width, surface.height}))
    {
        // No overlap leaves an all-zero rectangle, whatever IntersectRect put there.
        out = Rect{};
    }
    return out;
}

std::unique_ptr<u8[]> ResampleImage32(const u8* pixels, i32 stride, i32 rows, i32 srcX, i32 srcY, i32 srcW,
                                      i32 srcH, i32 dstW, i32 dstH)
{
    if (dstW <= 0 || dstH <= 0)
    {
        return nullptr;
    }
    if (dstW == srcW && dstH == srcH)
    {
        return CopyRect(pixels, stride, rows, srcX, srcY, dstW, dstH, 4);
    }
    // Steps from end to end with rounding, so shrinking 4 pixels to 2 takes step 3072 and picks
    // source pixels 0 and 3.
    return ResampleNearest(pixels, stride, rows, srcX, srcY, srcW, srcH, dstW, dstH, 4,
                           StretchStep(srcW, dstW, 1024), StretchStep(srcH, dstH, 1024), 512);
}

std::unique_ptr<u8[]> ResampleImage8(const u8* pixels, i32 stride, i32 rows, i32 srcX, i32 srcY, i32 srcW,
                                     i32 srcH, i32 dstW, i32 dstH, u32 imageFlags)
{
    const i32 bpp = (imageFlags & IMG_ALPHA) != 0 ? 2 : 1;
    if (dstW <= 0 || dstH <= 0)
    {
        return nullptr;
    }
    if (dstW == srcW && dstH == srcH)
    {
        return CopyRect(pixels, stride, rows, srcX, srcY, dstW, dstH, bpp);
    }
    // Steps by the plain size ratio and rounds down, unlike the 32-bit version: shrinking 4 pixels
    // to 2 takes step 2048 and picks 0 and 2.
    return ResampleNearest(pixels, stride, rows, srcX, srcY, srcW, srcH, dstW, dstH, bpp,
                           static_cast<i64>(srcW) * 1024 / dstW, static_cast<i64>(srcH) * 1024 / dstH, 0);
}

// Takes the pixel at a 16.16 position without mixing. Outside the image it returns the nearest
// edge pixel with its alpha byte cleared, so the colour continues but counts as transparent. The
// shift rounds towards minus infinity, so even fx = -1 lies outside.
u32 SamplePixelClamped(const PixelSource& source, i64 fx, i64 fy)
{
    const i64 x = fx >> 16;
    const i64 y = fy >> 16;
    const i64 cx = std::clamp<i64>(x, 0, source.width - 1);
    const i64 cy = std::clamp<i64>(y, 0, source.height - 1);
    u32 pixel = ReadPixel(source, cx, cy);
    if (cx != x || cy != y)
    {
        pixel &= 0x00FFFFFF;
    }
    return pixel;
}

u32 SamplePixelBilinear(const PixelSource& source, i64 fx, i64 fy)
{
    const i64 x0 = std::clamp<i64>(fx >> 16, 0, source.width - 1);
    const i64 y0 = std::clamp<i64>(fy >> 16, 0, source.height - 1);
    // At the right and bottom edges the neighbour is the edge pixel itself, so nothing is read
    // past the image.
    const i64 x1 = std::min<i64>(x0 + 1, source.width - 1);
    const i64 y1 = std::min<i64>(y0 + 1, source.height - 1);
    const u32 p00 = ReadPixel(source, x0, y0);
    const u32 p01 = ReadPixel(source, x1, y0);
    const u32 p10 = ReadPixel(source, x0, y1);
    const u32 p11 = ReadPixel(source, x1, y1);
    const u32 a = static_cast<u32>(fx >> 8) & 255;
    const u32 b = static_cast<u32>(fy >> 8) & 255;
    // The four weights sum to 256 by construction, which keeps a flat colour unchanged. For a =
    // 128 and b = 64 they are w11 = 32, w01 = 96, w10 = 32 and w00 = 96; at a = b = 255, w00 falls
    // to exactly 0.
    const u32 w11 = (a * b) >> 8;
    const u32 w01 = a - w11;
    const u32 w10 = b - w11;
    const u32 w00 = 256 - w01 - w10 - w11;
    // Two channels share one multiplication, each with 16 bits of room. As the weights sum to 256,
    // a channel reaches at most 255 * 256 = 65280 and cannot carry into the other.
    constexpr u32 MASK = 0x00FF00FF;
    // G and alpha were shifted down by 8 before weighting, so their results already sit in the
    // right bytes and need only the mask; B and R below need the shift.
    const u32 high = (w00 * ((p00 >> 8) & MASK) + w01 * ((p01 >> 8) & MASK) + w10 * ((p10 >> 8) & MASK) +
                      w11 * ((p11 >> 8) & MASK)) &
                     0xFF00FF00;
    const u32 low =
        ((w00 * (p00 & MASK) + w01 * (p01 & MASK) + w10 * (p10 & MASK) + w11 * (p11 & MASK)) >> 8) & MASK;
    return high | low;
}

} // namespace engine
