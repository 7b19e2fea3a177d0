/*
 * Drives the table view from seating through the countdown to the opening of a round. Server
 * chairs become screen seats through ChairToSeat, which depends on the player's own chair and on
 * m_chairCount, so CreatePlayerBoards has to run before boards can be found by chair. Seating
 * events then rebind or clear those boards, OnStartGame sends the ready message, and OnGameStart
 * announces the round in the chat. Meanwhile OnTimerTick lowers the clock text, and once it stands
 * at zero counts overtime in m_overtimeTicks.
 */
#include "engine/core/GameCore.h"
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/MessageBox.h"
#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/PlayerRecords.h"

#include <algorithm>
#include <memory>

namespace
{

constexpr const char* ARRANGE_TABLE_SOUND = "snd_ArrageTable";
constexpr const char* WAIT_SOLO_PICTURE = "waitsolo";
constexpr double WAIT_SOLO_DEPTH = 52000.0;
// LayoutTableControls places the same picture with its own offset of 35; the two values must
// agree, or the picture jumps at the next layout.
constexpr i32 WAIT_SOLO_RAISE = 35;
// Takes colour, table number and round, in that order. The colour is printed in decimal, so
// 0xFF0000 goes out as 16711680.
constexpr const char* ROUND_HEADER_FORMAT = "\r\n<c=%d><size=16><第%d桌,第%d局>\r\n";
constexpr u32 ROUND_HEADER_COLOR = 0xFF0000;
constexpr const char* BASE_SILVER_FORMAT = "\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n";
constexpr const char* BASE_SCORE_FORMAT = "\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n";
// The server is reminded at these overtime ticks: 3, 13, 23, ...
constexpr i32 REMINDER_PERIOD = 10;
constexpr i32 REMINDER_PHASE = 3;

// Accepts null, so callers can pass controls that were never created.
void ShowAndInvalidate(engine::EngineNode* pNode, engine::Toggle show)
{
    if (pNode == nullptr)
        return;
    if (show == engine::Toggle::On)
        pNode->Show();
    else
        pNode->Hide();
    pNode->Invalidate();
}

} // namespace

void CMahjongView::Start()
{
    if (const CGameFrameApp* pApp = GetFrameApp())
        if (CMahjongPlayerBoard* pBoard = GetBoard(OWN_SEAT))
            pBoard->SetChair(pApp->GetMyChair());
}

void CMahjongView::CreatePlayerBoards(i32 nChairCount)
{
    // Must be set before the loop: ChairToSeat finds the neighbouring chairs from this count, and
    // at zero they come back as -1.
    m_chairCount = nChairCount;
    // Chairs beyond the four screen seats have no board.
    for (i32 nChair = 0; nChair < std::min(nChairCount, SEAT_COUNT); ++nChair)
    {
        const i32 nSeat = ChairToSeat(nChair);
        // A seat that already has a board keeps it, so a repeated call adds no second one. With
        // three chairs and own chair 0, chairs 0, 1 and 2 take seats 3, 0 and 2, and seat 1 stays
        // null.
        if (nSeat < 0 || nSeat >= SEAT_COUNT || m_boards[static_cast<std::size_t>(nSeat)] != nullptr)
            continue;
        CMahjongPlayerBoard* pBoard = AddObject(std::make_unique<CMahjongPlayerBoard>());
        m_boards[static_cast<std::size_t>(nSeat)] = pBoard;
        if (pBoard != nullptr)
            pBoard->Create(nSeat);
    }
}

void CMahjongView::UpdatePlayerBoards()
{
    const CMahjongApp* pApp = GetApp();
    if (pApp == nullptr)
        return;
    const CMahjongTableData* pData = GetTableData();
    for (i32 nChair = 0; nChair < SeatCount(); ++nChair)
    {
        CMahjongPlayerBoard* pBoard = GetChairBoard(nChair);
        if (pBoard == nullptr || !pApp->IsSeatTaken(nChair))
            continue;
        pBoard->SetChair(nChair);
        if (pData != nullptr && pData->IsChairReady(nChair))
            pBoard->ShowReady();
    }
    // In rooms with bit 0x2 the wait picture stands in for the start button, unless the program
    // was relaunched.
    if (pApp->IsRoomConfig2() && !pApp->IsRelaunched())
    {
        if (!pApp->IsLookOn() && !pApp->IsGamePlaying())
            ShowWaitSolo();
        // Leaves the start button untouched even when the picture was not shown, as for a watcher
        // or during a game.
        return;
    }
    if (!pApp->IsLookOn())
        ShowStartButton(engine::Toggle::On);
}

// Only binds chairs to boards again; unlike UpdatePlayerBoards it sets no ready marks and does not
// touch the start button.
void CMahjongView::RestoreSeats()
{
    if (const CMahjongApp* pApp = GetApp())
    {
        for (i32 nChair = 0; nChair < SeatCount(); ++nChair)
        {
            CMahjongPlayerBoard* pBoard = GetChairBoard(nChair);
            if (pBoard != nullptr && pApp->IsSeatTaken(nChair))
                pBoard->SetChair(nChair);
        }
    }
    RefreshTable();
}

void CMahjongView::OnPlayerEnter(const PlayerRecord* pPlayer)
{
    if (pPlayer == nullptr)
        return;
    const auto nChair = static_cast<i32>(pPlayer->nChair);
    if (CMahjongPlayerBoard* pBoard = GetChairBoard(nChair))
        pBoard->SetChair(nChair);
}

void CMahjongView::OnPlayerLeft(const PlayerRecord* pPlayer)
{
    if (pPlayer == nullptr)
        return;
    // The board object stays in m_boards after being cleared, so OnPlayerEnter can fill it again.
    if (CMahjongPlayerBoard* pBoard = GetChairBoard(static_cast<i32>(pPlayer->nChair)))
        pBoard->Clear();
}

void CMahjongView::OnArrangeTable()
{
    if (const CMahjongApp* pApp = GetApp())
    {
        // The count comes from the server; chairs beyond the screen seats have no board anyway.
        const i32 nCount = static_cast<i32>(std::min<u32>(pApp->GetTablePlayerCount(), SEAT_COUNT));
        for (i32 nChair = 0; nChair < nCount; ++nChair)
        {
            if (CMahjongPlayerBoard* pBoard = GetChairBoard(nChair))
            {
                // Each board is emptied before it is bound again, since another player may now
                // hold the chair.
                pBoard->Clear();
                pBoard->SetChair(nChair);
            }
        }
    }
    PlaySound(ARRANGE_TABLE_SOUND);
}

void CMahjongView::OnStartGame()
{
    m_autoPlayTicks = 0;
    CMahjongApp* pApp = GetApp();
    const CMahjongTableData* pData = GetTableData();
    // Missing table data counts as no running game and does not block the start.
    if (pApp == nullptr || pApp->IsLookOn() || (pData != nullptr && pData->IsGameRunning()))
        return;
    ShowStartButton(engine::Toggle::Off);
    ClearTable();
    ShowReadyMarks();
    std::string text;
    CGameConnection* pConnection = pApp->GetConnection();
    // The ready message is tried first even when standing alone; that mode only excuses a missing
    // connection or a refusal.
    if ((pConnection != nullptr && pConnection->Ready(text)) || pApp->IsStandAlone())
    {
        m_autoPlayTicks = 0;
        return;
    }
    CloseAfterReadyRefused(text);
}

// The value is read before it is lowered. From 2, two ticks bring it to 0, the third reports
// expiry, and the fifth sends the first reminder, provided nothing sets the clock anew.
void CMahjongView::OnTimerTick()
{
    const i32 nCountdown = GetCountdown();
    if (nCountdown > 0)
    {
        m_overtimeTicks = 0;
        TickClock();
        const CGameFrameApp* pApp = GetFrameApp();
        if (m_autoPlay != 0 && pApp != nullptr && !pApp->IsLookOn())
            AutoPlayStep();
        return;
    }
    // A negative value means neither expiry nor reminders, and the overtime count keeps its value.
    if (nCountdown < 0)
        return;
    // Tested before the increment, so expiry is reported once per stay at zero; a positive
    // countdown resets the count and arms it again.
    if (m_overtimeTicks == 0)
        OnCountdownExpired();
    ++m_overtimeTicks;
    if (m_overtimeTicks > 0 && m_overtimeTicks % REMINDER_PERIOD == REMINDER_PHASE)
        RemindTimeOut();
}

void CMahjongView::OnGameStart()
{
    CMahjongApp* pApp = GetApp();
    if (pApp != nullptr)
    {
        const CMahjongTableData* pData = GetTableData();
        const i32 nRound = pData != nullptr ? pData->GetRound() : 0;
        (void)pApp->AddChatMessage(host::FormatText(ROUND_HEADER_FORMAT, static_cast<int>(ROUND_HEADER_COLOR),
                                                    static_cast<int>(pApp->GetTableNo()), nRound));
        if (pApp->IsSilverRoom())
            (void)pApp->AddChatMessage(
                host::FormatText(BASE_SILVER_FORMAT, nRound, pData != nullptr ? pData->GetBaseSilver() : 0));
        else
            (void)pApp->AddChatMessage(
                host::FormatText(BASE_SCORE_FORMAT, nRound, pData != nullptr ? pData->GetBaseScore() : 0));
    }
    // From here on the steps run even without an app, which only the chat lines need.
    ResetSeatTiles();
    UpdateGameInfo(1);
    HideWaitSolo();
    MarkGameRunning();
    RefreshAdvertRanking();
}

i32 CMahjongView::GetCountdown() const
{
    // Without a clock text the result is 0, which OnTimerTick handles as an expired countdown.
    return m_pClockText != nullptr ? m_pClockText->GetValue() : 0;
}

void CMahjongView::TickClock()
{
    // There is no lower limit here; OnTimerTick calls this only while the value is above zero.
    if (m_pClockText != nullptr)
        m_pClockText->SetValue(m_pClockText->GetValue() - 1);
}

void CMahjongView::ShowWaitSolo()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && (pApp->IsMatchMode() || pApp->IsGamePlaying()))
        return;
    // Created on first use and kept when hidden; a failed creation is tried again on the next
    // call.
    if (m_pWaitSolo == nullptr)
    {
        m_pWaitSolo = CreateImage(FindResource(WAIT_SOLO_PICTURE, 0));
        if (m_pWaitSolo == nullptr)
            return;
        m_pWaitSolo->SetZ(WAIT_SOLO_DEPTH);
    }
    engine::Rect rect;
    GetRect(rect);
    const i32 nWidth = rect.right - rect.left;
    const i32 nHeight = rect.bottom - rect.top;
    // In an 800 by 600 view with its corner at 0,0 the picture's centre lands at 400,265.
    m_pWaitSolo->MoveTo(rect.left + nWidth / 2, rect.top + nHeight / 2 - WAIT_SOLO_RAISE);
    // One loop at a time, however often the board update shows the picture.
    CancelObjectActions(m_pWaitSolo->GetId());
    (void)StartFrameAnimation(m_pWaitSolo, 0, -1, 0, 0, nullptr);
    ShowAndInvalidate(m_pWaitSolo, engine::Toggle::On);
}

void CMahjongView::HideWaitSolo()
{
    if (m_pWaitSolo == nullptr)
        return;
    // Stops the endless animation, which would otherwise go on for a hidden picture.
    CancelObjectActions(m_pWaitSolo->GetId());
    ShowAndInvalidate(m_pWaitSolo, engine::Toggle::Off);
}

i32 CMahjongView::SeatCount() const
{
    const CGameFrameApp* pApp = GetFrameApp();
    // The minimum is taken unsigned, before the cast, so a huge count gives SEAT_COUNT and not a
    // negative number. Without an app the result is 0 and the loops over chairs do nothing.
    return pApp != nullptr ? static_cast<i32>(std::min<u32>(pApp->GetSeatCount(), SEAT_COUNT)) : 0;
}

CMahjongPlayerBoard* CMahjongView::GetChairBoard(i32 nChair) const
{
    return GetBoard(ChairToSeat(nChair));
}

void CMahjongView::ShowStartButton(engine::Toggle show)
{
    ShowAndInvalidate(m_buttons[BTN_START], show);
    ShowAndInvalidate(m_pSlogan, show);
}

// Only adds marks; a chair that is not ready keeps whatever its board shows.
void CMahjongView::ShowReadyMarks()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    for (i32 nChair = 0; nChair < SeatCount(); ++nChair)
    {
        CMahjongPlayerBoard* pBoard = GetChairBoard(nChair);
        if (pBoard != nullptr && pData->IsChairReady(nChair))
            pBoard->ShowReady();
    }
}

void CMahjongView::CloseAfterReadyRefused(const std::string& text)
{
    host::ShowMessageBox(text, "", host::MessageBoxIcon::Information);
    // The engine's window is the application's main window.
    const engine::GameCore* pCore = GetCore();
    // The cast is not checked at run time and holds only while the core's window is a HostWindow.
    // The close message is posted, not sent, so OnStartGame can return before the window handles
    // it.
    if (const auto* pWindow = pCore != nullptr ? static_cast<host::HostWindow*>(pCore->GetWindow()) : nullptr)
        (void)host::PostMessage(pWindow->GetHandle(), host::WM_CLOSE);
}

void CMahjongView::RemindTimeOut()
{
    // Through the view's own sender, which a game's view may replace.
    (void)SendGameMessage(GAME_MESSAGE_TIME_OUT, {}, 0);
}
