#pragma once

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitSplits.h"

// One checker per kind of wait. Each first requires CheckHuShape with the same arguments,
// then decomposes the hand again with the wait's tiles set aside, so that result describes
// that wait: its split, the meld the winning tile completed (the last entry) and its WAIT_
// bit. Arguments as CheckHuShape's; each answers MJ_HU or 0.

// The winning tile and a joker as the pair (never on a tile from another seat).
[[nodiscard]] i32 CheckHuWithJokerPairWait(const TileCounts& counts, TileId tile, TileId joker1,
                                           TileId joker2, u32 ruleFlags, u32 patternFlags, HuResult& result,
                                           u32 context);
// The winning tile completes the pair.
[[nodiscard]] i32 CheckHuWithPairWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                      u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);
// The winning tile completes a pung from a pair.
[[nodiscard]] i32 CheckHuWithPungWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                      u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);
// The middle of a run.
[[nodiscard]] i32 CheckHuWithClosedWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                        u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);
// A 3 to 1-2, or a 7 to 8-9.
[[nodiscard]] i32 CheckHuWithEdgeWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                      u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);
// An end of a run that could be completed at either end.
[[nodiscard]] i32 CheckHuWithTwoSidedWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                          u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);

// CheckHu's six wait checkers, in its order, for a hand that has already passed CheckHuShape
// with the same arguments: the answer and the record of the first that holds, as if each had
// made that shape check itself. pHand, when given, holds the splits of the hand of a question
// without jokers whose rests the suit tables split; it is left as it came.
[[nodiscard]] i32 CheckHuWaitsOfShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                      u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context,
                                      PlainHandSplits* pHand = nullptr);
