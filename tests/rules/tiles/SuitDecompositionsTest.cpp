/*
 * Looks up the ways a suit's tiles split into pungs, runs and at most one pair, and checks both
 * the splits and their order. Each hand is turned into a pattern, the lookup returns its list of
 * splits, and Text writes them out so that whole lists can be compared. The order matters because
 * the lists stand in for a search that takes the first split it finds.
 */
#include "rules/tiles/SuitDecompositions.h"

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitPatterns.h"
#include "tests/rules/tiles/TestHands.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A split as text: per meld P (pung), D (pair) or R (run) and the value it starts from.
std::string Text(const SuitDecomposition& split)
{
    std::string text;
    for (i32 i = 0; i < split.nMelds; ++i)
    {
        const u32 kind = split.aKinds[i];
        text += kind == HU_MELD_PUNG ? 'P' : (kind == HU_MELD_PAIR ? 'D' : 'R');
        text += std::to_string(split.aValues[i]);
        text += i + 1 < split.nMelds ? " " : "";
    }
    return text;
}

// Base 0 puts the faces 1 to 9 on the values 1 to 9, so the texts show the same numbers as the
// hands.
std::vector<std::string> SplitsOf(std::initializer_list<TileFace> faces)
{
    std::vector<std::string> texts;
    for (const SuitDecomposition& split : GetSuitDecompositions(SuitPatternOf(CountsOf(faces), 0)))
        texts.push_back(Text(split));
    return texts;
}

TEST(SuitDecompositions, EverySplitInTheSearchOrder)
{
    struct Case
    {
        const char* pszName;
        std::initializer_list<TileFace> faces;
        std::vector<std::string> splits;
    };
    // A list holding one empty text is a split without melds, as for the empty suit; an empty list
    // means no split at all. For 2-2-3-3-4-4, a pair of 2s would leave 3-3-4-4, which does not
    // split, so only the two runs remain. The last hand would split, but its fifteen tiles are
    // beyond what is listed.
    const Case cases[] = {
        {"the empty suit", {}, {""}},
        {"pungs before runs", {1, 1, 1, 2, 2, 2, 3, 3, 3}, {"P1 P2 P3", "R1 R1 R1"}},
        {"a pair leaves two more pairs", {2, 2, 3, 3, 4, 4}, {"R2 R2"}},
        {"four of a kind as a pung and a run, either way round", {1, 1, 1, 1, 2, 3}, {"P1 R1", "R1 P1"}},
        {"the pair first, then runs before the pair", {1, 1, 2, 2, 3, 3, 4, 4}, {"D1 R2 R2", "R1 R1 D4"}},
        {"nine gates and its 5", {1, 1, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 9, 9}, {"P1 R2 D5 R6 P9"}},
        {"no split", {1, 2, 4}, {}},
        {"two pairs", {1, 1, 5, 5}, {}},
        {"more tiles than are listed", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5}, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SplitsOf(c.faces), c.splits) << c.pszName;
    }
}

TEST(SuitDecompositions, WithKongsAPatternHoldingFourIsNotListed)
{
    // A search that makes kongs takes 1-1-1-1 as a kong first: the lists' order is not its own.
    const u32 fourOnes = SuitPatternOf(CountsOf({1, 1, 1, 1, 2, 3}), 0);
    EXPECT_EQ(GetSuitDecompositions(fourOnes, SplitMelds::WithoutKongs).size(), 2u);
    EXPECT_TRUE(GetSuitDecompositions(fourOnes, SplitMelds::WithKongs).empty());
    // No value is held four times here, so allowing kongs changes nothing and both calls list the
    // same number.
    EXPECT_EQ(
        GetSuitDecompositions(SuitPatternOf(CountsOf({1, 1, 1, 2, 3, 4}), 0), SplitMelds::WithKongs).size(),
        GetSuitDecompositions(SuitPatternOf(CountsOf({1, 1, 1, 2, 3, 4}), 0)).size());
}

TEST(SuitDecompositions, ValueSetsFollowTheMelds)
{
    const auto splits = GetSuitDecompositions(SuitPatternOf(CountsOf({1, 1, 2, 2, 3, 3, 4, 4}), 0));
    ASSERT_EQ(splits.size(), 2u);
    // D1 R2 R2, then R1 R1 D4.
    EXPECT_EQ(splits[0].runStarts, 1u << 2);
    EXPECT_EQ(splits[0].setValues, 1u << 1);
    EXPECT_EQ(splits[0].nPairValue, 1);
    EXPECT_EQ(splits[1].runStarts, 1u << 1);
    EXPECT_EQ(splits[1].setValues, 1u << 4);
    EXPECT_EQ(splits[1].nPairValue, 4);
    EXPECT_FALSE(GetSuitDecompositions(SuitPatternOf(CountsOf({7, 8, 9}), 0))[0].HasPair());
}

} // namespace
