/*
 * Checks the random helpers for range, spread and variety: single numbers, dice throws and
 * permutations. The results differ from run to run, so the tests use wide limits instead of fixed
 * values.
 */
#include "rules/table/TableRandom.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

TEST(TableRandomTest, ValuesStayInTheirRanges)
{
    std::array<int, 7> counts = {};
    for (int i = 0; i < 7000; ++i)
    {
        const int n = RandomBelow(7);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
        ++counts[static_cast<std::size_t>(n)];
        const int r = RandomInRange(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 3);
    }
    // Every value turns up about equally often (expected 1000 each).
    for (int nCount : counts)
    {
        // The standard deviation is about 29, so a fair generator stays within 200 of the mean in
        // practically every run.
        EXPECT_GT(nCount, 800);
        EXPECT_LT(nCount, 1200);
    }
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(RandomBelow(1), 0);
    EXPECT_EQ(RandomInRange(5, 5), 5);
}

TEST(TableRandomTest, ThrowsWithinOneSecondDiffer)
{
    // Seeding from the clock made every throw of one second the same; one generator does not.
    std::set<std::pair<int, int>> throws;
    for (int i = 0; i < 50; ++i)
    {
        int nDie1 = 0;
        int nDie2 = 0;
        EXPECT_EQ(RollDice(nDie1, nDie2, 0), 1);
        ASSERT_GE(nDie1, 1);
        ASSERT_LE(nDie1, 6);
        ASSERT_GE(nDie2, 1);
        ASSERT_LE(nDie2, 6);
        throws.emplace(nDie1, nDie2);
    }
    // There are 36 possible pairs, so fifty independent throws give far more than five.
    EXPECT_GT(throws.size(), 5u);
}

TEST(TableRandomTest, PermutationsHoldEveryValueOnceAndVary)
{
    // The filler -7 is no valid value, so an unwritten slot would sort to the front and fail the
    // check.
    std::vector<i32> first(108, -7);
    std::vector<i32> second(108, -7);
    EXPECT_EQ(RandomPermutation(first.data(), 108, 0), 1);
    EXPECT_EQ(RandomPermutation(second.data(), 108, 0), 1);
    EXPECT_NE(first, second) << "two shuffles of the same second with the same seed";
    std::sort(first.begin(), first.end());
    for (int i = 0; i < 108; ++i)
        EXPECT_EQ(first[static_cast<std::size_t>(i)], i);
    // A null target is accepted and reported as success.
    EXPECT_EQ(RandomPermutation(nullptr, 5, 0), 1);
}

} // namespace
