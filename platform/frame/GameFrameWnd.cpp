/*
 * Runs the client's main window: WindowProc and OnCopyData sort what arrives and pass it to
 * handlers that work on the shared application object and its current view. Hall data is checked
 * for its sender, deciphered and measured before OnHallRecord turns it into records; enter data
 * that was stored posts WM_START_OK, and that message starts the view. Server notifications go
 * through a serial check and the frame lock to the game's handler. Timer handles sit in four
 * members reached through FindTimer. A close request passes through OnClose, which may keep the
 * window open.
 */
#include "platform/frame/GameFrameWnd.h"

#include "engine/core/FrameLockGuard.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "host/ByteReader.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "host/StartupMarks.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommRecords.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/NoticeDownload.h"
#include "platform/frame/QuitDecision.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SidePanelCommands.h"
#include "platform/frame/UrlOpener.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace
{

constexpr u32 LOST_BOX_COUNTDOWN = 30;
constexpr u32 LOST_BOX_STYLE = 0x31;

constexpr const char* TABLE_ENTER_FAILED_TEXT = "游戏程序初始化失败!";
constexpr const char* MATCH_ENTER_FAILED_TEXT = "比赛程序初始化失败!";
// OnConnectionLost fills in the area name first and the place name second, so a changed text must
// keep both places in that order.
constexpr const char* LOST_IN_GAME_FORMAT = "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。";
constexpr const char* LOST_TEXT = "与服务器连接断开。";
constexpr const char* PLAYER_LEFT_FORMAT = "%s已经退出,游戏结束。";

// The hall's kinds, each with the least it must hold.
struct HallKind
{
    u32 nKind;
    std::size_t nMinSize;
};
// A kind without a row here never reaches OnHallRecord, so a new case there needs a row as well. A
// minimum of 0 lets even an empty payload through to the handler.
constexpr HallKind HALL_KINDS[] = {
    {COPYDATA_ENTER_DATA, 0},
    {COPYDATA_ONLOOKER_ENTERED, sizeof(PlayerRecord)},
    {COPYDATA_PLAYER_LEFT, sizeof(HallPlayerLeft)},
    {COPYDATA_USER_DETAILS, sizeof(PlayerRecord)},
    {COPYDATA_HALL_UNUSED, 0},
};

// The result points into the constant table and stays valid; null tells OnCopyData to leave the
// record to the base class.
const HallKind* FindHallKind(u32 nKind)
{
    const auto it = std::find_if(std::begin(HALL_KINDS), std::end(HALL_KINDS),
                                 [nKind](const HallKind& kind) { return kind.nKind == nKind; });
    return it != std::end(HALL_KINDS) ? it : nullptr;
}

} // namespace

CGameFrameWnd::CGameFrameWnd() = default;

// Defined in this file because unique_ptr needs the complete CNoticeDownload type to delete the
// jobs.
CGameFrameWnd::~CGameFrameWnd()
{
    m_downloads.clear();
}

bool CGameFrameWnd::Create(std::string_view name, u32 nClassStyle, const host::HostRect& /*rect*/,
                           bool bShown)
{
    host::HostRect area = host::GetWorkArea();
    // A work area without width or height cannot hold the window, so the whole screen is used
    // instead.
    if (area.right <= area.left || area.bottom <= area.top)
    {
        const host::ScreenMetrics screen = host::GetScreenMetrics();
        area = {0, 0, screen.nWidth, screen.nHeight};
    }
    if (!CQuarvelWnd::Create(name, nClassStyle | host::WINDOW_CLASS_DBLCLKS, area, bShown))
        return false;
    // This has to follow the base class's Create, since StartTimer does nothing while there is no
    // window handle.
    StartTimer(TIMER_WATCHDOG, WATCHDOG_PERIOD_MS);
    return true;
}

host::MessageHandle CGameFrameWnd::GetHandle() const
{
    return GetWindow() != nullptr ? GetWindow()->GetHandle() : 0;
}

void CGameFrameWnd::ApplyMaximisedSize()
{
    host::HostWindow* pWindow = GetWindow();
    if (pWindow == nullptr)
        return;
    const CGameFrameApp* pApp = GetFrameApp();
    const CGameViewBase* pView = pApp != nullptr ? const_cast<CGameFrameApp*>(pApp)->GetGameView() : nullptr;
    // An unfitted view that asks for, say, 1024 by 768 gets exactly that client size and the
    // window's position is left alone. If either size is 0, the work area is used.
    if (pView != nullptr && !pView->IsFitted() && pView->GetMinFrameWidth() > 0 &&
        pView->GetMinFrameHeight() > 0)
    {
        pWindow->SetClientSize(pView->GetMinFrameWidth(), pView->GetMinFrameHeight());
        return;
    }
    const host::HostRect area = host::GetWorkArea();
    // With an empty work area the window keeps its present place and size.
    if (area.right > area.left && area.bottom > area.top)
    {
        pWindow->MoveTo(area.left, area.top);
        pWindow->SetClientSize(area.right - area.left, area.bottom - area.top);
    }
}

// Gives the writable slot for a timer's handle. Null for an unknown id turns starting, stopping
// and querying into no-ops, so a new timer needs a case here, and also an entry in
// OnDestroyWindow's list.
u32* CGameFrameWnd::FindTimer(u32 nId)
{
    switch (nId)
    {
    case TIMER_WATCHDOG:
        return &m_nWatchdogTimer;
    case TIMER_NOTICE_DOWNLOAD:
        return &m_nNoticeTimer;
    case TIMER_DELAYED_CLOSE:
        return &m_nCloseTimer;
    case TIMER_NET_DELAY_REPORT:
        return &m_nReportTimer;
    default:
        return nullptr;
    }
}

bool CGameFrameWnd::IsTimerRunning(u32 nId) const
{
    const u32* pTimer = const_cast<CGameFrameWnd*>(this)->FindTimer(nId);
    return pTimer != nullptr && *pTimer != 0;
}

void CGameFrameWnd::StartTimer(u32 nId, u32 nPeriodMs)
{
    u32* pTimer = FindTimer(nId);
    // If the host returns 0, the slot reads as not running.
    if (pTimer != nullptr && GetHandle() != 0)
        *pTimer = host::SetTimer(GetHandle(), nId, nPeriodMs);
}

void CGameFrameWnd::StopTimer(u32 nId)
{
    u32* pTimer = FindTimer(nId);
    // Stopping a timer that does not run is harmless, so callers need not ask first.
    if (pTimer == nullptr || *pTimer == 0)
        return;
    (void)host::KillTimer(GetHandle(), nId);
    *pTimer = 0;
}

void CGameFrameWnd::StartReportTimer(u32 nSeconds)
{
    // The old timer is ended first, so the report runs with the new period alone.
    StopTimer(TIMER_NET_DELAY_REPORT);
    StartTimer(TIMER_NET_DELAY_REPORT, nSeconds * 1000);
}

void CGameFrameWnd::StartReportTimer60()
{
    StartReportTimer(60);
}

std::intptr_t CGameFrameWnd::WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Messages handled here return 0 without reaching the base class, with two exceptions: WM_SIZE
    // is passed on below, and OnDestroyWindow forwards WM_DESTROY itself.
    switch (message)
    {
    case host::WM_TIMER:
        OnTimer(static_cast<u32>(wParam));
        return 0;
    case host::WM_CLOSE:
        OnClose();
        return 0;
    case host::WM_DESTROY:
        OnDestroyWindow();
        return 0;
    case host::WM_START_OK:
        OnStartOk();
        return 0;
    case host::WM_NOTICE_DOWNLOADED:
        OnNoticeDownloaded(lParam);
        return 0;
    case host::WM_URL_OPENED:
        OnUrlOpened(lParam);
        return 0;
    case host::WM_COMM_DATA:
        OnCommData(wParam, lParam);
        return 0;
    case host::WM_ADD_CHAT_TEXT:
        OnAddChatText(wParam);
        return 0;
    case host::WM_SIZE:
        // The window is resized before the base class sees the message, which still carries its
        // original parameters.
        if (wParam == host::SIZE_MAXIMIZED)
            ApplyMaximisedSize();
        return CQuarvelWnd::WindowProc(message, wParam, lParam);
    default:
        return CQuarvelWnd::WindowProc(message, wParam, lParam);
    }
}

bool CGameFrameWnd::OnCopyData(host::MessageHandle hSender, const host::CopyDataRecord* pRecord)
{
    CGameFrameApp* pApp = GetFrameApp();
    const HallKind* pKind = pRecord != nullptr ? FindHallKind(pRecord->kind) : nullptr;
    if (pKind != nullptr && pApp != nullptr)
    {
        // Only the hall sends these; the link has checked that the named sender sent it.
        std::vector<u8> plain;
        // The sender is tested first, so a record from elsewhere is not deciphered at all. The
        // minimum is compared with the deciphered bytes, as it measures the plain record, and that
        // test is reached only when deciphering worked.
        if (!pApp->GetHallSession().IsFromHall(hSender))
            CommLog("hall record of kind %u from %u refused: not the hall", pRecord->kind, hSender);
        else if (!DecipherCopyData({pRecord->data, pRecord->size}, plain,
                                   pApp->GetProgramFiles().GetHallKey()) ||
                 plain.size() < pKind->nMinSize)
            CommLog("hall record of kind %u and %u bytes refused", pRecord->kind, pRecord->size);
        else
            OnHallRecord(pRecord->kind, plain);
    }
    // The base class gets the record as it arrived, still ciphered, and its answer is returned
    // even when the record was refused above.
    return CQuarvelWnd::OnCopyData(hSender, pRecord);
}

void CGameFrameWnd::OnHallRecord(u32 nKind, std::span<const u8> payload)
{
    // The application must exist here; OnCopyData has tested it before calling.
    CGameFrameApp& app = *GetFrameApp();
    host::ByteReader reader(payload);
    switch (nKind)
    {
    case COPYDATA_ENTER_DATA:
        // One kind carries two layouts, and the application's mode, not the payload, tells which
        // one to expect.
        if (app.IsMatchMode())
            OnHallMatchData(payload);
        else
            OnHallTableData(payload);
        break;
    case COPYDATA_ONLOOKER_ENTERED:
    {
        PlayerRecord record;
        if (!reader.ReadRecord(record))
            break;
        EndPlayerTexts(record);
        OnHallLookerEntered(record);
        break;
    }
    case COPYDATA_PLAYER_LEFT:
    {
        HallPlayerLeft record;
        if (reader.ReadRecord(record))
            OnHallPlayerLeft(record);
        break;
    }
    case COPYDATA_USER_DETAILS:
    {
        PlayerRecord record;
        if (!reader.ReadRecord(record))
            break;
        EndPlayerTexts(record);
        OnHallUserDetails(record);
        break;
    }
    default:
        break;
    }
}

void CGameFrameWnd::OnHallTableData(std::span<const u8> data)
{
    // The store step is passed as a member pointer so that table and match entry share one path
    // for success and failure.
    OnEnterData(data, &CGameFrameApp::StoreHallTableData, TABLE_ENTER_FAILED_TEXT);
}

void CGameFrameWnd::OnHallMatchData(std::span<const u8> data)
{
    // The period is read from the raw data because the room record is not stored yet. The byte
    // offset is divided by 4 since the reader counts words: byte 40 would be word 10. The cap of
    // 4294967 seconds keeps the product within 32 bits; 4294968 seconds would wrap to 704
    // milliseconds.
    u32 nSeconds = 0;
    // The room's notice period; without one no download is repeated.
    if (ReadWordAt(data, offsetof(RoomRecord, nNoticeSeconds) / 4, nSeconds) && nSeconds != 0)
        StartTimer(TIMER_NOTICE_DOWNLOAD, std::min<u32>(nSeconds, 0xFFFFFFFF / 1000) * 1000);
    OnEnterData(data, &CGameFrameApp::StoreHallMatchData, MATCH_ENTER_FAILED_TEXT);
}

void CGameFrameWnd::OnEnterData(std::span<const u8> data, bool (CGameFrameApp::*pStore)(std::span<const u8>),
                                std::string_view failure)
{
    CGameFrameApp& app = *GetFrameApp();
    host::NoteStartupMark("hall-enter-data");
    // The start message is posted rather than handled at once, so the hall's copy-data call can
    // return before the view starts.
    if ((app.*pStore)(data))
    {
        (void)host::PostMessage(GetHandle(), host::WM_START_OK);
        return;
    }
    // The view need not end in a zero character, so the log gets a string that does.
    const std::string text(failure);
    CommLog("%s", text.c_str());
    app.CloseAfterPause(text, app.GetPauses().nEnterFailureMs);
}

void CGameFrameWnd::OnHallLookerEntered(const PlayerRecord& record)
{
    CGameFrameApp& app = *GetFrameApp();
    for (i32 i = 0; i < static_cast<i32>(MAX_ONLOOKERS); ++i)
    {
        // The index stays below MAX_ONLOOKERS, so the getter cannot return null here.
        PlayerRecord& onlooker = *app.GetOnlookerRecord(i);
        // An id of 0 marks a free record, and the first gap is filled: with records 0 and 2 in
        // use, the newcomer goes into 1.
        if (onlooker.nUserId != 0)
            continue;
        // The record is stored and counted before the view is told, so the view finds the new
        // state and receives the stored record, not the caller's.
        onlooker = record;
        ++app.GetTableRecord().nOnlookerCount;
        if (CGameViewBase* pView = app.GetGameView())
            pView->OnLookerEnter(onlooker);
        return;
    }
    // With no free record the onlooker is neither counted nor shown.
    CommLog("onlooker %u not kept: every onlooker record is used", record.nUserId);
}

void CGameFrameWnd::OnHallPlayerLeft(const HallPlayerLeft& record)
{
    CGameFrameApp& app = *GetFrameApp();
    // A record about another table or another hall window is dropped without a tip.
    if (!m_bAutoClose || record.nTableNo != app.GetTableNo() || record.nHallWindow != app.GetHallWindow())
        return;
    CGameConnection* pConnection = app.GetConnection();
    // Onlookers send no request. The result is ignored, so the tip and the delayed close follow
    // either way.
    if (!app.IsLookOn() && pConnection != nullptr)
        (void)pConnection->RequestAboutUser(static_cast<i32>(record.nUserId),
                                            static_cast<i32>(record.nChair));
    OnPlayerLeft(record);
}

void CGameFrameWnd::OnPlayerLeft(const HallPlayerLeft& record)
{
    CGameFrameApp& app = *GetFrameApp();
    // A chair out of range yields an empty name, and the tip still appears.
    app.ShowTip(
        host::FormatText(PLAYER_LEFT_FORMAT, app.GetSeatDisplayName(static_cast<i32>(record.nChair)).c_str()),
        PLAYER_LEFT_TIP_SECONDS);
    // The delay of 3000 ms equals the tip's 3 seconds, so the close is due about when the tip
    // ends; change the two together.
    StartTimer(TIMER_DELAYED_CLOSE, DELAYED_CLOSE_MS);
}

void CGameFrameWnd::OnHallUserDetails(const PlayerRecord& record)
{
    CGameViewBase* pView = GetFrameApp()->GetGameView();
    if (pView == nullptr)
        return;
    // A board that shows this user already is refreshed where it stands.
    const bool bShowing = pView->IsPlayerBoardShowing(record.nUserId);
    // Whether the board shows this user had to be asked before this call, which may change the
    // answer.
    pView->ShowPlayerDetail(record);
    if (bShowing || GetWindow() == nullptr)
        return;
    i32 x = 0;
    i32 y = 0;
    host::GetCursorPos(x, y);
    // The cursor comes in screen coordinates. With the client area starting at 100,50, a cursor at
    // 400,300 becomes 300,250 for the board.
    GetWindow()->ScreenToClient(x, y);
    pView->PlacePlayerBoard(record.nUserId, x, y);
}

void CGameFrameWnd::OnStartOk()
{
    // The message was posted, so the view is looked up anew when it arrives; without one the start
    // is dropped.
    CGameViewBase* pView = GetFrameApp() != nullptr ? GetFrameApp()->GetGameView() : nullptr;
    if (pView == nullptr)
        return;
    host::NoteStartupMark("start-ok");
    pView->Start();
    host::NoteStartupMark("table-entered");
    // The first frame of the entered table, for whoever measures the start.
    if (host::HostWindow* pWindow = GetWindow())
        pWindow->RunAfterNextFrame([] { host::NoteStartupMark("table-frame"); });
    pView->NavigateAdvert();
}

void CGameFrameWnd::OnTimer(u32 nId)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    switch (nId)
    {
    case TIMER_WATCHDOG:
        // A stand-alone client has no hall to lose, so it is exempt. Otherwise the end is noticed
        // within about a second, and the quit message bypasses OnClose with its questions to the
        // player.
        if (!pApp->IsStandAlone() && !pApp->HasHallWindow())
        {
            CommLog("the hall is gone: the client ends");
            host::PostQuitMessage(0);
        }
        break;
    case TIMER_NOTICE_DOWNLOAD:
        StartNotifyDownload();
        break;
    case TIMER_DELAYED_CLOSE:
        // A window timer repeats until it is killed, so stopping it makes this one a single shot.
        StopTimer(TIMER_DELAYED_CLOSE);
        // The flag is read again because ClearAutoClose may have been called during the delay. The
        // close is posted as WM_CLOSE, so the usual quit decision still applies.
        if (m_bAutoClose && pApp->GetMainWindow() == this)
            (void)host::PostMessage(GetHandle(), host::WM_CLOSE);
        break;
    case TIMER_NET_DELAY_REPORT:
        // Without a connection this report is skipped, but the timer keeps running for the next
        // one.
        if (CGameConnection* pConnection = pApp->GetConnection())
            (void)pConnection->ReportNetSpeed();
        break;
    default:
        break;
    }
}

void CGameFrameWnd::OnDestroyWindow()
{
    // Stopping a timer needs the window's handle, so this comes before the base class handles the
    // destruction.
    for (const u32 nId : {TIMER_WATCHDOG, TIMER_NOTICE_DOWNLOAD, TIMER_DELAYED_CLOSE, TIMER_NET_DELAY_REPORT})
        StopTimer(nId);
    (void)CQuarvelWnd::WindowProc(host::WM_DESTROY, 0, 0);
    // The main window's end is the program's.
    const CGameFrameApp* pApp = GetFrameApp();
    // Another window of this class can be destroyed without ending the program.
    if (pApp != nullptr && pApp->GetMainWindow() == this)
        host::PostQuitMessage(0);
}

void CGameFrameWnd::OnClose()
{
    CGameFrameApp& app = *GetFrameApp();
    // The player has left already: the hall knows, nothing is asked again.
    if (app.IsLeaving())
    {
        Destroy();
        return;
    }
    if (app.IsMatchMode())
    {
        // In a running match the close request only brings up the confirm board and the window
        // stays. Before the start or after the end the player leaves without that question.
        if (app.IsMatchStarted() && !app.IsMatchOver())
        {
            if (CGameViewBase* pView = app.GetGameView())
                pView->ShowQuitConfirmBoard();
            return;
        }
        Leave();
        return;
    }
    // With any other outcome the window stays open.
    if (DecideQuit(app) == QuitOutcome::LeaveNow)
        Leave();
}

void CGameFrameWnd::Leave()
{
    // When the call returns false the window remains, and a later WM_CLOSE goes through the
    // decision again.
    if (LeaveTableAndReport(*GetFrameApp(), GetHandle()))
        Destroy();
}

void CGameFrameWnd::OnCommData(std::uintptr_t wParam, std::intptr_t lParam)
{
    // The two parameters are taken before any test, so no early return leaves them behind in the
    // message.
    const auto [pContext, pRecord] = TakeCommData(wParam, static_cast<uintptr_t>(lParam));
    // The tick is noted even for messages that are dropped below.
    m_nLastCommTick = host::GetTickCount32();
    CGameFrameApp* pApp = GetFrameApp();
    CGameConnection* pConnection = pApp != nullptr ? pApp->GetConnection() : nullptr;
    // A message from an earlier connection may still be queued when a new one is open. Its serial
    // differs, so a late close notice of the old connection does not count as the loss of the new
    // one.
    if (!pContext || !pRecord || pConnection == nullptr || pContext->nSerial != pConnection->GetSerial())
        return;
    const u32 nCode = pRecord->head.nCode;
    // Both codes end the connection, and the game's handler sees neither of them.
    if (nCode == COMM_CODE_CLOSED || nCode == COMM_CODE_ERROR)
    {
        OnConnectionLost();
        return;
    }
    CGameNotifyHandler* pHandler = pApp->GetNotifyHandler();
    if (pHandler == nullptr)
        return;
    // Without a data block the span is empty, whatever length the record names.
    const std::span<const u8> data(pRecord->pData.get(), pRecord->pData ? pRecord->nLength : 0);
    {
        engine::EngineNode* pRoot = GetRootObject();
        // The lock ends with this block, so AfterNotify runs without it. When there is no root
        // object, the window's own core is locked instead.
        const engine::FrameLockGuard lock(pRoot != nullptr ? pRoot->GetCore() : &GetCore());
        // An exception from the game's handler is stopped here, so it does not leave the window
        // procedure; the client reports it and goes on.
        try
        {
            (void)pHandler->OnNotify(nCode, data);
        }
        catch (...)
        {
            CommLog("notification %u failed in its handler: reported to the server", nCode);
            (void)pConnection->ReportNotifyError(nCode, data);
        }
    }
    // This follow-up also runs when the handler has thrown.
    pHandler->AfterNotify(nCode, data);
}

void CGameFrameWnd::OnConnectionLost()
{
    // The hall's names go into a box, which the text primitive draws with its markup.
    const auto InBox = [](const std::string& name)
    { return engine::SafeOutsideText(name, engine::TextPath::TextMarkup); };
    CGameFrameApp& app = *GetFrameApp();
    app.SetDisconnectedDuringGame(app.IsGamePlaying() ? engine::Toggle::On : engine::Toggle::Off);
    app.CloseConnection();
    // Only a player in a running game is told to come back and where the seat was; an onlooker
    // gets the plain text.
    const std::string text = app.IsGamePlaying() && !app.IsLookOn()
                                 ? host::FormatText(LOST_IN_GAME_FORMAT, InBox(app.GetAreaName()).c_str(),
                                                    InBox(app.GetPlaceName()).c_str())
                                 : std::string(LOST_TEXT);
    if (app.GetMainWindow() != nullptr)
        (void)app.ShowMessageBox(text, LOST_BOX_COUNTDOWN, LOST_BOX_STYLE, "qvf大哭");
}

void CGameFrameWnd::StartNotifyDownload()
{
    const CGameFrameApp& app = *GetFrameApp();
    const std::string path = host::FormatText("/notify/game/%d.txt", app.GetGameId());
    const std::string url = host::FormatText("http://%s/%s", app.GetNoticeHost().c_str(), path.c_str());
    // Room 12 and game 305 give "12_305.txt". No separator is added, so the temp folder's path has
    // to end with one.
    const std::string localFile = host::FormatText("%s%u_%d.txt", app.GetTempFolder().c_str(),
                                                   app.GetRoomRecord().nNoticeRoomNumber, app.GetGameId());
    auto pDownload = std::make_unique<CNoticeDownload>(GetHandle(), url, localFile);
    // A job that does not start is freed on return. A started one is owned by the list until its
    // message comes; the message names the job by address, which stays the same when the vector
    // grows.
    if (pDownload->Start())
        m_downloads.push_back(std::move(pDownload));
}

void CGameFrameWnd::OnNoticeDownloaded(std::intptr_t lParam)
{
    // The parameter is only compared as a number and never followed, so a message about a job that
    // is no longer listed does no harm.
    const auto it = std::find_if(m_downloads.begin(), m_downloads.end(),
                                 [lParam](const auto& pDownload)
                                 { return reinterpret_cast<std::intptr_t>(pDownload.get()) == lParam; });
    if (it == m_downloads.end())
        return;
    // The job is done with once its message is handled.
    const std::unique_ptr<CNoticeDownload> pDownload = std::move(*it);
    // The job was moved out first, so erasing the slot does not delete it; its path, result and
    // address are needed below.
    m_downloads.erase(it);
    const std::string path = host::ToHostPath(pDownload->GetLocalFile());
    // The local file is removed on this path too, so a failed download leaves nothing behind.
    if (!pDownload->TakeResult())
    {
        CommLog("notice from %s not taken", pDownload->GetUrl().c_str());
        (void)host::RemoveFile(path);
        return;
    }
    std::vector<u8> bytes;
    // The file lies in our temp folder, where another program could have put something longer.
    const bool bRead = host::ReadWholeFile(path, bytes, CNoticeDownload::MAX_BYTES);
    (void)host::RemoveFile(path);
    engine::EngineObject* pPanel = GetFrameApp()->GetSidePanel();
    // The file has been read and removed by now, so a missing panel leaves no file in the temp
    // folder.
    if (!bRead || pPanel == nullptr)
        return;
    // The event carries a bare pointer into this string, which ends with the function, so a
    // receiver that keeps the text must copy it.
    const std::string text(bytes.begin(), bytes.end());
    (void)pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanelCommands::CMD_PANEL_NOTICE_TEXT,
                                                  reinterpret_cast<uintptr_t>(text.c_str())));
}

void CGameFrameWnd::OnUrlOpened(std::intptr_t lParam)
{
    (void)TakeUrlOpenBlock(lParam);
    // The block has been taken by this point, so without an application only the status tip is
    // left as it was.
    if (CGameFrameApp* pApp = GetFrameApp())
        pApp->ShowStatusTip({}, engine::Toggle::Off);
}

void CGameFrameWnd::OnAddChatText(std::uintptr_t wParam)
{
    engine::EngineObject* pPanel = GetFrameApp() != nullptr ? GetFrameApp()->GetSidePanel() : nullptr;
    // The parameter is handed on unchanged as the event's value, and a value of 0 is dropped.
    if (pPanel != nullptr && wParam != 0)
        (void)pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanelCommands::CMD_PANEL_ADD_CHAT, wParam));
}
