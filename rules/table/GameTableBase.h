/*
 * Holds the state and the replaceable steps of one table, with seats, turns, settlement and
 * reports meeting in the same fields. m_users owns the player objects, while chairs and onlooker
 * maps hold plain pointers to them, so removing a user must clear those pointers too. At game end
 * FinishGameRecord has FillGameEnd build the record from the derived table's CalcScores, the fees
 * and the loss limits. It then writes the outcome to the players or drops it, and adds titles and
 * the next stake. Start parameters, stake words, teams and any snapshots must be in place before
 * that, since settlement reads them as they stand.
 */
#pragma once

#include "host/Types.h"
#include "platform/comm/LevelTitleMap.h"
#include "rules/table/TablePlayer.h"
#include "rules/table/TableRecords.h"

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// Table status bits.
constexpr u32 TABLE_STATUS_PLAYING = 0x1;
constexpr u32 TABLE_STATUS_OPEN = 0x2; // cleared whenever a game starts
constexpr u32 TABLE_STATUS_WAITING = 0x1000;

// Seat flag bits.
constexpr i32 SEAT_FLAG_PRESENT = 0x1;
constexpr i32 SEAT_FLAG_READY = 0x2;
constexpr i32 SEAT_FLAG_TIMED_OUT = 0x8;
constexpr i32 SEAT_FLAG_10 = 0x10;
constexpr i32 SEAT_FLAG_AWAY = 0x20;

// Seat option bits that the base reads.
constexpr u32 SEAT_OPTION_NO_LEVEL_STAKE = 0x2;
// FillActiveRecords packs the options of the players taking part and has this bit tested across
// them for the report's money flag.
constexpr u32 SEAT_OPTION_MONEY = 0x4;
constexpr u32 SEAT_OPTION_4000 = 0x4000;

// Seat rule bits that the base reads.
constexpr u32 SEAT_RULE_NO_TITLES = 0x1;
constexpr u32 SEAT_RULE_NO_READY_START = 0x2;
constexpr u32 SEAT_RULE_40 = 0x40;
constexpr u32 SEAT_RULE_READY_START = 0x1000;

// Bits of the option word that the base reads.
constexpr u32 TABLE_OPTION_NO_SILVER_CHECK = 0x400000;
// Lets IsAnySeatBelowThreshold compare silver results with m_params.nThreshold. Without this bit,
// or with a threshold of 0, the leave report never carries the below-threshold flag.
constexpr u32 TABLE_OPTION_THRESHOLD_REPORT = 0x2000000;
// Changes the limit that ClampLosses applies: with the bit a loser is held to its own silver,
// without it to the lowest positive silver at the table.
constexpr u32 TABLE_OPTION_CLAMP_TO_OWN_SILVER = 0x4000000;

// Fee modes given at game start.
constexpr i32 FEE_MODE_NONE = 0;
// The fixed fee comes out of silver plus result once losses are limited. What a seat cannot pay is
// taken from the winners, so the table still brings in the full sum where their wins allow it.
constexpr i32 FEE_MODE_FIXED_FROM_RESULT = 1;
// The fee is a rate for each full 100 won, so a win of 100 or less pays nothing. GetStake applies
// no table cap in this mode.
constexpr i32 FEE_MODE_WIN_SHARE = 6;
// The fixed fee is taken from silver before losses are limited, and a seat with less than the fee
// pays what it has.
constexpr i32 FEE_MODE_FIXED_FROM_SILVER = 7;
// Seats are charged the same share, in ten-thousandths, of the lowest positive silver at the
// table. Below the fee threshold nothing is charged.
constexpr i32 FEE_MODE_LOWEST_SILVER_SHARE = 8;
// Like the lowest-silver share, but the threshold and the share are both measured on the seat's
// own silver.
constexpr i32 FEE_MODE_OWN_SILVER_SHARE = 9;

// End kinds.
constexpr i32 END_KIND_TEAM = 1;
constexpr i32 END_KIND_DRAW = 2;
constexpr i32 END_KIND_DECIDED = 4;
constexpr i32 END_KIND_DECIDED_8 = 8;

// StartGame refusals.
constexpr int START_GAME_OK = 1;
// The refusals are negative and success is positive, so a caller can tell them apart by sign as
// well as by value.
constexpr int START_ERR_SEATS = -10010;
constexpr int START_ERR_SILVER = -10001;
constexpr int START_ERR_MIN_SCORE = -10100;
constexpr int START_ERR_MAX_SCORE = -10200;
constexpr int START_ERR_GAME_LIMIT = -10300;
constexpr int START_ERR_ROUND_LIMIT = -10400;

constexpr int TABLE_INFO_SIZE = 88;
// FillGameEnd turns down a buffer smaller than this and returns 0 before it writes anything.
constexpr int BASE_GAME_END_SIZE = 432;
constexpr int TABLE_STATE_INTERVAL = 120;
constexpr int SEAT_NAME_SLOT = 52;

// The generic table of the platform's table games: seats and the players on them, users by
// id (players and onlookers), a status word, the turn and its timers, teams, the round
// counter, the room's limits and fees, and the records of a game's start, state and end.
// Every step is a virtual operation with a small default that derived tables replace.
class CGameTableBase
{
public:
    CGameTableBase(i32 nTableNumber, i32 nTableWord2, i32 nLevelUnit, i32 nSeatCount, u32 nOptions,
                   i32 nFurtherWord, i32 nUnused);
    // A copy could not share ownership of the users, and its chair pointers would still refer to
    // the first table's objects. The mutex cannot be copied either.
    CGameTableBase(const CGameTableBase&) = delete;
    CGameTableBase& operator=(const CGameTableBase&) = delete;

    // Virtual so that deleting a derived table through a base pointer also runs the derived
    // destructor.
    virtual ~CGameTableBase();
    virtual void SetTableSettings(const TableSettingsRecord& settings);
    virtual void ClearTableSettings();
    [[nodiscard]] virtual int HasTableSettings() const;
    virtual void Hook4();
    virtual void ResetTable(int bFull);
    virtual void ResetSeat(int nSeat);
    virtual int ResetGame();
    virtual void ResetAll();
    // Takes the player when it returns the new user count; on -1 the caller keeps it.
    [[nodiscard]] virtual int SitDown(std::unique_ptr<CTablePlayer>& pPlayer);
    // With pKeep the player object is handed back there, otherwise it is deleted.
    virtual int StandUp(i32 nUserId, std::unique_ptr<CTablePlayer>* pKeep);
    virtual void RemoveOnlooker(i32 nUserId, int nSeat);
    virtual void RemoveUser(i32 nUserId, int bFromUsers);
    [[nodiscard]] virtual int IsSeatedUser(i32 nUserId) const;
    [[nodiscard]] virtual int IsOnlooker(i32 nUserId) const;
    [[nodiscard]] virtual int IsTableFull() const;
    [[nodiscard]] virtual int IsTableEmpty() const;
    [[nodiscard]] virtual int IsFullWithSettings() const;
    [[nodiscard]] virtual int IsValidSeat(int nSeat) const;
    [[nodiscard]] virtual int GetUserCount() const;
    [[nodiscard]] virtual CTablePlayer* FindSeatedUser(i32 nUserId) const;
    [[nodiscard]] virtual CTablePlayer* FindOnlooker(i32 nUserId) const;
    virtual int PrepareRound();
    virtual int FinishDeal();
    virtual void Hook24();
    virtual void ThrowDice();
    [[nodiscard]] virtual int StartGame(int& nFailedSeat, const StartGameParams& params);
    virtual int LoadGameState(const GameEndRecordBase* pRecord, int nSize);
    [[nodiscard]] virtual int GetTableInfoSize() const;
    virtual int FillTableInfo(TableInfoRecord* pRecord, int nSize);
    [[nodiscard]] virtual int GetGameStateSize() const;
    virtual int FillGameState(void* pRecord, int nSize, int nSeat, int bLookOn);
    [[nodiscard]] virtual int GetGameStartSize() const;
    virtual int FillGameStart(void* pRecord, int nSize, int nSeat, int bLookOn);
    [[nodiscard]] virtual int GetGameEndSize() const;
    virtual int FillGameEnd(GameEndRecordBase* pRecord, int nSize, int nArgA, int nArgB);
    // FillGameEnd and ApplyPendingResult OR this result with that of Hook37 into the record's
    // nHookFlags, so an override has to return bits that can be combined.
    virtual int Hook36();
    virtual int Hook37();
    [[nodiscard]] virtual int IsIdle() const;
    [[nodiscard]] virtual int CountTeams() const;
    [[nodiscard]] virtual int CountTeamMembers(int nTeam) const;
    [[nodiscard]] virtual int CountOtherTeamsMembers(int nTeam) const;
    [[nodiscard]] virtual int FindNextSeatOfTeam(int nSeat, int nTeam) const;
    [[nodiscard]] virtual int FindNextSeatNotOfTeam(int nSeat, int nTeam) const;
    virtual void AssignTeamsBySeat();
    virtual int Hook45(const GameEndRecordBase* pRecord, int nSize);
    [[nodiscard]] virtual int SeatsEqual(int nSeatA, int nSeatB) const;
    virtual int GetGameSerial();
    virtual int GetGameSerialRaw(const GameEndRecordBase* pRecord, int nSize);
    [[nodiscard]] virtual int GetCurrentSeat() const;
    virtual void StartTurn(int nSeat, int nUnits);
    virtual void SetCurrentSeat(int nSeat);
    virtual void StampTime();
    [[nodiscard]] virtual int GetNextTurnSeat(int nSeat) const;
    [[nodiscard]] virtual int GetPrevTurnSeat(int nSeat) const;
    virtual void SetCurrentSeatToBanker();
    virtual int GetFirstBanker();
    virtual int PickBankerForState(const GameEndRecordBase* pRecord, int nSize);
    [[nodiscard]] virtual int GetRecordWord0(const GameEndRecordBase* pRecord) const;
    [[nodiscard]] virtual int GetRecordWord1(const GameEndRecordBase* pRecord) const;
    virtual void SetStatusBits(u32 nBits);
    virtual void ClearStatusBits(u32 nBits);
    virtual void SetStatus(u32 nStatus);
    virtual void MarkPlaying();
    virtual void MarkStatusUnchanged();
    virtual void MarkWaiting();
    virtual void ClearWaiting();
    // The place where a derived table puts the game's outcome into the record. Settlement
    // afterwards reads nScoreResults and nSilverResults per seat; the base version leaves both as
    // they are.
    virtual int CalcScores(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores);
    // FillGameEnd calls this with two zeros and the banker's seat and stores the answer in the
    // record as nTeamResult.
    [[nodiscard]] virtual int IsTeammate(int nArgA, int nArgB, int nSeat) const;
    virtual int Hook69();
    virtual int Hook70();
    virtual void SetEndKind(int nKind);
    virtual int SetEndKindDraw(int nArg);
    [[nodiscard]] virtual int GetSettingsWord1() const;
    [[nodiscard]] virtual int GetStakeBase(int x);
    [[nodiscard]] virtual int GetStake(int nMultiplier);
    [[nodiscard]] virtual int GetLevel(i32 nScore, i32 nUnit) const;
    virtual void ComputeLevels(const i32* pScores, const i32* pResults, i32* pOut);
    [[nodiscard]] virtual int GetLevelMultiplier(const i32* pScores, int nArg);
    [[nodiscard]] virtual int CalcStakeFromMinimum(const i32* pValues, int nArg, int n);
    virtual void FillLevelTitles(GameEndRecordBase* pRecord, int nSize, const LevelTitleMap* pTitles);
    virtual void FillStake(GameEndRecordBase* pRecord);
    [[nodiscard]] virtual int SumSeatValues(const i32* pValues) const;
    virtual void ClampLosses(const i32* pSilver, i32* pResults);
    virtual int CollectWinFee(i32* pResults, i32* pFees);
    virtual int CollectTableFee(const i32* pSilver, i32* pRemaining, int nUnused, i32* pFees);
    // The ceiling is given per full 100 of the win, not as an amount. Raising it in an override
    // raises the highest fee TakeWinFee can charge in the win-share mode.
    [[nodiscard]] virtual int GetWinFeeCapRate() const;
    // Returns 1 when the results stand and 0 when they were wiped. FillGameEnd does not look at
    // the answer, because the arrays already show the outcome.
    virtual int VoidUnbalancedResult(i32* pResults, i32* pFees, int nTotal);
    virtual void AddRoundToHistory(GameEndRecordBase* pRecord, int nSize);
    virtual void ClearSeatResults(GameEndRecordBase* pRecord, int nSize);
    // Rows are packed without gaps for empty chairs, so the row index is not the seat number; read
    // nSeat from the row. The caller must provide room for m_nSeatCount rows.
    virtual int FillPlayerResults(const GameEndRecordBase* pRecord, PlayerResultRow* pRows);
    virtual int GetGameDuration(int& nSeconds, int& nMinutes);
    virtual int ApplyLossReliefIfOn(GameEndRecordBase* pRecord, int nSize, i32* pPoints, i32* pSilver);
    virtual void GetSeatScores(GameEndRecordBase* pRecord);
    [[nodiscard]] virtual int IsPlaying() const;
    [[nodiscard]] virtual int IsSeatInJoinGrace(int nSeat, int nUnits) const;
    [[nodiscard]] virtual int CheckTurnDeadline(int nSeat, int nSeconds) const;
    [[nodiscard]] virtual int IsOpponent(int nSeatA, int nSeatB, int nValue) const;
    [[nodiscard]] virtual int NegateScore(int nValue) const;
    virtual int CalcEscapePenalty(int nSeat, int nUnits, int& nShare);
    [[nodiscard]] virtual int SplitAmongTeam(int nSeat, int nFromSeat, int nTotal) const;
    [[nodiscard]] virtual int AllOtherSeatsMarked(int nSeat, i32 nFlag) const;
    virtual int FillSeatList(SeatSummaryRecord* pOut, const LevelTitleMap* pTitles);
    [[nodiscard]] virtual int HasSeatOption100000() const;
    [[nodiscard]] virtual int IsNotAllSeatOption4() const;
    [[nodiscard]] virtual int IsAnySeatBelowThreshold(const GameEndRecordBase* pRecord) const;
    [[nodiscard]] virtual int HasSeatOption400() const;
    [[nodiscard]] virtual int HasSeatOption80000() const;
    [[nodiscard]] virtual int HasSeatOption200() const;
    [[nodiscard]] virtual int IsStatus2() const;
    [[nodiscard]] virtual int IsIdleTooLong() const;
    [[nodiscard]] virtual int HasSeatRule1() const;
    [[nodiscard]] virtual int HasUsers() const;
    [[nodiscard]] virtual int IsTurnTimedOut() const;
    [[nodiscard]] virtual int IsStale() const;
    [[nodiscard]] virtual int IsSeatAway(int nSeat) const;
    [[nodiscard]] virtual int IsSeatFlag10(int nSeat) const;
    [[nodiscard]] virtual int IsSeatTimedOut(int nSeat) const;
    virtual int IncSeatCounter(int nSeat);
    [[nodiscard]] virtual bool HasSeatRule1Bool() const;
    [[nodiscard]] virtual int IsFirstRound() const;
    virtual int Hook121();
    virtual int FinishGameRecord(GameEndRecordBase* pRecord, int nSize, int nArg, int bDiscard,
                                 const LevelTitleMap* pTitles);
    // Covers everyone who still has a chair, including players sitting out, whereas
    // FillActiveRecords leaves the latter out. The two also set different head flags.
    virtual int FillLeaveRecords(ResultReport* pReport, const GameEndRecordBase* pRecord, int nCallerWord);
    virtual void AddPlayedMinutes(const PlayerResultRow* pRows, int nRows);
    [[nodiscard]] virtual int ApplyPendingResult(std::span<const u8> report, const LevelTitleMap* pTitles);
    [[nodiscard]] virtual int GetUserWord12(i32 nUserId) const;
    [[nodiscard]] virtual int IsWithinSecondsOfStart(int nSeconds) const;
    virtual void SetSeatReady(int nSeat, int bReady);
    [[nodiscard]] virtual int Hook129() const;
    [[nodiscard]] virtual int IsCountdownRunning() const;
    virtual int StartCountdown(int bEnable, int nSeconds);
    [[nodiscard]] virtual int GetCountdownLength() const;
    [[nodiscard]] virtual int CountPlayersWithId() const;
    [[nodiscard]] virtual int GetCountdownLeft(u32 nNow) const;
    virtual void ClearCountdown();
    virtual void MarkSittingOut();
    // The base has nothing extra to give and answers 0 for whatever seat is asked.
    [[nodiscard]] virtual int GetExtraResult(int nSeat) const;
    virtual int FillLeaveResult(PlayerResultRow* pRow, i32 nUserId, const LevelTitleMap* pTitles);
    virtual int FillSingleResult(PlayerResultRow* pRow, const GameEndRecordBase* pRecord, int nSeat);
    virtual void AddPlayedMinutesForSeat(const PlayerResultRow& row);
    virtual int FillActiveRecords(ResultReport* pReport, const GameEndRecordBase* pRecord, int nCallerWord);
    virtual int FillActivePlayerResults(const GameEndRecordBase* pRecord, PlayerResultRow* pRows);
    virtual void MarkEmptySeats(GameEndRecordBase* pRecord);
    // The first of four single-seat forms of the settlement steps. CollectWinFee goes through
    // TakeWinFee, and the table fee has TableFeeFor in common, but the loss limit and the balance
    // test are written separately. A changed rule there has to be carried over by hand.
    virtual int ClampToZero(i32 nSilver, i32& nResult);
    virtual int TakeWinFee(i32 nSilver, i32& nResult, i32& nFee);
    virtual int TakeTableFee(i32 nSilver, i32& nRemaining, int nUnused, i32& nFee);
    virtual int VoidUnbalancedSeat(i32& nResult, i32& nFee);
    [[nodiscard]] virtual int HasSeatRule40() const;
    [[nodiscard]] virtual int HasSeatRule2() const;
    [[nodiscard]] virtual int HasSeatRule1000() const;
    virtual int Hook151();
    virtual void SnapshotPlayers(int nArg);
    // The base answers 0, which keeps ApplyLossRelief from running in FillGameEnd. A derived table
    // turns the relief on by overriding this, and can set its own odds through GetLossReliefOdds.
    [[nodiscard]] virtual int IsLossReliefOn() const;
    virtual int ApplyLossRelief(GameEndRecordBase* pRecord, int nSize, i32* pResults);
    virtual int RelieveLoss(i32 nResult);
    virtual void GetLossReliefOdds(LossReliefOdds& odds) const;
    virtual int GetLossReliefSeats(i32* pUserIds, i32* pAmounts, int nMax) const;
    [[nodiscard]] virtual int GetStateInterval() const;
    virtual int SetupStandInPlayers(int nSeat, SeatListRecord& list);
    virtual int MakeStandInPlayer(int nSeat, StandInPlayerRecord& record);
    virtual int MakeStandInPlayerWithPairs(int nSeat, StandInPlayerRecord& record);
    virtual int StorePairData(int nSeat, const SeatListRecord& list);
    virtual int StoreSeatNames(const SeatListRecord& list);
    [[nodiscard]] virtual std::string GetDefaultSeatName(int nSeat) const;

    // Read access for the records, views and tests.
    [[nodiscard]] i32 GetTableNumber() const { return m_nTableNumber; }
    [[nodiscard]] i32 GetSeatCount() const { return m_nSeatCount; }
    [[nodiscard]] u32 GetOptions() const { return m_nOptions; }
    [[nodiscard]] u32 GetStatus() const { return m_nStatus; }
    [[nodiscard]] i32 GetRound() const { return m_nRound; }
    [[nodiscard]] i32 GetBanker() const { return m_nBanker; }
    [[nodiscard]] i32 GetEndKind() const { return m_nEndKind; }
    [[nodiscard]] i32 GetTurnTimeout() const { return m_nTurnTimeout; }
    // The pointer stays owned by the table's user map, so it must not be deleted or kept beyond
    // the user's removal.
    [[nodiscard]] CTablePlayer* GetSeatPlayer(int nSeat) const;
    [[nodiscard]] const char* GetGameId() const { return m_szGameId; }
    [[nodiscard]] const StartGameParams& GetGameParams() const { return m_params; }

protected:
    // What the table keeps of a player at game start, for the ready-start mode.
    struct PlayerSnapshot
    {
        // Zero or less marks a snapshot without a player. Fee collection and the search for the
        // lowest silver pass over such entries.
        i32 nUserId = 0;
        i32 nFlags = 0;
        i32 nChair = 0;
        i32 nOnlooker = 0;
        i32 nSittingOut = 0;
        // In ready-start mode GetSeatScores takes this and nSilver for the record in place of the
        // live player's values, so the chair is not consulted for them.
        i32 nScore = 0;
        i32 nSilver = 0;
        i32 nLevel = 0;
        i32 nMinutesPlayed = 0;
        i32 nGameCounter = 0;
        i32 nSpare[8] = {};
    };
    // Ten named words and eight spare ones make 18. A new field should take its word from nSpare,
    // otherwise the size changes and the build stops here.
    static_assert(sizeof(PlayerSnapshot) == 18 * 4);

    [[nodiscard]] bool IsReadyStartMode() const;
    [[nodiscard]] bool IsMoneyGame() const;
    [[nodiscard]] int AnySeatOption(u32 nMask) const;
    [[nodiscard]] int AnySeatRule(u32 nMask) const;
    // Returns 0 when no value is above zero, so callers must treat 0 as "none" and not as an
    // amount.
    [[nodiscard]] i32 LowestPositive(const i32* pValues) const;
    [[nodiscard]] i32 LowestSnapshotSilver() const;
    // Holds the fee rules for both the whole-table and the single-seat collection. The caller
    // works out nLowest, because the two find it in different places.
    [[nodiscard]] i32 TableFeeFor(i32 nSilver, i32 nLowest) const;
    void FillReportRows(ResultReport* pReport, const GameEndRecordBase* pRecord, int nCallerWord, int nRows);
    // Deletes a user's object and every pointer to it (chair, onlooker maps).
    void EraseUser(i32 nUserId);

    i32 m_nTableNumber = -1;
    TableSettingsRecord m_settings;
    std::mutex m_lock; // for derived tables that share one table between threads
    // Goes into the result rows, and into the stake calculation unless m_nAllOption2 is set.
    i32 m_nTableWord2 = -1;
    // The score unit handed to the level lookup and to the level multiplier, so changing it shifts
    // levels and stake base together.
    i32 m_nLevelUnit = 1;
    // Loops over seats run to this count while the arrays are sized by MAX_TABLE_SEATS, so it must
    // not exceed that maximum.
    i32 m_nSeatCount = 4;
    u32 m_nOptions = 0;
    i32 m_nFurtherWord = 0;

    std::unordered_map<i32, std::unique_ptr<CTablePlayer>> m_users;
    // One map for each seat, keyed by user id. The pointers do not own their players.
    std::array<std::unordered_map<i32, CTablePlayer*>, MAX_TABLE_SEATS> m_onlookers;
    // A null entry is an empty chair. A player sitting out keeps the chair, so code that wants
    // active players must also test m_nSittingOut.
    std::array<CTablePlayer*, MAX_TABLE_SEATS> m_pSeats = {};

    i32 m_nSeatWordsA[MAX_TABLE_SEATS] = {};
    i32 m_nSeatOptions[MAX_TABLE_SEATS] = {};
    i32 m_nSeatRules[MAX_TABLE_SEATS] = {};
    // When non-zero, GetStake passes 0 in place of m_nTableWord2 to the stake calculation.
    i32 m_nAllOption2 = 0;
    i32 m_nAllOption4 = 0;
    i32 m_nAllOption4000 = 0;

    // Fee mode, rates, caps and thresholds are read from here throughout settlement. Changing them
    // between the start and the end of a game changes how that game is charged.
    StartGameParams m_params;

    u32 m_nJoinTicks[MAX_TABLE_SEATS] = {};
    i32 m_nGameSerial = 0;
    i32 m_nRound = 0;
    i32 m_nBanker = 0;
    // Also decides how SplitAmongTeam shares an amount. The whole array is copied into the end
    // record, including entries beyond the seats in use.
    i32 m_nTeams[MAX_TABLE_SEATS] = {};
    i32 m_nGameWord = 0;
    i32 m_nSeatWordsB[MAX_TABLE_SEATS] = {};

    char m_szGameId[32] = {};

    u32 m_nStatus = 0;
    u32 m_nStatusTick = 0;
    i32 m_nCurrentSeat = -1;
    u32 m_nTurnStartTick = 0;
    // The start point for the game length in the result rows, from which the players' minutes are
    // added up.
    u32 m_nGameStartTick = 0;

    u32 m_nTurnTimes[MAX_TABLE_SEATS] = {};
    u32 m_nSeatTurnStartTicks[MAX_TABLE_SEATS] = {};
    i32 m_nSeatCounters[MAX_TABLE_SEATS] = {};
    i32 m_nSeatSpare[MAX_TABLE_SEATS] = {};
    i32 m_nSeatFlags[MAX_TABLE_SEATS] = {};
    i32 m_nSittingOutCounters[MAX_TABLE_SEATS] = {};
    i32 m_nDerivedSeatWords[4][MAX_TABLE_SEATS] = {};

    i32 m_nTurnTimeout = 0;
    u32 m_nCountdownStartTick = 0;
    i32 m_nCountdownSeconds = 0;

    i32 m_nResultWord1 = 0; // stake base
    // Zero means the game moves no silver: FillGameEnd then skips fees and loss limits, and
    // AddRoundToHistory leaves the players' silver alone.
    i32 m_nResultWord2 = 0; // stake
    i32 m_nEndKind = 0;
    u32 m_nCreationTick = 0;
    i32 m_nJoinGraceWord = 0; // set by derived tables

    PlayerSnapshot m_snapshots[MAX_TABLE_SEATS] = {};
    i32 m_nRecords[144] = {};
    // Silver given back to each seat by the last ApplyLossRelief, as a positive amount. The array
    // is cleared only when that method runs again, and GetLossReliefSeats reads it.
    i32 m_nLossRelief[MAX_TABLE_SEATS] = {};

    // Per ordered pair of seats eight words, three of them used; per seat a 52-byte name.
    std::unique_ptr<std::array<i32, MAX_TABLE_SEATS * MAX_TABLE_SEATS * 8>> m_pPairData;
    std::unique_ptr<std::array<char, MAX_TABLE_SEATS * SEAT_NAME_SLOT>> m_pSeatNames;

    // A game-end record waiting for the platform's report (set by derived tables).
    std::vector<i32> m_pendingRecord;
    i32 m_nPendingWord = 0;
};
