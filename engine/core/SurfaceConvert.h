#pragma once

#include "host/Types.h"

#include <cstddef>

namespace engine
{

// The screen word of one pixel on a 16-bit display: RGB565.
[[nodiscard]] constexpr u16 ToRgb565(u8 b, u8 g, u8 r)
{
    return static_cast<u16>(((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3));
}

// 32-bit B, G, R, A pixels packed for a 24-bit display (B, G, R, rows back to back).
void PackPixels24(const u8* pSource, u8* pTarget, u32 nPixels);
// The same for a 16-bit display: one little-endian RGB565 word a pixel.
void PackPixels16(const u8* pSource, u8* pTarget, u32 nPixels);

// A copy of pixels that are not read again soon: written past the caches, so that a screen
// larger than them is not first read in to be overwritten.
void StreamPixels(u8* pTarget, const u8* pSource, std::size_t nBytes);

} // namespace engine
