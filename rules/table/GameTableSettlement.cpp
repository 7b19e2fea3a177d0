// The money side of the table base: stake, levels, fees, loss limits, the game-end record and
// the result reports for the platform.
#include "rules/table/GameTableBase.h"
#include "rules/table/TableLevels.h"
#include "rules/table/TableRandom.h"
#include "rules/table/TableUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{

// Sums and products are worked out in 64 bits and saturated here, so an oversized amount stops at
// the limit of i32 and cannot wrap round to the opposite sign.
i32 ToI32(i64 nValue)
{
    return static_cast<i32>(std::clamp<i64>(nValue, INT_MIN, INT_MAX));
}

// Copies a GBK text into a slot of nSlot bytes, cut before the character that would not fit
// whole, and NUL-terminated.
void CopyTitle(char* pDest, std::size_t nSlot, const char* pSource, std::size_t nSourceMax)
{
    // Clearing the whole slot first supplies the terminating NUL and leaves no remains of a longer
    // earlier title in the record.
    std::memset(pDest, 0, nSlot);
    // The source may fill its array without a NUL, so the search for the end is bounded.
    const std::size_t nLength = strnlen(pSource, nSourceMax);
    std::size_t i = 0;
    while (i < nLength)
    {
        // In GBK a byte from 0x81 up opens a two-byte character, and both bytes must be kept or
        // dropped together.
        const std::size_t nChar = static_cast<u8>(pSource[i]) >= 0x81 ? 2 : 1;
        // Stops at a lead byte whose partner is missing, or when the character would take the byte
        // kept for the NUL. With a slot of 4 and two double-byte characters, the first ends at 2
        // and the second would end at 4, past 3, so 2 bytes are copied.
        if (i + nChar > nLength || i + nChar > nSlot - 1)
            break;
        i += nChar;
    }
    std::memcpy(pDest, pSource, i);
}

} // namespace

// ---- Stake and levels -----------------------------------------------------------------------

int CGameTableBase::GetLevel(i32 nScore, i32 nUnit) const
{
    return GetScoreLevel(nScore, nUnit);
}

// The level follows from the score after the round, not from the score at its start. pOut may be
// the record's own level array, since it is not read here.
void CGameTableBase::ComputeLevels(const i32* pScores, const i32* pResults, i32* pOut)
{
    for (int i = 0; i < m_nSeatCount; ++i)
        pOut[i] = GetLevel(ToI32(i64{pScores[i]} + pResults[i]), m_nLevelUnit);
}

int CGameTableBase::GetLevelMultiplier(const i32* pScores, int nArg)
{
    // A table with settings of its own uses their multiplier, and the players' scores then have no
    // influence.
    if (HasTableSettings() != 0)
        return m_settings.nWords[TableSettingsRecord::WORD_LEVEL_MULTIPLIER];
    return GetStakeMultiplier(pScores, nArg, m_nSeatCount, m_nLevelUnit);
}

int CGameTableBase::CalcStakeFromMinimum(const i32* pValues, int nArg, int n)
{
    // The leading :: picks the free function. Without it the call would find this method again and
    // recurse without end.
    return ::CalcStakeFromMinimum(pValues, nArg, n);
}

int CGameTableBase::GetStakeBase(int x)
{
    // A positive value is already a chosen base and passes through. Zero or less asks for one
    // derived from the scores of the seated players, with empty chairs counted as 0.
    if (x > 0)
        return x;
    i32 scores[MAX_TABLE_SEATS] = {};
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        if (const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)])
            scores[i] = pPlayer->m_nScore;
    }
    return GetLevelMultiplier(scores, 0);
}

// Zero serves both as the start value and as the answer for "none found". Values of {0, 500, 300,
// -5} give 300.
i32 CGameTableBase::LowestPositive(const i32* pValues) const
{
    i32 nLowest = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        if (pValues[i] > 0 && (nLowest == 0 || pValues[i] < nLowest))
            nLowest = pValues[i];
    }
    return nLowest;
}

// Entries without a player stay 0 in the local array, which LowestPositive then ignores.
i32 CGameTableBase::LowestSnapshotSilver() const
{
    i32 silver[MAX_TABLE_SEATS] = {};
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        if (m_snapshots[i].nUserId > 0)
            silver[i] = m_snapshots[i].nSilver;
    }
    return LowestPositive(silver);
}

// Multiplies the stake that follows from the silver now at the table and then applies the cap the
// fee mode allows. The silver is read live from the players, so the answer changes once a round
// has been written to them.
int CGameTableBase::GetStake(int nMultiplier)
{
    i32 silver[MAX_TABLE_SEATS] = {};
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        if (const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)])
            silver[i] = pPlayer->m_nSilver;
    }
    const int nArg = m_nAllOption2 != 0 ? 0 : m_nTableWord2;
    i64 nStake = i64{CalcStakeFromMinimum(silver, nArg, m_nSeatCount)} * nMultiplier;
    const i32 nCap = m_params.nTableStakeCap;
    switch (m_params.nFeeMode)
    {
    case FEE_MODE_NONE:
    case FEE_MODE_FIXED_FROM_RESULT:
        // These modes apply the cap whenever one is set: a base of 50 times 10 gives 500, and a
        // cap of 400 brings it down to 400.
        if (nCap != 0)
            nStake = std::min<i64>(nStake, nCap);
        break;
    case FEE_MODE_FIXED_FROM_SILVER:
    case FEE_MODE_LOWEST_SILVER_SHARE:
    case FEE_MODE_OWN_SILVER_SHARE:
        // Here the cap counts only if the poorest seat with silver can reach it. With a stake of
        // 500, a cap of 400 and a lowest silver of 300, the stake stays 500; with a lowest silver
        // of 400 it becomes 400.
        if (nCap != 0 && LowestPositive(silver) >= nCap)
            nStake = std::min<i64>(nStake, nCap);
        break;
    default:
        break;
    }
    return ToI32(nStake);
}

void CGameTableBase::FillStake(GameEndRecordBase* pRecord)
{
    // Kept apart from nStake, which holds the stake the finished game was played for.
    // FinishGameRecord calls this after the players' silver has been updated.
    if (pRecord != nullptr)
        pRecord->nFilledStake = GetStake(m_params.nStakeMultiplier);
}

void CGameTableBase::FillLevelTitles(GameEndRecordBase* pRecord, int /*nSize*/, const LevelTitleMap* pTitles)
{
    // With seat rule 1 in force the title slots are left exactly as the caller supplied them, not
    // blanked.
    if (pRecord == nullptr || pTitles == nullptr || HasSeatRule1() != 0)
        return;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        // A level missing from the map gets an empty title, so a title from an earlier use of the
        // record cannot show beside the new level.
        const auto found = pTitles->find(pRecord->nLevels[i]);
        if (found == pTitles->end())
            std::memset(pRecord->szTitles[i], 0, sizeof pRecord->szTitles[i]);
        else
            CopyTitle(pRecord->szTitles[i], sizeof pRecord->szTitles[i], found->second.szTitle,
                      sizeof found->second.szTitle);
    }
}

int CGameTableBase::SumSeatValues(const i32* pValues) const
{
    return SumInts(pValues, m_nSeatCount);
}

// ---- Loss limits and fees -------------------------------------------------------------------

void CGameTableBase::ClampLosses(const i32* pSilver, i32* pResults)
{
    // Winners give back what losers cannot pay, each in proportion to its win before limiting.
    double before[MAX_TABLE_SEATS] = {};
    double fPositive = 0.0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        // The wins are remembered as they were before any cut. With two losers to limit, the first
        // cut would otherwise shift the shares used for the second.
        before[i] = pResults[i];
        if (pResults[i] > 0)
            fPositive += pResults[i];
    }
    auto limitLoser = [&](int nLoser, i32 nLimit)
    {
        // Callers have checked that result plus limit is below zero, so this is positive. With
        // results of 300, 100 and -400 and a limit of 200, the shortfall is 200: the loser drops
        // to -200 and the winners give back 150 and 50, leaving 150 and 50.
        const i64 nShortfall = -(i64{pResults[nLoser]} + nLimit);
        pResults[nLoser] = -nLimit;
        if (fPositive <= 0.0)
            return;
        for (int j = 0; j < m_nSeatCount; ++j)
        {
            if (before[j] <= 0.0)
                continue;
            // Rounding up makes the winners give back at least the whole shortfall. Rounding down
            // could leave the table with a small positive sum, which VoidUnbalancedResult would
            // answer by wiping the game.
            const i64 nCut =
                static_cast<i64>(std::ceil(static_cast<double>(nShortfall) * before[j] / fPositive));
            // The floor at 0 keeps the rounded-up cuts from turning a winner into a loser.
            pResults[j] = ToI32(std::max<i64>(0, pResults[j] - nCut));
        }
    };
    if ((m_nOptions & TABLE_OPTION_CLAMP_TO_OWN_SILVER) != 0)
    {
        for (int i = 0; i < m_nSeatCount; ++i)
        {
            // Only a loss beyond the seat's own silver is cut. The sum is taken in 64 bits so that
            // it cannot overflow before the test.
            if (pResults[i] < 0 && i64{pResults[i]} + pSilver[i] < 0)
                limitLoser(i, pSilver[i]);
        }
        return;
    }
    // Nobody loses more than the poorest player has.
    const i32 nLowest = LowestPositive(pSilver);
    // Seats at zero silver or below do not count towards the lowest. If nobody has a positive
    // amount there is no limit to apply, and the results stay as they are.
    if (nLowest == 0)
        return;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        if (pResults[i] < 0 && i64{pResults[i]} + nLowest < 0)
            limitLoser(i, nLowest);
    }
}

int CGameTableBase::GetWinFeeCapRate() const
{
    // At most 5 for each full 100 won: a win of 5000 has 50 full hundreds and pays no more than
    // 250.
    return 5;
}

// Expects results that are already limited, lowers them by the fee and adds the same sums to
// pFees. Existing values in pFees are kept, so the array has to start at zero for a new game.
// Modes other than the two handled here collect nothing and return 0.
int CGameTableBase::CollectWinFee(i32* pResults, i32* pFees)
{
    i64 nTotal = 0;
    if (m_params.nFeeMode == FEE_MODE_WIN_SHARE)
    {
        for (int i = 0; i < m_nSeatCount; ++i)
        {
            if (pResults[i] <= 0)
                continue;
            i32 nFee = 0;
            // The win-share fee depends on the result alone, so the silver passed in has no
            // effect.
            TakeWinFee(0, pResults[i], nFee);
            pFees[i] += nFee;
            nTotal += nFee;
        }
    }
    else if (m_params.nFeeMode == FEE_MODE_FIXED_FROM_RESULT)
    {
        // In ready-start mode the silver comes from the snapshots, the same source GetSeatScores
        // uses, so the fee agrees with the record.
        const bool bReadyStart = IsReadyStartMode();
        i64 nShortfall = 0;
        for (int i = 0; i < m_nSeatCount; ++i)
        {
            const auto s = static_cast<std::size_t>(i);
            i32 nSilver = 0;
            if (bReadyStart)
            {
                if (m_snapshots[s].nUserId <= 0)
                    continue;
                nSilver = m_snapshots[s].nSilver;
            }
            else
            {
                if (m_pSeats[s] == nullptr)
                    continue;
                nSilver = m_pSeats[s]->m_nSilver;
            }
            i32 nFee = 0;
            TakeWinFee(nSilver, pResults[i], nFee);
            pFees[i] += nFee;
            nTotal += nFee;
            // Collects what the seats could not pay. With a fee of 100, a seat holding 30 silver
            // and a result of -20 can pay 10, and 90 is carried over.
            nShortfall += i64{m_params.nFixedFee} - nFee;
        }
        // The winners cover the gap in seat order, each up to what is left of its win, and not in
        // proportion. For a gap of 90 and remaining wins of 60 and 200, the first gives 60 and the
        // second 30. Any part beyond all wins stays uncollected.
        for (int i = 0; i < m_nSeatCount && nShortfall > 0; ++i)
        {
            if (pResults[i] <= 0)
                continue;
            const i32 nTaken = ToI32(std::min<i64>(pResults[i], nShortfall));
            pResults[i] -= nTaken;
            pFees[i] += nTaken;
            nTotal += nTaken;
            nShortfall -= nTaken;
        }
    }
    return ToI32(nTotal);
}

int CGameTableBase::TakeWinFee(i32 nSilver, i32& nResult, i32& nFee)
{
    nFee = 0;
    if (m_params.nFeeMode == FEE_MODE_FIXED_FROM_RESULT)
    {
        // What the seat holds after the game is the most it can pay. A loser whose result has used
        // up its silver pays nothing, and the floor at 0 keeps a fee from becoming a payout.
        const i64 nAvailable = std::max<i64>(0, i64{nSilver} + nResult);
        nFee = ToI32(std::min<i64>(nAvailable, m_params.nFixedFee));
    }
    else if (m_params.nFeeMode == FEE_MODE_WIN_SHARE && nResult > 100)
    {
        // Only full hundreds count. For a win of 50000 at rate 1 the base share is 500; the factor
        // for the middle range is 2.5 rounded up to 3, which gives 1500, under the cap of 2500.
        // Above 100000 the factor is a fixed 5.
        const i64 r = nResult;
        const i64 h = r / 100;
        i64 nShare = i64{m_params.nWinFeeRate} * h;
        if (r > 10000 && r <= 100000)
            nShare = static_cast<i64>(std::trunc(std::ceil(static_cast<double>(r) * 0.00005) * nShare));
        else if (r > 100000)
            nShare *= 5;
        nFee = ToI32(std::min<i64>(nShare, GetWinFeeCapRate() * h));
    }
    nResult -= nFee;
    return nFee;
}

i32 CGameTableBase::TableFeeFor(i32 nSilver, i32 nLowest) const
{
    i64 nFee = 0;
    switch (m_params.nFeeMode)
    {
    case FEE_MODE_FIXED_FROM_SILVER:
        nFee = m_params.nFixedFee;
        break;
    case FEE_MODE_LOWEST_SILVER_SHARE:
        // The threshold is tested against the lowest silver, so one poor seat frees the whole
        // table from the fee.
        if (nLowest < m_params.nFeeThreshold)
            return 0;
        // The rate is in ten-thousandths and rounds up: 50 on a lowest silver of 10050 is 50.25
        // and costs 51.
        nFee = static_cast<i64>(std::ceil(m_params.nFeePermyriad * static_cast<double>(nLowest) * 0.0001));
        break;
    case FEE_MODE_OWN_SILVER_SHARE:
        if (nSilver < m_params.nFeeThreshold)
            return 0;
        nFee = static_cast<i64>(std::ceil(m_params.nFeePermyriad * static_cast<double>(nSilver) * 0.0001));
        break;
    default:
        return 0;
    }
    // A seat that has less pays all it has.
    return ToI32(std::clamp<i64>(nFee, 0, std::max<i32>(nSilver, 0)));
}

// Works on the silver before the results are applied and reports in pRemaining what each seat can
// still lose. The fees are added to pFees, so that array must start at zero.
int CGameTableBase::CollectTableFee(const i32* pSilver, i32* pRemaining, int /*nUnused*/, i32* pFees)
{
    i64 nTotal = 0;
    const bool bReadyStart = IsReadyStartMode();
    const i32 nLowest = LowestPositive(pSilver);
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        pRemaining[i] = pSilver[i];
        // A seat with no snapshot, or with no silver in it, pays nothing here and keeps its silver
        // as the remainder, which was set just before for this reason.
        if (m_params.nFeeMode == FEE_MODE_LOWEST_SILVER_SHARE && bReadyStart &&
            (m_snapshots[i].nUserId <= 0 || m_snapshots[i].nSilver <= 0))
            continue;
        const i32 nFee = TableFeeFor(pSilver[i], nLowest);
        pRemaining[i] = pSilver[i] - nFee;
        pFees[i] += nFee;
        nTotal += nFee;
    }
    return ToI32(nTotal);
}

int CGameTableBase::TakeTableFee(i32 nSilver, i32& nRemaining, int /*nUnused*/, i32& nFee)
{
    // With one seat's silver at hand the lowest has to come from the snapshots, so they must be
    // filled before this is called in the lowest-silver mode. Unlike the whole-table form, nFee is
    // overwritten and not added to.
    nFee = TableFeeFor(nSilver, LowestSnapshotSilver());
    nRemaining = nSilver - nFee;
    return nFee;
}

int CGameTableBase::VoidUnbalancedResult(i32* pResults, i32* pFees, int nTotal)
{
    // Results have already been reduced by the fees, so adding the fee total restores what the
    // seats won and lost between them. Results of 90 and -80 with 10 in fees sum to 20 and are
    // voided; 90 and -100 with 10 sum to 0 and stand. A negative sum is accepted as well.
    i64 nSum = nTotal;
    for (int i = 0; i < m_nSeatCount; ++i)
        nSum += pResults[i];
    if (nSum < 1)
        return 1;
    // The game would create silver: nobody wins, loses or pays.
    for (int i = 0; i < m_nSeatCount; ++i)
        pResults[i] = pFees[i] = 0;
    return 0;
}

int CGameTableBase::VoidUnbalancedSeat(i32& nResult, i32& nFee)
{
    // The same test on one seat: -50 with a fee of 10 stands, while 50 with a fee of 10 comes to
    // 60 and both are set to 0.
    if (i64{nResult} + nFee < 1)
        return 1;
    nResult = nFee = 0;
    return 0;
}

int CGameTableBase::ClampToZero(i32 nSilver, i32& nResult)
{
    // Silver of 100 with a result of -150 becomes -100. The return value of 0 tells the caller
    // that the loss was cut; 1 means it was left alone.
    if (i64{nSilver} + nResult < 0)
    {
        nResult = -nSilver;
        return 0;
    }
    return 1;
}

// ---- Game end -------------------------------------------------------------------------------

void CGameTableBase::GetSeatScores(GameEndRecordBase* pRecord)
{
    // These are the values before the round. Results are added to them later, so the players must
    // not have been updated yet. A seat with no data gets 0, which also overwrites old content of
    // the record.
    const bool bReadyStart = IsReadyStartMode();
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        pRecord->nScores[i] = 0;
        pRecord->nSilver[i] = 0;
        if (bReadyStart)
        {
            pRecord->nScores[i] = m_snapshots[s].nScore;
            pRecord->nSilver[i] = m_snapshots[s].nSilver;
        }
        else if (const CTablePlayer* pPlayer = m_pSeats[s])
        {
            pRecord->nScores[i] = pPlayer->m_nScore;
            pRecord->nSilver[i] = pPlayer->m_nSilver;
        }
    }
}

int CGameTableBase::CalcScores(GameEndRecordBase* /*pRecord*/, int /*nSize*/, int /*nArg*/, i32* /*pScores*/)
{
    return 0;
}

int CGameTableBase::FillGameEnd(GameEndRecordBase* pRecord, int nSize, int /*nArgA*/, int /*nArgB*/)
{
    // A refused buffer is left untouched, and FinishGameRecord passes the 0 on without changing a
    // player.
    if (pRecord == nullptr || nSize < BASE_GAME_END_SIZE)
        return 0;
    pRecord->nEndKind = m_nEndKind;
    pRecord->nSeatCount = m_nSeatCount;
    pRecord->nRound = m_nRound;
    pRecord->nBanker = m_nBanker;
    std::copy(std::begin(m_nTeams), std::end(m_nTeams), pRecord->nTeams);
    pRecord->nStakeBase = m_nResultWord1;
    pRecord->nStake = m_nResultWord2;
    GetSeatScores(pRecord);
    // Must follow GetSeatScores, so that an override finds scores and silver in the record, and
    // must come before everything below, which works on the results it leaves.
    CalcScores(pRecord, nSize, 0, pRecord->nCalcArea);
    pRecord->nTeamResult = IsTeammate(0, 0, m_nBanker);
    ApplyLossReliefIfOn(pRecord, nSize, pRecord->nScoreResults, pRecord->nSilverResults);
    // Games without money or without a stake skip the whole block, so their silver results remain
    // as calculated and no fee is added.
    if (IsMoneyGame() && m_nResultWord2 != 0)
    {
        int nTotal = 0;
        const i32 nMode = m_params.nFeeMode;
        if (nMode == FEE_MODE_FIXED_FROM_SILVER || nMode == FEE_MODE_LOWEST_SILVER_SHARE ||
            nMode == FEE_MODE_OWN_SILVER_SHARE)
        {
            i32 remaining[MAX_TABLE_SEATS] = {};
            // The fee goes first in these modes, and losses are then limited to the rest. With 100
            // silver and a fee of 10, a loss of 200 is limited to 90 and the fee brings the result
            // to -100, exactly what the seat had.
            nTotal = CollectTableFee(pRecord->nSilver, remaining, 0, pRecord->nFees);
            ClampLosses(remaining, pRecord->nSilverResults);
            for (int i = 0; i < m_nSeatCount; ++i)
                pRecord->nSilverResults[i] -= pRecord->nFees[i];
        }
        else
        {
            // Here the fee depends on the result, so losses and wins have to reach their final
            // size before it is taken.
            ClampLosses(pRecord->nSilver, pRecord->nSilverResults);
            nTotal = CollectWinFee(pRecord->nSilverResults, pRecord->nFees);
        }
        // Runs last in the block, because it compares the net results with the full fee total.
        VoidUnbalancedResult(pRecord->nSilverResults, pRecord->nFees, nTotal);
    }
    // Levels depend on score results only, so the silver settlement above does not affect them.
    ComputeLevels(pRecord->nScores, pRecord->nScoreResults, pRecord->nLevels);
    pRecord->nHookFlags = Hook36() | Hook37();
    MarkEmptySeats(pRecord);
    return 1;
}

void CGameTableBase::MarkEmptySeats(GameEndRecordBase* pRecord)
{
    // Bit i stands for seat i, so with seats 1 and 3 empty the value is 10. A player sitting out
    // counts as an empty seat even though the chair is taken.
    u32 nBits = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        if (pPlayer == nullptr || pPlayer->m_nSittingOut != 0)
            nBits |= 1u << i;
    }
    pRecord->nEmptySeats = nBits;
}

void CGameTableBase::AddRoundToHistory(GameEndRecordBase* pRecord, int /*nSize*/)
{
    // Decided once for the table, by the same test FillGameEnd uses, so silver is written back
    // only when it was settled.
    const bool bMoney = IsMoneyGame() && m_nResultWord2 != 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        if (pPlayer == nullptr || pPlayer->m_nSittingOut != 0)
            continue;
        // The new score is built from the record and not from the player's present score, so
        // applying the same record twice does not count the round twice.
        pPlayer->m_nScore = ToI32(i64{pRecord->nScores[i]} + pRecord->nScoreResults[i]);
        pPlayer->m_nLevel = pRecord->nLevels[i];
        // Silver is held at 0 from below, whatever the result says.
        if (bMoney)
            pPlayer->m_nSilver =
                ToI32(std::max<i64>(0, i64{pRecord->nSilver[i]} + pRecord->nSilverResults[i]));
    }
}

// The counterpart to AddRoundToHistory for a discarded game. The record is reset to no gain or
// loss and to the player's unchanged level, and the players themselves are not written. Seats
// without a player keep what the record holds.
void CGameTableBase::ClearSeatResults(GameEndRecordBase* pRecord, int /*nSize*/)
{
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        if (pPlayer == nullptr)
            continue;
        pRecord->nScoreResults[i] = 0;
        pRecord->nSilverResults[i] = 0;
        pRecord->nLevels[i] = pPlayer->m_nLevel;
    }
}

int CGameTableBase::FinishGameRecord(GameEndRecordBase* pRecord, int nSize, int nArg, int bDiscard,
                                     const LevelTitleMap* pTitles)
{
    if (FillGameEnd(pRecord, nSize, nArg, 0) == 0)
        return 0;
    if (bDiscard != 0)
        ClearSeatResults(pRecord, nSize);
    else
        AddRoundToHistory(pRecord, nSize);
    // Titles must wait until here, because discarding puts the old levels back into the record.
    FillLevelTitles(pRecord, nSize, pTitles);
    // Comes after the players were updated, so the stake stored in the record is based on their
    // silver after this round.
    FillStake(pRecord);
    return 1;
}

// Replaces the figures in the waiting record with those of the report and then finishes it much
// like FinishGameRecord. Size checks come before the first write, so a report that is too short
// changes nothing. The record stays in m_pendingRecord afterwards.
int CGameTableBase::ApplyPendingResult(std::span<const u8> report, const LevelTitleMap* pTitles)
{
    // The vector counts words, so its length is converted to bytes before it is compared with the
    // record that will be laid over it.
    if (m_pendingRecord.size() * sizeof(i32) < sizeof(GameEndRecordBase))
        return 0;
    i32 nCount = 0;
    if (report.size() < sizeof nCount)
        return 0;
    std::memcpy(&nCount, report.data(), sizeof nCount);
    // A report for another number of seats leaves the record as it stands, yet counts as
    // answered: 0 tells the caller only that nothing was pending.
    if (nCount != m_nSeatCount)
        return 1;
    const std::size_t nRowsAt = PENDING_REPORT_ROWS_WORD * sizeof(i32);
    // The length is checked first because the unsigned subtraction would otherwise wrap. Dividing
    // the rest by the row size gives the number of complete rows, and a part row at the end does
    // not count.
    if (report.size() < nRowsAt ||
        (report.size() - nRowsAt) / sizeof(PlayerResultRow) < static_cast<std::size_t>(m_nSeatCount))
        return 0;
    auto* pRecord = reinterpret_cast<GameEndRecordBase*>(m_pendingRecord.data());
    const int nSize = static_cast<int>(m_pendingRecord.size() * sizeof(i32));
    for (int s = 0; s < m_nSeatCount; ++s)
    {
        PlayerResultRow row;
        // The report is a plain byte range with no promised alignment, so each row is copied out
        // before its fields are read. Row s is taken as seat s.
        std::memcpy(&row, report.data() + nRowsAt + static_cast<std::size_t>(s) * sizeof row, sizeof row);
        pRecord->nScores[s] = row.nScore;
        pRecord->nSilver[s] = row.nSilver;
        pRecord->nScoreResults[s] = row.nScoreResult;
        pRecord->nSilverResults[s] = row.nSilverResult;
        pRecord->nLevels[s] = row.nNewLevel;
        pRecord->nFees[s] = row.nFee;
    }
    // Runs while the record still holds the levels from the report, so the players receive those.
    // The record's own levels are worked out again further down with this table's level unit.
    AddRoundToHistory(pRecord, nSize);
    // The bits are added to those already in the record, whereas FillGameEnd sets the word afresh.
    pRecord->nHookFlags |= Hook36() | Hook37();
    FillStake(pRecord);
    ComputeLevels(pRecord->nScores, pRecord->nScoreResults, pRecord->nLevels);
    FillLevelTitles(pRecord, nSize, pTitles);
    return 1;
}

// ---- Result reports -------------------------------------------------------------------------

int CGameTableBase::GetGameDuration(int& nSeconds, int& nMinutes)
{
    // The cap is divided by 1000 before it is handed on, so 90000 becomes 90. Zero or a negative
    // cap means no limit.
    const int nMax = m_params.nDurationCap > 0 ? m_params.nDurationCap / 1000 : INT_MAX;
    return GetElapsedTime(m_nGameStartTick, nSeconds, nMinutes, nMax);
}

// Builds one row from the record and the live seat. An empty seat is still valid and gives a row
// with user id 0, so callers that want real players filter first. The table number and caller word
// are filled in later by FillReportRows.
int CGameTableBase::FillSingleResult(PlayerResultRow* pRow, const GameEndRecordBase* pRecord, int nSeat)
{
    if (pRow == nullptr || pRecord == nullptr || nSeat < 0 || nSeat >= m_nSeatCount)
        return 0;
    *pRow = PlayerResultRow{};
    const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(nSeat)];
    pRow->nUserId = pPlayer != nullptr ? pPlayer->m_nUserId : 0;
    pRow->nTableWord2 = m_nTableWord2;
    pRow->nSeat = nSeat;
    pRow->nStakeBase = pRecord->nStakeBase;
    pRow->nStake = pRecord->nStake;
    pRow->nScore = pRecord->nScores[nSeat];
    pRow->nSilver = pRecord->nSilver[nSeat];
    GetGameDuration(pRow->nGameSeconds, pRow->nGameMinutes);
    pRow->nOne = 1;
    pRow->nZero = 0;
    const i32 nResult = pRecord->nScoreResults[nSeat];
    // Exactly one of the three counters is 1, judged by the score result. The silver result plays
    // no part.
    pRow->nWon = nResult > 0 ? 1 : 0;
    pRow->nLost = nResult < 0 ? 1 : 0;
    pRow->nDrawn = nResult == 0 ? 1 : 0;
    pRow->nScoreResult = nResult;
    pRow->nSilverResult = pRecord->nSilverResults[nSeat];
    pRow->nNewLevel = pRecord->nLevels[nSeat];
    std::memcpy(pRow->szTitle, pRecord->szTitles[nSeat], sizeof pRow->szTitle);
    // The copied title may fill the slot completely, so the last byte is forced to NUL.
    pRow->szTitle[sizeof pRow->szTitle - 1] = '\0';
    pRow->nFee = pRecord->nFees[nSeat];
    return 1;
}

int CGameTableBase::FillPlayerResults(const GameEndRecordBase* pRecord, PlayerResultRow* pRows)
{
    int nRows = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        // The row count grows by the return value, so a refused row is overwritten by the next one
        // and leaves no gap.
        if (m_pSeats[static_cast<std::size_t>(i)] != nullptr)
            nRows += FillSingleResult(&pRows[nRows], pRecord, i);
    }
    return nRows;
}

int CGameTableBase::FillActivePlayerResults(const GameEndRecordBase* pRecord, PlayerResultRow* pRows)
{
    int nRows = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        if (pPlayer != nullptr && pPlayer->m_nSittingOut == 0)
            nRows += FillSingleResult(&pRows[nRows], pRecord, i);
    }
    return nRows;
}

void CGameTableBase::FillReportRows(ResultReport* pReport, const GameEndRecordBase* /*pRecord*/,
                                    int nCallerWord, int nRows)
{
    // Must run after the rows are filled, since building a row resets it and would erase the table
    // number and caller word set here.
    pReport->head.nPlayerCount = nRows;
    pReport->head.nTableNumber = m_nTableNumber;
    pReport->head.nCallerWord = nCallerWord;
    pReport->head.nCreationTick = m_nCreationTick;
    for (int i = 0; i < nRows; ++i)
    {
        pReport->rows[i].nTableNumber = m_nTableNumber;
        pReport->rows[i].nCallerWord = nCallerWord;
    }
}

int CGameTableBase::FillLeaveRecords(ResultReport* pReport, const GameEndRecordBase* pRecord, int nCallerWord)
{
    if (pReport == nullptr || pRecord == nullptr)
        return 0;
    *pReport = ResultReport{};
    const int nRows = FillPlayerResults(pRecord, pReport->rows);
    FillReportRows(pReport, pRecord, nCallerWord, nRows);
    // The money test covers the table's seats as a whole, while the threshold test looks at the
    // silver results in this record.
    pReport->head.nFlags = (IsNotAllSeatOption4() != 0 ? REPORT_FLAG_NOT_ALL_MONEY : 0) |
                           (IsAnySeatBelowThreshold(pRecord) != 0 ? REPORT_FLAG_BELOW_THRESHOLD : 0);
    return nRows;
}

int CGameTableBase::FillActiveRecords(ResultReport* pReport, const GameEndRecordBase* pRecord,
                                      int nCallerWord)
{
    if (pReport == nullptr || pRecord == nullptr)
        return 0;
    *pReport = ResultReport{};
    const int nRows = FillActivePlayerResults(pRecord, pReport->rows);
    FillReportRows(pReport, pRecord, nCallerWord, nRows);
    i32 options[MAX_TABLE_SEATS] = {};
    int nActive = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        // Options are packed in the same way as the rows, so an empty or inactive seat cannot
        // spoil the test that all of them have the money bit.
        if (pPlayer != nullptr && pPlayer->m_nSittingOut == 0)
            options[nActive++] = m_nSeatOptions[i];
    }
    pReport->head.nFlags = (AllHaveFlag4(options, nActive) != 0 ? REPORT_FLAG_ALL_ACTIVE_MONEY : 0) |
                           (!m_pendingRecord.empty() ? REPORT_FLAG_PENDING : 0);
    return nRows;
}

int CGameTableBase::IsAnySeatBelowThreshold(const GameEndRecordBase* pRecord) const
{
    if (pRecord == nullptr || (m_nOptions & TABLE_OPTION_THRESHOLD_REPORT) == 0 || m_params.nThreshold == 0)
        return 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        // One seat is enough. With a threshold of -1000, a result of -1500 sets the flag and -1000
        // does not. Chairs are not checked, so an empty seat is judged by the result in its slot.
        if (pRecord->nSilverResults[i] < m_params.nThreshold)
            return 1;
    }
    return 0;
}

// Describes a single player from live data without a game-end record. The outcome counters,
// results and fee are not set, so they keep the values of a fresh row. Returns 0 if the user has
// no seat.
int CGameTableBase::FillLeaveResult(PlayerResultRow* pRow, i32 nUserId, const LevelTitleMap* pTitles)
{
    const CTablePlayer* pPlayer = FindSeatedUser(nUserId);
    if (pRow == nullptr || pPlayer == nullptr)
        return 0;
    *pRow = PlayerResultRow{};
    pRow->nUserId = pPlayer->m_nUserId;
    pRow->nTableNumber = m_nTableNumber;
    pRow->nTableWord2 = m_nTableWord2;
    pRow->nSeat = pPlayer->m_nChair;
    pRow->nStakeBase = m_nResultWord1;
    pRow->nStake = m_nResultWord2;
    pRow->nScore = pPlayer->m_nScore;
    pRow->nSilver = pPlayer->m_nSilver;
    GetGameDuration(pRow->nGameSeconds, pRow->nGameMinutes);
    pRow->nNewLevel = pPlayer->m_nLevel;
    if (pTitles != nullptr)
    {
        const auto found = pTitles->find(pPlayer->m_nLevel);
        if (found != pTitles->end())
            CopyTitle(pRow->szTitle, sizeof pRow->szTitle, found->second.szTitle,
                      sizeof found->second.szTitle);
    }
    return 1;
}

int CGameTableBase::GetExtraResult(int /*nSeat*/) const
{
    return 0;
}

void CGameTableBase::AddPlayedMinutesForSeat(const PlayerResultRow& row)
{
    if (IsValidSeat(row.nSeat) == 0)
        return;
    CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(row.nSeat)];
    // The row names the seat and the user, and both must still match. If someone else has taken
    // the chair since, the minutes are not credited to the newcomer.
    if (pPlayer != nullptr && pPlayer->m_nUserId == row.nUserId)
        pPlayer->m_nMinutesPlayed += row.nGameMinutes;
}

void CGameTableBase::AddPlayedMinutes(const PlayerResultRow* pRows, int nRows)
{
    for (int i = 0; i < nRows; ++i)
        AddPlayedMinutesForSeat(pRows[i]);
}

int CGameTableBase::FillSeatList(SeatSummaryRecord* pOut, const LevelTitleMap* pTitles)
{
    if (pOut == nullptr)
        return 0;
    // All seats are checked before anything is written, so one missing player leaves pOut
    // untouched. It also makes the dereference in the second loop valid.
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        if ((m_nSeatFlags[i] & SEAT_FLAG_PRESENT) == 0 || m_pSeats[static_cast<std::size_t>(i)] == nullptr)
            return 0;
    }
    *pOut = SeatSummaryRecord{};
    pOut->nSeatCount = m_nSeatCount;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const CTablePlayer& player = *m_pSeats[static_cast<std::size_t>(i)];
        SeatSummaryEntry& entry = pOut->entries[i];
        entry.nUserId = player.m_nUserId;
        entry.nSeat = i;
        entry.nScore = player.m_nScore;
        entry.nSilver = player.m_nSilver;
        entry.nLevel = player.m_nLevel;
        if (pTitles != nullptr)
            (void)LookupMapText(*pTitles, player.m_nLevel, entry.szTitle);
    }
    return 1;
}

// ---- Escape penalty and team shares ---------------------------------------------------------

int CGameTableBase::CalcEscapePenalty(int nSeat, int nUnits, int& nShare)
{
    nShare = 0;
    i64 nLoss = i64{m_nResultWord2} * nUnits;
    const CTablePlayer* pPlayer =
        IsValidSeat(nSeat) != 0 ? m_pSeats[static_cast<std::size_t>(nSeat)] : nullptr;
    // An invalid or empty seat counts as having no silver, which brings a loss down to 0.
    const i64 nSilver = pPlayer != nullptr ? pPlayer->m_nSilver : 0;
    if (nSilver < -nLoss)
        nLoss = -nSilver;
    if (m_params.nStakeCap != 0 && -nLoss > m_params.nStakeCap)
        nLoss = -i64{m_params.nStakeCap};
    // The share is taken from the loss after both limits, and the division drops any fraction
    // towards zero.
    nShare = ToI32(nLoss * m_params.nEscapePercent / 100);
    return ToI32(nLoss);
}

// Gives the part of nTotal that falls to nSeat when it is spread over the players outside
// nFromSeat's team. The team of nSeat itself is not checked, so it should be asked only for seats
// on other teams.
int CGameTableBase::SplitAmongTeam(int nSeat, int nFromSeat, int nTotal) const
{
    if (nSeat == nFromSeat || nFromSeat < 0 || nFromSeat >= MAX_TABLE_SEATS)
        return 0;
    const int nTeam = m_nTeams[nFromSeat];
    const int k = CountOtherTeamsMembers(nTeam);
    // Without opponents there is nobody to share with, and the division below would be by zero.
    if (k == 0)
        return 0;
    int nShare = nTotal / k;
    // The remainder goes to the first opponent after nFromSeat, so the parts add up to the total:
    // 100 over three gives 34, 33 and 33. It also holds for negative totals, as the remainder
    // takes the sign of nTotal.
    if (FindNextSeatNotOfTeam(nFromSeat, nTeam) == nSeat)
        nShare += nTotal % k;
    return nShare;
}

// ---- Loss relief ----------------------------------------------------------------------------

int CGameTableBase::IsLossReliefOn() const
{
    return 0;
}

int CGameTableBase::ApplyLossReliefIfOn(GameEndRecordBase* pRecord, int nSize, i32* /*pPoints*/, i32* pSilver)
{
    // Only the silver results are passed on; score results are not relieved. The return value is 0
    // whether or not relief was given.
    if (IsLossReliefOn() != 0)
        ApplyLossRelief(pRecord, nSize, pSilver);
    return 0;
}

int CGameTableBase::ApplyLossRelief(GameEndRecordBase* /*pRecord*/, int /*nSize*/, i32* pResults)
{
    // Cleared at the start so that seats skipped this time do not report relief from an earlier
    // game.
    std::fill(std::begin(m_nLossRelief), std::end(m_nLossRelief), 0);
    int nCount = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        // Relief goes to active players who carry the flag and have actually lost; wins and draws
        // are passed over.
        if (pPlayer == nullptr || pPlayer->m_nSittingOut != 0 ||
            (pPlayer->m_nFlags & PLAYER_FLAG_LOSS_RELIEF) == 0 || pResults[i] >= 0)
            continue;
        const i32 nRelieved = RelieveLoss(pResults[i]);
        // Both values are negative or zero, and the difference is what the seat got back: a loss
        // of 500 reduced to 400 is stored as 100.
        m_nLossRelief[i] = nRelieved - pResults[i];
        pResults[i] = nRelieved;
        ++nCount;
    }
    return nCount;
}

int CGameTableBase::RelieveLoss(i32 nResult)
{
    LossReliefOdds odds;
    GetLossReliefOdds(odds);
    if (RandomBelow(100) > odds.nChance)
        return nResult;
    // A second draw picks the size by running totals of the weights. With weights 50, 30, 15 and
    // 5, a pick of 85 passes 50 and 80 and stops at 95, the third percentage. If the weights end
    // below the pick, the percentage stays 0.
    const int nPick = RandomBelow(100);
    int nPercent = 0;
    int nCumulative = 0;
    for (int i = 0; i < 4; ++i)
    {
        nCumulative += odds.nWeights[i];
        if (nPick < nCumulative)
        {
            nPercent = odds.nPercents[i];
            break;
        }
    }
    // At least 1 is given back even when the percentage rounds to nothing: 20 percent of a loss of
    // 3 is 0, so the result becomes -2. A loss of 500 at 20 percent becomes -400.
    const i64 nRelief = std::max<i64>(1, -i64{nResult} * nPercent / 100);
    return ToI32(nResult + nRelief);
}

void CGameTableBase::GetLossReliefOdds(LossReliefOdds& odds) const
{
    odds = LossReliefOdds{};
}

// Lists the users who received relief, packed from index 0. Both arrays need room for nMax
// entries, and seats beyond that number are left out without notice.
int CGameTableBase::GetLossReliefSeats(i32* pUserIds, i32* pAmounts, int nMax) const
{
    int nCount = 0;
    for (int i = 0; i < m_nSeatCount && nCount < nMax; ++i)
    {
        const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        if (pPlayer == nullptr || m_nLossRelief[i] == 0)
            continue;
        pUserIds[nCount] = pPlayer->m_nUserId;
        pAmounts[nCount] = m_nLossRelief[i];
        ++nCount;
    }
    return nCount;
}
