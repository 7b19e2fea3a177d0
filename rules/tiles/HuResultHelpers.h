#pragma once

#include "rules/tiles/HuResult.h"

// Reading and combining hu results after a check.

// dst words 0-3 |= src's, both fan counter sets += src's; dst's melds stay as they are.
void MergeHuResult(HuResult& dst, const HuResult& src);
// Meld entries of kind kong (in seven pairs, two equal pairs are one such entry).
[[nodiscard]] i32 CountKongMelds(const HuResult& result);
// Face slots a joker supplied, over every meld entry.
[[nodiscard]] i32 CountJokerFilledSlots(const HuResult& result, TileId joker1, TileId joker2, u32 ruleFlags);
// The number of entries holding a joker slot, or 0 as soon as one of them is no meld with
// its jokers read as the joker's own face.
[[nodiscard]] i32 ValidateJokerMelds(const HuResult& result, TileId joker1, TileId joker2, u32 ruleFlags);
// 1 when the entry is still a meld with every joker slot read as the joker's own face.
[[nodiscard]] i32 IsMeldShapeValid(const HuMeld& meld, TileId joker1, TileId joker2, u32 ruleFlags);
