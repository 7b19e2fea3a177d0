#pragma once

#include "host/Types.h"

#include <cstddef>
#include <type_traits>

// The 52-byte header of a wire frame. The stream is [u32 L][FrameHeader][u32 n][n data bytes]
// with L = n + 56 for every frame we build.
struct FrameHeader
{
    u32 nKind = 0;
    u32 nSequence = 0;
    u32 nHasCrc = 0;
    u32 nCrc = 0;
    u32 nReserved4 = 0;
    u32 nReserved5 = 0;
    u32 nMessageId = 0;
    u32 nFragment = 0;
    u32 nLastFragment = 0;
    u32 nReserved9 = 0;
    u32 nWantsReply = 0;
    u32 nReserved11 = 0;
    u32 nReserved12 = 0;
};
static_assert(sizeof(FrameHeader) == 52 && std::is_trivially_copyable_v<FrameHeader>);
static_assert(offsetof(FrameHeader, nHasCrc) == 8 && offsetof(FrameHeader, nCrc) == 12);
static_assert(offsetof(FrameHeader, nMessageId) == 24 && offsetof(FrameHeader, nWantsReply) == 40);

constexpr u32 FRAME_KIND_MESSAGE = 1;
constexpr u32 FRAME_KIND_REPLY = 2;

constexpr u32 FRAME_LENGTH_SIZE = 4;
constexpr u32 FRAME_HEADER_SIZE = 52;
// Header and data-length word: what L counts besides the data.
constexpr u32 FRAME_OVERHEAD = FRAME_HEADER_SIZE + 4;
// Where a frame's data begins: length word, header and data-length word before it.
constexpr u32 FRAME_DATA_OFFSET = FRAME_LENGTH_SIZE + FRAME_OVERHEAD;
// The one short length the length rule lets through.
constexpr u32 FRAME_SHORT_LENGTH = 24;
// Offsets of the CRC words from the start of the frame (the length word).
constexpr u32 FRAME_HAS_CRC_OFFSET = FRAME_LENGTH_SIZE + offsetof(FrameHeader, nHasCrc);
constexpr u32 FRAME_CRC_OFFSET = FRAME_LENGTH_SIZE + offsetof(FrameHeader, nCrc);
