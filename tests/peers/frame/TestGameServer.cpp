#include "tests/peers/frame/TestGameServer.h"

#include "host/ByteWriter.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{

constexpr u32 VERSION_REPLY_WORDS = 7;
// The chat notifications' layouts: a line's kind at byte 8 and its text at 36; a message's text at 48.
constexpr u32 CHAT_LINE_KIND_USER = 8;
constexpr std::size_t CHAT_LINE_TEXT_OFFSET = 36;
constexpr std::size_t CHAT_MESSAGE_TEXT_OFFSET = 48;

struct RecordLength
{
    u32 nCode;
    std::vector<u32> lengths;
};

// Each request code of the frame with the lengths its record has.
const std::vector<RecordLength>& RecordLengths()
{
    static const std::vector<RecordLength> table = {
        {REQ_CHECK_VERSION, {0}},
        {REQ_ENTER_TABLE_GAME, {108, 244}},
        {REQ_ENTER_MATCH_GAME, {176}},
        {REQ_QUERY_GAME_RUNNING, {32}},
        {REQ_GET_TABLE_DATA, {32}},
        {REQ_CHECK_SILVER_LIMIT, {32}},
        {REQ_CHECK_SILVER_LIMIT_ROOM, {32}},
        {REQ_READY, {32}},
        {REQ_MATCH_ROUND_READY, {32}},
        {REQ_CHANGE_TABLE, {32}},
        {REQ_REPORT_PLAYER_EXIT, {96}},
        {REQ_LEAVE_TABLE, {96}},
        {REQ_CHAT_MESSAGE, {128}},
        {REQ_SEND_CHAT, {128}},
        {REQ_CALL_PLAYER, {40}},
        {REQ_TABLE_VALUE, {36}},
        {REQ_REPORT_NET_DELAY, {16}},
        {REQ_MATCH_BEGIN_ACK, {32}},
        {REQ_REPORT_NOTIFY_ERROR, {128}},
        {REQ_MATCH_LIST_ACTION, {32}},
        {REQ_MATCH_SIGN_UP, {56}},
        {REQ_MATCH_GIVE_UP, {56}},
        {REQ_ASK_LEAVE, {84}},
        {REQ_ANSWER_LEAVE, {40}},
        {REQ_SET_VIEW_HAND_PERMISSION, {40}},
        {REQ_OPEN_SAFEBOX, {76}},
        {REQ_QUERY_SAFEBOX_KEY, {76}},
        {REQ_TAKE_SILVER, {112}},
        {REQ_SAVE_SILVER, {112}},
    };
    return table;
}

} // namespace

TestGameServer::TestGameServer(const CryptKey& key) : m_frames(key)
{
    m_frames.SetHandler([this](TestFrameServer& server, const TestFrameServer::Request& request)
                        { HandleRequest(server, request); });
}

TestGameServer::~TestGameServer()
{
    Stop();
}

bool TestGameServer::Start()
{
    return m_frames.Start();
}

void TestGameServer::Stop()
{
    m_frames.Stop();
}

void TestGameServer::SetVersion(u32 nMajor, u32 nMinor)
{
    const std::lock_guard lock(m_lock);
    m_nMajor = nMajor;
    m_nMinor = nMinor;
}

void TestGameServer::SetAnswer(u32 nCode, Answer answer)
{
    const std::lock_guard lock(m_lock);
    m_answers[nCode] = std::move(answer);
}

void TestGameServer::QueueAnswer(u32 nCode, Answer answer)
{
    const std::lock_guard lock(m_lock);
    m_queuedAnswers[nCode].push_back(std::move(answer));
}

void TestGameServer::SendNotification(u32 nCode, std::span<const u8> data)
{
    m_frames.SendNotification(nCode, data, {});
}

void TestGameServer::RelayChat(u32 nNotifyCode)
{
    const std::lock_guard lock(m_lock);
    m_nChatRelayCode = nNotifyCode;
}

void TestGameServer::RelayChatRequest(std::span<const u8> data)
{
    u32 nCode = 0;
    {
        const std::lock_guard lock(m_lock);
        nCode = m_nChatRelayCode;
    }
    ChatRecord chat;
    if (nCode == 0 || data.size() != sizeof(ChatRecord))
        return;
    std::memcpy(&chat, data.data(), sizeof chat);
    chat.szText[sizeof chat.szText - 1] = '\0';
    const std::string_view text(chat.szText);
    std::vector<u8> notification;
    host::ByteWriter writer(notification);
    writer.WriteU32(chat.head.nUserId);
    if (nCode == NTF_CHAT_LINE)
    {
        writer.WriteU32(0);
        writer.WriteU32(CHAT_LINE_KIND_USER);
        writer.WriteZeros(CHAT_LINE_TEXT_OFFSET - 12);
    }
    else
    {
        writer.WriteZeros(CHAT_MESSAGE_TEXT_OFFSET - 4);
    }
    writer.WriteBytes(std::span<const u8>(reinterpret_cast<const u8*>(text.data()), text.size()));
    writer.WriteU32(0);
    SendNotification(nCode, notification);
}

void TestGameServer::SendPlayerSeated(const TablePlayerRecord& record)
{
    SendNotification(NTF_PLAYER_SEATED, RecordBytes(record));
}

std::vector<u32> TestGameServer::GetRecordLengths(u32 nCode)
{
    for (const RecordLength& row : RecordLengths())
    {
        if (row.nCode == nCode)
            return row.lengths;
    }
    return {};
}

TestGameServer::Answer TestGameServer::TakeAnswer(u32 nCode)
{
    const std::lock_guard lock(m_lock);
    if (auto queued = m_queuedAnswers.find(nCode); queued != m_queuedAnswers.end() && !queued->second.empty())
    {
        Answer answer = std::move(queued->second.front());
        queued->second.pop_front();
        return answer;
    }
    if (auto standing = m_answers.find(nCode); standing != m_answers.end())
        return standing->second;
    Answer answer;
    if (nCode == REQ_CHECK_VERSION)
    {
        host::ByteWriter writer(answer.data);
        writer.WriteU32(m_nMajor);
        writer.WriteU32(m_nMinor);
        writer.WriteZeros(4 * (VERSION_REPLY_WORDS - 2));
    }
    return answer;
}

void TestGameServer::HandleRequest(TestFrameServer& server, const TestFrameServer::Request& frameRequest)
{
    Request request;
    request.nCode = frameRequest.nCode;
    request.bWantsReply = frameRequest.nWantsReply != 0;
    request.data = frameRequest.data;
    const std::vector<u32> lengths = GetRecordLengths(request.nCode);
    request.bKnownLength =
        std::find(lengths.begin(), lengths.end(), static_cast<u32>(request.data.size())) != lengths.end();
    {
        const std::lock_guard lock(m_lock);
        if (!request.bKnownLength)
            ++m_nMalformed;
    }
    m_requests.Add(request);
    if (request.nCode == REQ_SEND_CHAT)
        RelayChatRequest(request.data);
    if (!request.bWantsReply)
        return;
    const Answer answer = TakeAnswer(request.nCode);
    if (answer.bSilent)
        return;
    TestFrameServer::ReplyOptions options;
    options.nDelayMs = answer.nDelayMs;
    server.SendReply(frameRequest.nMessageId, answer.nResult, answer.data, options);
}

bool TestGameServer::WaitGreeting(std::vector<u8>& out, u32 nTimeoutMs)
{
    return m_frames.WaitGreeting(out, nTimeoutMs);
}

bool TestGameServer::WaitRequest(Request& out, u32 nTimeoutMs)
{
    return m_requests.WaitNext(out, nTimeoutMs);
}

std::vector<TestGameServer::Request> TestGameServer::GetRequests()
{
    return m_requests.GetAll();
}

u32 TestGameServer::GetMalformedCount()
{
    const std::lock_guard lock(m_lock);
    return m_nMalformed;
}
