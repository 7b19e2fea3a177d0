#pragma once

#include "host/HostRect.h"
#include "host/Types.h"

namespace host
{
class PixelSection;
}

// Colours are the platform's 0x00BBGGRR words; sections hold B, G, R, A pixels.
[[nodiscard]] constexpr u32 ColorRefToPixel(u32 nColor)
{
    const u32 nRed = nColor & 0xFF;
    const u32 nGreen = (nColor >> 8) & 0xFF;
    const u32 nBlue = (nColor >> 16) & 0xFF;
    return 0xFF000000 | nRed << 16 | nGreen << 8 | nBlue;
}

// Fills the rectangle, cut to the section, with the colour.
void FillSectionRect(host::PixelSection& section, const host::HostRect& rect, u32 nColor);

// The whole source over the whole target, each target pixel the source pixel its place falls
// on (x * source width / target width), as a stretch that copies colours does.
void StretchSection(const host::PixelSection& source, host::PixelSection& target);
