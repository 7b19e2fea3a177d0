#pragma once

#include "host/Types.h"

#include <cstddef>
#include <type_traits>

// The records the table base fills and reads. They travel to players, the server and the
// platform as they stand: little-endian 32-bit words, no padding. Derived tables put their own
// words behind the base's.

constexpr int MAX_TABLE_SEATS = 8;

// The room's table settings, 61 words, given as a whole.
struct TableSettingsRecord
{
    static constexpr int WORD_PRESENT = 1;
    static constexpr int WORD_INITIAL_ROUND = 30;
    static constexpr int WORD_LEVEL_MULTIPLIER = 31;
    static constexpr int WORD_IDLE_CHECK = 34;

    i32 nWords[61] = {};
};
static_assert(sizeof(TableSettingsRecord) == 244);

// Table information (22 words).
struct TableInfoRecord
{
    i32 nTableNumber = 0;
    i32 nTableWord2 = 0;
    i32 nSeatCount = 0;
    i32 nResultWord1 = 0;
    i32 nResultWord2 = 0;
    i32 nSeatFlags[MAX_TABLE_SEATS] = {};
    i32 nRound = 0;
    i32 nStateInterval = 0;
    i32 nReserved[7] = {};
};
static_assert(sizeof(TableInfoRecord) == 88);
static_assert(offsetof(TableInfoRecord, nSeatFlags) == 5 * 4);
static_assert(offsetof(TableInfoRecord, nRound) == 13 * 4);
static_assert(offsetof(TableInfoRecord, nStateInterval) == 14 * 4);

// The base part of every game-end record (432 bytes, 108 words).
struct GameEndRecordBase
{
    i32 nEndKind = 0;
    i32 nHookFlags = 0;
    i32 nSeatCount = 0;
    i32 nRound = 0;
    i32 nBanker = 0;
    i32 nTeams[MAX_TABLE_SEATS] = {};
    i32 nTeamResult = 0;
    i32 nCalcArea[MAX_TABLE_SEATS] = {};
    i32 nStakeBase = 0;
    i32 nStake = 0;
    i32 nScores[MAX_TABLE_SEATS] = {};
    i32 nSilver[MAX_TABLE_SEATS] = {};
    i32 nScoreResults[MAX_TABLE_SEATS] = {};
    i32 nSilverResults[MAX_TABLE_SEATS] = {};
    i32 nFees[MAX_TABLE_SEATS] = {};
    i32 nLevels[MAX_TABLE_SEATS] = {};
    char szTitles[MAX_TABLE_SEATS][16] = {};
    i32 nFilledStake = 0;
    u32 nEmptySeats = 0; // bit i: seat i empty or sitting out
    i32 nReserved[2] = {};
};
static_assert(sizeof(GameEndRecordBase) == 432);
static_assert(offsetof(GameEndRecordBase, nTeams) == 5 * 4);
static_assert(offsetof(GameEndRecordBase, nTeamResult) == 13 * 4);
static_assert(offsetof(GameEndRecordBase, nCalcArea) == 14 * 4);
static_assert(offsetof(GameEndRecordBase, nStakeBase) == 22 * 4);
static_assert(offsetof(GameEndRecordBase, nStake) == 23 * 4);
static_assert(offsetof(GameEndRecordBase, nScores) == 24 * 4);
static_assert(offsetof(GameEndRecordBase, nSilver) == 32 * 4);
static_assert(offsetof(GameEndRecordBase, nScoreResults) == 40 * 4);
static_assert(offsetof(GameEndRecordBase, nSilverResults) == 48 * 4);
static_assert(offsetof(GameEndRecordBase, nFees) == 56 * 4);
static_assert(offsetof(GameEndRecordBase, nLevels) == 64 * 4);
static_assert(offsetof(GameEndRecordBase, szTitles) == 72 * 4);
static_assert(offsetof(GameEndRecordBase, nFilledStake) == 104 * 4);
static_assert(offsetof(GameEndRecordBase, nEmptySeats) == 105 * 4);

// One player's result (29 words).
struct PlayerResultRow
{
    i32 nUserId = 0;
    i32 nTableNumber = 0;
    i32 nTableWord2 = 0;
    i32 nSeat = 0;
    i32 nCallerWord = 0;
    i32 nStakeBase = 0;
    i32 nStake = 0;
    i32 nScore = 0;
    i32 nSilver = 0;
    i32 nGameMinutes = 0;
    i32 nGameSeconds = 0;
    i32 nOne = 1;
    i32 nZero = 0;
    i32 nWon = 0;
    i32 nLost = 0;
    i32 nDrawn = 0;
    i32 nScoreResult = 0;
    i32 nSilverResult = 0;
    i32 nNewLevel = 0;
    char szTitle[16] = {};
    i32 nFee = 0;
    i32 nReserved[5] = {};
};
static_assert(sizeof(PlayerResultRow) == 29 * 4);
static_assert(offsetof(PlayerResultRow, nScore) == 7 * 4);
static_assert(offsetof(PlayerResultRow, nGameMinutes) == 9 * 4);
static_assert(offsetof(PlayerResultRow, nScoreResult) == 16 * 4);
static_assert(offsetof(PlayerResultRow, nNewLevel) == 18 * 4);
static_assert(offsetof(PlayerResultRow, szTitle) == 19 * 4);
static_assert(offsetof(PlayerResultRow, nFee) == 23 * 4);

constexpr i32 REPORT_FLAG_NOT_ALL_MONEY = 0x1;
constexpr i32 REPORT_FLAG_BELOW_THRESHOLD = 0x2;
constexpr i32 REPORT_FLAG_ALL_ACTIVE_MONEY = 0x1;
constexpr i32 REPORT_FLAG_PENDING = 0x200;

// A result report for the platform: a 7-word head and one row per player.
struct ResultReportHead
{
    i32 nPlayerCount = 0;
    i32 nTableNumber = 0;
    i32 nCallerWord = 0;
    i32 nFurtherWord = 0;
    i32 nFlags = 0;
    i32 nFurtherWord2 = 0;
    u32 nCreationTick = 0;
};
static_assert(sizeof(ResultReportHead) == 7 * 4);

struct ResultReport
{
    ResultReportHead head;
    PlayerResultRow rows[MAX_TABLE_SEATS];
};
static_assert(sizeof(ResultReport) == (7 + 8 * 29) * 4);
static_assert(offsetof(ResultReport, rows) == 7 * 4);

// The report that settles a pending game end: the seat count first, rows from word 9.
constexpr int PENDING_REPORT_ROWS_WORD = 9;

// A seat's entry of the platform's player lists (136 bytes).
struct StandInPlayerRecord
{
    i32 nWords0[9] = {}; // word 4: the chair
    char szName[32] = {};
    i32 nWords17[17] = {}; // words 17 .. 33

    static constexpr int WORD_CHAIR = 4;
};
static_assert(sizeof(StandInPlayerRecord) == 136);
static_assert(offsetof(StandInPlayerRecord, szName) == 36);

// A seat list: count in word 2, presence flags from word 3, player records from word 16.
struct SeatListRecord
{
    i32 nHead[2] = {};
    i32 nCount = 0;
    i32 nPresent[MAX_TABLE_SEATS] = {};
    i32 nReserved[5] = {};
    StandInPlayerRecord records[MAX_TABLE_SEATS];
};
static_assert(offsetof(SeatListRecord, nCount) == 2 * 4);
static_assert(offsetof(SeatListRecord, nPresent) == 3 * 4);
static_assert(offsetof(SeatListRecord, records) == 16 * 4);
static_assert(sizeof(SeatListRecord) == 16 * 4 + 8 * 136);

// The seats of a full table with their players, for the platform.
struct SeatSummaryEntry
{
    i32 nUserId = 0;
    i32 nSeat = 0;
    i32 nScore = 0;
    i32 nSilver = 0;
    i32 nLevel = 0;
    char szTitle[32] = {};
};
static_assert(sizeof(SeatSummaryEntry) == 13 * 4);

struct SeatSummaryRecord
{
    i32 nSeatCount = 0;
    i32 nReserved[4] = {};
    SeatSummaryEntry entries[MAX_TABLE_SEATS];
};
static_assert(offsetof(SeatSummaryRecord, entries) == 5 * 4);
static_assert(sizeof(SeatSummaryRecord) == (5 + 8 * 13) * 4);

// What StartGame is given, in the order the server passes it.
struct StartGameParams
{
    i32 nStakeMultiplier = 0;
    i32 nMinSilver = 0;
    i32 nWinFeeRate = 0;
    i32 nStakeCap = 0;
    i32 nEscapePercent = 0;
    i32 nThreshold = 0;
    i32 nFeeMode = 0;
    i32 nFixedFee = 0;
    i32 nTableStakeCap = 0;
    i32 nDurationCap = 0; // ms
    i32 nResultWord = 0;
    i32 nMinScore = 0;
    i32 nMaxScore = 0;
    i32 nGameLimit = 0;
    i32 nRoundLimit = 0;
    i32 nMinReadyPlayers = 0;
    i32 nFeePermyriad = 0;
    i32 nFeeThreshold = 0;
};
static_assert(sizeof(StartGameParams) == 18 * 4);

// The odds of the loss relief: the chance in 100 that it applies, then weights and the
// percentages of the loss they forgive.
struct LossReliefOdds
{
    int nChance = 55;
    int nWeights[4] = {84, 12, 4, 0};
    int nPercents[4] = {10, 50, 100, 0};
};

static_assert(std::is_trivially_copyable_v<TableSettingsRecord> &&
              std::is_trivially_copyable_v<TableInfoRecord> &&
              std::is_trivially_copyable_v<GameEndRecordBase> &&
              std::is_trivially_copyable_v<PlayerResultRow> && std::is_trivially_copyable_v<ResultReport> &&
              std::is_trivially_copyable_v<SeatListRecord> &&
              std::is_trivially_copyable_v<SeatSummaryRecord> &&
              std::is_trivially_copyable_v<StartGameParams>);
