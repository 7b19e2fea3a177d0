// Points between seats: kongs paid when made, wins paid by the feeder or every seat still
// playing, ready hands paid at the wall's end, and the zero-sum check of the game's result.

#include "platform/comm/CommLog.h"
#include "rules/variant/VariantTable.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{

// Keeps the running score of a hand in m_aRoundScore and turns it into the final result. The kong
// handlers, PayWin and SetEndKindDraw each take from one seat what they give another, so the
// running score keeps its sum. CalcScores starts from that array, so all payments must be made
// before it is called. The handlers also clear m_aLastKongPayment on entry, which therefore
// describes the latest kong alone, even when that kong paid nothing.
constexpr const char* ZERO_SUM_ERROR = "错误的记分错误，记分总和不为0!";

// Reads a word past the end as -1, so a short request looks like one that names no seat or tile.
i32 RequestWord(std::span<const i32> request, int nIndex)
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < request.size()
               ? request[static_cast<std::size_t>(nIndex)]
               : -1;
}

i32 PowerOfTwo(i32 nExponent)
{
    // The 0.1 protects against a power that comes out just below a whole number: 7.9999 would be
    // cut to 7. An exponent of -1 gives 0.6 and so 0, which makes a win of 0 fans worth nothing.
    // The result must fit an i32, so the exponent must stay below 31.
    return static_cast<i32>(std::pow(2.0, nExponent) + 0.1);
}

} // namespace

i32 CVariantTable::DeclarationFans(i32 nSeat) const
{
    if (!IsSeat(nSeat))
        return 0;
    // Ranges from 0 to 4. Each fan is worth one doubling, which is why SetEndKindDraw multiplies
    // by 2, 2 and 4 for the same three declarations.
    return (m_aTianJiao[nSeat] != 0 ? 1 : 0) + (m_aSing[nSeat] != 0 ? 1 : 0) + (m_aDance[nSeat] != 0 ? 2 : 0);
}

i32 CVariantTable::KongPayment(u32 nBase) const
{
    // The shift is taken modulo 32 on an unsigned word: the unset shift (-1) gives 31 and a
    // payment of 0 for the doubled base, never an undefined shift.
    const u32 nShift = static_cast<u32>(m_nKongPayShift) & 31u;
    // With a shift of 3, base 2 pays 16 and base 1 pays 8.
    return static_cast<i32>(nBase << nShift);
}

// Moves one payment through every tally at once, so that they stay in step. Both seats are used as
// indexes unchecked, so callers must validate them. pKongScores is the concealed or the exposed
// score array, depending on the kind of kong.
void CVariantTable::AddKongPayment(i32 nOwner, i32 nPayer, i32 nAmount, i32* pKongScores)
{
    m_aKongTally[nOwner][nPayer] += nAmount;
    m_aLastKongPayment[nOwner] += nAmount;
    m_aLastKongPayment[nPayer] -= nAmount;
    m_aRoundScore[nPayer] -= nAmount;
    m_aRoundScore[nOwner] += nAmount;
    pKongScores[nPayer] -= nAmount;
    pKongScores[nOwner] += nAmount;
}

// Every other seat still playing pays. With four playing and a shift of 0, the owner gets 3 times
// 2, or 6. The return value is the owner's total over all concealed kongs so far, not this
// payment.
i32 CVariantTable::OnAnGangApplied(std::span<const i32> request)
{
    std::fill(std::begin(m_aLastKongPayment), std::end(m_aLastKongPayment), 0);
    const i32 nOwner = RequestWord(request, REQ_WORD_SEAT);
    if (!IsSeat(nOwner))
        return 0;
    const i32 nAmount = KongPayment(2);
    for (i32 nPayer = 0; nPayer < Seats(); ++nPayer)
    {
        if (nPayer != nOwner && IsStillPlaying(nPayer))
            AddKongPayment(nOwner, nPayer, nAmount, m_aConcealedKongScore);
    }
    return m_aConcealedKongScore[nOwner];
}

i32 CVariantTable::OnMingGangApplied(std::span<const i32> request)
{
    std::fill(std::begin(m_aLastKongPayment), std::end(m_aLastKongPayment), 0);
    const i32 nOwner = RequestWord(request, REQ_WORD_SEAT);
    const i32 nPayer = RequestWord(request, REQ_WORD_SOURCE);
    if (!IsSeat(nOwner))
        return 0;
    // The seat that gave the tile pays alone. A request without a source, or naming the owner,
    // moves no points.
    if (IsSeat(nPayer) && nPayer != nOwner)
        AddKongPayment(nOwner, nPayer, KongPayment(2), m_aExposedKongScore);
    return m_aExposedKongScore[nOwner];
}

i32 CVariantTable::OnBuGangApplied(std::span<const i32> request)
{
    std::fill(std::begin(m_aLastKongPayment), std::end(m_aLastKongPayment), 0);
    const i32 nOwner = RequestWord(request, REQ_WORD_SEAT);
    if (!IsSeat(nOwner))
        return 0;
    const TileId first = RequestWord(request, REQ_WORD_TILE);
    // A record that names no tile is no kong of the paying tile, even while that is unset (-1).
    const i32 nAmount = first >= 0 && first == m_nAddedKongTile ? KongPayment(1) : 0;
    // The owner could have konged one of these tiles from a discard and punged it instead.
    for (int nWord = REQ_WORD_TILE; nWord < REQ_WORD_TILE + 4; ++nWord)
    {
        // All four tiles are checked, because the passed one can stand at any place in the
        // request. A match for this owner ends the call with no payment.
        const TileId tile = RequestWord(request, nWord);
        const bool bPassed = std::any_of(std::begin(m_aPassedKongs), std::end(m_aPassedKongs),
                                         [&](const PassedKong& kong)
                                         { return tile >= 0 && kong.nSeat == nOwner && kong.tile == tile; });
        if (bPassed)
            return m_aExposedKongScore[nOwner];
    }
    // Each seat still playing pays the single base, half of what a concealed kong costs it. An
    // amount of 0 passes through without changing a score.
    for (i32 nPayer = 0; nPayer < Seats(); ++nPayer)
    {
        if (nPayer != nOwner && IsStillPlaying(nPayer))
            AddKongPayment(nOwner, nPayer, nAmount, m_aExposedKongScore);
    }
    return m_aExposedKongScore[nOwner];
}

// Needs m_aWinFan and m_aWinState of the winner to be set already, since they decide the amount
// and who pays.
void CVariantTable::PayWin(i32 nWinner, i32 nPayer)
{
    if (!IsSeat(nWinner))
        return;
    const i32 nFan = m_aWinFan[nWinner];
    const auto pay = [&](i32 nSeat)
    {
        // Worked out per payer, because the payer's own declarations raise the price. A win of 3
        // fans with 2 from the winner's declarations makes 5, so 16 points, or 8 under a cap of 4.
        const i32 n = std::min(DeclarationFans(nSeat) + DeclarationFans(nWinner) + nFan, m_nFanCap);
        const i32 nAmount = PowerOfTwo(n - 1);
        m_aRoundScore[nSeat] -= nAmount;
        m_aRoundScore[nWinner] += nAmount;
    };
    if (m_aWinState[nWinner] == WIN_STATE_SELF_DRAWN)
    {
        for (i32 nSeat = 0; nSeat < Seats(); ++nSeat)
        {
            if (nSeat != nWinner && IsStillPlaying(nSeat))
                pay(nSeat);
        }
    }
    else if (nPayer != nWinner && IsStillPlaying(nPayer))
    {
        // A seat that has left the hand with a win of its own pays nobody.
        pay(nPayer);
    }
}

int CVariantTable::SetEndKindDraw(int nArg)
{
    m_nAfterKong = 0;
    i32 anValue[SEATS] = {};
    for (i32 nSeat = 0; nSeat < Seats(); ++nSeat)
    {
        if (!IsStillPlaying(nSeat))
            continue;
        // All hands are valued before any payment, because the loops below need to know every
        // ready seat. The call also gets the seat's m_aWinResult, which FillGameEnd later reports.
        anValue[nSeat] = CalcBestWinValue(nSeat, &m_aWinResult[nSeat]);
        if (anValue[nSeat] != 0)
            m_aWinState[nSeat] = WIN_STATE_READY;
    }
    const auto doubled = [this](i32 nAmount, i32 nSeat)
    {
        if (m_aTianJiao[nSeat] != 0)
            nAmount *= 2;
        if (m_aSing[nSeat] != 0)
            nAmount *= 2;
        if (m_aDance[nSeat] != 0)
            nAmount *= 4;
        return nAmount;
    };
    // The same ceiling as in PayWin, given in points because the amounts here are points and not
    // fans.
    const i32 nCap = PowerOfTwo(m_nFanCap - 1);
    for (i32 nPayer = 0; nPayer < Seats(); ++nPayer)
    {
        if (!IsStillPlaying(nPayer))
            continue;
        for (i32 nReady = 0; nReady < Seats(); ++nReady)
        {
            if (m_aWinState[nReady] != WIN_STATE_READY)
                continue;
            // The declarations of both sides count: a value of 4 is 8 after the payer's m_aSing
            // and 32 after the ready seat's m_aDance, then cut to the cap. Where payer and ready
            // seat are the same, the two lines below cancel out.
            const i32 nAmount = std::min(doubled(doubled(anValue[nReady], nPayer), nReady), nCap);
            m_aRoundScore[nReady] += nAmount;
            m_aRoundScore[nPayer] -= nAmount;
        }
    }
    // With -1 the payments are still made, but the end kind stays as it was.
    if (nArg != -1)
        SetEndKindWord(END_KIND_DRAW);
    return EndKind();
}

int CVariantTable::CalcScores(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores)
{
    if (pScores == nullptr)
        return 0;
    const i32 nSeats = Seats();
    std::copy(m_aRoundScore, m_aRoundScore + nSeats, pScores);
    CalcHuScores(pRecord, nSize, nArg, pScores);
    if (HasOption(RULE_THREE_CLAIM_LIABILITY))
        ApplyThreeClaimLiability(pRecord, nSize, nArg, pScores);
    // Summed in 64 bits, so that large scores cannot overflow and hide an imbalance. Scores of 6,
    // -2, -2 and -1 add up to 1, so all are reset to 0 and nobody gains or loses.
    const i64 nSum = std::accumulate(pScores, pScores + nSeats, i64{0});
    if (nSum != 0)
    {
        CommLog("%s", ZERO_SUM_ERROR);
        std::fill(pScores, pScores + nSeats, 0);
    }
    return 0;
}

i32 CVariantTable::ApplyThreeClaimLiability(GameEndRecordBase* /*pRecord*/, int /*nSize*/, int /*nArg*/,
                                            i32* /*pScores*/)
{
    return -1;
}

i32 CVariantTable::CalcExtraScores(GameEndRecordBase* /*pRecord*/, int /*nSize*/, int /*nArg*/, i32* pScores)
{
    if (pScores == nullptr)
        return 1;
    for (i32 nSeat = 0; nSeat < Seats(); ++nSeat)
    {
        for (std::size_t k = 0; k < m_aConcealedKongs[nSeat].size(); ++k)
        {
            pScores[nSeat] += 8;
            // The loop charges the owner too: with four seats the owner ends at 8 - 2 = 6 and the
            // others at -2 each.
            for (i32 nOther = 0; nOther < SEATS; ++nOther)
                pScores[nOther] -= 2;
        }
        for (const MeldRecord& kong : m_aExposedKongs[nSeat])
        {
            pScores[nSeat] += 1;
            if (IsSeat(kong.nFrom))
                pScores[kong.nFrom] -= 1;
        }
        for (const MeldRecord& kong : m_aAddedKongs[nSeat])
        {
            // The seat to charge is the one that fed the original pung, so the pung of the same
            // face is looked up. The search stops at the first match, so a kong is paid once at
            // most.
            const TileFace face = GetFaceOfTile(kong.aTiles[0]);
            for (const MeldRecord& pung : m_aPungs[nSeat])
            {
                if (GetFaceOfTile(pung.aTiles[0]) != face)
                    continue;
                pScores[nSeat] += 1;
                if (IsSeat(pung.nFrom))
                    pScores[pung.nFrom] -= 1;
                break;
            }
        }
    }
    return 1;
}

int CVariantTable::CalcEscapePenalty(int nSeat, int nUnits, int& nShare)
{
    // Points already lost in the round count towards the penalty: 20 units with a round score of
    // -6 become 14. A score of 0 or more changes nothing.
    if (IsSeat(nSeat) && m_aRoundScore[nSeat] < 0)
        nUnits -= -m_aRoundScore[nSeat];
    return CMahjongTable::CalcEscapePenalty(nSeat, nUnits, nShare);
}
