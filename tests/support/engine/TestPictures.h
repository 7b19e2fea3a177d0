#pragma once

#include "host/Types.h"

#include <functional>
#include <vector>

namespace engine::test
{

// A .pps picture of frames stacked one under another, each pixel of the colour the function
// gives (0xAARRGGBB), each frame lasting nDelay ms.
[[nodiscard]] std::vector<u8> MakePps(u16 nWidth, u16 nHeight, u16 nFrames, u32 nDelay,
                                      const std::function<u32(u32 nFrame, i32 x, i32 y)>& argb);

// Frame f all of colour rgb[f] (0xRRGGBB), opaque but for a transparent corner of nCorner pixels
// at its top left.
[[nodiscard]] std::vector<u8> MakeFramesPps(u16 nWidth, u16 nHeight, const std::vector<u32>& rgb, i32 nCorner,
                                            u32 nDelay);

} // namespace engine::test
