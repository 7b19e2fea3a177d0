#pragma once

#include "engine/objects/TextPrimitive.h"
#include "host/Types.h"

#include <limits>

namespace engine::test
{

// Canvas colours are 0x00BBGGRR.
[[nodiscard]] inline u32 RedOf(u32 nColor)
{
    return nColor & 0xFF;
}

[[nodiscard]] inline u32 GreenOf(u32 nColor)
{
    return (nColor >> 8) & 0xFF;
}

[[nodiscard]] inline u32 BlueOf(u32 nColor)
{
    return (nColor >> 16) & 0xFF;
}

// Counts of the inked pixels of a canvas: all of them, and those by their main colour.
struct Ink
{
    int nAll = 0;
    int nRed = 0;
    int nBlue = 0;
    int nDark = 0;
};

// The ink of the canvas's rows [top, bottom), of all its rows unless told.
[[nodiscard]] inline Ink CountInk(const TextPrimitive& text, i32 nTop = 0,
                                  i32 nBottom = std::numeric_limits<i32>::max())
{
    Ink ink;
    const i32 nEnd = nBottom < text.GetCanvasHeight() ? nBottom : text.GetCanvasHeight();
    for (i32 y = nTop; y < nEnd; ++y)
    {
        for (i32 x = 0; x < text.GetCanvasWidth(); ++x)
        {
            if (text.GetPixelAlpha(x, y) == 0)
                continue;
            ++ink.nAll;
            const u32 c = text.GetPixelColor(x, y);
            if (RedOf(c) > GreenOf(c) + 100 && RedOf(c) > BlueOf(c) + 100)
                ++ink.nRed;
            else if (BlueOf(c) > RedOf(c) + 100 && BlueOf(c) > GreenOf(c) + 100)
                ++ink.nBlue;
            else if (RedOf(c) < 60 && GreenOf(c) < 60 && BlueOf(c) < 60)
                ++ink.nDark;
        }
    }
    return ink;
}

} // namespace engine::test
