#pragma once

#include "host/Types.h"
#include "rules/mahjong/MahjongTable.h"
#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitSplits.h"
#include "rules/tiles/TileTypes.h"
#include "rules/variant/VariantRecords.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// This game's rule table: a 108-tile wall of the three suits, no runs claimed, a seat that wins
// leaves the hand while the others play on, kongs paid at once, ready hands paid when the wall
// runs out, and the declarations tian jiao, sing and dance raising what a seat wins or pays.
// The views build short-lived tables with the standard values to judge the own hand.
class CVariantTable : public CMahjongTable
{
public:
    static constexpr int SEATS = 4;
    static constexpr int PASSED_FACES = 49;
    static constexpr int PASSED_KONGS = 64;
    static constexpr int CLAIM_RECORD_WORDS = 12;
    static constexpr int CANDIDATE_TILES = 27;
    static constexpr i32 FAN_CAP_DEFAULT = 6;
    static constexpr i32 FAN_CAP_VIEWS = 20;
    static constexpr i32 THROW_WAIT_DEFAULT = 20;
    static constexpr i32 CLAIM_WAIT_DEFAULT = 10;
    static constexpr i32 TIANJIAO_WAIT_DEFAULT = 10;
    static constexpr i32 WIN_STATE_ON_DISCARD = 1;
    static constexpr i32 WIN_STATE_SELF_DRAWN = 2;
    static constexpr i32 WIN_STATE_ROB_KONG = 4;
    static constexpr i32 WIN_STATE_READY = 32;
    static constexpr i32 SEARCH_STOP = 8;
    static constexpr i32 HANDS_LOG_CODE = 229700;

    // How the hu search reaches its answer. The fast path takes the splits of a hand judged
    // alone from per-suit tables and counts their fans itself (PlainWinSearch.h), and for
    // other hands leaves out, by the suit tables, every candidate and every branch that cannot
    // end in a split; the reference searches them all, as the search is written, and gives the
    // same answers.
    enum class HuSearchPath
    {
        Fast,
        Reference,
    };

    // What the hu search hands down its recursion.
    struct HuSearchState
    {
        TileCounts counts{};
        i32 nJokers1 = 0;
        i32 nJokers2 = 0;
        TileFace jokerFace1 = 0;
        TileFace jokerFace2 = 0;
        u32 nRuleFlags = 0;
        u32 nPatternFlags = 0;
        HuResult* pBest = nullptr;
        i32* pBestFan = nullptr;
        i32 nPairTaken = 0;
        i32 nSeat = -1;
        TileId tile = -1;
        u32 nContext = 0;
        i32 nStop = 0;
        i32* pFrames = nullptr;
        // On the fast path, for a hand the suit tables judge, its splits: a meld whose rest
        // cannot split is not searched.
        PlainHandSplits* pSplits = nullptr;
    };

    // One seat that could both pung and kong a discard, and the tile.
    struct PassedKong
    {
        i32 nSeat = -1;
        TileId tile = -1;
    };

    CVariantTable(i32 nTableNumber, i32 nTableWord2, i32 nLevelUnit, i32 nSeatCount, u32 nOptions,
                  i32 nFurther, i32 nLast, i32 nTileCount, i32 nCopiesPerFace, i32 nHandSlots, i32 nSpare0,
                  i32 nFaceCount, i32 nShapeMultiplier, i32 nFaceCount2, i32 nIgnored, i32 nThrowWait,
                  i32 nLimitA, i32 nLimitB, i32 nMinBid, i32 nMaxBid, i32 nDefaultBid, i32 nClaimWait,
                  i32 nLimitC, u32 nPatternWord, u32 nPatternWord2, PfnTileShape pfnShape,
                  PfnTileValue pfnValue, PfnFaceTest pfnIsFlower, PfnFaceTest pfnIsHonour,
                  PfnFaceTest pfnIsJoker, PfnSubstituteFace pfnSubstitute);
    // The standard construction values every table of this game is built with.
    CVariantTable();
    ~CVariantTable() override;

    // Replacements of the bases' operations.
    void ResetTable(int bFull) override;
    int ResetGame() override;
    int PrepareRound() override;
    int FinishDeal() override;
    [[nodiscard]] int GetGameStateSize() const override;
    int FillGameState(void* pRecord, int nSize, int nSeat, int bLookOn) override;
    [[nodiscard]] int GetGameStartSize() const override;
    int FillGameStart(void* pRecord, int nSize, int nSeat, int bLookOn) override;
    [[nodiscard]] int GetGameEndSize() const override;
    int FillGameEnd(GameEndRecordBase* pRecord, int nSize, int nArgA, int nArgB) override;
    [[nodiscard]] int GetNextTurnSeat(int nSeat) const override;
    [[nodiscard]] int GetPrevTurnSeat(int nSeat) const override;
    int CalcScores(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores) override;
    [[nodiscard]] int IsTeammate(int nArgA, int nArgB, int nSeat) const override;
    int SetEndKindDraw(int nArg) override;
    int CalcEscapePenalty(int nSeat, int nUnits, int& nShare) override;
    i32 FillGameStartData(void* pRecord, int nSize) override;
    i32 FillDefaultThrow(std::span<i32> request) override;
    i32 CalcWallStartPosition() override;
    i32 PickDealStartSeat() override;
    void ShuffleWall() override;
    i32 CheckWall() override;
    i32 ThrowTiles(i32 nSeat, std::span<const TileId> tiles) override;
    TileShape GetTileShape(TileId tile) override;
    i32 GetTileValue(TileId tile) override;
    i32 GetNextBanker(const GameEndRecordBase* pRecord, int nSize) override;
    i32 CopyCountsIfRunning(i32 nSeat, const TileCounts& source, i32 nA, i32 nB, TileCounts& target) override;
    bool IsClaimWaitExpired(i32 nSeat, u32& nElapsed) override;
    bool IsThrowWaitExpired(i32 nSeat) override;
    bool CanClaimProceed(i32 nSeat, i32 nDiscarder) override;
    bool ValidatePeng(std::span<const i32> request) override;
    bool ValidateChi(std::span<const i32> request) override;
    bool ValidateMingGang(std::span<const i32> request) override;
    bool ValidateBuGang(std::span<const i32> request) override;
    bool MustWaitForHu(std::span<const i32> request) override;
    bool MustWaitForRobOnClaim(std::span<const i32> request) override;
    bool MustWaitForRob(std::span<const i32> request) override;
    bool ValidateHu(std::span<const i32> request) override;
    i32 PassClaim(i32 nSeat, i32 nWord) override;
    i32 ApplyPeng(std::span<const i32> request) override;
    i32 ApplyMingGang(std::span<const i32> request) override;
    i32 ApplyFlower(std::span<const i32> request) override;
    TileId DrawTileFromTail(i32 nSeat) override;
    i32 OnMingGangApplied(std::span<const i32> request) override;
    i32 OnAnGangApplied(std::span<const i32> request) override;
    i32 OnBuGangApplied(std::span<const i32> request) override;
    i32 ResolveHu(std::span<const i32> request) override;
    i32 ResolveRobKongHu(i32 nSeat, i32 nSource, TileId tile) override;
    i32 ResolveHuOnDiscard(i32 nSeat, i32 nSource, TileId tile) override;
    i32 ResolveSelfDrawnHu(i32 nSeat, i32 nSource, TileId tile) override;
    i32 GetClaimOptions(i32 nSeat, TileId tile, HuResult* pResult, i32 nMask) override;
    i32 CheckHuShapeForSeat(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext) override;
    i32 CheckHuForSeat(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext) override;
    i32 EvaluateHu(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext) override;
    i32 CalcFan(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext) override;
    i32 SetHuEndKind() override;
    i32 ApplyThreeClaimLiability(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores) override;
    i32 CalcExtraScores(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores) override;
    i32 ClearPendingClaims() override;
    i32 ListRobKongWinners(std::span<const i32> request, std::span<i32> out) override;
    u32 TestFanHeavenlyHand(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext) override;

    // Appended operations.
    virtual i32 FillSeatResultEntry(i32 nSeat, SeatResultEntry& entry, const HuResult& result);
    virtual i32 CalcBestWinValue(i32 nSeat, HuResult* pBest);
    virtual i32 GetEndRecordWord();
    virtual bool MustWaitForOtherWinners(std::span<const i32> request);
    virtual i32 SumFanPoints(std::span<const i32> counters);
    virtual i32 SumFanMultipliers(std::span<const i32> counters);
    virtual i32 GetClaimPriority(i32 nSeat, i32 nFrom, i32 nClaimBits);
    virtual i32 TestHuShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                            u32 nRuleFlags, u32 nPatternFlags, HuResult* pResult, u32 nContext, i32 nSeat);
    virtual i32 SearchHuDecomposition(HuSearchState& state, HuResult& work);
    virtual void SortInts(std::span<i32> values);
    virtual void CountSeatTiles(i32 nSeat, TileCounts& out, i32 nMask);
    virtual i32 CollectMelds(i32 nSeat, HuResult& result, i32 nMask);
    virtual i32 SameMeld(const HuMeld& a, const HuMeld& b);
    virtual i32 IsTableEventCode(i32 nCode);
    virtual i32 LogHands();
    virtual i32 GetHandsLogSize();
    virtual i32 ApplyWinners(i32 nFrom, i32 nSeat, TileId tile);
    virtual i32 HoldsAllThreeSuits(i32 nSeat);
    virtual void PayWin(i32 nWinner, i32 nPayer);
    virtual i32 ClearPassedBetween(i32 nFrom, i32 nTo);
    virtual i32 CountSevenPairsQuads(const HuResult& result);
    virtual i32 TestFanTwoFiveEight(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext);
    virtual i32 TestFanTerminals(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext);
    virtual i32 IsDiscardAfterKong(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext);
    virtual i32 CountRoots(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext);
    virtual i32 CountKongs(i32 nSeat);
    virtual i32 RemoveClaimedTile(std::span<const i32> request, i32 n);
    virtual i32 CopyClaimPriorities(std::span<i32> record);
    virtual i32 IsReadyAfterDiscard(i32 nSeat, TileId tile);
    virtual i32 TestEdgeWait(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext);

    // The fan tests that are not slots of their own.
    i32 TestFourMeldsOut(i32 nSeat);
    i32 TestWaitFans(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext, i32* pTotal);
    i32 TestClosedWait(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext);
    i32 TestPairWait(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext);
    i32 TestFanExposedReturn(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext, i32* pCount);
    i32 TestFanConcealedReturn(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext, i32* pCount);
    i32 TestFanMissingSuit(i32 nSeat, TileId tile, const HuResult* pResult, u32 nContext);
    // Every candidate tile that completes the seat's hand goes to pTiles (when given) in
    // candidate order; answers 2^(best fan - 1), 0 when none wins.
    i32 FindWinningTiles(i32 nSeat, HuResult* pBest, std::vector<TileId>* pTiles, u32 nContext);
    [[nodiscard]] TileId PeekTailTile(i32 nSeat);

    // What the views set on a temporary table before they ask it anything.
    void SetFanMinimum(i32 nFans) { m_nFanMinimum = nFans; }
    void SetFanCap(i32 nFans) { m_nFanCap = nFans; }
    void SetSeatCounts(i32 nSeat, const TileCounts& counts);
    // The tiles a declaration fixed in the seat's hand (a dancer's shown tiles): a win must be
    // made of exactly them and the winning tile. All zero fixes nothing.
    void SetSeatReadyCounts(i32 nSeat, const TileCounts& counts);
    void SetHuSearchPath(HuSearchPath ePath) { m_eHuSearchPath = ePath; }

    [[nodiscard]] i32 GetFanMinimum() const { return m_nFanMinimum; }
    [[nodiscard]] i32 GetFanCap() const { return m_nFanCap; }
    [[nodiscard]] i32 GetWinState(i32 nSeat) const { return SeatValue(m_aWinState, nSeat); }
    [[nodiscard]] i32 GetWinOrder(i32 nSeat) const { return SeatValue(m_aWinOrder, nSeat); }
    [[nodiscard]] TileId GetWinTile(i32 nSeat) const { return IsSeat(nSeat) ? m_aWinTile[nSeat] : -1; }
    [[nodiscard]] i32 GetRoundScore(i32 nSeat) const { return SeatValue(m_aRoundScore, nSeat); }
    [[nodiscard]] i32 GetConcealedKongScore(i32 nSeat) const
    {
        return SeatValue(m_aConcealedKongScore, nSeat);
    }
    [[nodiscard]] i32 GetExposedKongScore(i32 nSeat) const { return SeatValue(m_aExposedKongScore, nSeat); }
    [[nodiscard]] i32 GetFedBy(i32 nSeat) const { return SeatValue(m_aFedBy, nSeat); }
    [[nodiscard]] i32 GetClaimPriorityOf(i32 nSeat) const { return SeatValue(m_aClaimPriority, nSeat); }
    [[nodiscard]] i32 GetPassedFace(i32 nSeat, TileFace face) const;
    [[nodiscard]] i32 GetTianJiaoWait() const { return m_nTianJiaoWait; }
    [[nodiscard]] i32 GetThrowWait() const { return m_nThrowWait; }
    [[nodiscard]] i32 GetClaimWait() const { return m_nClaimWait; }
    [[nodiscard]] std::span<const u8> GetHandsLog() const;

protected:
    static constexpr std::size_t HANDS_LOG_INITIAL = 64;
    // A log of every hand a whole evening long stays far below this; beyond it entries are dropped.
    static constexpr std::size_t HANDS_LOG_MAX = 4u << 20;

    [[nodiscard]] static bool IsSeat(i32 nSeat) { return nSeat >= 0 && nSeat < SEATS; }
    [[nodiscard]] static i32 SeatValue(const i32 (&values)[SEATS], i32 nSeat)
    {
        return IsSeat(nSeat) ? values[nSeat] : 0;
    }
    [[nodiscard]] i32 Seats() const;
    [[nodiscard]] bool IsStillPlaying(i32 nSeat) const { return IsSeat(nSeat) && m_aWinState[nSeat] == 0; }
    [[nodiscard]] i32 DeclarationFans(i32 nSeat) const;
    [[nodiscard]] i32 KongPayment(u32 nBase) const;
    [[nodiscard]] bool IsSomeWinTile(TileId tile) const;
    [[nodiscard]] bool AnyPriorityAbove(i32 nPriority) const;
    [[nodiscard]] bool IsClaimOutranked(std::span<const i32> request, i32 nClaimBits);
    [[nodiscard]] bool HoldClaimForHigherPriority(i32 nSeat, i32 nFrom, i32 nClaimBits);
    [[nodiscard]] bool HoldClaim(i32 nSeat, i32 nPriority, u32 nFromTick);
    i32 RecordWin(i32 nSeat, TileId tile, u32 nContext, i32 nWinState);
    // The faces of one run, in rising order.
    using RunFaces = std::array<i32, 3>;
    using RunTest = bool (*)(const RunFaces& faces, TileFace face);
    // True when some run of suit tiles in the result, its faces sorted, passes the test.
    bool AnySuitRun(const HuResult& result, TileFace face, RunTest test);
    [[nodiscard]] i32 TailPosition(i32& nDraws) const;
    void ClearVariantFields();
    void ClearGameFields();
    void AddKongPayment(i32 nOwner, i32 nPayer, i32 nAmount, i32* pKongScores);
    void AddFan(HuResult& result, int nRow, i32 nFans, i32* pTotal, bool* pApplied);
    bool AppendToHandsLog(std::span<const u8> bytes);
    i32 SearchMeldsOfFace(HuSearchState& state, HuResult& work, TileFace face);
    i32 TryMeld(HuSearchState& state, HuResult& work, u32 nKind, TileFace face,
                std::span<const TileFace> natural, i32 nUsed1, i32 nUsed2, i32 nJokerPos, i32 nPairTaken);
    i32 FinishSearchFrame(HuSearchState& state);
    // The pair a split of the rest still needs.
    [[nodiscard]] static SplitPair PairLeft(i32 nPairTaken);
    // The seat's hand as every candidate of the winning-tile search adds its one tile to it,
    // judged once before the candidates.
    struct CandidateBase
    {
        const TileCounts& counts;
        PlainHandSplits splits;
        i32 nOddFaces = 0;
        TileFace oddFace = 0;
    };
    [[nodiscard]] std::optional<CandidateBase> GetCandidateBase(i32 nSeat, u32 nContext) const;
    [[nodiscard]] bool CanCandidateWin(i32 nSeat, TileId tile, u32 nContext,
                                       const std::optional<CandidateBase>& base);
    [[nodiscard]] bool IsSevenPairsShape(const TileCounts& counts) const;
    i32 SearchWinningTiles(i32 nSeat, HuResult* pBest, std::vector<TileId>* pTiles, u32 nContext);
    // Whether the winning-tile search of the seat may take the per-suit tables (PlainWinSearch.h):
    // a hand judged alone, and this class's own operations, which a derived table may replace.
    [[nodiscard]] bool IsPlainWinSearch(i32 nSeat, u32 nContext);
    i32 SearchPlainWinningTiles(i32 nSeat, HuResult* pBest, std::vector<TileId>* pTiles, u32 nContext);
    void FillClaimDisplay(VariantStateRecord& state, i32 nSeat) const;

    i32 m_nFanMinimum = 0;
    i32 m_nFanCap = FAN_CAP_DEFAULT;
    HuSearchPath m_eHuSearchPath = HuSearchPath::Fast;
    i32 m_aClaimAnswered[SEATS] = {};
    i32 m_aClaimPriority[SEATS] = {};
    // The hands log: capacity, used length and the block itself.
    std::size_t m_nHandsLogCapacity = 0;
    std::size_t m_nHandsLogLength = 0;
    std::unique_ptr<u8[]> m_pHandsLog;
    i32 m_aWinState[SEATS] = {};
    i32 m_nWinOrderCounter = 0;
    i32 m_aWinOrder[SEATS] = {};
    TileId m_aWinTile[SEATS] = {-1, -1, -1, -1};
    i32 m_nAfterKong = 0;
    i32 m_aRoundScore[SEATS] = {};
    i32 m_aConcealedKongScore[SEATS] = {};
    i32 m_aExposedKongScore[SEATS] = {};
    i32 m_aLastKongPayment[SEATS] = {};
    i32 m_aPassedFaces[SEATS][PASSED_FACES] = {};
    i32 m_aFedBy[SEATS] = {};
    PassedKong m_aPassedKongs[PASSED_KONGS] = {};
    i32 m_aLastClaimRecord[CLAIM_RECORD_WORDS] = {};
    i32 m_nPengClaimSeat = -1;
    i32 m_aTianJiao[SEATS] = {};
    i32 m_aHuRestriction[SEATS] = {-1, -1, -1, -1};
    i32 m_nTianJiaoWait = TIANJIAO_WAIT_DEFAULT;
    i32 m_aSing[SEATS] = {};
    i32 m_aDeclarationsAtWin[SEATS][SEATS] = {};
    i32 m_aDance[SEATS] = {};
    TileId m_aDefaultThrowTile[SEATS] = {-1, -1, -1, -1};
    TileId m_aProtectedTiles[VARIANT_PROTECTED_TILES] = {};
    TileCounts m_aReadyCounts[SEATS] = {};
    i32 m_nKongPayShift = -1;
    TileId m_nAddedKongTile = -1;
    // Kong payments per pair of seats: row the kong's owner, column the seat that paid.
    i32 m_aKongTally[SEATS][SEATS] = {};
    // The next banker the last end record named: the seat that gets the first tiles of the
    // next deal.
    i32 m_nStoredNextBanker = -1;
};

[[nodiscard]] TileShape VariantGetTileShape(TileId id, u32 ruleFlags);
[[nodiscard]] i32 VariantGetTileValue(TileId id, u32 ruleFlags);
// The server-rule file beside the program.
[[nodiscard]] std::string GetServerRulePath();
// A random order of 0 .. n + extra - 1 into out; 1.
i32 ShuffleTiles(std::vector<i32>& out, i32 n, i32 nSeed, i32 nExtra);
