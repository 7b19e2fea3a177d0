#pragma once

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitSplits.h"

// Whether the split above a search step already holds its pair.
enum class PairTaken
{
    No,
    Yes,
};

// Splits a hand into melds, or finds one of the whole-hand shapes that patternFlags allows
// (only the shape context restricts to, when it does), and writes the split into result,
// which it clears first. pool1 and pool2 are the hand's jokers of each kind, already out of
// counts. A hand holding a flower never decomposes. Answers MJ_HU or 0.
[[nodiscard]] i32 DecomposeHand(const TileCounts& counts, i32 pool1, i32 pool2, TileId joker1, TileId joker2,
                                TileFace face, u32 ruleFlags, u32 patternFlags, HuResult& result,
                                u32 context);

// The depth-first search for kongs, pungs, runs and at most one pair. It changes counts and
// the pools while it searches and leaves them as they were. The first complete split wins;
// its melds are appended in reverse order of the search. A split needs no pair, and four of
// a kind is taken as a kong before anything else. This searches every branch; DecomposeHand
// takes the same split from the suit tables where they can judge the hand (SuitSplits.h).
[[nodiscard]] i32 DecomposeStandardHand(TileCounts& counts, i32& pool1, i32& pool2, TileFace jokerFace1,
                                        TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                        HuResult& result, PairTaken pairTaken);

// A split of at most this many tiles has no more melds than the record holds.
inline constexpr i64 PLAIN_SPLIT_TILES = 3 * HU_MAX_MELDS;

// The split DecomposeStandardHand finds for a plain hand of at most PLAIN_SPLIT_TILES tiles
// without jokers or honour runs, appended to result from the suit tables: MJ_HU, or 0 when
// the hand does not split.
[[nodiscard]] i32 RecordPlainSplit(const PlainHandSplits& splits, HuResult& result);
