// The variant's play of a hand: the turn order without the seats that have won, discards and
// the claims they open, claim priorities and waits, hu resolution with several winners, the
// default throw and the hands log.

#include "host/Clock.h"
#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/variant/VariantTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

// The steps of 100 leave room for the distance deduction in GetClaimPriority, which is at most 3,
// so a far seat's kong (297) still beats the nearest seat's pung (199).
constexpr i32 PRIORITY_HU = 400;
constexpr i32 PRIORITY_KONG = 300;
constexpr i32 PRIORITY_PUNG = 200;
constexpr i32 PRIORITY_RUN = 100;
// The run bit is left out because ThrowTiles adds it for a single seat, the one next in turn.
constexpr i32 CLAIM_MASK_DISCARD = MJ_PENG | MJ_GANG | MJ_HU;
// This word is optional: ApplyPeng and ApplyMingGang use the claiming seat when the request is too
// short to hold it.
constexpr int REQ_WORD_CLAIM_END_SEAT = 11;

// Reads a request word without trusting the request's length. A missing word reads as -1, which
// IsSeat rejects and which the tile checks here treat as no tile.
i32 Word(std::span<const i32> request, int nIndex)
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < request.size()
               ? request[static_cast<std::size_t>(nIndex)]
               : -1;
}

// Both ends belong to the range.
bool IsInRange(i32 nCode, i32 nLow, i32 nHigh)
{
    return nCode >= nLow && nCode <= nHigh;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Turn order

int CVariantTable::GetNextTurnSeat(int nSeat) const
{
    const i32 nSeats = Seats();
    const i32 nWon =
        static_cast<i32>(std::count_if(m_aWinState, m_aWinState + nSeats, [](i32 n) { return n != 0; }));
    if (nSeats < 1 || nWon >= nSeats - 1 || nSeat < 0 || nSeat >= nSeats)
        return -1;
    i32 s = nSeat;
    for (i32 nStep = 0; nStep < nSeats; ++nStep)
    {
        // Adding nSeats before taking the remainder keeps the value from going negative at seat 0.
        s = (s + nSeats - 1) % nSeats;
        if (m_aWinState[s] == 0)
            return s;
    }
    return -1;
}

// Mirror of GetNextTurnSeat: it walks towards higher seat numbers under the same limits, and also
// answers -1 when fewer than two seats are left.
int CVariantTable::GetPrevTurnSeat(int nSeat) const
{
    const i32 nSeats = Seats();
    const i32 nWon =
        static_cast<i32>(std::count_if(m_aWinState, m_aWinState + nSeats, [](i32 n) { return n != 0; }));
    if (nSeats < 1 || nWon >= nSeats - 1 || nSeat < 0 || nSeat >= nSeats)
        return -1;
    i32 s = nSeat;
    for (i32 nStep = 0; nStep < nSeats; ++nStep)
    {
        s = (s + 1) % nSeats;
        if (m_aWinState[s] == 0)
            return s;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Discards and claim offers

i32 CVariantTable::ThrowTiles(i32 nSeat, std::span<const TileId> tiles)
{
    // Only tiles the seat really holds are thrown; anything else would corrupt the counts.
    if (!IsSeat(nSeat) || tiles.empty() || tiles[0] < 0 || !AreTilesHeldBy(nSeat, tiles))
        return 0;
    std::fill(std::begin(m_aLastClaimRecord), std::end(m_aLastClaimRecord), 0);
    // The chain is read before it is cleared, because m_nAfterKong below must tell whether this
    // discard follows a replacement draw.
    const i32 nChain = m_nReplacementChain;
    m_nReplacementChain = 0;
    m_nPengClaimSeat = -1;
    ClearPendingClaims();
    m_nAfterKong = nChain != 0 ? 1 : 0;

    const TileId discard = tiles[0];
    RecordDiscard(nSeat, discard);
    m_nReplacementChain = 0;
    TakeThrownTiles(nSeat, tiles);

    const i32 nSeats = Seats();
    std::fill(std::begin(m_aClaimAnswered), std::end(m_aClaimAnswered), 0);
    m_aClaimWord[nSeat] = 0;
    for (i32 nOther = 0; nOther < nSeats; ++nOther)
    {
        if (nOther == nSeat)
            continue;
        // A seat that has won takes no further part, so it counts as answered from the start;
        // otherwise PassClaim could never find all seats answered.
        if (m_aWinState[nOther] != 0)
        {
            m_aClaimWord[nOther] = 0;
            m_aClaimAnswered[nOther] = 1;
            continue;
        }
        i32 nMask = CLAIM_MASK_DISCARD;
        // The call is qualified to get the base's turn order instead of this class's order, which
        // steps over winners.
        if (nOther == CGameTableBase::GetNextTurnSeat(nSeat))
            nMask |= MJ_CHI;
        // The details of the judged hand are dropped and the claim bits kept. The object is still
        // needed, since GetClaimOptions offers no hu when it is given a null result.
        HuResult scratch;
        const i32 nClaim = GetClaimOptions(nOther, discard, &scratch, nMask);
        m_aClaimWord[nOther] = nClaim;
        if (nClaim == 0)
            m_aClaimAnswered[nOther] = 1;
        if ((nClaim & MJ_PENG) != 0 && (nClaim & MJ_GANG) != 0)
        {
            // An entry whose seat is -1 is free. When all PASSED_KONGS entries are taken the
            // chance is simply not recorded, and the claim itself is unaffected.
            auto* pFree = std::find_if(std::begin(m_aPassedKongs), std::end(m_aPassedKongs),
                                       [](const PassedKong& kong) { return kong.nSeat == -1; });
            if (pFree != std::end(m_aPassedKongs))
                *pFree = PassedKong{nOther, discard};
        }
        // An absent seat would hold up the others for a pung, kong or run, so its claim is
        // dropped. If the word contains a hu it is kept whole.
        if (IsSeatAway(nOther) != 0 && (nClaim & MJ_HU) == 0)
        {
            m_aClaimWord[nOther] = 0;
            m_aClaimAnswered[nOther] = 1;
        }
    }
    // This needs a second pass, after every claim word of the discard has been set.
    for (i32 nOther = 0; nOther < nSeats; ++nOther)
    {
        if (CanClaimProceed(nOther, nSeat))
            m_aClaimFlag[nOther] |= CLAIM_FLAG_UNCONTESTED;
    }

    // The thrower has nothing to answer, but PassClaim looks at all seats, so its entry must be
    // set as well.
    m_aClaimAnswered[nSeat] = 1;
    std::fill(std::begin(m_aClaimPriority), std::end(m_aClaimPriority), 0);
    // A seat's own discard ends the restrictions it had gathered from faces it let go by. The face
    // just thrown is then counted for all seats, the thrower included. This has to follow the
    // offers above: GetClaimOptions refuses a pung on a counted face, so counting first would
    // block claims on this very tile.
    std::fill(std::begin(m_aPassedFaces[nSeat]), std::end(m_aPassedFaces[nSeat]), 0);
    const TileFace face = GetFaceOfTile(discard);
    if (face >= 0 && face < PASSED_FACES)
    {
        for (i32 nOther = 0; nOther < nSeats; ++nOther)
            ++m_aPassedFaces[nOther][face];
    }
    return 1;
}

// Collects the claim bits the seat may use on the tile, limited to those in nMask. A face that has
// gone by since the seat's last reset bars a pung and, unless the seat has declared, a hu. A kong
// is offered regardless. A seat out of range or a flower tile gives 0.
i32 CVariantTable::GetClaimOptions(i32 nSeat, TileId tile, HuResult* pResult, i32 nMask)
{
    if (!IsSeat(nSeat) || IsFlowerTile(tile) != 0)
        return 0;
    const TileFace face = GetFaceOfTile(tile);
    const bool bPassed = GetPassedFace(nSeat, face) != 0;
    i32 nClaims = 0;
    if ((nMask & MJ_PENG) != 0 && !bPassed)
        nClaims |= TestPeng(nSeat, tile);
    if ((nMask & MJ_GANG) != 0)
        nClaims |= TestGang(nSeat, tile, TEST_GANG_EXPOSED);
    if ((nMask & MJ_CHI) != 0 && !HasOption(RULE_NO_CHI))
        nClaims |= TestChi(nSeat, tile);
    // A seat that let the face go by may still win on it once it has sung or danced.
    const bool bDeclared = m_aSing[nSeat] != 0 || m_aDance[nSeat] != 0;
    if ((nMask & MJ_HU) != 0 && !HasOption(RULE_SELF_DRAWN_ONLY) && (!bPassed || bDeclared) &&
        pResult != nullptr)
        nClaims |= CheckHuShapeForSeat(nSeat, tile, pResult, HU_ON_DISCARD);
    return nClaims;
}

// Tells whether the seat's claim can count at all: the seat must be present, must not be the
// discarder and must hold a claim. A claim word with the run bit is accepted just from the seat
// next in turn among those still playing.
bool CVariantTable::CanClaimProceed(i32 nSeat, i32 nDiscarder)
{
    if (!IsSeat(nSeat) || IsSeatAway(nSeat) != 0 || nSeat == nDiscarder || m_aClaimWord[nSeat] == 0)
        return false;
    if ((m_aClaimWord[nSeat] & MJ_CHI) == 0)
        return true;
    return nSeat == GetNextTurnSeat(nDiscarder);
}

// Ranks a claim by its strongest bit, then by closeness to the discarder in turn order. For a
// discard from seat 0, a pung by seat 3 is worth 200 - 1 = 199 and one by seat 1 is worth 200 - 3
// = 197. No claim bit gives 0.
i32 CVariantTable::GetClaimPriority(i32 nSeat, i32 nFrom, i32 nClaimBits)
{
    i32 d = 0;
    // Seats from a request can be any word: the distance is taken in 64 bits.
    switch (((static_cast<i64>(nSeat) - nFrom) % 4 + 4) % 4)
    {
    case 3:
        d = -1; // the seat next after the discarder
        break;
    case 2:
        d = -2;
        break;
    case 1:
        d = -3;
        break;
    default:
        break;
    }
    // With several winners allowed, all hu claims rank equal at 400, so none of them outranks
    // another; otherwise the seat nearest the discarder comes first.
    if ((nClaimBits & MJ_HU) != 0)
        return HasOption(RULE_MULTIPLE_WINNERS) ? PRIORITY_HU : PRIORITY_HU + d;
    if ((nClaimBits & MJ_GANG) != 0)
        return PRIORITY_KONG + d;
    if ((nClaimBits & MJ_PENG) != 0)
        return PRIORITY_PUNG + d;
    if ((nClaimBits & MJ_CHI) != 0)
        return PRIORITY_RUN + d;
    return 0;
}

// Seat priorities start at word 6 of the record. A shorter record receives as many as fit, and the
// answer is 1 either way.
i32 CVariantTable::CopyClaimPriorities(std::span<i32> record)
{
    for (i32 nSeat = 0; nSeat < Seats(); ++nSeat)
    {
        const std::size_t nWord = 6 + static_cast<std::size_t>(nSeat);
        if (nWord < record.size())
            record[nWord] = m_aClaimPriority[nSeat];
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Waits

bool CVariantTable::IsThrowWaitExpired(i32 /*nSeat*/)
{
    return static_cast<i64>(TicksSince(TurnStartTick())) > (static_cast<i64>(m_nThrowWait) + 3) * 1000;
}

// Asked for the current seat while the claim window is open; in other cases it answers false and
// leaves nElapsed unwritten. The window ends by time, after more than 12000 milliseconds with the
// default wait of 10, or early when no seat besides this one and the one before it holds a claim.
bool CVariantTable::IsClaimWaitExpired(i32 nSeat, u32& nElapsed)
{
    if (nSeat != GetCurrentSeat() || !HasStatus(TS_CLAIM_WINDOW))
        return false;
    nElapsed = TicksSince(TurnStartTick());
    if (static_cast<i64>(nElapsed) > (static_cast<i64>(m_nClaimWait) + 2) * 1000)
        return true;
    const i32 nDiscarder = GetPrevTurnSeat(nSeat);
    for (i32 nOther = 0; nOther < Seats(); ++nOther)
    {
        if (nOther != nSeat && nOther != nDiscarder && m_aClaimWord[nOther] != 0)
            return false;
    }
    return true;
}

// Withdraws the seat's claim and answers 1 just when this was the last answer outstanding, so the
// caller can move the game on exactly once. A repeated pass, or one after the seat's claim has
// been held, answers 0 and changes nothing.
i32 CVariantTable::PassClaim(i32 nSeat, i32 /*nWord*/)
{
    if (!IsSeat(nSeat) || m_aClaimAnswered[nSeat] != 0)
        return 0;
    m_aClaimWord[nSeat] = 0;
    m_aClaimAnswered[nSeat] = 1;
    for (i32 nBit : {MJ_HU, MJ_GANG, MJ_PENG, MJ_CHI})
    {
        for (i32 nOther = 0; nOther < Seats(); ++nOther)
        {
            if (m_aClaimAnswered[nOther] == 0 && (m_aClaimWord[nOther] & nBit) != 0)
                return 0;
        }
    }
    return std::all_of(m_aClaimAnswered, m_aClaimAnswered + Seats(), [](i32 n) { return n != 0; }) ? 1 : 0;
}

bool CVariantTable::AnyPriorityAbove(i32 nPriority) const
{
    return std::any_of(m_aClaimPriority, m_aClaimPriority + Seats(), [&](i32 n) { return n > nPriority; });
}

// The claim weighed here is a pung, whatever the name suggests: it records the pung's seat and
// compares with MJ_PENG. True means the claim has to wait.
bool CVariantTable::MustWaitForHu(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nFrom = Word(request, REQ_WORD_SOURCE);
    if (!IsSeat(nSeat))
        return false;
    m_nPengClaimSeat = nSeat;
    return HoldClaimForHigherPriority(nSeat, nFrom, MJ_PENG);
}

// Counterpart of MustWaitForHu for a kong claimed from a discard, ranked with MJ_GANG.
bool CVariantTable::MustWaitForRobOnClaim(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nFrom = Word(request, REQ_WORD_SOURCE);
    if (!IsSeat(nSeat))
        return false;
    return HoldClaimForHigherPriority(nSeat, nFrom, MJ_GANG);
}

// A claim waits while another seat holds a claim of higher priority on the same discard, for as
// long as the claim window is open.
bool CVariantTable::HoldClaimForHigherPriority(i32 nSeat, i32 nFrom, i32 nClaimBits)
{
    const i32 nPriority = GetClaimPriority(nSeat, nFrom, nClaimBits);
    bool bHigher = false;
    for (i32 nOther = 0; nOther < Seats(); ++nOther)
    {
        // A seat that passed has its claim word cleared by PassClaim and no longer counts. For a
        // discard from seat 0, a pung by seat 3 (199) waits while seat 1 could still win on the
        // tile (397, or 400 with several winners).
        if (nOther != nSeat && nOther != nFrom && m_aClaimWord[nOther] != 0 &&
            GetClaimPriority(nOther, nFrom, m_aClaimWord[nOther]) > nPriority)
            bHigher = true;
    }
    // The order matters: HoldClaim changes the seat's state, so it must run only when a higher
    // claim really exists.
    return bHigher && HoldClaim(nSeat, nPriority, m_nDiscardTick);
}

// Lets several winners on one tile be settled together. Their priorities are equal, so this looks
// for unanswered hu claims instead of higher ones. HoldClaim marks this seat as answered, so the
// last winner to claim finds nobody left to wait for and goes ahead.
bool CVariantTable::MustWaitForOtherWinners(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nFrom = Word(request, REQ_WORD_SOURCE);
    if (HasStatus(TS_GAME_OVER) || Word(request, REQ_WORD_HU_KIND) == HU_KIND_SELF_DRAWN ||
        !HasOption(RULE_MULTIPLE_WINNERS) || !IsSeat(nSeat))
        return false;
    bool bOther = false;
    for (i32 nOther = 0; nOther < Seats(); ++nOther)
    {
        if (nOther != nSeat && nOther != nFrom && m_aClaimAnswered[nOther] == 0 &&
            (m_aClaimWord[nOther] & MJ_HU) != 0)
            bOther = true;
    }
    return bOther && HoldClaim(nSeat, GetClaimPriority(nSeat, nFrom, MJ_HU), m_nDiscardTick);
}

// Holds back an added kong while another seat could rob it. Possible robbers are found by judging
// their hands on the tile, not from claim words, and the window is measured from the pending
// kong's tick instead of the discard's.
bool CVariantTable::MustWaitForRob(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nFrom = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    if (!HasOption(RULE_ROB_ADDED_KONG) || !IsSeat(nSeat))
        return false;
    bool bRobber = false;
    for (i32 nOther = 0; nOther < Seats(); ++nOther)
    {
        if (nOther == nSeat || nOther == nFrom || m_aClaimAnswered[nOther] != 0 || m_aWinState[nOther] != 0)
            continue;
        HuResult result;
        if ((CheckHuForSeat(nOther, tile, &result, HU_ROB_KONG) & MJ_HU) != 0)
            bRobber = true;
    }
    return bRobber && HoldClaim(nSeat, GetClaimPriority(nSeat, nFrom, MJ_GANG), m_nPendingKongTick);
}

// The seat's claim counts as answered and waits with its priority while the claim window that
// opened at nFromTick lasts; once it is over the claim goes ahead without a priority.
bool CVariantTable::HoldClaim(i32 nSeat, i32 nPriority, u32 nFromTick)
{
    m_aClaimPriority[nSeat] = nPriority;
    m_aClaimAnswered[nSeat] = 1;
    // True tells the caller to wait. The priority stored above stays meanwhile and makes
    // IsClaimOutranked refuse weaker melds; it must be cleared on expiry, or it would go on
    // blocking them.
    if (!WithinClaimWait(nFromTick))
    {
        m_aClaimPriority[nSeat] = 0;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Validation

bool CVariantTable::IsSomeWinTile(TileId tile) const
{
    // Seats without a win hold -1 in m_aWinTile, so a missing tile, also -1, has to be ruled out
    // before the search.
    return tile >= 0 && std::find(m_aWinTile, m_aWinTile + Seats(), tile) != m_aWinTile + Seats();
}

// A meld claim is refused while a claim of higher priority waits, and on a tile that has
// already won a hand.
bool CVariantTable::IsClaimOutranked(std::span<const i32> request, i32 nClaimBits)
{
    const i32 nPriority =
        GetClaimPriority(Word(request, REQ_WORD_SEAT), Word(request, REQ_WORD_SOURCE), nClaimBits);
    // The comparison is strict, so a claim that was itself held is not refused because of its own
    // stored priority.
    return AnyPriorityAbove(nPriority) || IsSomeWinTile(Word(request, REQ_WORD_TILE));
}

bool CVariantTable::ValidatePeng(std::span<const i32> request)
{
    return !IsClaimOutranked(request, MJ_PENG) && CMahjongTable::ValidatePeng(request);
}

bool CVariantTable::ValidateChi(std::span<const i32> request)
{
    return !IsSomeWinTile(Word(request, REQ_WORD_TILE)) && CMahjongTable::ValidateChi(request);
}

bool CVariantTable::ValidateMingGang(std::span<const i32> request)
{
    return !IsClaimOutranked(request, MJ_GANG) && CMahjongTable::ValidateMingGang(request);
}

bool CVariantTable::ValidateBuGang(std::span<const i32> request)
{
    return !IsClaimOutranked(request, MJ_GANG) && CMahjongTable::ValidateBuGang(request);
}

bool CVariantTable::ValidateHu(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nFrom = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    // A seat wins once a game: one that has its place among the winners is refused. One whose
    // win is resolved but still waits for the others on the same tile is asked again while the
    // claim window decides; its claim holds, and resolving it again changes nothing.
    if (HasStatus(TS_GAME_OVER) || !IsSeat(nSeat) || m_aWinOrder[nSeat] != 0)
        return false;
    if (m_aWinState[nSeat] != 0)
        return true;
    switch (Word(request, REQ_WORD_HU_KIND))
    {
    case HU_KIND_ROB_KONG:
        if (Word(request, REQ_WORD_ROB_KIND) == KONG_KIND_EXPOSED)
            return ValidateHuOnDiscard(nSeat, nFrom, tile);
        if (Word(request, REQ_WORD_ROB_KIND) == KONG_KIND_ADDED)
            return ValidateRobAddedKong(nSeat, nFrom, tile);
        return false;
    case HU_KIND_ON_DISCARD:
        return ValidateHuOnDiscard(nSeat, nFrom, tile);
    case HU_KIND_SELF_DRAWN:
        return ValidateSelfDrawnHu(nSeat, nFrom, tile);
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Melds

i32 CVariantTable::ClearPassedBetween(i32 nFrom, i32 nTo)
{
    if (nFrom == -1 || nTo == -1)
        return -1;
    // The first step skips winners and can answer -1 when fewer than two seats are left; the
    // IsSeat test in the loop then stops the walk before any row is touched.
    i32 nSeat = GetNextTurnSeat(nFrom);
    // Bounded by the seat count: a target that is no seat of the turn order ends the walk.
    for (i32 nStep = 0; nStep < Seats() && nSeat != nTo && IsSeat(nSeat); ++nStep)
    {
        std::fill(std::begin(m_aPassedFaces[nSeat]), std::end(m_aPassedFaces[nSeat]), 0);
        nSeat = CGameTableBase::GetNextTurnSeat(nSeat);
    }
    return nSeat;
}

// Resets the jumped seats' passed faces and leaves the meld itself to the base. ApplyMingGang
// follows the same pattern.
i32 CVariantTable::ApplyPeng(std::span<const i32> request)
{
    const i32 nEnd = request.size() > static_cast<std::size_t>(REQ_WORD_CLAIM_END_SEAT)
                         ? Word(request, REQ_WORD_CLAIM_END_SEAT)
                         : Word(request, REQ_WORD_SEAT);
    ClearPassedBetween(Word(request, REQ_WORD_SOURCE), nEnd);
    return CMahjongTable::ApplyPeng(request);
}

i32 CVariantTable::ApplyMingGang(std::span<const i32> request)
{
    const i32 nEnd = request.size() > static_cast<std::size_t>(REQ_WORD_CLAIM_END_SEAT)
                         ? Word(request, REQ_WORD_CLAIM_END_SEAT)
                         : Word(request, REQ_WORD_SEAT);
    ClearPassedBetween(Word(request, REQ_WORD_SOURCE), nEnd);
    return CMahjongTable::ApplyMingGang(request);
}

// With nA below 1 nothing is copied and the target keeps its contents.
i32 CVariantTable::CopyCountsIfRunning(i32 nSeat, const TileCounts& source, i32 nA, i32 nB,
                                       TileCounts& target)
{
    if (nA < 1)
        return 0;
    return CMahjongTable::CopyCountsIfRunning(nSeat, source, nA, nB, target);
}

// The base's answer is dropped; this class always reports 1.
i32 CVariantTable::ClearPendingClaims()
{
    CMahjongTable::ClearPendingClaims();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Hu resolution

i32 CVariantTable::ResolveHu(std::span<const i32> request)
{
    // RecordWin lets EvaluateHu write straight into m_aWinResult, so a hu that fails could leave
    // half-filled results behind. The copy is put back below whenever nothing was won.
    HuResult saved[LIST_SEATS];
    std::copy(std::begin(m_aWinResult), std::end(m_aWinResult), std::begin(saved));
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nFrom = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    i32 nKind = Word(request, REQ_WORD_HU_KIND);
    // Validation accepts the rob of an exposed kong as a win on the discarded tile, and so it
    // is resolved: won on a discard, fed by the discarder, no robbing row.
    if (nKind == HU_KIND_ROB_KONG && Word(request, REQ_WORD_ROB_KIND) == KONG_KIND_EXPOSED)
        nKind = HU_KIND_ON_DISCARD;
    i32 nResult = 0;
    switch (nKind)
    {
    case HU_KIND_ROB_KONG:
        if ((Word(request, REQ_WORD_ROB_KIND) & (KONG_KIND_EXPOSED | KONG_KIND_ADDED)) != 0)
            nResult = ResolveRobKongHu(nSeat, nFrom, tile);
        break;
    case HU_KIND_ON_DISCARD:
        nResult = ResolveHuOnDiscard(nSeat, nFrom, tile);
        break;
    case HU_KIND_SELF_DRAWN:
        nResult = ResolveSelfDrawnHu(nSeat, nFrom, tile);
        break;
    default:
        break;
    }
    if (nResult <= 0)
        std::copy(std::begin(saved), std::end(saved), std::begin(m_aWinResult));
    return nResult;
}

// No feeding seat is recorded for a robbed kong; ApplyWinners takes the tile from the robbed hand.
i32 CVariantTable::ResolveRobKongHu(i32 nSeat, i32 /*nSource*/, TileId tile)
{
    return RecordWin(nSeat, tile, HU_ROB_KONG, WIN_STATE_ROB_KONG);
}

i32 CVariantTable::ResolveHuOnDiscard(i32 nSeat, i32 nSource, TileId tile)
{
    const i32 nWon = RecordWin(nSeat, tile, HU_ON_DISCARD, WIN_STATE_ON_DISCARD);
    // The feeder is noted after a successful record, so a refused or repeated hu leaves the
    // earlier entry alone.
    if (nWon != 0)
        m_aFedBy[nSeat] = nSource;
    return nWon;
}

i32 CVariantTable::ResolveSelfDrawnHu(i32 nSeat, i32 /*nSource*/, TileId tile)
{
    return RecordWin(nSeat, tile, HU_SELF_DRAWN, WIN_STATE_SELF_DRAWN);
}

// Judges the seat's hu on the tile in the given context and, when it scores, records the win.
i32 CVariantTable::RecordWin(i32 nSeat, TileId tile, u32 nContext, i32 nWinState)
{
    // A second resolution of the same win stops here, which keeps m_nWinnerCount from counting a
    // seat twice.
    if (!IsSeat(nSeat) || m_aWinState[nSeat] != 0)
        return 0;
    const i32 nFan = EvaluateHu(nSeat, tile, &m_aWinResult[nSeat], nContext);
    m_aWinFan[nSeat] = nFan;
    if (nFan <= 0)
        return 0;
    // The win state is set here, while the place among the winners is given later by ApplyWinners.
    // A seat with a state but no order is therefore a win that is resolved and still waiting, the
    // case ValidateHu lets through again.
    m_aWinState[nSeat] = nWinState;
    m_aWinTile[nSeat] = tile;
    m_nWinningTile = tile;
    ++m_nWinnerCount;
    return 1;
}

// Gives every recorded winner on this tile its place, clears the claims and passes the turn on.
// One call can settle several seats; a later call for another of them finds its order already set
// and numbers nobody twice.
i32 CVariantTable::ApplyWinners(i32 nFrom, i32 nSeat, TileId tile)
{
    const i32 nSeats = Seats();
    i32 nLast = -1;
    i32 nFound = 0;
    // The walk starts at the feeding seat, so winners on one tile are numbered in turn order from
    // it. If two seats win first in the hand, they get 1 and 2.
    i32 s = IsSeat(nFrom) ? nFrom : nSeat;
    for (i32 nStep = 0; nStep < nSeats && IsSeat(s); ++nStep)
    {
        if (tile >= 0 && m_aWinTile[s] == tile && m_aWinOrder[s] == 0)
        {
            m_aWinOrder[s] = ++m_nWinOrderCounter;
            if (m_nFirstWinner == -1)
                m_nFirstWinner = s;
            nLast = s;
            ++nFound;
        }
        s = CGameTableBase::GetNextTurnSeat(s);
    }
    // A tile that feeds more than one winner marks its source as the loser.
    if (nFound > 1)
        m_nLoserSeat = nFrom;
    // A robbed tile is still in the hand of the seat that wanted to kong it, so it is taken out
    // there and marked as discarded.
    if (IsSeat(nSeat) && m_aWinState[nSeat] == WIN_STATE_ROB_KONG && IsSeat(nFrom))
    {
        RemoveTileFromHand(nFrom, tile);
        SetTileState(tile, TILE_DISCARDED);
    }

    ClearPendingClaims();
    ClearClaimIntents();
    // Play resumes after the last winner numbered, and all winners are skipped because their
    // states are already set. When fewer than two seats remain the answer is -1 and the current
    // seat stays.
    const i32 nNext = GetNextTurnSeat(nLast >= 0 ? nLast : nSeat);
    if (nNext != -1)
        SetCurrentSeat(nNext);
    SetStatus((Status() & ~TS_TO_ACT) | TS_CLAIM_WINDOW);
    std::fill(std::begin(m_aClaimPriority), std::end(m_aClaimPriority), 0);

    if (IsSeat(nSeat))
    {
        for (i32 nOther = 0; nOther < nSeats; ++nOther)
        {
            if (nOther == nSeat)
                continue;
            // Keeps what the others had declared at the moment of this win: 1 for sing, 2 for
            // dance, 0 for neither. Sing takes precedence when both are set.
            m_aDeclarationsAtWin[nSeat][nOther] = m_aSing[nOther] != 0 ? 1 : (m_aDance[nOther] != 0 ? 2 : 0);
        }
    }
    return 4;
}

// Takes the won tile off the source's discards, unless nothing was won or the winner drew the tile
// itself. Seats between source and winner lose their passed faces, as with a meld claim.
i32 CVariantTable::RemoveClaimedTile(std::span<const i32> request, i32 n)
{
    if (n <= 0 || Word(request, REQ_WORD_HU_KIND) == HU_KIND_SELF_DRAWN)
        return 0;
    const i32 nFrom = Word(request, REQ_WORD_SOURCE);
    ClearPassedBetween(nFrom, Word(request, REQ_WORD_SEAT));
    RemoveFromDiscards(nFrom, Word(request, REQ_WORD_TILE));
    return 1;
}

// Finds who could win by robbing the kong and answers how many. Words 0 to 3 of out repeat the
// request, and word 4 + seat holds a robber's hu options; words of seats that cannot rob stay as
// the caller left them.
i32 CVariantTable::ListRobKongWinners(std::span<const i32> request, std::span<i32> out)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nFrom = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto test = [&](i32 nOther)
    {
        HuResult result;
        const i32 nHu = CheckHuForSeat(nOther, tile, &result, HU_ROB_KONG);
        if ((nHu & MJ_HU) == 0)
            return 0;
        if (4 + static_cast<std::size_t>(nOther) < out.size())
            out[4 + static_cast<std::size_t>(nOther)] = nHu;
        // The seat is reopened for an answer, which is what MustWaitForRob checks before it holds
        // the kong back.
        m_aClaimAnswered[nOther] = 0;
        return 1;
    };
    i32 nCount = 0;
    // A source other than the claiming seat means an exposed kong; equal seats mean an added one.
    // Each has its own rule option, and without it no robber is listed.
    if (nSeat != nFrom)
    {
        if (HasOption(RULE_ROB_EXPOSED_KONG))
        {
            for (i32 nOther = 0; nOther < Seats(); ++nOther)
            {
                if (nOther != nSeat && nOther != nFrom)
                    nCount += test(nOther);
            }
        }
    }
    else if (HasOption(RULE_ROB_ADDED_KONG))
    {
        for (i32 nOther = 0; nOther < Seats(); ++nOther)
        {
            if (m_aWinState[nOther] != 0)
                m_aClaimAnswered[nOther] = 1;
            else if (nOther != nSeat)
                nCount += test(nOther);
        }
    }
    const int anWords[] = {REQ_WORD_SEAT, REQ_WORD_SOURCE, REQ_WORD_TILE, REQ_WORD_KONG_KIND};
    for (std::size_t i = 0; i < 4 && i < out.size(); ++i)
        out[i] = Word(request, anWords[i]);
    // Copied last, so the stored record includes both the header words and the robbers' options.
    // Words beyond the end of out become 0.
    for (std::size_t i = 0; i < static_cast<std::size_t>(CLAIM_RECORD_WORDS); ++i)
        m_aLastClaimRecord[i] = i < out.size() ? out[i] : 0;
    return nCount;
}

// ---------------------------------------------------------------------------------------------
// End of the game

i32 CVariantTable::SetHuEndKind()
{
    SetEndKindWord(0);
    // WIN_STATE_READY is not counted as a win here, unlike in the turn order, where any non-zero
    // state takes a seat out.
    const i32 nWon = static_cast<i32>(std::count_if(m_aWinState, m_aWinState + Seats(),
                                                    [](i32 n) { return n != 0 && n != WIN_STATE_READY; }));
    if (nWon >= Seats() - 1)
    {
        SetEndKindWord(END_KIND_TEAM);
        return 8;
    }
    return 0;
}

// The arguments play no part. A draw answers 1, a game without winners 0, and otherwise the answer
// depends on whether the banker has a winning fan.
int CVariantTable::IsTeammate(int /*nArgA*/, int /*nArgB*/, int /*nSeat*/) const
{
    if ((EndKind() & END_KIND_DRAW) != 0)
        return 1;
    if (m_nWinnerCount == 0)
        return 0;
    return HasWinFan(Banker()) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Default throw and the hands log

i32 CVariantTable::FillDefaultThrow(std::span<i32> request)
{
    if (request.size() < static_cast<std::size_t>(REQ_THROW_WORDS))
        return 0;
    std::fill(request.begin() + REQ_WORD_THROW_TILES, request.begin() + REQ_THROW_WORDS, -1);
    request[REQ_WORD_THROW_COUNT] = 1;
    request[REQ_WORD_THROW_FLAG] = 1;
    const i32 nSeat = request[REQ_WORD_SEAT];
    if (IsSeat(nSeat) && m_aDefaultThrowTile[nSeat] != -1)
    {
        request[REQ_WORD_THROW_TILES] = m_aDefaultThrowTile[nSeat];
        return 1;
    }
    const bool bDeclared =
        IsSeat(nSeat) && (m_aTianJiao[nSeat] != 0 || m_aSing[nSeat] != 0 || m_aDance[nSeat] != 0);
    // Protection goes by face, so one protected tile covers all its copies. Entries below zero are
    // unused.
    const auto isProtected = [&](TileId tile)
    {
        const TileFace face = GetFaceOfTile(tile);
        return std::any_of(std::begin(m_aProtectedTiles), std::end(m_aProtectedTiles),
                           [&](TileId kept) { return kept >= 0 && GetFaceOfTile(kept) == face; });
    };
    const i32 nSize = static_cast<i32>(m_wall.size());
    TileId first = -1;
    TileId chosen = -1;
    for (i32 k = nSize - 1; k >= 0 && chosen < 0; --k)
    {
        // Slots are counted from the wall's start and visited backwards. With 108 slots and a
        // start of 50, k = 107 gives (50 + 107) % 108 = 49, the slot just before the start.
        const WallSlot& slot = m_wall[static_cast<std::size_t>((m_nWallStart + k) % nSize)];
        if (slot.nOwner != nSeat || slot.nState != TILE_HELD || slot.nTile < 0)
            continue;
        if (first < 0)
            first = slot.nTile;
        // A seat that has declared ignores the protection. Other seats keep looking for an
        // unprotected tile and fall back on the first held one when all are protected; with no
        // held tile the word becomes -1.
        if (bDeclared || !isProtected(slot.nTile))
            chosen = slot.nTile;
    }
    request[REQ_WORD_THROW_TILES] = chosen >= 0 ? chosen : first;
    return 1;
}

i32 CVariantTable::GetHandsLogSize()
{
    return 128 * Seats();
}

// Adds the bytes whole or not at all: on reaching the size limit or failing to get memory it
// answers false and the log stays as it was.
bool CVariantTable::AppendToHandsLog(std::span<const u8> bytes)
{
    const std::size_t nNeeded = m_nHandsLogLength + bytes.size();
    if (nNeeded > HANDS_LOG_MAX)
        return false;
    if (nNeeded > m_nHandsLogCapacity)
    {
        // Capacity doubles from 64, so 600 bytes needed gives 1024. Being a power of two, it also
        // cannot pass HANDS_LOG_MAX.
        std::size_t nCapacity = std::max<std::size_t>(m_nHandsLogCapacity, HANDS_LOG_INITIAL);
        while (nCapacity < nNeeded)
            nCapacity *= 2;
        auto pGrown = std::unique_ptr<u8[]>(new (std::nothrow) u8[nCapacity]);
        if (pGrown == nullptr)
            return false;
        // An empty log may have no block yet, so there is nothing to copy from.
        if (m_nHandsLogLength != 0)
            std::memcpy(pGrown.get(), m_pHandsLog.get(), m_nHandsLogLength);
        m_pHandsLog = std::move(pGrown);
        m_nHandsLogCapacity = nCapacity;
    }
    std::memcpy(m_pHandsLog.get() + m_nHandsLogLength, bytes.data(), bytes.size());
    m_nHandsLogLength = nNeeded;
    return true;
}

// Writes one entry of 32-bit words: the tick, the log code, the size from GetHandsLogSize, then
// every seat's hand. Answers 0 when the entry was dropped.
i32 CVariantTable::LogHands()
{
    const i32 nSeats = Seats();
    std::vector<i32> words;
    words.reserve(3 + static_cast<std::size_t>(nSeats) * VARIANT_HAND_SLOTS);
    words.push_back(static_cast<i32>(host::GetTickCount32()));
    words.push_back(HANDS_LOG_CODE);
    words.push_back(GetHandsLogSize());
    for (i32 nSeat = 0; nSeat < nSeats; ++nSeat)
    {
        // Each seat takes the full number of slots however few tiles it holds, so a reader can
        // find a hand by its position.
        std::array<TileId, VARIANT_HAND_SLOTS> held{};
        GetHeldTiles(nSeat, held);
        words.insert(words.end(), held.begin(), held.end());
    }
    const auto* pBytes = reinterpret_cast<const u8*>(words.data());
    return AppendToHandsLog({pBytes, words.size() * sizeof(i32)}) ? 1 : 0;
}

// Three closed ranges with gaps between them: 19840332 is accepted, 19840333 and 19840334 are not,
// and 19840335 is again.
i32 CVariantTable::IsTableEventCode(i32 nCode)
{
    return IsInRange(nCode, 19840324, 19840332) || IsInRange(nCode, 19840335, 19840337) ||
                   IsInRange(nCode, 19840340, 19840348)
               ? 1
               : 0;
}
