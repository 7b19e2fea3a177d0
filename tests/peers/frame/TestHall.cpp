/*
 * Plays the hall's side of the conversation with a game client from a thread that owns one message
 * window. Start launches that thread and waits until the window is published; the token it gets
 * then goes into the client's command line and names the hall as sender of its records. Incoming
 * messages pass through OnMessage, which logs them with Keep and then sends the reply the test has
 * set up. The replies' settings, shared between test threads and the hall's thread, are copied
 * under m_lock, and the lock is released before anything is sent.
 */
#include "tests/peers/frame/TestHall.h"

#include "host/BlockedWait.h"
#include "host/ByteWriter.h"
#include "host/Messages.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace
{

// Ends the hall's loop.
constexpr u32 WM_TEST_HALL_QUIT = host::WM_USER + 1;

} // namespace

TestHall::TestHall(const CryptKey& key) : m_key(key) {}

// Joining here is required: destroying a std::thread that is still joinable ends the process.
TestHall::~TestHall()
{
    Stop();
}

// Returns only once Run has set one of the two flags under m_lock, so after true the token and the
// window are ready to use. After false the thread still has to be joined, which Stop does.
bool TestHall::Start()
{
    m_thread = std::thread([this] { Run(); });
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_bStarted || m_bFailed; });
    return m_bStarted;
}

void TestHall::Stop()
{
    // Covers a hall that never started and a second Stop, such as the destructor's after an
    // explicit one.
    if (!m_thread.joinable())
        return;
    (void)host::PostMessage(m_hWindow, WM_TEST_HALL_QUIT);
    m_thread.join();
}

void TestHall::Run()
{
    m_hWindow = host::CreateMessageHandle([this](u32 message, std::uintptr_t wParam, std::intptr_t lParam)
                                          { return OnMessage(message, wParam, lParam); });
    // What a client sends a hall.
    host::RemoteIntake intake{
        {WM_HALL_GAME_WINDOW, WM_HALL_FORWARD, WM_HALL_SHOW_USER_INFO, WM_HALL_GET_WEB_SIGN,
         WM_HALL_MATCH_GAME_WINDOW},
        {COPYDATA_EXIT_REPORT, COPYDATA_EXIT_REPORT_DISCONNECTED, COPYDATA_HALL_REQUEST},
        {}};
    std::unique_ptr<host::PublishedHandle> pPublished =
        host::PublishedHandle::Publish(m_hWindow, std::move(intake));
    {
        // The token is stored under the same lock as the flags, before the notification, so a
        // caller woken in Start sees them together.
        const std::lock_guard guard(m_lock);
        m_token = pPublished ? pPublished->GetToken() : 0;
        m_bStarted = pPublished != nullptr;
        m_bFailed = !m_bStarted;
    }
    m_changed.notify_all();
    // Without a published window the loop is skipped and the thread runs out by itself, so the
    // join in Stop does not depend on the quit message then.
    if (pPublished)
        (void)host::RunMessageLoop(5);
    // Withdrawn before the window is destroyed, so the link never publishes a window that is
    // already gone.
    pPublished.reset();
    host::DestroyMessageHandle(m_hWindow);
}

void TestHall::SetEnterData(std::vector<u8> plain)
{
    const std::lock_guard guard(m_lock);
    m_enterData = std::move(plain);
}

void TestHall::SetWebSign(SignMode mode, std::string sign, u32 nDelayMs)
{
    const std::lock_guard guard(m_lock);
    m_signMode = mode;
    m_sign = std::move(sign);
    m_nSignDelayMs = nDelayMs;
}

void TestHall::SetUserDetails(const PlayerRecord& record)
{
    const std::lock_guard guard(m_lock);
    m_userDetails[record.nUserId] = record;
}

void TestHall::SetObserver(std::function<void(const Received&)> observer)
{
    const std::lock_guard guard(m_lock);
    m_observer = std::move(observer);
}

std::vector<u8> TestHall::BuildTableEnterData(const RoomRecord& room, TableRecord table,
                                              std::span<const PlayerRecord> seated,
                                              std::span<const PlayerRecord> onlookers,
                                              std::string_view hallList)
{
    // The counts come from the spans, whatever the caller's table held, because they must match
    // the records that follow: two seated and no onlookers give 2 and 0.
    table.nPlayerCount = static_cast<u32>(seated.size());
    table.nOnlookerCount = static_cast<u32>(onlookers.size());
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    writer.WriteRecord(room);
    writer.WriteRecord(table);
    for (const PlayerRecord& record : seated)
        writer.WriteRecord(record);
    for (const PlayerRecord& record : onlookers)
        writer.WriteRecord(record);
    // The list fills its 360 bytes; the hall need not end it inside them.
    if (room.nHasHallList != 0)
    {
        // The minimum also keeps the padding below from wrapping around: 400 bytes are cut to 360
        // with no zeros, 100 bytes get 260 zeros, and an empty list gives 360 zeros.
        const std::string_view list = hallList.substr(0, std::min(hallList.size(), HALL_LIST_SIZE));
        writer.WriteBytes({reinterpret_cast<const u8*>(list.data()), list.size()});
        writer.WriteZeros(HALL_LIST_SIZE - list.size());
    }
    return bytes;
}

std::vector<u8> TestHall::BuildSampleEnterData(u32 nMyUserId, u32 nMyChair, u32 nTableNo)
{
    RoomRecord room;
    room.nRoomId = SAMPLE_ROOM;
    SetTextField(room.szAreaName, "测试区");
    SetTextField(room.szPlaceName, "一号房");
    SetTextField(room.szWebHost, "127.0.0.1");
    SetTextField(room.szNoticeHost, "127.0.0.1");
    TableRecord table;
    table.nTableNo = nTableNo;
    PlayerRecord me;
    me.nUserId = nMyUserId;
    me.nChair = nMyChair;
    me.nTableNo = nTableNo;
    SetTextField(me.szNickname, SAMPLE_NICKNAME);
    PlayerRecord other;
    other.nUserId = 600;
    // Keeps the two players on different chairs: my chair 0 puts the other on 1, and any other
    // chair of mine puts him on 0.
    other.nChair = nMyChair == 0 ? 1 : 0;
    other.nTableNo = nTableNo;
    SetTextField(other.szNickname, "对手");
    const PlayerRecord seated[] = {me, other};
    return BuildTableEnterData(room, table, seated, {});
}

HallCommandLine TestHall::TableFields(i32 nUserId, i32 nTableNo, i32 nChair, i32 nServerPort)
{
    HallCommandLine fields;
    fields.nGameId = 7;
    fields.nUserId = nUserId;
    fields.nTableNo = nTableNo;
    fields.nChair = nChair;
    // Port 0 leaves the host and port fields at their defaults.
    if (nServerPort != 0)
    {
        SetTextField(fields.szServerHost, "127.0.0.1");
        fields.nServerPort = nServerPort;
    }
    return fields;
}

// Call it after Start, since the token is 0 before. Counting from 0, user 501 at table 3, chair 1
// puts 501, 3 and 1 in fields 5 to 7; field 9 is a fixed 0 and the port comes last, in field 11.
std::string TestHall::BuildCommandLine(HallCommandLine fields)
{
    {
        const std::lock_guard guard(m_lock);
        m_nUserId = static_cast<u32>(fields.nUserId);
    }
    fields.nHallWindow = m_token;
    return std::to_string(fields.nGameId) + "|" + std::string(GetTextField(fields.szServerHost)) + "|" +
           std::to_string(fields.nHallNumberA) + "|" + std::to_string(fields.nHallWindow) + "|" +
           std::to_string(fields.nHallNumberB) + "|" + std::to_string(fields.nUserId) + "|" +
           std::to_string(fields.nTableNo) + "|" + std::to_string(fields.nChair) + "|" +
           std::to_string(fields.nLookOn) + "|0|" + std::string(GetTextField(fields.szGameName)) + "|" +
           std::to_string(fields.nServerPort);
}

host::ProcessId TestHall::Launch(const std::string& program, const std::string& commandLine) const
{
    // The whole line travels as a single argument, so blanks in a name do not split it.
    const std::string arguments[] = {commandLine};
    return host::StartProcess(program, arguments);
}

// Sends nothing and returns false when enciphering fails. It takes no lock itself; callers here
// let go of m_lock first, as the send may last up to the timeout.
bool TestHall::SendToClient(host::RemoteToken window, u32 nKind, std::span<const u8> plain, u32 nTimeoutMs)
{
    std::vector<u8> enciphered;
    if (!EncipherCopyData(plain, enciphered, m_key))
        return false;
    return host::SendRemoteCopyData(window, m_token, nKind, enciphered, nTimeoutMs);
}

host::RemoteToken TestHall::GetClientWindow() const
{
    const std::lock_guard guard(m_lock);
    return m_clientWindow;
}

std::intptr_t TestHall::OnMessage(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    Received received{message, static_cast<u32>(wParam), static_cast<u32>(lParam), 0, {}};
    switch (message)
    {
    case WM_TEST_HALL_QUIT:
        host::PostQuitMessage(0);
        return 0;
    case host::WM_COPYDATA:
    {
        const auto& record = *reinterpret_cast<const host::CopyDataRecord*>(lParam);
        // For copy data this parameter is a pointer valid only during the call, so it is not kept,
        // and the bytes are copied.
        received.lParam = 0;
        received.nKind = record.kind;
        received.bytes.assign(record.data, record.data + record.size);
        if (record.kind == COPYDATA_HALL_REQUEST)
            (void)DecipherCopyData({record.data, record.size}, received.bytes, m_key);
        Keep(std::move(received));
        return 1;
    }
    case WM_HALL_GAME_WINDOW:
    case WM_HALL_MATCH_GAME_WINDOW:
    {
        std::vector<u8> enterData;
        {
            // The scope must close before Keep, which locks the same non-recursive mutex. The
            // window is stored before the message is logged, so a test that has waited for the
            // announcement finds it in GetClientWindow.
            const std::lock_guard guard(m_lock);
            m_clientWindow = received.wParam;
            enterData = m_enterData;
        }
        Keep(std::move(received));
        if (!enterData.empty())
            (void)SendToClient(static_cast<u32>(wParam), COPYDATA_ENTER_DATA, enterData);
        return 0;
    }
    case WM_HALL_SHOW_USER_INFO:
    {
        std::optional<PlayerRecord> details;
        {
            const std::lock_guard guard(m_lock);
            if (const auto found = m_userDetails.find(received.lParam); found != m_userDetails.end())
                details = found->second;
        }
        Keep(std::move(received));
        if (details)
            (void)SendToClient(static_cast<u32>(wParam), COPYDATA_USER_DETAILS, RecordBytes(*details));
        return 0;
    }
    case WM_HALL_GET_WEB_SIGN:
        Keep(std::move(received));
        // Uses the raw parameters because received has been moved from: wParam is the window that
        // gets the answer, lParam the request number echoed in it.
        AnswerWebSign(static_cast<u32>(wParam), static_cast<u32>(lParam));
        return 0;
    default:
        Keep(std::move(received));
        return 0;
    }
}

void TestHall::AnswerWebSign(u32 nWaitWindow, u32 nRequest)
{
    WebSignReply reply;
    SignMode mode = SignMode::Answer;
    u32 nDelayMs = 0;
    {
        const std::lock_guard guard(m_lock);
        mode = m_signMode;
        nDelayMs = m_nSignDelayMs;
        // With user 501 on the command line, WrongId answers 502 and the other modes carry 501.
        reply.nRequestId = mode == SignMode::WrongId ? m_nUserId + 1 : m_nUserId;
        SetTextField(reply.szText, m_sign);
    }
    reply.nRequest = nRequest;
    if (mode == SignMode::Silent)
        return;
    // The delay runs on the hall's thread but outside m_lock, so a test can change settings
    // meanwhile.
    if (mode == SignMode::Late)
        host::Sleep(nDelayMs);
    (void)SendToClient(nWaitWindow, COPYDATA_WEB_SIGN, RecordBytes(reply));
}

void TestHall::Keep(Received received)
{
    std::function<void(const Received&)> observer;
    {
        const std::lock_guard guard(m_lock);
        // Copied so that it runs without the lock and may call the hall's setters itself. The log
        // is filled first, so the observer already finds the message there.
        observer = m_observer;
    }
    m_received.Add(received);
    if (observer)
        observer(received);
}

bool TestHall::WaitReceived(Received& out, u32 nTimeoutMs)
{
    return m_received.WaitNext(out, nTimeoutMs);
}

bool TestHall::WaitFor(u32 nMessage, u32 nKind, Received& out, u32 nTimeoutMs)
{
    return m_received.WaitFirst(
        [&](const Received& received) {
            // The kind counts for copy data only; for other messages nKind is ignored.
            return received.nMessage == nMessage &&
                   (nMessage != host::WM_COPYDATA || received.nKind == nKind);
        },
        out, nTimeoutMs);
}

std::vector<TestHall::Received> TestHall::GetReceived() const
{
    return m_received.GetAll();
}
