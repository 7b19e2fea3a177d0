/*
 * Builds result records by hand and checks the helpers that merge them, count their kongs and
 * joker-filled slots, and judge the melds that hold jokers. In a meld's slots a positive face is
 * the tile itself, a negative one is a joker of that face, and 0 is a slot left unused. Each test
 * starts from a fresh record, so the tests do not depend on one another.
 */
#include "rules/tiles/HuResultHelpers.h"

#include "rules/tiles/RuleFlags.h"

#include <gtest/gtest.h>

namespace
{

constexpr TileId RESULT_JOKER_FIVE = 4; // face 5
constexpr TileId JOKER_SEVEN = 6;       // face 7

// Gives a record whose one meld is melds[0], so a test can pass either the record or that entry to
// the helper it checks.
HuResult WithMeld(u32 kind, TileFace a, TileFace b, TileFace c, TileFace d)
{
    HuResult result;
    AddMeldToHuResult(result, kind, a, b, c, d);
    return result;
}

TEST(HuResultHelpersTest, MergeCopiesFlagsAndCountersButNotMelds)
{
    HuResult src;
    src.dwShape = 0x11;
    src.dwWait = 0x20;
    src.dwFlags[0] = 0x4;
    src.dwFlags[1] = 0x8;
    // The two tables get different values, i and 2 * i, so a merge that crossed them would show:
    // row 31 must end as 31 in one and 62 in the other.
    for (i32 i = 0; i < HU_FAN_ROWS; ++i)
    {
        src.nFan[i] = i;
        src.nFanSecond[i] = 2 * i;
    }
    AddMeldToHuResult(src, HU_MELD_PAIR, 5, 5, 0, 0);

    HuResult dst;
    MergeHuResult(dst, src);
    EXPECT_EQ(dst.dwShape, 0x11u);
    EXPECT_EQ(dst.dwWait, 0x20u);
    EXPECT_EQ(dst.dwFlags[0], 0x4u);
    EXPECT_EQ(dst.dwFlags[1], 0x8u);
    EXPECT_EQ(dst.nFan[31], 31);
    EXPECT_EQ(dst.nFanSecond[31], 62);
    EXPECT_EQ(dst.nMeldCount, 0);
    EXPECT_EQ(dst.melds[0].dwKind, 0u);

    // Merging into a record already in use combines the two: 0x2 joined with 0x11 gives 0x13, and
    // row 3 adds up, 3 + 3 = 6.
    dst.dwShape = 0x2;
    MergeHuResult(dst, src);
    EXPECT_EQ(dst.dwShape, 0x13u);
    EXPECT_EQ(dst.nFan[3], 6);
}

TEST(HuResultHelpersTest, ARecordWithoutEntriesCountsNothing)
{
    const HuResult result;
    EXPECT_EQ(CountKongMelds(result), 0);
    EXPECT_EQ(CountJokerFilledSlots(result, RESULT_JOKER_FIVE, -1, RULE_JOKERS), 0);
    EXPECT_EQ(ValidateJokerMelds(result, RESULT_JOKER_FIVE, -1, RULE_JOKERS), 0);
}

TEST(HuResultHelpersTest, CountsKongsAndJokerSlots)
{
    HuResult result;
    AddMeldToHuResult(result, HU_MELD_KONG, 1, 1, 1, 1);
    AddMeldToHuResult(result, HU_MELD_PAIR, 3, -5, 0, 0);
    AddMeldToHuResult(result, HU_MELD_PAIR, 9, 9, 0, 0);
    // A kong with a joker in it counts on both sides: it is the second kong, and its -5 is the
    // second joker slot after the one in the pair.
    AddMeldToHuResult(result, HU_MELD_KONG, 12, 12, 12, -5);
    EXPECT_EQ(CountKongMelds(result), 2);
    EXPECT_EQ(CountJokerFilledSlots(result, RESULT_JOKER_FIVE, -1, RULE_JOKERS), 2);
}

TEST(HuResultHelpersTest, JokerMeldsAreValidAsTheJokersOwnFace)
{
    const HuResult pung = WithMeld(HU_MELD_PUNG, 5, 5, -5, 0);
    EXPECT_EQ(ValidateJokerMelds(pung, RESULT_JOKER_FIVE, -1, RULE_JOKERS), 1);
    const HuResult wrongPung = WithMeld(HU_MELD_PUNG, 5, 5, -7, 0);
    EXPECT_EQ(ValidateJokerMelds(wrongPung, JOKER_SEVEN, -1, RULE_JOKERS), 0);

    EXPECT_EQ(
        IsMeldShapeValid(WithMeld(HU_MELD_RUN, 4, -5, 6, 0).melds[0], RESULT_JOKER_FIVE, -1, RULE_JOKERS), 1);
    // The slot between 4 and 6 needs a 5. A joker of face 7 does not stand for it, while the joker
    // of face 5 above does.
    EXPECT_EQ(IsMeldShapeValid(WithMeld(HU_MELD_RUN, 4, -7, 6, 0).melds[0], JOKER_SEVEN, -1, RULE_JOKERS), 0);
    EXPECT_EQ(IsMeldShapeValid(WithMeld(HU_MELD_PAIR, -7, 7, 0, 0).melds[0], JOKER_SEVEN, -1, RULE_JOKERS),
              1);
    EXPECT_EQ(
        IsMeldShapeValid(WithMeld(HU_MELD_KONG, 7, 7, 7, -5).melds[0], RESULT_JOKER_FIVE, -1, RULE_JOKERS),
        0);
    EXPECT_EQ(IsMeldShapeValid(WithMeld(HU_MELD_ALL_SEPARATE, 0, 0, 0, 0).melds[0], -1, -1, 0), 0);

    // Entries without jokers are skipped, whatever they hold.
    HuResult mixed;
    // 1-5-9 is no run, but its 5 is positive and so no joker slot. The two melds below give the
    // expected 2.
    AddMeldToHuResult(mixed, HU_MELD_RUN, 1, 5, 9, 0);
    AddMeldToHuResult(mixed, HU_MELD_PAIR, -5, 5, 0, 0);
    AddMeldToHuResult(mixed, HU_MELD_PUNG, 5, -5, -5, 0);
    EXPECT_EQ(ValidateJokerMelds(mixed, RESULT_JOKER_FIVE, -1, RULE_JOKERS), 2);
}

TEST(HuResultHelpersTest, SevenPairsWithOneKongEntry)
{
    HuResult result;
    // The kong entry takes the place of two pairs, so with the five pairs below the record has six
    // entries for fourteen tiles.
    AddMeldToHuResult(result, HU_MELD_KONG, 1, 1, 1, 1);
    for (const TileFace f : {3, 5, 12, 17, 31})
    {
        AddMeldToHuResult(result, HU_MELD_PAIR, f, f, 0, 0);
    }
    EXPECT_EQ(CountKongMelds(result), 1);
}

TEST(HuResultHelpersTest, AMeldCountOutOfRangeReadsNoFurtherThanTheRecord)
{
    HuResult result;
    result.nMeldCount = 1000;
    EXPECT_EQ(CountKongMelds(result), 0);
    result.nMeldCount = -3;
    EXPECT_EQ(CountJokerFilledSlots(result, -1, -1, 0), 0);
}

} // namespace
