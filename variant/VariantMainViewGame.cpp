// The main view's start and end of a game: the chat lines, who is out, the hands laid open at the
// end with their marks, the next game prepared; the onlooker's ask to see the hand and the
// settings dialog's toggle.
#include "engine/core/EngineEvent.h"
#include "engine/core/UserNotice.h"
#include "engine/objects/Control.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/panel/AdvertBar.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongConnection.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/RecordFields.h"
#include "variant/NumberToChineseText.h"
#include "variant/ResultDialog.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace
{

constexpr const char* MATCH_ROUND_LINE = " <c=%d><size=16>淘汰赛第%s轮\r\n";
constexpr int MATCH_ROUND_COLOR = 255;
constexpr const char* BASE_SILVER_LINE = "\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n";
constexpr const char* BASE_SCORE_LINE = "\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n";
constexpr const char* ASK_LINE = " <c=%d>请求%s给我看牌\r\n";
constexpr int ASK_LINE_COLOR = 2906200;
constexpr u32 ASK_BUTTON_PAUSE_MS = 20000;
constexpr const char* REFRESH_RANKING = "刷新排名";
constexpr const char* HANDS_SHOWN_SOUND = "SndTanPai";
constexpr const char* HIT_BUTTON_SOUND = "SndHitButton";
constexpr double SETTINGS_DIALOG_DEPTH = 80000.0;
// Game-state words of the wall tile shown face up: its wall index (negative: none) and its tile.
constexpr std::size_t STATE_WORD_SHOWN_WALL_INDEX = 6104 / 4;
constexpr std::size_t STATE_WORD_SHOWN_WALL_TILE = 6108 / 4;
// Game-end words: each chair's result from word 140, the marks of chairs that have not won.
constexpr std::size_t END_WORD_RESULTS = 140;
constexpr i32 RESULT_HUAZHU = 16;
constexpr i32 RESULT_READY = 32;

void SetShown(engine::EngineNode* pNode, engine::Toggle show)
{
    if (pNode == nullptr)
        return;
    if (show == engine::Toggle::On)
        pNode->Show();
    else
        pNode->Hide();
    pNode->Invalidate();
}

[[nodiscard]] bool IsSeated(const CGameFrameApp* pApp)
{
    return pApp != nullptr && !pApp->IsLookOn();
}

// Match games name their elimination round; other games their number and stake.
[[nodiscard]] std::string StartChatLine(const CGameFrameApp& app, const CMahjongTableData* pData)
{
    const auto nMatchRound = static_cast<i32>(app.GetEnterRecord().nEliminationRound);
    if (app.IsMatchMode() && nMatchRound >= 1)
        return host::FormatText(MATCH_ROUND_LINE, MATCH_ROUND_COLOR,
                                NumberToChineseText(nMatchRound).c_str());
    const i32 nGame = pData != nullptr ? pData->GetRound() : 0;
    if (app.IsSilverRoom())
        return host::FormatText(BASE_SILVER_LINE, nGame, pData != nullptr ? pData->GetBaseSilver() : 0);
    return host::FormatText(BASE_SCORE_LINE, nGame, pData != nullptr ? pData->GetBaseScore() : 0);
}

// The side panel's ranking page asked to refresh itself, when the server named an advert page.
void AskAdvertBarToRefresh(const engine::EngineObject& view)
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || pApp->GetAdvertUrlText().empty())
        return;
    if (auto* pAdvertBar = view.FindChildNamed<CAdvertBar>(FRAME_NAME_ADVERT_BAR))
        pAdvertBar->ClickPageLink(REFRESH_RANKING);
}

} // namespace

void CVariantMainView::OnGameStart()
{
    SetLotteryButtonVisible(0);
    StopAutoCloseCountdown();
    CGameFrameApp* pApp = GetFrameApp();
    if (IsSeated(pApp))
        engine::FlashMainWindow();
    if (pApp != nullptr && !pApp->IsReplayMode())
        static_cast<void>(pApp->AddChatMessage(StartChatLine(*pApp, GetTableData())));
    SetShown(GetButton(BTN_START), engine::Toggle::Off);
    SetShown(GetSlogan(), engine::Toggle::Off);
    SetShown(m_pQrButton, engine::Toggle::Off);
    if (IsLookingOn() && m_pResultDialog != nullptr && m_pResultDialog->IsShown())
        ClearTable();
    ResetSeatTiles();
    HideWaitSolo();
    MarkGameRunning();
    ShowDice();
    AskAdvertBarToRefresh(*this);
    m_bShowSelected.fill(0);
    m_bChoiceShown = 0;
    m_bChoiceReset = 0;
    // The choice of the last game goes; the claim bar comes with the turn.
    ShowDeclareButtons(ChoiceButtons(), false);
    m_shownWallTile = {-1, -1};
    if (const CMahjongTableData* pData = GetTableData())
    {
        const std::span<const u32> state = pData->GetGameState();
        if (STATE_WORD_SHOWN_WALL_TILE < state.size())
            m_shownWallTile = {static_cast<i32>(state[STATE_WORD_SHOWN_WALL_INDEX]),
                               static_cast<i32>(state[STATE_WORD_SHOWN_WALL_TILE])};
    }
}

void CVariantMainView::ResetSeatTiles()
{
    m_nChairHuState.fill(0);
    for (i32 nChair = 0; nChair < PlayingChairCount(); ++nChair)
        m_nChairHuTile[static_cast<std::size_t>(nChair)] = -1;
    // The rows, thrown places and discards are dealt anew from the pool: the sprites they hold go
    // back to it first, so that a snapshot over a hand already followed uses each sprite once.
    const auto giveBack = [](CMahjongTile* pTile)
    {
        if (pTile == nullptr || pTile->m_nState == CMahjongTile::STATE_POOL)
            return;
        pTile->Reset();
        pTile->UpdateLayout();
    };
    for (const auto& row : m_handRows)
        std::ranges::for_each(row, giveBack);
    std::ranges::for_each(m_thrownTiles, giveBack);
    for (const auto& discards : m_discardTiles)
        std::ranges::for_each(discards, giveBack);
    CMahjongView::ResetSeatTiles();
}

void CVariantMainView::OnGameEnd(std::span<const u8> record)
{
    for (i32 nSeat = 0; nSeat < SEAT_COUNT; ++nSeat)
        if (CMahjongPlayerBoard* pBoard = GetBoard(nSeat))
            pBoard->HideBadge();
    m_bShowSelected.fill(0);
    m_bChoiceReset = 0;
    m_bChoiceShown = 0;
    HideDeclareChoice();
    ShowGameResult(record);
    CGameFrameApp* pApp = GetFrameApp();
    if (IsSeated(pApp))
        engine::FlashMainWindow();
    const i32 nChairs = PlayingChairCount();
    const auto nWon = std::count_if(m_nChairHuTile.begin(), m_nChairHuTile.begin() + nChairs,
                                    [](i32 nTile) { return nTile != -1; });
    if (nWon < nChairs - 1)
        PlaySound(HANDS_SHOWN_SOUND);
    StopClock();
    ShowClaimBar(0);
    ShowGameInfoPanel(0);
    RevealShownTiles();
    // The table data refuses a short record and keeps the last game's hands and winners: they
    // are neither laid open nor announced as this game's.
    if (record.size() >= GAME_END_BYTES)
    {
        for (i32 nChair = 0; nChair < nChairs; ++nChair)
            LayOpenEndHand(nChair, record);
        if (const CMahjongTableData* pData = GetTableData(); pData != nullptr && pApp != nullptr)
            static_cast<void>(pApp->AddChatMessage(pData->FormatRoundResult()));
    }
    else
        CommLog("game end of %zu bytes: the hands are not laid open", record.size());
    AskAdvertBarToRefresh(*this);
    MarkGameStopped();
    StartAutoCloseCountdown();
    m_bTianJiaoDone = 0;
    if (m_bLotteryEnabled != 0)
        SetLotteryButtonVisible(1);
}

void CVariantMainView::LayOpenEndHand(i32 nChair, std::span<const u8> record)
{
    const i32 nSeat = ChairToSeat(nChair);
    if (!IsScreenSeat(nSeat))
        return;
    TileList hand{};
    ClearTileList(hand);
    if (const CMahjongTableData* pData = GetTableData())
        static_cast<void>(pData->GetSeatTiles(nChair, hand));
    const auto nIndex = static_cast<std::size_t>(nChair);
    if (GetChairHuState(nChair) != 0)
    {
        const i32 nTile = m_nChairHuTile[nIndex];
        // A self-drawn winning tile is in the hand as well: it shows only in the drawn place.
        if (m_nChairHuState[nIndex] == static_cast<i32>(HU_SELF_DRAWN))
            RemoveFromTileList(hand, nTile);
        ShowHandTiles(nSeat, hand);
        ShowWinningTile(nSeat, nTile);
    }
    else
    {
        u32 nResult = 0;
        if (ReadWordAt(record, END_WORD_RESULTS + nIndex, nResult))
        {
            const auto nStatus = static_cast<i32>(nResult);
            if (nStatus == RESULT_HUAZHU || nStatus == RESULT_READY)
                ShowSeatEndMark(nSeat, nStatus);
        }
        if (HasDrawnTile(nSeat) != 0)
            ShowHandTilesWithDrawn(nSeat, hand);
        else
            ShowHandTiles(nSeat, hand);
    }
    RedrawSeatTiles(nSeat);
}

void CVariantMainView::HideResultDialog()
{
    SetShown(m_pResultDialog, engine::Toggle::Off);
}

void CVariantMainView::PrepareNextGame()
{
    HideResultDialog();
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || pApp->IsGamePlaying())
        return;
    if (!pApp->IsMatchMode())
    {
        ClearTable();
        if (IsSeated(pApp))
        {
            SetShown(GetButton(BTN_START), engine::Toggle::On);
            SetShown(GetSlogan(), engine::Toggle::On);
            if (pApp->IsRoomConfig64() && !pApp->IsRoomConfig2())
                SetShown(m_pQrButton, engine::Toggle::On);
        }
    }
    ShowReadyChairs();
}

void CVariantMainView::AutoStartGame()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (!IsSeated(pApp) || pApp->IsGamePlaying() || pApp->IsReplayMode())
        return;
    HideResultDialog();
    ClearTable();
    ShowReadyChairs();
    OnStartGame();
}

void CVariantMainView::ShowReadyChairs()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    for (i32 nChair = 0; nChair < SEAT_COUNT; ++nChair)
    {
        CMahjongPlayerBoard* pBoard = GetBoard(ChairToSeat(nChair));
        if (pBoard != nullptr && pData->IsChairReady(nChair))
            pBoard->ShowReady();
    }
}

void CVariantMainView::AskToViewHand()
{
    CGameFrameApp* pApp = GetFrameApp();
    const CMahjongTableData* pData = GetTableData();
    if (pApp == nullptr || !pApp->IsLookOn() || GetChairHuState(MyChair()) != 0 || pData == nullptr ||
        !pData->IsGameRunning() || HasTileInSeat(OWN_SEAT) != 0)
        return;
    // Posted: the answer comes as the watched player's notice.
    if (auto* pConnection = dynamic_cast<CMahjongConnection*>(pApp->GetConnection()))
        static_cast<void>(pConnection->SendHandViewAsk());
    PlaySound(HIT_BUTTON_SOUND);
    if (engine::Button* pAsk = GetButton(BTN_ASK_CARD_VIEW))
    {
        pAsk->Enable(engine::Toggle::Off);
        CancelObjectActions(pAsk->GetId());
        const engine::EngineEvent enable = engine::MakeEngineEvent(pAsk->GetId(), engine::EV_ENABLED);
        m_askViewTime = ActionWordsOf(StartDelay(ASK_BUTTON_PAUSE_MS, &enable));
    }
    const std::string name = engine::EscapeRichText(pApp->GetSeatDisplayName(MyChair()));
    static_cast<void>(pApp->AddChatMessage(host::FormatText(ASK_LINE, ASK_LINE_COLOR, name.c_str())));
}

void CVariantMainView::ToggleSettingsDialog()
{
    if (m_pSetDialog == nullptr)
        return;
    if (m_pSetDialog->IsShown())
    {
        m_pSetDialog->Hide();
    }
    else
    {
        m_pSetDialog->SetZ(SETTINGS_DIALOG_DEPTH);
        m_pSetDialog->Show();
    }
    m_pSetDialog->Invalidate();
}
