#include "rules/variant/DiscardHeuristic.h"

#include "rules/tiles/RuleFlags.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace
{

// A concealed hand in slots 0, 1, ... with nothing seen outside it: every own tile is a copy
// seen, as the players' own hand is.
DiscardInputs HandOf(std::initializer_list<TileFace> faces)
{
    DiscardInputs inputs;
    std::array<i32, DISCARD_FACES> copies{};
    std::size_t nSlot = 0;
    for (const TileFace face : faces)
    {
        const i32 nCopy = copies[static_cast<std::size_t>(face)]++;
        inputs.candidates[nSlot++] = CTestVariantTable::Tile(face, nCopy);
        inputs.SeeFace(face);
    }
    return inputs;
}

// Only one term weighed.
DiscardWeights Only(i32 DiscardWeights::*pWeight, i32 nValue)
{
    DiscardWeights weights{0, 0, 0, 0, 0};
    weights.*pWeight = nValue;
    return weights;
}

i32 Score(const DiscardInputs& inputs, i32 nExcluded, const DiscardWeights& weights = {})
{
    return ScoreRemainingHand(inputs.candidates, inputs.unseen, inputs.meldSuits, nExcluded, weights,
                              MJ_OPTIONS_VARIANT);
}

constexpr i32 NONE_EXCLUDED = 31;

// 1 1 2 3 4 5 5 of the first suit, 7 8 9 of the second, 3 3 3 9 of the third, default weights:
// the nine scores 727, a one 616, and the nine goes.
TEST(DiscardHeuristic, TheWorkedHandThrowsItsLoneNine)
{
    const DiscardInputs hand = HandOf({1, 1, 2, 3, 4, 5, 5, 17, 18, 19, 23, 23, 23, 29});
    EXPECT_EQ(Score(hand, 13), 727);
    EXPECT_EQ(Score(hand, 0), 616);
    EXPECT_EQ(ChooseDiscardSlot(hand, {}, MJ_OPTIONS_VARIANT), 13);
}

struct TermCase
{
    const char* pszWhat;
    std::vector<TileFace> hand;
    // Copies of faces seen outside the hand.
    std::vector<TileFace> seen;
    i32 DiscardWeights::*pWeight;
    i32 nExpected;
};

// Each term alone, with weight 1; the own tiles are not counted as seen here.
TEST(DiscardHeuristic, EachTermCountsWhatItShould)
{
    const std::vector<TermCase> cases = {
        {"two live pairs: the eyes and one more", {1, 1, 5, 5}, {}, &DiscardWeights::nJiang, 2},
        {"dead pairs are the eyes alone", {1, 1, 5, 5}, {1, 1, 1, 1, 5, 5, 5, 5}, &DiscardWeights::nJiang, 1},
        {"one dead pair among live ones", {1, 1, 5, 5, 7, 7}, {1, 1, 1, 1}, &DiscardWeights::nJiang, 3},
        {"a triplet", {3, 3, 3}, {}, &DiscardWeights::nPnPn, 1},
        {"four copies are neither pair nor triplet", {3, 3, 3, 3}, {}, &DiscardWeights::nPnPn, 0},
        {"four copies still make runs", {2, 3, 3, 3, 3, 4}, {}, &DiscardWeights::nShun, 2},
        {"repeated runs are all taken", {1, 1, 2, 2, 3, 3}, {}, &DiscardWeights::nShun, 4},
        {"an open run wants the tile above", {4, 5}, {}, &DiscardWeights::nShun, 1},
        {"the tile above seen out is no open run", {4, 5}, {6, 6, 6, 6}, &DiscardWeights::nShun, 0},
        {"a gap is no open run", {4, 6}, {}, &DiscardWeights::nShun, 0},
        {"no run crosses a suit", {9, 11}, {}, &DiscardWeights::nShun, 0},
        {"suits concentrate", {1, 2, 15, 16, 17}, {}, &DiscardWeights::nShape, 2 * 2 + 3 * 3},
    };
    for (const TermCase& c : cases)
    {
        DiscardInputs inputs;
        std::array<i32, DISCARD_FACES> copies{};
        for (std::size_t i = 0; i < c.hand.size(); ++i)
        {
            const TileFace face = c.hand[i];
            inputs.candidates[i] = CTestVariantTable::Tile(face, copies[static_cast<std::size_t>(face)]++);
        }
        for (const TileFace face : c.seen)
            inputs.SeeFace(face);
        EXPECT_EQ(Score(inputs, NONE_EXCLUDED, Only(c.pWeight, 1)), c.nExpected) << c.pszWhat;
    }
}

// The chance of a pair's or a triplet's missing copy: gone once the fourth copy is seen.
TEST(DiscardHeuristic, TheUseBonusNeedsACopyLeftToSee)
{
    DiscardWeights weights{0, 0, 0, 1000, 10};
    DiscardInputs triplet = HandOf({3, 3, 3});
    EXPECT_EQ(Score(triplet, NONE_EXCLUDED, weights), 1010);
    triplet.SeeFace(3);
    EXPECT_EQ(Score(triplet, NONE_EXCLUDED, weights), 1000);

    weights = {0, 0, 1000, 0, 10};
    DiscardInputs pairs = HandOf({1, 1, 5, 5});
    EXPECT_EQ(Score(pairs, NONE_EXCLUDED, weights), 1000 + 1010);
    for (const TileFace face : {1, 1, 5, 5})
        pairs.SeeFace(face);
    EXPECT_EQ(Score(pairs, NONE_EXCLUDED, weights), 1000);
}

// One laid-down suit: only its tiles concentrate; two: none do.
TEST(DiscardHeuristic, LaidDownSuitsLimitTheConcentration)
{
    DiscardInputs hand = HandOf({1, 2, 15, 16, 17});
    const DiscardWeights shape = Only(&DiscardWeights::nShape, 1);
    hand.AddMeldFace(13);
    EXPECT_EQ(Score(hand, NONE_EXCLUDED, shape), 3 * 3);
    hand.AddMeldFace(13);
    EXPECT_EQ(Score(hand, NONE_EXCLUDED, shape), 3 * 3) << "a suit counts once, however many tiles";
    hand.AddMeldFace(22);
    EXPECT_EQ(Score(hand, NONE_EXCLUDED, shape), 0);
}

TEST(DiscardHeuristic, IndexOfMaximumTakesTheEarliestBest)
{
    const std::array<i32, 4> values{5, 9, 9, 1};
    EXPECT_EQ(IndexOfMaximum(values, 0, 4), 1);
    EXPECT_EQ(IndexOfMaximum(values, 3, 3), 3);
    EXPECT_EQ(IndexOfMaximum(values, 2, 3), 2);
    EXPECT_EQ(IndexOfMaximum(values, 2, 40), 2) << "the end is kept inside the values";
}

// All weights 0 score every slot 0, and slot 0 goes; equal scores give the lowest slot.
TEST(DiscardHeuristic, TiesGoToTheLowestSlot)
{
    const DiscardInputs hand = HandOf({2, 5, 8, 12, 15, 18, 22});
    EXPECT_EQ(ChooseDiscardSlot(hand, {0, 0, 0, 0, 0}, MJ_OPTIONS_VARIANT), 0);
    const DiscardInputs twins = HandOf({1, 5, 9});
    EXPECT_EQ(ChooseDiscardSlot(twins, Only(&DiscardWeights::nShape, 1), MJ_OPTIONS_VARIANT), 0);
    EXPECT_EQ(ChooseDiscardSlot(DiscardInputs{}, {}, MJ_OPTIONS_VARIANT), 0) << "an empty hand";
}

// Negative weights score every candidate below the empty slots' 0: the drawn tile in slot 0 goes
// rather than a slot without a tile.
TEST(DiscardHeuristic, NegativeWeightsThrowTheDrawnTileRatherThanNothing)
{
    const DiscardInputs hand = HandOf({1, 1, 2, 3, 17});
    const DiscardWeights negative{-1, -50, -100, -200, -5};
    DiscardSlots scores{};
    for (i32 i = 0; i < 5; ++i)
    {
        scores[static_cast<std::size_t>(i)] = Score(hand, i, negative);
        ASSERT_LT(scores[static_cast<std::size_t>(i)], 0) << i;
    }
    EXPECT_EQ(IndexOfMaximum(scores, 0, static_cast<i32>(DISCARD_SLOTS)), 5) << "an empty slot scores best";
    EXPECT_EQ(ChooseDiscardSlot(hand, negative, MJ_OPTIONS_VARIANT), 0);
}

} // namespace
