/*
 * Carries a game client from start-up to exit and keeps its table state in step with the records
 * the server sends. Start-up runs in a fixed order: hall command line, communication thread,
 * server connection, version check. The thread comes before the connection because the status
 * texts and the connection's notifications both go to it. Each server record is length-checked and
 * its list counts are limited before seats, scores or ranking change, and a short one is refused
 * with the state untouched. After a change, events tell the side panel, the view or the main game
 * to draw again. The window, the view and the connection may be absent, so the code tests for them
 * before use.
 */
#include "platform/frame/GameFrameApp.h"

#include "engine/core/GlyphCache.h"
#include "engine/core/ResourceModule.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/QuarvelWnd.h"
#include "host/BlockedWait.h"
#include "host/ByteReader.h"
#include "host/MessageBox.h"
#include "host/Messages.h"
#include "host/Paths.h"
#include "host/Process.h"
#include "host/Profile.h"
#include "host/StartupMarks.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommUtils.h"
#include "platform/comm/FrameUtilities.h"
#include "platform/comm/HallPaths.h"
#include "platform/comm/MessageTarget.h"
#include "platform/frame/AdvertBarCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/GameCommThread.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameWnd.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/PlayerConversion.h"
#include "platform/frame/QueryUrl.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SidePanelCommands.h"
#include "platform/frame/UrlFilter.h"
#include "platform/frame/UrlOpener.h"
#include "platform/frame/UserListBarCommands.h"
#include "platform/frame/WaitCursor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{

constexpr const char* GLYPH_CACHE_SECTION = "GAMESET";
constexpr const char* GLYPH_CACHE_KEY = "GlyphCacheKB";

// [GAMESET] GlyphCacheKB of the game ini: the kilobytes of drawn characters the text renderer
// keeps for drawing again; 0 keeps none, and a value below 0 or missing keeps the default.
void ApplyGlyphCacheSetting(const engine::CQuarvelWnd& window, const std::string& iniPath)
{
    // The text renderer is reached through the root object's module. Without a root object the
    // setting is silently not applied, which is why CreateMainWindow calls this after it has
    // handed the view to Init.
    const auto* pRoot = dynamic_cast<const engine::EngineObject*>(window.GetRootObject());
    engine::ObjectModule* pObjects = pRoot != nullptr ? pRoot->GetObjectModule() : nullptr;
    if (pObjects == nullptr)
        return;
    constexpr std::size_t DEFAULT_KB = engine::GlyphCache::DEFAULT_CAPACITY_BYTES / 1024;
    const int nKb =
        host::GetProfileInt(GLYPH_CACHE_SECTION, GLYPH_CACHE_KEY, static_cast<int>(DEFAULT_KB), iniPath);
    // The sign is tested before the cast, because a negative int cast to size_t would become a
    // huge capacity. A value of 512 gives 524288 bytes, 0 gives 0, and -1 gives the default.
    pObjects->GetTextRenderer().SetGlyphCacheCapacity(nKb < 0 ? DEFAULT_KB * 1024
                                                              : static_cast<std::size_t>(nKb) * 1024);
}

// Neither pointer owns its object. They are atomic so that a thread reading one while another
// thread sets it sees either the old or the new value.
std::atomic<CGameFrameApp*> s_pCurrentApp{nullptr};
std::atomic<IMessageTarget*> s_pCommThread{nullptr};

// Byte positions where the lists start in their records. They are fixed and do not follow from the
// fields read before them: the seat list's user ids start at byte 12, its player records at byte
// 64, however many ids are listed.
constexpr std::size_t SEAT_LIST_RECORDS_OFFSET = 64;
constexpr std::size_t SEAT_ENTRIES_OFFSET = 60;
constexpr std::size_t TABLE_UPDATE_RECORDS_OFFSET = 68;
constexpr std::size_t ROOM_TABLE_HEAD_SIZE = 17 * 4;
constexpr std::size_t SEAT_RESULT_WORDS_SIZE = 12 * 4;
constexpr std::size_t SEAT_VALUE_SIZE = 5 * 4;
constexpr std::size_t SEAT_NAME_ENTRY_SIZE = 52;
// The bonuses are subtracted from a rank to move entries forward. Mine is ten times the other, so
// my entry sorts before the promoted ones, and those before the rest, as long as the ranks stay
// well below 1000000.
constexpr i64 OWN_RANKING_BONUS = 10000000;
constexpr i64 PROMOTED_RANKING_BONUS = 1000000;
constexpr u32 MAX_FORCED_EXIT_REQUESTS = 2;
constexpr std::size_t ADVERT_TEXT_MAX = 255;

constexpr const char* HALL_ONLY_TEXT = "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)";
constexpr const char* COMM_THREAD_FAILED_TEXT = "通讯线程创建失败。";
constexpr const char* CONNECTING_TEXT = "正在连接游戏服务器......";
constexpr const char* SERVER_UNREACHABLE_TEXT = "无法连接游戏服务器，请稍后再试。";
constexpr const char* PROXY_UNREACHABLE_FORMAT = "无法连接代理服务器【%s】，请检查设置是否正确。";

// Counts come from received records and index fixed arrays. A larger count is cut to the capacity,
// so the surplus entries are dropped instead of the whole record being refused.
u32 ClampCount(u32 nCount, u32 nCapacity)
{
    return std::min(nCount, nCapacity);
}

// The seat records of a record, n of them from nOffset; false when the record ends before.
template <typename Entry>
bool ReadEntries(std::span<const u8> record, std::size_t nOffset, u32 nCount, Entry* pEntries)
{
    // Entries read before the record runs out are already written to pEntries when this returns
    // false. Callers therefore read into local arrays and change the shared state after success. A
    // count of 0 succeeds if the offset can be reached.
    host::ByteReader reader(record);
    if (!reader.Seek(nOffset))
        return false;
    for (u32 i = 0; i < nCount; ++i)
    {
        if (!reader.ReadRecord(pEntries[i]))
            return false;
    }
    return true;
}

} // namespace

CGameFrameApp* GetFrameApp()
{
    // Null before an application object exists and after the current one is destroyed.
    return s_pCurrentApp.load();
}

CGameFrameApp::CGameFrameApp(std::string_view gameCode, i32 nDefaultPort, i32 nVersionMajor,
                             i32 nVersionMinor)
    : m_files(gameCode), m_nVersionMajor(nVersionMajor), m_nVersionMinor(nVersionMinor),
      m_nDefaultPort(nDefaultPort)
{
    // The object is published while a derived class's part is still to be constructed. Code that
    // reaches it through GetFrameApp during that time must not count on overrides of the derived
    // class.
    s_pCurrentApp = this;
    m_bSmallScreen = host::GetScreenMetrics().nWidth <= SMALL_SCREEN_WIDTH;
}

CGameFrameApp::~CGameFrameApp()
{
    // StopCommThread keeps the thread object, so this stops it a second time when ExitInstance has
    // already run. It also covers the case where ExitInstance was not called.
    StopCommThread();
    FreeSignList();
    // The new command line is built from this object's own fields, so the program is started again
    // while they still exist. ReportToHall stays silent in this case.
    if (m_bRelaunchOnExit)
        (void)RelaunchWithCommandLine();
    // The link publishes the window's handle, so it is withdrawn before the window itself goes.
    m_pMainWindowLink.reset();
    m_pMainWindow.reset();
    CGameFrameApp* pThis = this;
    // The pointer is cleared if it still names this object; an application constructed later keeps
    // its entry. The exchange needs a local variable because it writes the value it found there
    // when the comparison fails.
    s_pCurrentApp.compare_exchange_strong(pThis, nullptr);
}

bool CGameFrameApp::InitInstance()
{
    InitCommLog("Game", FRAME_LOG_FLAGS);
    if (!ParseHallCommandLine())
        return false;
    // The control container, 3-D controls, the socket window class and the socket library need
    // no start-up on this platform.
    host::NoteStartupMark("client-init");
    // The thread must run before the connection is tried: ConnectGameServer hands it to the
    // connection as receiver of the notifications, and ShowStatusTip does nothing while no thread
    // is set. For the same reason a failure here is told in a message box.
    if (!StartCommThread())
    {
        host::ShowMessageBox(COMM_THREAD_FAILED_TEXT, GetGameCode(), host::MessageBoxIcon::Error);
        return false;
    }
    return ConnectGameServer();
}

int CGameFrameApp::ExitInstance()
{
    FreeCommLog();
    StopCommThread();
    return 0;
}

bool CGameFrameApp::ParseHallCommandLine()
{
    // A stand-alone run has no hall, so it needs no command line from one.
    if (IsStandAlone())
        return true;
    if (ReadHallCommandLine(m_commandLine, m_nDefaultPort, GetCommandLineFields(), GetRoomRecord()))
        return true;
    if (host::AskYesNo(HALL_ONLY_TEXT, GetGameCode(), host::MessageBoxIcon::Information) ==
        host::MessageBoxAnswer::Yes)
        LaunchGameHall();
    // False after either answer. Even when the hall was started, this start-up ends here.
    return false;
}

bool CGameFrameApp::StartCommThread()
{
    // The thread object is made once and kept, so a later call starts the same object again.
    if (!m_pCommThread)
        m_pCommThread = std::make_unique<CGameCommThread>(m_files.GetLoadedSkinIniPath());
    if (!m_pCommThread->Start())
        return false;
    // Published after a successful start, so status texts are not posted to a thread that failed
    // to start.
    SetCommThread(m_pCommThread.get());
    return true;
}

void CGameFrameApp::StopCommThread()
{
    if (!m_pCommThread)
        return;
    // The shared pointer is cleared before the thread is told to quit, so that later status texts
    // find no receiver. It is left alone when SetCommThread has put another receiver there. The
    // thread object stays alive because the connection was given a plain pointer to it.
    if (s_pCommThread.load() == m_pCommThread.get())
        SetCommThread(nullptr);
    (void)m_pCommThread->Stop(COMM_THREAD_QUIT_WAIT_MS);
}

bool CGameFrameApp::ConnectGameServer()
{
    // Stand-alone play counts as connected, so the rest of the start-up goes on without a server.
    if (IsStandAlone())
        return true;
    ShowStatusTip(CONNECTING_TEXT, engine::Toggle::On);
    CGameConnection* pConnection = GetConnection();
    u32 nProxyFailed = 0;
    // A missing connection object is reported like a server that cannot be reached. The proxy text
    // replaces that message when the connection exists and nProxyFailed came back as 1.
    if (pConnection == nullptr || !ConnectToServer(*pConnection, nProxyFailed))
    {
        std::string text = SERVER_UNREACHABLE_TEXT;
        if (pConnection != nullptr && nProxyFailed == 1)
        {
            std::string proxyHost;
            pConnection->GetProxyHost(proxyHost);
            text = host::FormatText(PROXY_UNREACHABLE_FORMAT, proxyHost.c_str());
        }
        return StopStartUp(text, m_pauses.nConnectFailureMs);
    }
    host::NoteStartupMark("server-connected");
    std::string text;
    // On a mismatch the check leaves the newer version pair in the two members, where it can still
    // be read after this start-up has failed.
    if (!pConnection->CheckGameVersion(text, m_nNewerMajor, m_nNewerMinor))
        return StopStartUp(text, m_pauses.nVersionFailureMs);
    host::NoteStartupMark("version-checked");
    // With m_bKeepConnectTip set, the connecting text stays up after success, and whoever set it
    // has to take the text down.
    if (!m_bKeepConnectTip)
        ShowStatusTip({}, engine::Toggle::Off);
    return true;
}

bool CGameFrameApp::ConnectToServer(CGameConnection& connection, u32& nProxyFailed)
{
    // The proxy settings, the packet filter's key and the receiver of notifications are all in
    // place before the connect, which is the first step that exchanges data with the server.
    connection.LoadProxySettings(GetGameHallIniPath());
    connection.InitCrypt();
    connection.SetNotifyThread(m_pCommThread.get());
    return connection.ConnectServer("", GetServerHost(), static_cast<u32>(GetServerPort()), nProxyFailed);
}

bool CGameFrameApp::StopStartUp(std::string_view text, u32 nPauseMs)
{
    // The text is posted to the communication thread, which can handle it while this thread
    // sleeps. The sleep gives the player time to read it before the start-up ends.
    ShowStatusTip(text, engine::Toggle::On);
    host::Sleep(nPauseMs);
    // Handle 0 reports that there is no window. The false result lets the callers return this call
    // directly.
    ReportToHall(0);
    return false;
}

void CGameFrameApp::CloseConnection()
{
    if (CGameConnection* pConnection = GetConnection())
        pConnection->Close();
}

std::unique_ptr<engine::CQuarvelWnd> CGameFrameApp::NewMainWindow()
{
    return std::make_unique<engine::CQuarvelWnd>();
}

std::unique_ptr<CGameViewBase> CGameFrameApp::CreateGameView()
{
    return std::make_unique<CGameViewBase>();
}

bool CGameFrameApp::CreateMainWindow()
{
    const host::ScreenMetrics screen = host::GetScreenMetrics();
    // Two caption heights are left free at the bottom. A screen 1080 high with captions of 23
    // gives a window 1080 - 46 = 1034 high.
    const host::HostRect rect{0, 0, screen.nWidth, screen.nHeight - 2 * screen.nCaptionHeight};
    m_pMainWindow = NewMainWindow();
    if (!m_pMainWindow || !m_pMainWindow->Create(GetGameName(), 0, rect, false))
    {
        CommLog("main window not created: no window system");
        // A window object that failed to create is dropped, so that GetGameView and the close
        // after a pause see no window instead of one without a handle.
        m_pMainWindow.reset();
        return false;
    }
    host::NoteStartupMark("window-created");
    // The view handed over here is what GetGameView later finds as the window's root object. The
    // steps below that use the view or its object module have to come after this.
    m_pMainWindow->Init(CreateGameView(), nullptr);
    host::NoteStartupMark("table-created");
    ApplyGlyphCacheSetting(*m_pMainWindow, GetGameIniPath());
    host::HostWindow& window = *m_pMainWindow->GetWindow();
    // The window system is told the frame's least size and no largest one.
    if (const CGameViewBase* pView = GetGameView(); pView != nullptr && pView->GetMinFrameWidth() > 0)
        window.SetMinimumSize(pView->GetMinFrameWidth(), pView->GetMinFrameHeight());
    // A window that could not be published is logged and the game goes on. GetMainWindowToken then
    // gives 0.
    m_pMainWindowLink = host::PublishedHandle::Publish(window.GetHandle(), GetMainWindowIntake());
    if (!m_pMainWindowLink)
        LogUnpublishedWindow("the main window (the hall cannot reach it)");
    window.Show(true);
    // In front of the others: what setting it topmost and at once not topmost did.
    window.SetFocus();
    window.Invalidate(window.GetClientRect());
    // The hall and the communication thread learn the handle once the window is set up and shown,
    // so messages sent to it find the view in place.
    NotifyHallWindow(window.GetHandle());
    host::NoteStartupMark("window-shown");
    return true;
}

void CGameFrameApp::NotifyHallWindow(host::MessageHandle hWindow)
{
    // The communication thread is given its target first and the hall is told second, so the
    // thread can already pass on what the hall's answer brings.
    if (IMessageTarget* pThread = s_pCommThread.load())
        (void)pThread->PostMessage(WM_COMMTHREAD_SET_TARGET, hWindow, 0, nullptr);
    m_hall.NotifyHallWindow(hWindow);
}

void CGameFrameApp::ReportToHall(host::MessageHandle hWindow)
{
    // The program started again reports for itself.
    if (!m_bRelaunchOnExit)
        m_hall.ReportToHall(hWindow);
}

bool CGameFrameApp::SendHallRequest(std::string_view text, u32 nCode)
{
    return m_hall.SendHallRequest(text, nCode);
}

std::string CGameFrameApp::RequestWebSign()
{
    return m_hall.RequestWebSign();
}

void CGameFrameApp::FreeSignList()
{
    m_hall.FreeSignList();
}

std::string CGameFrameApp::BuildWebUrl(std::string_view url, engine::Toggle withSign)
{
    return m_hall.BuildWebUrl(url, withSign);
}

void CGameFrameApp::OpenUrl(std::string_view url, engine::Toggle withSign)
{
    m_hall.OpenUrl(url, withSign);
}

std::string CGameFrameApp::GetAdvertUrl() const
{
    // An address in the settings wins over the one built from the room's web host and the game id.
    const std::string url = m_files.GetAdvertSetting("WWW3");
    if (!url.empty())
        return url;
    return host::FormatText("http://%s/advert/window/%d/qv.htm",
                            std::string(GetTextField(GetRoomRecord().szWebHost)).c_str(), GetGameId());
}

std::string CGameFrameApp::GetPayUrl() const
{
    return m_files.GetAdvertSetting("Pay");
}

void CGameFrameApp::SetAdvertUrlText(std::string_view url)
{
    // The limit counts bytes, and a GBK character can take two of them. CutGbkText is used because
    // a plain cut at 255 could leave half a character at the end.
    m_advertUrl = std::string(CutGbkText(url, ADVERT_TEXT_MAX));
}

bool CGameFrameApp::StoreHallTableData(std::span<const u8> data)
{
    return m_hall.StoreHallTableData(data);
}

bool CGameFrameApp::StoreHallMatchData(std::span<const u8> data)
{
    return m_hall.StoreHallMatchData(data);
}

bool CGameFrameApp::HasHallWindow() const
{
    return m_hall.HasHallWindow();
}

host::RemoteToken CGameFrameApp::GetMainWindowToken() const
{
    // 0 stands for a window that does not exist or could not be published.
    return m_pMainWindowLink ? m_pMainWindowLink->GetToken() : 0;
}

bool CGameFrameApp::EnterGame()
{
    return IsMatchMode() ? EnterMatchGame() : EnterTableGame();
}

bool CGameFrameApp::EnterTableGame()
{
    if (!EnterThrough(&CGameConnection::Login))
        return false;
    // EnterThrough also succeeds in stand-alone play, so that case is excluded again here: there
    // is no server for the timer's reports. A main window of another class gets no timer.
    if (auto* pWindow = dynamic_cast<CGameFrameWnd*>(m_pMainWindow.get());
        pWindow != nullptr && !IsStandAlone())
        pWindow->StartReportTimer60();
    return true;
}

bool CGameFrameApp::EnterMatchGame()
{
    return EnterThrough(&CGameConnection::EnterGame);
}

bool CGameFrameApp::EnterThrough(bool (CGameConnection::*pEnter)(std::string&))
{
    if (IsStandAlone())
        return true;
    CGameConnection* pConnection = GetConnection();
    std::string text;
    // pEnter points to a virtual method, so an override in a game's own connection class is the
    // one called. A missing connection fails with an empty text and still closes the window after
    // the pause.
    if (pConnection == nullptr || !(pConnection->*pEnter)(text))
    {
        CloseAfterPause(text, m_pauses.nEnterFailureMs);
        return false;
    }
    // A refusal with a text keeps it up to its pause's end.
    if (!m_closePause.IsRunning())
        ShowStatusTip("", engine::Toggle::Off);
    return true;
}

void CGameFrameApp::CloseAfterPause(std::string_view text, u32 nPauseMs, engine::Toggle hideTip)
{
    // This returns at once, and the window is closed when the pause ends. While the pause runs,
    // EnterThrough leaves the text up.
    ShowStatusTip(text, engine::Toggle::On);
    (void)m_closePause.Start(nPauseMs,
                             [this, hideTip]
                             {
                                 if (hideTip == engine::Toggle::On)
                                     ShowStatusTip({}, engine::Toggle::Off);
                                 // The window may have gone during the pause, so it is looked up
                                 // again here. WM_CLOSE is posted, not acted on directly, so that
                                 // closing takes the same path as a close by the player.
                                 if (m_pMainWindow && m_pMainWindow->GetWindow() != nullptr)
                                     (void)host::PostMessage(m_pMainWindow->GetWindow()->GetHandle(),
                                                             host::WM_CLOSE);
                             });
}

void CGameFrameApp::SetReplayMode(engine::Toggle replay)
{
    // Replay implies stand-alone play, so no connection is made. Switching replay off does not
    // clear the stand-alone flag again.
    m_bReplayMode = replay == engine::Toggle::On;
    if (m_bReplayMode)
        SetStandAloneFlag(engine::Toggle::On);
}

bool CGameFrameApp::IsReplayUploadEnabled() const
{
    return !m_bReplayMode && GetEnterRecord().nReplayUpload != 0;
}

bool CGameFrameApp::CanRequestForcedExit()
{
    if (IsRoomConfig2())
        return false;
    const CGameTableData* pTableData = GetTableData();
    // Requests made so far of 0 or 1 allow another, 2 does not. Without table data there is no
    // count, and the request is allowed.
    return pTableData == nullptr || pTableData->GetForcedExitRequests() < MAX_FORCED_EXIT_REQUESTS;
}

void CGameFrameApp::LeaveServer()
{
    // The leave has to go out while the connection stands. Its result is ignored because the
    // connection is closed either way.
    if (CGameConnection* pConnection = GetConnection())
        (void)pConnection->RequestAboutUser(GetMyUserId(), GetMyChair());
    CloseConnection();
}

void CGameFrameApp::LaunchGameHall()
{
    std::string path;
    GetHallExePath(path);
    if (path.empty() || host::StartProcess(host::ToHostPath(path), {}) == 0)
        CommLog("the hall program \"%s\" was not started", path.c_str());
}

bool CGameFrameApp::RelaunchWithCommandLine()
{
    // The two fields are set before the command line is built from them, so the new program is
    // told that it was started again and is not looking on.
    GetCommandLineFields().nRelaunched = 1;
    GetCommandLineFields().nLookOn = 0;
    return StartProgramAgain(BuildRelaunchCommandLine(GetCommandLineFields(), GetRoomRecord()));
}

bool CGameFrameApp::RelaunchWithArgs(std::string_view args)
{
    GetCommandLineFields().nRelaunched = 1;
    GetCommandLineFields().nLookOn = 0;
    // The caller's text goes out as it is. The two fields set above change this program's own
    // record and are not added to it.
    return StartProgramAgain(std::string(args));
}

bool CGameFrameApp::StartProgramAgain(const std::string& argument)
{
    // The whole line is one element of the list, so spaces in it do not split it into several
    // arguments.
    const std::string arguments[] = {argument};
    return host::StartProcess(host::GetOwnProgramPath(), arguments) != 0;
}

std::string CGameFrameApp::GetPortraitFolder() const
{
    return m_files.GetPortraitFolder();
}

std::string CGameFrameApp::GetCharacterFolder(i32 nCharacterId) const
{
    return m_files.GetCharacterFolder(nCharacterId);
}

CGameViewBase* CGameFrameApp::GetGameView()
{
    if (!m_pMainWindow)
        return nullptr;
    // Null when there is no window or its root object is of another class. GetMainGame and
    // GetSidePanel pass that null on, so their callers test for it too.
    return dynamic_cast<CGameViewBase*>(m_pMainWindow->GetRootObject());
}

engine::EngineObject* CGameFrameApp::GetMainGame()
{
    CGameViewBase* pView = GetGameView();
    return pView != nullptr ? pView->GetMainGame() : nullptr;
}

engine::EngineObject* CGameFrameApp::GetSidePanel()
{
    CGameViewBase* pView = GetGameView();
    return pView != nullptr ? pView->GetSidePanel() : nullptr;
}

void CGameFrameApp::OnLoginReply210200(std::span<const u8> /*data*/)
{
    // The three login replies share one handler and ignore their data. They differ in the view
    // method to call and in the toggle, which is Off for this code and On for the other two.
    m_entryReplies.OnTableEntered(engine::Toggle::Off, &CGameViewBase::OnLoginReply210200);
}

void CGameFrameApp::OnLoginReply210210(std::span<const u8> /*data*/)
{
    m_entryReplies.OnTableEntered(engine::Toggle::On, &CGameViewBase::OnLoginReply210210);
}

void CGameFrameApp::OnLoginReply210220(std::span<const u8> /*data*/)
{
    m_entryReplies.OnTableEntered(engine::Toggle::On, &CGameViewBase::OnLoginReply210220);
}

bool CGameFrameApp::OnEnterAccepted(std::span<const u8> data)
{
    return m_entryReplies.OnEnterAccepted(data);
}

void CGameFrameApp::OnEnterReplyNotSignedUp(std::span<const u8> /*data*/)
{
    // The answers from here to the system rejection work alike: the data is ignored, and the
    // method pointer chooses which view method shows the answer. A new answer needs a view method
    // and a handler of this form.
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowSignUpFee);
}

void CGameFrameApp::OnEnterReplyWashedOut(std::span<const u8> /*data*/)
{
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowWashedOut);
}

void CGameFrameApp::OnEnterReplyMatchEnded(std::span<const u8> /*data*/)
{
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowMatchEnded);
}

void CGameFrameApp::OnEnterReplyLate(std::span<const u8> /*data*/)
{
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowMatchLate);
}

void CGameFrameApp::OnEnterReplyMatchStarted(std::span<const u8> /*data*/)
{
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowMatchStarted);
}

void CGameFrameApp::OnEnterReplySystemCancel(std::span<const u8> /*data*/)
{
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowSystemCancelled);
}

void CGameFrameApp::OnEnterReplySelfCancel(std::span<const u8> /*data*/)
{
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowSelfCancelled);
}

void CGameFrameApp::OnEnterReplyWaitSignUpCheck(std::span<const u8> /*data*/)
{
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowWaitSignUpCheck);
}

void CGameFrameApp::OnEnterReplySystemRejected(std::span<const u8> /*data*/)
{
    m_entryReplies.ShowEnterAnswer(&CGameViewBase::ShowSystemRejected);
}

void CGameFrameApp::ShowEnterFailure(std::string_view text)
{
    m_entryReplies.ShowEnterFailure(text);
}

void CGameFrameApp::PromptCarrySilverLow(std::span<const u8> data)
{
    m_entryReplies.PromptCarrySilverLow(data);
}

void CGameFrameApp::PromptCarrySilverHigh(std::span<const u8> data)
{
    m_entryReplies.PromptCarrySilverHigh(data);
}

void CGameFrameApp::ConvertPlayerRecordA(TablePlayerRecord& table, const PlayerRecord& player)
{
    CopyPlayerFields(table, player);
}

void CGameFrameApp::ConvertPlayerRecordB(PlayerRecord& player, const TablePlayerRecord& table)
{
    // The level text is looked up from the level index in the program's own list and handed to the
    // conversion beside the record.
    ConvertTablePlayer(player, table, GetListText(table.nLevelIndex));
}

void CGameFrameApp::ConvertPlayerRecordC(PlayerRecord& player, const CompactPlayerRecord& compact)
{
    CopyPlayerFields(player, compact);
}

void CGameFrameApp::FillPlayerFromServer(PlayerRecord& player, const ServerPlayerRecord& server, i32 nChair,
                                         i32 nTableNo)
{
    ConvertServerPlayer(player, server, nChair, nTableNo);
    if (static_cast<i32>(server.nUserId) == GetMyUserId() && GetMyUserId() > 0)
    {
        GetCommandLineFields().nChair = nChair;
        GetCommandLineFields().nTableNo = nTableNo;
    }
}

bool CGameFrameApp::SetEnterRecord(std::span<const u8> record)
{
    host::ByteReader reader(record);
    EnterRecord enter;
    if (!reader.ReadRecord(enter))
        return RefuseShortRecord("match round record", record.size());
    const u32 nCount = ClampCount(enter.nPlayerCount, MAX_SEATS);
    ServerPlayerRecord servers[MAX_SEATS];
    // Everything is read into local copies first. A record that ends early is refused here, before
    // the stored round, the seats or the table number have changed.
    if (!ReadEntries(record, sizeof(EnterRecord), nCount, servers))
        return RefuseShortRecord("match round record", record.size());

    GetEnterRecord() = enter;
    // The records are copied as one run from index 0, which relies on the server records lying one
    // after another. Those past the count keep their earlier contents, while the seats are all
    // cleared below.
    std::copy_n(servers, nCount, GetServerRecord(0));
    // This reads the stored enter record, so it must follow the assignment above.
    ApplyEnterRecordHead();
    ClearSeats();
    for (u32 i = 0; i < nCount; ++i)
    {
        FillPlayerFromServer(*GetSeatRecord(static_cast<i32>(i)), servers[i], static_cast<i32>(i),
                             static_cast<i32>(enter.nTableNo));
    }
    return true;
}

void CGameFrameApp::ApplyEnterRecordHead()
{
    const EnterRecord& enter = GetEnterRecord();
    GetRoomRecord().nRoomId = enter.nRoomId;
    SetEnterField1(enter.nField1);
    GetTableRecord().nTableNo = enter.nTableNo;
    // The round seats no more players than the seats it fills.
    GetTableRecord().nPlayerCount = ClampCount(enter.nPlayerCount, MAX_SEATS);
}

bool CGameFrameApp::ApplyRoomTableHead(std::span<const u8> record)
{
    // The highest word used is number 16, so 17 words or 68 bytes must be there. The copy into an
    // array avoids reading words from bytes that may not be aligned.
    if (record.size() < ROOM_TABLE_HEAD_SIZE)
        return RefuseShortRecord("room and table head", record.size());
    u32 words[ROOM_TABLE_HEAD_SIZE / 4];
    std::memcpy(words, record.data(), sizeof(words));
    GetRoomRecord().nRoomId = words[0];
    GetTableRecord().nTableNo = words[1];
    GetTableRecord().nPlayerCount = words[2];
    GetRoomRecord().nOptions = words[4];
    GetRoomRecord().nConfig = words[16];
    return true;
}

bool CGameFrameApp::ApplySeatList(std::span<const u8> record)
{
    host::ByteReader reader(record);
    u32 nTableNo = 0;
    u32 nListed = 0;
    // The first word is skipped, the table number is at byte 4 and the count at byte 8; the user
    // ids follow from byte 12.
    if (!reader.Skip(4) || !reader.ReadU32(nTableNo) || !reader.ReadU32(nListed))
        return RefuseShortRecord("seat list", record.size());
    const u32 nCount = ClampCount(nListed, MAX_SEATS);
    u32 userIds[MAX_SEATS] = {};
    for (u32 i = 0; i < nCount; ++i)
        (void)reader.ReadU32(userIds[i]);
    TablePlayerRecord entries[MAX_SEATS];
    // The results of the single id reads are ignored in the loop above because the reader
    // remembers a failure, which is tested here together with the entries.
    if (!reader.IsOk() || !ReadEntries(record, SEAT_LIST_RECORDS_OFFSET, nCount, entries))
        return RefuseShortRecord("seat list", record.size());

    for (u32 i = 0; i < nCount; ++i)
    {
        // The position of my user id in the list is my chair. If it is not listed, the chair stays
        // as it was; the first match counts.
        if (GetMyUserId() > 0 && static_cast<i32>(userIds[i]) == GetMyUserId())
        {
            GetCommandLineFields().nChair = static_cast<i32>(i);
            break;
        }
    }
    GetCommandLineFields().nTableNo = static_cast<i32>(nTableNo);
    GetTableRecord().nTableNo = nTableNo;
    GetTableRecord().nPlayerCount = nCount;
    ClearSeats();
    // Entry i goes to seat i here, while ApplyTableUpdate places its entries by the chair each one
    // names.
    for (u32 i = 0; i < nCount; ++i)
        ConvertPlayerRecordB(*GetSeatRecord(static_cast<i32>(i)), entries[i]);
    return true;
}

bool CGameFrameApp::ApplySeatEntries(std::span<const u8> record)
{
    u32 nListed = 0;
    if (!ReadWordAt(record, 2, nListed))
        return RefuseShortRecord("seat entries", record.size());
    const u32 nCount = ClampCount(nListed, MAX_SEATS);
    TablePlayerRecord entries[MAX_SEATS];
    if (!ReadEntries(record, SEAT_ENTRIES_OFFSET, nCount, entries))
        return RefuseShortRecord("seat entries", record.size());
    // The seats are not cleared first, so those past the count keep their players. An entry that
    // names my chair is passed over.
    for (u32 i = 0; i < nCount; ++i)
    {
        if (static_cast<i32>(entries[i].nChair) != GetMyChair())
            ConvertPlayerRecordB(*GetSeatRecord(static_cast<i32>(i)), entries[i]);
    }
    return true;
}

bool CGameFrameApp::ApplyTableUpdate(std::span<const u8> record)
{
    host::ByteReader reader(record);
    u32 nTableNo = 0;
    u32 nMyChair = 0;
    u32 nListed = 0;
    // After 8 skipped bytes come the table number at byte 8, my chair at byte 12 and the count at
    // byte 16. My chair is given directly, so no search by user id is needed.
    if (!reader.Skip(8) || !reader.ReadU32(nTableNo) || !reader.ReadU32(nMyChair) || !reader.ReadU32(nListed))
        return RefuseShortRecord("table update", record.size());
    const u32 nCount = ClampCount(nListed, MAX_SEATS);
    TablePlayerRecord entries[MAX_SEATS];
    if (!ReadEntries(record, TABLE_UPDATE_RECORDS_OFFSET, nCount, entries))
        return RefuseShortRecord("table update", record.size());

    GetCommandLineFields().nChair = static_cast<i32>(nMyChair);
    GetCommandLineFields().nTableNo = static_cast<i32>(nTableNo);
    GetTableRecord().nTableNo = nTableNo;
    GetTableRecord().nPlayerCount = nCount;
    ClearSeats();
    for (u32 i = 0; i < nCount; ++i)
    {
        // The seat is chosen by the entry's own chair, so gaps are possible: two entries for
        // chairs 0 and 2 leave seat 1 cleared. An entry whose chair has no seat record is dropped.
        if (PlayerRecord* pSeat = GetSeatRecord(static_cast<i32>(entries[i].nChair)))
            ConvertPlayerRecordB(*pSeat, entries[i]);
    }
    return true;
}

bool CGameFrameApp::OnGameResult(std::span<const u8> record)
{
    host::ByteReader reader(record);
    GameResultRecord result;
    if (!reader.ReadRecord(result))
        return RefuseShortRecord("game result", record.size());
    GetGameResultRecord() = result;

    const u32 nSeats = ClampCount(GetSeatCount(), MAX_SEATS);
    // A match keeps its standings in the server records, a table game in the seat records. The
    // win, loss and draw counters exist in the second case.
    if (IsMatchMode())
    {
        const u32 nEntries = ClampCount(result.nEntryCount, MAX_SEATS);
        for (u32 i = 0; i < nEntries; ++i)
        {
            ServerPlayerRecord& server = *GetServerRecord(static_cast<i32>(i));
            // A signed overflow is undefined in C++, so sums of received numbers go through
            // AddWrapping instead of a plain addition.
            server.nListValue1 = static_cast<u32>(AddWrapping(result.nScoreChange[i], result.nScoreBase[i]));
            server.nSilver = AddWrapping(result.nSilverChange[i], result.nScoreBase[i]);
        }
    }
    else
    {
        for (u32 s = 0; s < nSeats; ++s)
        {
            PlayerRecord& seat = *GetSeatRecord(static_cast<i32>(s));
            // A set bit keeps that seat's values as they are: a mask of 5 has bits 0 and 2 set, so
            // seats 0 and 2 are skipped. Empty seats are skipped as well.
            if (seat.nUserId == 0 || (result.nKeepMask & (1u << s)) != 0)
                continue;
            seat.nLevelIndex = result.nLevelIndex[s];
            SetTextField(seat.szLevelName, GetTextField(result.szLevelName[s]));
            seat.nScore = AddWrapping(result.nScoreBase[s], result.nScoreChange[s]);
            seat.nSilver = AddWrapping(result.nSilverBase[s], result.nSilverChange[s]);
            ++seat.nPlayed;
            // In a silver room the silver decides the outcome, elsewhere the score does. A round
            // with silver 0 and score +2 is a draw in a silver room and a win elsewhere. One of
            // the three counters rises with nPlayed.
            const i32 nOutcome = IsSilverRoom() ? result.nSilverChange[s] : result.nScoreChange[s];
            if (nOutcome > 0)
                ++seat.nWon;
            else if (nOutcome < 0)
                ++seat.nLost;
            else
                ++seat.nDrawn;
        }
    }
    // The history takes the changes of all seats in use, including those the mask kept above. It
    // is written before the advert bar is told to refresh its scores.
    AddRoundScores(IsSilverRoom() ? std::span<const i32, MAX_SEATS>(result.nSilverChange)
                                  : std::span<const i32, MAX_SEATS>(result.nScoreChange));
    RefreshAdvertBar();
    RefreshUserList();
    ClearLookOnPermissions();
    if (CGameViewBase* pView = GetGameView())
        pView->OpenBoardUser();
    return true;
}

void CGameFrameApp::ResetRoundHistory()
{
    GetRoundHistoryRecord() = {};
}

void CGameFrameApp::AddRoundScores(std::span<const i32, MAX_SEATS> scores)
{
    RoundHistory& history = GetRoundHistoryRecord();
    // The history is a ring: the game after the last slot overwrites slot 0 again. The totals keep
    // the scores of overwritten games, and nGameCount goes on counting, so it can exceed the
    // number of slots.
    const u32 nSlot = history.nGameCount % ROUND_HISTORY_GAMES;
    const u32 nSeats = ClampCount(GetSeatCount(), MAX_SEATS);
    for (u32 s = 0; s < nSeats; ++s)
    {
        history.nScores[s][nSlot] = scores[s];
        history.nTotals[s] = AddWrapping(history.nTotals[s], scores[s]);
    }
    ++history.nGameCount;
}

bool CGameFrameApp::ApplySeatResult(std::span<const u8> record)
{
    if (record.size() < SEAT_RESULT_WORDS_SIZE)
        return RefuseShortRecord("seat result", record.size());
    u32 words[SEAT_RESULT_WORDS_SIZE / 4];
    std::memcpy(words, record.data(), sizeof(words));
    const i32 nChair = static_cast<i32>(words[1]);
    // A chair without a player is not a malformed record, so there is nothing to do and the result
    // is still true.
    if (!IsSeatTaken(nChair))
        return true;
    PlayerRecord& seat = *GetSeatRecord(nChair);
    seat.nLevelIndex = words[11];
    // The name takes whatever follows the 48 bytes of words, up to its field size. A record that
    // ends right there gives an empty name.
    const std::span<const u8> levelName = record.subspan(SEAT_RESULT_WORDS_SIZE);
    SetTextField(seat.szLevelName, ReadBoundedText(levelName.first(
                                       std::min<std::size_t>(levelName.size(), PLAYER_LEVEL_NAME_SIZE))));
    // The new value is a base plus a change: words[8] = 500 and words[6] = -20 give a score of
    // 480. Silver is formed in the same way from words 9 and 7.
    seat.nScore = AddWrapping(static_cast<i32>(words[8]), static_cast<i32>(words[6]));
    seat.nSilver = AddWrapping(static_cast<i32>(words[9]), static_cast<i32>(words[7]));
    ++seat.nPlayed;
    // This record counts as a lost game whatever the sign of the changes, unlike OnGameResult,
    // which looks at the outcome.
    ++seat.nLost;
    RefreshUserList();
    if (CGameViewBase* pView = GetGameView())
        pView->OpenBoardUser();
    return true;
}

bool CGameFrameApp::ApplySeatValue(std::span<const u8> record)
{
    if (record.size() < SEAT_VALUE_SIZE)
        return RefuseShortRecord("seat value", record.size());
    u32 words[SEAT_VALUE_SIZE / 4];
    std::memcpy(words, record.data(), sizeof(words));
    const i32 nChair = static_cast<i32>(words[1]);
    // A 0 in word 2 means nothing is applied, and the view is not told either. The seat test also
    // rules out a chair without a record before the pointers below are used.
    if (words[2] == 0 || !IsSeatTaken(nChair))
        return true;
    // This is the new amount itself, not a change to be added.
    const i32 nSilver = static_cast<i32>(words[4]);
    if (IsMatchMode())
        GetServerRecord(nChair)->nSilver = nSilver;
    else
        GetSeatRecord(nChair)->nSilver = nSilver;
    RefreshUserList();
    if (CGameViewBase* pView = GetGameView())
    {
        pView->OpenBoardUser();
        pView->OnSafeBoxNotice(record);
    }
    return true;
}

void CGameFrameApp::ApplyAllSeats(std::span<const u8> names)
{
    const u32 nSeats = ClampCount(GetSeatCount(), MAX_SEATS);
    for (u32 s = 0; names.data() != nullptr && s < nSeats; ++s)
    {
        // Each seat has 52 bytes, so seat 2 starts at byte 104. With 120 bytes in all, seat 2
        // reads the 16 that are left, and the next seat ends the loop.
        const std::size_t nOffset = s * SEAT_NAME_ENTRY_SIZE;
        if (nOffset >= names.size())
            break;
        if (!IsSeatTaken(static_cast<i32>(s)))
            continue;
        const std::span<const u8> entry =
            names.subspan(nOffset, std::min(SEAT_NAME_ENTRY_SIZE, names.size() - nOffset));
        SetTextField(GetSeatRecord(static_cast<i32>(s))->szNickname, ReadBoundedText(entry));
    }
    if (CGameViewBase* pView = GetGameView())
        pView->BroadcastSeatNicknames(names);
}

void CGameFrameApp::RefreshMatchRanking()
{
    MatchRanking& ranking = GetMatchRanking();
    const u32 nCount = ClampCount(ranking.head.nCount, MATCH_RANKING_CAPACITY);
    if (nCount == 0)
        return;
    i64 keys[MATCH_RANKING_CAPACITY];
    for (u32 i = 0; i < nCount; ++i)
    {
        const MatchRankingEntry& entry = ranking.entries[i];
        // The keys are built before the sort because promotion goes by an entry's position in the
        // list as received. With ranks 1, 2, 3, two promoted and me third, they are -999999,
        // -999998 and -9999997, which puts me first, then ranks 1 and 2. The wide type keeps the
        // subtraction from overflowing.
        keys[i] = static_cast<i32>(entry.nRank);
        if (GetMyUserId() > 0 && static_cast<i32>(entry.nUserId) == GetMyUserId())
            keys[i] -= OWN_RANKING_BONUS;
        else if (ranking.head.nPromotionZone != 0 && i < ranking.head.nPromoted)
            keys[i] -= PROMOTED_RANKING_BONUS;
    }
    // An exchange sort, as the server's own list is ordered: equal keys are never exchanged.
    for (u32 i = 0; i + 1 < nCount; ++i)
    {
        // Equal keys can still change their order when another entry is exchanged past them: keys
        // 2a, 2b, 1 end as 1, 2b, 2a. A stable sort would give a different list.
        for (u32 j = i + 1; j < nCount; ++j)
        {
            if (keys[j] < keys[i])
            {
                std::swap(keys[i], keys[j]);
                // Keys and entries are exchanged together, so that keys[i] goes on describing
                // entries[i].
                std::swap(ranking.entries[i], ranking.entries[j]);
            }
        }
    }
    const engine::EngineEvent refresh =
        engine::MakeEngineEvent(0, CSidePanelCommands::CMD_PANEL_MATCH_RANKING);
    if (engine::EngineObject* pPanel = GetSidePanel())
        pPanel->OnEvent(refresh);
    if (engine::EngineObject* pMainGame = GetMainGame())
        pMainGame->OnEvent(refresh);
}

void CGameFrameApp::SendToSidePanelChild(std::string_view name, u32 nCode)
{
    engine::EngineObject* pPanel = GetSidePanel();
    // Without a panel, or without a child of that name, nothing is sent. The refresh methods below
    // can therefore be called before the window exists.
    if (pPanel == nullptr)
        return;
    if (engine::EngineNode* pChild = pPanel->FindObjectByName(name))
        pChild->OnEvent(engine::MakeEngineEvent(0, nCode));
}

void CGameFrameApp::RefreshAdvertBar()
{
    SendToSidePanelChild(FRAME_NAME_ADVERT_BAR, CAdvertBarCommands::CMD_ADVERT_REFRESH_SCORES);
}

void CGameFrameApp::RefreshUserList()
{
    SendToSidePanelChild(FRAME_NAME_USER_LIST_BAR, CUserListBarCommands::CMD_USERLIST_REFRESH);
}

void CGameFrameApp::ClearLookOnPermissions()
{
    SendToSidePanelChild(FRAME_NAME_USER_LIST_BAR, CUserListBarCommands::CMD_USERLIST_CLEAR_LOOKON);
}

bool CGameFrameApp::IsRoomConfig1000000() const
{
    return !IsLookOn() && IsSilverRoom() && (GetRoomConfig() & ROOM_CONFIG_1000000) != 0;
}

i32 CGameFrameApp::GetMatchSeatValue(i32 nChair)
{
    const ServerPlayerRecord* pServer = GetServerRecord(nChair);
    // -1 means there is no value: not a match, no record for that chair, or a player who takes no
    // part.
    if (!IsMatchMode() || pServer == nullptr || pServer->nTakesPart == 0)
        return -1;
    return static_cast<i32>(pServer->nRankLevel);
}

int CGameFrameApp::AddChatMessage(std::string_view text)
{
    engine::EngineObject* pPanel = GetSidePanel();
    if (pPanel == nullptr)
        return 0;
    // The event carries a bare character pointer, so the text is copied to get a terminator. The
    // copy lives until the call returns, and a receiver that wants the text longer must copy it.
    const std::string line(text);
    return pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanelCommands::CMD_PANEL_ADD_CHAT,
                                                   reinterpret_cast<uintptr_t>(line.c_str())));
}

int CGameFrameApp::ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                                  const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                                  std::string_view emote)
{
    CGameViewBase* pView = GetGameView();
    // This and the two boxes below give 0 when there is no view to show them.
    return pView != nullptr ? pView->ShowConfirmBox(text, pOkEvent, pCancelEvent, nCountdown, nStyle, emote)
                            : 0;
}

int CGameFrameApp::ShowMessageBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote)
{
    CGameViewBase* pView = GetGameView();
    return pView != nullptr ? pView->ShowGameOverBox(text, nCountdown, nStyle, emote) : 0;
}

int CGameFrameApp::ShowQuestionBox8(std::string_view text, std::string_view link, int nLinkArgument,
                                    int nCountdown, u32 nStyle, std::string_view emote,
                                    std::string_view caption1, std::string_view caption2)
{
    CGameViewBase* pView = GetGameView();
    return pView != nullptr
               ? pView->ShowLinkBox(text, link, nLinkArgument, nCountdown, nStyle, emote, caption1, caption2)
               : 0;
}

void CGameFrameApp::SetCommThread(IMessageTarget* pThread)
{
    // The caller keeps ownership and has to clear the pointer before the receiver is destroyed, as
    // StopCommThread does before it stops the thread.
    s_pCommThread = pThread;
}

namespace
{

void ReleaseWaitText(const host::Message& message)
{
    // Travels with the message as its release function. The array form of delete matches the array
    // made in PostWaitText.
    delete[] reinterpret_cast<char*>(message.wParam);
}

} // namespace

void CGameFrameApp::ShowStatusTip(std::string_view text, engine::Toggle show)
{
    if (show == engine::Toggle::Off)
    {
        // Off ignores the given text and posts a null pointer, for which no release function is
        // needed.
        if (IMessageTarget* pThread = s_pCommThread.load())
            (void)pThread->PostMessage(WM_COMMTHREAD_WAIT_TEXT, 0, 0, nullptr);
        return;
    }
    PostWaitText(text, 0);
}

void CGameFrameApp::ShowTip(std::string_view text, u32 nSeconds)
{
    PostWaitText(text, nSeconds);
}

void CGameFrameApp::PostWaitText(std::string_view text, u32 nSeconds)
{
    // Loaded once, so that the test and the post below use the same receiver even if it is
    // replaced meanwhile.
    IMessageTarget* pThread = s_pCommThread.load();
    if (pThread == nullptr)
        return;
    // The thread frees the copy; two zero bytes end it.
    auto pCopy = std::make_unique<char[]>(text.size() + 2);
    // The array was created zeroed, so the end marks are already there: a text of 5 bytes gets 7,
    // and bytes 5 and 6 stay 0.
    std::copy(text.begin(), text.end(), pCopy.get());
    // Ownership passes with a successful post, and the copy is then released from the pointer.
    // When the post is refused, the pointer still owns the copy and frees it on return.
    if (pThread->PostMessage(WM_COMMTHREAD_WAIT_TEXT, reinterpret_cast<uintptr_t>(pCopy.get()), nSeconds,
                             ReleaseWaitText))
        (void)pCopy.release();
}
