#pragma once

#include "rules/tiles/HuResult.h"

// CheckHu's answer and record for the question this game asks most, from the per-suit table
// alone (PlainHuTable.h): no jokers and no honour runs, of the whole-hand shapes seven pairs at
// most, a hand of at most 13 suit and honour tiles, no more than four of a face, and a winning
// tile of a suit or honour face it holds fewer than four of, judged by the library's own flower
// and honour tests. The hand is read once; each wait changes one suit of it, every wait's rest is
// looked up at once, and the record is written from the suits' first splits without a search.
// PLAIN_HU_UNJUDGED for another question, which CheckHu answers its own way.
inline constexpr i32 PLAIN_HU_UNJUDGED = -1;
[[nodiscard]] i32 CheckPlainHu(const TileCounts& counts, TileId tile, u32 ruleFlags, u32 patternFlags,
                               HuResult& result, u32 context);
