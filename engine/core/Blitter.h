#pragma once

#include "engine/core/DrawParams.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/Rect.h"
#include "host/Types.h"

#include <memory>

namespace engine
{

// A 32-bit pixel buffer read by the samplers; pixels are read as 0xAARRGGBB words.
struct PixelSource
{
    const u8* pixels = nullptr;
    i32 width = 0;
    i32 height = 0;
    i32 bytesPerPixel = 4;
};

// Draws the rectangle (srcX, srcY, srcW, srcH) of an image onto the surface, placed,
// scaled and turned by the params, with a global alpha (1.0 opaque) and a matte
// (DRAW_NO_MATTE for a normal draw). Frame k of an image starts at row k * height.
void DrawImage(const SurfaceInfo& surface, const DrawParams& params, const ImageRecord& image, i32 srcX,
               i32 srcY, i32 srcW, i32 srcH, double alpha, u32 matte);

// The surface rectangle a draw covers; fills in params.radius when it is 0 or less and
// the draw is rotated.
Rect ComputeDrawGeometry(Rect& out, DrawParams& params);

// The object's own clip rectangle moved to the draw's place, inside the surface.
Rect ClipDrawRect(Rect& out, const SurfaceInfo& surface, const DrawParams& params);

// A new dstW x dstH buffer holding the source rectangle of a 32-bit buffer (`stride`
// pixels a row, `rows` rows) scaled by nearest sampling; null when a size is 0 or the
// rectangle does not lie in the buffer.
[[nodiscard]] std::unique_ptr<u8[]> ResampleImage32(const u8* pixels, i32 stride, i32 rows, i32 srcX,
                                                    i32 srcY, i32 srcW, i32 srcH, i32 dstW, i32 dstH);

// The same for indexed pixels: 2 bytes a pixel with IMG_ALPHA in `imageFlags`, else 1.
[[nodiscard]] std::unique_ptr<u8[]> ResampleImage8(const u8* pixels, i32 stride, i32 rows, i32 srcX, i32 srcY,
                                                   i32 srcW, i32 srcH, i32 dstW, i32 dstH, u32 imageFlags);

// One sample at 16.16 coordinates: the nearest pixel clamped into the source, with
// alpha 0 when a coordinate had to be clamped.
[[nodiscard]] u32 SamplePixelClamped(const PixelSource& source, i64 fx, i64 fy);

// One bilinear sample at 16.16 coordinates, mixed two channels at a time with 8-bit weights.
[[nodiscard]] u32 SamplePixelBilinear(const PixelSource& source, i64 fx, i64 fy);

} // namespace engine
