/*
 * Answers questions about the image that a picture's record points at and moves the record through
 * the image's frames. Pixel queries find the current frame's pixel with FindFramePixel and then
 * read it by the image's pixel format. The frame is kept in the picture's own record, while
 * delays, flags and pixels belong to the image, which other pictures may share. Without an image
 * the methods answer a neutral value instead of failing.
 */
#include "engine/core/Picture.h"

#include "engine/core/ImageFrames.h"
#include "engine/core/ImageRecord.h"

namespace engine
{

namespace
{

constexpr u32 NO_IMAGE_COLOR_KEY = 0xFF00FF;

// Opacity of one pixel by the image's pixel format: 32-bit and two-byte indexed pixels carry
// an alpha byte; one-byte indexed pixels are transparent only on the key index.
u32 PixelAlpha(const ImageRecord& image, const u8* pPixel)
{
    if (!image.IsIndexed())
    {
        return pPixel[3];
    }
    if (image.HasAlpha())
    {
        return pPixel[1];
    }
    return pPixel[0] == image.colorKey ? 0 : 255;
}

} // namespace

// The bounds are those of the shown part, and the source offset is added only afterwards: with
// srcX 32, x = 5 reads image column 37.
int Picture::HitTestPixel(i32 x, i32 y) const
{
    const ImageRecord* pImage = m_record.image;
    if (pImage == nullptr || x < 0 || y < 0 || x >= m_record.width || y >= m_record.height)
    {
        return 0;
    }
    const u8* pPixel =
        FindFramePixel(*pImage, static_cast<u32>(m_record.frame), x + m_record.srcX, y + m_record.srcY);
    if (pPixel == nullptr)
    {
        return 0;
    }
    // Here the key index counts as a miss even if its alpha byte is not zero, which PixelAlpha
    // alone would not tell.
    if (pImage->IsIndexed() && pImage->HasAlpha())
    {
        return (pPixel[0] != pImage->colorKey && pPixel[1] != 0) ? 1 : 0;
    }
    return PixelAlpha(*pImage, pPixel) != 0 ? 1 : 0;
}

// Compares the id copied into the record with the image's own, so a record whose image pointer was
// set without its id is not valid.
bool Picture::IsRecordValid() const
{
    return m_record.image != nullptr && m_record.kind == m_record.image->id;
}

bool Picture::IsImageCurrent() const
{
    return IsRecordValid();
}

void Picture::MarkImageChanged()
{
    if (m_record.image != nullptr)
    {
        m_record.image->flags |= IMG_CHANGED;
    }
}

void Picture::ClearImageChanged()
{
    if (m_record.image != nullptr)
    {
        m_record.image->flags &= ~IMG_CHANGED;
    }
}

u32 Picture::GetImageColorKey() const
{
    return m_record.image != nullptr ? m_record.image->colorKey : NO_IMAGE_COLOR_KEY;
}

void Picture::SetSize(i32 nWidth, i32 nHeight)
{
    m_record.width = nWidth;
    m_record.height = nHeight;
}

u32 Picture::GetFrameCount() const
{
    return m_record.image != nullptr ? m_record.image->frameCount : 0;
}

u32 Picture::GetFrameDelay(u32 nFrame) const
{
    const ImageRecord* pImage = m_record.image;
    if (pImage == nullptr || !pImage->delays || (pImage->flags & IMG_DELAYS) == 0 || pImage->frameCount == 0)
    {
        return 0;
    }
    // Wraps the frame number, so frame 4 of a three-frame image has the delay of frame 1.
    return pImage->delays[nFrame % pImage->frameCount];
}

u32 Picture::GetTotalDuration() const
{
    u32 nTotal = 0;
    for (u32 i = 0; i < GetFrameCount(); ++i)
    {
        nTotal += GetFrameDelay(i);
    }
    return nTotal;
}

u32 Picture::SetFrame(u32 nFrame)
{
    const u32 nCount = GetFrameCount();
    if (nCount <= 1)
    {
        return 0;
    }
    const auto nNew = static_cast<i32>(nFrame % nCount);
    // The image is marked as changed only when the frame really moves; the delay is answered
    // either way.
    if (nNew != m_record.frame)
    {
        m_record.frame = nNew;
        MarkImageChanged();
    }
    return GetFrameDelay(static_cast<u32>(nNew));
}

// Walks the frames from nStartFrame, adding delays until the sum passes the time within one round.
// With delays 100, 50 and 50, start frame 1 and time 320, the time becomes 120; the sums are 50,
// 100 and 200, so frame 0 is chosen. A frame with delay 0 is never chosen, as it adds nothing to
// the sum.
u32 Picture::SetFrameByTime(u32 nTime, u32 nStartFrame)
{
    const u32 nCount = GetFrameCount();
    // A zero total has to be caught here, before it is used as a divisor below.
    if (nCount == 1 || GetTotalDuration() == 0 || nCount == 0)
    {
        return nStartFrame;
    }
    const u32 nTotal = GetTotalDuration();
    nTime %= nTotal;
    u32 nSum = 0;
    for (u32 i = 0; i < nCount; ++i)
    {
        const u32 nFrame = (i + nStartFrame) % nCount;
        nSum += GetFrameDelay(nFrame);
        if (nSum > nTime)
        {
            if (static_cast<i32>(nFrame) == m_record.frame)
            {
                return nStartFrame;
            }
            return SetFrame(nFrame);
        }
    }
    return nStartFrame;
}

u32 Picture::NextFrame()
{
    const u32 nCount = GetFrameCount();
    if (nCount < 2)
    {
        return 0;
    }
    m_record.frame = static_cast<i32>((static_cast<u32>(m_record.frame) + 1) % nCount);
    return GetFrameDelay(static_cast<u32>(m_record.frame));
}

i32 Picture::GetHotSpotX() const
{
    // The stored value is unsigned 16-bit, and the cast brings back negative positions: 0xFFFF
    // reads as -1.
    return m_record.image != nullptr ? static_cast<i16>(m_record.image->hotX) : 0;
}

i32 Picture::GetHotSpotY() const
{
    return m_record.image != nullptr ? static_cast<i16>(m_record.image->hotY) : 0;
}

u32 Picture::GetPixelColor(i32 x, i32 y) const
{
    const ImageRecord* pImage = m_record.image;
    if (pImage == nullptr)
    {
        return 0;
    }
    const u8* pPixel = FindFramePixel(*pImage, static_cast<u32>(m_record.frame), x, y);
    if (pPixel == nullptr)
    {
        return 0;
    }
    if (!pImage->IsIndexed())
    {
        // Pixels lie in memory as blue, green, red, alpha, and the answer is 0x00BBGGRR: bytes 10
        // 20 30 in hex give 0x102030.
        return pPixel[2] | (u32{pPixel[1]} << 8) | (u32{pPixel[0]} << 16);
    }
    if ((pImage->flags & IMG_PALETTE) == 0 || !pImage->palette || pPixel[0] >= pImage->paletteCount)
    {
        return 0;
    }
    // Palette entries lie as red, green, blue, the reverse of a 32-bit pixel, so the shifts run
    // the other way; index 5 starts at byte 15.
    const u8* pEntry = pImage->palette.get() + std::size_t{pPixel[0]} * 3;
    return pEntry[0] | (u32{pEntry[1]} << 8) | (u32{pEntry[2]} << 16);
}

u32 Picture::GetPixelAlpha(i32 x, i32 y) const
{
    const ImageRecord* pImage = m_record.image;
    if (pImage == nullptr)
    {
        return 0;
    }
    const u8* pPixel = FindFramePixel(*pImage, static_cast<u32>(m_record.frame), x, y);
    return pPixel != nullptr ? PixelAlpha(*pImage, pPixel) : 0;
}

} // namespace engine
