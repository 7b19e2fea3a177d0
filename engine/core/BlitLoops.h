#pragma once

#include "engine/core/Rect.h"
#include "host/Types.h"

namespace engine
{

// The source of one pixel loop: a rectangle of a pixel buffer `stride` pixels wide.
// Indexed sources (1 or 2 bytes a pixel) carry a 256-entry B, G, R lookup built from
// the image's palette and the transparent index (256: none).
struct BlitSource
{
    const u8* pixels = nullptr;
    i32 stride = 0;
    i32 srcX = 0;
    i32 srcY = 0;
    i32 srcW = 0;
    i32 srcH = 0;
    i32 bytesPerPixel = 4;
    u32 colorKey = 256;
    const u32* palette = nullptr;
};

// The surface of one pixel loop with its clip rectangle (inside the surface) and the
// top-left of the drawn rectangle or rotation box.
struct BlitTarget
{
    u8* pixels = nullptr;
    i32 width = 0;
    Rect clip;
    i32 left = 0;
    i32 top = 0;
};

struct BlitRowKernels;

// A source rectangle scaled to width x height by nearest sampling in 10-bit steps, as
// ResampleImage32 scales it: the scaled rows are made one at a time as they are drawn, each
// distinct one once, instead of the whole scaled picture first.
struct NearestScale
{
    i32 width = 0;
    i32 height = 0;
    i64 stepX = 0;
    i64 stepY = 0;
    i64 start = 0;
};

// 32-bit sources. The unrotated loops draw their rows without a matte with `rows`; given a
// scale, they draw the source so scaled (without a matte only).
void BlitCopy32(const BlitTarget& dst, const BlitSource& src, const NearestScale* pScale = nullptr);
void BlitAlpha32(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte,
                 const BlitRowKernels& rows, const NearestScale* pScale = nullptr);
void BlitAlphaOntoOpaque32(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte,
                           const BlitRowKernels& rows, const NearestScale* pScale = nullptr);
void BlitAlphaRotated32(const BlitTarget& dst, const BlitSource& src, double angle, double alpha, u32 matte);
void BlitKeyed32(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte,
                 const BlitRowKernels& rows, const NearestScale* pScale = nullptr);
void BlitRotated32(const BlitTarget& dst, const BlitSource& src, double angle, double alpha, u32 matte);
void BlitSmoothRotated32(const BlitTarget& dst, const BlitSource& src, double angle, double alpha);
void BlitInvert32(const BlitTarget& dst, const BlitSource& src, double angle, double alpha);

// Indexed sources.
void BlitAlpha8(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte);
void BlitAlphaOntoOpaque8(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte);
void BlitAlphaRotated8(const BlitTarget& dst, const BlitSource& src, double angle, double alpha, u32 matte);
void BlitKeyed8(const BlitTarget& dst, const BlitSource& src, double alpha, u32 matte);
void BlitRotated8(const BlitTarget& dst, const BlitSource& src, double angle, double alpha, u32 matte);
void BlitSmoothRotatedAlpha8(const BlitTarget& dst, const BlitSource& src, double angle, double alpha);
void BlitSmoothRotated8(const BlitTarget& dst, const BlitSource& src, double angle, double alpha);
void BlitInvert8(const BlitTarget& dst, const BlitSource& src, double angle);

} // namespace engine
