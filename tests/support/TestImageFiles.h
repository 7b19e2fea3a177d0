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

} // namespace test
