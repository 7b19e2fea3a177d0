// The main view's draw, claims and kongs: the draw that may turn a wall tile face up, the kongs
// sent as the variant's records whose replies carry every chair's payment, a declared player's
// kongs kept to those that keep his waits, the claims the server holds until the other chairs
// have decided, and the claim row with the declarations' buttons.
#include "engine/core/EngineEvent.h"
#include "engine/core/UserNotice.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/WaitCursor.h"
#include "rules/tiles/TileFunctions.h"
#include "variant/HandJudge.h"
#include "variant/VariantConnection.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace
{

// A concealed kong gives this much more time than the clock still shows.
constexpr i32 AN_GANG_EXTRA_SECONDS = 3;
// The meld kinds of an own row's tile.
constexpr i32 MELD_LOOSE = 0;
constexpr i32 MELD_PENG = 1;
constexpr i32 MELD_KONG = 2;
constexpr i32 MELD_CHI = 3;
constexpr std::size_t FACE_COUNTERS = 64;
constexpr i32 KONG_GROUP_TILES = 4;
// 229165: words 6-9, one per chair, not 0 while that chair may still claim.
constexpr std::size_t PASS_DONE_FLAGS = 6;
// The declarations' buttons stand this far from the middle of the play area, the outer ones of
// the choice row this far from the inner ones.
constexpr i32 DECLARE_INNER_GAP = 20;
constexpr i32 DECLARE_OUTER_GAP = 40;
// The other three tiles of a kong.
constexpr std::size_t KONG_HAND_TILES = 3;

[[nodiscard]] CVariantConnection* VariantConnection()
{
    CGameFrameApp* pApp = GetFrameApp();
    return dynamic_cast<CVariantConnection*>(pApp != nullptr ? pApp->GetConnection() : nullptr);
}

[[nodiscard]] i32 WidthOf(const engine::Button* pButton)
{
    return pButton != nullptr ? static_cast<i32>(pButton->GetWidth()) : 0;
}

void PlaceButton(engine::Button* pButton, i32 x, i32 y)
{
    if (pButton == nullptr)
        return;
    pButton->MoveTo(x, y);
    pButton->Invalidate();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The draw

i32 CVariantMainView::OnDraw()
{
    CVariantConnection* pConnection = VariantConnection();
    VariantDrawReply reply;
    std::string text;
    if (pConnection == nullptr || !pConnection->SendDrawTile(text, MakeDrawRecord(), reply))
        return 0;
    if (!IsLookingOn())
        engine::FlashMainWindow();
    m_bAwaitingClaimResult = 0;
    PlaySound("SndCatch");
    // The tile the chair before mine threw was not claimed: it lies with its discards now.
    if (const i32 nBefore = GetChairBefore(MyChair()); nBefore >= 0)
    {
        const i32 nSeat = ChairToSeat(nBefore);
        MoveThrownToDiscards(nSeat);
        RedrawDiscards(nSeat);
    }
    CMahjongTile* pTile = PlaceDrawnTile(OWN_SEAT, reply.nWallPosition, reply.nTile);
    RefreshHandTileActions();
    if (reply.nShownPosition >= 0)
        TurnWallTileUp(reply.nShownPosition, reply.nShownTile);
    if (pTile != nullptr)
        LandDrawnTile(*pTile);
    if (!IsLookingOn())
    {
        if (HasOwnDeclared())
        {
            // A declared player plays by itself: only a win or a kong that keeps his waits.
            m_autoPlayTicks = 0;
            ShowClaimButton(CLAIM_GANG, 0);
            ShowClaimButton(CLAIM_PENG, 0);
            ShowClaimButton(CLAIM_PASS, 0);
        }
        CheckOwnHandOptions();
        if (HasOwnDeclared() && IsClaimButtonEnabled(CLAIM_GANG) != 0)
            ShowClaimButton(KongKeepsWaits(CMahjongTile::NO_TILE) != 0 ? CLAIM_PASS : CLAIM_GANG, 0);
    }
    OfferBankerWin(static_cast<i32>(reply.nDrawStatus));
    // The win comes first.
    if (HasOwnSungOrDanced() && IsClaimButtonEnabled(CLAIM_HU) != 0)
        ShowClaimButton(CLAIM_GANG, 0);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The kongs' records

u32 CVariantMainView::SendVariantGang(u32 nCode, VariantGangRecord& record, VariantGangReply& reply)
{
    CVariantConnection* pConnection = VariantConnection();
    if (pConnection == nullptr)
        return ERR_SEND_FAILED;
    std::string text;
    u32 nResult = ERR_SEND_FAILED;
    static_cast<void>(pConnection->SendGangRequest(text, nCode, record, reply, nResult));
    return nResult;
}

u32 CVariantMainView::SendMingGangRequest(VariantGangRecord& record, VariantGangReply& reply)
{
    const ClaimOption& gang = m_claimOptions[CLAIM_BLOCK_GANG];
    VariantGangRecord sent;
    std::memset(static_cast<void*>(&sent), 0, sizeof(sent));
    sent.claim.head = MyRequestHead();
    sent.claim.nSourceChair = gang.nSourceChair;
    sent.claim.nTile = gang.nTile;
    std::copy_n(gang.candidates.begin(), KONG_HAND_TILES, std::begin(sent.claim.aHandTiles));
    record = sent;
    const u32 nResult = SendVariantGang(REQ_MING_GANG, sent, reply);
    std::ranges::copy(sent.aPayments, std::begin(record.aPayments));
    return nResult;
}

u32 CVariantMainView::SendBuGangRequest(std::span<const i32, 3> tiles, VariantGangRecord& record,
                                        VariantGangReply& reply)
{
    VariantGangRecord sent;
    std::memset(static_cast<void*>(&sent), 0, sizeof(sent));
    sent.claim.head = MyRequestHead();
    sent.claim.nSourceChair = MyChair();
    sent.claim.nTile = m_claimOptions[CLAIM_BLOCK_GANG].nTile;
    std::ranges::copy(tiles, std::begin(sent.claim.aHandTiles));
    record = sent;
    const u32 nResult = SendVariantGang(REQ_BU_GANG, sent, reply);
    std::ranges::copy(sent.aPayments, std::begin(record.aPayments));
    return nResult;
}

bool CVariantMainView::SendAnGangRequest(i32 nTileId, VariantGangRecord& record, VariantGangReply& reply)
{
    TileList same{};
    ClearTileList(same);
    FindSameTiles(GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, nTileId)), same);
    VariantGangRecord sent;
    std::memset(static_cast<void*>(&sent), 0, sizeof(sent));
    sent.claim.head = MyRequestHead();
    sent.claim.nSourceChair = MyChair();
    sent.claim.nTile = nTileId;
    std::copy_n(same.begin(), KONG_HAND_TILES, std::begin(sent.claim.aHandTiles));
    record = sent;
    const u32 nResult = SendVariantGang(REQ_AN_GANG, sent, reply);
    std::ranges::copy(sent.aPayments, std::begin(record.aPayments));
    return nResult == ERR_OK;
}

void CVariantMainView::SendKongReplyLater(const VariantGangReply& reply)
{
    SendReplacementLater(CMD_MJ_KONG_TILE, RecordBytes(reply));
}

void CVariantMainView::FinishOwnKong(const VariantGangReply& reply)
{
    RevealShownTiles();
    RedrawSeatTiles(OWN_SEAT);
    ShowClaimButton(CLAIM_GANG, 0);
    SendKongReplyLater(reply);
}

// ---------------------------------------------------------------------------------------------
// The kongs

i32 CVariantMainView::DoMingGang()
{
    if (IsLookingOn())
        return 0;
    const CWaitCursor waitCursor;
    VariantGangRecord record;
    VariantGangReply reply;
    switch (SendMingGangRequest(record, reply))
    {
    case ERR_CLAIM_PENDING:
        m_bAwaitingClaimResult = 1;
        m_turnState.nPendingClaim = CLAIM_GANG;
        GreyHandForWait();
        HideClaimButtons(0);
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
    StartCountdown(GetThrowWait());
    RotateClockHand(m_turnState.nClockDirection, OWN_DIRECTION);
    DrawMingGang(OWN_SEAT, record, 0);
    RedrawSeatTiles(OWN_SEAT);
    SendKongReplyLater(reply);
    return 1;
}

i32 CVariantMainView::DoAnGang(CMahjongTile* pTile)
{
    if (pTile == nullptr)
        return 0;
    const CWaitCursor waitCursor;
    VariantGangRecord record;
    VariantGangReply reply;
    if (!SendAnGangRequest(pTile->m_nTileId, record, reply))
    {
        // The gang button toggles back: an open choice among kongs closes. With one kong group
        // the button's press would ask the refused kong again, without end.
        if (m_bGangButtonIsGang == 0)
            CloseKongChoice();
        return 0;
    }
    m_turnState.bJustDrew = 0;
    SetPendingClaim(0);
    StartCountdown(GetCountdown() + AN_GANG_EXTRA_SECONDS);
    DrawAnGang(OWN_SEAT, record, 0);
    FinishOwnKong(reply);
    return 1;
}

i32 CVariantMainView::DoBuGang(CMahjongTile* pTile)
{
    if (pTile == nullptr)
        return 0;
    const i32 nTile = pTile->m_nTileId;
    if (const CVariantGameData* pData = GetVariantData(); pData != nullptr && !HasOwnSungOrDanced())
    {
        // A face a dancer waits on is not added to a pung by a player who has not declared.
        const i32 nFace = CHandJudge::FaceOf(nTile);
        if (std::ranges::any_of(pData->ForbiddenTiles(), [nFace](i32 nForbidden)
                                { return nForbidden != -1 && CHandJudge::FaceOf(nForbidden) == nFace; }))
            return 0;
    }
    const CWaitCursor waitCursor;
    TileList same{};
    ClearTileList(same);
    FindSameTiles(pTile, same);
    const std::span<const i32, 3> others(same.data(), KONG_HAND_TILES);
    ClaimOption& gang = m_claimOptions[CLAIM_BLOCK_GANG];
    gang.nTile = nTile;
    gang.nSourceChair = MyChair();
    m_nPendingTile = nTile;
    // The kong is announced once; its repeat after a wait goes straight to the kong.
    if (m_bAwaitingClaimResult == 0)
    {
        GangClaimReply claimed{};
        if (!SendGangClaimFromHand(others, claimed))
            return 0;
    }
    VariantGangRecord record;
    VariantGangReply reply;
    switch (SendBuGangRequest(others, record, reply))
    {
    case ERR_CLAIM_PENDING:
        // Another chair may rob the kong: no win of the own hand meanwhile.
        ShowClaimButton(CLAIM_HU, 0);
        StartCountdown(GetClaimWait());
        m_bAwaitingClaimResult = 1;
        m_turnState.nPendingClaim = CLAIM_GANG;
        if (!IsLookingOn())
        {
            GreyHandForWait();
            HideClaimButtons(0);
        }
        RedrawSeatTiles(OWN_SEAT);
        return 0;
    case ERR_OK:
        break;
    default:
        return 0;
    }
    m_bAwaitingClaimResult = 0;
    m_turnState.nPendingClaim = 0;
    m_turnState.bJustDrew = 0;
    StartCountdown(GetThrowWait());
    DrawBuGang(OWN_SEAT, record, 0);
    FinishOwnKong(reply);
    return 1;
}

i32 CVariantMainView::DoHu()
{
    if (IsLookingOn())
        return 0;
    HideClaimButtons(0);
    if (m_claimOptions[CLAIM_BLOCK_HU].bOffered == 0)
        return 0;
    switch (HasDrawnTile(OWN_SEAT) != 0 ? SendHu() : SendHuOnOffer())
    {
    case ERR_CLAIM_PENDING:
        m_bAwaitingClaimResult = 1;
        m_turnState.nPendingClaim = CLAIM_HU;
        RedrawSeatTiles(OWN_SEAT);
        return 0;
    case ERR_SEND_FAILED:
        return 0;
    default:
        HideDeclareChoice();
        return 1;
    }
}

i32 CVariantMainView::AutoKong()
{
    std::array<i32, FACE_COUNTERS> counts{};
    const auto faceOf = [this](const CMahjongTile& tile)
    { return ::GetTileFace(tile.m_nTileId, GetRuleFlags()); };
    const auto countOf = [&counts](i32 nFace)
    {
        return nFace >= 0 && nFace < static_cast<i32>(FACE_COUNTERS) ? counts[static_cast<std::size_t>(nFace)]
                                                                     : 0;
    };
    for (i32 i = 0; i < std::min(GetHandSlotCount(), ROW_PLACES); ++i)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (pTile == nullptr || pTile->m_bShown == 0 || pTile->m_nMeldKind == MELD_KONG ||
            pTile->m_nMeldKind == MELD_CHI)
            continue;
        if (const i32 nFace = faceOf(*pTile); nFace >= 0 && nFace < static_cast<i32>(FACE_COUNTERS))
            ++counts[static_cast<std::size_t>(nFace)];
    }
    // One kong group is the gang button's own.
    if (std::ranges::count(counts, KONG_GROUP_TILES) < 2)
        return 0;
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
    {
        CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (!IsStandingShown(pTile) || countOf(faceOf(*pTile)) != KONG_GROUP_TILES ||
            KongTileKeepsWaits(pTile->m_nTileId) == 0)
            continue;
        TileList same{};
        ClearTileList(same);
        FindSameTiles(pTile, same);
        const CMahjongTile* pFirst = GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, same[0]));
        if (pFirst == nullptr)
            return 0;
        if (pFirst->m_nMeldKind == MELD_PENG)
            static_cast<void>(DoBuGang(pTile));
        else if (pFirst->m_nMeldKind == MELD_LOOSE)
            static_cast<void>(DoAnGang(pTile));
        else
            return 0;
        return 1;
    }
    return 0;
}

void CVariantMainView::GreyHandForWait()
{
    if (IsLookingOn())
        return;
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
        if (CMahjongTile* pTile = GetHandTile(OWN_SEAT, i); IsStandingShown(pTile))
            pTile->m_bDimmed = 1;
}

CMahjongTile* CVariantMainView::GetPendingKongTile() const
{
    return m_nPendingTile != -1 ? GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, m_nPendingTile)) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The claim buttons and the held claims

void CVariantMainView::ShowClaimButton(i32 nKind, i32 bEnable)
{
    if (nKind == CLAIM_GANG && bEnable != 0)
    {
        // A kong draws its replacement from the wall: none left, no kong.
        bool bAnyInWall = false;
        for (i32 i = 0; i < GetWallTileCount() && !bAnyInWall; ++i)
            if (const CMahjongTile* pTile = GetWallTile(i); pTile != nullptr && pTile->m_bShown != 0)
                bAnyInWall = true;
        if (!bAnyInWall)
            return;
    }
    CMahjongView::ShowClaimButton(nKind, bEnable);
}

void CVariantMainView::OnPassDone(std::span<const u8> record)
{
    m_autoPlayTicks = 0;
    i32 nLast = -1;
    for (i32 nChair = 0; nChair < static_cast<i32>(MJ_CHAIRS); ++nChair)
    {
        // A short record names no chair past its end.
        u32 nFlag = 0;
        if (ReadWordAt(record, PASS_DONE_FLAGS + static_cast<std::size_t>(nChair), nFlag) && nFlag != 0)
        {
            StartCountdown(GetClaimWait());
            nLast = nChair;
        }
    }
    if (IsLookingOn())
        return;
    if (nLast == -1)
    {
        // Nobody decides any more.
        StartCountdown(0);
        OnCountdownExpired();
        return;
    }
    if (nLast != MyChair() || m_bAwaitingClaimResult == 0)
        return;
    switch (GetPendingClaim())
    {
    case CLAIM_PENG:
        SetPendingClaim(0);
        static_cast<void>(DoPeng());
        break;
    case CLAIM_GANG:
        SetPendingClaim(0);
        if (HasDrawnTile(OWN_SEAT) == 0)
        {
            static_cast<void>(DoMingGang());
            m_bAwaitingClaimResult = 0;
        }
        else if (CMahjongTile* pTile = GetPendingKongTile(); pTile != nullptr && DoBuGang(pTile) != 0)
        {
            m_nPendingTile = -1;
        }
        break;
    case CLAIM_HU:
        SetPendingClaim(0);
        static_cast<void>(DoHu());
        m_bAwaitingClaimResult = 0;
        break;
    default:
        break;
    }
}

void CVariantMainView::OnTurnChanged()
{
    LayoutClaimButtons();
    HideClaimButtons(0);
    const bool bLookOn = IsLookingOn();
    ShowClaimBar(bLookOn ? 0 : 1);
    const CMahjongTableData* pData = GetTableData();
    // The variant's wall holds no flowers: nothing is checked for them, nor undimmed by it.
    if (pData == nullptr || bLookOn || ChairToSeat(pData->GetCurrentChair()) != OWN_SEAT)
        return;
    CheckOwnHandOptions();
    OfferBankerWin(pData->GetStateWord15());
}

void CVariantMainView::RestoreLastDiscard()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr || pData->HasStatusFlag100())
        return;
    // The chairs before the one to move, past those that have won: the first with a discard
    // threw the tile still to be claimed.
    i32 nChair = pData->GetCurrentChair();
    for (i32 nTried = 0; nTried < SEAT_COUNT; ++nTried)
    {
        nChair = GetChairBefore(nChair);
        const i32 nSeat = nChair >= 0 ? ChairToSeat(nChair) : -1;
        if (!IsScreenSeat(nSeat))
            return;
        CMahjongTile* pTile = TakeLastDiscard(nSeat);
        if (pTile == nullptr)
            continue;
        m_thrownTiles[static_cast<std::size_t>(nSeat)] = pTile;
        pTile->m_bShown = 1;
        pTile->m_nState = CMahjongTile::STATE_FLIGHT;
        pTile->UpdateLayout();
        return;
    }
}

void CVariantMainView::LayoutClaimButtons()
{
    CMahjongView::LayoutClaimButtons();
    engine::Rect area;
    GetRect(area);
    const i32 y = GetClaimRowY();
    // The middle of the play area, wherever its left edge lies.
    const i32 m = area.left + (area.right - area.left) / 2;
    const auto leftOf = [](i32 nRight, const engine::Button* pButton)
    { return nRight - WidthOf(pButton) / 2; };
    const auto rightOf = [](i32 nLeft, const engine::Button* pButton)
    { return nLeft + WidthOf(pButton) / 2; };
    PlaceButton(m_pTianJiaoButton, leftOf(m - DECLARE_INNER_GAP, m_pTianJiaoButton), y);
    PlaceButton(m_pTianJiaoPassButton, rightOf(m + DECLARE_INNER_GAP, m_pTianJiaoPassButton), y);
    const i32 nAutoLeft = m - DECLARE_INNER_GAP - WidthOf(m_pDanceAutoButton);
    const i32 nHandRight = m + DECLARE_INNER_GAP + WidthOf(m_pDanceHandButton);
    PlaceButton(m_pDanceAutoButton, leftOf(m - DECLARE_INNER_GAP, m_pDanceAutoButton), y);
    PlaceButton(m_pSingButton, leftOf(nAutoLeft - DECLARE_OUTER_GAP, m_pSingButton), y);
    PlaceButton(m_pDanceHandButton, rightOf(m + DECLARE_INNER_GAP, m_pDanceHandButton), y);
    PlaceButton(m_pDeclarePassButton, rightOf(nHandRight + DECLARE_OUTER_GAP, m_pDeclarePassButton), y);
}
