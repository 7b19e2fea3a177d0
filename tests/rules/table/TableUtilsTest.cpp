/*
 * Pins down the table helpers that take an array with a count, the arithmetic that walks the wall
 * from its tail, and the split of a tick difference into seconds and minutes. The tests share no
 * state. Output arguments start from values such as 9 or -1, so a helper that fails to write one
 * is noticed.
 */
#include "rules/table/TableUtils.h"

#include "host/Clock.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{

TEST(TableUtilsTest, FlagTestsOverSeatWords)
{
    // Only 0x4 is set in all three words: 0x6 lacks 0x4000 and 0x4004 lacks 0x2.
    const i32 words[] = {0x4006, 0x6, 0x4004};
    EXPECT_EQ(AllHaveFlag4(words, 3), 1);
    EXPECT_EQ(AllHaveFlag2(words, 3), 0);
    EXPECT_EQ(AllHaveFlag4000(words, 3), 0);
    EXPECT_EQ(AllHaveFlags(words, 3, 0x6), 0);
    EXPECT_EQ(AnyHasFlags(words, 3, 0x4006), 1);
    EXPECT_EQ(AnyHasFlags(words, 3, 0x8), 0);
    // With no words to look at, the "all" test holds and the "any" test fails.
    EXPECT_EQ(AllHaveFlags(words, 0, 0x8), 1);
    EXPECT_EQ(AnyHasFlags(words, 0, 0x4), 0);
}

TEST(TableUtilsTest, TileArraysIgnoreEmptyPlaces)
{
    i32 tiles[5] = {7, 7, 7, 7, 7};
    FillEmptyTiles(tiles, 5);
    EXPECT_EQ(CountValidTiles(tiles, 5), 0);
    FillEmptyTiles(tiles, 0);

    const i32 hand[] = {3, -1, 9, -1, 12};
    EXPECT_EQ(CountValidTiles(hand, 5), 3);
    EXPECT_EQ(SumInts(hand, 5), 22);
    EXPECT_EQ(SumInts(hand, 0), 0);
    // The two -1 places do not count as a duplicate.
    EXPECT_EQ(AreTilesDistinct(hand, 5), 1);
    const i32 twice[] = {3, -1, 3};
    EXPECT_EQ(AreTilesDistinct(twice, 3), 0);
    EXPECT_EQ(ContainsTile(hand, 5, 9), 1);
    EXPECT_EQ(ContainsTile(hand, 5, -1), 0);
    EXPECT_EQ(ContainsTile(hand, 5, 4), 0);

    // The -1 here is skipped, not looked for, so 12 and 3 decide the answer.
    const i32 meld[] = {12, -1, 3};
    EXPECT_EQ(ContainsAllTiles(hand, 5, meld, 3), 1);
    const i32 other[] = {12, 4};
    EXPECT_EQ(ContainsAllTiles(hand, 5, other, 2), 0);
    const i32 a[] = {1, 2, 3};
    const i32 b[] = {3, 1, 2};
    const i32 c[] = {3, 1, 2, -1};
    EXPECT_EQ(SameTileSet(a, 3, b, 3), 1);
    EXPECT_EQ(SameTileSet(a, 3, c, 4), 0);
}

TEST(TableUtilsTest, TailPositionsTakeTwoPerStackBackwards)
{
    struct Case
    {
        int nStart, nSkip, nTotal, nDrawnBefore;
        int nPos, nDrawnAfter, nSkipped;
    };
    // From start 10 the positions run 8, 9, 6, 7. Start 1 wraps from -1 to 107. A skipped position
    // uses up a draw: with 8 skipped the answer is 9 and the count goes from 0 to 2. After 300
    // draws from 0 the raw position is -302, which needs three wraps of 108 to reach 22.
    const Case cases[] = {
        {10, -1, 108, 0, 8, 1, 0}, {10, -1, 108, 1, 9, 2, 0},     {10, -1, 108, 2, 6, 3, 0},
        {10, -1, 108, 3, 7, 4, 0}, {1, -1, 108, 0, 107, 1, 0},    {10, 8, 108, 0, 9, 2, 1},
        {1, 107, 108, 0, 0, 2, 1}, {0, -1, 108, 300, 22, 301, 0},
    };
    for (const Case& c : cases)
    {
        int nDrawn = c.nDrawnBefore;
        int nSkipped = -1;
        EXPECT_EQ(GetTailWallPosition(c.nStart, c.nSkip, c.nTotal, nDrawn, nSkipped), c.nPos) << c.nStart;
        EXPECT_EQ(nDrawn, c.nDrawnAfter);
        EXPECT_EQ(nSkipped, c.nSkipped);
    }
}

TEST(TableUtilsTest, ElapsedTimeWithAndWithoutAStart)
{
    int nSeconds = 9;
    int nMinutes = 9;
    EXPECT_EQ(GetElapsedTime(0, nSeconds, nMinutes, 1000), 0);
    EXPECT_EQ(nSeconds, 0);
    EXPECT_EQ(nMinutes, 0);
    const u32 nStart = host::GetTickCount32() - 125000;
    EXPECT_EQ(GetElapsedTime(nStart, nSeconds, nMinutes, 1000), 1);
    EXPECT_EQ(nSeconds, 125);
    EXPECT_EQ(nMinutes, 2);
    // Passing the cap of 100 clears the seconds, yet the call still returns 1, unlike the case
    // without a start.
    EXPECT_EQ(GetElapsedTime(nStart, nSeconds, nMinutes, 100), 1);
    EXPECT_EQ(nSeconds, 0) << "above the cap counts as nothing";
}

} // namespace
