/*
 * Carries a game client's requests to its server over an encrypted socket, connected directly or
 * through a proxy, and turns result codes into player texts. Most methods fill a fixed record from
 * the application object, pass its bytes to SendRequest, and act on the result code and reply it
 * gives back. SendRequest is the one door to the base class's exchange: it rejects calls while
 * disconnected, applies a time limit chosen by request code, and feeds the reply-time counters
 * that ReportNetSpeed sends and resets. Replies about the table are copied into the application's
 * table buffers before its handlers run.
 */
#include "platform/frame/GameConnection.h"

#include "host/Clock.h"
#include "host/Profile.h"
#include "host/StartupMarks.h"
#include "host/TextFormat.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/MachineId.h"
#include "platform/comm/PacketFilter.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/RequestResultTexts.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/WaitCursor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

constexpr char GREETING[] = "Hello! Game Channel.";
constexpr u32 GREETING_WAIT_MS = 10000;
constexpr u32 ATTACH_TIMEOUT_SECONDS = 5;
constexpr u32 KEY_BITS = 128;
// Byte offset at which the seat entries of a login reply begin; ApplyLoginSeats cuts the reply
// with it.
constexpr std::size_t LOGIN_SEATS_OFFSET = 60;
constexpr const char* PROXY_SECTION = "PROXY";
constexpr const char* CHANGE_TABLE_TOO_OFTEN_LINE =
    " <z=kv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";

std::span<const u8> GreetingBytes()
{
    // sizeof counts the closing zero byte, so the greeting goes out as 21 bytes: 20 characters and
    // the terminator.
    return {reinterpret_cast<const u8*>(GREETING), sizeof(GREETING)};
}

template <std::size_t N>
void FillMachineId(char (&field)[N])
{
    char szId[32] = {};
    GetMachineId(szId);
    SetTextField(field, szId);
}

// The fields that the table entry and the match entry share.
template <typename Entry>
void FillEntryFields(Entry& record, const PlayerRecord& me, const CGameFrameApp& app)
{
    // Identity and flags come from the player's record, while room, table, chair and look-on state
    // come from the application. Both entry records must therefore keep the same names for these
    // fields, or the template no longer compiles.
    record.nUserId = me.nUserId;
    record.nFlags = me.nFlags;
    record.nGameId = static_cast<u32>(app.GetGameId());
    record.nRoomId = app.GetRoomId();
    record.nTableNo = app.GetTableNo();
    record.nChair = static_cast<u32>(app.GetMyChair());
    FillMachineId(record.szMachineId);
    record.nLookOn = app.IsLookOn() ? 1 : 0;
}

// Word n of a reply as the signed amount it is; 0 when the reply does not hold it.
i32 ReplyAmount(std::span<const u8> reply, std::size_t nWord)
{
    u32 nValue = 0;
    (void)ReadWordAt(reply, nWord, nValue);
    // The cast keeps the bits, so a word of 0xFFFFFFFF comes out as -1.
    return static_cast<i32>(nValue);
}

// The first words of a reply into out; those the reply does not hold stay as they were.
template <std::size_t N>
void ReadReplyWords(std::span<const u8> reply, std::array<u32, N>& out)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        // Reading into a local first keeps out[i] intact when the word is missing. A reply of
        // three words thus changes out[0] to out[2] and leaves the later elements as the caller
        // set them.
        u32 nValue = 0;
        if (ReadWordAt(reply, i, nValue))
            out[i] = nValue;
    }
}

// The refusals that taking and saving share.
bool FindTransferRefusalText(u32 nResult, const std::string& gameName, std::string& text)
{
    // On false the text is left alone, so the caller can go on to its general error text.
    switch (nResult)
    {
    case ERR_SILVER_NOT_ALLOWED:
        text = host::FormatText("系统禁止在【%s】里存放银子。", gameName.c_str());
        return true;
    case ERR_SAFEBOX_GAME_PLAYING:
        text = "正在玩的游戏不能划帐。";
        return true;
    case ERR_SAFEBOX_GAME_READY:
        text = "已经准备的游戏不能划帐。";
        return true;
    default:
        return false;
    }
}

void CopyIntoBuffer(std::span<u8> buffer, std::span<const u8> data)
{
    // The shorter side decides: 300 bytes of data fill a 200-byte buffer and the rest is dropped,
    // while 50 bytes leave the buffer's other 150 as they were.
    const std::size_t nCopy = std::min(buffer.size(), data.size());
    // An empty span may hold a null pointer, which memcpy must not be given even for a length of
    // zero.
    if (nCopy != 0)
        std::memcpy(buffer.data(), data.data(), nCopy);
}

} // namespace

CGameConnection::CGameConnection(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags)
    : CCommSocket(pKey, nKeyBits, nCipherFlags, nZipFlags, 1, MAX_FRAGMENT)
{
}

CGameConnection::~CGameConnection()
{
    // A virtual call would not reach a derived class from a destructor; the qualified name makes
    // that plain.
    CGameConnection::Close();
}

void CGameConnection::InitCrypt()
{
    const CGameFrameApp* pApp = GetApp();
    // The key is kept in a member, so the bytes handed to SetCrypt live as long as this object.
    // KEY_BITS of 128 means 16 key bytes. Without an application the key is loaded with an empty
    // path.
    m_serverKey =
        LoadCryptKey(pApp != nullptr ? pApp->GetGameIniPath() : std::string(), CryptKeyKind::Server);
    (void)SetCrypt(m_serverKey.data(), KEY_BITS, FILTER_AES, 0);
}

void CGameConnection::Close()
{
    // Both sockets are closed because a proxy attempt may have stopped before its socket was
    // handed to the base class.
    m_proxySocket.Close();
    CCommSocket::Close();
}

// Returns true once the server connection stands. nProxyFailed becomes 1 only if the proxy step
// itself fails; a direct connection that fails, or an Attach that fails behind a working proxy,
// returns false with nProxyFailed at 0, so the caller can tell the two apart.
bool CGameConnection::ConnectServer(std::string_view name, std::string_view host, u32 nPort,
                                    u32& nProxyFailed)
{
    const CWaitCursor waitCursor;
    nProxyFailed = 0;
    // Any earlier connection is dropped first, so a failed attempt leaves the object disconnected
    // and not on the old server.
    Close();
    bool bConnected = false;
    if (m_nNeedProxy != 0)
    {
        if (!m_proxySocket.ConnectAndWait(host, nPort, static_cast<u32>(m_nProxyType), m_proxyHost,
                                          static_cast<u32>(m_nProxyPort), m_proxyUser, m_proxyPassword,
                                          CONNECT_TIMEOUT_SECONDS))
        {
            nProxyFailed = 1;
            return false;
        }
        // Detach takes the connected socket out of m_proxySocket and Attach makes it this
        // connection's own. From here on the traffic runs through the base class, just as after a
        // direct Connect.
        bConnected = Attach(m_proxySocket.Detach(), nullptr, m_pNotifyThread, GreetingMode::ClientSends,
                            GreetingBytes(), GREETING_WAIT_MS, {}, 0, ATTACH_TIMEOUT_SECONDS);
    }
    else
    {
        bConnected = Connect(host, nPort, CONNECT_TIMEOUT_SECONDS, nullptr, m_pNotifyThread,
                             GreetingMode::ClientSends, GreetingBytes(), GREETING_WAIT_MS);
    }
    // Name, host and port are stored only on success. After a failure they still describe the last
    // server that was reached.
    if (bConnected)
    {
        m_nServerPort = nPort;
        m_serverName = std::string(CutGbkText(name, PROXY_TEXT_MAX));
        m_serverHost = std::string(host);
    }
    return bConnected;
}

void CGameConnection::GetProxyHost(std::string& out) const
{
    out = m_proxyHost;
}

void CGameConnection::SetNotifyThread(IMessageTarget* pThread)
{
    // The pointer is only stored here and passed on when ConnectServer runs, so it has to be set
    // before connecting.
    m_pNotifyThread = pThread;
}

void CGameConnection::LoadProxySettings(std::string_view iniPath)
{
    // Reads one text entry, empty if missing, and limits it to PROXY_TEXT_MAX.
    const auto text = [&](const char* pszKey)
    {
        return std::string(
            CutGbkText(host::GetProfileString(PROXY_SECTION, pszKey, "", iniPath), PROXY_TEXT_MAX));
    };
    // With no Need entry the value is 0 and ConnectServer goes straight to the server. The port
    // falls back to 1080, the customary SOCKS port. Changed settings take effect at the next
    // ConnectServer.
    m_nNeedProxy = host::GetProfileInt(PROXY_SECTION, "Need", 0, iniPath);
    m_nProxyPort = host::GetProfileInt(PROXY_SECTION, "Port", 1080, iniPath);
    m_nProxyType = host::GetProfileInt(PROXY_SECTION, "Sock", 3, iniPath);
    m_proxyHost = text("Host");
    m_proxyUser = text("User");
    m_proxyPassword = text("pwd");
}

// True means that the exchange went through, not that the server agreed: the caller must still
// look at nResult. False covers a missing connection, a timeout, a failed send and an answer that
// is the server's own message. The first two set their own codes, but a failed send leaves nResult
// as the caller passed it, so callers should initialise it.
bool CGameConnection::SendRequest(std::string& text, u32 nCode, std::span<const u8> data, u32& nResult,
                                  std::vector<u8>& reply, ReplyWait wait)
{
    const CWaitCursor waitCursor;
    reply.clear();
    if (!IsConnected())
    {
        nResult = ERR_NOT_CONNECTED;
        text = "与服务器连接断开。";
        return false;
    }
    MessageContext context;
    context.nSocket = static_cast<u32>(GetSocket());
    context.nWantsReply = static_cast<u32>(wait);
    RequestRecord request;
    request.head.nCode = nCode;
    // The payload is copied into a buffer that the request record owns; for an empty payload no
    // buffer is made.
    if (!data.empty())
    {
        request.pData = std::make_unique<u8[]>(data.size());
        std::memcpy(request.pData.get(), data.data(), data.size());
        request.nLength = static_cast<u32>(data.size());
    }
    RequestRecord replyRecord;
    u32 nNoReply = 0;
    const u32 nStart = host::GetTickCount32();
    // GetRequestTimeout answers in seconds and the exchange wants milliseconds, so the default 10
    // becomes 10000.
    if (!CCommSocket::SendRequest(context, request, replyRecord, nNoReply, GetRequestTimeout(nCode) * 1000, 0,
                                  0, 1))
    {
        // nNoReply separates a request that went out and got no answer from one that could not be
        // sent.
        if (nNoReply != 0)
        {
            nResult = ERR_REQUEST_TIMEOUT;
            text = "请求处理超时。";
        }
        else
        {
            text = "请求发送失败。";
        }
        return false;
    }
    // Without an awaited reply the elapsed time would say nothing about the server, so it is not
    // counted; timeouts have already returned above. Unsigned subtraction survives a wrap of the
    // tick counter: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    if (wait == ReplyWait::Yes)
        CountReplyTime(host::GetTickCount32() - nStart);
    return AcceptReply(text, replyRecord, nResult, reply);
}

bool CGameConnection::AcceptReply(std::string& text, RequestRecord& reply, u32& nResult,
                                  std::vector<u8>& replyData) const
{
    // Moves a received record into the caller's variables. The record's own data is freed here
    // whatever the result code, so the caller has nothing to release.
    nResult = reply.head.nCode;
    replyData.clear();
    if (reply.pData && reply.nLength > 0)
        replyData.assign(reply.pData.get(), reply.pData.get() + reply.nLength);
    // Must come after the copy above, since the bytes are gone from the record afterwards.
    FreeRecordData(reply);
    if (nResult == ERR_SERVER_TEXT)
    {
        // The server's own message; it need not end in a terminator.
        text = ReadBoundedText(replyData);
        // The bytes were a message and not reply data, so they are cleared lest a caller parse
        // them as words.
        replyData.clear();
        return false;
    }
    // Sets a text only for codes that have one; for others the caller's text stays. Refusal codes
    // return true as well, for the caller to sort out.
    GetRequestResultText(text, nResult);
    return true;
}

void CGameConnection::CountReplyTime(u32 nElapsedMs)
{
    // Replies of 40, 60 and 200 ms give a total of 300, a count of 3 and a maximum of 200.
    // ReportNetSpeed turns these into an average and starts again from zero.
    m_stats.nTotalMs += nElapsedMs;
    ++m_stats.nCount;
    m_stats.nMaxMs = std::max(m_stats.nMaxMs, nElapsedMs);
}

u32 CGameConnection::GetRequestTimeout(u32 nCode) const
{
    // Seconds, not milliseconds. Entering a table or a match gets the longest wait, the query for
    // a running game the shortest.
    switch (nCode)
    {
    case REQ_QUERY_GAME_RUNNING:
        return 5;
    case REQ_CHECK_VERSION:
        return 15;
    case REQ_ENTER_TABLE_GAME:
    case REQ_ENTER_MATCH_GAME:
        return 30;
    default:
        return 10;
    }
}

void CGameConnection::GetRequestResultText(std::string& text, u32 nCode) const
{
    if (const char* pszText = FindRequestResultText(nCode))
        text = pszText;
}

CGameFrameApp* CGameConnection::GetApp() const
{
    // Looked up afresh on each call and not kept in a member. The result may be null, so code that
    // uses it either checks or relies on a check made earlier on the same path.
    return GetFrameApp();
}

// True means that the request left, not that the server accepted it.
bool CGameConnection::SendWithoutReply(std::string& text, u32 nCode, std::span<const u8> record)
{
    u32 nResult = 0;
    std::vector<u8> reply;
    if (SendRequest(text, nCode, record, nResult, reply, ReplyWait::No))
        return true;
    // Nobody waits for the answer, so nobody else would hear that the request never left.
    CommLog("request %u was not sent: %s", nCode, text.c_str());
    return false;
}

bool CGameConnection::SendWithoutReply(u32 nCode, std::span<const u8> record)
{
    std::string text;
    // For callers with no place to show a text; a failed send is still logged by the overload
    // called here.
    return SendWithoutReply(text, nCode, record);
}

bool CGameConnection::FillTableHead(TableRequestHead& head) const
{
    // Cleared before the check, so a false return leaves an empty head and not old values.
    head = {};
    const CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr)
        return false;
    head.nUserId = static_cast<u32>(pApp->GetMyUserId());
    head.nRoomId = pApp->GetRoomId();
    head.nTableNo = pApp->GetTableNo();
    head.nChair = static_cast<u32>(pApp->GetMyChair());
    return true;
}

// If there is no application it returns false before anything is sent, with text, nResult and
// reply unchanged. After a true return GetApp was not null, which AskTableState, GetTableData and
// SendSilverCheck rely on.
bool CGameConnection::SendTableRequest(std::string& text, u32 nCode, u32& nResult, std::vector<u8>& reply,
                                       ReplyWait wait)
{
    TableRequest record;
    if (!FillTableHead(record.head))
        return false;
    return SendRequest(text, nCode, RecordBytes(record), nResult, reply, wait);
}

bool CGameConnection::QueryTableState()
{
    // Idle, Unknown and Disconnected all come out as false here; a caller that must tell them
    // apart needs AskTableState.
    return AskTableState() == TableState::Running;
}

TableState CGameConnection::AskTableState()
{
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    // A failed request is not taken as proof of a lost connection. A timeout on a socket that is
    // still connected gives Unknown; Disconnected needs either a closed socket or
    // ERR_NOT_CONNECTED.
    if (!SendTableRequest(text, REQ_QUERY_GAME_RUNNING, nResult, reply, ReplyWait::Yes))
        return IsConnected() && nResult != ERR_NOT_CONNECTED ? TableState::Unknown : TableState::Disconnected;
    u32 nOptions = 0;
    // The answer also carries the room's options in its first word, so each query refreshes them.
    // A reply without that word leaves the old options.
    if (ReadWordAt(reply, 0, nOptions))
        GetApp()->GetRoomRecord().nOptions = nOptions;
    // Any result other than ERR_GAME_RUNNING counts as Idle once the exchange has succeeded.
    return nResult == ERR_GAME_RUNNING ? TableState::Running : TableState::Idle;
}

bool CGameConnection::GetTableData()
{
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    if (!SendTableRequest(text, REQ_GET_TABLE_DATA, nResult, reply, ReplyWait::Yes))
        return false;
    // An empty reply counts as failure, so true means that buffer B has received data.
    if (nResult != ERR_OK || reply.empty())
        return false;
    CopyIntoBuffer(GetApp()->GetTableDataBufferB(), reply);
    return true;
}

// True only when both numbers match. For an own version of 3.2, a server at 4.0 sets nNewMajor to
// 4, a server at 3.5 sets nNewMinor to 5, and a server at 3.1 sets neither and asks the player to
// try later. The number that is not set keeps the caller's value, so both should be initialised
// before the call.
bool CGameConnection::CheckGameVersion(std::string& text, u32& nNewMajor, u32& nNewMinor)
{
    const CWaitCursor waitCursor;
    const CGameFrameApp* pApp = GetApp();
    u32 nResult = 0;
    std::vector<u8> reply;
    u32 nMajor = 0;
    u32 nMinor = 0;
    // The order matters: the request needs the application, and the two words can be read only
    // after the reply has arrived. One text serves for a failure at any step.
    if (pApp == nullptr || !SendRequest(text, REQ_CHECK_VERSION, {}, nResult, reply, ReplyWait::Yes) ||
        !ReadWordAt(reply, 0, nMajor) || !ReadWordAt(reply, 1, nMinor))
    {
        text = "服务器繁忙，请稍候再试。";
        return false;
    }
    const i32 nServerMajor = static_cast<i32>(nMajor);
    const i32 nServerMinor = static_cast<i32>(nMinor);
    if (nServerMajor == pApp->GetVersionMajor() && nServerMinor == pApp->GetVersionMinor())
        return true;
    if (nServerMajor > pApp->GetVersionMajor())
    {
        text = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
        nNewMajor = nMajor;
    }
    else if (nServerMajor == pApp->GetVersionMajor() && nServerMinor > pApp->GetVersionMinor())
    {
        text = "您的游戏程序需要更新。";
        nNewMinor = nMinor;
    }
    else
    {
        text = "服务正在更新中，请稍候再试。";
    }
    return false;
}

const PlayerRecord* CGameConnection::FindMyRecord() const
{
    const CGameFrameApp* pApp = GetApp();
    // Null means that there is no application or that it holds no record for the player's own id.
    return pApp != nullptr ? pApp->FindPlayer(pApp->GetMyUserId()) : nullptr;
}

bool CGameConnection::BuildUserRecord(TablePlayerRecord& record)
{
    // Cleared first, because Login ignores the return value and would send whatever is left here.
    record = {};
    const PlayerRecord* pMe = FindMyRecord();
    if (pMe == nullptr)
        return false;
    GetApp()->ConvertPlayerRecordA(record, *pMe);
    return true;
}

bool CGameConnection::BuildLoginRecord(LoginHead& record)
{
    // Clearing first makes nUserId 0 the sign of a failed build, and Login tests that field
    // instead of the return value.
    record = {};
    const PlayerRecord* pMe = FindMyRecord();
    if (pMe == nullptr)
        return false;
    const CGameFrameApp* pApp = GetApp();
    FillEntryFields(record, *pMe, *pApp);
    record.nQuickCatch = pApp->IsQuickCatch() ? 1 : 0;
    record.nRoomWord76 = pApp->GetRoomRecord().nWord76;
    return true;
}

bool CGameConnection::BuildEnterRecord(MatchEnterRecord& record)
{
    // As in BuildLoginRecord, a failed build leaves nUserId at 0, which EnterGame checks.
    record = {};
    const PlayerRecord* pMe = FindMyRecord();
    if (pMe == nullptr)
        return false;
    const CGameFrameApp* pApp = GetApp();
    FillEntryFields(record, *pMe, *pApp);
    record.nEnterField1 = pApp->GetEnterField1();
    record.nRoomWord74 = pApp->GetRoomRecord().nWord74;
    record.nRoomWord76 = pApp->GetRoomRecord().nWord76;
    return true;
}

// Returns true for the three results that seat the player and false for anything else. In those
// three cases the running-game flag and the table data are set before the application's
// OnLoginReply handler runs, so the handler can use both; keep that order.
bool CGameConnection::Login(std::string& text)
{
    LoginRecord record;
    (void)BuildLoginRecord(record.head);
    (void)BuildUserRecord(record.user);
    CGameFrameApp* pApp = GetApp();
    if (record.head.nUserId == 0 || pApp == nullptr)
    {
        text = "对象不存在。";
        return false;
    }
    const std::span<const u8> bytes = RecordBytes(record);
    u32 nResult = 0;
    std::vector<u8> reply;
    host::NoteStartupMark("sit-request");
    // Rooms without config 64 get just the first sizeof(LoginHead) bytes. This relies on head
    // being the first member of LoginRecord, with the user record after it.
    if (!SendRequest(text, REQ_ENTER_TABLE_GAME,
                     pApp->IsRoomConfig64() ? bytes : bytes.first(sizeof(LoginHead)), nResult, reply,
                     ReplyWait::Yes))
    {
        text = "服务器未回应登入请求!";
        return false;
    }
    host::NoteStartupMark("sit-answer");
    switch (nResult)
    {
    case ERR_ENTERED_IDLE_TABLE:
        pApp->SetJoinedRunningGame(engine::Toggle::Off);
        CopyToTableData(reply);
        pApp->OnLoginReply210200(reply);
        return true;
    case ERR_ENTERED_RUNNING_GAME:
        // An onlooker who arrives during a game has not joined it, so the flag stays off for him.
        pApp->SetJoinedRunningGame(pApp->IsLookOn() ? engine::Toggle::Off : engine::Toggle::On);
        ApplyLoginSeats(reply);
        pApp->OnLoginReply210210(reply);
        return true;
    case ERR_ENTERED_RUNNING_GAME_PLAIN:
        pApp->SetJoinedRunningGame(engine::Toggle::Off);
        CopyToTableDataB(reply);
        pApp->OnLoginReply210220(reply);
        return true;
    default:
        return false;
    }
}

// True means that the server's answer was dealt with, by entering or by telling the player why
// not. False means no usable answer or a code that has no handler here.
bool CGameConnection::EnterGame(std::string& text)
{
    // The match entry's refusals, each with the application's operation for it.
    struct EnterReply
    {
        u32 nResult;
        void (CGameFrameApp::*pHandler)(std::span<const u8>);
    };
    // A further refusal needs just a new row with its code and handler. The loop below takes the
    // first row that matches, so codes should not repeat.
    static constexpr EnterReply ENTER_REPLIES[] = {
        {ERR_MATCH_NOT_SIGNED_UP, &CGameFrameApp::OnEnterReplyNotSignedUp},
        {ERR_MATCH_WASHED_OUT, &CGameFrameApp::OnEnterReplyWashedOut},
        {ERR_MATCH_ENDED, &CGameFrameApp::OnEnterReplyMatchEnded},
        {ERR_MATCH_LATE, &CGameFrameApp::OnEnterReplyLate},
        {ERR_MATCH_STARTED, &CGameFrameApp::OnEnterReplyMatchStarted},
        {ERR_MATCH_SYSTEM_CANCEL, &CGameFrameApp::OnEnterReplySystemCancel},
        {ERR_MATCH_SELF_CANCEL, &CGameFrameApp::OnEnterReplySelfCancel},
        {ERR_MATCH_WAIT_SIGN_UP_CHECK, &CGameFrameApp::OnEnterReplyWaitSignUpCheck},
        {ERR_MATCH_SYSTEM_REJECTED, &CGameFrameApp::OnEnterReplySystemRejected},
    };

    MatchEnterRecord record;
    (void)BuildEnterRecord(record);
    CGameFrameApp* pApp = GetApp();
    if (record.nUserId == 0 || pApp == nullptr)
    {
        text = "对象不存在。";
        return false;
    }
    u32 nResult = 0;
    std::vector<u8> reply;
    if (!SendRequest(text, REQ_ENTER_MATCH_GAME, RecordBytes(record), nResult, reply, ReplyWait::Yes))
    {
        text = "服务器未回应登入请求!";
        return false;
    }
    if (nResult == ERR_MATCH_ENTERED)
    {
        (void)pApp->OnEnterAccepted(reply);
        return true;
    }
    // Here the reply is the server's own wording, shown as it is, so this code has no place in the
    // table of handlers.
    if (nResult == ERR_ENTER_REFUSED_TEXT)
    {
        pApp->ShowEnterFailure(ReadBoundedText(reply));
        return true;
    }
    for (const EnterReply& row : ENTER_REPLIES)
    {
        if (row.nResult == nResult)
        {
            (pApp->*row.pHandler)(reply);
            return true;
        }
    }
    return false;
}

bool CGameConnection::CheckSilverLimit(std::string& text)
{
    return SendSilverCheck(text, REQ_CHECK_SILVER_LIMIT);
}

bool CGameConnection::CheckSilverLimitRoom(std::string& text)
{
    const CGameFrameApp* pApp = GetApp();
    // Onlookers and rooms without both settings are not checked. The call then returns false with
    // nothing sent and text unchanged, so false alone does not mean too little or too much silver.
    if (pApp == nullptr || pApp->IsLookOn() || !pApp->IsRoomConfig2() || !pApp->IsRoomConfig128())
        return false;
    return SendSilverCheck(text, REQ_CHECK_SILVER_LIMIT_ROOM);
}

bool CGameConnection::SendSilverCheck(std::string& text, u32 nCode)
{
    text.clear();
    u32 nResult = 0;
    std::vector<u8> reply;
    if (!SendTableRequest(text, nCode, nResult, reply, ReplyWait::Yes))
        return false;
    CGameFrameApp* pApp = GetApp();
    switch (nResult)
    {
    // The reply goes to the application, which prompts the player; the caller just learns that he
    // may not go on.
    case ERR_SILVER_BELOW_ROOM_MIN:
        pApp->PromptCarrySilverLow(reply);
        return false;
    case ERR_SILVER_ABOVE_ROOM_MAX:
        pApp->PromptCarrySilverHigh(reply);
        return false;
    case ERR_OK:
        // Either window object may be missing while the request runs, so both are checked before
        // the idle timer is stopped.
        if (CGameViewBase* pView = pApp->GetGameView(); pView != nullptr && pApp->GetMainGame() != nullptr)
            pView->StopIdleLeaveTimer();
        return true;
    default:
        return false;
    }
}

bool CGameConnection::Ready(std::string& text)
{
    text.clear();
    TableRequest record;
    // The && keeps a record with an unfilled head from being sent. No answer is awaited, so true
    // says only that the message left.
    return FillTableHead(record.head) && SendWithoutReply(text, REQ_READY, RecordBytes(record));
}

bool CGameConnection::MatchRoundReady(std::string& text)
{
    text.clear();
    TableRequest record;
    return FillTableHead(record.head) && SendWithoutReply(text, REQ_MATCH_ROUND_READY, RecordBytes(record));
}

// Describes a user at this player's table together with who is reporting. If user 5 reports user
// 7, nUserId is 7, nMyUserId is 5 and nOtherUser is 1; for the player himself both ids agree and
// nOtherUser is 0.
bool CGameConnection::FillPlayerExit(PlayerExitRecord& record, i32 nUserId, i32 nChair) const
{
    record = {};
    const CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr)
        return false;
    record.nUserId = static_cast<u32>(nUserId);
    record.nRoomId = pApp->GetRoomId();
    // The other user's table is taken to be this player's own, so the same number goes into
    // nMyTableNo below.
    record.nTableNo = pApp->GetTableNo();
    record.nChair = static_cast<u32>(nChair);
    record.nOtherUser = nUserId != pApp->GetMyUserId() ? 1 : 0;
    record.nMyTableNo = pApp->GetTableNo();
    record.nMyChair = static_cast<u32>(pApp->GetMyChair());
    record.nMyUserId = static_cast<u32>(pApp->GetMyUserId());
    FillMachineId(record.szMachineId);
    return true;
}

bool CGameConnection::RequestAboutUser(i32 nUserId, i32 nChair)
{
    PlayerExitRecord record;
    // Sends the same record as LeaveTable, but under another code and without waiting for an
    // answer.
    return FillPlayerExit(record, nUserId, nChair) &&
           SendWithoutReply(REQ_REPORT_PLAYER_EXIT, RecordBytes(record));
}

// True marks one of the two refusals below, with text ready to show. Any other outcome returns
// false, an accepted leave and a failed request alike.
bool CGameConnection::LeaveTable(std::string& text, i32 nUserId, i32 nChair)
{
    text.clear();
    u32 nResult = 0;
    std::vector<u8> reply;
    PlayerExitRecord record;
    if (!FillPlayerExit(record, nUserId, nChair) ||
        !SendRequest(text, REQ_LEAVE_TABLE, RecordBytes(record), nResult, reply, ReplyWait::Yes))
        return false;
    if (nResult == ERR_LEAVE_REFUSED_PLAYING)
    {
        text = "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
        return true;
    }
    if (nResult == ERR_LEAVE_WAIT_RANDOM_TABLE)
    {
        // The first reply word is the number of seconds still to wait; it shows as 0 if the reply
        // is empty.
        text = host::FormatText("系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。",
                                ReplyAmount(reply, 0));
        return true;
    }
    return false;
}

bool CGameConnection::SendChatRecord(u32 nCode, std::string_view text)
{
    ChatRecord record;
    if (!FillTableHead(record.head))
        return false;
    FillMachineId(record.szMachineId);
    // The text is limited to CHAT_TEXT_MAX before it goes into the fixed field, so longer chat
    // lines arrive shortened.
    SetTextField(record.szText, CutGbkText(text, CHAT_TEXT_MAX));
    return SendWithoutReply(nCode, RecordBytes(record));
}

bool CGameConnection::ChatMessage(std::string_view text)
{
    return SendChatRecord(REQ_CHAT_MESSAGE, text);
}

bool CGameConnection::SendChat(std::string_view text)
{
    return SendChatRecord(REQ_SEND_CHAT, text);
}

bool CGameConnection::CallPlayer(i32 nUserId)
{
    CallPlayerRecord record;
    if (!FillTableHead(record.head))
        return false;
    record.nTargetUserId = static_cast<u32>(nUserId);
    // The chair comes from the application's own list, not from the caller. GetApp needs no check
    // here because FillTableHead has just succeeded.
    record.nTargetChair = static_cast<u32>(GetApp()->GetChairOfUser(nUserId));
    return SendWithoutReply(REQ_CALL_PLAYER, RecordBytes(record));
}

bool CGameConnection::SendTableValue(u32 nValue)
{
    TableValueRecord record;
    if (!FillTableHead(record.head))
        return false;
    record.nValue = nValue;
    return SendWithoutReply(REQ_TABLE_VALUE, RecordBytes(record));
}

bool CGameConnection::ReportNetSpeed()
{
    // The counters are taken and reset before anything can fail, so each report covers the time
    // since the last call, even if that call sent nothing.
    const ReplyTimeStats stats = m_stats;
    m_stats = {};
    const CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr)
        return false;
    NetDelayRecord record;
    record.nUserId = static_cast<u32>(pApp->GetMyUserId());
    // Guards the division when no reply was timed. With 300 ms over 3 replies the average is 100;
    // both figures are capped at NET_DELAY_CAP_MS.
    if (stats.nCount != 0)
    {
        record.nAverageMs = std::min(stats.nTotalMs / stats.nCount, NET_DELAY_CAP_MS);
        record.nMaximumMs = std::min(stats.nMaxMs, NET_DELAY_CAP_MS);
    }
    return SendWithoutReply(REQ_REPORT_NET_DELAY, RecordBytes(record));
}

bool CGameConnection::MatchBeginAck()
{
    CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr)
        return false;
    MatchBeginAckRecord record;
    record.nUserId = static_cast<u32>(pApp->GetMyUserId());
    record.nEnterField1 = pApp->GetEnterField1();
    record.nRoomId = pApp->GetRoomId();
    record.nRoomWord76 = pApp->GetRoomRecord().nWord76;
    return SendWithoutReply(REQ_MATCH_BEGIN_ACK, RecordBytes(record));
}

// Puts the notification at fault beside what the handler last remembered, so the two can be
// compared. Only the length of data is reported, not its bytes; without a handler the last-fields
// stay at their cleared values.
bool CGameConnection::FillNotifyErrorReport(NotifyErrorReport& record, u32 nCode,
                                            std::span<const u8> data) const
{
    CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr)
        return false;
    record = {};
    record.nUserId = static_cast<u32>(pApp->GetMyUserId());
    record.nRoomId = pApp->GetRoomId();
    record.nTableNo = pApp->GetTableNo();
    record.nTableNoAgain = pApp->GetTableNo();
    record.nLookOn = pApp->IsLookOn() ? 1 : 0;
    record.nCode = nCode;
    record.nLength = static_cast<u32>(data.size());
    record.nTick = host::GetTickCount32();
    if (const CGameNotifyHandler* pHandler = pApp->GetNotifyHandler())
    {
        record.nLastCode = pHandler->GetLastCode();
        record.nLastWord = pHandler->GetLastWord();
        record.nLastLength = pHandler->GetLastLength();
        record.nLastTick = pHandler->GetLastTick();
    }
    return true;
}

bool CGameConnection::ReportNotifyError(u32 nCode, std::span<const u8> data)
{
    NotifyErrorReport record;
    if (!FillNotifyErrorReport(record, nCode, data))
        return false;
    return SendWithoutReply(REQ_REPORT_NOTIFY_ERROR, RecordBytes(record));
}

bool CGameConnection::MatchListAction(u32 nArgument)
{
    const CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr)
        return false;
    MatchListActionRecord record;
    record.nRoomId = pApp->GetRoomId();
    record.nUserId = static_cast<u32>(pApp->GetMyUserId());
    record.nArgument = nArgument;
    return SendWithoutReply(REQ_MATCH_LIST_ACTION, RecordBytes(record));
}

// Signing up and giving up send the same record, so the request code alone tells the server which
// is meant.
bool CGameConnection::SendSignUp(u32 nCode)
{
    const CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr)
        return false;
    MatchSignUpRecord record;
    record.nUserId = static_cast<u32>(pApp->GetMyUserId());
    record.nGameId = static_cast<u32>(pApp->GetGameId());
    record.nRoomId = pApp->GetRoomId();
    return SendWithoutReply(nCode, RecordBytes(record));
}

bool CGameConnection::MatchSignUp()
{
    return SendSignUp(REQ_MATCH_SIGN_UP);
}

bool CGameConnection::MatchGiveUp()
{
    return SendSignUp(REQ_MATCH_GIVE_UP);
}

bool CGameConnection::AskLeave(std::string_view reason)
{
    AskLeaveRecord record;
    if (!FillTableHead(record.head))
        return false;
    // The server reads 64 bytes as they are.
    const std::string_view kept = reason.substr(0, LEAVE_REASON_SIZE);
    // A reason that fills the field is copied without a terminator, so 80 bytes go out as the
    // first LEAVE_REASON_SIZE.
    std::copy(kept.begin(), kept.end(), record.reason);
    return SendWithoutReply(REQ_ASK_LEAVE, RecordBytes(record));
}

// The two words have no meaning of their own; the request code decides how they are read.
bool CGameConnection::SendTwoWords(u32 nCode, u32 nFirst, u32 nSecond)
{
    TableTwoWordsRecord record;
    if (!FillTableHead(record.head))
        return false;
    record.nFirst = nFirst;
    record.nSecond = nSecond;
    return SendWithoutReply(nCode, RecordBytes(record));
}

bool CGameConnection::AnswerLeaveRequest(u32 nFirst, u32 nSecond)
{
    return SendTwoWords(REQ_ANSWER_LEAVE, nFirst, nSecond);
}

bool CGameConnection::SetLookOnPermission(i32 nUserId, u32 nAllow)
{
    // The first word names the user and the second carries the permission.
    return SendTwoWords(REQ_SET_VIEW_HAND_PERMISSION, static_cast<u32>(nUserId), nAllow);
}

void CGameConnection::CopyToTableData(std::span<const u8> data)
{
    // Empty data leaves buffer A as it was.
    if (CGameFrameApp* pApp = GetApp(); pApp != nullptr && !data.empty())
        CopyIntoBuffer(pApp->GetTableDataBufferA(), data);
}

void CGameConnection::CopyToTableDataB(std::span<const u8> data)
{
    if (CGameFrameApp* pApp = GetApp(); pApp != nullptr && !data.empty())
        CopyIntoBuffer(pApp->GetTableDataBufferB(), data);
}

// Splits a running-game reply into seat entries and table data. Only players in rooms with config
// 8 get the seat part; for the others the whole reply is table data.
void CGameConnection::ApplyLoginSeats(std::span<const u8> data)
{
    CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr || data.empty())
        return;
    if (!pApp->IsRoomConfig8() || pApp->IsLookOn())
    {
        CopyIntoBuffer(pApp->GetTableDataBufferB(), data);
        return;
    }
    // The third word of the reply counts the seat entries. If it cannot be read the count stays 0,
    // and the length check below then refuses the reply, as it is shorter than 60 bytes.
    u32 nListed = 0;
    (void)ReadWordAt(data, 2, nListed);
    // The count comes from the reply, so it is capped at MAX_SEATS before the multiplication.
    // Three listed seats end at 60 + 3 * sizeof(TablePlayerRecord).
    const std::size_t nSeatsEnd =
        LOGIN_SEATS_OFFSET + sizeof(TablePlayerRecord) * std::min(nListed, MAX_SEATS);
    // first() and subspan() must not be asked for more than the span holds. A reply that is too
    // short is refused whole: neither the seats nor buffer B change.
    if (data.size() < nSeatsEnd)
    {
        CommLog("login reply of %zu bytes refused: its seats need %zu", data.size(), nSeatsEnd);
        return;
    }
    (void)pApp->ApplySeatEntries(data.first(nSeatsEnd));
    // The table data starts right behind the last seat entry, so buffer B gets the rest without
    // the header and seats.
    CopyIntoBuffer(pApp->GetTableDataBufferB(), data.subspan(nSeatsEnd));
}

bool CGameConnection::ChangeTable(std::string& text)
{
    text.clear();
    CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr || pApp->IsLookOn())
        return false;
    u32 nResult = 0;
    std::vector<u8> reply;
    if (!SendTableRequest(text, REQ_CHANGE_TABLE, nResult, reply, ReplyWait::Yes))
        return false;
    // This refusal is shown as a line in the chat and not only through text. The call still
    // returns false, since only ERR_OK means that the change was accepted.
    if (nResult == ERR_CHANGE_TABLE_TOO_OFTEN)
        (void)pApp->AddChatMessage(CHANGE_TABLE_TOO_OFTEN_LINE);
    return nResult == ERR_OK;
}

bool CGameConnection::SendSafeBoxQuery(std::string& text, u32 nCode, u32& nResult, std::vector<u8>& reply)
{
    const CGameFrameApp* pApp = GetApp();
    // Without an application nResult and reply stay as they were, so callers should not read them
    // after false.
    if (pApp == nullptr)
        return false;
    SafeBoxQueryRecord record;
    record.nUserId = static_cast<u32>(pApp->GetMyUserId());
    record.nGameId = static_cast<u32>(pApp->GetGameId());
    FillMachineId(record.szMachineId);
    return SendRequest(text, nCode, RecordBytes(record), nResult, reply, ReplyWait::Yes);
}

bool CGameConnection::OpenSafeBox(std::string& text, std::array<u32, 8>& state)
{
    const CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr || pApp->IsLookOn())
        return false;
    text.clear();
    u32 nResult = 0;
    std::vector<u8> reply;
    if (!SendSafeBoxQuery(text, REQ_OPEN_SAFEBOX, nResult, reply))
        return false;
    // Success without any data counts as a failure, because the caller would get no state. A reply
    // shorter than eight words is accepted and leaves the later elements of state unchanged.
    if (nResult == ERR_OK && !reply.empty())
    {
        ReadReplyWords(reply, state);
        return true;
    }
    GetServerErrorTextShort(text, nResult);
    return false;
}

bool CGameConnection::QuerySafeBoxKey(std::string& text, std::array<u32, 6>& challenge, u32& nResult)
{
    text.clear();
    std::vector<u8> reply;
    // False here means that the exchange itself failed, and text holds what SendRequest had to
    // say. The false at the end means that the server refused, with its code in nResult.
    if (!SendSafeBoxQuery(text, REQ_QUERY_SAFEBOX_KEY, nResult, reply))
        return false;
    if (nResult == ERR_OK && !reply.empty())
    {
        ReadReplyWords(reply, challenge);
        return true;
    }
    GetServerErrorTextShort(text, nResult);
    return false;
}

bool CGameConnection::SendSafeBoxTransfer(std::string& text, u32 nCode, i32 nAmount, u32 nKeyAnswer,
                                          u32& nResult, std::vector<u8>& reply)
{
    // Needs an application and does not check for one; SafeBoxTake and SafeBoxSave both do so
    // before they call.
    CGameFrameApp* pApp = GetApp();
    SafeBoxTransferRecord record;
    record.nUserId = static_cast<u32>(pApp->GetMyUserId());
    record.nGameId = static_cast<u32>(pApp->GetGameId());
    record.nRoomId = pApp->GetRoomId();
    record.nTableNo = pApp->GetTableNo();
    record.nChair = static_cast<u32>(pApp->GetMyChair());
    record.nAmount = nAmount;
    record.nKeyAnswer = nKeyAnswer;
    FillMachineId(record.szMachineId);
    // The silver at the seat is sent along if the application has a record for that chair;
    // otherwise the field keeps its initial value.
    if (const PlayerRecord* pSeat = pApp->GetSeatRecord(pApp->GetMyChair()))
        record.nSeatSilver = pSeat->nSilver;
    // Derived from the request code, so the direction in the record cannot disagree with the code
    // it is sent under.
    record.nSave = nCode == REQ_SAVE_SILVER ? 1 : 0;
    return SendRequest(text, nCode, RecordBytes(record), nResult, reply, ReplyWait::Yes);
}

bool CGameConnection::SafeBoxTake(std::string& text, i32 nAmount, u32 nKeyAnswer)
{
    const CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr || !pApp->IsRoomConfig1000000())
        return false;
    text.clear();
    u32 nResult = 0;
    std::vector<u8> reply;
    if (!SendSafeBoxTransfer(text, REQ_TAKE_SILVER, nAmount, nKeyAnswer, nResult, reply))
        return false;
    const std::string gameName = pApp->GetGameName();
    switch (nResult)
    {
    case ERR_OK:
        text = "银子已经成功划入您指定的游戏。";
        return true;
    case ERR_SILVER_NOT_ENOUGH:
        text = "您的保险箱里的银子不够。";
        break;
    case ERR_INVALID_PARAMETER:
        text = "保护密码计算结果错误。";
        break;
    case ERR_ABOVE_ROOM_MAX_SILVER:
        text = host::FormatText("高于房间最高银子限制【%d两】。", ReplyAmount(reply, 0));
        break;
    case ERR_KEY_LOCKED:
        text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
        break;
    case ERR_DAILY_TAKE_LIMIT:
    {
        // Word 1 is the daily limit and word 0 what has been moved today. With 10000 and 4000 the
        // player may still move 6000; with 10000 and 10000 nothing is left and the second text is
        // used. The subtraction is done in 64 bits because the difference of two 32-bit amounts
        // can overflow.
        const i32 nLimit = ReplyAmount(reply, 1);
        const i64 nLeft = static_cast<i64>(nLimit) - ReplyAmount(reply, 0);
        text =
            nLeft > 0
                ? host::FormatText("系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%lld两。",
                                   gameName.c_str(), nLimit, static_cast<long long>(nLeft))
                : host::FormatText("系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。",
                                   gameName.c_str(), nLimit);
        break;
    }
    default:
        // Refusals shared with saving come first; the general text is used only if none of them
        // fits.
        if (!FindTransferRefusalText(nResult, gameName, text))
            GetServerErrorTextShort(text, nResult);
        break;
    }
    return false;
}

// nAmount goes in as the amount to save and is changed only for ERR_GIFT_KEEP_SILVER, where it
// comes back as the amount the server would allow. nResult lets the caller recognise that case and
// offer the new figure.
bool CGameConnection::SafeBoxSave(std::string& text, i32& nAmount, u32& nResult)
{
    const CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr || !pApp->IsRoomConfig1000000())
        return false;
    text.clear();
    std::vector<u8> reply;
    // Saving sends 0 as the key answer; only taking silver out passes one on.
    if (!SendSafeBoxTransfer(text, REQ_SAVE_SILVER, nAmount, 0, nResult, reply))
        return false;
    switch (nResult)
    {
    case ERR_OK:
        return true;
    case ERR_SILVER_NOT_ENOUGH:
        text = "您的划帐数额超过现在拥有的金额。";
        break;
    case ERR_BELOW_ROOM_MIN_SILVER:
        text = host::FormatText("低于房间最低银子限制【%d两】。", ReplyAmount(reply, 0));
        break;
    case ERR_GIFT_MIN_BOUTS:
        text =
            host::FormatText("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。",
                             ReplyAmount(reply, 0));
        break;
    case ERR_GIFT_MIN_MINUTES:
        text =
            host::FormatText("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。",
                             ReplyAmount(reply, 0));
        break;
    case ERR_GIFT_KEEP_SILVER:
    {
        // What the player holds less what must stay; never a negative amount to move.
        const i32 nKeep = ReplyAmount(reply, 1);
        // Holding 5000 with 2000 to keep allows 3000; holding 1000 with 2000 to keep would give
        // -1000 and becomes 0. The upper bound makes the cast back to 32 bits exact.
        const i64 nAllowed = std::clamp<i64>(static_cast<i64>(ReplyAmount(reply, 0)) - nKeep, 0,
                                             std::numeric_limits<i32>::max());
        nAmount = static_cast<i32>(nAllowed);
        text = host::FormatText(
            "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%d两。(至少保留%d两)", nAmount,
            nKeep);
        break;
    }
    default:
        if (!FindTransferRefusalText(nResult, pApp->GetGameName(), text))
            GetServerErrorTextShort(text, nResult);
        break;
    }
    return false;
}

void CGameConnection::GetServerErrorTextShort(std::string& text, u32 nCode) const
{
    // Replaces text in every case, with a general failure line for unknown codes, so a caller
    // always has something to show.
    const char* pszText = FindServerErrorTextShort(nCode);
    text = pszText != nullptr ? pszText : "操作失败！";
}

void CGameConnection::GetServerErrorText(std::string& text, u32 nCode) const
{
    // Unlike the short form, an unknown code leaves the caller's text as it was.
    if (const char* pszText = FindServerErrorText(nCode))
        text = pszText;
}
