/*
 * Checks which claims a hand allows on a tile, at two levels. The OnCounts functions judge a table
 * of counts per face, while the Can functions take a hand of tile ids and also write the ids of
 * the hand tiles to use into the caller's slots. Ids and faces differ: ids 4, 13, 22 and 31 are
 * the four copies of face 5. The last tests cover the step that takes jokers out of the counts.
 */
#include "rules/tiles/ClaimTests.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/rules/tiles/TestHands.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

constexpr TileId CLAIM_JOKER_FIVE = 4; // every 5 of the first suit is a joker

// The fill of 99 is neither a tile used here nor TILE_NONE, so a slot that was never written can
// be told from one that was cleared.
std::vector<TileId> Slots(std::size_t n, TileId fill = 99)
{
    return std::vector<TileId>(n, fill);
}

TEST(ClaimTestsTest, ThisGameNeverRuns)
{
    const TileId hand[] = {0, 1, 3, 4, 6, 7, -1, -1};
    auto out = Slots(8);
    for (const TileId id : {2, 5, 8, 0})
    {
        // The counts hold every face of the suit, so a run exists for each claimed id and only the
        // rule bits can refuse it.
        EXPECT_EQ(TestChiOnCounts(CountsOf({1, 2, 4, 5, 7, 8, 3, 6, 9}), id, -1, -1, MJ_OPTIONS_VARIANT), 0);
        // The hand has both neighbours for the claimed 3, 6 and 9. A refusal must still clear all
        // eight slots.
        EXPECT_EQ(CanChi(hand, id, -1, -1, MJ_OPTIONS_VARIANT, out), 0);
        for (const TileId slot : out)
        {
            EXPECT_EQ(slot, TILE_NONE);
        }
    }
}

TEST(ClaimTestsTest, PengAndMingGangReturnTheHandTiles)
{
    // Two 5s (ids 4 and 13) among other tiles.
    const TileId twoFives[] = {0, 4, 20, 13, -1, 40};
    auto out = Slots(6);
    // Id 22 is a third 5, so the two in hand complete the pung. The claimed tile itself is not
    // written to the slots.
    EXPECT_EQ(CanPeng(twoFives, 22, -1, -1, 0, out), MJ_PENG);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(out[2], TILE_NONE);
    EXPECT_EQ(out[5], TILE_NONE);
    // A kong needs three in hand. The failed call also wipes the 4 and 13 left by the call before
    // it.
    EXPECT_EQ(CanMingGang(twoFives, 22, -1, -1, 0, out), 0);
    EXPECT_EQ(out[0], TILE_NONE);

    const TileId threeFives[] = {4, 0, 13, 31, 40};
    out = Slots(5);
    EXPECT_EQ(CanMingGang(threeFives, 22, -1, -1, 0, out), MJ_GANG);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(out[2], 31);
    EXPECT_EQ(out[3], TILE_NONE);
}

TEST(ClaimTestsTest, WrappersClearOnlyAsManySlotsAsTheyHave)
{
    const TileId hand[] = {4, 13, 0, 1};
    // Exactly two slots, the least a pung can use; clearing a fixed larger number would write past
    // the end.
    auto out = Slots(2);
    EXPECT_EQ(CanPeng(hand, 22, -1, -1, 0, out), MJ_PENG);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 13);
}

TEST(ClaimTestsTest, AnGangTakesTheLowestFaceHeldFourTimes)
{
    // Four 7s (6, 15, 24, 33) and four 2s (1, 10, 19, 28).
    const TileId hand[] = {6, 15, 1, 24, 10, 33, 19, 28, 50, -1};
    auto out = Slots(10);
    // The 7s come first in the hand, but the search goes by face, so the 2s win. Their ids come
    // out in hand order.
    EXPECT_EQ(CanAnGang(hand, -1, -1, 0, out), MJ_GANG);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(out[2], 19);
    EXPECT_EQ(out[3], 28);
    EXPECT_EQ(out[4], TILE_NONE);

    TileFace face = 99;
    // Three of a kind is not enough, and the failure resets face to 0 instead of leaving the 99.
    EXPECT_EQ(FindAnGangOnCounts(CountsOf({1, 1, 1, 2, 2, 2}), -1, -1, -1, 0, face), 0);
    EXPECT_EQ(face, 0);
}

TEST(ClaimTestsTest, AnGangSkipsJokersUnlessTheyMeld)
{
    const TileCounts counts = CountsOf({5, 5, 5, 5, 7, 7, 7, 7});
    TileFace face = 0;
    // Face 5 is lower and held four times, but it is the joker, so the search goes on to 7.
    EXPECT_EQ(FindAnGangOnCounts(counts, -1, CLAIM_JOKER_FIVE, -1, RULE_JOKERS, face), MJ_GANG);
    EXPECT_EQ(face, 7);
    EXPECT_EQ(FindAnGangOnCounts(counts, -1, CLAIM_JOKER_FIVE, -1, RULE_JOKERS | RULE_JOKER_MELDS, face),
              MJ_GANG);
    EXPECT_EQ(face, 5);
}

TEST(ClaimTestsTest, AJokerIsClaimedOnlyWhenJokersMeld)
{
    // The claimed id 22 is itself a joker. Three 5s with a 3 and a 4 are enough for pung, kong and
    // run alike, so each refusal below comes from the rule bits.
    const TileCounts counts = CountsOf({5, 5, 5, 3, 4});
    EXPECT_EQ(TestPengOnCounts(counts, 22, CLAIM_JOKER_FIVE, -1, RULE_JOKERS), 0);
    EXPECT_EQ(TestMingGangOnCounts(counts, 22, CLAIM_JOKER_FIVE, -1, RULE_JOKERS), 0);
    EXPECT_EQ(TestPengOnCounts(counts, 22, CLAIM_JOKER_FIVE, -1, RULE_JOKERS | RULE_JOKER_MELDS), MJ_PENG);
    EXPECT_EQ(TestMingGangOnCounts(counts, 22, CLAIM_JOKER_FIVE, -1, RULE_JOKERS | RULE_JOKER_MELDS),
              MJ_GANG);
    EXPECT_EQ(TestChiOnCounts(counts, 22, CLAIM_JOKER_FIVE, -1, RULE_JOKERS), 0);
    EXPECT_EQ(TestChiOnCounts(counts, 22, CLAIM_JOKER_FIVE, -1, RULE_JOKERS | RULE_JOKER_MELDS), MJ_CHI);
}

// One chi question: the claimed face, the faces in hand without it, the rule bits and the expected
// claim.
struct ChiCase
{
    TileFace tile;
    std::vector<TileFace> hand;
    u32 rules;
    i32 expected;
};

TEST(ClaimTestsTest, ChiFindsAnyWindowThroughTheTile)
{
    // Faces 31 to 34 run in any order with gaps: 34 with 31 and 33 is accepted though 32 is
    // missing. Faces 35 to 37 form their own group, so 36 with 34 and 35 fails. The later rows
    // cover rule bits: substitute or joker melds without RULE_JOKERS refuse even 1-2-3, and so
    // does adding honour runs to substitute plus jokers.
    const ChiCase cases[] = {
        {3, {1, 2}, 0, MJ_CHI},
        {9, {7, 8}, 0, MJ_CHI},
        {9, {8}, 0, 0},
        {1, {2, 3}, 0, MJ_CHI},
        {5, {4, 6}, 0, MJ_CHI},
        {5, {4, 16}, 0, 0},
        {1, {9, 11}, 0, 0},   // no run crosses from one suit into the next
        {21, {19, 22}, 0, 0}, // nor the other way
        {31, {32, 33}, 0, 0}, // no honour runs without the rule
        {31, {32, 33}, RULE_HONOUR_RUNS, MJ_CHI},
        {31, {32}, RULE_HONOUR_RUNS, 0},
        {34, {31, 33, 35}, RULE_HONOUR_RUNS, MJ_CHI},
        {36, {35, 37}, RULE_HONOUR_RUNS, MJ_CHI},
        {36, {35, 34}, RULE_HONOUR_RUNS, 0},
        {31, {32, 33}, RULE_HONOUR_RUNS | RULE_JOKER_SUBSTITUTE | RULE_JOKERS, 0},
        {3, {1, 2}, RULE_HONOUR_RUNS | RULE_JOKER_SUBSTITUTE | RULE_JOKERS, 0},
        {3, {1, 2}, RULE_JOKER_SUBSTITUTE, 0},
        {3, {1, 2}, RULE_JOKER_MELDS, 0},
        {3, {1, 2}, RULE_HONOUR_RUNS | RULE_JOKER_MELDS, 0},
        {3, {1, 2}, RULE_JOKER_SUBSTITUTE | RULE_JOKERS, MJ_CHI},
        {3, {1, 2}, RULE_JOKER_MELDS | RULE_JOKERS, MJ_CHI},
        {3, {1, 2}, RULE_HONOUR_RUNS, MJ_CHI},
        {3, {1, 2}, RULE_NO_CHI, 0},
    };
    for (const ChiCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tile " << c.tile << " rules " << c.rules);
        TileCounts counts{};
        for (const TileFace f : c.hand)
        {
            ++counts[static_cast<std::size_t>(f)];
        }
        // Tile turns the face into an id, since the claimed tile is passed as an id while the hand
        // is counted by face.
        EXPECT_EQ(TestChiOnCounts(counts, Tile(c.tile), -1, -1, c.rules), c.expected);
    }
}

TEST(ClaimTestsTest, ChiListsEveryUsablePairOfCopies)
{
    // 3, 4 (first copy), 4 (second copy), 6 of the first suit; claiming a 5.
    const TileId eightSlots[] = {2, 3, 12, 5, -1, -1, -1, -1};
    auto out = Slots(8);
    EXPECT_EQ(CanChi(eightSlots, 22, -1, -1, 0, out), MJ_CHI);
    // Four pairs of two ids: the 3 with each 4, then each 4 with the 6. Pairs are grouped by
    // window, and both copies of the 4 are listed because a player may choose either.
    const std::vector<TileId> expected = {2, 3, 2, 12, 3, 5, 12, 5};
    EXPECT_EQ(out, expected);

    const TileId sixSlots[] = {2, 3, 12, 5, -1, -1};
    out = Slots(8);
    EXPECT_EQ(CanChi(sixSlots, 22, -1, -1, 0, out), MJ_CHI);
    // A hand of six places limits the output to six slots, so the pair 12, 5 is dropped. The last
    // two slots are not even cleared and keep their 99.
    const std::vector<TileId> firstThree = {2, 3, 2, 12, 3, 5, 99, 99};
    EXPECT_EQ(out, firstThree);
}

TEST(ClaimTestsTest, FlowerNeedsTheFlowerInHand)
{
    // Id 136 has face 41, so holding 42 does not help. An ordinary tile such as id 0 is refused
    // even with its own face in hand.
    EXPECT_EQ(TestFlowerOnCounts(CountsOf({41}), 136, -1, -1, 0), MJ_HUA);
    EXPECT_EQ(TestFlowerOnCounts(CountsOf({42}), 136, -1, -1, 0), 0);
    EXPECT_EQ(TestFlowerOnCounts(CountsOf({1}), 0, -1, -1, 0), 0);
}

TEST(ClaimTestsTest, IdsThatAreNoTileAreRefusedWithoutReadingOutside)
{
    auto guarded = std::make_unique<GuardedCounts>();
    // The hand holds a pung and a run, so a bad id brought into range by mistake could find
    // something to claim.
    guarded->counts = CountsOf({1, 1, 1, 2, 3});
    for (const TileId id : {-1, 152, 400, -50})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(TestPengOnCounts(guarded->counts, id, -1, -1, 0), 0);
        EXPECT_EQ(TestMingGangOnCounts(guarded->counts, id, -1, -1, 0), 0);
        EXPECT_EQ(TestChiOnCounts(guarded->counts, id, -1, -1, 0), 0);
        EXPECT_EQ(TestFlowerOnCounts(guarded->counts, id, -1, -1, 0), 0);
        EXPECT_EQ(TestRunOnCounts(guarded->counts, GetTileFace(id, 0), -1, -1, 0), 0);
    }
    EXPECT_TRUE(guarded->AreGuardsIntact());
}

TEST(ClaimTestsTest, SplitJokersAddsTheTileAndTakesTheJokersOut)
{
    TileCounts counts = CountsOf({5, 5, 15, 1});
    TileFace face = 0;
    i32 nJokers2 = 99;
    // Id 0 is added first, making two of face 1. Joker ids 4 and 40 are faces 5 and 15: two of the
    // first are returned, one of the second goes to nJokers2, and both counts drop to 0.
    EXPECT_EQ(
        SplitJokersFromCounts(counts, 0, CLAIM_JOKER_FIVE, 40, face, RULE_JOKERS, KeepNatural::No, nJokers2),
        2);
    EXPECT_EQ(nJokers2, 1);
    EXPECT_EQ(face, 1);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[5], 0);
    EXPECT_EQ(counts[15], 0);

    counts = CountsOf({5, 5, 1});
    // Here the jokers stay in the counts as natural tiles and both totals are 0. With no tile to
    // add, face is reset from the 1 of the previous call.
    EXPECT_EQ(SplitJokersFromCounts(counts, -1, CLAIM_JOKER_FIVE, -1, face, RULE_JOKERS | RULE_JOKER_MELDS,
                                    KeepNatural::Yes, nJokers2),
              0);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(nJokers2, 0);
    EXPECT_EQ(counts[5], 2);

    // Without the rule nothing comes out.
    counts = CountsOf({5, 5});
    // Id 4 is still added, so the two 5s become three.
    EXPECT_EQ(SplitJokersFromCounts(counts, 4, CLAIM_JOKER_FIVE, -1, face, 0, KeepNatural::No, nJokers2), 0);
    EXPECT_EQ(counts[5], 3);
}

TEST(ClaimTestsTest, SubstituteTilesCountAsTheJokersOwnFace)
{
    TileCounts counts = CountsOf({5, 37, 37, 4});
    TileFace face = 0;
    i32 nJokers2 = 0;
    // The joker comes out before the substitutes are renamed. The one 5 is returned as a joker,
    // then the two 37s become natural 5s; the other order would take out three.
    EXPECT_EQ(SplitJokersFromCounts(counts, -1, CLAIM_JOKER_FIVE, -1, face,
                                    RULE_JOKERS | RULE_JOKER_SUBSTITUTE, KeepNatural::No, nJokers2),
              1);
    EXPECT_EQ(counts[5], 2);
    EXPECT_EQ(counts[37], 0);

    // A substitute claimed for a run is read as the joker's face: 37 stands for 5 with 4 and 6.
    EXPECT_EQ(
        TestRunOnCounts(CountsOf({4, 5, 6}), 37, CLAIM_JOKER_FIVE, -1, RULE_JOKERS | RULE_JOKER_SUBSTITUTE),
        1);
}

} // namespace
