#pragma once

#include "rules/mahjong/MahjongTable.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"
#include "tests/rules/mahjong/TableRequest.h"

#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <vector>

// A mahjong table built with the variant's construction values, opened up for tests: the
// dice, the banker and the wall can be set, and a hand that decomposes counts one fan (the
// table model alone counts none), as a variant's fan counting would.
class CTestMahjongTable : public CMahjongTable
{
public:
    static constexpr u32 DEFAULT_OPTIONS = RULE_NO_CHI;
    static constexpr u32 DEFAULT_PATTERN = MJ_FAN_OPTIONS_VARIANT;

    explicit CTestMahjongTable(u32 nOptions = DEFAULT_OPTIONS, u32 nPatternWord = DEFAULT_PATTERN)
        : CMahjongTable(-1, -1, 1, 4, nOptions, 0, 3, 108, 4, 32, 0, 49, 10, 49, 0, 20, 0x7FFFFFFF, 2, 400, 0,
                        100, 10, 100, nPatternWord, 0, ::GetTileShape, ::GetTileValue, ::IsFlowerFace,
                        ::IsHonourFace, ::IsJokerFace, ::DefaultJokerSubstituteFace)
    {
    }

    int CalcFan(i32 /*nSeat*/, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/) override
    {
        return m_bCountFans && pResult != nullptr ? 1 : 0;
    }

    // The claim hooks note which of them ran last.
    i32 OnPengApplied(std::span<const i32> /*request*/) override { return NoteHook("peng"); }
    i32 OnChiApplied(std::span<const i32> /*request*/) override { return NoteHook("chi"); }
    i32 OnMingGangApplied(std::span<const i32> /*request*/) override { return NoteHook("exposed kong"); }

    void SetDice(i32 nDie1, i32 nDie2)
    {
        m_aDice[0] = nDie1;
        m_aDice[1] = nDie2;
    }
    void SetBanker(i32 nSeat) { m_nBanker = nSeat; }
    void SetRound(i32 nRound) { m_nRound = nRound; }
    void SetWallStart(i32 nStart) { m_nWallStart = nStart; }
    void SetDealStartSeat(i32 nSeat) { m_nDealStartSeat = nSeat; }
    void SetFrontPos(i32 nPos) { m_nFrontPos = nPos; }
    void SetTailDraws(i32 nDraws) { m_nTailDraws = nDraws; }
    void SetFrontDraws(i32 nDraws) { m_nFrontDraws = nDraws; }
    void SetJokerIndicatorPos(i32 nPos) { m_nJokerIndicatorPos = nPos; }
    void SetJokers(TileId joker1, TileId joker2)
    {
        m_nJoker1 = joker1;
        m_nJoker2 = joker2;
    }
    void SetCounts(i32 nSeat, const TileCounts& counts) { m_aCounts[nSeat] = counts; }
    void SetStatusWord(u32 nStatus) { SetStatus(nStatus); }
    void SetCountFans(bool bCount) { m_bCountFans = bCount; }
    void SetClaimWait(i32 nSeconds) { m_nClaimWait = nSeconds; }
    void SetThrowWait(i32 nSeconds) { m_nThrowWait = nSeconds; }
    void SetDiscardTick(u32 nTick) { m_nDiscardTick = nTick; }
    void SetTurnStartTick(u32 nTick) { m_nTurnStartTick = nTick; }
    void SetClaimWord(i32 nSeat, i32 nWord) { m_aClaimWord[nSeat] = nWord; }
    void SetGameId(const char* pszId) { std::strncpy(m_szGameId, pszId, sizeof m_szGameId - 1); }
    void SetPungClaims(i32 nSource, i32 nSeat, i32 n) { m_aPungClaims[nSource * 4 + nSeat] = n; }
    void SetRunClaims(i32 nSource, i32 nSeat, i32 n) { m_aRunClaims[nSource * 4 + nSeat] = n; }
    void SetWinner(i32 nSeat, i32 nFan)
    {
        m_aWinFan[nSeat] = nFan;
        m_nFirstWinner = nSeat;
        m_nWinnerCount = 1;
    }
    void SetEndKindValue(i32 nKind) { m_nEndKind = nKind; }
    void SetStake(i32 nStakeBase, i32 nStake)
    {
        m_nResultWord1 = nStakeBase;
        m_nResultWord2 = nStake;
    }
    void SeatPlayers()
    {
        for (int nSeat = 0; nSeat < 4; ++nSeat)
        {
            auto pPlayer = std::make_unique<CTablePlayer>();
            pPlayer->m_nUserId = 1000 + nSeat;
            pPlayer->m_nFlags = 7000 + nSeat;
            pPlayer->m_nChair = nSeat;
            pPlayer->m_nScore = 500;
            pPlayer->m_nSilver = 10000;
            (void)SitDown(pPlayer);
        }
    }

    [[nodiscard]] i32 GetFrontPos() const { return m_nFrontPos; }
    [[nodiscard]] i32 GetFrontDraws() const { return m_nFrontDraws; }
    [[nodiscard]] i32 GetTailDraws() const { return m_nTailDraws; }
    [[nodiscard]] i32 GetWallStart() const { return m_nWallStart; }
    [[nodiscard]] i32 GetJokerIndicatorPos() const { return m_nJokerIndicatorPos; }
    [[nodiscard]] TileId GetJoker1() const { return m_nJoker1; }
    [[nodiscard]] i32 GetDealStartSeat() const { return m_nDealStartSeat; }
    [[nodiscard]] i32 GetDrawCount(i32 nSeat) const { return m_aDrawCount[nSeat]; }
    [[nodiscard]] i32 GetClaimWord(i32 nSeat) const { return m_aClaimWord[nSeat]; }
    [[nodiscard]] i32 GetWinFan(i32 nSeat) const { return m_aWinFan[nSeat]; }
    [[nodiscard]] i32 GetWinnerCount() const { return m_nWinnerCount; }
    [[nodiscard]] i32 GetFirstWinner() const { return m_nFirstWinner; }
    [[nodiscard]] i32 GetLoserSeat() const { return m_nLoserSeat; }
    [[nodiscard]] TileId GetWinningTile() const { return m_nWinningTile; }
    [[nodiscard]] i32 GetBankerSeat() const { return m_nBanker; }
    [[nodiscard]] i32 GetCurrentBid() const { return m_nCurrentBid; }
    [[nodiscard]] i32 GetBidCount() const { return m_nBidCount; }
    [[nodiscard]] i32 GetReplacementChain() const { return m_nReplacementChain; }
    [[nodiscard]] i32 GetBankerRepeat() const { return m_nBankerRepeat; }
    [[nodiscard]] u32 GetStatusWord() const { return m_nStatus; }
    [[nodiscard]] i32 GetPungClaims(i32 nSource, i32 nSeat) const
    {
        return m_aPungClaims[nSource * 4 + nSeat];
    }
    [[nodiscard]] i32 GetKongClaims(i32 nSource, i32 nSeat) const
    {
        return m_aKongClaims[nSource * 4 + nSeat];
    }
    [[nodiscard]] i32 GetRunClaims(i32 nSource, i32 nSeat) const { return m_aRunClaims[nSource * 4 + nSeat]; }
    [[nodiscard]] const std::string& GetLastHook() const { return m_lastHook; }

private:
    i32 NoteHook(const char* pszHook)
    {
        m_lastHook = pszHook;
        return 0;
    }

    bool m_bCountFans = true;
    std::string m_lastHook;
};

// The wall index order of a deal from wallStart 0 with dealStartSeat 0 on four seats: the
// seat that receives the tile at each of the first 53 positions.
inline std::array<i32, 53> DealSeatsFromStart()
{
    constexpr i32 TURN[4] = {0, 3, 2, 1}; // turn order from seat 0
    std::array<i32, 53> seats{};
    int nPos = 0;
    for (int nRound = 0; nRound < 3; ++nRound)
        for (i32 nSeat : TURN)
            for (int k = 0; k < 4; ++k)
                seats[static_cast<std::size_t>(nPos++)] = nSeat;
    seats[48] = 0;
    seats[49] = 0;
    seats[50] = 3;
    seats[51] = 2;
    seats[52] = 1;
    return seats;
}

// A permutation whose deal from wallStart 0 gives each seat the tiles listed for it (in
// deal order), puts the front tiles after the deal, and the rest after them in id order.
inline std::vector<i32> PermutationForHands(const std::array<std::vector<i32>, 4>& hands,
                                            const std::vector<i32>& front)
{
    std::vector<i32> permutation(108, -1);
    std::vector<bool> used(108, false);
    const auto seats = DealSeatsFromStart();
    std::array<std::size_t, 4> next{};
    for (std::size_t nPos = 0; nPos < seats.size(); ++nPos)
    {
        const auto nSeat = static_cast<std::size_t>(seats[nPos]);
        const i32 tile = hands[nSeat].at(next[nSeat]++);
        permutation[nPos] = tile;
        used[static_cast<std::size_t>(tile)] = true;
    }
    std::size_t nPos = seats.size();
    for (i32 tile : front)
    {
        permutation[nPos++] = tile;
        used[static_cast<std::size_t>(tile)] = true;
    }
    for (i32 tile = 0; tile < 108; ++tile)
    {
        if (!used[static_cast<std::size_t>(tile)])
            permutation[nPos++] = tile;
    }
    return permutation;
}

inline std::vector<i32> IdentityPermutation()
{
    std::vector<i32> permutation(108);
    std::iota(permutation.begin(), permutation.end(), 0);
    return permutation;
}

// Builds the wall in the given order and deals it from its first slot, seat 0 first.
inline void DealFromFirstSlot(CTestMahjongTable& table, std::span<const i32> permutation)
{
    table.BuildWall(permutation);
    table.SetWallStart(0);
    table.SetDealStartSeat(0);
    table.DealHands();
    table.FinishDeal();
}
