/*
 * Gives the hand checks a hand and a winning tile, then looks at whether they accept it, which
 * wait they put in dwWait and which meld they record last, the one the winning tile completed.
 * CheckHu chooses among the waits that hold, while each CheckHuWith... function answers for its
 * own wait alone. The first tests play without jokers; the later ones add a joker tile and the
 * rule flags that widen or restrict its use. Several tests pass one record to call after call, and
 * the expectations after a win are for that win's melds alone.
 */
#include "rules/tiles/HuWaitChecks.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuCheck.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/rules/tiles/HuTestSupport.h"
#include "tests/rules/tiles/TestHands.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

constexpr u32 WAIT_RULES = MJ_OPTIONS_VARIANT;
constexpr u32 WAIT_PATTERNS = MJ_FAN_OPTIONS_VARIANT;

// Three melds that take no part in the wait.
const std::vector<TileFace> BODY = {14, 15, 16, 24, 25, 26, 28, 28, 28};

// Adds the nine tiles of BODY to the four given, which makes a hand of thirteen; the winning tile
// is the fourteenth and is passed to the checks separately. Counts are added up, so a face that is
// also in BODY would simply be held more often.
TileCounts WithBody(std::initializer_list<TileFace> faces)
{
    TileCounts counts = CountsOf(faces);
    for (const TileFace f : BODY)
    {
        ++counts[static_cast<std::size_t>(f)];
    }
    return counts;
}

// A hand without its winning tile, and what the check must report once that tile is added. Tests
// that look only at the wait leave last empty.
struct WaitCase
{
    const char* name;
    TileCounts counts;
    TileFace winning;
    u32 wait;
    MeldEntry last;
};

TEST(HuWaitChecksTest, CheckHuNamesTheWaitTheTileCompleted)
{
    // The wait depends on what the other tiles of the meld could have taken, not on where the
    // winning tile ends up. 2-3 also takes a 4, so winning on the 1 is two-sided, while 1-2 takes
    // nothing but a 3 and is an edge.
    const WaitCase cases[] = {
        {"two-sided low end", WithBody({1, 1, 2, 3}), 4, WAIT_TWO_SIDED, {HU_MELD_RUN, {2, 3, 4, 0}}},
        {"two-sided on the 1", WithBody({2, 3, 5, 5}), 1, WAIT_TWO_SIDED, {HU_MELD_RUN, {1, 2, 3, 0}}},
        {"two-sided on the 9", WithBody({7, 8, 1, 1}), 9, WAIT_TWO_SIDED, {HU_MELD_RUN, {7, 8, 9, 0}}},
        {"edge 3 to 1-2", WithBody({1, 2, 5, 5}), 3, WAIT_EDGE, {HU_MELD_RUN, {1, 2, 3, 0}}},
        {"edge 7 to 8-9", WithBody({8, 9, 5, 5}), 7, WAIT_EDGE, {HU_MELD_RUN, {7, 8, 9, 0}}},
        {"closed 5 in 4-6", WithBody({4, 6, 1, 1}), 5, WAIT_CLOSED, {HU_MELD_RUN, {4, 5, 6, 0}}},
        {"pung from a pair", WithBody({1, 1, 5, 5}), 5, WAIT_PUNG, {HU_MELD_PUNG, {5, 5, 5, 0}}},
        {"pair beside a pung, no other pair",
         WithBody({1, 1, 1, 9}),
         9,
         WAIT_PAIR,
         {HU_MELD_PAIR, {9, 9, 0, 0}}},
    };
    for (const WaitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HuResult result;
        // Stops the test when there is no win, since the wait and the last meld are only
        // meaningful after one.
        ASSERT_EQ(
            CheckHu(c.counts, Tile(c.winning), -1, -1, WAIT_RULES, WAIT_PATTERNS, result, HU_ON_DISCARD, 0),
            MJ_HU);
        EXPECT_EQ(result.dwWait, c.wait);
        EXPECT_EQ(LastEntry(result), c.last);
    }
}

TEST(HuWaitChecksTest, EachWaitCheckerHoldsOnlyForItsWait)
{
    using Checker = i32 (*)(const TileCounts&, TileId, TileId, TileId, u32, u32, HuResult&, u32);
    struct Row
    {
        Checker check;
        u32 wait;
    };
    const Row rows[] = {{CheckHuWithPairWait, WAIT_PAIR},
                        {CheckHuWithPungWait, WAIT_PUNG},
                        {CheckHuWithClosedWait, WAIT_CLOSED},
                        {CheckHuWithEdgeWait, WAIT_EDGE},
                        {CheckHuWithTwoSidedWait, WAIT_TWO_SIDED}};
    // Each of these hands has one reading only. With 1-1-5-5 and a winning 5, the pair must be the
    // 1s, as pairing the 5s would leave 1-1-5 over, so the pung checker alone may accept it.
    const WaitCase hands[] = {
        {"two-sided", WithBody({1, 1, 2, 3}), 4, WAIT_TWO_SIDED, {}},
        {"edge", WithBody({1, 2, 5, 5}), 3, WAIT_EDGE, {}},
        {"closed", WithBody({4, 6, 1, 1}), 5, WAIT_CLOSED, {}},
        {"pung", WithBody({1, 1, 5, 5}), 5, WAIT_PUNG, {}},
    };
    for (const WaitCase& hand : hands)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << hand.name << " against wait " << row.wait);
            HuResult result;
            const i32 nExpected = row.wait == hand.wait ? MJ_HU : 0;
            EXPECT_EQ(row.check(hand.counts, Tile(hand.winning), -1, -1, WAIT_RULES, WAIT_PATTERNS, result,
                                HU_SELF_DRAWN),
                      nExpected);
        }
    }
}

TEST(HuWaitChecksTest, NineGatesWinsOnEveryTileOfItsSuit)
{
    // 1112345678999 of one suit: the run-against-pung choice differs with every winning tile.
    const TileCounts nineGates = CountsOf({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9});
    // Some tiles allow two readings, and these values fix which one CheckHu reports. A winning 1
    // gives 111 123 456 789 99, where it completes the pung or joins 2-3, and the pung is named. A
    // winning 3 gives 11 123 345 678 999, where it closes 1-2 or joins 4-5, and the edge is named.
    const std::pair<TileFace, u32> waits[] = {
        {1, WAIT_PUNG},      {2, WAIT_PAIR}, {3, WAIT_EDGE}, {4, WAIT_TWO_SIDED}, {5, WAIT_PAIR},
        {6, WAIT_TWO_SIDED}, {7, WAIT_EDGE}, {8, WAIT_PAIR}, {9, WAIT_PUNG},
    };
    for (const auto& [face, wait] : waits)
    {
        SCOPED_TRACE(face);
        HuResult result;
        EXPECT_EQ(
            CheckHuShape(nineGates, Tile(face), -1, -1, WAIT_RULES, WAIT_PATTERNS, result, HU_SELF_DRAWN),
            MJ_HU);
        ASSERT_EQ(CheckHu(nineGates, Tile(face), -1, -1, WAIT_RULES, WAIT_PATTERNS, result, HU_SELF_DRAWN, 0),
                  MJ_HU);
        EXPECT_EQ(result.dwWait, wait);
        // Unused slots are 0, so counting the others gives the tiles recorded. Fourteen also shows
        // that the melds of the CheckHuShape call above were not left in front of the new ones.
        i32 nTiles = 0;
        for (i32 i = 0; i < result.nMeldCount; ++i)
        {
            for (const TileFace f : result.melds[i].nFace)
            {
                nTiles += f != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(nTiles, 14);
    }
    for (const TileFace other : {11, 19, 21, 31})
    {
        HuResult result;
        EXPECT_EQ(
            CheckHu(nineGates, Tile(other), -1, -1, WAIT_RULES, WAIT_PATTERNS, result, HU_SELF_DRAWN, 0), 0)
            << other;
    }
}

// ---- jokers (never in this game, but the table model asks) -------------------------

constexpr TileId JOKER = 114;       // every last dragon is a joker
constexpr TileId OTHER_JOKER = 121; // another copy of it
// The face of both ids above. Jokers in a hand are counted under it, and -37 in a meld marks a
// slot that such a joker fills.
constexpr TileFace WAIT_JOKER_FACE = 37;

// Thirteen tiles with three runs and a pung complete, which leaves the joker alone: whatever tile
// comes next can pair with it.
const TileCounts NEEDS_PAIR = CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, WAIT_JOKER_FACE});

TEST(HuWaitChecksTest, AJokerPairsWithTheWinningTile)
{
    HuResult result;
    ASSERT_EQ(
        CheckHuWithJokerPairWait(NEEDS_PAIR, Tile(25), JOKER, -1, RULE_JOKERS, 0, result, HU_SELF_DRAWN),
        MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_JOKER_PAIR);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_PAIR, {25, -WAIT_JOKER_FACE, 0, 0}}));

    // Not on another seat's tile; the plain pair wait still holds there.
    EXPECT_EQ(
        CheckHuWithJokerPairWait(NEEDS_PAIR, Tile(25), JOKER, -1, RULE_JOKERS, 0, result, HU_ON_DISCARD), 0);
    // The same tiles and the same last meld as above, but the plain checker reports WAIT_PAIR and
    // also accepts a discard, so only dwWait tells the two readings apart.
    ASSERT_EQ(CheckHuWithPairWait(NEEDS_PAIR, Tile(25), JOKER, -1, RULE_JOKERS, 0, result, HU_ON_DISCARD),
              MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_PAIR);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_PAIR, {25, -WAIT_JOKER_FACE, 0, 0}}));

    // Each of these two flags takes the pair with a joker away in one situation: the first on a
    // discard, the second on a robbed kong.
    EXPECT_EQ(CheckHuWithPairWait(NEEDS_PAIR, Tile(25), JOKER, -1, RULE_JOKERS | RULE_JOKER_PAIR_SELF_DRAWN,
                                  0, result, HU_ON_DISCARD),
              0);
    EXPECT_EQ(CheckHuWithPairWait(NEEDS_PAIR, Tile(25), JOKER, -1,
                                  RULE_JOKERS | RULE_NO_JOKER_PAIR_ON_ROB_KONG, 0, result, HU_ROB_KONG),
              0);
}

TEST(HuWaitChecksTest, AWinningJokerIsWildOnlyWhenSelfDrawn)
{
    // No joker is held here. Only the winning tile is one, and it has to act as a 25 to pair with
    // the single 25. Taken from a discard it is not wild, and the hand stays incomplete.
    const TileCounts hand = CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, 25});
    HuResult result;
    EXPECT_EQ(CheckHuShape(hand, OTHER_JOKER, JOKER, -1, RULE_JOKERS, 0, result, HU_ON_DISCARD), 0);
    EXPECT_EQ(CheckHu(hand, OTHER_JOKER, JOKER, -1, RULE_JOKERS, 0, result, HU_ON_DISCARD, 0), 0);
    ASSERT_EQ(CheckHuWithPairWait(hand, OTHER_JOKER, JOKER, -1, RULE_JOKERS, 0, result, HU_SELF_DRAWN),
              MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_PAIR);
    // This checker records the wild winning tile as the face it stands for, 25, and not as -37.
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_PAIR, {25, 25, 0, 0}}));
}

TEST(HuWaitChecksTest, AJokerPairedWithTheWinningJoker)
{
    const TileCounts lone = CountsOf({WAIT_JOKER_FACE});
    HuResult result;
    ASSERT_EQ(CheckHuWithPairWait(lone, OTHER_JOKER, JOKER, -1, RULE_JOKERS, 0, result, HU_SELF_DRAWN),
              MJ_HU);
    ASSERT_EQ(result.nMeldCount, 1);
    // With two jokers there is no ordinary face to name the pair by: the winning tile's slot holds
    // 0, and only the joker from the hand appears as -37.
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_PAIR, {0, -WAIT_JOKER_FACE, 0, 0}}));
}

TEST(HuWaitChecksTest, JokersMeldNaturallyOnAnotherSeatsJoker)
{
    constexpr TileId FIVE_JOKER = 4; // every 5 of the first suit
    // Tile 13 is another copy of the 5, as ids within a suit repeat their faces every nine: 13 - 9
    // = 4. On a discard it can only win as a plain pung of 5s with the two held, which needs
    // RULE_JOKER_MELDS.
    const TileCounts hand = CountsOf({5, 5, 1, 2, 3, 14, 15, 16, 24, 25, 26, 28, 28});
    HuResult result;
    EXPECT_EQ(
        CheckHuShape(hand, 13, FIVE_JOKER, -1, RULE_JOKERS | RULE_JOKER_MELDS, 0, result, HU_ON_DISCARD),
        MJ_HU);
    EXPECT_EQ(CheckHuShape(hand, 13, FIVE_JOKER, -1, RULE_JOKERS, 0, result, HU_ON_DISCARD), 0);
    // Self-drawn, the three 5s are wild: each fills a slot as the joker's face.
    ASSERT_EQ(CheckHuShape(hand, 13, FIVE_JOKER, -1, RULE_JOKERS, 0, result, HU_SELF_DRAWN), MJ_HU);
    // CheckHuShape writes the wild winning tile as -5 too, unlike the pair checker above, so the
    // two 5s of the hand and the drawn one give three joker slots and no plain 5.
    i32 nJokerSlots = 0;
    for (i32 i = 0; i < result.nMeldCount; ++i)
    {
        for (const TileFace f : result.melds[i].nFace)
        {
            EXPECT_NE(f, 5);
            nJokerSlots += f == -5 ? 1 : 0;
        }
    }
    EXPECT_EQ(nJokerSlots, 3);
}

TEST(HuWaitChecksTest, AJokerFillsTheOtherSideOfARun)
{
    // The joker can stand for the 6 or for the 3. As 6 it makes 4-6 closed around the 5, as 3 it
    // makes 3-4 open on both sides; CheckHu reports the closed wait when both are allowed. The
    // joker's slot in the run shows which was chosen.
    const TileCounts hand = WithBody({4, 1, 1, WAIT_JOKER_FACE});
    HuResult result;
    ASSERT_EQ(CheckHu(hand, Tile(5), JOKER, -1, RULE_JOKERS, 0, result, HU_ON_DISCARD, 0), MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_CLOSED);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_RUN, {4, 5, -WAIT_JOKER_FACE, 0}}));

    // A closed wait by joker only when self-drawn: the two-sided reading takes over.
    ASSERT_EQ(CheckHu(hand, Tile(5), JOKER, -1, RULE_JOKERS | RULE_JOKER_CLOSED_SELF_DRAWN, 0, result,
                      HU_ON_DISCARD, 0),
              MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_TWO_SIDED);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_RUN, {-WAIT_JOKER_FACE, 4, 5, 0}}));
}

TEST(HuWaitChecksTest, AJokerCompletesAPungOrAnEdge)
{
    HuResult result;
    // The 9 could also pair with the single 9 while the joker joins the 5s. The pung checker must
    // find the other reading, with 5-5 as the pair and the joker as the third 9.
    const TileCounts onePair = WithBody({5, 5, 9, WAIT_JOKER_FACE});
    ASSERT_EQ(CheckHuWithPungWait(onePair, Tile(9), JOKER, -1, RULE_JOKERS, 0, result, HU_SELF_DRAWN), MJ_HU);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_PUNG, {9, 9, -WAIT_JOKER_FACE, 0}}));

    // The joker stands for the 1, which turns the lone 2 into 1-2 waiting on the 3. The flag in
    // the last check takes this reading away on a discard.
    const TileCounts edge = WithBody({2, 5, 5, WAIT_JOKER_FACE});
    ASSERT_EQ(CheckHuWithEdgeWait(edge, Tile(3), JOKER, -1, RULE_JOKERS, 0, result, HU_SELF_DRAWN), MJ_HU);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_RUN, {-WAIT_JOKER_FACE, 2, 3, 0}}));
    EXPECT_EQ(CheckHuWithEdgeWait(edge, Tile(3), JOKER, -1, RULE_JOKERS | RULE_JOKER_EDGE_SELF_DRAWN, 0,
                                  result, HU_ON_DISCARD),
              0);
}

TEST(HuWaitChecksTest, HonourRunsWaitOnEitherOtherHonour)
{
    const TileCounts hand = WithBody({31, 32, 1, 1});
    HuResult result;
    EXPECT_EQ(CheckHu(hand, Tile(33), -1, -1, 0, 0, result, HU_SELF_DRAWN, 0), 0);
    // Honours form runs only under RULE_HONOUR_RUNS. A run may skip an honour, as in 31-32-34, so
    // 31-32 can take the 33 or the 34 and the wait counts as two-sided.
    ASSERT_EQ(CheckHu(hand, Tile(33), -1, -1, RULE_HONOUR_RUNS, 0, result, HU_SELF_DRAWN, 0), MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_TWO_SIDED);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_RUN, {31, 32, 33, 0}}));
}

TEST(HuWaitChecksTest, AJokerThreeBelowMakesTheLowEdge)
{
    // With the 1 of the suit as joker, 2-3 waiting on a 4 counts as an edge.
    const TileCounts hand = WithBody({2, 3, 5, 5});
    HuResult result;
    EXPECT_EQ(CheckHuWithEdgeWait(hand, Tile(4), -1, -1, 0, 0, result, HU_SELF_DRAWN), 0);
    // The hand holds no joker: naming the 1 as the joker face is enough to change the wait, as 4 -
    // 3 = 1. With RULE_JOKER_SUBSTITUTE added, the checker no longer accepts the edge.
    ASSERT_EQ(CheckHuWithEdgeWait(hand, Tile(4), Tile(1), -1, RULE_JOKERS, 0, result, HU_SELF_DRAWN), MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_EDGE);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_RUN, {2, 3, 4, 0}}));
    EXPECT_EQ(CheckHuWithEdgeWait(hand, Tile(4), Tile(1), -1, RULE_JOKERS | RULE_JOKER_SUBSTITUTE, 0, result,
                                  HU_SELF_DRAWN),
              0);
}

} // namespace
