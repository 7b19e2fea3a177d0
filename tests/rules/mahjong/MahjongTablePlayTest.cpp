#include "host/Clock.h"
#include "tests/rules/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>

namespace
{

// Tile ids: suit s, value v (1-9), copy k (0-3).
constexpr i32 T(i32 nSuit, i32 nValue, i32 nCopy)
{
    return nSuit * 36 + nCopy * 9 + nValue - 1;
}

// Seat 0 (banker) waits on the 5 of the third suit after throwing the 1 of the first suit;
// seat 2 holds a pair of that 1 and the fourth copy comes to it from the front; seat 1 holds
// three 5s and four 7s of the first suit.
std::array<std::vector<i32>, 4> PlayHands()
{
    std::array<std::vector<i32>, 4> hands;
    hands[0] = {T(0, 1, 0), T(1, 1, 0), T(1, 2, 0), T(1, 3, 0), T(1, 4, 0), T(1, 5, 0), T(1, 6, 0),
                T(1, 7, 0), T(1, 8, 0), T(1, 9, 0), T(2, 2, 0), T(2, 2, 1), T(2, 2, 2), T(2, 5, 0)};
    hands[2] = {T(0, 1, 1), T(0, 1, 2), T(0, 5, 0), T(2, 5, 1), T(0, 2, 0), T(0, 3, 0), T(0, 4, 0),
                T(0, 6, 0), T(0, 8, 0), T(0, 9, 0), T(0, 2, 1), T(0, 3, 1), T(0, 4, 1)};
    hands[1] = {T(0, 5, 1), T(0, 5, 2), T(0, 5, 3), T(0, 7, 0), T(0, 7, 1), T(0, 7, 2), T(0, 7, 3),
                T(2, 1, 0), T(2, 3, 0), T(2, 4, 0), T(2, 6, 0), T(2, 7, 0), T(2, 8, 0)};
    for (i32 nValue = 1; nValue <= 9; ++nValue)
        hands[3].push_back(T(1, nValue, 1));
    for (i32 nValue = 1; nValue <= 4; ++nValue)
        hands[3].push_back(T(1, nValue, 2));
    return hands;
}

const std::vector<i32> PLAY_FRONT = {T(1, 7, 2), T(1, 8, 2), T(0, 1, 3)};

class PlayedTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_table.SeatPlayers();
        DealFromFirstSlot(m_table, PermutationForHands(PlayHands(), PLAY_FRONT));
        m_table.MarkPlaying();
        m_table.SetCurrentSeat(0);
    }

    // A discard as the request handler makes it: throw, open the window, pass the turn.
    void Discard(i32 nSeat, TileId tile)
    {
        std::array<TileId, 64> tiles{};
        tiles.fill(-1);
        tiles[0] = tile;
        ASSERT_EQ(m_table.ThrowTiles(nSeat, tiles), 1);
        m_table.OpenClaimWindow();
        m_table.AdvanceTurn();
    }

    // An ordinary draw of the seat now current.
    TileId DrawFront()
    {
        const i32 nSeat = m_table.GetCurrentSeat();
        const i32 nIndex = m_table.DrawTileFromFront(nSeat);
        m_table.GiveTurnToCurrent();
        return nIndex < 0 ? -1 : m_table.GetWallTile(nIndex);
    }

    CTestMahjongTable m_table;
};

TEST_F(PlayedTable, AHandThroughDiscardsPungKongsAndAHuOnADiscard)
{
    EXPECT_EQ(m_table.CountHandTiles(0), 14);
    Discard(0, T(0, 1, 0));
    EXPECT_EQ(m_table.GetCurrentSeat(), 3);
    EXPECT_TRUE(m_table.GetStatusWord() & TS_CLAIM_WINDOW);
    EXPECT_EQ(m_table.GetClaimWord(2), MJ_PENG);
    EXPECT_EQ(m_table.GetClaimWord(1), 0);

    const auto peng = Request({2, 0, T(0, 1, 0), T(0, 1, 1), T(0, 1, 2)});
    ASSERT_TRUE(m_table.ValidatePeng(peng));
    m_table.ApplyPeng(peng);
    EXPECT_EQ(m_table.GetCurrentSeat(), 2);
    EXPECT_TRUE(m_table.GetStatusWord() & TS_AFTER_PUNG);
    EXPECT_EQ(m_table.GetTileState(T(0, 1, 0)), TILE_PUNG_CLAIMED);
    EXPECT_EQ(m_table.GetTileState(T(0, 1, 1)), TILE_PUNG_HAND);
    EXPECT_TRUE(m_table.GetDiscards(0).empty());
    EXPECT_EQ(m_table.GetPungClaims(0, 2), 1);
    EXPECT_EQ(m_table.GetKongClaims(0, 2), 0);
    EXPECT_EQ(m_table.GetLastHook(), "peng");
    EXPECT_EQ(m_table.GetPungs(2).size(), 1u);
    EXPECT_EQ(m_table.CountHandTiles(2), 11);
    // After a pung the seat must discard: no self-drawn hu on its own tiles.
    EXPECT_FALSE(m_table.ValidateHu(Request({2, 2, T(0, 9, 0), HU_KIND_SELF_DRAWN})));

    Discard(2, T(0, 5, 0));
    EXPECT_EQ(m_table.GetCurrentSeat(), 1);
    EXPECT_EQ(m_table.GetClaimWord(1), MJ_PENG | MJ_GANG);
    const auto mingGang = Request({1, 2, T(0, 5, 0), T(0, 5, 1), T(0, 5, 2), T(0, 5, 3), KONG_KIND_EXPOSED});
    ASSERT_TRUE(m_table.ValidateKongRequest(mingGang));
    ASSERT_TRUE(m_table.ValidateMingGang(mingGang));
    m_table.ApplyMingGang(mingGang);
    EXPECT_TRUE(m_table.GetStatusWord() & TS_AFTER_KONG);
    EXPECT_EQ(m_table.GetCurrentSeat(), 1);
    EXPECT_EQ(m_table.GetExposedKongs(1).size(), 1u);
    EXPECT_EQ(m_table.GetKongClaims(2, 1), 1);
    EXPECT_EQ(m_table.GetPungClaims(2, 1), 0);
    EXPECT_EQ(m_table.GetLastHook(), "exposed kong");
    EXPECT_TRUE(m_table.GetDiscards(2).empty());
    EXPECT_EQ(m_table.GetReplacementChain(), 1);
    EXPECT_EQ(m_table.DrawTileFromTail(1), m_table.GetWallTile(106));
    EXPECT_EQ(m_table.CountHandTiles(1), 11);

    const auto anGang = Request({1, 1, T(0, 7, 3), T(0, 7, 0), T(0, 7, 1), T(0, 7, 2)});
    ASSERT_TRUE(m_table.ValidateAnGang(anGang));
    m_table.ApplyAnGang(anGang);
    EXPECT_EQ(m_table.GetConcealedKongs(1).size(), 1u);
    EXPECT_EQ(m_table.GetTileState(T(0, 7, 3)), TILE_KONG);
    EXPECT_EQ(m_table.GetReplacementChain(), 2);
    EXPECT_EQ(m_table.DrawTileFromTail(1), m_table.GetWallTile(107));
    EXPECT_EQ(m_table.CountHandTiles(1), 8);

    Discard(1, T(2, 1, 0));
    EXPECT_EQ(m_table.GetCurrentSeat(), 0);
    EXPECT_TRUE(m_table.CanNextSeatDraw(0));
    EXPECT_EQ(DrawFront(), T(1, 7, 2));
    Discard(0, T(1, 7, 2));
    EXPECT_EQ(DrawFront(), T(1, 8, 2));
    Discard(3, T(1, 8, 2));
    EXPECT_EQ(m_table.GetCurrentSeat(), 2);
    EXPECT_EQ(DrawFront(), T(0, 1, 3));

    // The request names the pung's tiles in another order; the kong keeps the pung's.
    const auto buGang = Request({2, 2, T(0, 1, 3), T(0, 1, 0), T(0, 1, 2), T(0, 1, 1), KONG_KIND_ADDED});
    ASSERT_TRUE(m_table.ValidateKongRequest(buGang));
    ASSERT_TRUE(m_table.ValidateBuGang(buGang));
    m_table.ApplyBuGang(buGang);
    ASSERT_EQ(m_table.GetAddedKongs(2).size(), 1u);
    const MeldRecord& added = m_table.GetAddedKongs(2)[0];
    const i32 expected[4] = {T(0, 1, 1), T(0, 1, 2), T(0, 1, 0), T(0, 1, 3)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(added.aTiles[i], expected[i]) << i;
    EXPECT_EQ(added.nFrom, 2);
    EXPECT_EQ(m_table.GetPungs(2).size(), 1u); // the pung record stays
    EXPECT_EQ(m_table.GetTileState(T(0, 1, 0)), TILE_KONG_CLAIMED);
    EXPECT_EQ(m_table.GetTileState(T(0, 1, 1)), TILE_KONG);
    EXPECT_EQ(m_table.DrawTileFromTail(2), m_table.GetWallTile(104));

    Discard(2, T(2, 5, 1));
    EXPECT_EQ(m_table.GetClaimWord(0), MJ_HU);
    const auto hu = Request({0, 2, T(2, 5, 1), HU_KIND_ON_DISCARD});
    ASSERT_TRUE(m_table.ValidateHu(hu));
    EXPECT_EQ(m_table.ResolveHu(hu), 1);
    EXPECT_EQ(m_table.GetWinFan(0), 1);
    EXPECT_EQ(m_table.GetWinnerCount(), 1);
    EXPECT_EQ(m_table.GetFirstWinner(), 0);
    EXPECT_EQ(m_table.GetLoserSeat(), 2);
    EXPECT_EQ(m_table.GetWinningTile(), T(2, 5, 1));
    EXPECT_EQ(m_table.GetClaimWord(0), 0);

    std::vector<i32> melds(1156, 0);
    ASSERT_EQ(m_table.FillMeldRecords(melds.data(), 4624), 1);
    EXPECT_EQ(melds[168 + 2], 1); // seat 2's pung
    EXPECT_EQ(melds[42 * 2 + 2], T(0, 1, 0));
    EXPECT_EQ(melds[42 * 2 + 4], 0); // claimed from seat 0
    EXPECT_EQ(melds[512 + 1], 1);    // seat 1's exposed kong
    EXPECT_EQ(melds[344 + 42 + 3], T(0, 5, 0));
    EXPECT_EQ(melds[684 + 1], 1); // and its concealed kong
    EXPECT_EQ(melds[856 + 2], 1); // seat 2's added kong
    EXPECT_EQ(melds[688 + 84 + 3], T(0, 1, 3));
    const i32 discards[4] = {T(1, 7, 2), T(2, 1, 0), T(2, 5, 1), T(1, 8, 2)};
    for (int nSeat = 0; nSeat < 4; ++nSeat)
    {
        EXPECT_EQ(melds[1004 + static_cast<std::size_t>(nSeat)], 1) << nSeat;
        EXPECT_EQ(melds[860 + 36 * static_cast<std::size_t>(nSeat)], discards[nSeat]) << nSeat;
    }

    std::vector<i32> end(172, 0);
    ASSERT_EQ(m_table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(end.data()), 688, 0, 0), 1);
    const struct
    {
        std::size_t nWord;
        i32 nValue;
    } words[] = {{109 + 1, 1}, {113 + 1, 1}, {117 + 2, 1}, {121, 0},          {125, 1}, {126, 0}, {129, 1},
                 {131, 0},     {133, 2},     {134, 0},     {135, T(2, 5, 1)}, {136, 1}, {137, 0}, {139, 1}};
    for (const auto& row : words)
        EXPECT_EQ(end[row.nWord], row.nValue) << row.nWord;
}

TEST_F(PlayedTable, ThrowsAndClaimsOfTilesNotHeldAreRefused)
{
    std::array<TileId, 64> tiles{};
    tiles.fill(-1);
    const TileId notHeld[] = {T(1, 1, 1), 500, -7, 108};
    for (TileId tile : notHeld)
    {
        tiles[0] = tile;
        EXPECT_EQ(m_table.ThrowTiles(0, tiles), 0) << tile;
    }
    tiles[0] = T(0, 1, 0);
    EXPECT_EQ(m_table.ThrowTiles(7, tiles), 0);
    EXPECT_EQ(m_table.ThrowTiles(-1, tiles), 0);
    EXPECT_EQ(m_table.CountHandTiles(0), 14);
    EXPECT_TRUE(m_table.GetDiscards(0).empty());

    Discard(0, T(0, 1, 0));
    // A pung with a tile the seat does not hold, of a tile that was not discarded, from an
    // invalid seat, or short of words.
    EXPECT_FALSE(m_table.ValidatePeng(Request({2, 0, T(0, 1, 0), T(0, 1, 1), T(0, 1, 3)})));
    EXPECT_FALSE(m_table.ValidatePeng(Request({2, 0, T(0, 1, 3), T(0, 1, 1), T(0, 1, 2)})));
    EXPECT_FALSE(m_table.ValidatePeng(Request({9, 0, T(0, 1, 0), T(0, 1, 1), T(0, 1, 2)})));
    EXPECT_FALSE(m_table.ValidatePeng(Request({2, 0, 900, T(0, 1, 1), T(0, 1, 2)})));
    const auto full = Request({2, 0, T(0, 1, 0), T(0, 1, 1), T(0, 1, 2)});
    EXPECT_FALSE(m_table.ValidatePeng(std::span<const i32>(full).first(6)));
    EXPECT_TRUE(m_table.ValidatePeng(full));
}

TEST_F(PlayedTable, OnlyTheDiscardOnTheTableMayBeClaimed)
{
    Discard(0, T(0, 1, 0));
    // Nobody claims; seat 3 draws and throws.
    m_table.DrawTileFromFront(3);
    m_table.GiveTurnToCurrent();
    Discard(3, T(1, 9, 1));
    // Seat 2 still holds the pair, but the 1 is an old discard now.
    EXPECT_EQ(m_table.GetTileState(T(0, 1, 0)), TILE_DISCARDED);
    EXPECT_FALSE(m_table.ValidatePeng(Request({2, 0, T(0, 1, 0), T(0, 1, 1), T(0, 1, 2)})));
}

TEST_F(PlayedTable, AConcealedKongNeedsFourDifferentTiles)
{
    Discard(0, T(0, 1, 0));
    m_table.DrawTileFromFront(3);
    m_table.GiveTurnToCurrent();
    Discard(3, T(1, 9, 1));
    m_table.DrawTileFromFront(2);
    m_table.GiveTurnToCurrent();
    Discard(2, T(0, 9, 0));
    m_table.DrawTileFromFront(1);
    m_table.GiveTurnToCurrent();
    EXPECT_FALSE(m_table.ValidateAnGang(Request({1, 1, T(0, 7, 0), T(0, 7, 0), T(0, 7, 1), T(0, 7, 2)})));
    EXPECT_FALSE(m_table.ValidateAnGang(Request({1, 1, T(0, 7, 3), T(0, 7, 0), T(0, 7, 1), T(0, 7, 0)})));
    EXPECT_TRUE(m_table.ValidateAnGang(Request({1, 1, T(0, 7, 3), T(0, 7, 0), T(0, 7, 1), T(0, 7, 2)})));
    EXPECT_FALSE(m_table.ValidateAnGang(Request({2, 2, T(0, 7, 3), T(0, 7, 0), T(0, 7, 1), T(0, 7, 2)})));
}

TEST(MahjongTableChiTest, OnlyTheNextSeatMayClaimARunAndOnlyWhereRunsAreAllowed)
{
    for (u32 nOptions : {0u, RULE_NO_CHI})
    {
        CTestMahjongTable table(nOptions);
        DealFromFirstSlot(table, PermutationForHands(PlayHands(), PLAY_FRONT));
        table.MarkPlaying();
        table.SetCurrentSeat(0);
        std::array<TileId, 64> tiles{};
        tiles.fill(-1);
        tiles[0] = T(0, 1, 0);
        ASSERT_EQ(table.ThrowTiles(0, tiles), 1);
        table.OpenClaimWindow();
        table.AdvanceTurn();
        // Seat 2 holds the 2 and 3 but is not the seat after the discarder.
        EXPECT_FALSE(table.ValidateChi(Request({2, 0, T(0, 1, 0), T(0, 2, 0), T(0, 3, 0)})));

        // Seat 2 throws a 6 that seat 1, the seat after it, can run with its 5 and 7.
        table.SetCurrentSeat(2);
        tiles[0] = T(0, 6, 0);
        ASSERT_EQ(table.ThrowTiles(2, tiles), 1);
        table.OpenClaimWindow();
        table.AdvanceTurn();
        EXPECT_EQ(table.GetClaimWord(1) & MJ_CHI, nOptions == 0 ? MJ_CHI : 0);
        const auto chi = Request({1, 2, T(0, 6, 0), T(0, 5, 1), T(0, 7, 0)});
        ASSERT_EQ(table.ValidateChi(chi), nOptions == 0);
        if (nOptions != 0)
            continue;
        table.ApplyChi(chi);
        EXPECT_EQ(table.GetRuns(1).size(), 1u);
        EXPECT_EQ(table.GetCurrentSeat(), 1);
        EXPECT_EQ(table.GetRunClaims(2, 1), 1);
        EXPECT_EQ(table.GetPungClaims(2, 1), 0);
        EXPECT_EQ(table.GetLastHook(), "chi");
        EXPECT_EQ(table.GetReplacementChain(), 0);
        EXPECT_TRUE(table.GetStatusWord() & TS_AFTER_CHI);
        EXPECT_EQ(table.GetTileState(T(0, 6, 0)), TILE_CHI_CLAIMED);
        EXPECT_EQ(table.GetTileState(T(0, 5, 1)), TILE_CHI_HAND);
        EXPECT_TRUE(table.GetDiscards(2).empty());
    }
}

TEST(MahjongTableClaimTest, ClaimWaitsGiveHuTheFirstSecondsAfterADiscard)
{
    CTestMahjongTable table;
    table.SetClaimWait(10);
    table.SetClaimWord(1, MJ_HU);
    table.SetClaimWord(2, MJ_PENG);
    const auto peng = Request({2, 0, 5});
    const u32 nNow = host::GetTickCount32();
    table.SetDiscardTick(nNow - 2000);
    EXPECT_TRUE(table.MustWaitForHu(peng));
    table.SetDiscardTick(nNow - 9500);
    EXPECT_FALSE(table.MustWaitForHu(peng));
    // A run waits for the pung as well, and for nothing once the time is up.
    table.SetClaimWord(1, 0);
    table.SetDiscardTick(nNow - 2000);
    EXPECT_TRUE(table.MustWaitForHigherClaims(Request({3, 0, 5})));
    EXPECT_FALSE(table.MustWaitForHigherClaims(Request({2, 0, 5})));
    // The tick count wraps: the difference is taken unsigned.
    table.SetDiscardTick(nNow + 0x80000000u);
    EXPECT_FALSE(table.MustWaitForHigherClaims(Request({3, 0, 5})));
}

TEST(MahjongTableClaimTest, TheNextSeatDrawsWhenNoOtherSeatCanClaim)
{
    CTestMahjongTable table;
    table.SetClaimWait(10);
    table.SetDiscardTick(host::GetTickCount32());
    EXPECT_TRUE(table.CanNextSeatDraw(3)); // seat 0 discarded: its previous seat
    table.SetClaimWord(2, MJ_PENG);
    EXPECT_FALSE(table.CanNextSeatDraw(3));
    table.SetDiscardTick(host::GetTickCount32() - 9600);
    EXPECT_TRUE(table.CanNextSeatDraw(3));
    table.SetStatusWord(TS_GAME_OVER);
    EXPECT_FALSE(table.CanNextSeatDraw(3));
}

TEST(MahjongTableClaimTest, TheUncontestedClaimerMayGoAtOnce)
{
    CTestMahjongTable table;
    table.SetClaimWord(2, MJ_PENG);
    EXPECT_TRUE(table.CanClaimProceed(2, 0));
    EXPECT_FALSE(table.CanClaimProceed(0, 0));
    EXPECT_FALSE(table.CanClaimProceed(1, 0));
    table.SetClaimWord(1, MJ_HU);
    EXPECT_FALSE(table.CanClaimProceed(2, 0));
    table.SetClaimWord(1, 0);
    table.SetClaimWord(2, MJ_CHI);
    EXPECT_FALSE(table.CanClaimProceed(2, 0));
    EXPECT_TRUE(table.CanClaimProceed(2, 3));
}

TEST(MahjongTableClaimTest, ThrowWaitEndsTwoSecondsAfterTheSeatsTime)
{
    CTestMahjongTable table;
    table.SetThrowWait(20);
    const u32 nNow = host::GetTickCount32();
    table.SetTurnStartTick(nNow - 21900);
    EXPECT_FALSE(table.IsThrowWaitExpired(0));
    table.SetTurnStartTick(nNow - 22100);
    EXPECT_TRUE(table.IsThrowWaitExpired(0));
    u32 nElapsed = 0;
    table.SetClaimWait(10);
    EXPECT_TRUE(table.IsClaimWaitExpired(0, nElapsed));
    EXPECT_GE(nElapsed, 22100u);
}

// The waits read the process clock: on a test clock a throw's time runs out as the clock passes
// it, and a discard's claim time lets the next seat draw, without a moment of real waiting.
TEST(MahjongTableClaimTest, WaitsRunOutAsTheTestClockPassesThem)
{
    host::TestClock clock;
    CTestMahjongTable table;
    table.SetThrowWait(20);
    table.SetClaimWait(10);
    table.SetTurnStartTick(host::GetTickCount32());
    table.SetDiscardTick(host::GetTickCount32());
    table.SetClaimWord(2, MJ_PENG);
    EXPECT_FALSE(table.CanNextSeatDraw(3));
    clock.Advance(9499);
    EXPECT_FALSE(table.CanNextSeatDraw(3));
    clock.Advance(1);
    EXPECT_TRUE(table.CanNextSeatDraw(3));
    clock.Advance(22'000 - 9500);
    EXPECT_FALSE(table.IsThrowWaitExpired(0));
    clock.Advance(1);
    EXPECT_TRUE(table.IsThrowWaitExpired(0));
}

TEST(MahjongTableBidTest, HighBidsCountFromTheMinimumAndStopAtTheList)
{
    CTestMahjongTable table;
    table.SetBanker(0);
    i32 nDone = 0;
    EXPECT_EQ(table.PlaceBid(Request({1, 0, 300}), nDone), 1);
    EXPECT_EQ(nDone, 0);
    EXPECT_EQ(table.GetBankerSeat(), 0);
    EXPECT_EQ(table.PlaceBid(Request({2, 0, 450}), nDone), 1);
    EXPECT_EQ(nDone, 1);
    EXPECT_EQ(table.GetBankerSeat(), 2);
    EXPECT_EQ(table.GetCurrentBid(), 450);

    for (int i = 0; i < 40; ++i)
    {
        nDone = 0;
        table.PlaceBid(Request({i % 4, 1, 0}), nDone);
    }
    EXPECT_EQ(table.GetBidCount(), 32);
    nDone = 0;
    table.PlaceBid(Request({9, 0, 999}), nDone);
    EXPECT_EQ(table.GetBankerSeat(), 2); // no such seat
}

TEST(MahjongTableBidTest, ACompleteRoundOfLowBidsTakesTheLowest)
{
    CTestMahjongTable table(RULE_LOW_BID_WINS | RULE_BID_ROUND_COMPLETE);
    i32 nDone = 0;
    // maxBid is 0: no bid counts at once; after four bids the lowest wins, a later equal one on ties.
    const i32 bids[][3] = {{0, 0, 80}, {1, 0, 60}, {2, 1, 10}, {3, 0, 60}};
    for (const auto& bid : bids)
        table.PlaceBid(Request({bid[0], bid[1], bid[2]}), nDone);
    EXPECT_EQ(nDone, 1);
    EXPECT_EQ(table.GetCurrentBid(), 60);
    EXPECT_EQ(table.GetBankerSeat(), 3);
}

class WinnersTable : public ::testing::Test
{
protected:
    // Seats 1 and 3 both wait on the 5 of the first suit that seat 0 throws.
    void Build(u32 nOptions, bool bThrow = true)
    {
        m_pTable = std::make_unique<CTestMahjongTable>(nOptions);
        std::array<std::vector<i32>, 4> hands;
        hands[0] = {T(0, 5, 0), T(2, 1, 0), T(2, 1, 1), T(2, 1, 2), T(2, 3, 0), T(2, 3, 1), T(2, 3, 2),
                    T(2, 6, 0), T(2, 6, 1), T(2, 6, 2), T(2, 9, 0), T(2, 9, 1), T(2, 9, 2), T(2, 8, 0)};
        hands[1] = {T(1, 1, 0), T(1, 2, 0), T(1, 3, 0), T(1, 4, 0), T(1, 5, 0), T(1, 6, 0), T(1, 7, 0),
                    T(1, 8, 0), T(1, 9, 0), T(0, 2, 0), T(0, 2, 1), T(0, 2, 2), T(0, 5, 1)};
        hands[3] = {T(1, 1, 2), T(1, 2, 2), T(1, 3, 2), T(1, 4, 2), T(1, 5, 2), T(1, 6, 2), T(1, 7, 2),
                    T(1, 8, 2), T(1, 9, 2), T(0, 8, 0), T(0, 8, 1), T(0, 8, 2), T(0, 5, 3)};
        hands[2] = {T(1, 1, 1), T(1, 2, 1), T(1, 3, 1), T(1, 4, 1), T(1, 5, 1), T(1, 6, 1), T(1, 7, 1),
                    T(1, 8, 1), T(1, 9, 1), T(0, 9, 0), T(0, 9, 1), T(0, 4, 0), T(0, 4, 1)};
        DealFromFirstSlot(*m_pTable, PermutationForHands(hands, {}));
        m_pTable->MarkPlaying();
        m_pTable->SetCurrentSeat(0);
        if (!bThrow)
            return;
        std::array<TileId, 64> tiles{};
        tiles.fill(-1);
        tiles[0] = T(0, 5, 0);
        ASSERT_EQ(m_pTable->ThrowTiles(0, tiles), 1);
        m_pTable->OpenClaimWindow();
        m_pTable->AdvanceTurn();
    }

    std::unique_ptr<CTestMahjongTable> m_pTable;
};

TEST_F(WinnersTable, WithoutMultipleWinnersTheNextInTurnOrderWins)
{
    Build(RULE_NO_CHI);
    EXPECT_EQ(m_pTable->GetClaimWord(1), MJ_HU);
    EXPECT_EQ(m_pTable->GetClaimWord(3), MJ_HU);
    EXPECT_EQ(m_pTable->ResolveHu(Request({1, 0, T(0, 5, 0), HU_KIND_ON_DISCARD})), 1);
    EXPECT_EQ(m_pTable->GetWinFan(3), 1); // seat 3 comes right after seat 0
    EXPECT_EQ(m_pTable->GetWinFan(1), 0);
    EXPECT_EQ(m_pTable->GetFirstWinner(), 3);
    EXPECT_EQ(m_pTable->GetLoserSeat(), 0);
}

TEST_F(WinnersTable, WithMultipleWinnersBothWin)
{
    Build(RULE_NO_CHI | RULE_MULTIPLE_WINNERS);
    EXPECT_EQ(m_pTable->ResolveHu(Request({1, 0, T(0, 5, 0), HU_KIND_ON_DISCARD})), 2);
    EXPECT_EQ(m_pTable->GetWinFan(1), 1);
    EXPECT_EQ(m_pTable->GetWinFan(3), 1);
    EXPECT_EQ(m_pTable->GetWinnerCount(), 2);
    EXPECT_EQ(m_pTable->GetFirstWinner(), 1);
    EXPECT_EQ(m_pTable->SetHuEndKind(), END_KIND_ON_DISCARD | END_KIND_SEVERAL_WINNERS);
}

TEST_F(WinnersTable, AnAddedKongMayBeRobbedByTheSeatsWaitingOnItsTile)
{
    Build(RULE_NO_CHI | RULE_ROB_ADDED_KONG, false);
    // Seat 0 adds the 5 it holds to a kong (the pung itself does not matter here).
    const auto kong = Request({0, 0, T(0, 5, 0), -1, -1, -1, KONG_KIND_ADDED});
    m_pTable->RecordPendingKong(kong);
    EXPECT_TRUE(m_pTable->GetStatusWord() & TS_ROB_ADDED_KONG);
    std::array<i32, 8> winners{};
    EXPECT_EQ(m_pTable->ListRobKongWinners(kong, winners), 2);
    EXPECT_EQ(winners[2], T(0, 5, 0));
    EXPECT_EQ(winners[3], KONG_KIND_ADDED);
    EXPECT_EQ(winners[4 + 1], MJ_HU);
    EXPECT_EQ(winners[4 + 2], 0);
    EXPECT_EQ(winners[4 + 3], MJ_HU);
    EXPECT_TRUE(m_pTable->MustWaitForRob(Request({2, 0, T(0, 5, 0)})));

    const auto rob = Request({1, 0, T(0, 5, 0), HU_KIND_ROB_KONG, KONG_KIND_ADDED});
    EXPECT_TRUE(m_pTable->ValidateHu(rob));
    EXPECT_FALSE(m_pTable->ValidateHu(Request({0, 0, T(0, 5, 0), HU_KIND_ROB_KONG, KONG_KIND_ADDED})));
    EXPECT_FALSE(m_pTable->ValidateHu(Request({1, 0, T(0, 5, 0), HU_KIND_ROB_KONG, KONG_KIND_EXPOSED})));
    EXPECT_EQ(m_pTable->ResolveHu(rob), 1);
    EXPECT_EQ(m_pTable->GetFirstWinner(), 3);
    EXPECT_EQ(m_pTable->GetLoserSeat(), 0);
    EXPECT_EQ(m_pTable->SetHuEndKind(), END_KIND_ROB_KONG);
    EXPECT_FALSE(m_pTable->GetStatusWord() & TS_ROB_ADDED_KONG);
}

TEST_F(WinnersTable, WithoutTheRuleNoKongIsRobbed)
{
    Build(RULE_NO_CHI, false);
    const auto kong = Request({0, 0, T(0, 5, 0), -1, -1, -1, KONG_KIND_ADDED});
    m_pTable->RecordPendingKong(kong);
    EXPECT_FALSE(m_pTable->ValidateHu(Request({1, 0, T(0, 5, 0), HU_KIND_ROB_KONG, KONG_KIND_ADDED})));
}

TEST_F(WinnersTable, TheTableModelAloneFindsNoWinner)
{
    Build(RULE_NO_CHI);
    m_pTable->SetCountFans(false);
    HuResult result;
    EXPECT_EQ(m_pTable->EvaluateHu(1, T(0, 5, 0), &result, HU_ON_DISCARD), 0);
    EXPECT_EQ(result.dwShape, HU_ON_DISCARD);
    EXPECT_EQ(result.nMeldCount, 0);
    EXPECT_EQ(m_pTable->ResolveHu(Request({1, 0, T(0, 5, 0), HU_KIND_ON_DISCARD})), 0);
    EXPECT_EQ(m_pTable->GetWinnerCount(), 0);
    EXPECT_EQ(m_pTable->GetWinningTile(), -1);
}

} // namespace
