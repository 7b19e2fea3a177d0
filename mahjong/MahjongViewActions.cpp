/*
 * Turns the own player's button presses and tile clicks into requests and, once a request is
 * accepted, into changes of the own row, melds, clock and buttons. The button handlers turn away a
 * player who is looking on, then start a Do method, which sends, reads the result and redraws. A
 * claim answered with ERR_CLAIM_PENDING leaves m_bAwaitingClaimResult at 1 and its kind in
 * m_turnState.nPendingClaim, and the table waits. Chi and a choice among several kongs take two
 * steps: the button opens the choice and a tile click finishes it. Replacement tiles travel on as
 * a delayed event that carries a copy of the reply.
 */
#include "engine/core/EngineEvent.h"
#include "engine/core/UserNotice.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/WaitCursor.h"

#include <algorithm>
#include <cstring>

namespace
{

// The drawn tile comes down to its place from this far up and left.
constexpr double DRAWN_LIFT = 10.0;
constexpr double DRAWN_SPEED = 4.0;
constexpr double DRAWN_ACCELERATION = 1.0;
// A concealed kong gives this much more time than the clock still shows.
constexpr i32 AN_GANG_EXTRA_SECONDS = 3;
// The seat after the own one, in pointer directions.
constexpr i32 NEXT_DIRECTION = 4;

// The action voices by index.
constexpr i32 VOICE_PENG = 0;
// OnGangButton picks between these two: the first for a kong from the own row, the second for one
// on another seat's discard.
constexpr i32 VOICE_GANG_OWN = 2;
constexpr i32 VOICE_GANG_ON_DISCARD = 4;
constexpr i32 VOICE_CHI = 8;
constexpr i32 VOICE_FLOWER = 12;

// The meld kinds of an own row's tile.
constexpr i32 ACTION_MELD_LOOSE = 0;
// KongWithSelected tells an added kong from a concealed one by this kind.
constexpr i32 ACTION_MELD_PENG = 1;

// The span only looks into the list, so the list must outlive it. It takes places 0 to 2 without
// checking how many were filled.
[[nodiscard]] std::span<const i32, 3> FirstThreeOf(const CMahjongView::TileList& ids)
{
    return std::span<const i32, 3>(ids.data(), 3);
}

} // namespace

// Returns 0 with the table untouched when the draw fails, and 1 once the reply has been worked
// through, even if no tile could be placed.
i32 CMahjongView::OnDraw()
{
    DrawReply reply{};
    if (!SendDraw(reply))
        return 0;
    if (!IsLookingOn())
        engine::FlashMainWindow();
    // A new draw ends the wait for an earlier claim.
    m_bAwaitingClaimResult = 0;
    PlaySound("SndCatch");
    // The tile seat 0 threw was not claimed: it lies with its discards now.
    MoveThrownToDiscards(0);
    RedrawDiscards(0);
    CMahjongTile* pTile = PlaceDrawnTile(OWN_SEAT, static_cast<i32>(reply.nPlacement), reply.nTile);
    RefreshHandTileActions();
    if (pTile != nullptr)
        LandDrawnTile(*pTile);
    // Wins and kongs are looked for only when this check returns 0; otherwise the flower has to be
    // dealt with first.
    if (CheckHandFlowers() == 0)
    {
        OnOwnHandChanged();
        CheckOwnHandOptions();
        OfferBankerWin(static_cast<i32>(reply.aRest[0]));
    }
    return 1;
}

// Returns 1 only when the meld is laid. A held claim and a refused one both return 0, and only
// m_bAwaitingClaimResult tells them apart.
i32 CMahjongView::DoPeng()
{
    ClaimRecord record{};
    switch (SendPeng(record))
    {
    case ERR_CLAIM_PENDING:
        // Nothing is drawn yet: the tiles stay in the row until the claim is decided.
        m_bAwaitingClaimResult = 1;
        m_turnState.nPendingClaim = CLAIM_PENG;
        return 0;
    case ERR_OK:
        break;
    default:
        return 0;
    }
    m_bAwaitingClaimResult = 0;
    SetPendingClaim(0);
    m_turnState.bJustDrew = 0;
    if (const CMahjongTableData* pData = GetTableData())
        StartCountdown(pData->GetThrowWaitSeconds());
    PointToOwnSide();
    DrawMeld(OWN_SEAT, CLAIM_PENG, record, 0);
    RedrawSeatTiles(OWN_SEAT);
    OnOwnHandChanged();
    return 1;
}

// Needs a pair from the own hand to go with chi.nTile. Two selected tiles are the pair; with one
// selected and four candidates the run is still open, so it returns 0 and sends nothing. On
// success it returns the rule found by CanChi, which is never 0 there.
i32 CMahjongView::DoChi()
{
    const ClaimOption& chi = m_claimOptions[CLAIM_BLOCK_CHI];
    TileList selected{};
    ClearTileList(selected);
    const i32 nSelected = GetSelectedHandTileIds(selected);
    std::array<i32, 2> pair{};
    // One tile chosen with only one run possible: the run's two candidates are the pair.
    if (nSelected == 2)
        pair = {selected[0], selected[1]};
    else if (nSelected == 1 && chi.nCandidateCount == 2)
        pair = {chi.candidates[0], chi.candidates[1]};
    else
        return 0;
    TileList hand{};
    TileList out{};
    ClearTileList(hand);
    ClearTileList(out);
    // The other places stay cleared, so CanChi judges these two tiles and not the whole hand.
    hand[0] = pair[0];
    hand[1] = pair[1];
    // The run is checked here before anything is sent, so a pair that makes no run costs no
    // request.
    const i32 nRule = CanChi(hand, chi.nTile, out);
    if (nRule == 0)
        return 0;
    ClaimRecord record{};
    switch (SendChi(pair, record))
    {
    case ERR_CLAIM_PENDING:
        m_bAwaitingClaimResult = 1;
        m_turnState.nPendingClaim = CLAIM_CHI;
        return 0;
    case ERR_OK:
        break;
    default:
        return 0;
    }
    // Reached only after acceptance: a held or refused chi leaves the buttons and the raised tiles
    // as they are.
    HideClaimButtons(0);
    m_bAwaitingClaimResult = 0;
    m_turnState.nPendingClaim = 0;
    m_turnState.bJustDrew = 0;
    if (const CMahjongTableData* pData = GetTableData())
        StartCountdown(pData->GetThrowWaitSeconds());
    DrawMeld(OWN_SEAT, CLAIM_CHI, record, 0);
    ClearHandMarks();
    RedrawSeatTiles(OWN_SEAT);
    OnOwnHandChanged();
    CheckOwnHandOptions();
    return nRule;
}

// Returns 1 only when a replacement tile is on its way. A 0 can also mean that the flower has left
// the hand but the reply brought no tile (-1), so it does not prove that nothing changed.
i32 CMahjongView::DoFlowerReplace(i32 nPlace)
{
    const CMahjongTile* pFlower = GetHandTile(OWN_SEAT, nPlace);
    if (pFlower == nullptr)
        return 0;
    // From here on the flower is known by its id, which both the request and the removal from the
    // row use.
    const i32 nFlowerId = pFlower->m_nTileId;
    PlayActionVoice(OWN_SEAT, GetActionVoiceName(VOICE_FLOWER));
    DrawReply reply{};
    if (!SendFlowerReplace(nFlowerId, reply))
        return 0;
    HideClaimButtons(0);
    SetPendingClaim(0);
    m_turnState.bJustDrew = 0;
    const CMahjongTableData* pData = GetTableData();
    if (pData != nullptr)
        StartCountdown(pData->GetThrowWaitSeconds());
    PointToOwnSide();
    PlaySound("SndCatch");
    if (CMahjongTile* pTaken = TakeTileFromSeat(OWN_SEAT, nFlowerId))
    {
        if (CMahjongPlayerBoard* pBoard = GetBoard(OWN_SEAT))
            pBoard->AddFlower();
        pTaken->Reset();
        pTaken->UpdateLayout();
    }
    ClearHandMarks();
    InsertDrawnTile(OWN_SEAT);
    RedrawSeatTiles(OWN_SEAT);
    if (reply.nTile == -1)
    {
        // The wall gave nothing in its place: the turn goes on to the next seat.
        if (pData != nullptr)
            StartCountdown(pData->GetClaimWaitSeconds());
        RotateClockHand(OWN_DIRECTION, NEXT_DIRECTION);
        return 0;
    }
    // The new tile is not placed here; the delayed event brings it in.
    SendReplacementLater(CMD_MJ_FLOWER_TILE, RecordBytes(reply));
    return 1;
}

// Lays a kong on another seat's discard. OnGangButton calls it only after the claim itself was
// sent with success.
i32 CMahjongView::DoMingGang()
{
    if (IsLookingOn())
        return 0;
    // Lives until the method returns, by whichever path.
    const CWaitCursor waitCursor;
    ClaimRecord record{};
    DrawReply reply{};
    switch (SendMingGang(record, reply))
    {
    case ERR_CLAIM_PENDING:
        m_bAwaitingClaimResult = 1;
        m_turnState.nPendingClaim = CLAIM_GANG;
        RedrawSeatTiles(OWN_SEAT);
        return 0;
    case ERR_OK:
        break;
    default:
        return 0;
    }
    m_bAwaitingClaimResult = 0;
    m_turnState.bJustDrew = 0;
    SetPendingClaim(0);
    if (const CMahjongTableData* pData = GetTableData())
        StartCountdown(pData->GetThrowWaitSeconds());
    PointToOwnSide();
    DrawMingGang(OWN_SEAT, record, 0);
    RedrawSeatTiles(OWN_SEAT);
    SendReplacementLater(CMD_MJ_KONG_TILE, RecordBytes(reply));
    return 1;
}

// Lays a concealed kong. It knows no held state: the request either succeeds or changes nothing in
// the row beyond closing an open choice.
i32 CMahjongView::DoAnGang(CMahjongTile* pTile)
{
    if (pTile == nullptr)
        return 0;
    const CWaitCursor waitCursor;
    ClaimRecord record{};
    DrawReply reply{};
    if (!SendAnGang(pTile->m_nTileId, record, reply))
    {
        // A refused kong is not asked again; an open choice among kongs closes.
        if (m_bGangButtonIsGang == 0)
            CloseKongChoice();
        return 0;
    }
    // The record keeps the replacement tile with the kong, as the notifications carry it.
    record.nPlacement = static_cast<u32>(reply.nTile);
    m_turnState.bJustDrew = 0;
    SetPendingClaim(0);
    // With 7 seconds left the clock restarts at 10; the other kongs restart it at the full throw
    // time.
    StartCountdown(GetCountdown() + AN_GANG_EXTRA_SECONDS);
    DrawAnGang(OWN_SEAT, record, 0);
    ClearHandMarks();
    RedrawSeatTiles(OWN_SEAT);
    ShowClaimButton(CLAIM_GANG, 0);
    SendReplacementLater(CMD_MJ_KONG_TILE, RecordBytes(reply));
    return 1;
}

// Adds a tile to a peng already laid. This takes two requests, the announcement and then the kong,
// and the second may be held. A repeat finds m_bAwaitingClaimResult at 1 and sends only the
// second.
i32 CMahjongView::DoBuGang(CMahjongTile* pTile)
{
    if (pTile == nullptr)
        return 0;
    const CWaitCursor waitCursor;
    TileList same{};
    ClearTileList(same);
    FindSameTiles(pTile, same);
    ClaimOption& gang = m_claimOptions[CLAIM_BLOCK_GANG];
    // The tile comes from the own row, so the option names the own chair as its source. This is
    // set before either request and stays set if one fails.
    gang.nTile = pTile->m_nTileId;
    gang.nSourceChair = MyChair();
    // The kong is announced once; its repeat after a wait goes straight to the kong.
    if (m_bAwaitingClaimResult == 0)
    {
        GangClaimReply claimed{};
        if (!SendGangClaimFromHand(FirstThreeOf(same), claimed))
            return 0;
    }
    ClaimRecord record{};
    DrawReply reply{};
    const CMahjongTableData* pData = GetTableData();
    switch (SendBuGang(FirstThreeOf(same), record, reply))
    {
    case ERR_CLAIM_PENDING:
        // Another seat may rob the kong: no win of the own hand meanwhile.
        ShowClaimButton(CLAIM_HU, 0);
        // The clock now shows the time for claims, not for a throw, because the own turn stands
        // still until the kong is decided.
        if (pData != nullptr)
            StartCountdown(pData->GetClaimWaitSeconds());
        m_bAwaitingClaimResult = 1;
        m_turnState.nPendingClaim = CLAIM_GANG;
        RedrawSeatTiles(OWN_SEAT);
        return 0;
    case ERR_OK:
        break;
    default:
        return 0;
    }
    // DrawBuGang gets the replacement in this field, while DoAnGang passes it in nPlacement.
    record.nReplacementTile = reply.nTile;
    m_bAwaitingClaimResult = 0;
    m_turnState.nPendingClaim = 0;
    m_turnState.bJustDrew = 0;
    if (pData != nullptr)
        StartCountdown(pData->GetThrowWaitSeconds());
    DrawBuGang(OWN_SEAT, record, 0);
    ClearHandMarks();
    RedrawSeatTiles(OWN_SEAT);
    ShowClaimButton(CLAIM_GANG, 0);
    SendReplacementLater(CMD_MJ_KONG_TILE, RecordBytes(reply));
    return 1;
}

// Sends the win and draws nothing itself. A return of 1 means that the request was answered and is
// not held, not that the win was granted.
i32 CMahjongView::DoHu()
{
    if (IsLookingOn())
        return 0;
    HideClaimButtons(0);
    if (m_claimOptions[CLAIM_BLOCK_HU].bOffered == 0)
        return 0;
    // With a drawn tile in place the win is on the own draw; without one it is on a tile offered
    // by another seat.
    const u32 nResult = HasDrawnTile(OWN_SEAT) != 0 ? SendHu() : SendHuOnOffer();
    if (nResult == ERR_CLAIM_PENDING)
    {
        m_bAwaitingClaimResult = 1;
        m_turnState.nPendingClaim = CLAIM_HU;
        return 0;
    }
    return nResult != ERR_SEND_FAILED ? 1 : 0;
}

void CMahjongView::OnPassButton()
{
    if (IsLookingOn())
        return;
    HideClaimButtons(0);
    static_cast<void>(SendPass());
}

void CMahjongView::OnPengButton()
{
    if (IsLookingOn())
        return;
    PlayActionVoice(OWN_SEAT, GetActionVoiceName(VOICE_PENG));
    HideClaimButtons(0);
    // The announcement's result is ignored: DoPeng sends the claim that decides.
    static_cast<void>(SendPengClaim());
    static_cast<void>(DoPeng());
}

// Three cases: a kong on a discard, a choice among several own kongs, and a single own kong. In
// the second case the button is a switch, so the first press opens the choice and the next one
// closes it.
void CMahjongView::OnGangButton()
{
    if (IsLookingOn())
        return;
    // An own kong needs both the clock on the own side and a drawn tile; if either is lacking, the
    // press counts as a claim on a discard.
    if (m_turnState.nClockDirection != OWN_DIRECTION || HasDrawnTile(OWN_SEAT) == 0)
    {
        // A kong on another seat's discard.
        PlayActionVoice(OWN_SEAT, GetActionVoiceName(VOICE_GANG_ON_DISCARD));
        HideClaimButtons(0);
        GangClaimReply claimed{};
        // Unlike with peng, a failed announcement stops the claim here.
        if (SendGangClaim(claimed))
            static_cast<void>(DoMingGang());
        return;
    }
    const engine::Button* pGang = m_buttons[BTN_GANG];
    if (pGang == nullptr || !pGang->IsShown() || IsClaimButtonEnabled(CLAIM_GANG) == 0)
        return;
    PlayActionVoice(OWN_SEAT, GetActionVoiceName(VOICE_GANG_OWN));
    if (CountKongGroups() > 1)
    {
        if (m_bGangButtonIsGang == 0)
        {
            CloseKongChoice();
            return;
        }
        // Several faces make a kong: the player picks one of their tiles.
        m_bGangButtonIsGang = 0;
        SetClaimButtonPicture(BTN_GANG, "btn_Xiao_big");
        HighlightConcealedKongs();
        RedrawSeatTiles(OWN_SEAT);
        SetPendingClaim(CLAIM_GANG);
        return;
    }
    TileList selected{};
    ClearTileList(selected);
    // With a single group no choice opens, but one hand tile must already be raised; with none or
    // two the press does nothing more.
    if (GetSelectedHandTileIds(selected) == 1)
        KongWithSelected(FindSelectedHandTile());
}

// Works as a switch: m_bChiButtonIsChi at 1 means that a press starts the choice of tiles, at 0
// that it backs out. DoChi runs later, from the tile clicks.
void CMahjongView::OnChiButton()
{
    if (IsLookingOn() || m_turnState.nClockDirection != OWN_DIRECTION)
        return;
    const engine::Button* pChi = m_buttons[BTN_CHI];
    if (pChi == nullptr || !pChi->IsShown() || IsClaimButtonEnabled(CLAIM_CHI) == 0)
        return;
    if (m_bChiButtonIsChi != 0)
    {
        m_bChiButtonIsChi = 0;
        SetClaimButtonPicture(BTN_CHI, "btn_Xiao_big");
        PlayActionVoice(OWN_SEAT, GetActionVoiceName(VOICE_CHI));
        // The other claims are put away during the choice, so that only chi or backing out is
        // left.
        ShowClaimButton(CLAIM_GANG, 0);
        ShowClaimButton(CLAIM_PENG, 0);
        ShowClaimButton(CLAIM_PASS, 0);
        // The other seats hear of the chi while the player picks its tiles.
        static_cast<void>(SendChiClaim());
        HighlightChiCandidates();
        RedrawSeatTiles(OWN_SEAT);
        SetPendingClaim(CLAIM_CHI);
        return;
    }
    m_bChiButtonIsChi = 1;
    SetClaimButtonPicture(BTN_CHI, "btn_Chi_big");
    ShowClaimButton(CLAIM_PASS, 1);
    // Only claims still marked as offered come back, so backing out cannot bring up a peng or kong
    // that was not there before.
    if (m_claimOptions[CLAIM_BLOCK_PENG].bOffered != 0)
        ShowClaimButton(CLAIM_PENG, 1);
    if (m_claimOptions[CLAIM_BLOCK_GANG].bOffered != 0)
        ShowClaimButton(CLAIM_GANG, 1);
    ClearHandMarks();
    RedrawSeatTiles(OWN_SEAT);
    SetPendingClaim(0);
}

void CMahjongView::OnHuButton()
{
    if (IsLookingOn())
        return;
    // Auto play is switched off first, so the player has the turn in hand before the win is sent.
    if (m_autoPlay != 0)
        ToggleAutoPlay();
    static_cast<void>(DoHu());
}

void CMahjongView::OnHandTileClicked(CMahjongTile* pTile)
{
    if (IsLookingOn())
        return;
    // Any click by a player ends auto play, even one on a dimmed or empty place that does nothing
    // else.
    if (m_autoPlay != 0)
        ToggleAutoPlay();
    if (pTile == nullptr || pTile->m_bDimmed != 0 || pTile->m_bOccupied == 0)
        return;
    const i32 nPlace = FindOwnPlace(pTile);
    if (nPlace < 0)
        return;
    // A flower cannot be thrown from here: a click on it asks for a replacement instead.
    if (IsFlowerTile(pTile->m_nTileId) != 0)
        static_cast<void>(DoFlowerReplace(nPlace));
    else
        static_cast<void>(DiscardTile(nPlace));
}

void CMahjongView::OnChiChoiceClicked(CMahjongTile* pTile)
{
    if (!ToggleChoice(pTile))
        return;
    TileList selected{};
    ClearTileList(selected);
    // The first click only raises a tile; the second one, on another tile, makes two and sends the
    // chi. Clicking a raised tile lowers it, and the count falls back.
    if (GetSelectedHandTileIds(selected) == 2)
        static_cast<void>(DoChi());
}

void CMahjongView::OnGangChoiceClicked(CMahjongTile* pTile)
{
    if (!ToggleChoice(pTile))
        return;
    TileList selected{};
    ClearTileList(selected);
    if (GetSelectedHandTileIds(selected) == 1)
        KongWithSelected(FindSelectedHandTile());
}

// The target is read before the tile is moved: a tile placed at (200, 300) jumps to (190, 290) and
// glides back to (200, 300). Reading it after the jump would leave the tile off its place.
void CMahjongView::LandDrawnTile(CMahjongTile& tile)
{
    const double x = tile.GetX();
    const double y = tile.GetY();
    tile.MoveTo(x - DRAWN_LIFT, y - DRAWN_LIFT);
    if (IsJokerTile(tile.m_nTileId) != 0)
        tile.LoadLargeCard();
    const engine::EngineEvent landed = engine::MakeEngineEvent(GetId(), CMD_MJ_DRAWN_LANDED);
    static_cast<void>(
        StartMove(&tile, Truncated(x), Truncated(y), DRAWN_SPEED, DRAWN_ACCELERATION, 0.0, &landed));
}

void CMahjongView::PointToOwnSide()
{
    RotateClockHand(m_turnState.nClockDirection, OWN_DIRECTION);
}

// Copies the reply into an event block, because the caller's reply is a local that is gone when
// the delay ends. Once the delay has started, the block belongs to the event; without an object
// module nothing is sent.
void CMahjongView::SendReplacementLater(u32 nCode, std::span<const u8> reply)
{
    engine::ObjectModule* pModule = GetObjectModule();
    if (pModule == nullptr)
        return;
    u8* pBlock = pModule->NewEventBlock(reply.size());
    std::memcpy(pBlock, reply.data(), reply.size());
    // The event carries the block's address as a plain number, so its receiver must turn it back
    // into a pointer.
    const auto nBlock = reinterpret_cast<std::uintptr_t>(pBlock);
    const engine::EngineEvent event = engine::MakeEngineEvent(GetId(), nCode, nBlock);
    // A delay that never starts never hands the block on.
    if (StartDelay(REPLACEMENT_DELAY_MS, &event) == 0)
        pModule->FreeEventBlock(nBlock);
}

void CMahjongView::SetClaimButtonPicture(ViewButton button, std::string_view name)
{
    if (engine::Button* pButton = m_buttons[button])
    {
        pButton->SetPicture(FindResource(name, 0), engine::ImagePrimitive::SizeMode::Keep);
        pButton->Invalidate();
    }
}

void CMahjongView::CloseKongChoice()
{
    // The button is reset before the check for a held kong, so it leaves the cancel state in
    // either case.
    m_bGangButtonIsGang = 1;
    SetClaimButtonPicture(BTN_GANG, "btn_Gang_big");
    // A kong the server holds keeps the tile it was chosen with.
    if (m_bAwaitingClaimResult != 0 && m_turnState.nPendingClaim == CLAIM_GANG)
        return;
    ClearHandMarks();
    RedrawSeatTiles(OWN_SEAT);
    SetPendingClaim(0);
}

// Gives the first raised tile in row order, or null. The callers first make sure that exactly one
// is selected, so the order does not matter to them.
CMahjongTile* CMahjongView::FindSelectedHandTile() const
{
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
        if (CMahjongTile* pTile = GetHandTile(OWN_SEAT, i); IsStandingShown(pTile) && pTile->m_bRaisedB != 0)
            return pTile;
    return nullptr;
}

i32 CMahjongView::FindOwnPlace(const CMahjongTile* pTile) const
{
    // The null test keeps a null tile from matching an empty place, for which it would otherwise
    // return an index.
    for (i32 i = 0; i < ROW_PLACES; ++i)
        if (pTile != nullptr && GetHandTile(OWN_SEAT, i) == pTile)
            return i;
    return -1;
}

void CMahjongView::KongWithSelected(CMahjongTile* pSelected)
{
    if (pSelected == nullptr)
        return;
    TileList same{};
    ClearTileList(same);
    FindSameTiles(pSelected, same);
    // The first tile found decides the kind of kong, so the order in the list matters: for an
    // added kong, place 0 must hold a tile of the laid peng, not the loose fourth one.
    const CMahjongTile* pFirst = GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, same[0]));
    if (pFirst == nullptr)
        return;
    // A tile of any other meld kind starts no kong.
    if (pFirst->m_nMeldKind == ACTION_MELD_PENG)
        static_cast<void>(DoBuGang(pSelected));
    else if (pFirst->m_nMeldKind == ACTION_MELD_LOOSE)
        static_cast<void>(DoAnGang(pSelected));
}

// True means that the tile changed, whether raised or lowered, so the callers must count the
// selection again; false means that the click was ignored.
bool CMahjongView::ToggleChoice(CMahjongTile* pTile)
{
    if (IsLookingOn() || pTile == nullptr || pTile->m_bDimmed != 0 || pTile->m_bOccupied == 0)
        return false;
    pTile->m_bRaisedB = pTile->m_bRaisedB != 0 ? 0 : 1;
    pTile->UpdateLayout();
    return true;
}
