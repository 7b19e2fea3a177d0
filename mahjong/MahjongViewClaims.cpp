/*
 * Marks the hand tiles the player may pick, binds their clicks and turns the clock hand towards
 * the seat to act. The flower, chi and concealed kong passes all write the same m_bDimmed flag, so
 * the last one to run decides what is lit until ClearHandMarks wipes it. The clock direction and
 * the pending claim live in m_turnState, and SetTileAction derives a tile's click from them.
 * SetPendingClaim, RotateClockHand and RestoreClock therefore rebind the hand when their change
 * concerns the player's own turn or claim.
 */
#include "engine/core/EngineEvent.h"
#include "engine/objects/ImagePrimitive.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Faces stay below this; a count per face covers them all.
constexpr i32 FACE_LIMIT = 58;
// Seats take the even directions, seat times two; the odd ones are stops between two seats.
constexpr i32 DIRECTIONS = 8;

} // namespace

// SortHand refuses to start while this returns 1.
i32 CMahjongView::HasMarkedHandTile() const
{
    for (i32 i = 0; i < GetMaxHandTiles(); ++i)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (IsStandingShown(pTile) && pTile->m_bDimmed != 0)
            return 1;
    }
    return 0;
}

// The first pass counts flowers; the second runs only if there are some and dims the rest. One
// flower among fourteen standing tiles returns 1 and leaves thirteen dimmed.
i32 CMahjongView::CheckHandFlowers()
{
    i32 nFlowers = 0;
    for (i32 i = 0; i < GetMaxHandTiles(); ++i)
    {
        CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (!IsStandingShown(pTile))
            continue;
        // Cleared before the count is known, so old dimming goes even when the hand holds no
        // flower.
        pTile->m_bDimmed = 0;
        if (IsFlowerTile(pTile->m_nTileId) != 0)
            ++nFlowers;
    }
    if (nFlowers == 0)
        return 0;
    // A flower must be replaced before anything else: only the flowers stay playable.
    for (i32 i = 0; i < GetMaxHandTiles(); ++i)
    {
        CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (!IsStandingShown(pTile))
            continue;
        pTile->m_bDimmed = IsFlowerTile(pTile->m_nTileId) != 0 ? 0 : 1;
        pTile->m_bRaisedB = 0;
    }
    HideClaimButtons(0);
    return nFlowers;
}

void CMahjongView::HighlightChiCandidates()
{
    const ClaimOption& chi = m_claimOptions[2];
    // Keeps the span inside the array. A count of 0 or less gives an empty span, and then every
    // standing tile is dimmed.
    const i32 nCount = std::clamp(chi.nCandidateCount, 0, static_cast<i32>(chi.candidates.size()));
    const auto candidates = std::span(chi.candidates).first(static_cast<std::size_t>(nCount));
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
    {
        CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (!IsStandingShown(pTile))
            continue;
        // Ids are compared here, not faces, so a tile stays lit only if its own id is listed.
        pTile->m_bDimmed = std::ranges::find(candidates, pTile->m_nTileId) != candidates.end() ? 0 : 1;
    }
}

// Counts the faces first, then lights the standing tiles whose face came to exactly 4. A peng and
// its fourth tile in the hand give 3 + 1 and light that tile; three of a face in the hand stay
// dimmed.
void CMahjongView::HighlightConcealedKongs()
{
    std::array<i32, FACE_LIMIT> counts{};
    const auto faceOf = [this](const CMahjongTile& tile)
    { return ::GetTileFace(tile.m_nTileId, GetRuleFlags()); };
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        // A peng's three tiles count with the fourth in the hand; kongs and chis do not.
        if (pTile == nullptr || pTile->m_bShown == 0 || pTile->m_nMeldKind == 2 || pTile->m_nMeldKind == 3)
            continue;
        const i32 nFace = faceOf(*pTile);
        // A face outside the array is not counted, and the second pass dims such a tile by the
        // same range test.
        if (nFace >= 0 && nFace < FACE_LIMIT)
            ++counts[static_cast<std::size_t>(nFace)];
    }
    for (i32 i = 0; i < GetHandSlotCount(); ++i)
    {
        CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (!IsStandingShown(pTile))
            continue;
        const i32 nFace = faceOf(*pTile);
        const bool bKong = nFace >= 0 && nFace < FACE_LIMIT && counts[static_cast<std::size_t>(nFace)] == 4;
        pTile->m_bDimmed = bKong ? 0 : 1;
    }
}

// Covers hidden and melded tiles as well, which the highlighting passes leave untouched.
void CMahjongView::ClearHandMarks()
{
    for (i32 i = 0; i < GetMaxHandTiles(); ++i)
        if (CMahjongTile* pTile = GetHandTile(OWN_SEAT, i))
        {
            pTile->m_bDimmed = 0;
            pTile->m_bRaisedB = 0;
        }
}

i32 CMahjongView::IsJustDrew() const
{
    return m_turnState.bJustDrew;
}

// Negative values are ignored because -1 is what StopCountdown sets.
void CMahjongView::StartCountdown(i32 nSeconds)
{
    if (nSeconds >= 0 && m_pClockText != nullptr)
        m_pClockText->SetValue(nSeconds);
}

void CMahjongView::StopCountdown()
{
    if (m_pClockText != nullptr)
        m_pClockText->SetValue(-1);
}

i32 CMahjongView::GetPendingClaim() const
{
    return m_turnState.nPendingClaim;
}

void CMahjongView::SetPendingClaim(i32 nKind)
{
    // An unchanged kind does not rebind the hand.
    if (nKind == m_turnState.nPendingClaim)
        return;
    m_turnState.nPendingClaim = nKind;
    RefreshHandTileActions();
}

void CMahjongView::ClearTurnState()
{
    m_turnState = {};
}

// Records the new direction at once, then queues the stops on the way for StepClockHand to show
// one by one. Until the last step, GetClockDirection is ahead of nClockShown.
void CMahjongView::RotateClockHand(i32 nFrom, i32 nTo)
{
    m_turnState.nClockDirection = nTo;
    // The hand becomes playable or idle only when the player's own turn begins or ends.
    if (nFrom == OWN_DIRECTION || nTo == OWN_DIRECTION)
        RefreshHandTileActions();
    if (nFrom == nTo || nTo % 2 != 0)
        return;
    // A rotation still running would step through the list about to be filled.
    if (m_clockStepKey != 0)
        CancelAction(m_clockStepKey);
    m_clockStepKey = 0;
    // Minus one marks a slot with nothing to show.
    m_clockSteps.fill(-1);
    std::size_t nSteps = 0;
    const auto add = [this, &nSteps](i32 nDirection)
    { m_clockSteps[nSteps++] = (nDirection + DIRECTIONS) % DIRECTIONS; };
    switch (std::abs(nTo - nFrom))
    {
    // From 2 to 6 the stops are 1, 0, 7 and 6; adding DIRECTIONS before the remainder turns -1
    // into 7.
    case 4:
        // Always the same way round, down through the numbers.
        for (i32 k = 1; k <= 4; ++k)
            add(nFrom - k);
        break;
    // The short way crosses from 7 to 0: 0 to 6 goes 7, 6, and 6 to 0 goes 7, 0.
    case 6:
        add(7);
        add(nTo);
        break;
    // From 2 to 4 the stops are 3, 4, and back they are 3, 2.
    case 2:
        add(nTo > nFrom ? nFrom + 1 : nFrom - 1);
        add(nTo);
        break;
    default:
        break;
    }
    // A repeat of no count would never end.
    if (nSteps == 0)
        return;
    const engine::EngineEvent step = engine::MakeEngineEvent(
        GetId(), CMD_MJ_CLOCK_STEP, reinterpret_cast<std::uintptr_t>(m_clockSteps.data()));
    m_clockStepKey = StartEventRepeat(CLOCK_STEP_MS, static_cast<i32>(nSteps), &step);
}

// Shows the first unused stop and marks it used, so each call moves one stop further.
void CMahjongView::StepClockHand(std::intptr_t nSteps)
{
    // Only the view's own list is ever sent; any other value is no step list.
    if (nSteps != reinterpret_cast<std::intptr_t>(m_clockSteps.data()))
        return;
    const auto it = std::ranges::find_if(m_clockSteps, [](i32 n) { return n >= 0 && n <= DIRECTIONS; });
    if (it == m_clockSteps.end())
        return;
    m_turnState.nClockShown = *it == DIRECTIONS ? 0 : *it;
    *it = -1;
    if (m_pClockHand != nullptr)
    {
        m_pClockHand->SetFrame(static_cast<u32>(m_turnState.nClockShown));
        m_pClockHand->Invalidate();
    }
}

i32 CMahjongView::GetClockDirection() const
{
    return m_turnState.nClockDirection;
}

// Jumps without steps. A direction outside 0 to 7 is stored but not drawn.
void CMahjongView::SetClockDirection(i32 nDirection)
{
    m_turnState.nClockDirection = nDirection;
    m_turnState.nClockShown = nDirection;
    if (m_pClockHand != nullptr && nDirection >= 0 && nDirection < DIRECTIONS)
    {
        m_pClockHand->SetFrame(static_cast<u32>(nDirection));
        m_pClockHand->Invalidate();
    }
}

void CMahjongView::RestoreClock()
{
    m_turnState.bRestored = 1;
    m_turnState.bRestoredClock = 1;
    m_turnState.bJustDrew = 1;
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    StartCountdown(pData->HasStatusFlag100() ? pData->GetThrowWaitSeconds() : pData->GetClaimWaitSeconds());
    // A chair the table does not have points nowhere.
    const i32 nSeat = ChairToSeat(pData->GetCurrentChair());
    if (nSeat < 0)
        return;
    // Seat 3, for example, gives direction 6.
    SetClockDirection(nSeat * 2);
    if (nSeat * 2 == OWN_DIRECTION)
        RefreshHandTileActions();
}

void CMahjongView::SetTileAction(CMahjongTile* pTile)
{
    if (pTile == nullptr)
        return;
    // Tested before the claim: while the clock points elsewhere, a pending claim makes no tile
    // clickable.
    if (m_turnState.nClockDirection != OWN_DIRECTION)
    {
        pTile->BindViewEvents(CMD_MJ_TILE_IDLE);
        return;
    }
    switch (m_turnState.nPendingClaim)
    {
    case 0:
        // Without a claim, a tile can be clicked only while there is a drawn tile.
        pTile->BindViewEvents(HasDrawnTile(OWN_SEAT) != 0 ? CMD_MJ_TILE_CLICK : CMD_MJ_TILE_IDLE);
        break;
    case 1:
        pTile->BindViewEvents(CMD_MJ_TILE_PENG_CHOICE);
        break;
    case 2:
        pTile->BindViewEvents(CMD_MJ_TILE_GANG_CHOICE);
        break;
    case 3:
        pTile->BindViewEvents(CMD_MJ_TILE_CHI_CHOICE);
        break;
    default:
        // A hu being chosen keeps the click as it was.
        break;
    }
}

// Onlookers get no bindings here, and only standing shown tiles are touched.
void CMahjongView::RefreshHandTileActions()
{
    if (IsLookingOn())
        return;
    for (i32 i = GetHandSlotCount() - 1; i >= 0; --i)
        if (CMahjongTile* pTile = GetHandTile(OWN_SEAT, i); IsStandingShown(pTile))
            SetTileAction(pTile);
}
