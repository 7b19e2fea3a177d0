#pragma once

#include "host/Types.h"

#include <vector>

// Small image files made for the tests, byte for byte.
namespace test
{

// 8 x 8, palette magenta, red, green, blue; columns 0 and 1 use the transparent index 0,
// the rest is red in rows 0 to 3 and green below.
extern const std::vector<u8> INDEXED_PNG;
// The same picture without a transparent index.
extern const std::vector<u8> OPAQUE_INDEXED_PNG;
// 4 x 4, three frames all red, all green, all blue, delays 0, 5 and 10 hundredths.
extern const std::vector<u8> ANIMATED_GIF;

// A cursor file (.cur) of one 32-bit image of w x h pixels all of one colour (0xAARRGGBB) with
// its hot spot; with type 1 the same bytes as an icon file (.ico), whose entry holds no hot spot.
[[nodiscard]] std::vector<u8> MakeCursorFile(u8 nWidth, u8 nHeight, u16 nHotX, u16 nHotY, u32 nArgb,
                                             u16 nType = 2);
// An animated cursor (RIFF "ACON"): its header chunk, then a "fram" list with one "icon" chunk
// per frame file, in order.
[[nodiscard]] std::vector<u8> MakeAniFile(const std::vector<std::vector<u8>>& frames);

// A BMP file of 24-bit pixels; colours are 0x00BBGGRR, rows top first.
[[nodiscard]] std::vector<u8> MakeBmp24(u32 nWidth, u32 nHeight, const std::vector<u32>& colors);
// The same picture as an 8-bit BMP with a palette of the distinct colours.
[[nodiscard]] std::vector<u8> MakeBmp8(u32 nWidth, u32 nHeight, const std::vector<u32>& colors);

} // namespace test
