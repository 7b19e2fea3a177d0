/*
 * Locates pixels inside an image's frames and copies single frames or whole records.
 * FindFramePixel alone knows where a frame lies in the pixel bytes, and ExtractImageFrame asks it
 * row by row.
 */
#include "engine/core/ImageFrames.h"

#include <algorithm>
#include <cstring>

namespace engine
{

namespace
{

u32 GridColumns(const ImageRecord& image)
{
    // 0, as in a fresh record, counts as one column, so the result can be divided by.
    return std::max<u32>(image.frameColumns, 1);
}

u32 PaletteBytes(const ImageRecord& image)
{
    if ((image.flags & IMG_FORMAT_BLOCK) != 0)
    {
        return IMG_FORMAT_BLOCK_SIZE;
    }
    if ((image.flags & IMG_PALETTE) != 0)
    {
        return u32{image.paletteCount} * 3;
    }
    return 0;
}

} // namespace

const u8* FindFramePixel(const ImageRecord& image, u32 frame, i32 x, i32 y)
{
    // Testing pixels decodes a deferred image. In a grid, an x past the width would land in the
    // neighbouring frame.
    if (!image.pixels || x < 0 || y < 0 || x >= image.width || y >= image.height)
    {
        return nullptr;
    }
    const u64 nColumns = GridColumns(image);
    const u64 nBytes = image.GetPixelBytes();
    // The products can exceed 32 bits. With 2 columns of 10 × 8 frames at 4 bytes a pixel, frame 3
    // at (2, 1) has row 8 + 1 = 9 and column 10 + 2 = 12: offset (9 × 20 + 12) × 4 = 768.
    const u64 nRow = u64{frame / nColumns} * image.height + static_cast<u64>(y);
    const u64 nColumn = u64{frame % nColumns} * image.width + static_cast<u64>(x);
    const u64 nOffset = (nRow * nColumns * image.width + nColumn) * nBytes;
    // The frame number is not compared with frameCount; one past the data is caught here.
    if (nOffset + nBytes > image.size)
    {
        return nullptr;
    }
    return image.pixels.get() + nOffset;
}

std::unique_ptr<ImageRecord> ExtractImageFrame(const ImageRecord& source, u32 n)
{
    if (source.IsIndexed())
    {
        return nullptr;
    }
    auto pFrame = std::make_unique<ImageRecord>();
    const u32 nRowBytes = u32{source.width} * 4;
    pFrame->width = source.width;
    pFrame->height = source.height;
    pFrame->size = nRowBytes * source.height;
    pFrame->pixels = std::make_unique<u8[]>(pFrame->size);
    for (i32 y = 0; y < source.height; ++y)
    {
        // A row is copied only when both its ends lie in the data; a skipped row keeps the zeros
        // from make_unique.
        const u8* pFirst = FindFramePixel(source, n, 0, y);
        const u8* pLast = FindFramePixel(source, n, source.width - 1, y);
        if (pFirst != nullptr && pLast != nullptr)
        {
            std::memcpy(pFrame->pixels.get() + static_cast<std::size_t>(y) * nRowBytes, pFirst, nRowBytes);
        }
    }
    pFrame->colorKey = source.colorKey;
    pFrame->hotX = source.hotX;
    pFrame->hotY = source.hotY;
    pFrame->frameCount = 1;
    // The delays are not copied, so their flag goes too.
    pFrame->flags = source.flags & ~IMG_DELAYS;
    pFrame->frameColumns = 1;
    return pFrame;
}

void CopyImageRecord(const ImageRecord* pSource, ImageRecord* pTarget, CopyPixels copyPixels)
{
    // With one record as both, freeing the target would destroy the source.
    if (pSource == nullptr || pTarget == nullptr || pSource == pTarget)
    {
        return;
    }
    FreeImageRecord(pTarget);
    ImageRecord& target = *pTarget;
    const ImageRecord& source = *pSource;
    target.id = source.id;
    target.width = source.width;
    target.height = source.height;
    target.colorKey = source.colorKey;
    target.frameCount = source.frameCount;
    target.flags = source.flags;
    target.paletteCount = source.paletteCount;
    target.hotX = source.hotX;
    target.hotY = source.hotY;
    target.frameColumns = 1;
    if ((source.flags & IMG_DELAYS) != 0 && source.delays)
    {
        target.delays = std::make_unique<u32[]>(source.frameCount);
        std::copy_n(source.delays.get(), source.frameCount, target.delays.get());
    }
    const u32 nPaletteBytes = PaletteBytes(source);
    if (nPaletteBytes != 0 && source.palette)
    {
        target.palette = std::make_unique<u8[]>(nPaletteBytes);
        std::memcpy(target.palette.get(), source.palette.get(), nPaletteBytes);
    }
    // copyPixels is tested first, so a copy without pixels does not decode a deferred source.
    if (copyPixels == CopyPixels::Yes && source.pixels)
    {
        target.size = source.size;
        target.pixels = std::make_unique<u8[]>(source.size);
        std::memcpy(target.pixels.get(), source.pixels.get(), source.size);
    }
}

void FreeImageRecord(ImageRecord* pImage)
{
    if (pImage != nullptr)
    {
        *pImage = ImageRecord{};
    }
}

} // namespace engine
