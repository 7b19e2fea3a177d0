#pragma once

#include "rules/tiles/HuResult.h"

// Whether a hand (counts, without the winning tile) plus the winning tile is a complete
// hand, and how. Every checker answers MJ_HU or 0 and leaves its split in result; a failed
// check may leave a partly written result, which the next decomposition clears. context is
// the hu context word (HU_ON_DISCARD, HU_SELF_DRAWN, HU_ROB_KONG, optionally one shape bit
// that restricts the decomposition to that shape). tile may be -1 for none.

// The common check: the hand plus the tile decomposes, jokers placed as the rules allow.
[[nodiscard]] i32 CheckHuShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                               u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);

// Tries the wait checkers, then the shape checkers, and answers MJ_HU at the first success.
// shapeAllow 0 allows all honours and all 2-5-8; otherwise HU_ALLOW_ALL_HONOURS and
// HU_ALLOW_ALL_258 allow each.
[[nodiscard]] i32 CheckHu(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                          u32 patternFlags, HuResult& result, u32 context, u32 shapeAllow);
// CheckHu as its checkers stand, every one called in turn with its own shape check. CheckHu
// answers the same and leaves the same record, with that shape check made once.
[[nodiscard]] i32 CheckHuInTurn(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context,
                                u32 shapeAllow);

// CheckHuShape restricted to one whole-hand shape; on success its bit is set in the shape word.
[[nodiscard]] i32 CheckHuSevenPairs(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                    u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);
[[nodiscard]] i32 CheckHuAllSeparate(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                     u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);
[[nodiscard]] i32 CheckHuSevenHonours(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                      u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context);
[[nodiscard]] i32 CheckHuAllHonours(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                    u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context,
                                    u32 shapeAllow);
[[nodiscard]] i32 CheckHuAll258(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                                u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context,
                                u32 shapeAllow);
