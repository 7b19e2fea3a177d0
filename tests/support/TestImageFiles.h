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

// A BMP file of 24-bit pixels; colours are 0x00BBGGRR, rows top first.
[[nodiscard]] std::vector<u8> MakeBmp24(u32 nWidth, u32 nHeight, const std::vector<u32>& colors);
// The same picture as an 8-bit BMP with a palette of the distinct colours.
[[nodiscard]] std::vector<u8> MakeBmp8(u32 nWidth, u32 nHeight, const std::vector<u32>& colors);

} // namespace test
