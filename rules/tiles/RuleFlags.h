#pragma once

#include "host/Types.h"

// Bits of the table's option word that the tile library reads; every tile function takes
// the word and hands it on to the tile callbacks.
inline constexpr u32 RULE_JOKERS = 0x1;
inline constexpr u32 RULE_NEXT_TILE_JOKER = 0x2;
inline constexpr u32 RULE_JOKER_SUBSTITUTE = 0x4;
inline constexpr u32 RULE_JOKER_MELDS = 0x8;
inline constexpr u32 RULE_SIXTEEN_TILES = 0x10;
inline constexpr u32 RULE_HONOUR_RUNS = 0x20;
inline constexpr u32 RULE_NO_CHI = 0x100;
inline constexpr u32 RULE_SELF_DRAWN_ONLY = 0x200;
inline constexpr u32 RULE_NO_ROB_KONG = 0x400;
inline constexpr u32 RULE_NO_JOKER_PAIR_ON_ROB_KONG = 0x4000;
inline constexpr u32 RULE_SEVEN_HONOURS_NO_JOKER = 0x400000;
inline constexpr u32 RULE_JOKER_PAIR_SELF_DRAWN = 0x1000000;
inline constexpr u32 RULE_JOKER_PUNG_SELF_DRAWN = 0x2000000;
inline constexpr u32 RULE_JOKER_CLOSED_SELF_DRAWN = 0x4000000;
inline constexpr u32 RULE_JOKER_EDGE_SELF_DRAWN = 0x8000000;

// This game's option word (of the bits above only RULE_NO_CHI) and its hu pattern word
// (of the shape bits only seven pairs).
inline constexpr u32 MJ_OPTIONS_VARIANT = 0xa0042100;
inline constexpr u32 MJ_FAN_OPTIONS_VARIANT = 0x100317;
