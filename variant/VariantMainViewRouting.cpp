// The main view's routing: the variant's commands in front of the mahjong view's handler (the
// panels', change table, the auto-close countdown, the declarations, the result's confirmation
// and the drawn tile's landing), the steps after the deal and after a kong's
// replacement tile, the hand-view prompts, the table clear, the auto-play guard and the seat
// anchors.
#include "engine/core/EngineEvent.h"
#include "engine/core/EventBlocks.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/LookCardRequestBox.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongTile.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

// The seat anchors' gaps from the play area's edges.
constexpr i32 ANCHOR_SIDE_GAP = 70;
constexpr i32 ANCHOR_ROW_GAP = 35;
// The kong's reply (12 words): the replacement tile, its wall position, the draw's status word,
// and a wall tile turned face up with its position (-1 none).
constexpr std::size_t KONG_REPLY_WORDS = 12;
constexpr std::size_t KONG_WORD_TILE = 1;
constexpr std::size_t KONG_WORD_POSITION = 2;
constexpr std::size_t KONG_WORD_STATUS = 3;
constexpr std::size_t KONG_WORD_SHOWN_TILE = 8;
constexpr std::size_t KONG_WORD_SHOWN_POSITION = 9;
// A word the block does not carry reads as none.
constexpr std::array<i32, KONG_REPLY_WORDS> KONG_REPLY_NONE = {0, -1, -1, 0, 0, 0, 0, 0, -1, -1, 0, 0};

} // namespace

int CVariantMainView::OnEvent(const engine::EngineEvent& event)
{
    if (OnPanelCommand(event))
        return CMahjongView::OnEvent(event);
    switch (event.nCode)
    {
    case CMD_MJ_RESULT_OK:
        OnResultConfirmed();
        break;
    case CMD_MJ_DRAWN_LANDED:
        // The variant's own landing replaces the mahjong view's.
        OnDrawnTileLanded();
        return 1;
    case CMD_VAR_TIANJIAO:
        SendTianJiao(1);
        break;
    case CMD_VAR_TIANJIAO_PASS:
        SendTianJiao(0);
        break;
    case CMD_VAR_TIANJIAO_TIMEOUT:
        SendTianJiao(2);
        break;
    case CMD_VAR_CHANGGE:
        ClearShowSelection();
        OnSingButton();
        break;
    case CMD_VAR_CHANGGE_PASS:
        ClearShowSelection();
        OnDeclarePass();
        break;
    case CMD_VAR_TIAOWU_MANUAL:
    case CMD_VAR_TIAOWU_MANUAL_2:
        static_cast<void>(ConfirmDeclaration(m_nDanceTile));
        break;
    case CMD_VAR_TIAOWU_AUTO:
        ClearShowSelection();
        AutoSelectShownTiles();
        static_cast<void>(ConfirmDeclaration(m_nDanceTile));
        break;
    default:
        break;
    }
    return CMahjongView::OnEvent(event);
}

void CVariantMainView::OnResultConfirmed()
{
    // The mahjong view's handler prepares the next game once more after this.
    PrepareNextGame();
    if (CVariantGameData* pData = GetVariantData())
    {
        std::ranges::fill(pData->SangFlags(), 0);
        std::ranges::fill(pData->DanceFlags(), 0);
        std::ranges::fill(pData->TianJiaoFlags(), 0);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(SEAT_COUNT); ++i)
    {
        SetShownAndInvalidate(m_pSingMark[i], false);
        SetShownAndInvalidate(m_pDanceMark[i], false);
        SetShownAndInvalidate(m_pTianJiaoMark[i], false);
        if (auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(GetBoard(static_cast<i32>(i))))
            pBoard->HideTianJiaoIcon();
    }
    m_bChoiceReset = 0;
    m_bChoiceShown = 0;
}

void CVariantMainView::OnDrawnTileLanded()
{
    const CMahjongTile* pDrawn = GetHandTile(OWN_SEAT, 0);
    if (pDrawn == nullptr)
        return;
    RevealShownTiles();
    if (IsJokerTile(pDrawn->m_nTileId) != 0)
        ShowJokerEffect();
}

// ---------------------------------------------------------------------------------------------
// The deal and the kong's replacement tile

int CVariantMainView::OnActionEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_MJ_DEAL_DONE:
        OnDealArranged();
        return 1;
    case CMD_MJ_DELAYED_STEP:
        OfferTianJiao();
        return 1;
    case CMD_MJ_KONG_TILE:
        OnKongDrawn(event);
        return 1;
    default:
        return CMahjongView::OnActionEvent(event);
    }
}

void CVariantMainView::OnDealArranged()
{
    // The controls wait for the tian-jiao answers.
    SortHand();
    StartClock();
    RestoreClock();
    ShowGameInfoPanel(1);
    ShowSkillPanel();
    if (m_shownWallTile[0] >= 0)
        TurnWallTileUp(m_shownWallTile[0], m_shownWallTile[1]);
    PostDelayedStep();
}

void CVariantMainView::OnKongDrawn(const engine::EngineEvent& event)
{
    engine::EventBlocks* pBlocks = GetEventBlocks();
    const std::size_t nSize = pBlocks != nullptr ? pBlocks->SizeOf(event.p1) : 0;
    // The block is the receiver's: copied and freed here; a short one reads as far as it goes.
    const std::unique_ptr<u8[]> pBlock = event.TakeBlockP1(pBlocks);
    if (!pBlock)
        return;
    std::array<i32, KONG_REPLY_WORDS> words = KONG_REPLY_NONE;
    std::memcpy(words.data(), pBlock.get(), std::min(nSize, sizeof(words)));
    const i32 nTile = words[KONG_WORD_TILE];
    if (IsJokerTile(nTile) != 0)
        ShowJokerEffect();
    if (words[KONG_WORD_SHOWN_POSITION] >= 0)
        TurnWallTileUp(words[KONG_WORD_SHOWN_POSITION], words[KONG_WORD_SHOWN_TILE]);
    static_cast<void>(PlaceDrawnTile(OWN_SEAT, words[KONG_WORD_POSITION], nTile));
    RefreshHandTileActions();
    if (!IsLookingOn())
    {
        CheckOwnHandOptions();
        OfferBankerWin(words[KONG_WORD_STATUS]);
        // A player who sang or danced may kong again only when his winning tiles stay.
        if (IsClaimButtonEnabled(CLAIM_GANG) != 0 && HasOwnSungOrDanced())
            ShowClaimButton(KongKeepsWaits(CMahjongTile::NO_TILE) != 0 ? CLAIM_PASS : CLAIM_GANG, 0);
    }
    RevealShownTiles();
}

// ---------------------------------------------------------------------------------------------
// Hand-view prompts

void CVariantMainView::OnHandViewAsk(u32 nOnlookerUserId)
{
    CLookCardRequestBox* pBox = ShowHandViewAsk(nOnlookerUserId);
    if (pBox == nullptr)
        return;
    pBox->SetDraggable(engine::Toggle::On);
    // A request left alone is refused.
    const engine::EngineEvent cancel =
        engine::MakeEngineEvent(pBox->GetId(), CSystemInfoBox::CMD_INFOBOX_CANCEL);
    static_cast<void>(StartDelay(HAND_VIEW_ASK_LIMIT_MS, &cancel));
}

void CVariantMainView::OnHandViewAnswer(const ViewHandAnswerNotice& notice)
{
    CMahjongView::OnHandViewAnswer(notice);
    const CGameFrameApp* pApp = GetFrameApp();
    const bool bMine = pApp != nullptr && pApp->IsLookOn() &&
                       static_cast<i32>(notice.head.nChair) == MyChair() &&
                       static_cast<i32>(notice.nOnlookerUserId) == pApp->GetMyUserId();
    engine::Button* pAsk = GetButton(BTN_ASK_CARD_VIEW);
    if (!bMine || pAsk == nullptr)
        return;
    if (notice.nAllow == 0)
    {
        pAsk->Enable(engine::Toggle::On);
        return;
    }
    if (m_askViewTime != NO_ACTION)
    {
        CancelAction(ActionKeyOf(m_askViewTime));
        m_askViewTime = NO_ACTION;
    }
    pAsk->Enable(engine::Toggle::Off);
}

// ---------------------------------------------------------------------------------------------
// The table clear, auto-play and the seat anchors

void CVariantMainView::ClearTable()
{
    for (engine::ImagePrimitive*& pMark : m_pSeatMarks)
    {
        if (pMark != nullptr)
            RemoveObject(pMark, Removal::Now);
        pMark = nullptr;
    }
    m_askViewTime = NO_ACTION;
    m_nVoiceDialect = NO_DIALECT;
    m_nPendingTile = -1;
    m_bActionVoicePlaying = 0;
    m_nActionVoiceChannel = 0;
    CMahjongView::ClearTable();
}

void CVariantMainView::ToggleAutoPlay()
{
    if (GetChairHuTile(MyChair()) < 0)
        CMahjongView::ToggleAutoPlay();
}

CVariantMainView::SeatFrame CVariantMainView::GetSeatFrame() const
{
    const engine::Rect area = GetMainGameRect();
    const TileMetrics& m = GetTileMetrics();
    return {area, area.right - area.left, area.bottom - area.top, m, m[1]};
}

void CVariantMainView::GetSeatAnchor(engine::Point& point, i32 nSeat) const
{
    const SeatFrame f = GetSeatFrame();
    switch (nSeat)
    {
    case 0:
        point = {f.area.left + f.m[8] + ANCHOR_SIDE_GAP, f.area.top + f.H / 2};
        break;
    case 1:
        point = {f.area.left + f.W / 2, f.area.top + f.m[23] + f.h / 2 + ANCHOR_ROW_GAP};
        break;
    case 2:
        point = {f.area.right - f.m[14] - ANCHOR_SIDE_GAP, f.area.top + f.H / 2};
        break;
    case OWN_SEAT:
        point = {f.area.left + f.W / 2, f.area.bottom - f.h - ANCHOR_ROW_GAP};
        break;
    default:
        point = {};
        break;
    }
}
