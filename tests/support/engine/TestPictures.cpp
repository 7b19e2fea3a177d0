/*
 * Makes encoded .pps pictures from a colour function, by filling an ImageRecord pixel by pixel and
 * handing it to the engine's encoder. The frames-of-one-colour form is a colour function over the
 * general one.
 */
#include "tests/support/engine/TestPictures.h"

#include "engine/core/ImageRecord.h"
#include "engine/core/PpsCodec.h"

#include <array>
#include <memory>

namespace engine::test
{

std::vector<u8> MakePps(u16 nWidth, u16 nHeight, u16 nFrames, u32 nDelay,
                        const std::function<u32(u32, i32, i32)>& argb)
{
    ImageRecord image;
    image.width = nWidth;
    image.height = nHeight;
    image.frameCount = nFrames;
    image.colorKey = 0x00FF00FF;
    image.flags = IMG_ALPHA | (nFrames > 1 ? IMG_DELAYS : 0);
    // Widened to u32 before multiplying, as two u16 values would otherwise multiply as signed int
    // and could overflow.
    image.size = u32{nWidth} * nHeight * 4 * nFrames;
    image.pixels = std::make_unique<u8[]>(image.size);
    image.delays = std::make_unique<u32[]>(nFrames);
    for (u32 f = 0; f < nFrames; ++f)
    {
        image.delays[f] = nDelay;
        for (i32 y = 0; y < nHeight; ++y)
        {
            for (i32 x = 0; x < nWidth; ++x)
            {
                const u32 nColour = argb(f, x, y);
                // Frames follow one another without gaps: in a 4 x 2 picture, frame 1, x 3, y 1
                // starts at ((1 * 2 + 1) * 4 + 3) * 4 = byte 60.
                u8* p = image.pixels.get() + ((f * nHeight + y) * nWidth + x) * 4;
                // Stored blue, green, red, alpha.
                p[0] = static_cast<u8>(nColour);
                p[1] = static_cast<u8>(nColour >> 8);
                p[2] = static_cast<u8>(nColour >> 16);
                p[3] = static_cast<u8>(nColour >> 24);
            }
        }
    }
    constexpr std::array<u8, IMG_FORMAT_BLOCK_SIZE> NO_BLOCK{};
    return EncodePps(image, NO_BLOCK, 1);
}

std::vector<u8> MakeFramesPps(u16 nWidth, u16 nHeight, const std::vector<u32>& rgb, i32 nCorner, u32 nDelay)
{
    return MakePps(nWidth, nHeight, static_cast<u16>(rgb.size()), nDelay,
                   [&](u32 f, i32 x, i32 y)
                   { return x < nCorner && y < nCorner ? 0u : 0xFF000000u | rgb[f]; });
}

} // namespace engine::test
