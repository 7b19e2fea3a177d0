#include "rules/tiles/PlainHuTable.h"

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"
#include "rules/tiles/SuitSplits.h"
#include "tests/rules/tiles/FirstSplits.h"
#include "tests/rules/tiles/HandSamples.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The most tiles a suit of a plain hand holds with its winning tile.
constexpr i32 PLAIN_SUIT_MOST_TILES = 14;

// The melds of a split as the table gives them, the last taken first, put back in the order taken.
MeldList TableSplitMelds(u64 split, TileFace base)
{
    const auto nCodes = static_cast<u32>(split >> PLAIN_SPLIT_COUNT_SHIFT & 0xF);
    MeldList melds;
    for (u32 i = 0; i < nCodes; ++i)
    {
        const auto code = static_cast<u32>(split >> (i * PLAIN_CODE_BITS) & 0xFF);
        melds.emplace_back(KIND_OF_SPLIT_MELD[code >> PLAIN_CODE_FACE_BITS],
                           base + static_cast<TileFace>(code & ((1u << PLAIN_CODE_FACE_BITS) - 1)));
    }
    std::reverse(melds.begin(), melds.end());
    return melds;
}

bool HoldsThePair(const MeldList& melds)
{
    return std::any_of(melds.begin(), melds.end(),
                       [](const auto& meld) { return meld.first == HU_MELD_PAIR; });
}

// What the table says of one suit, held against the search: its splits, whether it is recorded,
// and its first splits with the pair and without.
std::string TableDifference(const PlainHuTable& table, const TileCounts& counts, i32 nTiles)
{
    const u32 pattern = SuitPatternOf(counts, 10);
    const u16 entry = table.Entry(pattern);
    const bool bNoPair = CanSuitPatternSplit(pattern, SplitMelds::WithKongs, SplitPair::None);
    const bool bOnePair = CanSuitPatternSplit(pattern, SplitMelds::WithKongs, SplitPair::ExactlyOne);
    const u8 splits =
        static_cast<u8>((bNoPair ? SUIT_SPLITS_NO_PAIR : 0) | (bOnePair ? SUIT_SPLITS_ONE_PAIR : 0));
    const bool bRecorded = splits != 0 && nTiles <= SuitSplitLookup::LISTED_TILES;
    if (PlainHuTable::SplitsOf(entry) != splits || PlainHuTable::IsRecorded(entry) != bRecorded)
        return "splits of" + FacesText(counts);
    if (!bRecorded)
        return {};
    const PlainSuitSplits& first = table.SplitsFor(entry);
    const MeldList any = TableSplitMelds(first.any, 10);
    if (any != FirstSplitOf(counts) || ((first.any & PLAIN_SPLIT_HAS_PAIR) != 0) != HoldsThePair(any))
        return "first split of" + FacesText(counts);
    // Without the pair: the search's first split when a pair of honours follows, less that pair.
    TileCounts withPair = counts;
    withPair[31] = 2;
    MeldList noPair = TableSplitMelds(first.noPair, 10);
    noPair.emplace_back(HU_MELD_PAIR, 31);
    if (bNoPair && (noPair != FirstSplitOf(withPair) || (first.noPair & PLAIN_SPLIT_HAS_PAIR) != 0))
        return "first split without the pair of" + FacesText(counts);
    return {};
}

TEST(PlainHuTable, EverySuitOfAPlainHandAsTheSearchSplitsIt)
{
    // Up to fourteen tiles, a suit with the winning tile: the splits of all, the first splits of
    // those of twelve tiles at most, which are all a winning hand's suits can hold.
    const PlainHuTable& table = GetPlainHuTable();
    std::string first;
    i32 nRecorded = 0;
    for (i32 nTiles = 0; nTiles <= PLAIN_SUIT_MOST_TILES && first.empty(); ++nTiles)
    {
        ForEachSuitHand(nTiles, 10,
                        [&](const TileCounts& counts)
                        {
                            if (!first.empty())
                                return;
                            first = TableDifference(table, counts, nTiles);
                            nRecorded +=
                                PlainHuTable::IsRecorded(table.Entry(SuitPatternOf(counts, 10))) ? 1 : 0;
                        });
    }
    EXPECT_EQ(first, "");
    EXPECT_GT(nRecorded, 15000);
}

} // namespace
