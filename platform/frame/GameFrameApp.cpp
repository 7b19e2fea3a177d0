#include "platform/frame/GameFrameApp.h"

#include "engine/core/ResourceModule.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/QuarvelWnd.h"
#include "host/BlockedWait.h"
#include "host/ByteReader.h"
#include "host/Files.h"
#include "host/MessageBox.h"
#include "host/Messages.h"
#include "host/Paths.h"
#include "host/Process.h"
#include "host/Profile.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommUtils.h"
#include "platform/comm/FrameUtilities.h"
#include "platform/comm/HallPaths.h"
#include "platform/comm/MessageTarget.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/GameCommThread.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameWnd.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/QueryUrl.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/UrlFilter.h"
#include "platform/frame/UrlOpener.h"
#include "platform/frame/WaitCursor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{

std::atomic<CGameFrameApp*> s_pCurrentApp{nullptr};
std::atomic<IMessageTarget*> s_pCommThread{nullptr};

constexpr std::size_t SEAT_LIST_RECORDS_OFFSET = 64;
constexpr std::size_t SEAT_ENTRIES_OFFSET = 60;
constexpr std::size_t TABLE_UPDATE_RECORDS_OFFSET = 68;
// The match entry's reply: server record 0's first 65 words, then the match record.
constexpr std::size_t ENTER_ACCEPTED_SERVER_BYTES = 65 * 4;
constexpr std::size_t ENTER_ACCEPTED_SIZE = ENTER_ACCEPTED_SERVER_BYTES + sizeof(MatchRecord);
constexpr std::size_t ROOM_TABLE_HEAD_SIZE = 17 * 4;
constexpr std::size_t SEAT_RESULT_WORDS_SIZE = 12 * 4;
constexpr std::size_t SEAT_VALUE_SIZE = 5 * 4;
constexpr std::size_t SEAT_NAME_ENTRY_SIZE = 52;
constexpr i64 OWN_RANKING_BONUS = 10000000;
constexpr i64 PROMOTED_RANKING_BONUS = 1000000;
constexpr u32 MAX_FORCED_EXIT_REQUESTS = 2;
constexpr std::size_t SKIN_COLOR_TEXT_MAX = 258;

constexpr std::size_t ADVERT_URL_MAX = 259;
constexpr std::size_t ADVERT_TEXT_MAX = 255;
constexpr std::size_t OPEN_TIP_URL_MAX = 32;
constexpr u32 OPEN_TIP_SECONDS = 15;
constexpr std::size_t OPEN_URL_MAX = 1023;

constexpr const char* HALL_ONLY_TEXT = "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)";
constexpr const char* COMM_THREAD_FAILED_TEXT = "通讯线程创建失败。";
constexpr const char* CONNECTING_TEXT = "正在连接游戏服务器......";
constexpr const char* SERVER_UNREACHABLE_TEXT = "无法连接游戏服务器，请稍后再试。";
constexpr const char* PROXY_UNREACHABLE_FORMAT = "无法连接代理服务器【%s】，请检查设置是否正确。";

// The skin's colours: key and default, in the order of the application's colour slots.
struct SkinColorKey
{
    const char* pszKey;
    u32 nDefault;
};
constexpr SkinColorKey SKIN_COLOR_KEYS[] = {
    {"AdvHeader", 0x355808}, {"AdvText", 0},        {"AdvBk", 0xE5F1E1}, {"AdvGrid", 0xD9E6D8},
    {"PlayerViewHeader", 0}, {"PlayerViewText", 0}, {"TitleText", 0},
};

bool Refuse(const char* pszWhat, std::size_t nBytes)
{
    CommLog("%s of %zu bytes refused: shorter than it announces", pszWhat, nBytes);
    return false;
}

// A key of the game ini's [ADVERT], without the spaces around it.
std::string ReadAdvertSetting(std::string_view key, std::string_view iniPath)
{
    std::string value(CutGbkText(host::GetProfileString("ADVERT", key, "", iniPath), ADVERT_URL_MAX));
    return TrimSpaces(value.data());
}

u32 ClampCount(u32 nCount, u32 nCapacity)
{
    return std::min(nCount, nCapacity);
}

// The seat records of a record, n of them from nOffset; false when the record ends before.
template <typename Entry>
bool ReadEntries(std::span<const u8> record, std::size_t nOffset, u32 nCount, Entry* pEntries)
{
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
    return s_pCurrentApp.load();
}

CGameFrameApp::CGameFrameApp(std::string_view gameCode, i32 nDefaultPort, i32 nVersionMajor,
                             i32 nVersionMinor)
    : m_nVersionMajor(nVersionMajor), m_nVersionMinor(nVersionMinor), m_nDefaultPort(nDefaultPort),
      m_gameCode(gameCode)
{
    s_pCurrentApp = this;
    m_bSmallScreen = host::GetScreenMetrics().nWidth <= SMALL_SCREEN_WIDTH;
    m_bMatchMode = host::GetProfileInt("Test", "IsMatch", 0, GetGameIniPath()) != 0;
    m_skinIniPath = GetSkinIniPath();
    ReadSkinColors();
    m_hallKey = LoadCryptKey(GetGameIniPath(), CryptKeyKind::Hall);
}

CGameFrameApp::~CGameFrameApp()
{
    StopCommThread();
    FreeSignList();
    if (m_bRelaunchOnExit)
        (void)RelaunchWithCommandLine();
    m_pMainWindowLink.reset();
    m_pMainWindow.reset();
    CGameFrameApp* pThis = this;
    s_pCurrentApp.compare_exchange_strong(pThis, nullptr);
}

void CGameFrameApp::ReadSkinColors()
{
    static_assert(std::size(SKIN_COLOR_KEYS) == SKIN_COLOR_COUNT);
    for (u32 i = 0; i < SKIN_COLOR_COUNT; ++i)
    {
        const std::string text =
            host::GetProfileString("CommColors", SKIN_COLOR_KEYS[i].pszKey, "", m_skinIniPath);
        m_skinColors[i] = ParseColorText(CutGbkText(text, SKIN_COLOR_TEXT_MAX), SKIN_COLOR_KEYS[i].nDefault);
    }
}

bool CGameFrameApp::InitInstance()
{
    InitCommLog("Game", FRAME_LOG_FLAGS);
    if (!ParseHallCommandLine())
        return false;
    // The control container, 3-D controls, the socket window class and the socket library need
    // no start-up on this platform.
    if (!StartCommThread())
    {
        host::ShowMessageBox(COMM_THREAD_FAILED_TEXT, m_gameCode, host::MessageBoxIcon::Error);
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
    if (IsStandAlone())
        return true;
    if (ReadHallCommandLine(m_commandLine, m_nDefaultPort, GetCommandLineFields(), GetRoomRecord()))
        return true;
    if (host::AskYesNo(HALL_ONLY_TEXT, m_gameCode, host::MessageBoxIcon::Information) ==
        host::MessageBoxAnswer::Yes)
        LaunchGameHall();
    return false;
}

bool CGameFrameApp::StartCommThread()
{
    if (!m_pCommThread)
        m_pCommThread = std::make_unique<CGameCommThread>(m_skinIniPath);
    if (!m_pCommThread->Start())
        return false;
    SetCommThread(m_pCommThread.get());
    return true;
}

void CGameFrameApp::StopCommThread()
{
    if (!m_pCommThread)
        return;
    if (s_pCommThread.load() == m_pCommThread.get())
        SetCommThread(nullptr);
    (void)m_pCommThread->Stop(COMM_THREAD_QUIT_WAIT_MS);
}

bool CGameFrameApp::ConnectGameServer()
{
    if (IsStandAlone())
        return true;
    ShowStatusTip(CONNECTING_TEXT, engine::Toggle::On);
    CGameConnection* pConnection = GetConnection();
    u32 nProxyFailed = 0;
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
    std::string text;
    if (!pConnection->CheckGameVersion(text, m_nNewerMajor, m_nNewerMinor))
        return StopStartUp(text, m_pauses.nVersionFailureMs);
    if (!m_bKeepConnectTip)
        ShowStatusTip({}, engine::Toggle::Off);
    return true;
}

bool CGameFrameApp::ConnectToServer(CGameConnection& connection, u32& nProxyFailed)
{
    connection.LoadProxySettings(GetGameHallIniPath());
    connection.InitCrypt();
    connection.SetNotifyThread(m_pCommThread.get());
    return connection.ConnectServer("", GetServerHost(), static_cast<u32>(GetServerPort()), nProxyFailed);
}

bool CGameFrameApp::StopStartUp(std::string_view text, u32 nPauseMs)
{
    ShowStatusTip(text, engine::Toggle::On);
    host::Sleep(nPauseMs);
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
    const host::HostRect rect{0, 0, screen.nWidth, screen.nHeight - 2 * screen.nCaptionHeight};
    m_pMainWindow = NewMainWindow();
    if (!m_pMainWindow || !m_pMainWindow->Create(GetGameName(), 0, rect, false))
    {
        CommLog("main window not created: no window system");
        m_pMainWindow.reset();
        return false;
    }
    m_pMainWindow->Init(CreateGameView(), nullptr);
    host::HostWindow& window = *m_pMainWindow->GetWindow();
    m_pMainWindowLink = host::PublishedHandle::Publish(window.GetHandle());
    if (!m_pMainWindowLink)
        CommLog("main window not published: the hall cannot reach it");
    window.Show(true);
    // In front of the others: what setting it topmost and at once not topmost did.
    window.SetFocus();
    window.Invalidate(window.GetClientRect());
    NotifyHallWindow(window.GetHandle());
    return true;
}

void CGameFrameApp::NotifyHallWindow(host::MessageHandle hWindow)
{
    if (IMessageTarget* pThread = s_pCommThread.load())
        (void)pThread->PostMessage(WM_COMMTHREAD_SET_TARGET, hWindow, 0, nullptr);
    if (!HasHallWindow())
        return;
    const host::RemoteToken token = host::FindPublishedToken(hWindow);
    if (IsMatchMode())
        (void)host::PostRemoteMessage(GetHallWindow(), WM_HALL_MATCH_GAME_WINDOW, token,
                                      static_cast<u32>(GetMyUserId()));
    else
        (void)host::PostRemoteMessage(GetHallWindow(), WM_HALL_GAME_WINDOW, token,
                                      static_cast<u32>(GetCommandLineFields().nTableNo));
}

void CGameFrameApp::ReportToHall(host::MessageHandle hWindow)
{
    if (m_bRelaunchOnExit || !HasHallWindow())
        return;
    const host::RemoteToken token = hWindow != 0 ? host::FindPublishedToken(hWindow) : 0;
    HallExitReport report;
    report.nMainWindow = token;
    report.nUserId = static_cast<u32>(GetMyUserId());
    report.nTableNo = static_cast<u32>(GetCommandLineFields().nTableNo);
    report.nChair = static_cast<u32>(GetMyChair());
    report.nNewerMajor = m_nNewerMajor;
    report.nLookOn = static_cast<u32>(GetCommandLineFields().nLookOn);
    report.nDisconnectedDuringGame = m_bDisconnectedDuringGame ? 1 : 0;
    report.nGameId = static_cast<u32>(GetGameId());
    report.nNewerMinor = m_nNewerMinor;
    const u32 nKind = m_bDisconnectedDuringGame ? COPYDATA_EXIT_REPORT_DISCONNECTED : COPYDATA_EXIT_REPORT;
    // A hall that does not answer in time has the report all the same; it only delays us.
    (void)host::SendRemoteCopyData(GetHallWindow(), token, nKind, RecordBytes(report), HALL_SEND_TIMEOUT_MS,
                                   nullptr);
}

bool CGameFrameApp::SendHallRequest(std::string_view text, u32 nCode)
{
    if (!HasHallWindow())
        return false;
    HallRequestRecord request;
    request.nMainWindow = GetMainWindowToken();
    request.nUserId = static_cast<u32>(GetMyUserId());
    request.nGameId = static_cast<u32>(GetGameId());
    request.nHallNumberA = static_cast<u32>(GetCommandLineFields().nHallNumberA);
    request.nRequestCode = nCode;
    SetTextField(request.szText, text);
    std::vector<u8> enciphered;
    if (!EncipherCopyData(RecordBytes(request), enciphered, m_hallKey))
        return false;
    (void)host::SendRemoteCopyData(GetHallWindow(), request.nMainWindow, COPYDATA_HALL_REQUEST, enciphered,
                                   HALL_SEND_TIMEOUT_MS, nullptr);
    return true;
}

std::string CGameFrameApp::RequestWebSign()
{
    if (!HasHallWindow())
        return {};
    const u32 nRequest = m_webSigns.Add(static_cast<u32>(GetMyUserId()));
    const host::RemoteToken waitWindow = m_pCommThread ? m_pCommThread->GetWaitDialogToken() : 0;
    (void)host::PostRemoteMessage(GetHallWindow(), WM_HALL_GET_WEB_SIGN, waitWindow, nRequest);
    return m_webSigns.Wait(nRequest, m_pauses.nWebSignWaitMs);
}

void CGameFrameApp::OnWebSignReply(host::RemoteToken sender, std::span<const u8> payload)
{
    if (!IsFromHall(sender))
        return;
    std::vector<u8> plain;
    WebSignReply reply;
    if (!DecipherCopyData(payload, plain, m_hallKey) || !host::ByteReader(plain).ReadRecord(reply))
    {
        CommLog("web-sign answer of %zu bytes refused", payload.size());
        return;
    }
    if (!m_webSigns.Answer(reply.nRequest, reply.nRequestId, GetTextField(reply.szText)))
        CommLog("web-sign answer for no request refused");
}

void CGameFrameApp::FreeSignList()
{
    m_webSigns.Clear();
}

std::string CGameFrameApp::BuildWebUrl(std::string_view url, engine::Toggle withSign)
{
    if (withSign == engine::Toggle::Off || !IsSignedHost(url))
        return std::string(url);
    const std::string sign = RequestWebSign();
    return BuildQueryUrl(url, host::FormatText("uid=%d&sign=%s", GetMyUserId(), sign.c_str()));
}

bool CGameFrameApp::IsSignedHost(std::string_view url) const
{
    std::string listPath;
    GetAdvertDomainPath(listPath);
    return IsUrlAllowedByList(url, listPath, GetGameIniPath());
}

void CGameFrameApp::OpenUrl(std::string_view url, engine::Toggle withSign)
{
    const CWaitCursor waiting;
    ShowTip(host::FormatText("正在打开%s...", std::string(CutGbkText(url, OPEN_TIP_URL_MAX)).c_str()),
            OPEN_TIP_SECONDS);
    auto pBlock = std::make_unique<UrlOpenBlock>();
    if (m_pMainWindow && m_pMainWindow->GetWindow() != nullptr)
        pBlock->hWindow = m_pMainWindow->GetWindow()->GetHandle();
    pBlock->url = std::string(CutGbkText(BuildWebUrl(url, withSign), OPEN_URL_MAX));
    (void)StartUrlOpener(std::move(pBlock));
}

std::string CGameFrameApp::GetAdvertUrl() const
{
    const std::string url = ReadAdvertSetting("WWW3", GetGameIniPath());
    if (!url.empty())
        return url;
    return host::FormatText("http://%s/advert/window/%d/qv.htm",
                            std::string(GetTextField(GetRoomRecord().szWebHost)).c_str(), GetGameId());
}

std::string CGameFrameApp::GetPayUrl() const
{
    return ReadAdvertSetting("Pay", GetGameIniPath());
}

void CGameFrameApp::SetAdvertUrlText(std::string_view url)
{
    m_advertUrl = std::string(CutGbkText(url, ADVERT_TEXT_MAX));
}

bool CGameFrameApp::StoreHallTableData(std::span<const u8> data)
{
    host::ByteReader reader(data);
    RoomRecord room;
    TableRecord table;
    if (!reader.ReadRecord(room) || !reader.ReadRecord(table))
        return Refuse("hall enter data", data.size());
    const u64 nRecords = u64{table.nPlayerCount} + table.nOnlookerCount;
    const u64 nListBytes = room.nHasHallList != 0 ? HALL_LIST_SIZE : 0;
    if (reader.GetRemaining() < nRecords * sizeof(PlayerRecord) + nListBytes)
        return Refuse("hall enter data", data.size());

    GetRoomRecord() = room;
    GetTableRecord() = table;
    const bool bHideKind12 = (room.nConfig & ROOM_CONFIG_64) != 0 && (room.nConfig & ROOM_CONFIG_2) == 0;
    u32 nSeated = 0;
    for (u32 i = 0; i < table.nPlayerCount; ++i)
    {
        PlayerRecord record;
        (void)reader.ReadRecord(record);
        EndPlayerTexts(record);
        const i32 nChair = static_cast<i32>(record.nChair);
        if (bHideKind12 && nChair != GetMyChair() && record.nKind == PLAYER_KIND_HIDDEN)
            continue;
        if (PlayerRecord* pSeat = GetSeatRecord(nChair))
        {
            *pSeat = record;
            ++nSeated;
        }
    }
    for (u32 i = 0; i < table.nOnlookerCount; ++i)
    {
        PlayerRecord record;
        (void)reader.ReadRecord(record);
        EndPlayerTexts(record);
        if (PlayerRecord* pOnlooker = GetOnlookerRecord(static_cast<i32>(i)))
            *pOnlooker = record;
    }
    if (room.nHasHallList != 0)
        StoreHallList(reader);
    GetTableRecord().nPlayerCount = nSeated;

    const PlayerRecord* pMe = FindPlayer(GetMyUserId());
    return pMe != nullptr && static_cast<i32>(pMe->nLookOn) == GetCommandLineFields().nLookOn &&
           static_cast<i32>(pMe->nChair) == GetMyChair();
}

void CGameFrameApp::StoreHallList(host::ByteReader& reader)
{
    // The list need not end inside its 360 bytes: the copy gets its terminator.
    char szList[HALL_LIST_SIZE + 1] = {};
    if (!reader.ReadBytes(std::span<u8>(reinterpret_cast<u8*>(szList), HALL_LIST_SIZE)))
        return;
    std::array<char*, HALL_LIST_MAX_FIELDS> fields{};
    const int nCount = SplitPipeFields(szList, fields.data(), HALL_LIST_MAX_FIELDS, nullptr);
    for (int k = 0; k < nCount && fields[k][0] != '\0'; ++k)
        SetListText(static_cast<u32>(k), fields[k]);
}

bool CGameFrameApp::StoreHallMatchData(std::span<const u8> data)
{
    HallMatchData match;
    if (!host::ByteReader(data).ReadRecord(match))
        return Refuse("hall match data", data.size());
    GetRoomRecord() = match.room;
    GetTableRecord() = match.table;
    EndPlayerTexts(match.me);
    *GetSeatRecord(0) = match.me;
    GetMatchExtension() = match.extension;
    GetCommandLineFields().nChair = 0;
    if (m_pMainWindow && m_pMainWindow->GetWindow() != nullptr)
        m_pMainWindow->GetWindow()->SetTitle(GetTextField(match.extension.szRoomName));
    return true;
}

bool CGameFrameApp::HasHallWindow() const
{
    return !IsStandAlone() && host::IsRemoteWindow(GetHallWindow());
}

host::RemoteToken CGameFrameApp::GetMainWindowToken() const
{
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
    if (pConnection == nullptr || !(pConnection->*pEnter)(text))
    {
        CloseAfterPause(text, m_pauses.nEnterFailureMs);
        return false;
    }
    ShowStatusTip("", engine::Toggle::Off);
    return true;
}

void CGameFrameApp::CloseAfterPause(std::string_view text, u32 nPauseMs)
{
    ShowStatusTip(text, engine::Toggle::On);
    host::Sleep(nPauseMs);
    if (m_pMainWindow && m_pMainWindow->GetWindow() != nullptr)
        (void)host::PostMessage(m_pMainWindow->GetWindow()->GetHandle(), host::WM_CLOSE);
}

void CGameFrameApp::SetReplayMode(engine::Toggle replay)
{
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
    return pTableData == nullptr || pTableData->GetForcedExitRequests() < MAX_FORCED_EXIT_REQUESTS;
}

void CGameFrameApp::LeaveServer()
{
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
    GetCommandLineFields().nRelaunched = 1;
    GetCommandLineFields().nLookOn = 0;
    return StartProgramAgain(BuildRelaunchCommandLine(GetCommandLineFields(), GetRoomRecord()));
}

bool CGameFrameApp::RelaunchWithArgs(std::string_view args)
{
    GetCommandLineFields().nRelaunched = 1;
    GetCommandLineFields().nLookOn = 0;
    return StartProgramAgain(std::string(args));
}

bool CGameFrameApp::StartProgramAgain(const std::string& argument)
{
    const std::string arguments[] = {argument};
    return host::StartProcess(host::GetOwnProgramPath(), arguments) != 0;
}

std::string CGameFrameApp::GetModuleFolder() const
{
    std::string folder;
    GetProgramFolder(folder);
    return folder;
}

std::string CGameFrameApp::GetTempFolder() const
{
    const std::string folder = GetModuleFolder() + "temp/";
    if (!host::IsFolder(folder) && !host::MakeFolders(folder))
        CommLog("temp folder %s not made", folder.c_str());
    return folder;
}

std::string CGameFrameApp::GetSkinIniPath() const
{
    const std::string named = host::GetProfileString("SKIN", "Path", "", GetGameIniPath());
    if (!named.empty() && host::FileExists(named))
        return named;
    const std::string beside = GetModuleFolder() + "skins/skin.ini";
    return host::FileExists(beside) ? beside : std::string();
}

std::string CGameFrameApp::GetGameHallIniPath() const
{
    std::string folder;
    GetHallFolder(folder);
    return folder + "GameHall.ini";
}

std::string CGameFrameApp::GetUserDataPath() const
{
    std::string folder;
    GetHallFolder(folder);
    return host::FormatText("%susers/%d.dat", folder.c_str(), GetMyUserId());
}

std::string CGameFrameApp::GetPortraitFolder() const
{
    std::string folder;
    GetHallFolder(folder);
    return folder + "Share/Image/portrait/";
}

std::string CGameFrameApp::GetCharacterFolder(i32 nCharacterId) const
{
    std::string folder;
    GetHallFolder(folder);
    return host::FormatText("%sShare/Image/Character/%d/", folder.c_str(), nCharacterId);
}

CGameViewBase* CGameFrameApp::GetGameView()
{
    if (!m_pMainWindow)
        return nullptr;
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

std::string CGameFrameApp::GetGameIniPath() const
{
    return GetModuleFolder() + m_gameCode + ".ini";
}

void CGameFrameApp::FixUnknownChair()
{
    if (GetCommandLineFields().nChair == -1)
        GetCommandLineFields().nChair = 0;
}

void CGameFrameApp::OnLoginReply210200(std::span<const u8> /*data*/)
{
    FixUnknownChair();
    if (CGameViewBase* pView = GetGameView())
        pView->OnLoginReply210200();
}

void CGameFrameApp::OnLoginReply210210(std::span<const u8> /*data*/)
{
    FixUnknownChair();
    SetGamePlaying();
    if (CGameViewBase* pView = GetGameView())
        pView->OnLoginReply210210();
}

void CGameFrameApp::OnLoginReply210220(std::span<const u8> /*data*/)
{
    FixUnknownChair();
    SetGamePlaying();
    if (CGameViewBase* pView = GetGameView())
        pView->OnLoginReply210220();
}

bool CGameFrameApp::OnEnterAccepted(std::span<const u8> data)
{
    if (data.size() < ENTER_ACCEPTED_SIZE)
        return Refuse("match entry reply", data.size());
    FixUnknownChair();
    ServerPlayerRecord& server = *GetServerRecord(0);
    std::memcpy(RecordBytes(server).data(), data.data(), ENTER_ACCEPTED_SERVER_BYTES);
    std::memcpy(RecordBytes(GetMatchRecord()).data(), data.data() + ENTER_ACCEPTED_SERVER_BYTES,
                sizeof(MatchRecord));
    server.nShownAfterRating = GetMatchRecord().nNextRankPoints;
    FillPlayerFromServer(*GetSeatRecord(0), server, 0, GetCommandLineFields().nTableNo);
    if (CGameViewBase* pView = GetGameView())
        pView->OnEnterGame();
    return true;
}

void CGameFrameApp::OnEnterReply210521(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowSignUpFee();
}

void CGameFrameApp::OnEnterReply210531(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowWashedOut();
}

void CGameFrameApp::OnEnterReply210534(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowMatchEnded();
}

void CGameFrameApp::OnEnterReply210540(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowMatchLate();
}

void CGameFrameApp::OnEnterReply210533(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowMatchStarted();
}

void CGameFrameApp::OnEnterReply210536(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowSystemCancelled();
}

void CGameFrameApp::OnEnterReply210537(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowSelfCancelled();
}

void CGameFrameApp::OnEnterReply210538(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowWaitSignUpCheck();
}

void CGameFrameApp::OnEnterReply210539(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetGameView())
        pView->ShowSystemRejected();
}

void CGameFrameApp::ShowEnterFailure(std::string_view text)
{
    ShowStatusTip(text, engine::Toggle::On);
    host::Sleep(m_pauses.nEnterRefusalMs);
    ShowStatusTip({}, engine::Toggle::Off);
    if (m_pMainWindow && m_pMainWindow->GetWindow() != nullptr)
        (void)host::PostMessage(m_pMainWindow->GetWindow()->GetHandle(), host::WM_CLOSE);
}

void CGameFrameApp::PromptCarrySilverLow(std::span<const u8> data)
{
    PromptCarrySilver(data, SilverPrompt::Low);
}

void CGameFrameApp::PromptCarrySilverHigh(std::span<const u8> data)
{
    PromptCarrySilver(data, SilverPrompt::High);
}

void CGameFrameApp::PromptCarrySilver(std::span<const u8> data, SilverPrompt prompt)
{
    const bool bLow = prompt == SilverPrompt::Low;
    if (!IsRoomConfig1000000())
    {
        (void)ShowMessageBox(bLow ? "对不起，您的银子不够啦！" : "客官，您的银子也太多了，快去存起来吧！", 10,
                             0x30, bLow ? "qvf没钱" : "qvf财神");
        return;
    }
    engine::EngineObject* pPanel = GetSidePanel();
    engine::EngineNode* pInputBar =
        pPanel != nullptr ? pPanel->FindObjectByName(FRAME_NAME_INPUT_BAR) : nullptr;
    if (pInputBar == nullptr)
        return;
    // A reply without the words offers the transfer for the amounts it does name (none: 0).
    u32 nCarried = 0;
    u32 nLimit = 0;
    (void)ReadWordAt(data, 2, nCarried);
    (void)ReadWordAt(data, 3, nLimit);
    const i64 nCarriedSilver = static_cast<i32>(nCarried);
    const i64 nLimitSilver = static_cast<i32>(nLimit);
    const std::string text =
        bLow ? host::FormatText(
                   "本房间最少需携带银子%lld两\r\n您只携带了%lld两\r\n仍少了%lld两,是否从保险箱划银？",
                   static_cast<long long>(nLimitSilver), static_cast<long long>(nCarriedSilver),
                   static_cast<long long>(nLimitSilver - nCarriedSilver))
             : host::FormatText(
                   "本房间最多可携带银子%lld两\r\n您携带了%lld两\r\n仍超了%lld两,是否将银子存入保险箱？",
                   static_cast<long long>(nLimitSilver), static_cast<long long>(nCarriedSilver),
                   static_cast<long long>(nCarriedSilver - nLimitSilver));
    const engine::EngineEvent accept = engine::MakeEngineEvent(pInputBar->GetId(), CMD_INPUTBAR_SILVER_PROMPT,
                                                               static_cast<uintptr_t>(nLimit));
    (void)ShowConfirmBox(text, &accept, nullptr, 10, 0x35, "qvf财神");
}

void CGameFrameApp::ConvertPlayerRecordA(TablePlayerRecord& table, const PlayerRecord& player)
{
    table.nUserId = player.nUserId;
    table.nFlags = player.nFlags;
    table.nKind = player.nKind;
    table.nTableNo = player.nTableNo;
    table.nChair = player.nChair;
    table.nValueA = player.nValueA;
    table.nValueB = player.nValueB;
    table.nNetSpeed = player.nNetSpeed;
    table.nValueC = player.nValueC;
    CopyTextField(table.szNickname, player.szNickname);
    CopyTextField(table.szMark, player.szMark);
    table.nSilver = player.nSilver;
    table.nLevelIndex = player.nLevelIndex;
    table.nScore = player.nScore;
    table.nDisconnections = player.nDisconnections;
    table.nWon = player.nWon;
    table.nLost = player.nLost;
    table.nDrawn = player.nDrawn;
    table.nPlayed = player.nPlayed;
    table.nValueT = player.nValueT;
}

void CGameFrameApp::ConvertPlayerRecordB(PlayerRecord& player, const TablePlayerRecord& table)
{
    player.nUserId = table.nUserId;
    player.nFlags = table.nFlags;
    player.nKind = table.nKind;
    player.nTableNo = table.nTableNo;
    player.nChair = table.nChair;
    player.nValueA = table.nValueA;
    player.nValueB = table.nValueB;
    player.nNetSpeed = table.nNetSpeed;
    player.nValueC = table.nValueC;
    CopyTextField(player.szNickname, table.szNickname);
    CopyTextField(player.szMark, table.szMark);
    player.nSilver = table.nSilver;
    player.nLevelIndex = table.nLevelIndex;
    player.nScore = table.nScore;
    player.nDisconnections = table.nDisconnections;
    player.nWon = table.nWon;
    player.nLost = table.nLost;
    player.nDrawn = table.nDrawn;
    player.nPlayed = table.nPlayed;
    player.nValueT = table.nValueT;
    SetTextField(player.szLevelName, GetListText(table.nLevelIndex));
    player.nExperience = static_cast<i32>(table.nValueT) / 60;
}

void CGameFrameApp::ConvertPlayerRecordC(PlayerRecord& player, const CompactPlayerRecord& compact)
{
    player.nUserId = compact.nUserId;
    player.nFlags = compact.nFlags;
    player.nKind = compact.nKind;
    player.nChair = compact.nChair;
    player.nValueA = compact.nValueA;
    player.nValueB = compact.nValueB;
    player.nValueC = compact.nValueC;
    CopyTextField(player.szNickname, compact.szNickname);
    CopyTextField(player.szMark, compact.szMark);
    player.nSilver = compact.nSilver;
    player.nLevelIndex = compact.nLevelIndex;
    CopyTextField(player.szLevelName, compact.szLevelName);
    player.nScore = compact.nScore;
    player.nDisconnections = compact.nDisconnections;
    player.nWon = compact.nWon;
    player.nLost = compact.nLost;
    player.nDrawn = compact.nDrawn;
    player.nPlayed = compact.nPlayed;
    player.nValueT = compact.nValueT;
}

void CGameFrameApp::FillPlayerFromServer(PlayerRecord& player, const ServerPlayerRecord& server, i32 nChair,
                                         i32 nTableNo)
{
    player.nUserId = server.nUserId;
    player.nFlags = server.nFlags;
    CopyTextField(player.szNickname, server.szNickname);
    CopyTextField(player.szMark, server.szMark);
    player.nValueA = server.nValueA;
    player.nValueB = server.nValueB;
    player.nValueC = server.nValueC;
    player.nSilver = server.nSilver;
    player.nWon = server.nWon;
    player.nLost = server.nLost;
    player.nDrawn = server.nDrawn;
    player.nPlayed = server.nPlayed;
    player.nDisconnections = server.nDisconnections;
    player.nValueT = server.nValueT;
    player.nTableNo = static_cast<u32>(nTableNo);
    player.nChair = static_cast<u32>(nChair);
    player.nLookOn = 0;
    std::fill(std::begin(player.nCleared152), std::end(player.nCleared152), 0u);
    player.nAskBlock = 0;
    player.nCleared168 = 0;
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
        return Refuse("match round record", record.size());
    const u32 nCount = ClampCount(enter.nPlayerCount, MAX_SEATS);
    ServerPlayerRecord servers[MAX_SEATS];
    if (!ReadEntries(record, sizeof(EnterRecord), nCount, servers))
        return Refuse("match round record", record.size());

    GetEnterRecord() = enter;
    std::copy_n(servers, nCount, GetServerRecord(0));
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
    GetTableRecord().nPlayerCount = enter.nPlayerCount;
}

bool CGameFrameApp::ApplyRoomTableHead(std::span<const u8> record)
{
    if (record.size() < ROOM_TABLE_HEAD_SIZE)
        return Refuse("room and table head", record.size());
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
    if (!reader.Skip(4) || !reader.ReadU32(nTableNo) || !reader.ReadU32(nListed))
        return Refuse("seat list", record.size());
    const u32 nCount = ClampCount(nListed, MAX_SEATS);
    u32 userIds[MAX_SEATS] = {};
    for (u32 i = 0; i < nCount; ++i)
        (void)reader.ReadU32(userIds[i]);
    TablePlayerRecord entries[MAX_SEATS];
    if (!reader.IsOk() || !ReadEntries(record, SEAT_LIST_RECORDS_OFFSET, nCount, entries))
        return Refuse("seat list", record.size());

    for (u32 i = 0; i < nCount; ++i)
    {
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
    for (u32 i = 0; i < nCount; ++i)
        ConvertPlayerRecordB(*GetSeatRecord(static_cast<i32>(i)), entries[i]);
    return true;
}

bool CGameFrameApp::ApplySeatEntries(std::span<const u8> record)
{
    u32 nListed = 0;
    if (!ReadWordAt(record, 2, nListed))
        return Refuse("seat entries", record.size());
    const u32 nCount = ClampCount(nListed, MAX_SEATS);
    TablePlayerRecord entries[MAX_SEATS];
    if (!ReadEntries(record, SEAT_ENTRIES_OFFSET, nCount, entries))
        return Refuse("seat entries", record.size());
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
    if (!reader.Skip(8) || !reader.ReadU32(nTableNo) || !reader.ReadU32(nMyChair) || !reader.ReadU32(nListed))
        return Refuse("table update", record.size());
    const u32 nCount = ClampCount(nListed, MAX_SEATS);
    TablePlayerRecord entries[MAX_SEATS];
    if (!ReadEntries(record, TABLE_UPDATE_RECORDS_OFFSET, nCount, entries))
        return Refuse("table update", record.size());

    GetCommandLineFields().nChair = static_cast<i32>(nMyChair);
    GetCommandLineFields().nTableNo = static_cast<i32>(nTableNo);
    GetTableRecord().nTableNo = nTableNo;
    GetTableRecord().nPlayerCount = nCount;
    ClearSeats();
    for (u32 i = 0; i < nCount; ++i)
    {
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
        return Refuse("game result", record.size());
    GetGameResultRecord() = result;

    const u32 nSeats = ClampCount(GetSeatCount(), MAX_SEATS);
    if (IsMatchMode())
    {
        const u32 nEntries = ClampCount(result.nEntryCount, MAX_SEATS);
        for (u32 i = 0; i < nEntries; ++i)
        {
            ServerPlayerRecord& server = *GetServerRecord(static_cast<i32>(i));
            server.nListValue1 = static_cast<u32>(AddWrapping(result.nScoreChange[i], result.nScoreBase[i]));
            server.nSilver = AddWrapping(result.nSilverChange[i], result.nScoreBase[i]);
        }
    }
    else
    {
        for (u32 s = 0; s < nSeats; ++s)
        {
            PlayerRecord& seat = *GetSeatRecord(static_cast<i32>(s));
            if (seat.nUserId == 0 || (result.nKeepMask & (1u << s)) != 0)
                continue;
            seat.nLevelIndex = result.nLevelIndex[s];
            SetTextField(seat.szLevelName, GetTextField(result.szLevelName[s]));
            seat.nScore = AddWrapping(result.nScoreBase[s], result.nScoreChange[s]);
            seat.nSilver = AddWrapping(result.nSilverBase[s], result.nSilverChange[s]);
            ++seat.nPlayed;
            const i32 nOutcome = IsSilverRoom() ? result.nSilverChange[s] : result.nScoreChange[s];
            if (nOutcome > 0)
                ++seat.nWon;
            else if (nOutcome < 0)
                ++seat.nLost;
            else
                ++seat.nDrawn;
        }
    }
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
        return Refuse("seat result", record.size());
    u32 words[SEAT_RESULT_WORDS_SIZE / 4];
    std::memcpy(words, record.data(), sizeof(words));
    const i32 nChair = static_cast<i32>(words[1]);
    if (!IsSeatTaken(nChair))
        return true;
    PlayerRecord& seat = *GetSeatRecord(nChair);
    seat.nLevelIndex = words[11];
    const std::span<const u8> levelName = record.subspan(SEAT_RESULT_WORDS_SIZE);
    SetTextField(seat.szLevelName, ReadBoundedText(levelName.first(
                                       std::min<std::size_t>(levelName.size(), PLAYER_LEVEL_NAME_SIZE))));
    seat.nScore = AddWrapping(static_cast<i32>(words[8]), static_cast<i32>(words[6]));
    seat.nSilver = AddWrapping(static_cast<i32>(words[9]), static_cast<i32>(words[7]));
    ++seat.nPlayed;
    ++seat.nLost;
    RefreshUserList();
    if (CGameViewBase* pView = GetGameView())
        pView->OpenBoardUser();
    return true;
}

bool CGameFrameApp::ApplySeatValue(std::span<const u8> record)
{
    if (record.size() < SEAT_VALUE_SIZE)
        return Refuse("seat value", record.size());
    u32 words[SEAT_VALUE_SIZE / 4];
    std::memcpy(words, record.data(), sizeof(words));
    const i32 nChair = static_cast<i32>(words[1]);
    if (words[2] == 0 || !IsSeatTaken(nChair))
        return true;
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
        keys[i] = static_cast<i32>(entry.nRank);
        if (GetMyUserId() > 0 && static_cast<i32>(entry.nUserId) == GetMyUserId())
            keys[i] -= OWN_RANKING_BONUS;
        else if (ranking.head.nPromotionZone != 0 && i < ranking.head.nPromoted)
            keys[i] -= PROMOTED_RANKING_BONUS;
    }
    // An exchange sort, as the server's own list is ordered: equal keys are never exchanged.
    for (u32 i = 0; i + 1 < nCount; ++i)
    {
        for (u32 j = i + 1; j < nCount; ++j)
        {
            if (keys[j] < keys[i])
            {
                std::swap(keys[i], keys[j]);
                std::swap(ranking.entries[i], ranking.entries[j]);
            }
        }
    }
    const engine::EngineEvent refresh = engine::MakeEngineEvent(0, CMD_PANEL_MATCH_RANKING);
    if (engine::EngineObject* pPanel = GetSidePanel())
        pPanel->OnEvent(refresh);
    if (engine::EngineObject* pMainGame = GetMainGame())
        pMainGame->OnEvent(refresh);
}

void CGameFrameApp::SendToSidePanelChild(std::string_view name, u32 nCode)
{
    engine::EngineObject* pPanel = GetSidePanel();
    if (pPanel == nullptr)
        return;
    if (engine::EngineNode* pChild = pPanel->FindObjectByName(name))
        pChild->OnEvent(engine::MakeEngineEvent(0, nCode));
}

void CGameFrameApp::RefreshAdvertBar()
{
    SendToSidePanelChild(FRAME_NAME_ADVERT_BAR, CMD_ADVERT_REFRESH_SCORES);
}

void CGameFrameApp::RefreshUserList()
{
    SendToSidePanelChild(FRAME_NAME_USER_LIST_BAR, CMD_USERLIST_REFRESH);
}

void CGameFrameApp::ClearLookOnPermissions()
{
    SendToSidePanelChild(FRAME_NAME_USER_LIST_BAR, CMD_USERLIST_CLEAR_LOOKON);
}

bool CGameFrameApp::IsRoomConfig1000000() const
{
    return !IsLookOn() && IsSilverRoom() && (GetRoomConfig() & ROOM_CONFIG_1000000) != 0;
}

i32 CGameFrameApp::GetMatchSeatValue(i32 nChair)
{
    const ServerPlayerRecord* pServer = GetServerRecord(nChair);
    if (!IsMatchMode() || pServer == nullptr || pServer->nTakesPart == 0)
        return -1;
    return static_cast<i32>(pServer->nRankLevel);
}

int CGameFrameApp::AddChatMessage(std::string_view text)
{
    engine::EngineObject* pPanel = GetSidePanel();
    if (pPanel == nullptr)
        return 0;
    const std::string line(text);
    return pPanel->OnEvent(
        engine::MakeEngineEvent(0, CMD_PANEL_ADD_CHAT, reinterpret_cast<uintptr_t>(line.c_str())));
}

int CGameFrameApp::ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                                  const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                                  std::string_view emote)
{
    CGameViewBase* pView = GetGameView();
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
    s_pCommThread = pThread;
}

namespace
{

void ReleaseWaitText(const host::Message& message)
{
    delete[] reinterpret_cast<char*>(message.wParam);
}

} // namespace

void CGameFrameApp::ShowStatusTip(std::string_view text, engine::Toggle show)
{
    if (show == engine::Toggle::Off)
    {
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
    IMessageTarget* pThread = s_pCommThread.load();
    if (pThread == nullptr)
        return;
    // The thread frees the copy; two zero bytes end it.
    auto pCopy = std::make_unique<char[]>(text.size() + 2);
    std::copy(text.begin(), text.end(), pCopy.get());
    if (pThread->PostMessage(WM_COMMTHREAD_WAIT_TEXT, reinterpret_cast<uintptr_t>(pCopy.get()), nSeconds,
                             ReleaseWaitText))
        (void)pCopy.release();
}
