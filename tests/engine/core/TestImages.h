#pragma once

#include "engine/core/ImageRecord.h"
#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

#include <memory>

namespace engine::test
{

// A 32-bit image of frameCount frames (stacked, or in a grid of `columns`) whose pixel at
// image column x and image row y is {blue x, green y, red frame-independent 7, alpha 255}.
inline std::unique_ptr<ImageRecord> MakeImage32(u16 nWidth, u16 nHeight, u16 nFrames, u32 nColumns = 1)
{
    auto pImage = std::make_unique<ImageRecord>();
    pImage->id = 5;
    pImage->width = nWidth;
    pImage->height = nHeight;
    pImage->frameCount = nFrames;
    pImage->frameColumns = nColumns;
    pImage->colorKey = 0xFF00FF;
    const u32 nColumnsUsed = nColumns > 1 ? nColumns : 1;
    const u32 nBands = (nFrames + nColumnsUsed - 1) / nColumnsUsed;
    const u32 nRowPixels = nColumnsUsed * nWidth;
    const u32 nRows = nBands * nHeight;
    pImage->size = nRowPixels * nRows * 4;
    pImage->pixels = std::make_unique<u8[]>(pImage->size);
    for (u32 y = 0; y < nRows; ++y)
    {
        for (u32 x = 0; x < nRowPixels; ++x)
        {
            u8* p = pImage->pixels.get() + (y * nRowPixels + x) * 4;
            p[0] = static_cast<u8>(x);
            p[1] = static_cast<u8>(y);
            p[2] = 7;
            p[3] = 255;
        }
    }
    return pImage;
}

// The record a paint module would make for the image.
inline ResourceRecord MakeRecord(ImageRecord& image, i32 nFrame = 0)
{
    ResourceRecord record;
    record.kind = image.id;
    record.image = &image;
    record.width = image.width;
    record.height = image.height;
    record.frame = nFrame;
    return record;
}

} // namespace engine::test
