/*
 * Checks the two joker pools as a search uses them: take jokers, then put the counts back. The
 * smaller pool that still holds jokers is used first, and pool 1 goes first on a tie.
 */
#include "rules/tiles/JokerPools.h"

#include <gtest/gtest.h>

namespace
{

TEST(JokerPoolsTest, TakeJokersDrainsTheSmallerPoolFirst)
{
    i32 nSaved1 = 0;
    i32 nSaved2 = 0;
    i32 nPool1 = 3;
    i32 nPool2 = 1;
    // The saved counts are those from before the taking, 3 and 1, which is what lets
    // RestoreJokerPools undo it.
    EXPECT_EQ(TakeJokers(nSaved1, nSaved2, nPool1, nPool2, 2), 2);
    EXPECT_EQ(nSaved1, 3);
    EXPECT_EQ(nSaved2, 1);
    // First from pool 2 (smaller), then pool 1 (pool 2 is empty).
    EXPECT_EQ(nPool1, 2);
    EXPECT_EQ(nPool2, 0);

    EXPECT_EQ(RestoreJokerPools(nSaved1, nSaved2, nPool1, nPool2), 1);
    EXPECT_EQ(nPool1, 3);
    EXPECT_EQ(nPool2, 1);
}

TEST(JokerPoolsTest, TakeJokersStopsWhenBothPoolsAreEmpty)
{
    i32 nSaved1 = 0;
    i32 nSaved2 = 0;
    i32 nPool1 = 1;
    i32 nPool2 = 1;
    EXPECT_EQ(TakeJokers(nSaved1, nSaved2, nPool1, nPool2, 5), 2);
    EXPECT_EQ(nPool1, 0);
    EXPECT_EQ(nPool2, 0);
    EXPECT_EQ(TakeJokers(nSaved1, nSaved2, nPool1, nPool2, 1), 0);
}

TEST(JokerPoolsTest, TakeOneJokerPrefersPoolOneOnATie)
{
    i32 nPool1 = 2;
    i32 nPool2 = 2;
    // From 2 and 2 the tie goes to pool 1, which is then the smaller and is emptied before pool 2
    // is touched.
    EXPECT_EQ(TakeOneJoker(nPool1, nPool2, 5, 15), 5);
    EXPECT_EQ(TakeOneJoker(nPool1, nPool2, 5, 15), 5);
    EXPECT_EQ(TakeOneJoker(nPool1, nPool2, 5, 15), 15);
    EXPECT_EQ(TakeOneJoker(nPool1, nPool2, 5, 15), 15);
    EXPECT_EQ(TakeOneJoker(nPool1, nPool2, 5, 15), 0);
    EXPECT_EQ(nPool1, 0);
    EXPECT_EQ(nPool2, 0);
}

TEST(JokerPoolsTest, OffsetFaceAndIsEitherFace)
{
    EXPECT_EQ(OffsetFace(2, 3), 5);
    // A negative face gives 0 even though -1 + 3 would be positive.
    EXPECT_EQ(OffsetFace(-1, 3), 0);
    EXPECT_EQ(OffsetFace(2, -3), 0);
    EXPECT_EQ(IsEitherFace(5, 5, 7), 1);
    EXPECT_EQ(IsEitherFace(7, 5, 7), 1);
    EXPECT_EQ(IsEitherFace(6, 5, 7), 0);
}

} // namespace
