#include "rules/table/GameTableBase.h"

#include "host/Clock.h"
#include "tests/rules/table/TestTable.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{

// Gives two lowercase digits per byte, high half first, so byte 0xd3 becomes d3. The characters
// are read as unsigned because GBK bytes from 0x80 up could otherwise index DIGITS with a negative
// number.
std::string Hex(const std::string& text)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (unsigned char ch : text)
    {
        out += DIGITS[ch >> 4];
        out += DIGITS[ch & 0xF];
    }
    return out;
}

// Limits wide enough for a player with 5000 silver to pass the start checks, so a case that fails
// does so for the condition it changed.
StartGameParams OpenParams()
{
    StartGameParams params;
    params.nStakeMultiplier = 1;
    params.nMinSilver = 100;
    params.nMinScore = -1000;
    params.nMaxScore = 100000;
    params.nGameLimit = 100;
    params.nRoundLimit = 100;
    return params;
}

class GameTableBaseTest : public ::testing::Test
{
protected:
    // Seats users 100 to 103 with 5000 silver each, chair i getting user 100 + i.
    void SeatFour()
    {
        m_table.SetAllSeatOptions(0x4);
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(m_table.Seat(i, 100 + i, 5000, 50), nullptr);
    }

    TestTable m_table;
};

TEST_F(GameTableBaseTest, SittingDownFillsChairsAndRefusesWhatDoesNotFit)
{
    ASSERT_NE(m_table.Seat(0, 100, 500), nullptr);
    EXPECT_EQ(m_table.GetUserCount(), 1);
    EXPECT_EQ(m_table.IsSeatedUser(100), 1);

    auto pSecond = std::make_unique<CTablePlayer>();
    pSecond->m_nUserId = 101;
    pSecond->m_nChair = 0;
    // SitDown takes the pointer by reference: on success it takes ownership and leaves it null,
    // and on a refusal it does not touch it, so the same player can be tried again with another
    // chair.
    EXPECT_EQ(m_table.SitDown(pSecond), -1) << "occupied chair";
    ASSERT_NE(pSecond, nullptr) << "the caller keeps a refused player";
    pSecond->m_nChair = 4;
    EXPECT_EQ(m_table.SitDown(pSecond), -1) << "no such chair";
    pSecond->m_nChair = 1;
    m_table.SetSeatFlag(1, SEAT_FLAG_READY);
    EXPECT_EQ(m_table.SitDown(pSecond), 2);
    EXPECT_EQ(pSecond, nullptr);
    EXPECT_EQ(m_table.IsSeatedUser(101), 1);
    EXPECT_EQ(m_table.AllOtherSeatsMarked(3, SEAT_FLAG_READY), 0) << "sitting down clears the ready flag";
}

TEST_F(GameTableBaseTest, AUserAlreadyAtTheTableIsNotSeatedTwice)
{
    CTablePlayer* pFirst = m_table.Seat(0, 100, 500);
    ASSERT_NE(pFirst, nullptr);
    auto pAgain = std::make_unique<CTablePlayer>();
    pAgain->m_nUserId = 100;
    pAgain->m_nChair = 2;
    EXPECT_EQ(m_table.SitDown(pAgain), -1);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(m_table.GetUserCount(), 1);
    EXPECT_EQ(m_table.GetSeatPlayer(0), pFirst);
    EXPECT_EQ(m_table.GetSeatPlayer(2), nullptr);
    // Standing up the first entry lets the user sit elsewhere.
    EXPECT_EQ(m_table.StandUp(100, nullptr), 0);
    EXPECT_EQ(m_table.SitDown(pAgain), 1);
    EXPECT_EQ(m_table.FindSeatedUser(100)->m_nChair, 2);
}

TEST_F(GameTableBaseTest, LeavingClearsEveryPointerToTheUser)
{
    ASSERT_NE(m_table.Seat(1, 100, 500), nullptr);
    m_table.AddOnlookerForTest(200, 1);
    EXPECT_EQ(m_table.IsOnlooker(200), 1);
    EXPECT_EQ(m_table.IsSeatedUser(200), 0);
    EXPECT_EQ(m_table.StandUp(999, nullptr), -1);

    // An onlooker who stands up leaves the player it watched in place.
    std::unique_ptr<CTablePlayer> pKept;
    // The second argument hands the removed player to the caller, who owns it from then on.
    EXPECT_EQ(m_table.StandUp(200, &pKept), 1);
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(pKept->m_nUserId, 200);
    EXPECT_NE(m_table.GetSeatPlayer(1), nullptr);
    EXPECT_EQ(m_table.OnlookerCount(1), 0u);

    m_table.AddOnlookerForTest(201, 1);
    m_table.RemoveOnlooker(201, 1);
    EXPECT_EQ(m_table.IsOnlooker(201), 0);
    EXPECT_EQ(m_table.OnlookerCount(1), 0u);

    // Removing a seated user empties its chair instead of leaving it pointing at nothing.
    m_table.RemoveUser(100, 1);
    EXPECT_EQ(m_table.GetSeatPlayer(1), nullptr);
    EXPECT_EQ(m_table.IsTableEmpty(), 1);
}

TEST_F(GameTableBaseTest, StartChecksAnswerTheirCodesInOrder)
{
    // Each row changes one condition. nFailedSeat is -1 where no single seat is to blame, and
    // nRoundAfter shows where the check stands: an empty chair is refused before the round is
    // counted, while the silver, score and limit checks come after, so the counter stays at 1 even
    // though no game began.
    struct Case
    {
        const char* pszName;
        void (*setUp)(TestTable&, StartGameParams&);
        int nCode;
        int nFailedSeat;
        int nRoundAfter;
    };
    const Case cases[] = {
        {"empty seat", [](TestTable& t, StartGameParams&) { t.StandUp(102, nullptr); }, START_ERR_SEATS, 2,
         0},
        {"poor player", [](TestTable& t, StartGameParams&) { t.FindSeatedUser(101)->m_nSilver = 50; },
         START_ERR_SILVER, 1, 1},
        {"low score", [](TestTable& t, StartGameParams&) { t.FindSeatedUser(103)->m_nScore = -2000; },
         START_ERR_MIN_SCORE, 3, 1},
        {"high score", [](TestTable& t, StartGameParams&) { t.FindSeatedUser(100)->m_nScore = 200000; },
         START_ERR_MAX_SCORE, 0, 1},
        {"game limit", [](TestTable& t, StartGameParams&) { t.FindSeatedUser(102)->m_nGameCounter = 100; },
         START_ERR_GAME_LIMIT, 2, 1},
        {"round limit", [](TestTable&, StartGameParams& p) { p.nRoundLimit = 0; }, START_ERR_ROUND_LIMIT, -1,
         1},
        {"sitting-out player is not checked",
         [](TestTable& t, StartGameParams&)
         {
             // Silver of 50 fails the minimum of 100 in the second row; here the seat is passed
             // over because it sits out.
             t.FindSeatedUser(101)->m_nSilver = 50;
             t.FindSeatedUser(101)->m_nSittingOut = 1;
         },
         START_GAME_OK, -1, 1},
        {"everyone below the minimum",
         [](TestTable& t, StartGameParams& p)
         {
             p.nMinSilver = 1000000;
             (void)t;
         },
         START_ERR_SILVER, 0, 1},
    };
    for (const Case& c : cases)
    {
        // A fresh table per row, because a start can move the round counter even when it is
        // refused.
        TestTable table;
        table.SetAllSeatOptions(0x4);
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(table.Seat(i, 100 + i, 5000, 50), nullptr);
        StartGameParams params = OpenParams();
        c.setUp(table, params);
        // -99 is not an expected answer in any row, so the check below proves that StartGame wrote
        // the seat, to -1 on success too.
        int nFailed = -99;
        EXPECT_EQ(table.StartGame(nFailed, params), c.nCode) << c.pszName;
        EXPECT_EQ(nFailed, c.nFailedSeat) << c.pszName;
        EXPECT_EQ(table.GetRound(), c.nRoundAfter) << c.pszName;
    }

    // Silver of 5 is under the minimum of 100, so this start passes only through the option.
    TestTable noCheck(0xa0042100 | TABLE_OPTION_NO_SILVER_CHECK);
    noCheck.SetAllSeatOptions(0x4);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(noCheck.Seat(i, 100 + i, 5, 50), nullptr);
    int nFailed = -99;
    EXPECT_EQ(noCheck.StartGame(nFailed, OpenParams()), START_GAME_OK);
}

TEST_F(GameTableBaseTest, ReadyStartCountsReadySeats)
{
    for (int i = 0; i < 4; ++i)
        m_table.SetSeatRule(i, SEAT_RULE_READY_START);
    ASSERT_NE(m_table.Seat(0, 100, 5000), nullptr);
    ASSERT_NE(m_table.Seat(1, 101, 5000), nullptr);
    m_table.SetSeatReady(0, 1);
    StartGameParams params = OpenParams();
    // Two ready players are enough under this rule, so the empty chairs 2 and 3 do not block the
    // start. One ready player is too few, and the failure names no seat.
    params.nMinReadyPlayers = 2;
    int nFailed = -99;
    EXPECT_EQ(m_table.StartGame(nFailed, params), START_ERR_SEATS);
    EXPECT_EQ(nFailed, -1);
    m_table.SetSeatReady(1, 1);
    EXPECT_EQ(m_table.StartGame(nFailed, params), START_GAME_OK);
}

TEST_F(GameTableBaseTest, ASuccessfulStartRunsTheGame)
{
    SeatFour();
    int nFailed = -99;
    ASSERT_EQ(m_table.StartGame(nFailed, OpenParams()), START_GAME_OK);
    EXPECT_EQ(m_table.IsPlaying(), 1);
    EXPECT_EQ(m_table.IsStatus2(), 0);
    EXPECT_EQ(m_table.GetCurrentSeat(), m_table.GetBanker());
    EXPECT_EQ(std::strlen(m_table.GetGameId()), 30u);
    EXPECT_EQ(m_table.CountTeams(), 4);
    EXPECT_EQ(m_table.FindSeatedUser(100)->m_nGameCounter, 1);
    const std::string firstId = m_table.GetGameId();
    // ResetTable(0) clears the id, and the next start makes a new one while the round counter
    // carries on to 2.
    m_table.ResetTable(0);
    EXPECT_EQ(m_table.GetGameId()[0], '\0');
    ASSERT_EQ(m_table.StartGame(nFailed, OpenParams()), START_GAME_OK);
    EXPECT_NE(firstId, m_table.GetGameId());
    EXPECT_EQ(m_table.GetRound(), 2);
}

TEST_F(GameTableBaseTest, TurnOrderAndTimeOuts)
{
    // Turns run downwards through the seats: 0, 3, 2, 1.
    EXPECT_EQ(m_table.GetNextTurnSeat(0), 3);
    EXPECT_EQ(m_table.GetPrevTurnSeat(3), 0);
    m_table.StartTurn(2, 4);
    // One second is added to the seconds asked for: 4 gives 5000 ms and 0 gives 1000 ms.
    EXPECT_EQ(m_table.GetTurnTimeout(), 5000);
    EXPECT_EQ(m_table.GetCurrentSeat(), 2);
    EXPECT_EQ(m_table.IsTurnTimedOut(), 0);
    m_table.StartTurn(1, 0);
    EXPECT_EQ(m_table.GetTurnTimeout(), 1000);
    EXPECT_EQ(m_table.CheckTurnDeadline(3, 10), 3);
    // The limit passed to CheckTurnDeadline is separate from the 1000 ms time-out: after this
    // sleep a limit of 0 has passed, while the limit of 10 above had not, and the asking seat came
    // back unchanged.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(m_table.CheckTurnDeadline(3, 0), 1) << "past the deadline the current seat answers";
    EXPECT_EQ(m_table.CheckTurnDeadline(1, 0), 1);
    m_table.SetSeatFlag(0, SEAT_FLAG_TIMED_OUT);
    EXPECT_EQ(m_table.IsSeatTimedOut(0), 1);
    EXPECT_EQ(m_table.IsSeatAway(0), 1);
    EXPECT_EQ(m_table.IsSeatAway(1), 0);
}

TEST_F(GameTableBaseTest, TeamsAndOpponents)
{
    m_table.AssignTeamsBySeat();
    EXPECT_EQ(m_table.CountTeams(), 4);
    EXPECT_EQ(m_table.CountTeamMembers(2), 1);
    EXPECT_EQ(m_table.CountOtherTeamsMembers(2), 3);
    EXPECT_EQ(m_table.FindNextSeatOfTeam(0, 2), 2);
    EXPECT_EQ(m_table.FindNextSeatNotOfTeam(0, 0), 3);
    EXPECT_EQ(m_table.IsOpponent(1, 2, 5), 1);
    EXPECT_EQ(m_table.IsOpponent(1, 1, 5), -5);
    // Seat 0 wins 10 from a table of three other teams: 3 each, the remainder to seat 3.
    EXPECT_EQ(m_table.SplitAmongTeam(3, 0, 10), 4);
    EXPECT_EQ(m_table.SplitAmongTeam(2, 0, 10), 3);
    EXPECT_EQ(m_table.SplitAmongTeam(0, 0, 10), 0);
}

TEST_F(GameTableBaseTest, CountdownNeverStartsInThisSystem)
{
    EXPECT_EQ(m_table.StartCountdown(1, 10), 0);
    EXPECT_EQ(m_table.IsCountdownRunning(), 0);
    EXPECT_EQ(m_table.GetCountdownLeft(host::GetTickCount32()), 0);
}

TEST_F(GameTableBaseTest, DefaultSeatNamesInGbk)
{
    // The bytes are compared as hex, which does not depend on how the compiler encodes literals;
    // the two literal comparisons below hold only when literals are compiled as GBK. A chair
    // without a name of its own, such as 9, gets the common part alone.
    EXPECT_EQ(Hex(m_table.GetDefaultSeatName(2)), "d3cecfb7cde6bcd2a1beb1fba1bf");
    EXPECT_EQ(Hex(m_table.GetDefaultSeatName(9)), "d3cecfb7cde6bcd2");
    EXPECT_EQ(m_table.GetDefaultSeatName(0), std::string("游戏玩家【甲】"));
    EXPECT_EQ(m_table.GetDefaultSeatName(7), std::string("游戏玩家【辛】"));
}

TEST_F(GameTableBaseTest, StandInPlayersForEmptyChairs)
{
    // Nobody sits at the table: a stand-in must not need a player object.
    SeatListRecord list;
    list.nCount = 4;
    for (int i = 0; i < 4; ++i)
    {
        list.nPresent[i] = 1;
        list.records[i].nWords0[StandInPlayerRecord::WORD_CHAIR] = i;
    }
    EXPECT_EQ(m_table.SetupStandInPlayers(0, list), 1);
    EXPECT_EQ(list.records[0].szName[0], '\0') << "the own seat is left alone";
    for (int i = 1; i < 4; ++i)
    {
        const StandInPlayerRecord& r = list.records[i];
        EXPECT_EQ(std::string(r.szName), m_table.GetDefaultSeatName(i));
        EXPECT_TRUE(r.nWords0[1] == 0 || r.nWords0[1] == 1);
        EXPECT_TRUE(r.nWords0[5] == 0 || r.nWords0[5] == 1);
        EXPECT_GE(r.nWords0[6], 0);
        EXPECT_LT(r.nWords0[6], 107);
        EXPECT_GE(r.nWords0[7], 10);
        EXPECT_LE(r.nWords0[7], 100);
        // Word 8 may not contradict word 5: 1 is barred when word 5 is 0, and 0 when word 5 is 1.
        // Other values of word 8 pass.
        EXPECT_FALSE(r.nWords0[5] == 0 && r.nWords0[8] == 1);
        EXPECT_FALSE(r.nWords0[5] == 1 && r.nWords0[8] == 0);
        EXPECT_EQ(RecordWord(&r, 21), 1000);
        EXPECT_EQ(RecordWord(&r, 22), 4);
        EXPECT_EQ(RecordWord(&r, 23), 100);
    }
    // The pair words stored for (0, 2) come back on the next stand-in for chair 2.
    StandInPlayerRecord again;
    again.nWords0[StandInPlayerRecord::WORD_CHAIR] = 2;
    EXPECT_EQ(m_table.MakeStandInPlayerWithPairs(0, again), 1);
    EXPECT_EQ(again.nWords0[5], list.records[2].nWords0[5]);
    EXPECT_EQ(again.nWords0[6], list.records[2].nWords0[6]);
    EXPECT_EQ(again.nWords0[8], list.records[2].nWords0[8]);
    EXPECT_EQ(m_table.StoreSeatNames(list), 4);
}

TEST_F(GameTableBaseTest, TableInfoRecordWords)
{
    SeatFour();
    m_table.SetSeatFlag(2, SEAT_FLAG_PRESENT | SEAT_FLAG_READY);
    int nFailed = 0;
    ASSERT_EQ(m_table.StartGame(nFailed, OpenParams()), START_GAME_OK);
    TableInfoRecord record;
    ASSERT_EQ(m_table.GetTableInfoSize(), 88);
    // A buffer one byte short is refused outright. 88 bytes are 22 words, so word 21 below is the
    // last one.
    EXPECT_EQ(m_table.FillTableInfo(&record, 87), 0);
    ASSERT_EQ(m_table.FillTableInfo(&record, 88), 1);
    EXPECT_EQ(RecordWord(&record, 0), -1);
    EXPECT_EQ(RecordWord(&record, 1), -1);
    EXPECT_EQ(RecordWord(&record, 2), 4);
    EXPECT_EQ(RecordWord(&record, 4), 32) << "stake from the lowest silver 5000";
    // Seat flags begin at word 5, one word per seat.
    EXPECT_EQ(RecordWord(&record, 5 + 2), 3);
    EXPECT_EQ(RecordWord(&record, 13), 1);
    EXPECT_EQ(RecordWord(&record, 14), 120);
    EXPECT_EQ(RecordWord(&record, 21), 0);
}

TEST_F(GameTableBaseTest, ResetsClearWhatTheyOwn)
{
    SeatFour();
    int nFailed = 0;
    ASSERT_EQ(m_table.StartGame(nFailed, OpenParams()), START_GAME_OK);
    // ResetSeat empties the chair and its team but not the user list, which is why four users are
    // still counted after the partial reset.
    m_table.ResetSeat(1);
    EXPECT_EQ(m_table.GetSeatPlayer(1), nullptr);
    EXPECT_EQ(m_table.CountTeamMembers(1), 0);
    m_table.ResetTable(0);
    EXPECT_EQ(m_table.IsPlaying(), 0);
    EXPECT_EQ(m_table.GetCurrentSeat(), -1);
    EXPECT_EQ(m_table.GetRound(), 1) << "a partial reset keeps the round counter";
    EXPECT_EQ(m_table.GetUserCount(), 4);
    m_table.ResetTable(1);
    EXPECT_EQ(m_table.GetUserCount(), 0);
    EXPECT_EQ(m_table.GetRound(), 0);
    EXPECT_EQ(m_table.GetSeatPlayer(0), nullptr);
}

TEST_F(GameTableBaseTest, SettingsSetTheRoundAndStatus)
{
    TableSettingsRecord settings;
    settings.nWords[TableSettingsRecord::WORD_PRESENT] = 1;
    settings.nWords[TableSettingsRecord::WORD_INITIAL_ROUND] = 7;
    m_table.SetTableSettings(settings);
    EXPECT_EQ(m_table.HasTableSettings(), 1);
    EXPECT_EQ(m_table.GetRound(), 7);
    EXPECT_EQ(m_table.GetStatus(), TABLE_STATUS_OPEN);
    m_table.ClearTableSettings();
    EXPECT_EQ(m_table.HasTableSettings(), 0);
}

TEST_F(GameTableBaseTest, LoadingAStateKeepsItsGameWordAndEndsTheRunningGame)
{
    SeatFour();
    int nFailed = 0;
    ASSERT_EQ(m_table.StartGame(nFailed, OpenParams()), START_GAME_OK);
    GameEndRecordBase record;
    record.nHookFlags = 77;
    // The size is checked before anything is taken over, so one byte too few leaves the running
    // game as it was.
    EXPECT_EQ(m_table.LoadGameState(&record, sizeof record - 1), 0);
    EXPECT_EQ(m_table.IsPlaying(), 1) << "a short record changes nothing";
    ASSERT_EQ(m_table.LoadGameState(&record, sizeof record), 1);
    EXPECT_EQ(m_table.GameWord(), 77);
    EXPECT_EQ(m_table.IsPlaying(), 0);
    EXPECT_EQ(m_table.GetCurrentSeat(), -1);
    EXPECT_GE(m_table.GetBanker(), 0);
    EXPECT_LT(m_table.GetBanker(), 4);
    EXPECT_EQ(m_table.GetUserCount(), 4) << "the players stay seated";
    EXPECT_EQ(m_table.GetRound(), 1);
}

TEST_F(GameTableBaseTest, InReadyStartTheSeatsNotReadySitOut)
{
    SeatFour();
    for (int round = 1; round <= 2; ++round)
    {
        m_table.MarkSittingOut();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m_table.GetSeatPlayer(i)->m_nSittingOut, 0) << "outside ready-start nobody sits out";
    }
    for (int i = 0; i < 4; ++i)
        m_table.SetSeatRule(i, SEAT_RULE_READY_START);
    m_table.SetSeatReady(0, 1);
    m_table.SetSeatReady(2, 1);
    // Two passes count 2 for the seats not ready; seat 1 then gets ready and drops to 0, while
    // seat 3 goes on to 3.
    m_table.MarkSittingOut();
    m_table.MarkSittingOut();
    for (int i = 0; i < 4; ++i)
    {
        const bool bReady = i == 0 || i == 2;
        EXPECT_EQ(m_table.GetSeatPlayer(i)->m_nSittingOut, bReady ? 0 : 1) << i;
        EXPECT_EQ(m_table.SittingOutCount(i), bReady ? 0 : 2) << i;
    }
    m_table.SetSeatReady(1, 1);
    m_table.MarkSittingOut();
    EXPECT_EQ(m_table.GetSeatPlayer(1)->m_nSittingOut, 0);
    EXPECT_EQ(m_table.SittingOutCount(1), 0) << "a ready seat's count starts again";
    EXPECT_EQ(m_table.SittingOutCount(3), 3);
}

TEST_F(GameTableBaseTest, LossReliefForgivesAShareOfTheLoss)
{
    // Unchanged, or 10, 50 or 100 percent forgiven; at least 1 of a small loss.
    for (int i = 0; i < 300; ++i)
    {
        const i32 nLarge = m_table.RelieveLoss(-1000);
        EXPECT_TRUE(nLarge == -1000 || nLarge == -900 || nLarge == -500 || nLarge == 0) << nLarge;
        // For -5 the forgiven part is rounded down but is at least 1: 10 percent gives 1, 50
        // percent gives 2 and 100 percent gives 5, leaving -4, -3 and 0.
        const i32 nSmall = m_table.RelieveLoss(-5);
        EXPECT_TRUE(nSmall == -5 || nSmall == -4 || nSmall == -3 || nSmall == 0) << nSmall;
    }

    SeatFour();
    // Seats 0 to 2 carry the flag, so seat 1 is left out for winning and seat 2 for sitting out;
    // seat 3 lacks it. That leaves seat 0 as the one candidate for relief.
    m_table.GetSeatPlayer(0)->m_nFlags = PLAYER_FLAG_LOSS_RELIEF;
    m_table.GetSeatPlayer(1)->m_nFlags = PLAYER_FLAG_LOSS_RELIEF;
    m_table.GetSeatPlayer(2)->m_nFlags = PLAYER_FLAG_LOSS_RELIEF;
    m_table.GetSeatPlayer(2)->m_nSittingOut = 1;
    i32 results[MAX_TABLE_SEATS] = {-1000, 500, -300, -200};
    GameEndRecordBase record;
    (void)m_table.ApplyLossRelief(&record, sizeof record, results);
    EXPECT_EQ(results[1], 500) << "a win is not touched";
    EXPECT_EQ(results[2], -300) << "a seat sitting out is not touched";
    EXPECT_EQ(results[3], -200) << "a player without the flag is not touched";
    i32 userIds[MAX_TABLE_SEATS] = {};
    i32 amounts[MAX_TABLE_SEATS] = {};
    const int nRelieved = m_table.GetLossReliefSeats(userIds, amounts, MAX_TABLE_SEATS);
    // Relief is a matter of chance, so both outcomes are accepted. The amount is the forgiven part
    // as a positive number: a result of -900 gives 100.
    if (results[0] == -1000)
    {
        EXPECT_EQ(nRelieved, 0);
    }
    else
    {
        ASSERT_EQ(nRelieved, 1);
        EXPECT_EQ(userIds[0], 100);
        EXPECT_EQ(amounts[0], results[0] + 1000);
    }
}

} // namespace
