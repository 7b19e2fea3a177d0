#include "rules/variant/SuitWinTable.h"

#include "rules/tiles/SuitDecompositions.h"
#include "rules/tiles/SuitPatterns.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The shapes at or above any shape of a set, worked out shape by shape.
u32 ShapesAtOrAbove(u32 shapes)
{
    u32 above = 0;
    for (u32 shape = 0; shape < SUIT_SHAPES; ++shape)
    {
        for (u32 lower = 0; lower < SUIT_SHAPES; ++lower)
        {
            if ((shapes >> lower & 1) != 0 && (lower & shape) == lower)
                above |= 1u << shape;
        }
    }
    return above;
}

// The sets of a suit's splits from the lists, per wait row of a tile of the value (0 for none).
SuitWaitShapeSets SetsFromSplits(u32 pattern, i32 nValue)
{
    SuitWaitShapeSets sets = 0;
    for (const SuitDecomposition& split : GetSuitDecompositions(pattern))
    {
        const u32 wait = nValue == 0 ? SUIT_WAIT_NONE : SuitWaitOf(split.runStarts, split.nPairValue, nValue);
        const u32 lane = wait * 16 + (split.HasPair() ? 8 : 0);
        sets |= u64{1} << (lane + SuitShapeOf(split.runStarts, split.setValues));
    }
    SuitWaitShapeSets closed = 0;
    for (u32 lane = 0; lane < 64; lane += 8)
        closed |= u64{ShapesAtOrAbove(static_cast<u32>(sets >> lane & 0xFF))} << lane;
    return closed;
}

TEST(SuitWinTable, EveryPatternAsItsSplitsShowIt)
{
    // Every pattern a suit of a hand of 13 tiles may have, and each value added but a fifth:
    // the table holds what the lists of splits show.
    const SuitWinTable& table = GetSuitWinTable();
    std::array<i32, SUIT_VALUES> digits{};
    i32 nTiles = 0;
    i32 nPatterns = 0;
    std::string first;
    for (u32 pattern = 0; pattern < SUIT_PATTERNS && first.empty(); ++pattern)
    {
        if (pattern != 0)
        {
            NextSuitPattern(digits, nTiles);
        }
        if (nTiles > 13)
            continue;
        ++nPatterns;
        const SuitWinTable::Entry& entry = table.Find(pattern);
        if (entry.own != SetsFromSplits(pattern, 0))
            first = "own sets of " + std::to_string(pattern);
        for (i32 nValue = 1; nValue <= SUIT_VALUES && first.empty(); ++nValue)
        {
            const auto v = static_cast<std::size_t>(nValue - 1);
            const SuitWaitShapeSets added = table.Added(entry.aAdded[v]);
            if (((entry.AddedValues() >> v & 1) != 0) != (added != 0))
                first = "values of " + std::to_string(pattern);
            else if (digits[v] < 4 && added != SetsFromSplits(pattern + SuitUnit(nValue), nValue))
                first = "sets of " + std::to_string(pattern) + " with " + std::to_string(nValue);
        }
    }
    EXPECT_EQ(first, "");
    EXPECT_EQ(nPatterns, 286550);
    // Compact: the entries in a couple of megabytes, and few winning sets.
    EXPECT_LT(table.GetEntryCount() * sizeof(SuitWinTable::Entry), std::size_t{2} << 20);
    EXPECT_LT(table.GetAddedCount(), 256u);
}

} // namespace
