#pragma once

#include "host/Types.h"

#include <span>
#include <vector>

namespace host
{

// The order of the rows in a packed picture.
enum class JpegRows
{
    TopFirst,
    BottomFirst
};

// Compresses packed 24-bit pixels (R, G, B, no row padding) into a baseline JPEG file image in
// memory at the quality (0 to 100, clamped); the file's first row is the picture's top. A
// library error ends the compression and answers false with out empty; the process goes on.
[[nodiscard]] bool EncodeJpeg(std::span<const u8> rgb, i32 nWidth, i32 nHeight, int nQuality, JpegRows rows,
                              std::vector<u8>& out);

} // namespace host
