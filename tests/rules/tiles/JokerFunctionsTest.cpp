/*
 * Checks how jokers are recognised, by tile id and by face, how they are counted in a hand, and
 * which face serves as their substitute. A joker id names a whole face, so its other copies are
 * jokers as well, and -1 means that there is none. The second joker is considered only when the
 * first is set.
 */
#include "rules/tiles/JokerFunctions.h"

#include "rules/tiles/RuleFlags.h"
#include "tests/rules/tiles/TestHands.h"

#include <gtest/gtest.h>

namespace
{

constexpr TileId JOKER_FIVE = 4;     // face 5
constexpr TileId JOKER_FIFTEEN = 40; // face 15

TEST(JokerFunctionsTest, NoFaceIsAJokerWithoutTheRule)
{
    // Starts below zero because negative faces occur too, as joker slots in melds; without
    // RULE_JOKERS none of them may pass.
    for (TileFace face = -10; face < TILE_FACE_SLOTS; ++face)
    {
        EXPECT_EQ(IsJokerFace(face, JOKER_FIVE, JOKER_FIFTEEN, 0), 0) << face;
    }
}

TEST(JokerFunctionsTest, SecondJokerAloneNeverMakesAJoker)
{
    EXPECT_EQ(IsJokerFace(15, -1, JOKER_FIFTEEN, RULE_JOKERS), 0);
    EXPECT_EQ(IsJokerTile(JOKER_FIFTEEN, -1, JOKER_FIFTEEN, RULE_JOKERS), 0);
}

TEST(JokerFunctionsTest, EveryCopyOfAJokerFaceIsAJoker)
{
    EXPECT_EQ(IsJokerFace(5, JOKER_FIVE, -1, RULE_JOKERS), 1);
    EXPECT_EQ(IsJokerFace(15, JOKER_FIVE, -1, RULE_JOKERS), 0);
    EXPECT_EQ(IsJokerFace(15, JOKER_FIVE, JOKER_FIFTEEN, RULE_JOKERS), 1);
    EXPECT_EQ(IsJokerFace(0, JOKER_FIVE, -1, RULE_JOKERS), 0);
    // Ids within a suit repeat their faces every nine, so 4, 13, 22 and 31 are the four 5s, while
    // id 5 is a 6.
    EXPECT_EQ(IsJokerTile(31, JOKER_FIVE, -1, RULE_JOKERS), 1); // the fourth 5
    EXPECT_EQ(IsJokerTile(5, JOKER_FIVE, -1, RULE_JOKERS), 0);
    EXPECT_EQ(IsJokerTile(-1, JOKER_FIVE, -1, RULE_JOKERS), 0);
}

TEST(JokerFunctionsTest, CountJokersInHandCountsBothKinds)
{
    const TileCounts counts = CountsOf({5, 5, 5, 15, 15, 1});
    i32 nSecond = 0;
    // The return value counts the first joker's face only, here three 5s. The two 15s come back
    // through nSecond.
    EXPECT_EQ(CountJokersInHand(counts, JOKER_FIVE, JOKER_FIFTEEN, RULE_JOKERS, nSecond), 3);
    EXPECT_EQ(nSecond, 2);

    nSecond = 0;
    EXPECT_EQ(CountJokersInHand(counts, JOKER_FIVE, JOKER_FIFTEEN, 0, nSecond), 0);
    EXPECT_EQ(nSecond, 0);
    EXPECT_EQ(CountJokersInHand(counts, -1, JOKER_FIFTEEN, RULE_JOKERS, nSecond), 0);
    EXPECT_EQ(nSecond, 0);
    // A joker id that is no tile has no face to count.
    EXPECT_EQ(CountJokersInHand(counts, 500, 600, RULE_JOKERS, nSecond), 0);
    EXPECT_EQ(nSecond, 0);
}

TEST(JokerFunctionsTest, GetJokerFacesWritesOnlyRealJokers)
{
    // 99 marks a face that was not written: with one joker, face2 must keep it. The calls pass no
    // rule flags, so the faces are found without RULE_JOKERS.
    TileFace face1 = 99;
    TileFace face2 = 99;
    EXPECT_EQ(GetJokerFaces(JOKER_FIVE, -1, 0, face1, face2), 1);
    EXPECT_EQ(face1, 5);
    EXPECT_EQ(face2, 99);
    EXPECT_EQ(GetJokerFaces(JOKER_FIVE, JOKER_FIFTEEN, 0, face1, face2), 2);
    EXPECT_EQ(face2, 15);
    EXPECT_EQ(GetJokerFaces(-1, -1, 0, face1, face2), 0);
}

TEST(JokerFunctionsTest, DefaultSubstituteIsTheLastDragonWhateverTheJokers)
{
    EXPECT_EQ(GetJokerSubstituteFace(-1, -1, 0), 37);
    EXPECT_EQ(GetJokerSubstituteFace(JOKER_FIVE, JOKER_FIFTEEN, RULE_JOKERS | RULE_JOKER_SUBSTITUTE), 37);
    EXPECT_EQ(GetJokerSubstituteFace(500, 108, RULE_JOKERS), 37);
    // A match returns the substitute face itself, 37, and not 1; a miss returns 0.
    EXPECT_EQ(IsJokerSubstituteFace(37, -1, -1, 0), 37);
    EXPECT_EQ(IsJokerSubstituteFace(36, -1, -1, 0), 0);
    EXPECT_EQ(IsJokerSubstituteTile(114, -1, -1, 0), 37);
    EXPECT_EQ(IsJokerSubstituteTile(113, -1, -1, 0), 0);
    EXPECT_EQ(IsJokerSubstituteTile(-1, -1, -1, 0), 0);
}

} // namespace
