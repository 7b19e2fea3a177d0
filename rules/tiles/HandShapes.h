#pragma once

#include "rules/tiles/HuResult.h"

// The special whole-hand shapes. Each first needs its bit in patternFlags, otherwise 0, and
// on success appends its entries to result (cleared by the caller). pool1 and pool2 are the
// jokers taken out of counts; face is the winning tile's face, not read.

// Whether counts with nJokers jokers beside them make seven pairs (or six, a pair set aside),
// as CheckSevenPairsShape judges it, without its record.
[[nodiscard]] bool IsSevenPairsCounts(const TileCounts& counts, i32 nJokers, u32 patternFlags);
[[nodiscard]] i32 CheckSevenPairsShape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                                       TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                       HuResult& result);
[[nodiscard]] i32 CheckAllSeparateShape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                                        TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                        HuResult& result);
[[nodiscard]] i32 CheckSevenHonoursShape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                                         TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                         HuResult& result);
[[nodiscard]] i32 CheckAllHonoursShape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                                       TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                       HuResult& result);
[[nodiscard]] i32 CheckAll258Shape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                                   TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                   HuResult& result);

// The shape check, retried once under RULE_JOKER_SUBSTITUTE with a single tile of joker 1's
// face moved to the substitute face.
[[nodiscard]] i32 CheckAllSeparateWithSubstitute(const TileCounts& counts, i32 pool1, i32 pool2,
                                                 TileFace jokerFace1, TileFace jokerFace2, TileFace face,
                                                 u32 ruleFlags, u32 patternFlags, HuResult& result);
[[nodiscard]] i32 CheckSevenHonoursWithSubstitute(const TileCounts& counts, i32 pool1, i32 pool2,
                                                  TileFace jokerFace1, TileFace jokerFace2, TileFace face,
                                                  u32 ruleFlags, u32 patternFlags, HuResult& result);
[[nodiscard]] i32 CheckAllHonoursWithSubstitute(const TileCounts& counts, i32 pool1, i32 pool2,
                                                TileFace jokerFace1, TileFace jokerFace2, TileFace face,
                                                u32 ruleFlags, u32 patternFlags, HuResult& result);
