#pragma once

#include "host/Types.h"

// Hu context word: how the winning tile came.
inline constexpr u32 HU_ON_DISCARD = 0x1;
inline constexpr u32 HU_SELF_DRAWN = 0x2;
inline constexpr u32 HU_ROB_KONG = 0x4;
// The variant's own context bits, read only by its fan counting.
inline constexpr u32 HU_ACCEPT_ONE_FAN = 0x20;
inline constexpr u32 HU_PLAIN_COUNT = 0x40000000;

// Whole-hand shapes: allowed by the pattern word, a shape restriction in the context word,
// and the shape word of a HuResult.
inline constexpr u32 HU_SEVEN_PAIRS = 0x10;
inline constexpr u32 HU_ALL_SEPARATE = 0x20;
inline constexpr u32 HU_SEVEN_HONOURS = 0x40;
inline constexpr u32 HU_ALL_HONOURS = 0x80;
inline constexpr u32 HU_ALL_258 = 0x1000000;

// The shapeAllow word of CheckHu: 0 allows both, otherwise these bits.
inline constexpr u32 HU_ALLOW_ALL_HONOURS = 0x1;
inline constexpr u32 HU_ALLOW_ALL_258 = 0x2;

// Wait word of a HuResult.
inline constexpr u32 WAIT_JOKER_PAIR = 0x1;
inline constexpr u32 WAIT_PAIR = 0x10;
inline constexpr u32 WAIT_PUNG = 0x20;
inline constexpr u32 WAIT_CLOSED = 0x40;
inline constexpr u32 WAIT_EDGE = 0x80;
inline constexpr u32 WAIT_TWO_SIDED = 0x100;
