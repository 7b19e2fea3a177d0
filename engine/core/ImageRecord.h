#pragma once

#include "engine/core/ImagePixels.h"
#include "host/Types.h"

#include <memory>

namespace engine
{

// Image flag bits; the same word is stored in the .pps header.
constexpr u32 IMG_COLORKEY = 0x01;
constexpr u32 IMG_FORMAT_BLOCK = 0x02;
constexpr u32 IMG_PALETTE = 0x04;
constexpr u32 IMG_ALPHA = 0x08;
constexpr u32 IMG_DELAYS = 0x10;
constexpr u32 IMG_HOTSPOT = 0x20;
// Passed only from the file encoder to its frame coders to ask for the XOR-delta form.
constexpr u32 IMG_ENCODE_DELTA = 0x40;

// The transparent palette index of an indexed image that has none.
constexpr u32 IMG_NO_TRANSPARENT_INDEX = 256;
// Size of the opaque format block that some indexed images carry instead of a palette.
constexpr u32 IMG_FORMAT_BLOCK_SIZE = 32;

// The engine's one in-memory image: every decoder fills it, the blitter draws it and
// the paint module's cache keeps it. Frames lie one under another in `pixels`.
// Layout: 32-bit images B, G, R, A per pixel; indexed images one index byte, followed
// by an alpha byte with IMG_ALPHA. Resetting the record (= ImageRecord{}) frees all
// three buffers and zeroes every field.
struct ImageRecord
{
    u32 id = 0;
    u16 width = 0;
    u16 height = 0;
    ImagePixels pixels;
    u32 size = 0;
    u32 colorKey = 0;
    u16 frameCount = 0;
    u32 flags = 0;
    // IMG_PALETTE: paletteCount entries of R, G, B; IMG_FORMAT_BLOCK: the 32-byte block.
    std::unique_ptr<u8[]> palette;
    u16 paletteCount = 0;
    // IMG_DELAYS: frameCount delays in milliseconds.
    std::unique_ptr<u32[]> delays;
    u16 hotX = 0;
    u16 hotY = 0;
    u32 frameColumns = 0;
    u32 lastUse = 0;
    u32 reserved = 0;

    [[nodiscard]] bool IsIndexed() const { return (flags & (IMG_PALETTE | IMG_FORMAT_BLOCK)) != 0; }
    [[nodiscard]] bool HasAlpha() const { return (flags & IMG_ALPHA) != 0; }
    // Bytes of one pixel: 4, or 2 / 1 for indexed images with / without alpha.
    [[nodiscard]] u32 GetPixelBytes() const
    {
        if (!IsIndexed())
        {
            return 4;
        }
        return HasAlpha() ? 2 : 1;
    }
};

} // namespace engine
