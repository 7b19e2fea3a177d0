#pragma once

#include "rules/tiles/SuitSplits.h"
#include "rules/tiles/TileTypes.h"

#include <span>

// Every split of one suit's tiles into pungs, runs and at most one pair, in the order of a
// search that takes the lowest tile left into a pung, then into the pair, then into a run from
// it: the order in which the variant's hu search, which makes no kongs, meets them. Listed for
// every suit of at most MAX_LISTED_SUIT_TILES tiles, built once with the suit tables.

inline constexpr i32 MAX_LISTED_SUIT_TILES = 14;
// Four melds and the pair hold the most tiles listed.
inline constexpr i32 SUIT_DECOMPOSITION_MELDS = 5;

struct SuitDecomposition
{
    i32 nMelds = 0;
    // Per meld in the order taken: HU_MELD_PUNG, HU_MELD_PAIR or HU_MELD_RUN, and the value
    // (1-9) it starts from.
    u8 aKinds[SUIT_DECOMPOSITION_MELDS] = {};
    u8 aValues[SUIT_DECOMPOSITION_MELDS] = {};
    // The same melds as sets of values: bit v for a run from v, for a pung or the pair of v.
    u16 runStarts = 0;
    u16 setValues = 0;
    // The pair's value, 0 without the pair.
    i32 nPairValue = 0;

    [[nodiscard]] bool HasPair() const { return nPairValue != 0; }
};

// The splits of a pattern (SuitPatterns.h) in search order: none when it does not split or
// holds more tiles than are listed; the empty suit has one, without melds. With kongs among
// the melds, none for a pattern that holds four of a value either: a search that makes kongs
// meets its splits in another order.
[[nodiscard]] std::span<const SuitDecomposition>
GetSuitDecompositions(u32 pattern, SplitMelds melds = SplitMelds::WithoutKongs);
