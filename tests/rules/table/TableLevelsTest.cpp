/*
 * Checks the lookups that turn scores into levels, levels into stake multipliers and titles, and
 * the lowest silver into a stake.
 */
#include "rules/table/TableLevels.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace
{

TEST(TableLevelsTest, ScoreThresholdsGiveLevels)
{
    struct Case
    {
        i32 nScore, nUnit;
        int nLevel;
    };
    // The values stand on both sides of a threshold, such as 9 and 10. Level 19 is the highest,
    // and negative scores get 0. The unit scales the thresholds: with unit 2, level 1 starts at 20
    // and level 19 at 86640 * 2 = 173280.
    const Case cases[] = {{-5, 1, 0},       {0, 1, 0},   {9, 1, 0},      {10, 1, 1},
                          {29, 1, 1},       {100, 1, 4}, {86639, 1, 18}, {86640, 1, 19},
                          {2000000, 1, 19}, {10, 2, 0},  {20, 2, 1},     {173280, 2, 19}};
    for (const Case& c : cases)
        EXPECT_EQ(GetScoreLevel(c.nScore, c.nUnit), c.nLevel) << c.nScore << " unit " << c.nUnit;
}

TEST(TableLevelsTest, StakeFromTheLowestValue)
{
    const i32 rich[] = {150, 1000, 90000, 5000};
    EXPECT_EQ(CalcStakeFromMinimum(rich, -1, 4), 1);
    const i32 doubling[] = {800, 1600, 3200, 6400};
    EXPECT_EQ(CalcStakeFromMinimum(doubling, 20, 4), 24);
    const i32 odd[] = {1999, 5000};
    EXPECT_EQ(CalcStakeFromMinimum(odd, 0, 2), 16) << "19 -> 2^4";
    const i32 negative[] = {5000, -30};
    EXPECT_EQ(CalcStakeFromMinimum(negative, 9, 2), 1);
}

TEST(TableLevelsTest, StakeMultiplierOfTheLowestLevel)
{
    const i32 scores[] = {86640, 100, 20640};
    // The lowest score, 100, is at level 4 and decides the multiplier, whatever its position. With
    // no players the result is 1.
    EXPECT_EQ(GetStakeMultiplier(scores, 0, 3, 1), 5);
    const i32 top[] = {86640, 90000};
    EXPECT_EQ(GetStakeMultiplier(top, 0, 2, 1), 190);
    EXPECT_EQ(GetStakeMultiplier(top, 0, 0, 1), 1);
}

TEST(TableLevelsTest, TitlesAreLookedUpByLevel)
{
    LevelTitleMap titles;
    LevelTitle title;
    std::snprintf(title.szTitle, sizeof title.szTitle, "%s", "gold");
    titles[3] = title;
    char out[32] = "keep";
    // A missing level returns 0 and leaves the caller's text as it was.
    EXPECT_EQ(LookupMapText(titles, 4, out), 0);
    EXPECT_STREQ(out, "keep");
    EXPECT_EQ(LookupMapText(titles, 3, out), 1);
    EXPECT_STREQ(out, "gold");
}

} // namespace
