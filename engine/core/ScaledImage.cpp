/*
 * Resamples the shown part of one frame of a 32-bit picture to a requested size and returns a
 * record pointing at the result. The last result is kept with the parameters it was made from, and
 * a call with equal parameters reuses it. The returned record borrows m_image, so making a new
 * picture replaces what earlier records point at.
 */
#include "engine/core/ScaledImage.h"

#include "engine/core/Blitter.h"

#include <algorithm>

namespace engine
{

ResourceRecord ScaledImage::Of(const ResourceRecord& source, i32 nWidth, i32 nHeight)
{
    const ImageRecord* pImage = source.image;
    // The upper limit is what the image's 16-bit width and height can hold.
    if (pImage == nullptr || pImage->IsIndexed() || !pImage->pixels || nWidth <= 0 || nHeight <= 0 ||
        nWidth > 0xFFFF || nHeight > 0xFFFF || (nWidth == source.width && nHeight == source.height))
        return source;
    // The pixel pointer takes part in the comparison, so an image whose buffer was exchanged is
    // resampled even at the same address.
    const Made wanted{pImage,        pImage->pixels.get(), source.srcX, source.srcY, source.width,
                      source.height, source.frame,         nWidth,      nHeight};
    if (wanted != m_made)
    {
        // The rows the blitter would read: every frame's, as far as the buffer holds them.
        const i32 nFrameRows =
            pImage->frameCount > 1 ? static_cast<u16>(pImage->height * pImage->frameCount) : pImage->height;
        const u32 nRowBytes = static_cast<u32>(pImage->width) * 4;
        // For example, 4 frames of 100 x 50 make 200 rows of 400 bytes, but a buffer of 60000
        // bytes holds 150, so nRows is 150.
        const i32 nRows =
            nRowBytes > 0 ? std::min<i32>(nFrameRows, static_cast<i32>(pImage->size / nRowBytes)) : 0;
        // The part of the frame the blitter would scale, cut to the buffer as it cuts it.
        const i32 srcY = source.frame * pImage->height + source.srcY;
        const i32 srcW = std::min(source.width, pImage->width - source.srcX);
        const i32 srcH = std::min(source.height, nRows - srcY);
        auto pScaled = ResampleImage32(pImage->pixels.get(), pImage->width, nRows, source.srcX, srcY, srcW,
                                       srcH, nWidth, nHeight);
        // A failed resampling leaves m_image and m_made as they were, so the earlier result can
        // still be reused.
        if (!pScaled)
            return source;
        m_image = ImageRecord{};
        m_image.width = static_cast<u16>(nWidth);
        m_image.height = static_cast<u16>(nHeight);
        m_image.pixels = std::move(pScaled);
        m_image.size = static_cast<u32>(nWidth) * static_cast<u32>(nHeight) * 4;
        m_image.colorKey = pImage->colorKey;
        m_image.frameCount = 1;
        m_image.flags = pImage->flags & ~IMG_DELAYS;
        m_made = wanted;
    }
    ResourceRecord scaled = source;
    scaled.image = &m_image;
    scaled.srcX = 0;
    scaled.srcY = 0;
    scaled.width = nWidth;
    scaled.height = nHeight;
    scaled.frame = 0;
    return scaled;
}

} // namespace engine
