#pragma once

#include "host/Types.h"

#include <cstddef>
#include <type_traits>

namespace engine
{

// Coding methods of a .pps file, the same for every frame.
constexpr u8 PPS_RAW = 1;
constexpr u8 PPS_EMPTY = 2;
constexpr u8 PPS_RLE = 3;
constexpr u8 PPS_RLE_ZALPHA = 4;
constexpr u8 PPS_ZLIB = 5;
constexpr u8 PPS_BEST = 6;

// Frame flag bits; readers test the low byte only.
constexpr u32 PPS_FRAME_INDEXED = 0x01;
constexpr u32 PPS_FRAME_ALPHA = 0x04;
constexpr u32 PPS_FRAME_PLANE_RLE = 0x10;
constexpr u32 PPS_FRAME_PLANE_ZLIB = 0x20;
constexpr u32 PPS_FRAME_DELTA = 0x40;

// The longest run or literal one run-length record holds.
constexpr u32 PPS_RLE_MAX_COUNT = 0x3FFF;
// The largest image the decoder accepts, all frames together.
constexpr u64 PPS_MAX_DECODED_SIZE = u64{128} << 20;

// The 32-byte file header, little-endian.
struct PpsHeader
{
    char magic[3] = {'p', 'p', 's'};
    u8 method = 0;
    u32 flags = 0;
    u16 frameCount = 0;
    u16 width = 0;
    u16 height = 0;
    u16 reserved0 = 0;
    u32 colorKey = 0;
    u32 decodedSize = 0; // all frames together
    u32 fileSize = 0;    // header and hot spot included
    u16 paletteCount = 0;
    u16 reserved1 = 0;
};
static_assert(sizeof(PpsHeader) == 32);
static_assert(std::is_trivially_copyable_v<PpsHeader>);
static_assert(offsetof(PpsHeader, flags) == 4 && offsetof(PpsHeader, frameCount) == 8);
static_assert(offsetof(PpsHeader, colorKey) == 16 && offsetof(PpsHeader, decodedSize) == 20);
static_assert(offsetof(PpsHeader, fileSize) == 24 && offsetof(PpsHeader, paletteCount) == 28);

// The 20-byte header in front of every frame's coded parts.
struct PpsFrameHeader
{
    u32 frameFlags = 0;
    u32 delay = 0; // milliseconds; written only for images of more than one frame
    u32 part1Size = 0;
    u32 part2Size = 0;
    u32 decodedSize = 0;
};
static_assert(sizeof(PpsFrameHeader) == 20);
static_assert(std::is_trivially_copyable_v<PpsFrameHeader>);
static_assert(offsetof(PpsFrameHeader, part1Size) == 8 && offsetof(PpsFrameHeader, decodedSize) == 16);

} // namespace engine
