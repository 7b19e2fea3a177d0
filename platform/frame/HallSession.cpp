/*
 * Carries the traffic between client and hall: it announces the game window, sends exit reports
 * and enciphered requests, and stores the room, table and player records the hall hands over. The
 * methods that start a message to the hall first check that its window exists, and failed sends
 * are logged in the two helpers they share. A web sign takes two methods: RequestWebSign registers
 * a request and waits, and OnWebSignReply answers it through m_webSigns. The stored records belong
 * to the application object.
 */
#include "platform/frame/HallSession.h"

#include "engine/objects/QuarvelWnd.h"
#include "host/ByteReader.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommUtils.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/GameCommThread.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/QueryUrl.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/UrlFilter.h"
#include "platform/frame/UrlOpener.h"
#include "platform/frame/WaitCursor.h"

#include <array>
#include <memory>
#include <vector>

namespace
{

constexpr std::size_t OPEN_TIP_URL_MAX = 32;
constexpr u32 OPEN_TIP_SECONDS = 15;
constexpr std::size_t OPEN_URL_MAX = 1023;

} // namespace

// Zero is refused on its own: with no hall window both tokens could be 0 and would compare equal.
bool CHallSession::IsFromHall(host::RemoteToken sender) const
{
    return sender != 0 && sender == m_app.GetHallWindow();
}

void CHallSession::NotifyHallWindow(host::MessageHandle hWindow)
{
    if (!HasHallWindow())
        return;
    const host::RemoteToken token = host::FindPublishedToken(hWindow);
    if (m_app.IsMatchMode())
        PostToHall(WM_HALL_MATCH_GAME_WINDOW, token, static_cast<u32>(m_app.GetMyUserId()));
    else
        PostToHall(WM_HALL_GAME_WINDOW, token, static_cast<u32>(m_app.GetCommandLineFields().nTableNo));
}

void CHallSession::ReportToHall(host::MessageHandle hWindow)
{
    if (!HasHallWindow())
        return;
    // A start-up that failed before the main window existed passes 0, and the report then carries
    // token 0.
    const host::RemoteToken token = hWindow != 0 ? host::FindPublishedToken(hWindow) : 0;
    HallExitReport report;
    report.nMainWindow = token;
    report.nUserId = static_cast<u32>(m_app.GetMyUserId());
    report.nTableNo = static_cast<u32>(m_app.GetCommandLineFields().nTableNo);
    report.nChair = static_cast<u32>(m_app.GetMyChair());
    report.nNewerMajor = m_app.GetNewerVersionMajor();
    report.nLookOn = static_cast<u32>(m_app.GetCommandLineFields().nLookOn);
    report.nDisconnectedDuringGame = m_app.IsDisconnectedDuringGame() ? 1 : 0;
    report.nGameId = static_cast<u32>(m_app.GetGameId());
    report.nNewerMinor = m_app.GetNewerVersionMinor();
    // A disconnection during the game is told twice, by the record's kind and by its flag.
    const u32 nKind =
        m_app.IsDisconnectedDuringGame() ? COPYDATA_EXIT_REPORT_DISCONNECTED : COPYDATA_EXIT_REPORT;
    // A hall that does not take it in time has the report all the same; it only delays us.
    static_cast<void>(SendToHall(nKind, token, RecordBytes(report)));
}

bool CHallSession::SendHallRequest(std::string_view text, u32 nCode)
{
    if (!HasHallWindow())
        return false;
    HallRequestRecord request;
    // The token travels twice: inside the enciphered record and, in plain, as the wParam of the
    // send.
    request.nMainWindow = m_app.GetMainWindowToken();
    request.nUserId = static_cast<u32>(m_app.GetMyUserId());
    request.nGameId = static_cast<u32>(m_app.GetGameId());
    request.nHallNumberA = static_cast<u32>(m_app.GetCommandLineFields().nHallNumberA);
    request.nRequestCode = nCode;
    SetTextField(request.szText, text);
    std::vector<u8> enciphered;
    if (!EncipherCopyData(RecordBytes(request), enciphered, m_app.GetProgramFiles().GetHallKey()))
    {
        CommLog("hall request %u was not enciphered", nCode);
        return false;
    }
    // The request counts as made once it went to the hall; a failed send is logged there.
    static_cast<void>(SendToHall(COPYDATA_HALL_REQUEST, request.nMainWindow, enciphered));
    return true;
}

void CHallSession::PostToHall(u32 nMessage, u32 wParam, u32 lParam)
{
    // The hall never answers a posted message, so nobody else would hear that it never left.
    if (!host::PostRemoteMessage(m_app.GetHallWindow(), nMessage, wParam, lParam))
        CommLog("hall message %u was not sent", nMessage);
}

// May hold up the caller for as long as HALL_SEND_TIMEOUT_MS, 5000 ms, when the hall is slow to
// take the record.
bool CHallSession::SendToHall(u32 nKind, u32 wParam, std::span<const u8> data)
{
    if (host::SendRemoteCopyData(m_app.GetHallWindow(), wParam, nKind, data, HALL_SEND_TIMEOUT_MS))
        return true;
    // Its senders go on without the hall's answer, so the failure is told here once.
    CommLog("hall record of kind %u was not sent", nKind);
    return false;
}

std::string CHallSession::RequestWebSign()
{
    if (!HasHallWindow())
        return {};
    // Registered before the message is posted, so that even an immediate answer finds its request.
    const u32 nRequest = m_webSigns.Add(static_cast<u32>(m_app.GetMyUserId()));
    // Without a communication thread the token is 0, and the request is posted all the same.
    const host::RemoteToken waitWindow =
        m_app.GetCommThread() != nullptr ? m_app.GetCommThread()->GetWaitDialogToken() : 0;
    PostToHall(WM_HALL_GET_WEB_SIGN, waitWindow, nRequest);
    // The wait is bounded by nWebSignWaitMs, so a caller must expect a delay of that length.
    return m_webSigns.Wait(nRequest, m_app.GetPauses().nWebSignWaitMs);
}

void CHallSession::OnWebSignReply(host::RemoteToken sender, std::span<const u8> payload)
{
    if (!IsFromHall(sender))
        return;
    std::vector<u8> plain;
    WebSignReply reply;
    // The record is read only from deciphered bytes; fewer than 272 of them are refused before any
    // field is used.
    if (!DecipherCopyData(payload, plain, m_app.GetProgramFiles().GetHallKey()) ||
        !host::ByteReader(plain).ReadRecord(reply))
    {
        CommLog("web-sign answer of %zu bytes refused", payload.size());
        return;
    }
    // The user id goes along with the request number because RequestWebSign registered the request
    // under that id.
    if (!m_webSigns.Answer(reply.nRequest, reply.nRequestId, GetTextField(reply.szText)))
        CommLog("web-sign answer for no request refused");
}

// Adds the user id and a sign only when asked to and when the URL passes the advert domain list;
// otherwise the URL comes back unchanged and the hall is not asked.
std::string CHallSession::BuildWebUrl(std::string_view url, engine::Toggle withSign)
{
    if (withSign == engine::Toggle::Off || !IsSignedHost(url))
        return std::string(url);
    // May wait for the hall. An empty sign is still written, so user 7 would get "uid=7&sign=".
    const std::string sign = m_app.RequestWebSign();
    return BuildQueryUrl(url, host::FormatText("uid=%d&sign=%s", m_app.GetMyUserId(), sign.c_str()));
}

bool CHallSession::IsSignedHost(std::string_view url) const
{
    std::string listPath;
    GetAdvertDomainPath(listPath);
    return IsUrlAllowedByList(url, listPath, m_app.GetGameIniPath());
}

void CHallSession::OpenUrl(std::string_view url, engine::Toggle withSign)
{
    // Cursor and tip come before BuildWebUrl, which may wait for the hall's sign, so the user sees
    // that something is happening.
    const CWaitCursor waiting;
    m_app.ShowTip(host::FormatText("正在打开%s...", std::string(CutGbkText(url, OPEN_TIP_URL_MAX)).c_str()),
                  OPEN_TIP_SECONDS);
    // The block holds its own copy of the URL and is moved into the opener; it must not be touched
    // after that.
    auto pBlock = std::make_unique<UrlOpenBlock>();
    if (m_app.GetMainWindow() != nullptr && m_app.GetMainWindow()->GetWindow() != nullptr)
        pBlock->hWindow = m_app.GetMainWindow()->GetWindow()->GetHandle();
    // The application's builder, which a game may replace.
    pBlock->url = std::string(CutGbkText(m_app.BuildWebUrl(url, withSign), OPEN_URL_MAX));
    (void)StartUrlOpener(std::move(pBlock));
}

bool CHallSession::StoreHallTableData(std::span<const u8> data)
{
    host::ByteReader reader(data);
    RoomRecord room;
    TableRecord table;
    if (!reader.ReadRecord(room) || !reader.ReadRecord(table))
        return RefuseShortRecord("hall enter data", data.size());
    // Added in 64 bits: in 32 bits, counts of 0xFFFFFFFF and 2 would wrap to 1 and pass the length
    // test.
    const u64 nRecords = u64{table.nPlayerCount} + table.nOnlookerCount;
    const u64 nListBytes = room.nHasHallList != 0 ? HALL_LIST_SIZE : 0;
    // Once this holds, the reads in both loops cannot run short, which is why their results are
    // dropped.
    if (reader.GetRemaining() < nRecords * sizeof(PlayerRecord) + nListBytes)
        return RefuseShortRecord("hall enter data", data.size());

    m_app.GetRoomRecord() = room;
    m_app.GetTableRecord() = table;
    const bool bHideKind12 = (room.nConfig & ROOM_CONFIG_64) != 0 && (room.nConfig & ROOM_CONFIG_2) == 0;
    u32 nSeated = 0;
    for (u32 i = 0; i < table.nPlayerCount; ++i)
    {
        // Read before it is judged, so a player who is skipped still moves the reader on to the
        // next record.
        PlayerRecord record;
        (void)reader.ReadRecord(record);
        EndPlayerTexts(record);
        const i32 nChair = static_cast<i32>(record.nChair);
        // My own chair is exempt; otherwise my record could be left out and the search for me at
        // the end would fail.
        if (bHideKind12 && nChair != m_app.GetMyChair() && record.nKind == PLAYER_KIND_HIDDEN)
            continue;
        // A player whose chair has no seat record is dropped and not counted.
        if (PlayerRecord* pSeat = m_app.GetSeatRecord(nChair))
        {
            *pSeat = record;
            ++nSeated;
        }
    }
    // Onlookers are placed by their order in the data, not by chair; those without a slot are read
    // and dropped, since the hall list comes after them.
    for (u32 i = 0; i < table.nOnlookerCount; ++i)
    {
        PlayerRecord record;
        (void)reader.ReadRecord(record);
        EndPlayerTexts(record);
        if (PlayerRecord* pOnlooker = m_app.GetOnlookerRecord(static_cast<i32>(i)))
            *pOnlooker = record;
    }
    if (room.nHasHallList != 0)
        StoreHallList(reader);
    // The hall's count gives way to the number stored: of 4 announced players, one hidden and one
    // without a seat leave 2.
    m_app.GetTableRecord().nPlayerCount = nSeated;

    // Both the look-on state and the chair must agree with what the client already holds, not just
    // the user id.
    const PlayerRecord* pMe = m_app.FindPlayer(m_app.GetMyUserId());
    return pMe != nullptr && static_cast<i32>(pMe->nLookOn) == m_app.GetCommandLineFields().nLookOn &&
           static_cast<i32>(pMe->nChair) == m_app.GetMyChair();
}

void CHallSession::StoreHallList(host::ByteReader& reader)
{
    // The list need not end inside its 360 bytes: the copy gets its terminator.
    char szList[HALL_LIST_SIZE + 1] = {};
    if (!reader.ReadBytes(std::span<u8>(reinterpret_cast<u8*>(szList), HALL_LIST_SIZE)))
        return;
    std::array<char*, HALL_LIST_MAX_FIELDS> fields{};
    const int nCount = SplitPipeFields(szList, fields.data(), HALL_LIST_MAX_FIELDS, nullptr);
    // Stops at the first empty field: "a|b||c" sets texts 0 and 1 only. The count is tested first
    // because entries past it are not filled.
    for (int k = 0; k < nCount && fields[k][0] != '\0'; ++k)
        m_app.SetListText(static_cast<u32>(k), fields[k]);
}

// Reads the whole record before storing, so short data changes nothing. Unlike the table version
// it does not compare my record with the command line; true means only that the data was stored.
bool CHallSession::StoreHallMatchData(std::span<const u8> data)
{
    HallMatchData match;
    if (!host::ByteReader(data).ReadRecord(match))
        return RefuseShortRecord("hall match data", data.size());
    m_app.GetRoomRecord() = match.room;
    m_app.GetTableRecord() = match.table;
    EndPlayerTexts(match.me);
    *m_app.GetSeatRecord(0) = match.me;
    m_app.GetMatchExtension() = match.extension;
    // My record was just put in seat 0, so the chair has to follow.
    m_app.GetCommandLineFields().nChair = 0;
    // The data can be stored without a main window; only the title is then left out.
    if (m_app.GetMainWindow() != nullptr && m_app.GetMainWindow()->GetWindow() != nullptr)
        m_app.GetMainWindow()->GetWindow()->SetTitle(GetTextField(match.extension.szRoomName));
    return true;
}

// Stand-alone is tested first, so the hall's token is not looked up in that mode.
bool CHallSession::HasHallWindow() const
{
    return !m_app.IsStandAlone() && host::IsRemoteWindow(m_app.GetHallWindow());
}
