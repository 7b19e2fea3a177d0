/*
 * Checks the records a mahjong table writes for its clients and the banker, history and liability
 * steps that work on those records. The fixture deals one fixed game; tests then have the table
 * fill a raw byte buffer and read 32-bit words back at literal offsets, so a shifted field shows
 * up as a wrong number. Offsets written as 4 * n mean word n. A 0xCC or zero prefill shows whether
 * the writer really set a word, because the filler differs from the value expected there. The last
 * two groups build their own tables, since liability needs its rule flag at construction.
 */
#include "tests/rules/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{

// Copies four bytes instead of casting the pointer, because a byte buffer gives no alignment
// promise for i32. There is no bounds check: nByte + 4 must not pass the end of the record.
i32 WordAt(const std::vector<u8>& record, std::size_t nByte)
{
    i32 nValue = 0;
    std::memcpy(&nValue, record.data() + nByte, 4);
    return nValue;
}

class RecordsTable : public ::testing::Test
{
protected:
    // The wall, its start and the first seat must be in place before DealHands, since the expected
    // positions follow from them. The deal takes 14 + 3 * 13 = 53 tiles from position 41, so the
    // next undealt position is 94, which both the start and the state test look for.
    void SetUp() override
    {
        m_table.SeatPlayers();
        m_table.BuildWall(IdentityPermutation());
        m_table.SetBanker(0);
        m_table.SetRound(3);
        m_table.SetDice(3, 4);
        m_table.SetWallStart(41);
        m_table.SetDealStartSeat(0);
        m_table.DealHands();
        m_table.FinishDeal();
        m_table.MarkPlaying();
        m_table.SetCurrentSeat(0);
        m_table.SetGameId("0123abcd");
    }

    // Uses EXPECT_EQ because the ASSERT macros need a function returning void. A failed fill
    // therefore still returns a record, holding whatever was written over the 0xCC filler.
    std::vector<u8> State(int nSeat, int bLookOn)
    {
        std::vector<u8> record(static_cast<std::size_t>(m_table.GetGameStateSize()), 0xCC);
        EXPECT_EQ(m_table.FillGameState(record.data(), static_cast<int>(record.size()), nSeat, bLookOn), 1);
        return record;
    }

    // Runs one whole discard: throw, open the claim window, then advance the turn. The ASSERT
    // leaves this helper alone, so after a refused throw the calling test still carries on.
    void Discard(i32 nSeat, TileId tile)
    {
        std::array<TileId, 64> tiles{};
        // Empty places must be -1. The zeros from the initializer would count as tiles, since the
        // hand checks accept 0 as a tile id.
        tiles.fill(-1);
        tiles[0] = tile;
        ASSERT_EQ(m_table.ThrowTiles(nSeat, tiles), 1);
        m_table.OpenClaimWindow();
        m_table.AdvanceTurn();
    }

    CTestMahjongTable m_table;
};

// Other tests use these numbers as buffer lengths and offsets, so a change of layout has to be
// carried through all of them.
TEST_F(RecordsTable, SizesAreThoseTheClientsRead)
{
    EXPECT_EQ(m_table.GetGameStartSize(), 196);
    EXPECT_EQ(m_table.GetGameStateSize(), 9436);
    EXPECT_EQ(m_table.GetGameEndSize(), 688);
    EXPECT_EQ(m_table.GetTableInfoSize(), 1096);
}

TEST_F(RecordsTable, StartRecordCarriesTheHead)
{
    std::vector<u8> record(196, 0xCC);
    EXPECT_EQ(m_table.FillGameStart(record.data(), 196, 0, 0), 1);
    // The string compare runs to the first zero byte, so this also proves that the writer ends the
    // id; the filler would otherwise follow it.
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data()), "0123abcd");
    EXPECT_EQ(WordAt(record, 32), 3); // round
    EXPECT_EQ(WordAt(record, 44), 0); // banker
    EXPECT_EQ(WordAt(record, 48), 1); // banker repeat
    // Masked, because other bits may be set in the same word.
    EXPECT_EQ(WordAt(record, 56) & TS_PLAYING, static_cast<i32>(TS_PLAYING));
    EXPECT_EQ(WordAt(record, 72), 20); // throw wait
    EXPECT_EQ(WordAt(record, 76), 0x7FFFFFFF);
    EXPECT_EQ(WordAt(record, 92), 3);
    EXPECT_EQ(WordAt(record, 96), 4);
    EXPECT_EQ(WordAt(record, 112), 0); // runs may not be claimed
    EXPECT_EQ(WordAt(record, 128), 41);
    EXPECT_EQ(WordAt(record, 132), -1);
    EXPECT_EQ(WordAt(record, 144), -1);
    EXPECT_EQ(WordAt(record, 152), 94);
    EXPECT_EQ(WordAt(record, 156), 10);
    EXPECT_EQ(WordAt(record, 160), 2);
    // The tail must be written as zeros, not left alone: the filler would still read 0xCC here.
    for (std::size_t nByte = 164; nByte < 196; ++nByte)
        EXPECT_EQ(record[nByte], 0) << nByte;
}

// Refusal is a return of 0, for a length below what the record needs and also for a null pointer
// given with the full length.
TEST_F(RecordsTable, WritersRefuseABufferTooSmall)
{
    std::vector<u8> record(100, 0xCC);
    EXPECT_EQ(m_table.FillGameStartData(record.data(), 100), 0);
    EXPECT_EQ(m_table.FillGameState(record.data(), 100, 0, 0), 0);
    EXPECT_EQ(m_table.FillMeldRecords(record.data(), 100), 0);
    EXPECT_EQ(m_table.FillTableInfo(reinterpret_cast<TableInfoRecord*>(record.data()), 100), 0);
    EXPECT_EQ(m_table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(record.data()), 100, 0, 0), 0);
    EXPECT_EQ(m_table.FillGameState(nullptr, 9436, 0, 0), 0);
    EXPECT_EQ(m_table.FillGameStart(nullptr, 196, 0, 0), 0);
}

// Three views of one deal: seat 0 for itself, seat 2 for itself, and seat 2 with the look-on flag,
// which hides even seat 2's own hand.
TEST_F(RecordsTable, StateRecordShowsOnlyTheReceiversHand)
{
    const std::vector<u8> banker = State(0, 0);
    const std::vector<u8> other = State(2, 0);
    const std::vector<u8> lookOn = State(2, 1);

    EXPECT_EQ(WordAt(banker, 8), 4);
    EXPECT_EQ(WordAt(banker, 120), 3);
    EXPECT_EQ(WordAt(banker, 124), 0);
    EXPECT_EQ(WordAt(banker, 160), 3);
    EXPECT_EQ(WordAt(banker, 336), 108);
    EXPECT_EQ(WordAt(banker, 340), 4);
    EXPECT_EQ(WordAt(banker, 388), 0); // deal start seat
    EXPECT_EQ(WordAt(banker, 396), 0); // the banker's block, for the banker
    EXPECT_EQ(WordAt(other, 396), -1); // and not for anyone else
    EXPECT_EQ(WordAt(banker, 3476), 41);
    EXPECT_EQ(WordAt(banker, 3492), 10);
    EXPECT_EQ(WordAt(banker, 3500), 0x100317);
    EXPECT_EQ(WordAt(banker, 3520), 1);
    EXPECT_EQ(WordAt(banker, 3528), 53);
    EXPECT_EQ(WordAt(banker, 3536), 94);
    EXPECT_EQ(WordAt(banker, 3600), -1);

    // Hands start at byte 524 with 64 tiles of 4 bytes, so 256 bytes, for each seat. Tile 1 of
    // seat 2 is at 524 + 512 + 4 = 1040.
    const auto hand = [](const std::vector<u8>& record, int nSeat, int i)
    { return WordAt(record, 524 + 256 * static_cast<std::size_t>(nSeat) + 4 * static_cast<std::size_t>(i)); };
    for (int i = 0; i < 14; ++i)
        EXPECT_GE(hand(banker, 0, i), 0);
    EXPECT_EQ(hand(banker, 0, 14), -1);
    EXPECT_EQ(hand(banker, 2, 0), -1);
    // Asks the table who holds each tile rather than naming ids, so this holds for any deal that
    // gives seat 2 thirteen tiles.
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(m_table.IsTileHeldBy(2, hand(other, 2, i))) << i;
    EXPECT_EQ(hand(other, 2, 13), -1);
    // Goes through all eight seat blocks although four seats play, as the unused blocks must be
    // padded with -1 too.
    for (int nSeat = 0; nSeat < 8; ++nSeat)
    {
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ(hand(lookOn, nSeat, i), -1);
            if (nSeat != 2)
            {
                EXPECT_EQ(hand(other, nSeat, i), -1);
            }
        }
    }
    for (std::size_t nByte = 9420; nByte < 9436; ++nByte)
        EXPECT_EQ(banker[nByte], 0);
}

// A seat has 42 words, six places of 7, so seat 3 covers words 126 to 167 and the per-seat counts
// follow at 168. In an empty place the first five words are -1 but the sixth is 0.
TEST_F(RecordsTable, MeldBlockPadsEveryEmptyPlace)
{
    std::vector<u8> record(4624, 0xCC);
    ASSERT_EQ(m_table.FillMeldRecords(record.data(), 4624), 1);
    for (int nSeat = 0; nSeat < 4; ++nSeat)
    {
        EXPECT_EQ(WordAt(record, 4 * (168 + nSeat)), 0);
        EXPECT_EQ(WordAt(record, 4 * (1004 + nSeat)), 0);
    }
    for (int m = 0; m < 6; ++m)
    {
        for (int w = 0; w < 5; ++w)
            EXPECT_EQ(WordAt(record, 4 * (42 * 3 + 7 * m + w)), -1);
        EXPECT_EQ(WordAt(record, 4 * (42 * 3 + 7 * m + 5)), 0);
    }
    EXPECT_EQ(WordAt(record, 4 * 860), -1);
    EXPECT_EQ(WordAt(record, 4 * 1151), -1);
}

TEST_F(RecordsTable, DiscardsAppearInTheBlockInOrder)
{
    // Identity wall from 41: seat 3 holds wall 45-48, 61-64, 77-80 and 91.
    Discard(0, m_table.GetWallTile(41));
    EXPECT_EQ(m_table.GetDiscards(0).size(), 1u);
    // The turn is set by hand, so the test does not rest on which seat AdvanceTurn chose. Seat 3
    // then draws before it throws, as in a normal turn.
    m_table.SetCurrentSeat(3);
    m_table.DrawTileFromFront(3);
    m_table.GiveTurnToCurrent();
    Discard(3, m_table.GetWallTile(45));
    std::vector<u8> record(4624, 0);
    ASSERT_EQ(m_table.FillMeldRecords(record.data(), 4624), 1);
    EXPECT_EQ(WordAt(record, 4 * 1004), 1);
    EXPECT_EQ(WordAt(record, 4 * 1007), 1);
    EXPECT_EQ(WordAt(record, 4 * 860), m_table.GetWallTile(41));
    // Each seat has 36 discard words from word 860, so seat 3 starts at 968, and the four blocks
    // end at 1004, where the counts begin. The place after its single discard must be -1, which
    // the zeroed buffer could not supply.
    EXPECT_EQ(WordAt(record, 4 * (860 + 36 * 3)), m_table.GetWallTile(45));
    EXPECT_EQ(WordAt(record, 4 * (860 + 36 * 3 + 1)), -1);
}

TEST_F(RecordsTable, GameEndWithoutAWinnerHasNoLoserNoWinnerAndTheNextBanker)
{
    std::vector<u8> record(688, 0);
    ASSERT_EQ(m_table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(record.data()), 688, 0, 0), 1);
    EXPECT_EQ(WordAt(record, 4 * 133), -1);
    EXPECT_EQ(WordAt(record, 4 * 134), -1);
    EXPECT_EQ(WordAt(record, 4 * 135), -1);
    EXPECT_EQ(WordAt(record, 4 * 136), 1);
    EXPECT_EQ(WordAt(record, 4 * 137), 0); // no winner: seat 0
    EXPECT_EQ(WordAt(record, 4 * 139), 0);
    EXPECT_EQ(WordAt(record, 4 * 4), 0); // the base's banker word
    EXPECT_EQ(WordAt(record, 4 * 3), 3); // and its round

    // The same buffer is filled again, so word 137 must change from 0 to 3. Seat 3 follows seat 0
    // because the order of seats runs downwards and wraps.
    m_table.SetEndKindValue(END_KIND_DRAW);
    ASSERT_EQ(m_table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(record.data()), 688, 0, 0), 1);
    EXPECT_EQ(WordAt(record, 4 * 137), 3); // a draw passes the bank on
}

TEST_F(RecordsTable, BankerKeepsTheBankWhileHeWins)
{
    std::vector<u8> record(688, 0);
    m_table.SetWinner(0, 2);
    const auto pRecord = reinterpret_cast<GameEndRecordBase*>(record.data());
    ASSERT_EQ(m_table.FillGameEnd(pRecord, 688, 0, 0), 1);
    EXPECT_EQ(WordAt(record, 4 * 125), 2);
    EXPECT_EQ(WordAt(record, 4 * 129), 1);
    EXPECT_EQ(WordAt(record, 4 * 130), 0);
    EXPECT_EQ(WordAt(record, 4 * 137), 0);
    // PickBankerForState reads the next banker from the record, so the record has to be filled
    // first. Keeping seat 0 raises the repeat from 1 to 2; passing to seat 3 below sets it back to
    // 1.
    EXPECT_EQ(m_table.PickBankerForState(pRecord, 688), 0);
    EXPECT_EQ(m_table.GetBankerRepeat(), 2);

    // A count of 0 takes seat 0's win away again. Seat 1 then wins, yet the bank goes to seat 3,
    // the next in order, and not to the winner.
    m_table.SetWinner(0, 0);
    m_table.SetWinner(1, 1);
    ASSERT_EQ(m_table.FillGameEnd(pRecord, 688, 0, 0), 1);
    EXPECT_EQ(WordAt(record, 4 * 137), 3); // the seat after the banker
    EXPECT_EQ(m_table.PickBankerForState(pRecord, 688), 3);
    EXPECT_EQ(m_table.GetBankerRepeat(), 1);
}

TEST_F(RecordsTable, AStateWhoseNextBankerIsNoSeatIsRefusedAndChangesNothing)
{
    std::vector<u8> record(688, 0);
    const auto pRecord = reinterpret_cast<GameEndRecordBase*>(record.data());
    ASSERT_EQ(m_table.FillGameEnd(pRecord, 688, 0, 0), 1);
    // The values lie just outside seats 0 to 3 on both sides and at the limits of i32. The state
    // is checked after each one, so a refusal that had already changed something would fail.
    for (i32 nBanker : {-1, 4, 1000, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()})
    {
        std::memcpy(record.data() + 4 * END_WORD_NEXT_BANKER, &nBanker, 4);
        EXPECT_EQ(m_table.LoadGameState(pRecord, 688), 0) << nBanker;
        EXPECT_EQ(m_table.GetBankerSeat(), 0);
        EXPECT_EQ(m_table.GetBankerRepeat(), 1);
        EXPECT_EQ(m_table.GetDealStartSeat(), 0);
        EXPECT_EQ(m_table.IsPlaying(), 1) << "the running game goes on";
    }
    const i32 nBanker = 2;
    // Only the banker word differs from the refused records, so it alone decides between refusal
    // and acceptance. Loading an accepted state also ends the running game.
    std::memcpy(record.data() + 4 * END_WORD_NEXT_BANKER, &nBanker, 4);
    ASSERT_EQ(m_table.LoadGameState(pRecord, 688), 1);
    EXPECT_EQ(m_table.GetBankerSeat(), 2);
    EXPECT_EQ(m_table.IsPlaying(), 0);
}

TEST_F(RecordsTable, TableInfoCarriesTheBaseHeadAndTheHistory)
{
    std::vector<u8> end(688, 0);
    const auto pEnd = reinterpret_cast<GameEndRecordBase*>(end.data());
    for (int nSeat = 0; nSeat < 4; ++nSeat)
        pEnd->nScoreResults[nSeat] = 10 * (nSeat + 1);
    m_table.AddRoundToHistory(pEnd, 688);
    std::vector<u8> info(1096, 0xCC);
    ASSERT_EQ(m_table.FillTableInfo(reinterpret_cast<TableInfoRecord*>(info.data()), 1096), 1);
    EXPECT_EQ(WordAt(info, 0), -1);       // table number
    EXPECT_EQ(WordAt(info, 4 * 2), 4);    // seat count
    EXPECT_EQ(WordAt(info, 4 * 13), 3);   // round
    EXPECT_EQ(WordAt(info, 4 * 14), 120); // state interval
    // Round 3 is slot 2 of each seat's 30.
    EXPECT_EQ(WordAt(info, 4 * (22 + 0 * 30 + 2)), 10);
    // The history starts at word 22 with 30 slots for each seat, which puts seat 3, slot 2 at word
    // 114. Room for eight seats ends at 22 + 240 = 262, where the totals begin.
    EXPECT_EQ(WordAt(info, 4 * (22 + 3 * 30 + 2)), 40);
    EXPECT_EQ(WordAt(info, 4 * (262 + 3)), 40);
    for (int w = 270; w < 274; ++w)
        EXPECT_EQ(WordAt(info, 4 * static_cast<std::size_t>(w)), 0);
}

TEST_F(RecordsTable, HistoryTakesSilverWhenTheTableHasAStake)
{
    std::vector<u8> end(688, 0);
    const auto pEnd = reinterpret_cast<GameEndRecordBase*>(end.data());
    pEnd->nScoreResults[1] = 5;
    pEnd->nSilverResults[1] = 700;
    m_table.SetStake(1, 50);
    m_table.AddRoundToHistory(pEnd, 688);
    EXPECT_EQ(m_table.GetHistory().aResults[1][2], 700);
    m_table.SetStake(1, 0);
    // Slots repeat every 30 rounds, so round 33 lands on slot 2 like round 3. The slot is
    // overwritten, but the total keeps both entries: 700 + 5 = 705.
    m_table.SetRound(33); // slot 2 again
    m_table.AddRoundToHistory(pEnd, 688);
    EXPECT_EQ(m_table.GetHistory().aResults[1][2], 5);
    EXPECT_EQ(m_table.GetHistory().aTotals[1], 705);
}

TEST_F(RecordsTable, ThreeClaimsMakeTheFeederPayForEveryone)
{
    CTestMahjongTable table(RULE_NO_CHI | RULE_THREE_CLAIM_LIABILITY);
    table.SeatPlayers();
    std::vector<u8> end(688, 0);
    const auto pEnd = reinterpret_cast<GameEndRecordBase*>(end.data());
    i32 scores[8] = {30, -10, -10, -10};
    // Without a winner nobody is liable, so the result is -1 and the scores stay as they were.
    EXPECT_EQ(table.ApplyThreeClaimLiability(pEnd, 688, 0, scores), -1);
    EXPECT_EQ(scores[2], -10);

    table.SetWinner(0, 3);
    // Arguments are source, claimer and count. Two pungs and one run from seat 2 to the winner add
    // up to three, so seat 2 takes over all three losses of 10 and the other losers go to 0.
    table.SetPungClaims(2, 0, 2);
    table.SetRunClaims(2, 0, 1);
    EXPECT_EQ(table.ApplyThreeClaimLiability(pEnd, 688, 0, scores), 2);
    const i32 expected[4] = {30, 0, -30, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scores[i], expected[i]) << i;
    EXPECT_EQ(WordAt(end, 4 * 138), 1002) << "the liable player's user id, not his flags";
}

TEST(MahjongTableScoreTest, TheLiableSeatIsTheFirstAfterTheWinnerWithThreeClaimsEitherWay)
{
    struct Claims
    {
        i32 nSource, nClaimer, nPungs, nRuns;
    };
    // Claims are counted per direction between the winner and another seat. In the third case
    // seats 1 and 3 both reach three, and seat 3 pays because the order after seat 0 is 3, 2, 1.
    // In the last, two one way and one the other do not add up to three.
    const struct
    {
        std::vector<Claims> claims;
        i32 nLiable;
        std::array<i32, 4> scores;
    } cases[] = {
        {{{2, 0, 2, 1}}, 2, {30, 0, -30, 0}},                    // seat 2 fed the winner
        {{{0, 1, 3, 0}}, 1, {30, -30, 0, 0}},                    // seat 1 took three from him
        {{{0, 1, 3, 0}, {3, 0, 1, 2}}, 3, {30, 0, 0, -30}},      // seat 3 comes first after seat 0
        {{{2, 0, 1, 1}, {0, 2, 1, 0}}, -1, {30, -10, -10, -10}}, // two one way, one the other
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // A fresh table for each case keeps claim counts from carrying over.
        CTestMahjongTable table(RULE_NO_CHI | RULE_THREE_CLAIM_LIABILITY);
        table.SeatPlayers();
        table.SetWinner(0, 3);
        for (const Claims& c : cases[i].claims)
        {
            table.SetPungClaims(c.nSource, c.nClaimer, c.nPungs);
            table.SetRunClaims(c.nSource, c.nClaimer, c.nRuns);
        }
        std::vector<u8> end(688, 0);
        i32 scores[8] = {30, -10, -10, -10};
        EXPECT_EQ(
            table.ApplyThreeClaimLiability(reinterpret_cast<GameEndRecordBase*>(end.data()), 688, 0, scores),
            cases[i].nLiable)
            << i;
        for (int nSeat = 0; nSeat < 4; ++nSeat)
            EXPECT_EQ(scores[nSeat], cases[i].scores[static_cast<std::size_t>(nSeat)])
                << i << " seat " << nSeat;
        // With nobody liable the word keeps the zero of the buffer, not -1.
        EXPECT_EQ(WordAt(end, 4 * 138), cases[i].nLiable < 0 ? 0 : 1000 + cases[i].nLiable) << i;
    }
}

TEST(MahjongTableScoreTest, LossReliefStepScalesTheScoresByTheStake)
{
    CTestMahjongTable table;
    std::vector<u8> end(688, 0);
    const auto pEnd = reinterpret_cast<GameEndRecordBase*>(end.data());
    pEnd->nCalcArea[0] = 3;
    pEnd->nCalcArea[1] = -3;
    table.SetStake(2, 0);
    i32 points[8] = {};
    // The nines show that silver is left alone while the second stake value is 0. With 100 there,
    // seat 1 gets -3 * 100 = -300, without the factor 2 that turns 3 into 6 points.
    i32 silver[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(table.ApplyLossReliefIfOn(pEnd, 688, points, silver), 0);
    EXPECT_EQ(points[0], 6);
    EXPECT_EQ(points[1], -6);
    EXPECT_EQ(silver[0], 9);
    table.SetStake(2, 100);
    table.ApplyLossReliefIfOn(pEnd, 688, points, silver);
    EXPECT_EQ(silver[1], -300);
    EXPECT_EQ(table.NegateScore(5), -8);
    EXPECT_EQ(table.GetSeatResultCode(0), 10100);
    table.SetWinner(0, -1000);
    EXPECT_EQ(table.GetSeatResultCode(0), 229100);
}

} // namespace
