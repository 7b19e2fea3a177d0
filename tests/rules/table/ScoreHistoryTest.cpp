/*
 * Checks that per-round results wrap after thirty rounds while totals keep growing, and that bad
 * rounds or seats change nothing.
 */
#include "rules/table/ScoreHistory.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

TEST(ScoreHistoryTest, RoundsFormARingOfThirtyWhileTotalsKeepEverything)
{
    ScoreHistory history;
    // Each result equals its round number, so a slot shows which round wrote it. Round 31 lands in
    // slot (31 - 1) % 30 = 0.
    for (int nRound = 1; nRound <= 31; ++nRound)
        history.AddResult(nRound, 2, nRound);
    EXPECT_EQ(history.aResults[2][0], 31); // round 31 overwrote round 1
    EXPECT_EQ(history.aResults[2][1], 2);
    EXPECT_EQ(history.aResults[2][29], 30);
    EXPECT_EQ(history.aTotals[2], 31 * 32 / 2);
    EXPECT_EQ(history.aTotals[0], 0);
}

TEST(ScoreHistoryTest, RoundsBelowOneAndSeatsOutsideTheHistoryAreIgnored)
{
    ScoreHistory history;
    history.AddResult(0, 1, 50);
    history.AddResult(-3, 1, 50);
    history.AddResult(1, 8, 50);
    history.AddResult(1, -1, 50);
    const ScoreHistory empty;
    // Comparing all bytes also catches a stray write to another seat or total.
    EXPECT_EQ(0, std::memcmp(&history, &empty, sizeof history));
}

} // namespace
