/*
 * Plays the game server on top of a TestFrameServer, which carries the frames and calls
 * HandleRequest() for each request. That method checks the record's length, counts and logs the
 * request, and then lets the game table, a scripted answer, a safe box or the default reply answer
 * it. Notifications that belong to an answer are handed over after it. Two locks are used:
 * m_gameLock covers the game table and its answers, m_lock the scripts, accounts and counters.
 * Where both are needed, m_gameLock is taken first.
 */
#include "tests/peers/frame/TestGameServer.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/frame/TestMatchRecords.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{

// The version reply is 28 bytes: major, minor and five zero words.
constexpr u32 VERSION_REPLY_WORDS = 7;
// The kinds of the table's safe-box notice.
constexpr u32 SAFEBOX_NOTICE_TAKEN = 1;
constexpr u32 SAFEBOX_NOTICE_SAVED = 2;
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
    // A row with length 0 is a known code with an empty record. A code without a row is something
    // else: HandleRequest() takes it for one of the game's own and offers it to the game table.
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
    // The requests are kept here, in their log: the frame server need not keep them as well.
    m_frames.SetHandledRequests(TestFrameServer::HandledRequests::Dropped);
    // The handler keeps a pointer to this object, so the object must stay at its address while the
    // frame server can call it.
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

// Sets the standing answer for a code, used again for each request until it is replaced. Answers
// from QueueAnswer() go first and are used once each, in the order they were queued.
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

void TestGameServer::SetMatchFollowUps(MatchFollowUps followUps)
{
    const std::lock_guard lock(m_lock);
    m_matchFollowUps = followUps;
}

void TestGameServer::SetGameTable(IGameTable* pTable)
{
    // Taking the game lock makes the change wait until a request that is using the old table has
    // been answered.
    const std::lock_guard lock(m_gameLock);
    m_pGameTable = pTable;
}

// While the caller keeps the returned lock, HandleRequest() waits before it counts, logs or
// answers a request, whatever its code. The holder must not call SetGameTable() on the same
// thread, since that takes the same lock.
std::unique_lock<std::mutex> TestGameServer::HoldGameRequests()
{
    return std::unique_lock(m_gameLock);
}

void TestGameServer::SendNotification(u32 nCode, std::span<const u8> data)
{
    m_frames.SendNotification(nCode, data, {});
}

std::vector<u8> TestGameServer::MakeQrCodeTextRecord(std::string_view text)
{
    constexpr std::size_t TEXT_OFFSET = 32;
    // The text starts at byte 32 behind zeros and ends with a NUL: "abc" gives 36 bytes.
    std::vector<u8> record(TEXT_OFFSET + text.size() + 1, 0);
    std::copy(text.begin(), text.end(), record.begin() + TEXT_OFFSET);
    return record;
}

void TestGameServer::SendQrCodeText(std::string_view text)
{
    SendNotification(NTF_QR_CODE_TEXT, MakeQrCodeTextRecord(text));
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
        // The code is copied out so that the lock is free again before anything is sent.
        const std::lock_guard lock(m_lock);
        nCode = m_nChatRelayCode;
    }
    ChatRecord chat;
    // Code 0 means that relaying is off. The size must match exactly, because the data is copied
    // over the whole record below.
    if (nCode == 0 || data.size() != sizeof(ChatRecord))
        return;
    std::memcpy(&chat, data.data(), sizeof chat);
    // Puts an end inside the array even if the client sent none, so that the view below cannot run
    // past it.
    chat.szText[sizeof chat.szText - 1] = '\0';
    const std::string_view text(chat.szText);
    std::vector<u8> notification;
    host::ByteWriter writer(notification);
    writer.WriteU32(chat.head.nUserId);
    if (nCode == NTF_CHAT_LINE)
    {
        writer.WriteU32(0);
        writer.WriteU32(CHAT_LINE_KIND_USER);
        // The three words before this take 12 bytes, so 24 zeros bring the text to byte 36.
        writer.WriteZeros(CHAT_LINE_TEXT_OFFSET - 12);
    }
    else
    {
        // Here only the user id comes before, so 44 zeros bring the text to byte 48.
        writer.WriteZeros(CHAT_MESSAGE_TEXT_OFFSET - 4);
    }
    writer.WriteBytes(std::span<const u8>(reinterpret_cast<const u8*>(text.data()), text.size()));
    // The zero word ends the text.
    writer.WriteU32(0);
    SendNotification(nCode, notification);
}

void TestGameServer::SendPlayerSeated(const TablePlayerRecord& record)
{
    SendNotification(NTF_PLAYER_SEATED, RecordBytes(record));
}

// An empty result means that the code has no row in the table.
std::vector<u32> TestGameServer::GetRecordLengths(u32 nCode)
{
    for (const RecordLength& row : RecordLengths())
    {
        if (row.nCode == nCode)
            return row.lengths;
    }
    return {};
}

// The caller holds m_lock. A queued answer is moved out and gone, a standing one is copied and
// stays; a queue that has run empty falls back to the standing answer.
bool TestGameServer::TakeScripted(u32 nCode, Answer& answer)
{
    if (auto queued = m_queuedAnswers.find(nCode); queued != m_queuedAnswers.end() && !queued->second.empty())
    {
        answer = std::move(queued->second.front());
        queued->second.pop_front();
        return true;
    }
    if (auto standing = m_answers.find(nCode); standing != m_answers.end())
    {
        answer = standing->second;
        return true;
    }
    return false;
}

void TestGameServer::SetSafeBox(u32 nUserId, const SafeBoxAccount& account)
{
    const std::lock_guard lock(m_lock);
    m_safeBoxes[nUserId] = account;
}

TestGameServer::SafeBoxAccount TestGameServer::GetSafeBox(u32 nUserId)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_safeBoxes.find(nUserId);
    return found != m_safeBoxes.end() ? found->second : SafeBoxAccount{};
}

// The caller holds m_lock, as the account may change here. False means that this is no safe-box
// request or that its user has no account, and the caller goes on to the default reply. A refusal
// returns true with an error result, since it is an answer too.
bool TestGameServer::AnswerFromSafeBox(const Request& request, Answer& answer, std::vector<u8>& notification)
{
    host::ByteReader reader(request.data);
    u32 nUserId = 0;
    if (!reader.ReadU32(nUserId))
        return false;
    const auto found = m_safeBoxes.find(nUserId);
    if (found == m_safeBoxes.end())
        return false;
    SafeBoxAccount& box = found->second;
    host::ByteWriter writer(answer.data);
    switch (request.nCode)
    {
    case REQ_OPEN_SAFEBOX:
        writer.WriteU32(0);
        writer.WriteI32(box.nAmount);
        writer.WriteU32(box.nWord2);
        // With the three words before it, the reply is 32 bytes long.
        writer.WriteZeros(4 * 5);
        return true;
    case REQ_QUERY_SAFEBOX_KEY:
        if (!box.bProtected)
        {
            answer.nResult = ERR_SAFEBOX_KEY_NOT_NEEDED;
            return true;
        }
        writer.WriteU32(0);
        writer.WriteU32(box.nChallenge);
        writer.WriteZeros(4 * 4);
        return true;
    case REQ_TAKE_SILVER:
    case REQ_SAVE_SILVER:
        break;
    default:
        return false;
    }
    i32 nAmount = 0;
    u32 nKey = 0;
    // The amount is at byte 20 and the key right behind it at 24. An amount of 0 or less is
    // refused, as a negative one would turn a saving into a taking.
    if (!reader.Seek(20) || !reader.ReadI32(nAmount) || !reader.ReadU32(nKey) || nAmount <= 0)
    {
        answer.nResult = ERR_INVALID_PARAMETER;
        return true;
    }
    const bool bSave = request.nCode == REQ_SAVE_SILVER;
    // The key counts only for taking out of a protected box; saving does not look at it.
    if (!bSave && box.bProtected && nKey != box.nAnswer)
    {
        answer.nResult = ERR_INVALID_PARAMETER;
        return true;
    }
    // Saving draws on the silver carried, taking on the silver in the box.
    if (nAmount > (bSave ? box.nCarried : box.nAmount))
    {
        answer.nResult = ERR_SILVER_NOT_ENOUGH;
        return true;
    }
    // With 100 in the box and 40 carried, saving 30 leaves 130 and 10; the sum of both stays the
    // same.
    box.nAmount += bSave ? nAmount : -nAmount;
    box.nCarried += bSave ? -nAmount : nAmount;
    // Filled only after the silver has moved. HandleRequest() sends the notice if it is not empty,
    // so a refusal sends none.
    host::ByteWriter notice(notification);
    notice.WriteU32(nUserId);
    notice.WriteU32(box.nChair);
    notice.WriteU32(bSave ? SAFEBOX_NOTICE_SAVED : SAFEBOX_NOTICE_TAKEN);
    notice.WriteI32(nAmount);
    notice.WriteI32(box.nCarried);
    notice.WriteI32(0);
    return true;
}

TestGameServer::Answer TestGameServer::TakeAnswer(const Request& request, std::vector<u8>& notification)
{
    const std::lock_guard lock(m_lock);
    Answer answer;
    // The script is asked first, and when it has an answer the safe box is not touched: a scripted
    // success moves no silver.
    if (TakeScripted(request.nCode, answer) || AnswerFromSafeBox(request, answer, notification))
        return answer;
    if (request.nCode == REQ_CHECK_VERSION)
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
    // A code without a row has no lengths to match, so it counts as unknown here unless the game
    // table accepts it below.
    request.bKnownLength =
        std::find(lengths.begin(), lengths.end(), static_cast<u32>(request.data.size())) != lengths.end();
    Answer gameAnswer;
    std::vector<Notice> followUps;
    // The game's own codes, and an entry, which a game being played answers itself.
    std::unique_lock gameLock(m_gameLock);
    // When the table takes the request, the game lock stays held until its reply and notices are
    // handed over, so those of two requests cannot mix. Otherwise it is released at once and the
    // ordinary path runs without it.
    const bool bGame = m_pGameTable != nullptr &&
                       (lengths.empty() || request.nCode == REQ_ENTER_TABLE_GAME) &&
                       m_pGameTable->TakeRequest(request, gameAnswer, followUps);
    if (!bGame)
        gameLock.unlock();
    // The lengths of the game's own records are not known here, so the table's verdict decides
    // whether the record was well formed. An entry keeps the result of the length check.
    if (bGame && lengths.empty())
        request.bKnownLength = gameAnswer.nResult != ERR_INVALID_PARAMETER;
    {
        // The counters change before the request enters the log, so a test that WaitRequest()
        // wakes already finds its request counted.
        const std::lock_guard lock(m_lock);
        if (!request.bKnownLength)
            ++m_nMalformed;
        ++m_requestCounts[request.nCode];
    }
    // Logged before any answer goes out, so a client that has its reply can rely on the request
    // being in the log.
    m_requests.Add(request);
    if (bGame)
    {
        SendGameAnswer(server, frameRequest, gameAnswer, followUps);
        return;
    }
    if (request.nCode == REQ_SEND_CHAT)
        RelayChatRequest(request.data);
    if (request.bWantsReply)
    {
        std::vector<u8> notification;
        const Answer answer = TakeAnswer(request, notification);
        if (!answer.bSilent)
        {
            TestFrameServer::ReplyOptions options;
            options.nDelayMs = answer.nDelayMs;
            server.SendReply(frameRequest.nMessageId, answer.nResult, answer.data, options);
            // The notice is handed over after the reply to the request that caused it.
            if (!notification.empty())
                server.SendNotification(NTF_SAFEBOX_CHANGED, notification, {});
            // The new table is announced only when the change was granted; a scripted refusal
            // leaves the player where he is.
            if (request.nCode == REQ_CHANGE_TABLE && answer.nResult == ERR_OK)
                SendTableChange(server, request);
        }
    }
    // Depends on the code and the setting alone, not on the result of the answer or on whether a
    // reply was wanted.
    SendMatchFollowUp(request.nCode);
}

void TestGameServer::SendGameAnswer(TestFrameServer& server, const TestFrameServer::Request& frameRequest,
                                    const Answer& answer, const std::vector<Notice>& followUps)
{
    if (frameRequest.nWantsReply != 0 && !answer.bSilent)
    {
        TestFrameServer::ReplyOptions options;
        options.nDelayMs = answer.nDelayMs;
        server.SendReply(frameRequest.nMessageId, answer.nResult, answer.data, options);
    }
    // The notices go out even when no reply was wanted or the answer is silent.
    for (const Notice& notice : followUps)
        server.SendNotification(notice.nCode, notice.data, {});
}

void TestGameServer::SendMatchFollowUp(u32 nCode)
{
    {
        // The lock covers only the look at the setting and is released before the sending.
        const std::lock_guard lock(m_lock);
        if (m_matchFollowUps == MatchFollowUps::Off)
            return;
    }
    if (nCode == REQ_MATCH_SIGN_UP)
        SendNotification(NTF_MATCH_SIGNED_UP, match_records::Notice());
    else if (nCode == REQ_MATCH_GIVE_UP)
        SendNotification(NTF_MATCH_WITHDRAWN, match_records::Notice());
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

std::size_t TestGameServer::GetRequestCount(u32 nCode)
{
    // Counts malformed requests as well, since HandleRequest() counts by code whatever the length.
    const std::lock_guard lock(m_lock);
    const auto found = m_requestCounts.find(nCode);
    return found != m_requestCounts.end() ? found->second : 0;
}

u32 TestGameServer::GetMalformedCount()
{
    const std::lock_guard lock(m_lock);
    return m_nMalformed;
}

void TestGameServer::SetOtherTable(const OtherTable& table)
{
    const std::lock_guard lock(m_lock);
    m_otherTable = table;
}

// Five words come first (user, room, table, chair, number of players), then one word for each
// chair flag, then the player records back to back. The number of players is taken from the list,
// so it matches the records that follow.
std::vector<u8> TestGameServer::MakeTableChangedRecord(u32 nUserId, u32 nRoomId, const OtherTable& table)
{
    std::vector<u8> record;
    host::ByteWriter writer(record);
    writer.WriteU32(nUserId);
    writer.WriteU32(nRoomId);
    writer.WriteU32(table.nTableNo);
    writer.WriteU32(table.nMyChair);
    writer.WriteU32(static_cast<u32>(table.players.size()));
    for (const u32 nFlags : table.chairFlags)
        writer.WriteU32(nFlags);
    for (const TablePlayerRecord& player : table.players)
    {
        const std::span<const u8> bytes = RecordBytes(player);
        record.insert(record.end(), bytes.begin(), bytes.end());
    }
    return record;
}

void TestGameServer::SendTableChange(TestFrameServer& server, const Request& request)
{
    std::optional<OtherTable> table;
    {
        const std::lock_guard lock(m_lock);
        // Works on a copy, so the record is built and sent without the lock. If SetOtherTable()
        // was not called there is no table to name, and the player gets the reply alone.
        table = m_otherTable;
    }
    // The request's head names the user and the room.
    host::ByteReader reader(request.data);
    u32 nUserId = 0;
    u32 nRoomId = 0;
    if (!table || !reader.ReadU32(nUserId) || !reader.ReadU32(nRoomId))
        return;
    server.SendNotification(NTF_TABLE_CHANGED, MakeTableChangedRecord(nUserId, nRoomId, *table), {});
}
