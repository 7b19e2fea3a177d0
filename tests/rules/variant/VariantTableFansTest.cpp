/*
 * Checks how a winning hand is turned into fans: the counter of each row, the total after the cap,
 * and the flags and table settings that refuse a win or leave rows out. A test builds the wall,
 * lays out melds if it needs them, deals the hand to seat 1, takes the winning tile from what is
 * left and passes it to EvaluateHu, which returns the total and fills the counters. The last two
 * tests look at the fan table and the summing of counters without a hand.
 */
#include "rules/tiles/HuFlags.h"
#include "rules/variant/FanTable.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace
{

// The second flag keeps a one-fan win valid even under a hu restriction, so cases that use this
// constant are not refused for being small.
constexpr u32 ON_DISCARD = HU_ON_DISCARD | HU_ACCEPT_ONE_FAN;

// The hand holds the 13 tiles before the win; the winning tile is kept apart because EvaluateHu
// takes it as its own argument.
struct FanCase
{
    const char* pszName;
    std::vector<TileFace> hand;
    TileFace win;
    // Upper limit of the total only; the counters keep their full values.
    i32 nCap;
    i32 nExpectedTotal;
    // Only the rows a case is about are listed, often with a 0 for a row that must give way to
    // another.
    std::vector<std::pair<int, i32>> counters; // row, expected counter
};

// A total is not simply the sum of the listed counters: seven pairs lists 2 and 1 but expects 4,
// while the plain win lists 1 and expects 1. The last two cases share one hand, which is worth 9
// under a cap of 20 and is cut to 6 under a cap of 6.
const std::vector<FanCase> FAN_CASES = {
    {"plain win of three suits",
     {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 29, 29},
     9,
     20,
     1,
     {{FAN_ROW_PLAIN, 1}, {FAN_ROW_MISSING_SUIT, 0}}},
    {"missing suit",
     {1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 12, 12},
     19,
     20,
     2,
     {{FAN_ROW_PLAIN, 0}, {FAN_ROW_MISSING_SUIT, 1}}},
    {"seven pairs",
     {1, 1, 3, 3, 5, 5, 12, 12, 14, 14, 26, 26, 8},
     8,
     20,
     4,
     {{FAN_ROW_SEVEN_PAIRS, 2}, {FAN_ROW_PAIR_WAIT, 1}, {FAN_ROW_PLAIN, 0}, {FAN_ROW_DRAGON_SEVEN_PAIRS, 0}}},
    {"seven pairs with one four of a kind",
     {1, 1, 1, 1, 3, 3, 5, 5, 12, 12, 14, 14, 26},
     26,
     20,
     5,
     {{FAN_ROW_DRAGON_SEVEN_PAIRS, 3}, {FAN_ROW_SEVEN_PAIRS, 0}, {FAN_ROW_CONCEALED_RETURN, 0}}},
    {"seven pairs with two four of a kind",
     {1, 1, 1, 1, 3, 3, 3, 3, 12, 12, 14, 14, 26},
     26,
     20,
     6,
     {{FAN_ROW_PHOENIX_SEVEN_PAIRS, 4}, {FAN_ROW_SEVEN_PAIRS, 0}, {FAN_ROW_DRAGON_SEVEN_PAIRS, 0}}},
    {"all pungs",
     {1, 1, 1, 14, 14, 14, 23, 23, 23, 7, 7, 7, 29},
     29,
     20,
     3,
     {{FAN_ROW_ALL_PUNGS, 1}, {FAN_ROW_PAIR_WAIT, 1}, {FAN_ROW_TWO_FIVE_EIGHT, 0}}},
    {"pungs and pair of 2, 5 and 8",
     {2, 2, 2, 15, 15, 15, 28, 28, 28, 5, 5, 5, 12},
     12,
     20,
     5,
     {{FAN_ROW_TWO_FIVE_EIGHT, 3}, {FAN_ROW_ALL_PUNGS, 0}}},
    {"one suit, its four 2s a concealed return",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 2, 2, 5},
     5,
     20,
     7,
     {{FAN_ROW_ONE_SUIT, 2}, {FAN_ROW_MISSING_SUIT, 1}, {FAN_ROW_CONCEALED_RETURN, 2}, {FAN_ROW_PLAIN, 0}}},
    {"terminals in every meld",
     {1, 2, 3, 7, 8, 9, 11, 11, 11, 29, 29, 29, 21},
     21,
     20,
     4,
     {{FAN_ROW_TERMINALS, 2}, {FAN_ROW_PAIR_WAIT, 1}}},
    {"concealed return",
     {5, 5, 5, 5, 6, 7, 12, 13, 14, 22, 23, 24, 28},
     28,
     20,
     4,
     {{FAN_ROW_CONCEALED_RETURN, 2}, {FAN_ROW_PAIR_WAIT, 1}}},
    {"edge wait", {1, 2, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29, 29}, 3, 20, 2, {{FAN_ROW_EDGE_WAIT, 1}}},
    {"closed wait",
     {4, 6, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29, 29},
     5,
     20,
     2,
     {{FAN_ROW_CLOSED_WAIT, 1}, {FAN_ROW_EDGE_WAIT, 0}}},
    {"closed wait and pair wait count once",
     {5, 5, 5, 7, 14, 15, 16, 24, 25, 26, 7, 8, 9},
     6,
     20,
     2,
     {{FAN_ROW_CLOSED_WAIT, 1}, {FAN_ROW_PAIR_WAIT, 0}}},
    {"above the table's cap",
     {1, 1, 1, 1, 3, 3, 3, 3, 5, 5, 7, 7, 9},
     9,
     6,
     6,
     {{FAN_ROW_PHOENIX_SEVEN_PAIRS, 4}}},
    {"the views' cap",
     {1, 1, 1, 1, 3, 3, 3, 3, 5, 5, 7, 7, 9},
     9,
     20,
     9,
     {{FAN_ROW_PHOENIX_SEVEN_PAIRS, 4}, {FAN_ROW_ONE_SUIT, 2}, {FAN_ROW_MISSING_SUIT, 1}}},
};

TEST(VariantFanCounting, HandsOfTheTableCountTheirRows)
{
    for (const FanCase& c : FAN_CASES)
    {
        SCOPED_TRACE(c.pszName);
        // A fresh table for each case, since dealing uses up tiles of the wall.
        CTestVariantTable table;
        table.SetFanCap(c.nCap);
        table.BuildIdentityWall();
        table.GiveHand(1, c.hand);
        // Taken after the hand is dealt, so it is a further copy of the face and not a tile the
        // seat already holds.
        const TileId win = table.TakeTile(c.win);
        HuResult result;
        EXPECT_EQ(table.EvaluateHu(1, win, &result, ON_DISCARD), c.nExpectedTotal);
        for (const auto& [nRow, nValue] : c.counters)
            EXPECT_EQ(result.nFan[nRow], nValue) << "row " << nRow;
    }
}

TEST(VariantFanCounting, LaidOutMeldsCountTheirRows)
{
    // A pung of 5s laid out and the fourth 5 in the hand: one exposed return.
    CTestVariantTable returned;
    returned.SetFanCap(20);
    returned.BuildIdentityWall();
    returned.AddPung(1, 5, 2);
    // Ten tiles, as the pung stands for three of the thirteen. The same four 5s all in the hand
    // count 2 as a concealed return in FAN_CASES; here they count 1 as an exposed one.
    returned.GiveHand(1, {5, 6, 7, 12, 13, 14, 22, 23, 24, 28});
    HuResult result;
    EXPECT_EQ(returned.EvaluateHu(1, returned.TakeTile(28), &result, ON_DISCARD), 3);
    EXPECT_EQ(result.nFan[FAN_ROW_EXPOSED_RETURN], 1);
    EXPECT_EQ(result.nFan[FAN_ROW_CONCEALED_RETURN], 0);

    // Four melds out, the win on the pair: four melds out and never the pair wait.
    CTestVariantTable four;
    four.SetFanCap(20);
    four.BuildIdentityWall();
    for (TileFace face : {1, 14, 23, 7})
        four.AddPung(1, face, 2);
    // A single tile is left and waits for its pair, the very shape that would otherwise count as a
    // pair wait.
    four.GiveHand(1, {29});
    HuResult melds;
    EXPECT_EQ(four.EvaluateHu(1, four.TakeTile(29), &melds, ON_DISCARD), 4);
    EXPECT_EQ(melds.nFan[FAN_ROW_FOUR_MELDS_OUT], 2);
    EXPECT_EQ(melds.nFan[FAN_ROW_PAIR_WAIT], 0);
    EXPECT_EQ(melds.nFan[FAN_ROW_ALL_PUNGS], 1);
}

TEST(VariantFanCounting, OneSuitCountsTheLaidOutMeldsWithTheHand)
{
    // The hand in the hand is all of the first suit; the pung laid out decides.
    const struct
    {
        TileFace pung;
        i32 nOneSuit;
    } cases[] = {{5, 2}, {15, 0}};
    // The pung of 5s keeps everything in faces 1 to 9 and gives 2; the pung of 15s brings in a
    // second suit and gives 0.
    for (const auto& c : cases)
    {
        CTestVariantTable table;
        table.SetFanCap(20);
        table.BuildIdentityWall();
        table.AddPung(1, c.pung, 2);
        table.GiveHand(1, {1, 2, 3, 6, 7, 8, 9, 9, 9, 2});
        HuResult result;
        // Only a win is asked for, because the total changes with the suit rows while both hands
        // must still be complete.
        EXPECT_GT(table.EvaluateHu(1, table.TakeTile(2), &result, ON_DISCARD), 0) << c.pung;
        EXPECT_EQ(result.nFan[FAN_ROW_ONE_SUIT], c.nOneSuit) << c.pung;
    }
}

TEST(VariantFanCounting, DeclarationsCountOnlyInTheirCounters)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    // The last argument is what fills the dance row. The hand and winning tile are those of the
    // missing suit case, and the total stays 2 as it is there, so the dance counter of 2 adds
    // nothing to it.
    table.SetDeclarations(1, 0, 0, 1);
    table.GiveHand(1, {1, 2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 12, 12});
    HuResult result;
    EXPECT_EQ(table.EvaluateHu(1, table.TakeTile(19), &result, ON_DISCARD), 2);
    EXPECT_EQ(result.nFan[FAN_ROW_DANCE], 2);
    EXPECT_EQ(result.nFan[FAN_ROW_MISSING_SUIT], 1);
    EXPECT_EQ(result.nFan[FAN_ROW_PLAIN], 0);
}

TEST(VariantFanCounting, OneFanRefusalActsOnlyWithARestriction)
{
    const std::vector<TileFace> hand = {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 29, 29};
    CTestVariantTable table;
    table.BuildIdentityWall();
    table.GiveHand(1, hand);
    // One winning tile serves all the evaluations below, so their answers differ only through the
    // flags and settings.
    const TileId win = table.TakeTile(9);
    HuResult result;
    // Without a restriction a one-fan win stands even though the accepting flag is not passed.
    EXPECT_EQ(table.EvaluateHu(1, win, &result, HU_ON_DISCARD), 1);
    table.SetHuRestriction(1, 0);
    EXPECT_EQ(table.EvaluateHu(1, win, &result, HU_ON_DISCARD), 0);
    // The accepting flag overrides the restriction, which is still set.
    EXPECT_EQ(table.EvaluateHu(1, win, &result, ON_DISCARD), 1);
    // A declaration in the third argument lifts the refusal too: the call has the same flags as
    // the one that returned 0.
    table.SetDeclarations(1, 0, 1, 0);
    EXPECT_GT(table.EvaluateHu(1, win, &result, HU_ON_DISCARD), 0);
}

TEST(VariantFanCounting, AFanMinimumRefusesSmallerWins)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    // The hand is worth 1, so a minimum of 2 refuses it, although ON_DISCARD carries the flag that
    // accepts one fan.
    table.SetFanMinimum(2);
    table.GiveHand(1, {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 29, 29});
    HuResult result;
    EXPECT_EQ(table.EvaluateHu(1, table.TakeTile(9), &result, ON_DISCARD), 0);
}

TEST(VariantFanCounting, PlainCountSkipsTheStyleRows)
{
    CTestVariantTable table;
    table.SetFanCap(20);
    table.BuildIdentityWall();
    table.GiveHand(1, {1, 1, 1, 1, 3, 3, 3, 3, 5, 5, 7, 7, 9});
    HuResult result;
    // The same hand totals 9 in FAN_CASES. The plain count ignores its one suit and missing suit
    // and takes the two fours of a kind as ordinary pairs, so the row is seven pairs with 2, not
    // the phoenix row with 4.
    EXPECT_EQ(table.EvaluateHu(1, table.TakeTile(9), &result, ON_DISCARD | HU_PLAIN_COUNT), 4);
    EXPECT_EQ(result.nFan[FAN_ROW_SEVEN_PAIRS], 2);
    EXPECT_EQ(result.nFan[FAN_ROW_ONE_SUIT], 0);
    EXPECT_EQ(result.nFan[FAN_ROW_MISSING_SUIT], 0);
}

TEST(VariantFanTable, RowsValuesAndNames)
{
    std::string text;
    for (int nRow = 0; nRow < FAN_ROWS; ++nRow)
    {
        const auto& name = FAN_TABLE.aNames[static_cast<std::size_t>(nRow)];
        // The last byte of each fixed-size name must be zero, so that reading it as a C string, as
        // the final check does, ends inside the array.
        EXPECT_EQ(name.back(), '\0');
        text += std::string(name.data(), strnlen(name.data(), name.size()));
        // A separator goes between rows and not after the last one, so empty names still show up
        // in the joined text.
        if (nRow + 1 < FAN_ROWS)
            text += "|";
    }
    // Counts bytes, not characters, and includes the separators.
    EXPECT_EQ(text.size(), 169u);
    // Two separators at the very end mean that the last two names are empty.
    EXPECT_EQ(text.substr(text.size() - 2), "||");
    EXPECT_EQ(FanValue(FAN_ROW_HEAVENLY), 5);
    EXPECT_EQ(FanValue(FAN_ROW_PHOENIX_SEVEN_PAIRS), 4);
    EXPECT_EQ(FanValue(24), 2);
    EXPECT_EQ(FanValue(26), 0);
    EXPECT_EQ(FanValue(32), 0);
    EXPECT_EQ(std::string(FAN_TABLE.aNames[0].data()), "屁胡");
}

TEST(VariantFanTable, PointsAndMultipliers)
{
    CTestVariantTable table;
    const i32 counters[] = {1, 2, -3, 1, 0, -2};
    // Counters are applied in order: a positive one adds to the running sum and a negative one
    // multiplies it by its size. Here 1 + 2 = 3, times 3 is 9, plus 1 is 10, the 0 changes
    // nothing, and times 2 gives 20.
    EXPECT_EQ(table.SumFanPoints(counters), ((1 + 2) * 3 + 1) * 2);
    // The sizes of the negative counters are added, not multiplied: 3 + 2 = 5.
    EXPECT_EQ(table.SumFanMultipliers(counters), 5);
}

} // namespace
