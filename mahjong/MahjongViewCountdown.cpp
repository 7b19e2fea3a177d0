#include "engine/core/EngineEvent.h"
#include "engine/core/Rect.h"
#include "engine/core/UserNotice.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>

namespace
{

// The claim blocks by kind: the block number is the kind less one.
constexpr std::size_t GANG_BLOCK = 1;
constexpr std::size_t HU_BLOCK = 3;
// A meld kind of the row: the three tiles of an exposed peng, a kong, a run.
constexpr i32 MELD_PENG = 1;
constexpr i32 MELD_KONG = 2;
constexpr i32 MELD_CHI = 3;

constexpr const char* GANG_PICTURE = "btn_Gang_big";
constexpr const char* CHI_PICTURE = "btn_Chi_big";
// The row's button size when there is no pass button to measure.
constexpr i32 DEFAULT_BUTTON_SIZE = 43;
constexpr i32 ROW_MARGIN = 10;
constexpr i32 ROW_GAP = 15;
constexpr i32 CLAIM_ROW_SMALL_HEIGHT = 600;
constexpr i32 SMALL_ROW_GAP = 5;
constexpr i32 ROW_RISE = 35;
constexpr i32 ROW_INSET = 10;
constexpr i32 CLOCK_RISE = 35;
constexpr u32 CLOCK_TICK_MS = 1000;
// The status word's mark that the banker's dealt hand already wins.
constexpr i32 BANKER_WINS_MARK = 8;
constexpr i32 FACE_COUNTERS = 64;
constexpr i32 KONG_TILES = 4;

void ShowCountdownPart(engine::EngineNode* pNode, engine::Toggle show)
{
    if (pNode == nullptr)
        return;
    if (show == engine::Toggle::On)
        pNode->Show();
    else
        pNode->Hide();
    pNode->Invalidate();
}

void PlaceCountdownPart(engine::EngineNode* pNode, i32 x, i32 y)
{
    if (pNode == nullptr)
        return;
    pNode->MoveTo(x, y);
    pNode->Invalidate();
}

} // namespace

engine::Button* CMahjongView::GetClaimButton(i32 nKind) const
{
    switch (nKind)
    {
    case CLAIM_PENG:
        return m_buttons[BTN_PENG];
    case CLAIM_GANG:
        return m_buttons[BTN_GANG];
    case CLAIM_CHI:
        return m_buttons[BTN_CHI];
    case CLAIM_HU:
        return m_buttons[BTN_HU];
    case CLAIM_PASS:
        return m_buttons[BTN_PASS];
    default:
        return nullptr;
    }
}

bool CMahjongView::IsChiAllowed() const
{
    const CMahjongTableData* pData = GetTableData();
    return pData != nullptr && pData->GetStateWord28() != 0;
}

void CMahjongView::LayoutClock()
{
    engine::Rect area;
    GetRect(area);
    const i32 nWidth = area.right - area.left;
    const i32 nHeight = area.bottom - area.top;
    // Both stand left of the centre by half the hand's width, the digits one pixel further right.
    const i32 nHandWidth = m_pClockHand != nullptr ? Truncated(m_pClockHand->GetWidth()) : 0;
    const i32 x = area.left + nWidth / 2 - nHandWidth / 2;
    const i32 y = area.top + nHeight / 2 - CLOCK_RISE;
    PlaceCountdownPart(m_pClockHand, x, y);
    PlaceCountdownPart(m_pClockText, x + 1, y);
}

void CMahjongView::LayoutClaimButtons()
{
    engine::Rect area;
    GetRect(area);
    const engine::Button* pPass = m_buttons[BTN_PASS];
    const i32 bw = pPass != nullptr ? Truncated(pPass->GetWidth()) : DEFAULT_BUTTON_SIZE;
    const i32 p = GetScreenHeight() <= CLAIM_ROW_SMALL_HEIGHT ? 0 : ROW_MARGIN;
    const bool bChi = IsChiAllowed();
    const i32 n = bChi ? 5 : 4;
    const i32 W = area.right - area.left;
    // The row is centred in the right half of the view.
    const i32 x0 = area.left + p + bw / 2 + W / 2 + (W / 2 - n * bw - ROW_INSET) / 2;
    const i32 y = GetClaimRowY();
    PlaceCountdownPart(m_buttons[BTN_PASS], x0 - ROW_INSET, y);
    PlaceCountdownPart(m_buttons[BTN_HU], x0 + bw, y);
    PlaceCountdownPart(m_buttons[BTN_GANG], x0 + 2 * bw, y);
    PlaceCountdownPart(m_buttons[BTN_PENG], x0 + 3 * bw, y);
    if (bChi)
        PlaceCountdownPart(m_buttons[BTN_CHI], x0 + 4 * bw, y);
}

i32 CMahjongView::GetClaimRowY() const
{
    engine::Rect area;
    GetRect(area);
    const engine::Button* pPass = m_buttons[BTN_PASS];
    const i32 bh = pPass != nullptr ? Truncated(pPass->GetHeight()) : DEFAULT_BUTTON_SIZE;
    const i32 g = GetScreenHeight() <= CLAIM_ROW_SMALL_HEIGHT ? SMALL_ROW_GAP : ROW_GAP;
    return area.bottom - ROW_RISE - m_tileMetrics[1] - bh / 2 - g;
}

void CMahjongView::ShowClaimBar(i32 bShow)
{
    const bool bOn = bShow != 0 && !IsLookingOn();
    const engine::Toggle show = bOn ? engine::Toggle::On : engine::Toggle::Off;
    for (ViewButton button : {BTN_PASS, BTN_HU, BTN_GANG, BTN_PENG})
        ShowCountdownPart(m_buttons[button], show);
    // A table without runs never shows the chi button.
    ShowCountdownPart(m_buttons[BTN_CHI], bOn && IsChiAllowed() ? engine::Toggle::On : engine::Toggle::Off);
}

void CMahjongView::HideClaimButtons(i32 bEnable)
{
    for (i32 nKind : {CLAIM_PENG, CLAIM_GANG, CLAIM_CHI, CLAIM_HU, CLAIM_PASS})
        ShowClaimButton(nKind, bEnable);
}

void CMahjongView::ShowClaimButton(i32 nKind, i32 bEnable)
{
    if (IsLookingOn())
        return;
    engine::Button* pButton = GetClaimButton(nKind);
    if (pButton == nullptr)
        return;
    if (bEnable != 0)
    {
        engine::FlashMainWindow();
        pButton->Enable(engine::Toggle::On);
        return;
    }
    // A choice among several kongs or runs showed "btn_Xiao_big": the button's own picture comes
    // back first, so that the disabled frame shows on it.
    if (nKind == CLAIM_CHI)
    {
        m_bChiButtonIsChi = 1;
        pButton->SetPicture(FindResource(CHI_PICTURE, 0), engine::ImagePrimitive::SizeMode::FromRecord);
    }
    else if (nKind == CLAIM_GANG)
    {
        m_bGangButtonIsGang = 1;
        pButton->SetPicture(FindResource(GANG_PICTURE, 0), engine::ImagePrimitive::SizeMode::FromRecord);
    }
    pButton->Enable(engine::Toggle::Off);
}

void CMahjongView::CancelPendingClaim()
{
    if (IsLookingOn())
        return;
    HideClaimButtons(0);
    if (GetPendingClaim() == 0)
        return;
    SetPendingClaim(0);
    ClearHandMarks();
    RedrawSeatTiles(OWN_SEAT);
}

void CMahjongView::OnTurnChanged()
{
    LayoutClaimButtons();
    HideClaimButtons(0);
    const bool bLookOn = IsLookingOn();
    ShowClaimBar(bLookOn ? 0 : 1);
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr || bLookOn || ChairToSeat(pData->GetCurrentChair()) != OWN_SEAT)
        return;
    static_cast<void>(CheckHandFlowers());
    OnOwnHandChanged();
    CheckOwnHandOptions();
    OfferBankerWin(pData->GetStateWord15());
}

void CMahjongView::StartClock()
{
    ShowCountdownPart(m_pClockHand, engine::Toggle::On);
    // One tick at a time: a clock started again (a table rebuilt while it ran) replaces its action.
    if (m_clockActionKey != 0)
        CancelAction(m_clockActionKey);
    const engine::EngineEvent tick = engine::MakeEngineEvent(GetId(), CMD_MJ_CLOCK_TICK);
    m_clockActionKey = StartEventRepeat(CLOCK_TICK_MS, -1, &tick);
    ShowCountdownPart(m_pClockText, engine::Toggle::On);
    EndOwnAutoPlay();
}

void CMahjongView::StopClock()
{
    ShowCountdownPart(m_pClockHand, engine::Toggle::Off);
    if (m_clockActionKey != 0)
        CancelAction(m_clockActionKey);
    m_clockActionKey = 0;
    ShowCountdownPart(m_pClockText, engine::Toggle::Off);
    EndOwnAutoPlay();
}

void CMahjongView::EndOwnAutoPlay()
{
    SetAutoPlayState(0);
    // The auto-play that ends is mine: my own board's mark goes, not another player's.
    if (CMahjongPlayerBoard* pBoard = GetBoard(OWN_SEAT))
        pBoard->SetAutoPlay(0);
}

void CMahjongView::OnCountdownExpired()
{
    if (IsLookingOn())
        return;
    HideClaimButtons(0);
    if (m_bAwaitingClaimResult == 0)
    {
        if (GetPendingClaim() == CLAIM_CHI)
            ClearHandMarks();
    }
    else if (RepeatAwaitedClaim())
        return;
    const bool bOwnTurn = GetClockDirection() == OWN_DIRECTION;
    if (bOwnTurn && GetPendingClaim() == CLAIM_GANG)
    {
        // The kong choice of the own turn is dropped; the throw below follows.
        SetPendingClaim(0);
        ClearHandMarks();
        RedrawSeatTiles(OWN_SEAT);
    }
    if (m_bAwaitingClaimResult != 0 && GetPendingClaim() == CLAIM_CHI)
    {
        if (DoChi() != 0)
            return;
        m_bAwaitingClaimResult = 0;
        ClearHandMarks();
        RedrawSeatTiles(OWN_SEAT);
        DrawAtExpiry();
        return;
    }
    if (bOwnTurn && HasDrawnTile(OWN_SEAT) != 0)
    {
        ClearHandMarks();
        m_bAwaitingClaimResult = 0;
        const CMahjongTile* pDrawn = GetHandTile(OWN_SEAT, 0);
        if (pDrawn != nullptr && IsFlowerTile(pDrawn->m_nTileId) != 0)
            static_cast<void>(DoFlowerReplace(0));
        else
            static_cast<void>(DiscardTile(0));
        // The player let the time run out: the server is asked to play for him.
        ToggleAutoPlay();
        return;
    }
    // The seat before mine threw and nobody claimed: my turn begins with a draw.
    if (bOwnTurn && HasThrownTile(GetNextSeat(OWN_SEAT)) != 0)
        DrawAtExpiry();
}

bool CMahjongView::RepeatAwaitedClaim()
{
    switch (GetPendingClaim())
    {
    case CLAIM_PENG:
        SetPendingClaim(0);
        static_cast<void>(DoPeng());
        return true;
    case CLAIM_GANG:
        SetPendingClaim(0);
        RepeatAwaitedKong();
        return true;
    case CLAIM_HU:
        SetPendingClaim(0);
        static_cast<void>(DoHu());
        m_bAwaitingClaimResult = 0;
        return true;
    default:
        return false;
    }
}

void CMahjongView::RepeatAwaitedKong()
{
    if (HasDrawnTile(OWN_SEAT) == 0)
    {
        static_cast<void>(DoMingGang());
        m_bAwaitingClaimResult = 0;
        return;
    }
    // A kong from the own hand: only an added kong (the selected tile on an exposed peng) is sent
    // again; anything else is dropped.
    TileList selected{};
    ClearTileList(selected);
    if (GetSelectedHandTileIds(selected) == 1)
    {
        CMahjongTile* pSelected = GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, selected[0]));
        TileList same{};
        ClearTileList(same);
        FindSameTiles(pSelected, same);
        const CMahjongTile* pPeng = GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, same[0]));
        if (pSelected != nullptr && pPeng != nullptr && pPeng->m_nMeldKind == MELD_PENG &&
            DoBuGang(pSelected) != 0)
            return;
    }
    m_bAwaitingClaimResult = 0;
}

void CMahjongView::DrawAtExpiry()
{
    // Written as it stands: the tiles' clicks follow with the draw.
    m_turnState.nPendingClaim = 0;
    m_turnState.bJustDrew = 1;
    const CMahjongTableData* pData = GetTableData();
    StartCountdown(pData != nullptr ? pData->GetThrowWaitSeconds() : -1);
    static_cast<void>(OnDraw());
}

i32 CMahjongView::IsClaimButtonEnabled(i32 nKind) const
{
    if (IsLookingOn())
        return 0;
    const engine::Button* pButton = GetClaimButton(nKind);
    return pButton != nullptr && pButton->IsInteractive() ? 1 : 0;
}

bool CMahjongView::IsKongCountedPlace(const CMahjongTile* pTile)
{
    // Free tiles and an exposed peng's three count; a kong's and a run's do not.
    return pTile != nullptr && pTile->m_bShown != 0 && pTile->m_nMeldKind != MELD_KONG &&
           pTile->m_nMeldKind != MELD_CHI;
}

bool CMahjongView::IsOwnKongPlace(const CMahjongTile* pTile) const
{
    return IsKongCountedPlace(pTile);
}

void CMahjongView::CheckOwnHandOptions()
{
    if (HasDrawnTile(OWN_SEAT) == 0)
        return;
    TileList hand{};
    ClearTileList(hand);
    const i32 nPlaces = std::min(GetHandSlotCount(), ROW_PLACES);
    for (i32 i = 0; i < nPlaces; ++i)
        if (const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i); IsOwnKongPlace(pTile))
            hand[static_cast<std::size_t>(i)] = pTile->m_nTileId;
    ClaimOption& gang = m_claimOptions[GANG_BLOCK];
    ClearTileList(gang.candidates);
    const i32 nFound = ::CanAnGang(hand, JokerTile1(), JokerTile2(), GetRuleFlags(), gang.candidates);
    i32 bOffered = 0;
    if ((nFound & MJ_GANG) != 0)
    {
        i32 n = CountTileList(gang.candidates);
        gang.nCandidateCount = n;
        // A candidate lying in a meld is no kong to make: each one found lowers the count, and
        // the count bounds the candidates looked at.
        for (i32 k = 0; k < n; ++k)
        {
            const CMahjongTile* pTile =
                GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, gang.candidates[static_cast<std::size_t>(k)]));
            if (pTile != nullptr && pTile->m_bOccupied == 0)
                --n;
        }
        bOffered = n > 0 ? 1 : 0;
    }
    gang.bOffered = bOffered;
    ShowClaimButton(CLAIM_GANG, bOffered);
}

void CMahjongView::OfferBankerWin(i32 nStatusWord)
{
    if (HasDrawnTile(OWN_SEAT) == 0)
        return;
    ClaimOption& hu = m_claimOptions[HU_BLOCK];
    if (const CMahjongTile* pDrawn = GetHandTile(OWN_SEAT, 0))
        hu.nTile = pDrawn->m_nTileId;
    hu.bOffered = (nStatusWord & BANKER_WINS_MARK) != 0 ? 1 : 0;
    ShowClaimButton(CLAIM_HU, hu.bOffered);
}

i32 CMahjongView::CountKongGroups()
{
    std::array<i32, FACE_COUNTERS> counts{};
    const auto faceOf = [this](const CMahjongTile& tile)
    { return ::GetTileFace(tile.m_nTileId, GetRuleFlags()); };
    const auto isKongFace = [&counts](i32 nFace)
    { return nFace >= 0 && nFace < FACE_COUNTERS && counts[static_cast<std::size_t>(nFace)] == KONG_TILES; };
    const i32 nPlaces = std::min(GetHandSlotCount(), ROW_PLACES);
    for (i32 i = 0; i < nPlaces; ++i)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (!IsKongCountedPlace(pTile))
            continue;
        const i32 nFace = faceOf(*pTile);
        if (nFace >= 0 && nFace < FACE_COUNTERS)
            ++counts[static_cast<std::size_t>(nFace)];
    }
    const auto nGroups = static_cast<i32>(std::ranges::count(counts, KONG_TILES));
    if (nGroups != 1)
        return nGroups;
    // The only kong is chosen at once: its first standing tile is selected.
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
    {
        CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (IsStandingShown(pTile) && isKongFace(faceOf(*pTile)))
        {
            pTile->m_bRaisedB = 1;
            break;
        }
    }
    return nGroups;
}
