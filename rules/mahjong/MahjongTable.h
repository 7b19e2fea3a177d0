#pragma once

#include "host/Types.h"
#include "rules/mahjong/MahjongRecords.h"
#include "rules/mahjong/MahjongTableFlags.h"
#include "rules/mahjong/MeldRecord.h"
#include "rules/mahjong/WallSlot.h"
#include "rules/table/GameTableBase.h"
#include "rules/table/ScoreHistory.h"
#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/HuResult.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileTypes.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The generic mahjong table: the authoritative state of one table during a hand (wall, hands,
// melds, discards, claims, winners, score history) and every rule step that changes it. Every
// step is virtual so that a variant's rule table can replace any of them; the order of the
// virtual operations below is the order derived tables rely on.
//
// Seats are 0-3 for every per-seat list of this class; counts and the history have room for
// the eight seats the base allows.
class CMahjongTable : public CGameTableBase
{
public:
    CMahjongTable(i32 nTableNumber, i32 nTableWord2, i32 nLevelUnit, i32 nSeatCount, u32 nOptions,
                  i32 nFurther, i32 nLast, i32 nTileCount, i32 nCopiesPerFace, i32 nHandSlots, i32 nSpare0,
                  i32 nFaceCount, i32 nShapeMultiplier, i32 nFaceCount2, i32 nIgnored, i32 nThrowWait,
                  i32 nLimitA, i32 nLimitB, i32 nMinBid, i32 nMaxBid, i32 nDefaultBid, i32 nClaimWait,
                  i32 nLimitC, u32 nPatternWord, u32 nPatternWord2, PfnTileShape pfnShape,
                  PfnTileValue pfnValue, PfnFaceTest pfnIsFlower, PfnFaceTest pfnIsHonour,
                  PfnFaceTest pfnIsJoker, PfnSubstituteFace pfnSubstitute);
    CMahjongTable(const CMahjongTable&) = delete;
    CMahjongTable& operator=(const CMahjongTable&) = delete;

    // Overrides of the base, in the base's slot order.
    ~CMahjongTable() override;
    void ResetTable(int bFull) override;
    int ResetGame() override;
    int PrepareRound() override;
    int FinishDeal() override;
    void ThrowDice() override;
    [[nodiscard]] int StartGame(int& nFailedSeat, const StartGameParams& params) override;
    int LoadGameState(const GameEndRecordBase* pRecord, int nSize) override;
    [[nodiscard]] int GetTableInfoSize() const override;
    // The record is a MahjongTableInfoRecord of nSize bytes.
    int FillTableInfo(TableInfoRecord* pRecord, int nSize) override;
    [[nodiscard]] int GetGameStateSize() const override;
    int FillGameState(void* pRecord, int nSize, int nSeat, int bLookOn) override;
    [[nodiscard]] int GetGameStartSize() const override;
    int FillGameStart(void* pRecord, int nSize, int nSeat, int bLookOn) override;
    [[nodiscard]] int GetGameEndSize() const override;
    // The record is nSize bytes, MJ_GAME_END_SIZE for this table.
    int FillGameEnd(GameEndRecordBase* pRecord, int nSize, int nArgA, int nArgB) override;
    int GetGameSerialRaw(const GameEndRecordBase* pRecord, int nSize) override;
    int GetFirstBanker() override;
    int PickBankerForState(const GameEndRecordBase* pRecord, int nSize) override;
    void MarkPlaying() override;
    int CalcScores(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores) override;
    [[nodiscard]] int IsTeammate(int nArgA, int nArgB, int nSeat) const override;
    void AddRoundToHistory(GameEndRecordBase* pRecord, int nSize) override;
    int ApplyLossReliefIfOn(GameEndRecordBase* pRecord, int nSize, i32* pPoints, i32* pSilver) override;
    [[nodiscard]] int NegateScore(int nValue) const override;

    // 1: records.
    virtual i32 FillGameStartData(void* pRecord, int nSize);
    virtual i32 FillMeldRecords(void* pRecord, int nSize);
    virtual i32 FillDefaultThrow(std::span<i32> request);
    virtual i32 FlagNonBankerSeats();

    // 2: wall, dice and deal.
    virtual i32 CalcWallStartPosition();
    virtual i32 CalcJokerIndicatorPosition();
    virtual TileId GetJokerTile();
    virtual i32 GetBanker();
    virtual i32 GetSecondStartSeat();
    virtual i32 PickDealStartSeat();
    virtual i32 PickSecondStartSeat();
    virtual bool IsStatusFlag200Clear();
    virtual i32 GetNextSeatWithTiles(i32 nSeat);
    virtual void ShuffleWall();
    virtual void BuildWall(std::span<const i32> permutation);
    // The debug deal's file, one of the system's paths: test.ini in the program's folder, unless a
    // derived table reads one of its own.
    [[nodiscard]] virtual std::string GetTestIniPath() const;
    virtual void LoadTestWall(std::span<i32> permutation);
    virtual i32 TestIniValue(std::string_view key, i32& nValue);
    virtual i32 GetHandSize();
    virtual void DealHands();
    virtual i32 CheckWall();

    // 3: tile bookkeeping.
    virtual i32 FindWallIndexOfTile(TileId tile);
    virtual TileId GetWallTile(i32 nIndex);
    virtual i32 CountHandTiles(i32 nSeat);
    virtual bool IsTileHeldBy(i32 nSeat, TileId tile);
    virtual bool AreHandTilesHeldBy(i32 nSeat, std::span<const TileId, 64> tiles);
    virtual bool AreTilesHeldBy(i32 nSeat, std::span<const TileId> tiles);
    virtual i32 GetHeldTiles(i32 nSeat, std::span<TileId> out);
    virtual TileId GetFirstTileHeldBy(i32 nSeat);
    virtual i32 GetTileOwner(TileId tile);
    virtual i32 GetTileState(TileId tile);
    virtual i32 SetTileState(TileId tile, i32 nState);
    virtual i32 SetTileOwner(TileId tile, i32 nSeat);
    virtual i32 MoveHeldTile(TileId tile, i32 nSeat);

    // 4: discards and faces.
    // Answers 1 when the tiles were thrown, 0 when the seat does not hold them all.
    virtual i32 ThrowTiles(i32 nSeat, std::span<const TileId> tiles);
    virtual i32 RemoveTileFromHand(i32 nSeat, TileId tile);
    virtual i32 AddTileToHand(i32 nSeat, TileId tile);
    virtual i32 RemoveWallSlotFromCounts(i32 nSeat, i32 nIndex);
    virtual i32 AddWallSlotToCounts(i32 nSeat, i32 nIndex);
    virtual i32 IsJokerTile(TileId tile);
    virtual i32 TilesToCounts(std::span<const TileId> tiles, TileCounts& counts);
    virtual i32 SortTilesByFace(const TileCounts& counts, std::span<const TileId> tiles,
                                std::span<TileId> out);
    virtual i32 PickHeldTilesForCounts(const TileCounts& counts, std::span<TileId, 64> out, i32 nSeat);
    virtual TileId FindHeldTileOfFace(std::span<WallSlot> wallCopy, i32 nSeat, TileFace face);
    virtual TileId FindTileIdOfFace(TileFace face);
    virtual TileFace GetFaceOfTile(TileId tile);
    virtual i32 CountFacesPresent(std::span<const i32> counts);
    virtual i32 CountFacesPresent2(std::span<const i32> counts);
    virtual i32 SumFaceCounts(std::span<const i32> counts);
    virtual i32 SumFaceCounts2(std::span<const i32> counts);
    virtual i32 FindFirstFacePresent(std::span<const i32> counts);
    virtual i32 FindFirstFacePresent2(std::span<const i32> counts);
    virtual TileShape GetTileShape(TileId tile);
    virtual i32 GetTileValue(TileId tile);

    // 5: turns, claims and waits. SetCurrentSeatAndGet stands after the pung and after the
    // run, IsGameRunning before ValidateKongRequest and after it, OnClaimHook before and after
    // RecordPendingKong: one operation each.
    virtual u32 OpenClaimWindow();
    virtual i32 AdvanceTurn();
    virtual i32 BeforeActionHook(std::span<const i32> request);
    virtual i32 ReturnTrue();
    virtual u32 GiveTurnToCurrent();
    virtual i32 RestartTurnTimer();
    virtual i32 ClearEndKind();
    virtual i32 PlaceBid(std::span<const i32> request, i32& nDone);
    virtual i32 StartPlayFromBanker();
    virtual i32 AcceptHook(std::span<const i32> request);
    virtual i32 GetNextBanker(const GameEndRecordBase* pRecord, int nSize);
    virtual i32 UpdateBankerRepeat(const GameEndRecordBase* pRecord, int nSize);
    virtual TileId GetNextTileId(TileId tile);
    virtual i32 CountJokersInHand(i32 nSeat);
    virtual i32 IsFlowerTile(TileId tile);
    virtual i32 CopyCountsIfRunning(i32 nSeat, const TileCounts& source, i32 nA, i32 nB, TileCounts& target);
    virtual u32 SetTurnAfterPung(i32 nSeat);
    virtual i32 SetCurrentSeatAndGet(i32 nSeat);
    virtual u32 SetTurnAfterChi(i32 nSeat);
    virtual u32 SetTurnAfterKong(i32 nSeat);
    virtual i32 SetSeatAfterKong(i32 nSeat);
    virtual bool IsClaimWaitExpired(i32 nSeat, u32& nElapsed);
    virtual bool IsThrowWaitExpired(i32 nSeat);
    virtual bool CanNextSeatDraw(i32 nSeat);
    virtual i32 DrawTileFromFront(i32 nSeat);
    virtual i32 BurnFrontTile();
    virtual bool CanClaimProceed(i32 nSeat, i32 nDiscarder);
    virtual bool IsGameRunning(std::span<const i32> request);
    virtual bool ValidateKongRequest(std::span<const i32> request);
    virtual bool ValidatePeng(std::span<const i32> request);
    virtual bool ValidateChi(std::span<const i32> request);
    virtual bool ValidateMingGang(std::span<const i32> request);
    virtual bool ValidateAnGang(std::span<const i32> request);
    virtual bool ValidateBuGang(std::span<const i32> request);
    virtual bool ValidateFlower(std::span<const i32> request);
    virtual bool MustWaitForHu(std::span<const i32> request);
    virtual bool MustWaitForHigherClaims(std::span<const i32> request);
    virtual bool MustWaitForRobOnClaim(std::span<const i32> request);
    virtual bool MustWaitForRob(std::span<const i32> request);
    virtual bool ValidateHu(std::span<const i32> request);
    virtual bool ValidateRobExposedKong(i32 nSeat, i32 nSource, TileId tile);
    virtual bool ValidateRobAddedKong(i32 nSeat, i32 nSource, TileId tile);
    virtual bool ValidateHuOnDiscard(i32 nSeat, i32 nSource, TileId tile);
    virtual bool ValidateSelfDrawnHu(i32 nSeat, i32 nSource, TileId tile);
    virtual i32 PassClaim(i32 nSeat, i32 nWord);
    virtual i32 OnClaimHook(std::span<const i32> request);
    virtual i32 RecordPendingKong(std::span<const i32> request);
    virtual i32 ApplyPeng(std::span<const i32> request);
    virtual i32 ApplyChi(std::span<const i32> request);
    virtual i32 ApplyMingGang(std::span<const i32> request);
    virtual i32 ApplyAnGang(std::span<const i32> request);
    virtual i32 ApplyBuGang(std::span<const i32> request);
    virtual i32 ApplyFlower(std::span<const i32> request);
    virtual TileId DrawTileFromTail(i32 nSeat);
    virtual TileId FindFlowerHeldBy(i32 nSeat);
    virtual TileId ReplaceFlower(i32 nSeat, TileId flower);
    virtual i32 OnPengApplied(std::span<const i32> request);
    virtual i32 OnChiApplied(std::span<const i32> request);
    virtual i32 OnMingGangApplied(std::span<const i32> request);
    virtual i32 OnAnGangApplied(std::span<const i32> request);
    virtual i32 OnBuGangApplied(std::span<const i32> request);
    virtual i32 OnFlowerApplied(std::span<const i32> request);

    // 6: winners, claim offers, hu judgement and scoring steps. ResolveRobKongHu stands for
    // the exposed and the added kong, IsWallExhausted for the front and the tail draw.
    virtual i32 ResolveHu(std::span<const i32> request);
    virtual i32 ResolveRobKongHu(i32 nSeat, i32 nSource, TileId tile);
    virtual i32 ResolveHuOnDiscard(i32 nSeat, i32 nSource, TileId tile);
    virtual i32 ResolveSelfDrawnHu(i32 nSeat, i32 nSource, TileId tile);
    virtual i32 OnJokerDiscarded(i32 nSeat, TileId tile);
    virtual i32 OnTileDiscarded(i32 nSeat, TileId tile);
    virtual bool IsWallExhausted(i32 nSeat);
    virtual i32 AfterKongHook(i32 nSeat);
    virtual i32 GetClaimOptions(i32 nSeat, TileId tile, HuResult* pResult, i32 nMask);
    virtual i32 TestPeng(i32 nSeat, TileId tile);
    virtual i32 TestGang(i32 nSeat, TileId tile, i32 nKind);
    virtual i32 TestBuGang(i32 nSeat, TileId tile);
    virtual i32 TestChi(i32 nSeat, TileId tile);
    virtual i32 TestFlower(i32 nSeat, TileId tile);
    virtual i32 TestHu(i32 nSeat, TileId tile);
    virtual i32 CheckHuShapeForSeat(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual i32 CheckHuForSeat(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual i32 EvaluateHu(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual i32 EvaluateHuForward(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual i32 CalcFan(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual i32 SetHuEndKind();
    virtual i32 GetSeatResultCode(i32 nSeat);
    virtual i32 CalcHuScores(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores);
    virtual i32 ApplyThreeClaimLiability(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores);
    virtual i32 CalcExtraScores(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores);
    virtual i32 ClearPendingClaims();
    virtual i32 ClearClaimIntents();
    virtual i32 ListRobKongWinners(std::span<const i32> request, std::span<i32> out);
    virtual i32 FindPengForBuGang(i32 nSeat, std::span<const TileId> tiles);
    virtual i32 RemovePungMeld(i32 nSeat, std::span<const TileId> tiles);
    virtual i32 HasAddedKongWith(i32 nSeat, std::span<const TileId> tiles);
    virtual i32 IsSameFace(TileId a, TileId b);
    virtual i32 FindInDWordArray(const std::vector<TileId>& array, TileId value);
    virtual i32 CountShapesPresent(std::span<const i32, 5> counters);
    virtual i32 FaceToShape(TileFace face, i32 nUseJoker);
    virtual i32 CountHuMeldShapes(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext,
                                  i32 nUseJoker, std::span<i32, 5> counters);
    virtual i32 CountMeldShapes(i32 nSeat, i32 nUseJoker, std::span<i32, 5> counters);
    virtual bool HasAnyMeld(i32 nSeat);
    virtual bool AreAllMeldTiles258(i32 nSeat);
    virtual u32 GetMeldShapeFlags(i32 nSeat);

    // 7: the fan tests, each setting its bit of the result and answering it, or 0.
    virtual u32 TestFanHeavenlyHand(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanEarthlyHand(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanBanker(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanAllPungs(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanOneSuit(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanMixedOneSuit(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanAllHonours(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanNoJokers(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanJokersNatural(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanThreeJokers(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanFourJokers(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanWinAfterKong(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanSingleTileLeft(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanLastTile(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanJokerStreak(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanConcealed(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);
    virtual u32 TestFanAllClaimed(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext);

    // Read access for the views, the records and the tests.
    [[nodiscard]] const std::vector<WallSlot>& GetWall() const { return m_wall; }
    [[nodiscard]] const TileCounts& GetCounts(i32 nSeat) const;
    [[nodiscard]] const std::vector<MeldRecord>& GetPungs(i32 nSeat) const
    {
        return m_aPungs[ListSeat(nSeat)];
    }
    [[nodiscard]] const std::vector<MeldRecord>& GetRuns(i32 nSeat) const { return m_aRuns[ListSeat(nSeat)]; }
    [[nodiscard]] const std::vector<MeldRecord>& GetExposedKongs(i32 nSeat) const
    {
        return m_aExposedKongs[ListSeat(nSeat)];
    }
    [[nodiscard]] const std::vector<MeldRecord>& GetConcealedKongs(i32 nSeat) const
    {
        return m_aConcealedKongs[ListSeat(nSeat)];
    }
    [[nodiscard]] const std::vector<MeldRecord>& GetAddedKongs(i32 nSeat) const
    {
        return m_aAddedKongs[ListSeat(nSeat)];
    }
    [[nodiscard]] const std::vector<TileId>& GetDiscards(i32 nSeat) const
    {
        return m_aDiscards[ListSeat(nSeat)];
    }
    [[nodiscard]] const std::vector<TileId>& GetFlowers(i32 nSeat) const
    {
        return m_aFlowers[ListSeat(nSeat)];
    }
    [[nodiscard]] const ScoreHistory& GetHistory() const { return m_history; }

protected:
    static constexpr int LIST_SEATS = 4;  // seats of the meld, discard, flower and claim fields
    static constexpr int COUNT_SEATS = 8; // seats of the counts

    // The list a read-only accessor shows: a seat outside 0-3 sees the spare empty list.
    [[nodiscard]] static int ListSeat(i32 nSeat)
    {
        return nSeat >= 0 && nSeat < LIST_SEATS ? nSeat : LIST_SEATS;
    }
    [[nodiscard]] bool IsListSeat(i32 nSeat) const;
    [[nodiscard]] bool HasWinFan(i32 nSeat) const { return IsListSeat(nSeat) && m_aWinFan[nSeat] > 0; }
    [[nodiscard]] bool IsCountSeat(i32 nSeat) const;
    // The base's words this class reads and writes.
    [[nodiscard]] i32 SeatCount() const;
    [[nodiscard]] i32 Banker() const;
    void SetBankerSeat(i32 nSeat);
    [[nodiscard]] i32 Round() const;
    [[nodiscard]] i32 SeatWordA(i32 nSeat) const;
    [[nodiscard]] i32 PlayerSeedWord(i32 nSeat, int nWhich) const;
    [[nodiscard]] i32 PlayerIdentity(i32 nSeat) const;
    [[nodiscard]] u32 TurnStartTick() const;
    [[nodiscard]] std::string_view GameId() const;
    [[nodiscard]] i32 StakeBase() const;
    [[nodiscard]] i32 Stake() const;
    [[nodiscard]] i32 DerivedFlag(int nWhich) const;
    void SetTeam(i32 nSeat, i32 nTeam);
    [[nodiscard]] i32 EndKind() const;
    void SetEndKindWord(i32 nKind);
    [[nodiscard]] i32 GameSerial() const;
    void AddToGameSerial(i32 nStep);
    [[nodiscard]] u32 Options() const { return m_nOptions; }
    [[nodiscard]] bool HasOption(u32 nBit) const { return (Options() & nBit) != 0; }
    [[nodiscard]] u32 Status() const { return m_nStatus; }
    [[nodiscard]] bool HasStatus(u32 nBits) const { return (Status() & nBits) != 0; }
    [[nodiscard]] i32 WallIndex(i32 nPos) const;
    // The seat's counts as the hu check wants them: a self-drawn tile taken out again.
    [[nodiscard]] TileCounts CountsForHu(i32 nSeat, TileId tile, u32 nContext);
    // Tiles of each shape among the winning hand's melds and the seat's laid-out melds, for the
    // one-suit and honours fans; none for a whole-hand result, whose melds name no faces.
    using ShapeCounters = std::array<i32, 5>;
    [[nodiscard]] std::optional<ShapeCounters>
    CountWinningShapes(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext, i32 nUseJoker);
    [[nodiscard]] bool IsDiscardedBy(i32 nSource, TileId tile);
    [[nodiscard]] bool IsHeldOwnTile(i32 nSeat, TileId tile);
    [[nodiscard]] bool IsDiscardLocked() const;
    // A seat other than the claimer and the source would win on the request's tile by robbing.
    [[nodiscard]] bool CanAnotherSeatRob(std::span<const i32> request);
    [[nodiscard]] u32 TicksSince(u32 nTick) const;
    [[nodiscard]] bool WithinClaimWait(u32 nFromTick) const;
    void TakeTileForSeat(i32 nSeat, i32& nPos);
    void SetSlotsState(std::span<const TileId> tiles, i32 nState);
    void RemoveCountsOf(i32 nSeat, std::span<const TileId> tiles);
    void RemoveFromDiscards(i32 nSource, TileId tile);
    void AddClaim(i32* pMatrix, i32 nSource, i32 nSeat);
    // The states a claimed meld's own tiles and the taken discard move to.
    struct MeldStates
    {
        i32 nHand = 0;
        i32 nTaken = 0;
    };
    void MeldDiscard(i32 nSeat, i32 nSource, TileId tile, std::span<const TileId> hand, MeldStates states,
                     std::vector<MeldRecord>& melds);
    // The pung, the run and the exposed kong of a discard: one row of steps each.
    enum class DiscardClaim
    {
        Pung,
        Run,
        ExposedKong,
    };
    struct DiscardClaimStep;
    i32 ApplyDiscardClaim(DiscardClaim kind, std::span<const i32> request);
    // The steps of a discard, which a table's ThrowTiles takes in its own order: the thrown
    // tiles leave the seat's hand and counts (the discard time stamped); the first of them joins
    // the seat's discards and goes to the joker-discard or the ordinary discard hook.
    void TakeThrownTiles(i32 nSeat, std::span<const TileId> tiles);
    void RecordDiscard(i32 nSeat, TileId discard);
    // A flower laid out: pending claims drop, the flower leaves the hand for the seat's flowers,
    // the turn and seat follow as after a kong, and the flower hook sees the request.
    i32 PutFlowerAside(i32 nSeat, TileId flower, std::span<const i32> request);
    void ClearTableData(bool bFull);
    void FillStateBaseHead(MahjongStateRecord& state) const;
    void FillMeldBlock(MeldBlock& block) const;
    [[nodiscard]] i32 ResolveWinners(i32 nSource, i32 nExcluded, TileId tile, u32 nContext, i32 nLoser);

    // Construction parameters and the table's state, in the declared order of the model.
    i32 m_aDice[4] = {0, 0, 0, 0};
    i32 m_nTileCount = 0;
    i32 m_nCopiesPerFace = 0;
    i32 m_nHandSlots = 0;
    i32 m_nSpare0 = 0;
    i32 m_nFaceCount = 0;
    i32 m_nShapeMultiplier = 1;
    i32 m_nFaceCount2 = 0;
    i32 m_nThrowWait = 0;
    i32 m_nLimitB = 0;
    i32 m_nLimitA = 0;
    i32 m_nMinBid = 0;
    i32 m_nMaxBid = 0;
    i32 m_nDefaultBid = 0;
    i32 m_nDealStartSeat = -1;
    i32 m_nSecondStartSeat = -1;
    std::vector<WallSlot> m_wall;
    TileCounts m_aCounts[COUNT_SEATS] = {};
    i32 m_aBankerBlock[32] = {};
    i32 m_nBidCount = 0;
    BidEntry m_aBids[MJ_BID_SLOTS] = {};
    i32 m_nCurrentBid = 0;
    i32 m_nWallStart = 0;
    i32 m_nJokerIndicatorPos = -1;
    TileId m_nJoker1 = -1;
    u32 m_nDiscardTick = 0;
    i32 m_nVariantWord = 0;
    i32 m_nClaimWait = 0;
    i32 m_nLimitC = 0;
    u32 m_nPatternWord = 0;
    u32 m_nPatternWord2 = 0;
    i32 m_nSpare1 = 0;
    i32 m_nSpare2 = 0;
    i32 m_nAnySeatFlag = 0;
    i32 m_nBankerRepeat = 1;
    TileId m_nJoker2 = -1;
    i32 m_nFrontDraws = 0;
    i32 m_nTailDraws = 0;
    i32 m_nFrontPos = 0;
    i32 m_aClaimWord[LIST_SEATS] = {};
    i32 m_aClaimFlag[LIST_SEATS] = {};
    TileId m_nPendingKongTile = -1;
    i32 m_nPendingKongClaimer = -1;
    i32 m_nPendingKongSource = -1;
    i32 m_aJokersDiscarded[LIST_SEATS] = {};
    i32 m_nJokerStreakSeat = -1;
    i32 m_nJokerStreakCount = 0;
    i32 m_nReplacementChain = 0;
    u32 m_nPendingKongTick = 0;
    // One more list than there are seats: the empty list that the accessors show for a seat
    // outside 0-3. Nothing ever adds to it.
    std::vector<MeldRecord> m_aPungs[LIST_SEATS + 1];
    std::vector<MeldRecord> m_aRuns[LIST_SEATS + 1];
    std::vector<MeldRecord> m_aExposedKongs[LIST_SEATS + 1];
    std::vector<MeldRecord> m_aConcealedKongs[LIST_SEATS + 1];
    std::vector<MeldRecord> m_aAddedKongs[LIST_SEATS + 1];
    std::vector<TileId> m_aDiscards[LIST_SEATS + 1];
    std::vector<TileId> m_aFlowers[LIST_SEATS + 1];
    i32 m_aPungClaims[16] = {};
    i32 m_aRunClaims[16] = {};
    i32 m_aKongClaims[16] = {};
    i32 m_aDrawCount[LIST_SEATS] = {};
    i32 m_aWinFan[LIST_SEATS] = {};
    HuResult m_aWinResult[LIST_SEATS] = {};
    i32 m_nLoserSeat = -1;
    i32 m_nFirstWinner = -1;
    i32 m_nWinnerCount = 0;
    TileId m_nWinningTile = -1;
    ScoreHistory m_history;
    // The discard now on the table, -1 when none: only it may be claimed.
    TileId m_nLastDiscard = -1;
};
