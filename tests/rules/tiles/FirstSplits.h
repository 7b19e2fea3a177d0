#pragma once

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitSplits.h"

#include <utility>
#include <vector>

// A split's melds as kinds and faces, in the order taken.
using MeldList = std::vector<std::pair<u32, TileFace>>;

// The first split the plain search finds of a hand, kongs allowed.
inline MeldList FirstSplitOf(const TileCounts& counts)
{
    SplitMeld melds[HU_MAX_MELDS];
    const i32 nMelds = PlainHandSplits::Of(counts, SplitMelds::WithKongs)->FirstSplit(melds);
    MeldList list;
    for (i32 i = 0; i < nMelds; ++i)
        list.emplace_back(melds[i].kind, melds[i].face);
    return list;
}
