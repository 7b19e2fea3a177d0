#pragma once

#include "engine/core/ImageRecord.h"
#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

namespace engine
{

// One frame of a picture scaled to a size, made once and kept while the picture and the size
// stay the same, so that a picture stretched over a screen on every layout (a table's halo) is
// resampled once per size rather than on every draw. What it gives is drawn at its own size,
// which the blitter copies as it would the picture scaled there itself.
class ScaledImage
{
public:
    // The source's frame scaled to nWidth x nHeight; the source itself where it is not a
    // 32-bit picture, already that size, or cannot be scaled. The record lives until the next
    // call or the end of the object.
    [[nodiscard]] ResourceRecord Of(const ResourceRecord& source, i32 nWidth, i32 nHeight);

private:
    struct Made
    {
        const ImageRecord* pImage = nullptr;
        const u8* pPixels = nullptr;
        i32 srcX = 0;
        i32 srcY = 0;
        i32 nWidth = 0;
        i32 nHeight = 0;
        i32 nFrame = 0;
        i32 nScaledWidth = 0;
        i32 nScaledHeight = 0;

        bool operator==(const Made&) const = default;
    };

    Made m_made;
    ImageRecord m_image;
};

} // namespace engine
