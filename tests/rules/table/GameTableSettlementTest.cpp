/*
 * Checks the money side of a finished game on a four-seat table: fees, loss limits, stakes,
 * penalties, and the records and reports filled from them. A fixture builds a new table with given
 * silver and then sets its fee parameters, so seating has to come before the parameters. The first
 * tests call one step at a time on plain arrays, while the later ones fill whole records and so
 * also check how the steps combine. Some tests read records by word index as well as by field
 * name, which pins the layout that other readers depend on.
 */
#include "rules/table/GameTableBase.h"
#include "tests/rules/table/TestTable.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using Seats = std::array<i32, 4>;

// Reads four values, so the source needs at least that many. The array it returns is compared by
// value in EXPECT_EQ, where raw arrays would compare as addresses.
Seats Take(const i32* pValues)
{
    return {pValues[0], pValues[1], pValues[2], pValues[3]};
}

class SettlementTest : public ::testing::Test
{
protected:
    // Replaces the table, so parameters and flags set earlier are gone. A failed ASSERT_NE returns
    // only from this helper; the test is marked as failed, but its body runs on.
    void SeatWith(const Seats& silver, u32 nOptions = 0xa0042100)
    {
        m_pTable = std::make_unique<TestTable>(nOptions);
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(m_pTable->Seat(i, 100 + i, silver[static_cast<std::size_t>(i)]), nullptr);
    }
    // Needs the table from SeatWith, since m_pTable is null until then. Parameters not given here
    // keep the defaults of StartGameParams.
    void UseFees(i32 nMode, i32 nFixed = 0, i32 nRate = 0, i32 nPermyriad = 0, i32 nThreshold = 0)
    {
        StartGameParams params;
        params.nStakeMultiplier = 1;
        params.nFeeMode = nMode;
        params.nFixedFee = nFixed;
        params.nWinFeeRate = nRate;
        params.nFeePermyriad = nPermyriad;
        params.nFeeThreshold = nThreshold;
        m_pTable->SetParams(params);
    }

    std::unique_ptr<TestTable> m_pTable;
};

TEST_F(SettlementTest, LossesAreLimitedToThePoorestPlayer)
{
    SeatWith({1000, 50, 800, 700});
    const i32 silver[4] = {1000, 50, 800, 700};
    // The poorest player is a winner with 50 silver, and that still limits what seat 0 can lose.
    // 50 split three ways gives 16 each, and the remaining 2 go to nobody.
    i32 results[4] = {-300, 100, 100, 100};
    m_pTable->ClampLosses(silver, results);
    EXPECT_EQ(Take(results), (Seats{-50, 16, 16, 16}));
}

TEST_F(SettlementTest, WithTheOwnSilverOptionEachLoserPaysWhatItHas)
{
    // With this option the limit is each loser's own silver, so seat 2 pays its 100 in full
    // although seat 1 has only 50.
    SeatWith({1000, 50, 800, 700}, 0xa0042100 | TABLE_OPTION_CLAMP_TO_OWN_SILVER);
    const i32 silver[4] = {1000, 50, 800, 700};
    i32 results[4] = {300, -200, -100, 0};
    m_pTable->ClampLosses(silver, results);
    // Seat 1 can pay 50 of 200: the only winner gives back the 150.
    EXPECT_EQ(Take(results), (Seats{150, -50, -100, 0}));
}

TEST_F(SettlementTest, WinShareFeeWithItsCaps)
{
    SeatWith({1000000, 1000000, 1000000, 1000000});
    UseFees(FEE_MODE_WIN_SHARE, 0, 2);
    struct Case
    {
        i32 nWin;
        i32 nFee;
    };
    // A win of 100 is free, and 101 pays 2 for its one full hundred. Up to 20000 the fee is 2
    // percent as set, but the two largest wins pay 5 percent: 60000 gives 3000.
    const Case cases[] = {{100, 0},     {101, 2},      {5000, 100},    {10000, 200},
                          {20000, 400}, {60000, 3000}, {200000, 10000}};
    for (const Case& c : cases)
    {
        i32 results[4] = {c.nWin, -c.nWin, 0, 0};
        i32 fees[4] = {};
        EXPECT_EQ(m_pTable->CollectWinFee(results, fees), c.nFee) << c.nWin;
        EXPECT_EQ(fees[0], c.nFee);
        EXPECT_EQ(results[0], c.nWin - c.nFee);
        EXPECT_EQ(fees[1], 0) << "losers pay no win fee";
    }
}

TEST_F(SettlementTest, FixedFeeFromResultsCoversShortfallsFromWinners)
{
    SeatWith({1000, 10, 500, 400});
    UseFees(FEE_MODE_FIXED_FROM_RESULT, 30);
    // Seat 1 has 10 silver and loses 5, so it can pay only 5 of the fee of 30. The missing 25
    // comes from the winners after their own 30: seat 2 gives its last 20 and seat 3 the other 5.
    // The total stays 4 * 30 = 120.
    i32 results[4] = {-100, -5, 50, 55};
    i32 fees[4] = {};
    EXPECT_EQ(m_pTable->CollectWinFee(results, fees), 120);
    EXPECT_EQ(Take(fees), (Seats{30, 5, 50, 35}));
    EXPECT_EQ(Take(results), (Seats{-130, -10, 0, 20}));
}

TEST_F(SettlementTest, TableFeesFromSilver)
{
    struct Case
    {
        const char* pszName;
        i32 nMode, nFixed, nPermyriad, nThreshold;
        Seats silver, fees, remaining;
    };
    // A fixed fee takes at most what the player has, so 60 silver pays 60. For the share of the
    // lowest, the seat with 0 silver is passed over: 2000 is the lowest, and 100 of 10000 parts of
    // it is 20. For the own share, 9050 gives 90.5, charged as 91, while 2000 and 150 are below
    // the threshold and pay nothing.
    const Case cases[] = {
        {"fixed",
         FEE_MODE_FIXED_FROM_SILVER,
         100,
         0,
         0,
         {5000, 60, 100, 0},
         {100, 60, 100, 0},
         {4900, 0, 0, 0}},
        {"share of the lowest",
         FEE_MODE_LOWEST_SILVER_SHARE,
         0,
         100,
         1000,
         {5000, 2000, 9000, 0},
         {20, 20, 20, 0},
         {4980, 1980, 8980, 0}},
        {"lowest below threshold",
         FEE_MODE_LOWEST_SILVER_SHARE,
         0,
         100,
         3000,
         {5000, 2000, 9000, 0},
         {0, 0, 0, 0},
         {5000, 2000, 9000, 0}},
        {"share of its own",
         FEE_MODE_OWN_SILVER_SHARE,
         0,
         100,
         3000,
         {5000, 2000, 9050, 150},
         {50, 0, 91, 0},
         {4950, 2000, 8959, 150}},
        {"no table fee",
         FEE_MODE_WIN_SHARE,
         0,
         100,
         0,
         {5000, 2000, 9000, 150},
         {0, 0, 0, 0},
         {5000, 2000, 9000, 150}},
    };
    for (const Case& c : cases)
    {
        SeatWith(c.silver);
        UseFees(c.nMode, c.nFixed, 0, c.nPermyriad, c.nThreshold);
        // Starts at -1 so that a seat left unwritten shows up, even where the expected remainder
        // is 0.
        i32 remaining[4] = {-1, -1, -1, -1};
        i32 fees[4] = {};
        const int nTotal = m_pTable->CollectTableFee(c.silver.data(), remaining, 0, fees);
        EXPECT_EQ(Take(fees), c.fees) << c.pszName;
        EXPECT_EQ(Take(remaining), c.remaining) << c.pszName;
        EXPECT_EQ(nTotal, c.fees[0] + c.fees[1] + c.fees[2] + c.fees[3]) << c.pszName;
    }
}

TEST_F(SettlementTest, StakeCapsByFeeMode)
{
    struct Case
    {
        i32 nMode, nCap, nLowestSilver, nMultiplier, nStake;
    };
    // A lowest silver of 5000 gives a base stake of 32, which is multiplied before the cap: 32 *
    // 100 = 3200 is cut to 50. A cap of 0 means no cap, as in 32 * 3 = 96, and the win share mode
    // ignores its cap of 10.
    const Case cases[] = {
        {FEE_MODE_NONE, 0, 5000, 1, 32},
        {FEE_MODE_NONE, 10, 5000, 1, 10},
        {FEE_MODE_FIXED_FROM_RESULT, 50, 10, 100, 50},
        {FEE_MODE_FIXED_FROM_SILVER, 50, 10, 100, 100}, // the poorest has less than the cap
        {FEE_MODE_LOWEST_SILVER_SHARE, 50, 5000, 100, 50},
        {FEE_MODE_OWN_SILVER_SHARE, 0, 5000, 3, 96},
        {FEE_MODE_WIN_SHARE, 10, 5000, 1, 32},
    };
    for (const Case& c : cases)
    {
        SeatWith({c.nLowestSilver, 9000, 9000, 9000});
        StartGameParams params;
        params.nFeeMode = c.nMode;
        params.nTableStakeCap = c.nCap;
        m_pTable->SetParams(params);
        EXPECT_EQ(m_pTable->GetStake(c.nMultiplier), c.nStake) << c.nMode << " cap " << c.nCap;
    }
}

class GameEndTest : public SettlementTest
{
protected:
    // Needs a seated table with its fees set. The given results stand in for those of a played
    // game, and FillGameEnd then applies fees and limits to them. The check is an EXPECT because
    // gtest's ASSERT macros work only in functions that return void.
    GameEndRecordBase Finish(const Seats& silverResults)
    {
        m_pTable->SetMoneyGame(32);
        std::memcpy(m_pTable->m_nGameSilverResults, silverResults.data(), sizeof(i32) * 4);
        GameEndRecordBase record;
        EXPECT_EQ(m_pTable->FillGameEnd(&record, sizeof record, 0, 0), 1);
        return record;
    }
};

TEST_F(GameEndTest, TableFeeComesBeforeTheLossLimit)
{
    SeatWith({1000, 50, 800, 700});
    UseFees(FEE_MODE_FIXED_FROM_SILVER, 20);
    const GameEndRecordBase record = Finish({-300, 100, 100, 100});
    // Fees first leave 30 for the poorest, so the loser pays 30 and each winner gives back 90.
    EXPECT_EQ(Take(record.nFees), (Seats{20, 20, 20, 20}));
    // The fee counts as part of the result: the loser ends at -30 - 20 = -50, and each winner at
    // 10 - 20 = -10. The silver in the record is the amount before the game.
    EXPECT_EQ(Take(record.nSilverResults), (Seats{-50, -10, -10, -10}));
    EXPECT_EQ(Take(record.nSilver), (Seats{1000, 50, 800, 700}));
}

TEST_F(GameEndTest, WinFeeComesAfterTheLossLimit)
{
    SeatWith({100000, 5000, 80000, 70000});
    UseFees(FEE_MODE_WIN_SHARE, 0, 2);
    // The loss is first cut to 5000, which gives each winner 1666. The fee is 2 for each of the 16
    // full hundreds, so 32, and 1634 is left.
    const GameEndRecordBase record = Finish({-30000, 10000, 10000, 10000});
    EXPECT_EQ(Take(record.nSilverResults), (Seats{-5000, 1634, 1634, 1634}));
    EXPECT_EQ(Take(record.nFees), (Seats{0, 32, 32, 32}));
}

TEST_F(GameEndTest, AResultThatCreatesSilverIsVoided)
{
    SeatWith({1000, 1000, 1000, 1000});
    UseFees(FEE_MODE_NONE);
    // The results add up to 150, more than the losers pay, so all of them become 0. A small
    // negative sum from rounding is kept, as in the test above, where results and fees together
    // make -2.
    const GameEndRecordBase record = Finish({100, 100, -50, 0});
    EXPECT_EQ(Take(record.nSilverResults), (Seats{0, 0, 0, 0}));
    EXPECT_EQ(Take(record.nFees), (Seats{0, 0, 0, 0}));
}

TEST_F(GameEndTest, RecordWordsSitWhereReadersLookForThem)
{
    SeatWith({1000, 1000, 1000, 1000});
    // Different seats get a score and an absence, so a value written to the wrong seat's word
    // would be noticed.
    m_pTable->FindSeatedUser(101)->m_nScore = 95;
    m_pTable->FindSeatedUser(103)->m_nSittingOut = 1;
    int nFailed = 0;
    StartGameParams params;
    params.nStakeMultiplier = 1;
    params.nMaxScore = 1000;
    params.nGameLimit = 10;
    params.nRoundLimit = 10;
    ASSERT_EQ(m_pTable->StartGame(nFailed, params), START_GAME_OK);
    m_pTable->SetEndKind(END_KIND_DECIDED);
    // The buffer is longer than the base's record and filled with a marker byte, so a write past
    // byte 431 can be detected.
    std::vector<u8> bytes(688, 0xEE);
    auto* pRecord = reinterpret_cast<GameEndRecordBase*>(bytes.data());
    *pRecord = GameEndRecordBase{};
    ASSERT_EQ(m_pTable->GetGameEndSize(), 432);
    // One byte less than the record's size is refused.
    EXPECT_EQ(m_pTable->FillGameEnd(pRecord, 431, 0, 0), 0);
    ASSERT_EQ(m_pTable->FinishGameRecord(pRecord, 688, 0, 0, nullptr), 1);
    EXPECT_EQ(RecordWord(bytes.data(), 0), END_KIND_DECIDED);
    EXPECT_EQ(RecordWord(bytes.data(), 2), 4);
    EXPECT_EQ(RecordWord(bytes.data(), 3), 1);
    EXPECT_EQ(RecordWord(bytes.data(), 4), m_pTable->GetBanker());
    EXPECT_EQ(RecordWord(bytes.data(), 5 + 3), 3);
    EXPECT_EQ(RecordWord(bytes.data(), 24 + 1), 95);
    EXPECT_EQ(RecordWord(bytes.data(), 32 + 2), 1000);
    EXPECT_EQ(RecordWord(bytes.data(), 64 + 1), 3) << "95 points is level 3";
    // The word is a bit mask with one bit per seat, so seat 3 gives 1 << 3 = 8.
    EXPECT_EQ(RecordWord(bytes.data(), 105), 0x8) << "seat 3 sits out";
    EXPECT_EQ(bytes[432], 0xEE) << "nothing past the base's record is touched";
}

TEST_F(GameEndTest, LevelTitlesAreCutAtACharacterBoundary)
{
    SeatWith({1000, 1000, 1000, 1000});
    LevelTitleMap titles;
    auto put = [&titles](i32 nLevel, const char* pszTitle)
    {
        LevelTitle title;
        // The copy stops one byte before the end of the array, so the last byte keeps what
        // LevelTitle started with.
        std::strncpy(title.szTitle, pszTitle, sizeof title.szTitle - 1);
        titles[nLevel] = title;
    };
    // A slot holds 15 bytes of text and a terminator. At two bytes a character, eight characters
    // need 16 bytes and are cut to seven. One letter and seven characters fit exactly; with two
    // letters, the cut at 15 would split the last character, so it is dropped whole.
    put(0, "一二三四五六七八");
    put(1, "a一二三四五六七");
    put(2, "ab一二三四五六七");
    put(3, "short");
    GameEndRecordBase record;
    for (int i = 0; i < 4; ++i)
        record.nLevels[i] = i;
    m_pTable->FillLevelTitles(&record, sizeof record, &titles);
    EXPECT_EQ(std::string(record.szTitles[0]), std::string("一二三四五六七"));
    EXPECT_EQ(std::string(record.szTitles[1]), std::string("a一二三四五六七"));
    EXPECT_EQ(std::string(record.szTitles[2]), std::string("ab一二三四五六"));
    EXPECT_EQ(std::string(record.szTitles[3]), "short");
    for (const auto& slot : record.szTitles)
        EXPECT_EQ(slot[15], '\0');
}

TEST_F(GameEndTest, PendingResultNeedsTheSameSeatCount)
{
    SeatWith({1000, 1000, 1000, 1000});
    // Each of the four rows takes 29 words, and the seat count stands in word 0.
    std::vector<i32> report(PENDING_REPORT_ROWS_WORD + 4 * 29, 0);
    report[0] = 4;
    for (int s = 0; s < 4; ++s)
    {
        i32* row = report.data() + PENDING_REPORT_ROWS_WORD + s * 29;
        row[7] = 50 * s;  // score
        row[8] = 500 + s; // silver
        row[16] = 100;    // score result
        row[17] = -20;    // silver result
        row[18] = 9;      // level
        row[23] = 3;      // fee
    }
    // The span looks into the report itself, so later changes to report[0] are seen through it.
    const std::span<const u8> bytes(reinterpret_cast<const u8*>(report.data()), report.size() * 4);
    EXPECT_EQ(m_pTable->ApplyPendingResult(bytes, nullptr), 0) << "nothing pending";

    GameEndRecordBase pending;
    // The 77 shows whether a later call has touched the pending record; a report that is passed
    // over or refused must leave it there.
    pending.nScores[0] = 77;
    m_pTable->SetPendingRecord(pending);
    report[0] = 3;
    EXPECT_EQ(m_pTable->ApplyPendingResult(bytes, nullptr), 1) << "a report for three seats is passed over";
    EXPECT_EQ(m_pTable->GetPendingRecord().nScores[0], 77);
    report[0] = 4;
    EXPECT_EQ(m_pTable->ApplyPendingResult(bytes.first(bytes.size() - 4), nullptr), 0) << "one word short";
    EXPECT_EQ(m_pTable->GetPendingRecord().nScores[0], 77);
    EXPECT_EQ(m_pTable->ApplyPendingResult(bytes.first(2), nullptr), 0) << "not even the seat count";
    EXPECT_EQ(m_pTable->GetPendingRecord().nScores[0], 77);

    ASSERT_EQ(m_pTable->ApplyPendingResult(bytes, nullptr), 1);
    const GameEndRecordBase applied = m_pTable->GetPendingRecord();
    EXPECT_EQ(Take(applied.nScores), (Seats{0, 50, 100, 150}));
    EXPECT_EQ(Take(applied.nSilver), (Seats{500, 501, 502, 503}));
    EXPECT_EQ(Take(applied.nFees), (Seats{3, 3, 3, 3}));
    // The level 9 in the rows is ignored. Scores plus 100 give 100, 150, 200 and 250, hence levels
    // 4, 4, 5 and 5.
    EXPECT_EQ(Take(applied.nLevels), (Seats{4, 4, 5, 5})) << "levels recomputed from score + result";
    EXPECT_EQ(m_pTable->FindSeatedUser(102)->m_nScore, 200);
}

TEST_F(GameEndTest, ReportsCarryOneRowPerPlayer)
{
    SeatWith({1000, 1000, 1000, 1000});
    m_pTable->FindSeatedUser(102)->m_nSittingOut = 1;
    GameEndRecordBase record;
    record.nStakeBase = 2;
    record.nScoreResults[0] = 5;
    record.nScoreResults[1] = -5;
    record.nFees[3] = 7;
    ResultReport report;
    // The leave report keeps a row for the seat that sits out, so row and seat numbers agree.
    EXPECT_EQ(m_pTable->FillLeaveRecords(&report, &record, 42), 4);
    EXPECT_EQ(report.head.nPlayerCount, 4);
    EXPECT_EQ(report.head.nCallerWord, 42);
    EXPECT_EQ(report.head.nFlags, REPORT_FLAG_NOT_ALL_MONEY);
    EXPECT_EQ(report.rows[0].nWon, 1);
    EXPECT_EQ(report.rows[1].nLost, 1);
    EXPECT_EQ(report.rows[2].nDrawn, 1);
    EXPECT_EQ(report.rows[3].nFee, 7);
    EXPECT_EQ(report.rows[3].nCallerWord, 42);
    // The head takes 7 words and each row 29, so this is the first word of row 3, the user id.
    EXPECT_EQ(RecordWord(&report, 7 + 29 * 3 + 0), 103);
    EXPECT_EQ(RecordWord(&report, 7 + 29 * 3 + 11), 1);

    EXPECT_EQ(m_pTable->FillActiveRecords(&report, &record, 42), 3);
    // Seat 2 is left out and seat 3 moves up to row 2, so a row number is no longer a seat number
    // here.
    EXPECT_EQ(report.rows[2].nUserId, 103) << "active rows are packed";

    report.rows[0].nGameMinutes = 4;
    m_pTable->AddPlayedMinutes(report.rows, 3);
    EXPECT_EQ(m_pTable->FindSeatedUser(100)->m_nMinutesPlayed, 4);
}

TEST_F(GameEndTest, SeatListNeedsAFullPresentTable)
{
    SeatWith({1000, 2000, 3000, 4000});
    LevelTitleMap titles;
    LevelTitle title;
    std::strncpy(title.szTitle, "新手", sizeof title.szTitle - 1);
    titles[0] = title;
    SeatSummaryRecord list;
    // All four chairs are taken, but the list is refused until each seat also has the present
    // flag.
    EXPECT_EQ(m_pTable->FillSeatList(&list, &titles), 0);
    for (int i = 0; i < 4; ++i)
        m_pTable->SetSeatFlag(i, SEAT_FLAG_PRESENT);
    ASSERT_EQ(m_pTable->FillSeatList(&list, &titles), 1);
    EXPECT_EQ(RecordWord(&list, 0), 4);
    EXPECT_EQ(RecordWord(&list, 5 + 13 * 2 + 0), 102);
    EXPECT_EQ(RecordWord(&list, 5 + 13 * 2 + 3), 3000);
    EXPECT_EQ(std::string(list.entries[2].szTitle), std::string("新手"));
}

TEST_F(GameEndTest, EscapePenaltyIsLimitedBySilverAndCap)
{
    SeatWith({1000, 50, 800, 700});
    StartGameParams params;
    params.nEscapePercent = 50;
    params.nStakeCap = 300;
    m_pTable->SetParams(params);
    m_pTable->SetMoneyGame(32);
    int nShare = 0;
    // The penalty is -5 * 32 = -160, and 50 percent of it is the share of -80. Seat 1 has only 50
    // silver, which limits its penalty; -20 * 32 = -640 is cut to the cap of 300.
    EXPECT_EQ(m_pTable->CalcEscapePenalty(0, -5, nShare), -160);
    EXPECT_EQ(nShare, -80);
    EXPECT_EQ(m_pTable->CalcEscapePenalty(1, -5, nShare), -50);
    EXPECT_EQ(m_pTable->CalcEscapePenalty(0, -20, nShare), -300);
}

TEST_F(GameEndTest, TheReportFlagsASilverResultBelowTheThreshold)
{
    GameEndRecordBase record;
    record.nSilverResults[0] = -200;
    record.nSilverResults[1] = 200;
    struct Case
    {
        u32 nOptions;
        i32 nThreshold;
        bool bFlagged;
    };
    // Seat 0's -200 is below -100 but not below -300. A threshold of 0 turns the check off, or
    // -200 would be flagged there too, and without the option the threshold has no effect.
    const Case cases[] = {
        {0xa0042100 | TABLE_OPTION_THRESHOLD_REPORT, -100, true},
        {0xa0042100 | TABLE_OPTION_THRESHOLD_REPORT, -300, false},
        {0xa0042100 | TABLE_OPTION_THRESHOLD_REPORT, 0, false},
        {0xa0042100, -100, false},
    };
    for (const Case& c : cases)
    {
        SeatWith({1000, 1000, 1000, 1000}, c.nOptions);
        m_pTable->SetAllSeatOptions(0x4);
        StartGameParams params;
        params.nThreshold = c.nThreshold;
        m_pTable->SetParams(params);
        ResultReport report;
        ASSERT_EQ(m_pTable->FillLeaveRecords(&report, &record, 0), 4);
        EXPECT_EQ(report.head.nFlags, c.bFlagged ? REPORT_FLAG_BELOW_THRESHOLD : 0)
            << c.nOptions << " " << c.nThreshold;
    }
}

} // namespace
