#include "rules/variant/SuitSplitFirsts.h"

#include "rules/tiles/SuitDecompositions.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"
#include "rules/variant/SuitWinTable.h"

#include <array>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace
{

// Whether a kept split is the list's: the same melds in the same order, and what the rows read
// of it as the list's record gives it.
bool IsSameSplit(const SuitSplitFirsts::Split& kept, const SuitDecomposition& listed)
{
    u32 word = kept.melds;
    for (i32 i = 0; i < listed.nMelds; ++i, word >>= SPLIT_MELD_BITS)
    {
        const u32 meld = word & SPLIT_MELD_MASK;
        if (KIND_OF_SPLIT_MELD[meld >> SPLIT_VALUE_BITS] != listed.aKinds[i] ||
            (meld & ((1u << SPLIT_VALUE_BITS) - 1)) != listed.aValues[i])
            return false;
    }
    bool bSame = word == 0 && kept.shape == SuitShapeOf(listed.runStarts, listed.setValues) &&
                 (kept.bPair != 0) == listed.HasPair();
    for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
        bSame = bSame && kept.WaitOf(nValue) == SuitWaitOf(listed.runStarts, listed.nPairValue, nValue);
    return bSame;
}

TEST(SuitSplitFirsts, TheFirstSplitOfEachKindInTheListsOrder)
{
    // Every pattern of up to 14 tiles: of its listed splits, those first of their pair, shape
    // and wait row for no tile or a tile of a value held, and only those, in order.
    const SuitSplitFirsts& firsts = GetSuitSplitFirsts();
    std::array<i32, SUIT_VALUES> digits{};
    i32 nTiles = 0;
    i32 nSplitting = 0;
    i32 nPruned = 0;
    std::string first;
    for (u32 pattern = 0; pattern < SUIT_PATTERNS && first.empty(); ++pattern)
    {
        if (pattern != 0)
        {
            NextSuitPattern(digits, nTiles);
        }
        if (nTiles > 14)
            continue;
        const std::span<const SuitDecomposition> listed = GetSuitDecompositions(pattern);
        std::vector<const SuitDecomposition*> expected;
        std::array<u64, SUIT_VALUES + 1> seen{};
        for (const SuitDecomposition& split : listed)
        {
            bool bFirst = false;
            for (i32 nValue = 0; nValue <= SUIT_VALUES; ++nValue)
            {
                if (nValue != 0 && digits[static_cast<std::size_t>(nValue - 1)] == 0)
                    continue;
                const u32 wait = nValue == 0 ? 0 : SuitWaitOf(split.runStarts, split.nPairValue, nValue);
                const u64 kind = u64{1} << ((wait * 2 + (split.HasPair() ? 1 : 0)) * SUIT_SHAPES +
                                            SuitShapeOf(split.runStarts, split.setValues));
                bFirst = bFirst || (seen[static_cast<std::size_t>(nValue)] & kind) == 0;
                seen[static_cast<std::size_t>(nValue)] |= kind;
            }
            if (bFirst)
                expected.push_back(&split);
        }
        const std::span<const SuitSplitFirsts::Split> kept = firsts.Find(pattern);
        bool bSame = kept.size() == expected.size();
        for (std::size_t i = 0; bSame && i < kept.size(); ++i)
            bSame = IsSameSplit(kept[i], *expected[i]);
        if (!bSame)
            first = "splits of " + std::to_string(pattern);
        nSplitting += listed.empty() ? 0 : 1;
        nPruned += kept.size() < listed.size() ? 1 : 0;
    }
    EXPECT_EQ(first, "");
    EXPECT_EQ(nSplitting, 21743);
    // Many patterns have splits of a kind alike, left out.
    EXPECT_GT(nPruned, 1000);
}

} // namespace
