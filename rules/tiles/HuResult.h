#pragma once

#include "rules/tiles/TileTypes.h"

#include <cstddef>
#include <type_traits>

// Kinds of a meld entry. The four whole-hand kinds are written as a kind word without faces.
enum HuMeldKind : u32
{
    HU_MELD_RUN = 1,
    HU_MELD_PUNG = 2,
    HU_MELD_PAIR = 4,
    HU_MELD_KONG = 8, // four of a kind, also two equal pairs of seven pairs
    HU_MELD_ALL_SEPARATE = 32,
    HU_MELD_SEVEN_HONOURS = 64,
    HU_MELD_ALL_HONOURS = 128,
    HU_MELD_ALL_258 = 256,
};

inline constexpr i32 HU_MAX_MELDS = 8;
inline constexpr i32 HU_FAN_ROWS = 32;
inline constexpr i32 HU_MELD_FACES = 4;

// One meld of a split: a face slot holds a TileFace, a tile supplied by a joker the negative
// of the joker's face, a slot the meld does not fill 0.
struct HuMeld
{
    u32 dwKind = 0;
    TileFace nFace[HU_MELD_FACES] = {};
    // Left 0 by the decomposition; the table model may fill them.
    u32 dwExtra[2] = {};
};

// The record of one hu judgement, 129 32-bit words, shared by the hu check, the fan tests,
// the hu search and the views. Every decomposition clears it before it writes.
struct HuResult
{
    u32 dwShape = 0;                  // word 0: HU_ shape bits, context bits and the table's fan bits
    u32 dwWait = 0;                   // word 1: WAIT_ bits
    u32 dwFlags[2] = {};              // words 2-3: further flags of the table and the variant
    i32 nFan[HU_FAN_ROWS] = {};       // words 4-35: one counter per fan row
    i32 nFanSecond[HU_FAN_ROWS] = {}; // words 36-67: a second set, added by MergeHuResult
    i32 nMeldCount = 0;               // word 68
    HuMeld melds[HU_MAX_MELDS] = {};  // words 69-124: entry k (from 1) at word 62 + 7k
    u32 dwMeldSpare[4] = {};          // words 125-128: the end of the meld area
};

static_assert(sizeof(HuMeld) == 7 * 4);
static_assert(sizeof(HuResult) == 129 * 4);
static_assert(offsetof(HuResult, dwWait) == 1 * 4);
static_assert(offsetof(HuResult, dwFlags) == 2 * 4);
static_assert(offsetof(HuResult, nFan) == 4 * 4);
static_assert(offsetof(HuResult, nFanSecond) == 36 * 4);
static_assert(offsetof(HuResult, nMeldCount) == 68 * 4);
static_assert(offsetof(HuResult, melds) == 69 * 4);
static_assert(offsetof(HuResult, dwMeldSpare) == 125 * 4);
static_assert(std::is_trivially_copyable_v<HuResult>);
static_assert(std::is_standard_layout_v<HuResult>);

// The faces an entry of the kind fills: three for a run or pung, two for a pair, four for a
// kong, 0 for the whole-hand kinds.
[[nodiscard]] constexpr i32 MeldSize(u32 kind)
{
    switch (kind)
    {
    case HU_MELD_RUN:
    case HU_MELD_PUNG:
        return 3;
    case HU_MELD_PAIR:
        return 2;
    case HU_MELD_KONG:
        return 4;
    default:
        return 0;
    }
}

void ClearHuResult(HuResult& result);

// Appends an entry of natural tiles from face (a run's faces follow it), as AddMeldUsingJokers
// does without jokers: the entry every plain split is made of, written in place. Returns the new
// meld count; a full record is left as it is.
inline i32 AddNaturalMeld(HuResult& result, u32 kind, TileFace face)
{
    if (result.nMeldCount < 0 || result.nMeldCount >= HU_MAX_MELDS)
    {
        return result.nMeldCount;
    }
    HuMeld& meld = result.melds[result.nMeldCount++];
    const TileFace step = kind == HU_MELD_RUN ? 1 : 0;
    const i32 nSize = MeldSize(kind);
    meld = HuMeld{};
    meld.dwKind = kind;
    for (i32 i = 0; i < nSize; ++i)
    {
        meld.nFace[i] = face + i * step;
    }
    return result.nMeldCount;
}

// Appends an entry of kind from face with used1 + used2 jokers (joker slots take the faces of
// the pool with fewer jokers first); jokerPos and honourGap place a run's joker and name
// the wind runs that skip a face. Returns the new meld count.
i32 AddMeldUsingJokers(HuResult& result, u32 kind, TileFace face, i32 used1, i32 used2, TileFace jokerFace1,
                       TileFace jokerFace2, i32 jokerPos, i32 honourGap);
// Appends an entry with exactly these faces: 1, or 0 when the record holds HU_MAX_MELDS.
i32 AddMeldToHuResult(HuResult& result, u32 kind, TileFace t1, TileFace t2, TileFace t3, TileFace t4);
// A pair or pung of jokers only; for another kind only the kind word. Returns the new count.
i32 AddJokerOnlyMeld(HuResult& result, u32 kind, i32 used1, i32 used2, TileFace jokerFace1,
                     TileFace jokerFace2);
