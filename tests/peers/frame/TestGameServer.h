#pragma once

#include "host/Types.h"
#include "platform/comm/CryptKeys.h"
#include "platform/frame/PlayerRecords.h"
#include "tests/peers/TestFrameServer.h"
#include "tests/support/ArrivalLog.h"

#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <vector>

// A game server for the frame's requests on 127.0.0.1 (port chosen by the kernel), on the
// frame-level test server. It knows the request codes of the frame and the length of each
// one's record, answers every request that waits with the answer the test scripted for its
// code (by default result 10 without data, and the version check with the version pair),
// keeps every request it received, and sends notifications when asked.
class TestGameServer
{
public:
    // What the server does with a request of one code.
    struct Answer
    {
        u32 nResult = 10;
        std::vector<u8> data;
        u32 nDelayMs = 0;     // the reply goes out this late
        bool bSilent = false; // no reply at all
    };

    struct Request
    {
        u32 nCode = 0;
        bool bWantsReply = false;
        std::vector<u8> data;
        // The length is one that a record of this code has.
        bool bKnownLength = false;
    };

    explicit TestGameServer(const CryptKey& key = GetDefaultCryptKey(CryptKeyKind::Server));
    ~TestGameServer();
    TestGameServer(const TestGameServer&) = delete;
    TestGameServer& operator=(const TestGameServer&) = delete;

    [[nodiscard]] bool Start();
    void Stop();
    [[nodiscard]] u16 GetPort() const { return m_frames.GetPort(); }

    // The pair the version check answers; 6.0 unless set.
    void SetVersion(u32 nMajor, u32 nMinor);
    // The answer to every later request of the code.
    void SetAnswer(u32 nCode, Answer answer);
    // The answer to the next request of the code only; queued answers come before the standing one.
    void QueueAnswer(u32 nCode, Answer answer);

    void SendNotification(u32 nCode, std::span<const u8> data);
    // Every later chat request (201211) comes back to the table as this notification from its
    // sender: NTF_CHAT_LINE (a kind-8 line, text at byte 36) or NTF_CHAT_MESSAGE (text at byte
    // 48); 0 relays nothing.
    void RelayChat(u32 nNotifyCode);
    // A player sits down at the client's table: the seated-player notification with his record.
    void SendPlayerSeated(const TablePlayerRecord& record);
    // Ends the client's connection from the server's side.
    void DropClient() { m_frames.DropClient(); }

    [[nodiscard]] bool WaitGreeting(std::vector<u8>& out, u32 nTimeoutMs);
    // The next request in the order they came.
    [[nodiscard]] bool WaitRequest(Request& out, u32 nTimeoutMs);
    // Every request so far.
    [[nodiscard]] std::vector<Request> GetRequests();
    // Requests whose code the server does not know or whose record has a wrong length.
    [[nodiscard]] u32 GetMalformedCount();

    // The record lengths a request of the code may have; empty for a code the server does not know.
    [[nodiscard]] static std::vector<u32> GetRecordLengths(u32 nCode);

private:
    void HandleRequest(TestFrameServer& server, const TestFrameServer::Request& request);
    [[nodiscard]] Answer TakeAnswer(u32 nCode);
    void RelayChatRequest(std::span<const u8> data);

    std::mutex m_lock;
    u32 m_nMajor = 6;
    u32 m_nMinor = 0;
    std::map<u32, Answer> m_answers;
    std::map<u32, std::deque<Answer>> m_queuedAnswers;
    ArrivalLog<Request> m_requests;
    u32 m_nMalformed = 0;
    u32 m_nChatRelayCode = 0;
    // Last, so that its thread ends before the state it uses goes.
    TestFrameServer m_frames;
};
