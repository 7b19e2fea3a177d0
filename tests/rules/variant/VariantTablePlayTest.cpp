/*
 * Drives a four-seat mahjong table through scripted walls, hands and request records, and checks
 * wins, claims, kongs, payments, turn order and the end record. A win follows a fixed path:
 * ValidateHu accepts the request, ResolveHu stores the win state and fans, PayWin moves points,
 * and ApplyWinners gives the win order and passes the turn on. The larger tests play that path
 * from a dealt hand, while the smaller ones set win states, fans or declarations directly and call
 * a single step. Seats act in descending order, 0, 3, 2, 1, and a seat that has won is passed
 * over. Scores add up to zero over the four seats, which several tests check through the end
 * record.
 */
#include "host/Clock.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "platform/comm/CommLog.h"
#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/variant/FanTable.h"
#include "tests/rules/mahjong/MahjongTableFixture.h"
#include "tests/rules/tiles/HuTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace
{

// Tile ids for faces, each face's copies handed out in turn.
class TileIds
{
public:
    // Copies are counted per face over the life of the object, so one TileIds must serve all hands
    // and the wall front of a deal. Asking for {11, 11, 11} on a fresh object yields copies 0, 1
    // and 2 of that face. A face may be asked for at most four times in total, since the wall has
    // four copies of it.
    std::vector<i32> Of(const std::vector<TileFace>& faces)
    {
        std::vector<i32> tiles;
        for (TileFace face : faces)
            tiles.push_back(CTestVariantTable::Tile(face, m_next[face]++));
        return tiles;
    }

private:
    std::map<TileFace, i32> m_next;
};

// The table gives the record size in bytes and the buffer counts 4-byte words, hence the division:
// 2964 bytes become 741 words. The buffer starts as zeros, so a word that the table leaves alone
// reads as 0.
std::vector<i32> EndWords(CTestVariantTable& table)
{
    std::vector<i32> words(static_cast<std::size_t>(table.GetGameEndSize()) / 4, 0);
    table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(words.data()), table.GetGameEndSize(), 0, 0);
    return words;
}

// Words 14 to 17 are the round results of seats 0 to 3. Points only move between seats, so any
// finished hand must give 0 here.
i32 SumOfResults(const std::vector<i32>& words)
{
    return words[14] + words[15] + words[16] + words[17];
}

// A whole hand dealt from a test wall: seat 0 throws a 19 nobody wants, seat 3 draws its
// winning 9, seat 2 throws a 14 on which seats 1 and 0 both win, and the game is over.
class VariantPlayedHand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One id source feeds the four hands and the front, so no tile id is dealt twice. Seat 0
        // gets fourteen tiles because it throws first without drawing, and the others get
        // thirteen.
        TileIds ids;
        std::array<std::vector<i32>, 4> hands;
        hands[0] = ids.Of({11, 11, 11, 12, 13, 21, 22, 23, 4, 5, 6, 27, 27, 19});
        hands[1] = ids.Of({12, 13, 15, 15, 15, 25, 25, 25, 6, 6, 6, 3, 3});
        hands[2] = ids.Of({2, 2, 5, 5, 17, 17, 22, 22, 28, 28, 9, 14, 18});
        hands[3] = ids.Of({1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 29, 29});
        // The two tiles drawn after the deal: the 9 goes to seat 3 and the 18 to seat 2, which
        // follows it in the turn order.
        const std::vector<i32> front = ids.Of({9, 18});
        m_table.SeatPlayers();
        m_table.BuildWall(PermutationForHands(hands, front));
        // The prepared wall only yields the intended hands when dealing starts at position 0 with
        // seat 0, so both are fixed before DealHands.
        m_table.SetWallStart(0);
        m_table.SetDealStartSeat(0);
        m_table.DealHands();
        m_table.FinishDeal();
        m_table.MarkPlaying();
        m_table.SetCurrentSeat(0);
        // Throws name tile ids, not faces, so the ids of the two scripted discards are kept: the
        // 19 is the last tile of seat 0, and the 14 is at index 11 in the hand of seat 2.
        m_discard19 = hands[0][13];
        m_discard14 = hands[2][11];
    }

    // Carries a throw through to the next turn: the throw sets the claim words, then the claim
    // window opens, then the turn moves on. The unused places of the throw list must be -1,
    // because 0 is a valid tile id.
    void Discard(i32 nSeat, TileId tile)
    {
        std::array<TileId, 64> tiles{};
        tiles.fill(-1);
        tiles[0] = tile;
        ASSERT_EQ(m_table.ThrowTiles(nSeat, tiles), 1);
        m_table.OpenClaimWindow();
        m_table.AdvanceTurn();
    }

    // Draws for whichever seat has the turn, so it must follow a Discard or a win that moved the
    // turn. The draw returns a wall position, not a tile, and GetWallTile turns that into the id.
    // A negative position means that no tile was drawn and is passed on as -1.
    TileId DrawFront()
    {
        const i32 nIndex = m_table.DrawTileFromFront(m_table.GetCurrentSeat());
        m_table.GiveTurnToCurrent();
        return nIndex < 0 ? -1 : m_table.GetWallTile(nIndex);
    }

    CTestVariantTable m_table;
    TileId m_discard19 = -1;
    TileId m_discard14 = -1;
};

TEST_F(VariantPlayedHand, SelfDrawnWinThenTwoWinnersOnOneDiscard)
{
    Discard(0, m_discard19);
    EXPECT_EQ(m_table.GetCurrentSeat(), 3);
    for (i32 nSeat = 1; nSeat < 4; ++nSeat)
        EXPECT_EQ(m_table.GetClaimWordOf(nSeat), 0);

    // Seat 3 holds 7-8 beside three runs and a pair of 29, so the 9 completes 7-8-9.
    const TileId drawn = DrawFront();
    const auto selfDrawn = Request({3, 3, drawn, HU_KIND_SELF_DRAWN});
    ASSERT_TRUE(m_table.ValidateHu(selfDrawn));
    ASSERT_EQ(m_table.ResolveHu(selfDrawn), 1);
    EXPECT_EQ(m_table.GetWinFanOf(3), 1);
    // A source of -1 marks a self-drawn win, for which each seat still playing pays. One fan is
    // worth 1 point, so seat 3 collects 3.
    m_table.PayWin(3, -1);
    EXPECT_EQ(m_table.ApplyWinners(3, 3, drawn), 4);
    // Three seats are still playing after the first win, so there is no end kind yet. The same
    // call gives 8 below, when only seat 2 is left without a win.
    EXPECT_EQ(m_table.SetHuEndKind(), 0);
    EXPECT_EQ(m_table.GetWinOrder(3), 1);
    EXPECT_EQ(m_table.GetRoundScore(3), 3);
    // The seat that won leaves the turn order and may not win again.
    EXPECT_EQ(m_table.GetCurrentSeat(), 2);
    // The seat after 0 would be 3, but it has won, so the search goes on to 2.
    EXPECT_EQ(m_table.GetNextTurnSeat(0), 2);
    EXPECT_FALSE(m_table.ValidateHu(selfDrawn));

    DrawFront();
    // Both waiting hands hold 12-13, which the 14 turns into a run. Seat 1 is left with three
    // triplets and a pair of 3s, seat 0 with a triplet of 11s, two runs and a pair of 27s.
    Discard(2, m_discard14);
    EXPECT_EQ(m_table.GetCurrentSeat(), 1);
    EXPECT_NE(m_table.GetClaimWordOf(1) & MJ_HU, 0);
    EXPECT_NE(m_table.GetClaimWordOf(0) & MJ_HU, 0);
    EXPECT_EQ(m_table.GetClaimWordOf(3), 0);

    const auto huOf1 = Request({1, 2, m_discard14, HU_KIND_ON_DISCARD});
    const auto huOf0 = Request({0, 2, m_discard14, HU_KIND_ON_DISCARD});
    // Seat 1 waits for seat 0, which may win on the same tile.
    EXPECT_TRUE(m_table.MustWaitForOtherWinners(huOf1));
    EXPECT_EQ(m_table.GetClaimPriorityOf(1), 400);
    ASSERT_TRUE(m_table.ValidateHu(huOf1));
    ASSERT_EQ(m_table.ResolveHu(huOf1), 1);
    ASSERT_TRUE(m_table.ValidateHu(huOf0));
    ASSERT_EQ(m_table.ResolveHu(huOf0), 1);
    // Both winners are paid by the thrower alone, so seat 2 loses 1 point twice here.
    m_table.PayWin(1, 2);
    m_table.PayWin(0, 2);
    // One call orders both resolved wins. Counting from the thrower, seat 1 comes before seat 0,
    // so they take places 2 and 3 behind the earlier win of seat 3.
    EXPECT_EQ(m_table.ApplyWinners(2, 1, m_discard14), 4);
    EXPECT_EQ(m_table.GetWinOrder(1), 2);
    EXPECT_EQ(m_table.GetWinOrder(0), 3);
    EXPECT_EQ(m_table.GetLoser(), 2);
    EXPECT_EQ(m_table.GetFedBy(1), 2);
    EXPECT_EQ(m_table.SetHuEndKind(), 8);
    EXPECT_EQ(m_table.GetNextTurnSeat(2), -1);

    const std::vector<i32> words = EndWords(m_table);
    EXPECT_EQ(words.size() * 4, 2964u);
    // Seat 0 paid 1 for the self-drawn win and got 1 back from seat 2, and so did seat 1, so both
    // end at 0. Seat 2 paid three times, which gives -3, and seat 3 keeps its 3.
    EXPECT_EQ(words[14], 0);
    EXPECT_EQ(words[15], 0);
    EXPECT_EQ(words[16], -3);
    EXPECT_EQ(words[17], 3);
    EXPECT_EQ(SumOfResults(words), 0);
    // Words 140 to 143 are the win states of seats 0 to 3: 1 for a win on a discard, 2 for a
    // self-drawn one, 0 for no win.
    EXPECT_EQ(words[140], 1);
    EXPECT_EQ(words[141], 1);
    EXPECT_EQ(words[142], 0);
    EXPECT_EQ(words[143], 2);
    EXPECT_EQ(words[145], 4);
    EXPECT_EQ(words[137], 3); // the first winner deals next
    // Entry of seat 1: win order and the seat that fed it.
    const std::size_t nEntry1 = (2276 + 172) / 4;
    EXPECT_EQ(words[nEntry1], 1);
    EXPECT_EQ(words[nEntry1 + 38], 2);
    EXPECT_EQ(words[nEntry1 + 39], 2);
    EXPECT_EQ(words[nEntry1 + 35], 1);
}

// A seat with a laid-out pung of 5s adds the fourth; seat 2 robs it.
TEST_F(VariantPlayedHand, ARobOfAnExposedKongIsAWinOnTheDiscard)
{
    // Here seat 3 throws its 9 instead of winning with it, so all four seats are still playing
    // when seat 2 throws the 14. The request of seat 1 then names a robbed kong of the exposed
    // kind, although the tile is an ordinary discard.
    Discard(0, m_discard19);
    const TileId drawn = DrawFront();
    Discard(3, drawn);
    DrawFront();
    Discard(2, m_discard14);
    ASSERT_NE(m_table.GetClaimWordOf(1) & MJ_HU, 0);

    // Validation accepts it as a win on the discard, and so it is resolved and paid.
    const auto rob = Request({1, 2, m_discard14, HU_KIND_ROB_KONG, KONG_KIND_EXPOSED});
    ASSERT_TRUE(m_table.ValidateHu(rob));
    ASSERT_EQ(m_table.ResolveHu(rob), 1);
    EXPECT_EQ(m_table.GetWinState(1), CVariantTable::WIN_STATE_ON_DISCARD);
    EXPECT_EQ(m_table.GetFedBy(1), 2);
    // The fan for robbing a kong must stay out of the count, as no tile was taken from a kong.
    EXPECT_EQ(m_table.GetWinResult(1).nFan[FAN_ROW_ROB_KONG], 0);
    const i32 nHandBefore = m_table.CountHandTiles(2);
    EXPECT_EQ(m_table.ApplyWinners(2, 1, m_discard14), 4);
    // The 14 left the hand of seat 2 when it was thrown, so applying the win must not take another
    // tile from that hand. A robbed added kong differs: there the tile is still held and has to be
    // removed.
    EXPECT_EQ(m_table.CountHandTiles(2), nHandBefore);
}

// Seat 1's win on the 14 is resolved while seat 0 may still win on it: asked again, seat 1's
// hu holds until the winners are put in order, and resolving it again changes nothing.
TEST_F(VariantPlayedHand, AResolvedWinHoldsUntilItsPlaceInTheOrder)
{
    Discard(0, m_discard19);
    Discard(3, DrawFront());
    DrawFront();
    Discard(2, m_discard14);
    const auto huOf1 = Request({1, 2, m_discard14, HU_KIND_ON_DISCARD});
    ASSERT_TRUE(m_table.ValidateHu(huOf1));
    ASSERT_EQ(m_table.ResolveHu(huOf1), 1);
    // A copy taken before the second ResolveHu, so that the stored result can be compared word for
    // word afterwards.
    const HuResult won = m_table.GetWinResult(1);

    EXPECT_TRUE(m_table.ValidateHu(huOf1));
    EXPECT_EQ(m_table.ResolveHu(huOf1), 0);
    EXPECT_EQ(m_table.GetWinState(1), CVariantTable::WIN_STATE_ON_DISCARD);
    EXPECT_EQ(m_table.GetWinFanOf(1), 1);
    EXPECT_EQ(WordsOf(m_table.GetWinResult(1)), WordsOf(won));

    EXPECT_EQ(m_table.ApplyWinners(2, 1, m_discard14), 4);
    // The place is 1, not 2 as in the full hand above, because seat 3 threw its 9 and nobody has
    // won yet. Once the place is given, the same request is refused.
    EXPECT_EQ(m_table.GetWinOrder(1), 1);
    EXPECT_FALSE(m_table.ValidateHu(huOf1));
}

TEST(VariantRobbedKong, AnAddedKongIsRobbedAndPaidByTheKongSeat)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    table.AddPung(1, 5, 0);
    // The first tile is the fourth 5, which seat 1 adds to its pung. Seat 2 waits with 3-4 beside
    // three runs and a pair of 29, so that 5 completes 3-4-5.
    const std::vector<TileId> hand1 = table.GiveHand(1, {5, 11, 12, 13, 21, 22, 23, 17, 18, 19, 27});
    table.GiveHand(2, {3, 4, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29, 29});
    table.MarkPlaying();
    table.SetCurrentSeat(1);
    const TileId fourth = hand1[0];
    const auto& pung = table.GetPungs(1)[0];
    // The record is filled by hand: words 6 to 8 name the three tiles of the pung already laid
    // out, and the tile word names the one being added.
    std::array<i32, 10> kong{};
    kong.fill(-1);
    kong[REQ_WORD_SEAT] = 1;
    kong[REQ_WORD_SOURCE] = 1;
    kong[REQ_WORD_TILE] = fourth;
    kong[6] = pung.aTiles[0];
    kong[7] = pung.aTiles[1];
    kong[8] = pung.aTiles[2];
    kong[REQ_WORD_KONG_KIND] = KONG_KIND_ADDED;
    ASSERT_TRUE(table.ValidateBuGang(kong));
    // Three words for each of the four seats, so the claim bits of seat 2 are at index 2 * 3 = 6.
    std::array<i32, 12> robbers{};
    EXPECT_EQ(table.ListRobKongWinners(kong, robbers), 1);
    EXPECT_NE(robbers[6] & MJ_HU, 0);
    table.RecordPendingKong(kong);
    EXPECT_TRUE(table.MustWaitForRob(kong));

    const auto rob = Request({2, 1, fourth, HU_KIND_ROB_KONG, KONG_KIND_ADDED});
    ASSERT_TRUE(table.ValidateHu(rob));
    ASSERT_EQ(table.ResolveHu(rob), 1);
    EXPECT_EQ(table.GetWinState(2), CVariantTable::WIN_STATE_ROB_KONG);
    EXPECT_EQ(table.GetWinResult(2).nFan[FAN_ROW_ROB_KONG], 1);
    // One fan for the win and one for the robbed kong make two fans, worth 2 points, and seat 1
    // pays them alone.
    EXPECT_EQ(table.GetWinFanOf(2), 2);
    table.PayWin(2, 1);
    const i32 nBefore = table.CountHandTiles(1);
    EXPECT_EQ(table.ApplyWinners(1, 2, fourth), 4);
    // The added 5 was still in the hand of seat 1, so ApplyWinners has to take it out, or the tile
    // would count for both seats.
    EXPECT_EQ(table.CountHandTiles(1), nBefore - 1);
    EXPECT_EQ(table.GetRoundScore(2), 2);
    EXPECT_EQ(table.GetRoundScore(1), -2);
    EXPECT_EQ(table.GetCurrentSeat(), 1);
    EXPECT_EQ(SumOfResults(EndWords(table)), 0);
}

// Seat 3 has won; seat 0 is ready at three fans (value 4); seats 1 and 2 are not, and seat 2
// declared tian jiao.
TEST(VariantWallEnd, ReadySeatsArePaidByUnreadySeats)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    // Four triplets and a single 29 make seat 0 ready. The other two hands that are set are
    // scattered and wait for nothing.
    table.GiveHand(0, {1, 1, 1, 14, 14, 14, 23, 23, 23, 7, 7, 7, 29});
    table.GiveHand(1, {2, 4, 6, 8, 12, 16, 18, 22, 24, 26, 28, 3, 5});
    table.GiveHand(2, {11, 13, 15, 17, 19, 21, 25, 27, 9, 3, 5, 6, 8});
    table.SetDeclarations(2, 1, 0, 0);
    table.SetWinStateOf(3, CVariantTable::WIN_STATE_ON_DISCARD);
    // All 108 tiles count as drawn, so the hand ends without a further winner.
    table.SetFrontDraws(108);
    EXPECT_EQ(table.SetEndKindDraw(0), END_KIND_DRAW);
    EXPECT_EQ(table.GetWinState(0), CVariantTable::WIN_STATE_READY);
    EXPECT_EQ(table.GetWinState(1), 0);
    EXPECT_EQ(table.GetWinState(2), 0);
    // Seat 1 pays 4 for three fans. The declaration of seat 2 adds a fan to what it owes, so it
    // pays 8, and seat 0 gets 4 + 8 = 12. Seat 3 has already won and neither pays nor gets
    // anything.
    EXPECT_EQ(table.GetRoundScore(0), 12);
    EXPECT_EQ(table.GetRoundScore(1), -4);
    EXPECT_EQ(table.GetRoundScore(2), -8);
    EXPECT_EQ(table.GetRoundScore(3), 0);
    const std::vector<i32> words = EndWords(table);
    EXPECT_EQ(words[14], 12);
    EXPECT_EQ(words[16], -8);
    EXPECT_EQ(SumOfResults(words), 0);
    EXPECT_EQ(words[140], CVariantTable::WIN_STATE_READY);
}

TEST(VariantWinPayment, DeclarationsRaiseTheExponentUpToTheCap)
{
    CTestVariantTable table;
    // Four fans on a discard, the winner sang, the feeder danced: 4 + 1 + 2 = 7, capped at 6.
    table.SetWinStateOf(1, CVariantTable::WIN_STATE_ON_DISCARD);
    table.SetWinFanOf(1, 4);
    table.SetDeclarations(1, 0, 1, 0);
    table.SetDeclarations(2, 0, 0, 1);
    table.PayWin(1, 2);
    // Points double with each fan from 1 at one fan, so six fans are worth 32. Without the cap,
    // seven would give 64.
    EXPECT_EQ(table.GetRoundScore(1), 32);
    EXPECT_EQ(table.GetRoundScore(2), -32);

    // A self-drawn one-fan win with two other seats still playing: each pays 1.
    CTestVariantTable drawn;
    // Marking seat 0 as a winner takes it out of the payers, which leaves seats 1 and 2 to pay
    // seat 3.
    drawn.SetWinStateOf(0, CVariantTable::WIN_STATE_ON_DISCARD);
    drawn.SetWinStateOf(3, CVariantTable::WIN_STATE_SELF_DRAWN);
    drawn.SetWinFanOf(3, 1);
    drawn.PayWin(3, -1);
    EXPECT_EQ(drawn.GetRoundScore(3), 2);
    EXPECT_EQ(drawn.GetRoundScore(1), -1);
    EXPECT_EQ(drawn.GetRoundScore(2), -1);
    EXPECT_EQ(drawn.GetRoundScore(0), 0);

    // Tian jiao of the winner adds one fan: 2 + 1 = 3 fans, 4 points.
    CTestVariantTable declared;
    declared.SetWinStateOf(0, CVariantTable::WIN_STATE_ON_DISCARD);
    declared.SetWinFanOf(0, 2);
    declared.SetDeclarations(0, 1, 0, 0);
    declared.PayWin(0, 3);
    EXPECT_EQ(declared.GetRoundScore(0), 4);
}

TEST(VariantWinPayment, ASeatThatHasWonPaysNothing)
{
    // Seat 0 won before; a win that names it as the feeder moves no points.
    CTestVariantTable table;
    table.SetWinStateOf(0, CVariantTable::WIN_STATE_SELF_DRAWN);
    table.SetWinStateOf(1, CVariantTable::WIN_STATE_ON_DISCARD);
    table.SetWinFanOf(1, 2);
    table.PayWin(1, 0);
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_EQ(table.GetRoundScore(nSeat), 0) << nSeat;
    // The seat that fed it, still playing, pays.
    table.PayWin(1, 2);
    EXPECT_EQ(table.GetRoundScore(1), 2);
    EXPECT_EQ(table.GetRoundScore(2), -2);
}

TEST(VariantWinPayment, DeclarationsAtTheWinAreRecorded)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    table.SetDeclarations(1, 0, 1, 0);
    table.SetDeclarations(2, 0, 1, 1);
    table.SetDeclarations(3, 0, 0, 1);
    table.ApplyWinners(0, 0, -1);
    // The value is 1 for a seat that sang and 2 for one that only danced. Seat 2 did both and is
    // recorded as 1, so singing takes precedence.
    EXPECT_EQ(table.GetDeclarationAtWin(0, 1), 1);
    EXPECT_EQ(table.GetDeclarationAtWin(0, 2), 1);
    EXPECT_EQ(table.GetDeclarationAtWin(0, 3), 2);
    std::vector<i32> words(2964 / 4, 0);
    table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(words.data()), 2964, 0, 0);
    // The values recorded for seat 0 start at word 146, one for each seat, so seat 3 is at word
    // 149.
    EXPECT_EQ(words[146 + 3], 2);
}

TEST(VariantKongPayment, ShiftAndPassedKongs)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    const auto concealed = Request({2});
    // The unset shift pays nothing instead of shifting by -1.
    table.OnAnGangApplied(concealed);
    EXPECT_EQ(table.GetRoundScore(2), 0);

    // With shift 0 a concealed kong costs each paying seat 2 points. Seat 3 has won, so seats 0
    // and 1 pay and seat 2 gets 4.
    table.SetKongPayShift(0);
    table.SetWinStateOf(3, CVariantTable::WIN_STATE_ON_DISCARD);
    EXPECT_EQ(table.OnAnGangApplied(concealed), 4);
    EXPECT_EQ(table.GetRoundScore(2), 4);
    EXPECT_EQ(table.GetRoundScore(3), 0);
    EXPECT_EQ(table.GetLastKongPayment(0), -2);
    // Only the seat that fed an exposed kong pays for it. Seat 0 already stood at -2 from the
    // concealed kong and goes to -4.
    EXPECT_EQ(table.OnMingGangApplied(Request({1, 0})), 2);
    EXPECT_EQ(table.GetRoundScore(0), -4);
    EXPECT_EQ(table.GetExposedKongScore(1), 2);

    // Seat 1 holds three 5s and lets a discarded 5 go by as a pung: its added kong is not paid.
    CTestVariantTable passed;
    passed.BuildIdentityWall();
    passed.SetKongPayShift(0);
    passed.GiveHand(1, {5, 5, 5, 11, 12, 13, 21, 22, 23, 17, 18, 19, 27});
    const std::vector<TileId> thrown = passed.GiveHand(2, {5, 3});
    std::array<TileId, 1> discard{thrown[0]};
    ASSERT_EQ(passed.ThrowTiles(2, discard), 1);
    EXPECT_EQ(passed.GetClaimWordOf(1) & (MJ_PENG | MJ_GANG), MJ_PENG | MJ_GANG);
    // The throw alone records the passed kong; no call to PassClaim is needed.
    EXPECT_TRUE(passed.HasPassedKong(1, thrown[0]));
    passed.SetAddedKongTile(40);
    // The tile word matches the paying tile 40, but the record also holds the 5 that seat 1 let go
    // by, and that alone stops the payment.
    passed.OnBuGangApplied(Request({1, 1, 40, 41, 42, thrown[0]}));
    EXPECT_EQ(passed.GetRoundScore(1), 0);
    // The same record without the passed tile is paid, 1 point from each of the three other seats.
    passed.OnBuGangApplied(Request({1, 1, 40, 41, 42, 43}));
    EXPECT_EQ(passed.GetRoundScore(1), 3);
}

TEST(VariantKongPayment, AnAddedKongWithoutItsTileIsNotPaid)
{
    // The paying tile is unset (-1) as the game leaves it; a record without its tile word, as
    // short as a request may come, must not match it, whatever the shift.
    for (const i32 nShift : {-1, 0})
    {
        CTestVariantTable table;
        table.BuildIdentityWall();
        table.SetKongPayShift(nShift);
        // Five words end with the seat and the source, so reading the tile word would run past the
        // end of the record.
        const std::array<i32, 5> shortRecord{0, 0, 0, 1, 1};
        table.OnBuGangApplied(shortRecord);
        // A tile word of -1 equals the unset paying tile, so a plain comparison would take it for
        // a match and pay.
        table.OnBuGangApplied(Request({1, 1, -1, 40, 41, 42}));
        for (i32 nSeat = 0; nSeat < 4; ++nSeat)
            EXPECT_EQ(table.GetRoundScore(nSeat), 0) << "shift " << nShift << ", seat " << nSeat;
    }
}

TEST(VariantScores, AnUnbalancedResultIsZeroed)
{
    CTestVariantTable table;
    // 5 - 3 - 3 is -1, so no score may be passed on and the whole output reads 0. The second set,
    // 5 - 3 - 2, adds up to 0 and goes through unchanged.
    table.SetRoundScores({5, -3, -3, 0});
    i32 scores[8] = {};
    EXPECT_EQ(table.CalcScores(nullptr, 0, 0, scores), 0);
    for (i32 n : scores)
        EXPECT_EQ(n, 0);
    table.SetRoundScores({5, -3, -2, 0});
    table.CalcScores(nullptr, 0, 0, scores);
    EXPECT_EQ(scores[0], 5);
    EXPECT_EQ(scores[2], -2);
}

TEST(VariantScores, AnUnbalancedResultGoesToTheDayLog)
{
    ScratchFolder folder;
    // The program folder is shared by the whole process. It points to a scratch folder for the
    // length of this test, so that no log lines from elsewhere are found, and is put back at the
    // end.
    const std::string saved = host::GetProgramFolder();
    host::SetProgramFolder(folder.GetPath());
    const host::LocalTime day = host::GetLocalTime();
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d%02d%02d.log", COMMLOG_DEFAULT_PREFIX, day.nYear, day.nMonth,
                  day.nDay);

    CTestVariantTable table;
    i32 scores[4] = {};
    table.SetRoundScores({5, -3, -2, 0});
    table.CalcScores(nullptr, 0, 0, scores);
    std::vector<u8> bytes;
    // A balanced result may leave the log missing or empty; either is accepted.
    EXPECT_FALSE(host::ReadWholeFile(name, bytes) && !bytes.empty());

    table.SetRoundScores({5, -3, -3, 0});
    table.CalcScores(nullptr, 0, 0, scores);
    ASSERT_TRUE(host::ReadWholeFile(name, bytes));
    const std::string text(bytes.begin(), bytes.end());
    const std::string line = "错误的记分错误，记分总和不为0!";
    EXPECT_NE(text.find(line), std::string::npos);
    // The first and the last match being the same shows that the line was written exactly once.
    EXPECT_EQ(text.find(line), text.rfind(line));
    host::SetProgramFolder(saved);
}

TEST(VariantTurns, SeatsThatWonAreSkipped)
{
    CTestVariantTable table;
    EXPECT_EQ(table.GetNextTurnSeat(0), 3);
    table.SetWinStateOf(1, 1);
    table.SetWinStateOf(2, 2);
    // From seat 3 the order is 2, 1, 0. The first two have won, so the turn goes to 0.
    EXPECT_EQ(table.GetNextTurnSeat(3), 0);
    EXPECT_EQ(table.GetNextTurnSeat(0), 3);
    EXPECT_EQ(table.GetPrevTurnSeat(0), 3);
    table.SetWinStateOf(3, 4);
    // With three seats out there is no other seat to find, and -1 must come back instead of seat 0
    // itself.
    EXPECT_EQ(table.GetNextTurnSeat(0), -1);
    EXPECT_EQ(table.GetPrevTurnSeat(0), -1);
}

TEST(VariantClaims, APassedFaceBarsPungAndHuUntilTheSeatsOwnDiscard)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    // A 5 serves this hand in two ways: with the pair of 5s as a pung, or with 3-4 as the run that
    // completes the hand.
    table.GiveHand(1, {5, 5, 3, 4, 14, 15, 16, 24, 25, 26, 7, 8, 9});
    const std::vector<TileId> five0 = table.GiveHand(0, {5, 1});
    const std::vector<TileId> five3 = table.GiveHand(3, {5, 2});
    std::array<TileId, 1> first{five0[0]};
    ASSERT_EQ(table.ThrowTiles(0, first), 1);
    EXPECT_EQ(table.GetClaimWordOf(1), MJ_PENG | MJ_HU);
    // The first pass is recorded and a repeated one changes nothing, which the 0 shows. The passed
    // face then bars both claims on the next 5, from whichever seat it comes.
    EXPECT_EQ(table.PassClaim(1, 0), 1);
    EXPECT_EQ(table.PassClaim(1, 0), 0);

    std::array<TileId, 1> second{five3[0]};
    ASSERT_EQ(table.ThrowTiles(3, second), 1);
    EXPECT_EQ(table.GetClaimWordOf(1), 0);
    HuResult result;
    // Once the seat has sung, the bar on winning falls away while the bar on the pung stays.
    table.SetDeclarations(1, 0, 1, 0);
    EXPECT_EQ(table.GetClaimOptions(1, five3[0], &result, MJ_PENG | MJ_GANG | MJ_HU), MJ_HU);

    const std::vector<TileId> own = table.GiveHand(1, {29});
    std::array<TileId, 1> ownDiscard{own[0]};
    ASSERT_EQ(table.ThrowTiles(1, ownDiscard), 1);
    // A seat's own throw clears its own passed faces; the record of seat 2 is left as it was.
    EXPECT_EQ(table.GetPassedFace(1, 5), 0);
    EXPECT_EQ(table.GetPassedFace(2, 5), 2);
}

TEST(VariantClaims, PriorityAndTheWaitOfALowerClaim)
{
    CTestVariantTable table;
    // A pung starts at 200 and a kong at 300, less the distance (source - seat) modulo 4. For
    // source 2 that is 1 for seat 1, 2 for seat 0 and 3 for seat 3, hence 199, 298 and 197. A hu
    // is 400 at any distance, so seats that win on the same tile rank equally.
    EXPECT_EQ(table.GetClaimPriority(1, 2, MJ_PENG), 199);
    EXPECT_EQ(table.GetClaimPriority(0, 2, MJ_GANG), 298);
    EXPECT_EQ(table.GetClaimPriority(3, 2, MJ_PENG), 197);
    EXPECT_EQ(table.GetClaimPriority(3, 2, MJ_HU), 400);
    EXPECT_EQ(table.GetClaimPriority(3, 2, 0), 0);
    // Words from a request that are no seats give a priority, not an overflow: their distance
    // (-3012231168) is 0 modulo 4.
    EXPECT_EQ(table.GetClaimPriority(-1246382667, 1765848501, MJ_PENG), 200);

    // Seat 0 may win and has not answered, so the lower claim of seat 1 has to wait. While it
    // waits, its priority of 199 is stored, and it goes back to 0 once the wait is over.
    table.SetClaimWordOf(0, MJ_HU);
    table.SetDiscardTick(host::GetTickCount32());
    EXPECT_TRUE(table.MustWaitForHu(Request({1, 2})));
    EXPECT_EQ(table.GetClaimPriorityOf(1), 199);
    // Once the wait has run out the pung goes ahead.
    table.SetDiscardTick(host::GetTickCount32() - 20000);
    EXPECT_FALSE(table.MustWaitForHu(Request({1, 2})));
    EXPECT_EQ(table.GetClaimPriorityOf(1), 0);

    // The accepted codes are not one unbroken range: 19840334 is refused though it lies between
    // two accepted ones.
    EXPECT_EQ(table.IsTableEventCode(19840334), 0);
    EXPECT_EQ(table.IsTableEventCode(19840340), 1);
    EXPECT_EQ(table.IsTableEventCode(19840324), 1);
    EXPECT_EQ(table.IsTableEventCode(19840349), 0);
}

// Seat 1 holds three 5s and seat 2 throws the fourth: the request of a pung or an exposed kong of it.
std::array<i32, REQ_CLAIM_WORDS> ClaimOfADiscardedFive(CTestVariantTable& table, bool bKong)
{
    table.BuildIdentityWall();
    const std::vector<TileId> hand1 = table.GiveHand(1, {5, 5, 5, 11, 12, 13, 21, 22, 23, 17, 18, 19, 27});
    const TileId five = table.GiveHand(2, {5, 3, 4, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29, 29})[0];
    table.MarkPlaying();
    table.SetCurrentSeat(2);
    std::array<TileId, 64> tiles{};
    tiles.fill(-1);
    tiles[0] = five;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns the request.
    EXPECT_EQ(table.ThrowTiles(2, tiles), 1);
    table.OpenClaimWindow();
    table.AdvanceTurn();
    return bKong ? Request({1, 2, five, hand1[0], hand1[1], hand1[2], KONG_KIND_EXPOSED})
                 : Request({1, 2, five, hand1[0], hand1[1]});
}

// This and the next function fix the flag, so that each has the single-parameter signature needed
// for the function pointer in the table of cases.
std::array<i32, REQ_CLAIM_WORDS> PungOfADiscard(CTestVariantTable& table)
{
    return ClaimOfADiscardedFive(table, false);
}

std::array<i32, REQ_CLAIM_WORDS> ExposedKongOfADiscard(CTestVariantTable& table)
{
    return ClaimOfADiscardedFive(table, true);
}

// Seat 1, to act, adds its fourth 5 to its laid-out pung of 5s.
std::array<i32, REQ_CLAIM_WORDS> AddedKong(CTestVariantTable& table)
{
    table.BuildIdentityWall();
    table.AddPung(1, 5, 0);
    const TileId fourth = table.GiveHand(1, {5, 11, 12, 13, 21, 22, 23, 17, 18, 19, 27})[0];
    table.MarkPlaying();
    table.SetCurrentSeat(1);
    const MeldRecord& pung = table.GetPungs(1)[0];
    return Request({1, 1, fourth, pung.aTiles[0], pung.aTiles[1], pung.aTiles[2], KONG_KIND_ADDED});
}

TEST(VariantClaims, AMeldGivesWayToAHigherClaimWaitingAndToATileThatWon)
{
    struct Case
    {
        const char* name;
        std::array<i32, REQ_CLAIM_WORDS> (*prepare)(CTestVariantTable& table);
        bool (CVariantTable::*validate)(std::span<const i32> request);
        i32 nClaimBits;
    };
    const Case cases[] = {
        {"pung", PungOfADiscard, &CVariantTable::ValidatePeng, MJ_PENG},
        {"exposed kong", ExposedKongOfADiscard, &CVariantTable::ValidateMingGang, MJ_GANG},
        {"added kong", AddedKong, &CVariantTable::ValidateBuGang, MJ_GANG},
    };
    for (const Case& c : cases)
    {
        CTestVariantTable table;
        const auto request = c.prepare(table);
        // By the priority rule, the pung here has 199 and the exposed kong 299. The added kong
        // names seat 1 as its own source, so its distance is 0 and its priority 300.
        const i32 nOwn =
            table.GetClaimPriority(request[REQ_WORD_SEAT], request[REQ_WORD_SOURCE], c.nClaimBits);
        // Seat 0 waits with a claim as high as this one's: the meld still goes ahead.
        table.SetClaimPriorityOf(0, nOwn);
        EXPECT_TRUE((table.*c.validate)(request)) << c.name;
        table.SetClaimPriorityOf(0, nOwn + 1);
        EXPECT_FALSE((table.*c.validate)(request)) << c.name << " under a higher claim";
        // The higher claim is taken away first, so that only the winning tile can cause the
        // refusal that follows.
        table.SetClaimPriorityOf(0, 0);
        table.SetWinTileOf(3, request[REQ_WORD_TILE]);
        EXPECT_FALSE((table.*c.validate)(request)) << c.name << " of a tile that won";
    }
}

TEST(VariantClaims, ClearingPassedFacesStopsOnASeatOutsideTheTurn)
{
    CTestVariantTable table;
    EXPECT_EQ(table.ClearPassedBetween(-1, 2), -1);
    EXPECT_EQ(table.ClearPassedBetween(2, 0), 0);
    // A target that is no seat ends the walk after the seats instead of going round forever.
    EXPECT_NE(table.ClearPassedBetween(2, 7), 7);
}

TEST(VariantHandsLog, GrowsByDoublingAndKeepsEveryEntry)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    table.GiveHand(2, {1, 2, 3});
    constexpr int ENTRIES = 40;
    for (int i = 0; i < ENTRIES; ++i)
        EXPECT_EQ(table.LogHands(), 1);
    const std::span<const u8> log = table.GetHandsLog();
    // An entry has three header words and 32 tile words for each of four seats: 131 words or 524
    // bytes. The 512 checked below is the tile part alone, 4 * 32 * 4 bytes.
    constexpr std::size_t ENTRY_BYTES = (3 + 4 * 32) * 4;
    ASSERT_EQ(log.size(), ENTRIES * ENTRY_BYTES);
    i32 words[3 + 4 * 32] = {};
    std::memcpy(words, log.data() + (ENTRIES - 1) * ENTRY_BYTES, sizeof words);
    EXPECT_EQ(words[1], CVariantTable::HANDS_LOG_CODE);
    EXPECT_EQ(words[2], 512);
    // The tiles of seat 2 start at word 3 + 2 * 32 = 67. It holds three tiles, so the fourth place
    // is the first one with -1.
    EXPECT_EQ(words[3 + 2 * 32], CTestVariantTable::Tile(1, 0));
    EXPECT_EQ(words[3 + 2 * 32 + 3], -1);
}

TEST(VariantDefaultThrow, ThrowsAHeldTile)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    const std::vector<TileId> hand = table.GiveHand(1, {1, 2});
    // Only the seat is given; the count, the flag and the tile list are filled in by the table.
    // Which of the two held tiles it picks is left open, so the check accepts both.
    std::array<i32, REQ_THROW_WORDS> request{};
    request[REQ_WORD_SEAT] = 1;
    EXPECT_EQ(table.FillDefaultThrow(request), 1);
    EXPECT_EQ(request[REQ_WORD_THROW_COUNT], 1);
    EXPECT_EQ(request[REQ_WORD_THROW_FLAG], 1);
    EXPECT_TRUE(request[REQ_WORD_THROW_TILES] == hand[0] || request[REQ_WORD_THROW_TILES] == hand[1]);
    EXPECT_EQ(request[REQ_WORD_THROW_TILES + 1], -1);
}

} // namespace
