/*
 * Fills and scales 4-byte pixels directly in the memory of a section, whose rows lie top to bottom
 * without padding between them.
 */
#include "platform/frame/SectionPainting.h"

#include "host/media/PixelSection.h"

#include <algorithm>
#include <cstring>

void FillSectionRect(host::PixelSection& section, const host::HostRect& rect, u32 nColor)
{
    // Clipping keeps the writes inside the section: left -5 and right 10 fill columns 0 to 9. A
    // rectangle wholly outside, or an inverted one, ends up empty and draws nothing.
    const i32 nLeft = std::max(rect.left, 0);
    const i32 nTop = std::max(rect.top, 0);
    const i32 nRight = std::min(rect.right, section.GetWidth());
    const i32 nBottom = std::min(rect.bottom, section.GetHeight());
    if (nLeft >= nRight || nTop >= nBottom)
        return;
    const u32 nPixel = ColorRefToPixel(nColor);
    u8* pPixels = section.GetPixels();
    for (i32 y = nTop; y < nBottom; ++y)
    {
        u8* pRow = pPixels + (static_cast<std::size_t>(y) * section.GetWidth() + nLeft) * 4;
        for (i32 x = nLeft; x < nRight; ++x, pRow += 4)
            std::memcpy(pRow, &nPixel, 4);
    }
}

void StretchSection(const host::PixelSection& source, host::PixelSection& target)
{
    const u8* pSource = source.GetPixels();
    if (pSource == nullptr || target.GetPixels() == nullptr)
        return;
    const i64 nSourceWidth = source.GetWidth();
    const i64 nSourceHeight = source.GetHeight();
    const i32 nWidth = target.GetWidth();
    const i32 nHeight = target.GetHeight();
    u8* pTarget = target.GetPixels();
    for (i32 y = 0; y < nHeight; ++y)
    {
        // The division must come before the multiplication by the width, so that the offset falls
        // on a row start: row 3 of 4 over a source 10 high gives 30 / 4 = 7, the start of source
        // row 7.
        const u8* pRow = pSource + static_cast<std::size_t>(y * nSourceHeight / nHeight * nSourceWidth) * 4;
        u8* pOut = pTarget + static_cast<std::size_t>(y) * nWidth * 4;
        for (i32 x = 0; x < nWidth; ++x, pOut += 4)
            std::memcpy(pOut, pRow + static_cast<std::size_t>(x * nSourceWidth / nWidth) * 4, 4);
    }
}
