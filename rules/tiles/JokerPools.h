#pragma once

#include "rules/tiles/TileTypes.h"

// The decomposition keeps the jokers of a hand out of its counts as two pools, one per
// joker kind. These move jokers between the pools and a meld.

// Saves both pools, then takes one joker at a time, each from the smaller pool that is not
// empty (pool 1 on a tie), until n are taken or both are empty; returns how many it took.
i32 TakeJokers(i32& saved1, i32& saved2, i32& pool1, i32& pool2, i32 n);
// Takes one joker by the same rule; its face, or 0 when both pools are empty.
TileFace TakeOneJoker(i32& pool1, i32& pool2, TileFace jokerFace1, TileFace jokerFace2);
i32 RestoreJokerPools(i32 saved1, i32 saved2, i32& pool1, i32& pool2);
// a + b when both are >= 0, else 0: the jokers left in the two pools.
[[nodiscard]] constexpr i32 OffsetFace(i32 a, i32 b)
{
    return a >= 0 && b >= 0 ? a + b : 0;
}
[[nodiscard]] i32 IsEitherFace(i32 v, i32 a, i32 b);
