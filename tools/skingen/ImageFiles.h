#pragma once

#include "tools/skingen/Canvas.h"

#include <vector>

namespace skingen
{

// File images of a canvas's first frame in the formats the window system and the wait window
// read: PNG (8-bit RGBA), a Windows cursor (one 32-bit image with its AND mask and hot spot)
// and a 24-bit BMP.
[[nodiscard]] std::vector<u8> EncodePng(const Canvas& canvas);
[[nodiscard]] std::vector<u8> EncodeCursor(const Canvas& canvas, u16 nHotX, u16 nHotY);
[[nodiscard]] std::vector<u8> EncodeBmp(const Canvas& canvas);

} // namespace skingen
