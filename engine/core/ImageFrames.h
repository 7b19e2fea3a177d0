#pragma once

#include "engine/core/ImageRecord.h"
#include "host/Types.h"

#include <memory>

namespace engine
{

// Set on an image whose pixels changed since the painter last looked at them.
constexpr u32 IMG_CHANGED = 0x200;

// The first byte of the pixel (x, y) of frame `frame`, or null when the pixel lies outside
// the frame or outside the image's pixel data. Frames lie one under another, or with
// frameColumns above 1 in a grid that many frames wide.
[[nodiscard]] const u8* FindFramePixel(const ImageRecord& image, u32 frame, i32 x, i32 y);

// A new single-frame 32-bit image holding frame n of a 32-bit image; null for an indexed
// image. Rows that the source does not hold stay transparent.
[[nodiscard]] std::unique_ptr<ImageRecord> ExtractImageFrame(const ImageRecord& source, u32 n);

// Deep copy of every buffer of source into target (target's own buffers are freed first);
// without pixels the target gets none and size 0. The copy is stacked (frame columns 1).
enum class CopyPixels
{
    No,
    Yes
};
void CopyImageRecord(const ImageRecord* pSource, ImageRecord* pTarget, CopyPixels copyPixels);

// Frees the buffers of an image and zeroes it; null is ignored.
void FreeImageRecord(ImageRecord* pImage);

} // namespace engine
