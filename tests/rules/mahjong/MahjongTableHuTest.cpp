#include "tests/rules/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr i32 HuTile(i32 nSuit, i32 nValue, i32 nCopy)
{
    return nSuit * 36 + nCopy * 9 + nValue - 1;
}

HuResult WithMelds(std::initializer_list<HuMeld> melds, u32 nShape = 0)
{
    HuResult result;
    result.dwShape = nShape;
    for (const HuMeld& meld : melds)
        result.melds[result.nMeldCount++] = meld;
    return result;
}

HuMeld Meld(u32 nKind, TileFace a, TileFace b = 0, TileFace c = 0)
{
    HuMeld meld;
    meld.dwKind = nKind;
    meld.nFace[0] = a;
    meld.nFace[1] = b;
    meld.nFace[2] = c;
    return meld;
}

class FanTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_table.BuildWall(IdentityPermutation());
        m_table.SetBanker(0);
        m_table.SetWallStart(0);
        m_table.SetDealStartSeat(0);
        m_table.DealHands();
        m_table.FinishDeal();
        m_table.MarkPlaying();
        m_table.SetCurrentSeat(0);
    }

    // Leaves the seat with only its first n held tiles; the others go to seat 3.
    void KeepTiles(i32 nSeat, int n)
    {
        std::array<TileId, 64> held{};
        const int nHeld = m_table.GetHeldTiles(nSeat, held);
        for (int i = n; i < nHeld; ++i)
            ASSERT_EQ(m_table.MoveHeldTile(held[static_cast<std::size_t>(i)], 3), 1);
    }

    CTestMahjongTable m_table;
};

TEST_F(FanTable, HeavenlyEarthlyAndBankerHandsDependOnTheSeatAndTheFirstTurn)
{
    HuResult result;
    result.dwShape = HU_SELF_DRAWN;
    EXPECT_EQ(m_table.TestFanHeavenlyHand(0, 0, &result, HU_SELF_DRAWN), FAN_HEAVENLY_HAND);
    EXPECT_EQ(m_table.TestFanBanker(0, 0, &result, HU_SELF_DRAWN), FAN_BANKER);
    EXPECT_EQ(result.dwShape & (FAN_HEAVENLY_HAND | FAN_BANKER), FAN_HEAVENLY_HAND | FAN_BANKER);
    EXPECT_EQ(m_table.TestFanHeavenlyHand(1, 0, &result, HU_SELF_DRAWN), 0u);
    EXPECT_EQ(m_table.TestFanBanker(2, 0, &result, HU_SELF_DRAWN), 0u);

    HuResult onDiscard;
    onDiscard.dwShape = HU_ON_DISCARD;
    EXPECT_EQ(m_table.TestFanEarthlyHand(3, 0, &onDiscard, HU_ON_DISCARD), FAN_EARTHLY_HAND);
    EXPECT_EQ(m_table.TestFanEarthlyHand(0, 0, &onDiscard, HU_ON_DISCARD), 0u);
    HuResult selfDrawn;
    selfDrawn.dwShape = HU_SELF_DRAWN;
    EXPECT_EQ(m_table.TestFanEarthlyHand(3, 0, &selfDrawn, HU_SELF_DRAWN), 0u); // it has drawn nothing yet

    std::array<TileId, 64> tiles{};
    tiles.fill(-1);
    tiles[0] = m_table.GetFirstTileHeldBy(0);
    ASSERT_EQ(m_table.ThrowTiles(0, tiles), 1);
    EXPECT_EQ(m_table.TestFanHeavenlyHand(0, 0, &result, HU_SELF_DRAWN), 0u);
    m_table.DrawTileFromFront(3);
    EXPECT_EQ(m_table.TestFanEarthlyHand(3, 0, &selfDrawn, HU_SELF_DRAWN), FAN_EARTHLY_HAND);
}

TEST_F(FanTable, ShapeFansReadTheMeldsOfTheResult)
{
    const struct
    {
        HuResult result;
        u32 nAllPungs, nOneSuit, nMixed, nHonours;
    } cases[] = {
        {WithMelds(
             {Meld(HU_MELD_PUNG, 12, 12, 12), Meld(HU_MELD_KONG, 15, 15, 15), Meld(HU_MELD_PAIR, 19, 19)}),
         FAN_ALL_PUNGS, FAN_ONE_SUIT, 0, 0},
        {WithMelds({Meld(HU_MELD_RUN, 11, 12, 13), Meld(HU_MELD_PAIR, 19, 19)}), 0, FAN_ONE_SUIT, 0, 0},
        {WithMelds({Meld(HU_MELD_PUNG, 31, 31, 31), Meld(HU_MELD_PAIR, 5, 5)}), FAN_ALL_PUNGS, 0,
         FAN_MIXED_ONE_SUIT, 0},
        {WithMelds({Meld(HU_MELD_PAIR, 31, 31), Meld(HU_MELD_PAIR, 35, 35)}), 0, 0, 0, FAN_ALL_HONOURS},
        {WithMelds({Meld(HU_MELD_PUNG, 2, 2, 2), Meld(HU_MELD_PAIR, 25, 25)}), FAN_ALL_PUNGS, 0, 0, 0},
        {WithMelds({Meld(HU_MELD_ALL_SEPARATE, 0)}), 0, 0, 0, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        HuResult result = cases[i].result;
        EXPECT_EQ(m_table.TestFanAllPungs(1, 0, &result, 0), cases[i].nAllPungs) << i;
        EXPECT_EQ(m_table.TestFanOneSuit(1, 0, &result, 0), cases[i].nOneSuit) << i;
        EXPECT_EQ(m_table.TestFanMixedOneSuit(1, 0, &result, 0), cases[i].nMixed) << i;
        EXPECT_EQ(m_table.TestFanAllHonours(1, 0, &result, 0), cases[i].nHonours) << i;
    }
}

TEST_F(FanTable, ConcealedAndAfterKongHandsFollowTheMelds)
{
    HuResult result;
    EXPECT_EQ(m_table.TestFanConcealed(1, 0, &result, 0), FAN_CONCEALED);
    EXPECT_EQ(m_table.TestFanWinAfterKong(1, 0, &result, 0), 0u);
    EXPECT_EQ(m_table.GetMeldShapeFlags(1), 0u);
    EXPECT_FALSE(m_table.HasAnyMeld(1));

    std::array<TileId, 64> held{};
    m_table.GetHeldTiles(1, held);
    m_table.SetCurrentSeat(1);
    m_table.SetStatusWord(TS_PLAYING | TS_TO_ACT);
    const auto flower = Request({1, held[0]});
    m_table.ApplyFlower(flower);
    EXPECT_EQ(m_table.GetFlowers(1).size(), 1u);
    EXPECT_EQ(m_table.TestFanWinAfterKong(1, 0, &result, 0), FAN_WIN_AFTER_KONG);
    EXPECT_EQ(m_table.TestFanConcealed(1, 0, &result, 0), FAN_CONCEALED);
}

TEST_F(FanTable, SingleTileAndAllClaimedCountTheHandLeft)
{
    KeepTiles(1, 2);
    HuResult selfDrawn;
    selfDrawn.dwShape = HU_SELF_DRAWN;
    EXPECT_EQ(m_table.TestFanSingleTileLeft(1, 0, &selfDrawn, HU_SELF_DRAWN), FAN_SINGLE_TILE_LEFT);
    EXPECT_EQ(m_table.TestFanSingleTileLeft(1, 0, &selfDrawn, HU_ON_DISCARD), 0u);
    HuResult onDiscard;
    onDiscard.dwShape = HU_ON_DISCARD;
    EXPECT_EQ(m_table.TestFanAllClaimed(1, 0, &onDiscard, HU_ON_DISCARD), 0u);
    KeepTiles(1, 1);
    EXPECT_EQ(m_table.TestFanAllClaimed(1, 0, &onDiscard, HU_ON_DISCARD), FAN_ALL_CLAIMED);
    EXPECT_EQ(m_table.TestFanSingleTileLeft(1, 0, &onDiscard, HU_ON_DISCARD), FAN_SINGLE_TILE_LEFT);
}

TEST_F(FanTable, WithJokersOffTheJokerFansNeverHold)
{
    HuResult result;
    EXPECT_EQ(m_table.TestFanNoJokers(0, 0, &result, HU_SELF_DRAWN), 0u);
    EXPECT_EQ(m_table.TestFanJokersNatural(0, 0, &result, HU_SELF_DRAWN), 0u);
    EXPECT_EQ(m_table.TestFanThreeJokers(0, 0, &result, HU_SELF_DRAWN), 0u);
    EXPECT_EQ(m_table.TestFanFourJokers(0, 0, &result, HU_SELF_DRAWN), 0u);
    EXPECT_EQ(m_table.TestFanLastTile(0, 0, &result, HU_SELF_DRAWN), 0u);
    EXPECT_EQ(result.dwShape, 0u);
}

TEST(MahjongTableJokerFanTest, NoJokersInAHandWithJokersOnIsMarked)
{
    CTestMahjongTable table(RULE_JOKERS);
    table.BuildWall(IdentityPermutation());
    table.SetDice(3, 4);
    table.SetWallStart(0);
    table.SetDealStartSeat(0);
    table.DealHands();
    HuResult result;
    EXPECT_EQ(table.TestFanNoJokers(0, HuTile(2, 9, 3), &result, HU_ON_DISCARD), FAN_NO_JOKERS);
    EXPECT_EQ(table.TestFanJokersNatural(0, HuTile(2, 9, 3), &result, HU_ON_DISCARD), 0u);
}

TEST(MahjongTableJokerFanTest, AWholeHandShapeIsNaturalOnlyWhenItNeedsNoWildJoker)
{
    // Jokers on, but not as the tiles they are: read naturally, a joker is no tile of the hand.
    CTestMahjongTable table(RULE_JOKERS, HU_SEVEN_HONOURS);
    const TileId joker = HuTile(0, 5, 0);
    table.SetJokers(joker, -1);
    const struct
    {
        TileFace missingHonour; // 0: all seven held
        u32 nExpected;
    } cases[] = {{0, FAN_JOKERS_NATURAL}, {37, 0}, {31, 0}};
    for (const auto& c : cases)
    {
        TileCounts counts{};
        for (TileFace face = 31; face <= 37; ++face)
            counts[static_cast<std::size_t>(face)] = face == c.missingHonour ? 0 : 1;
        counts[static_cast<std::size_t>(table.GetFaceOfTile(joker))] = 1;
        table.SetCounts(0, counts);
        HuResult result = WithMelds({Meld(HU_MELD_SEVEN_HONOURS, 0)});
        EXPECT_EQ(table.TestFanJokersNatural(0, HuTile(1, 1, 0), &result, HU_ON_DISCARD), c.nExpected)
            << c.missingHonour;
        EXPECT_EQ(result.dwShape & FAN_NO_JOKERS, 0u);
    }
}

TEST(MahjongTableJokerFanTest, AJokerStreakIsTheDiscardersUntilHeThrowsAnotherTile)
{
    CTestMahjongTable table(RULE_JOKER_DISCARD_LOCK);
    table.OnJokerDiscarded(1, 5);
    table.OnJokerDiscarded(2, 5); // another seat's streak is left alone
    HuResult result;
    EXPECT_EQ(table.TestFanJokerStreak(1, 0, &result, 0), WAIT_JOKER_STREAK);
    EXPECT_EQ(result.dwWait, WAIT_JOKER_STREAK);
    EXPECT_EQ(table.TestFanJokerStreak(2, 0, &result, 0), 0u);
    table.OnTileDiscarded(1, 6);
    EXPECT_EQ(table.TestFanJokerStreak(1, 0, &result, 0), 0u);
}

TEST_F(FanTable, TheModelsFanCountingMarksButCountsNothing)
{
    HuResult result;
    result.dwShape = HU_SELF_DRAWN;
    // The construction's pattern word selects the heavenly, earthly and after-kong tests.
    EXPECT_EQ(m_table.CMahjongTable::CalcFan(0, 0, &result, HU_SELF_DRAWN), 0);
    EXPECT_EQ(result.dwShape, HU_SELF_DRAWN | FAN_HEAVENLY_HAND);
}

TEST_F(FanTable, TheSelfDrawnTileIsTakenOutBeforeTheHuCheck)
{
    // Seat 0 (banker, 14 tiles from an identity wall: 0-3, 16-19, 32-35, 48, 49) is not complete.
    EXPECT_EQ(m_table.TestHu(0, 49), 0);
    EXPECT_EQ(m_table.TestHu(0, -1), 0);
    HuResult result;
    EXPECT_EQ(m_table.CheckHuShapeForSeat(9, 49, &result, HU_SELF_DRAWN), 0);
    EXPECT_EQ(m_table.CheckHuShapeForSeat(0, 500, &result, HU_ON_DISCARD), 0);
    EXPECT_EQ(m_table.GetClaimOptions(0, 500, &result, MJ_PENG | MJ_GANG | MJ_HU), 0);
}

} // namespace
