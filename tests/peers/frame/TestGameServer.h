#pragma once

#include "host/Types.h"
#include "platform/comm/CryptKeys.h"
#include "platform/frame/PlayerRecords.h"
#include "tests/peers/TestFrameServer.h"
#include "tests/support/ArrivalLog.h"

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A game server for the frame's requests on 127.0.0.1 (port chosen by the kernel), on the
// frame-level test server. It knows the request codes of the frame and the length of each
// one's record, answers every request that waits with the answer the test scripted for its
// code (by default result 10 without data, and the version check with the version pair),
// keeps every request it received, and sends notifications when asked.
class TestGameServer
{
public:
    // A notification the server sends on its own.
    struct Notice
    {
        u32 nCode = 0;
        std::vector<u8> data;
    };

    // What the server does with a request of one code.
    struct Answer
    {
        u32 nResult = 10;
        std::vector<u8> data;
        u32 nDelayMs = 0;     // the reply goes out this late
        bool bSilent = false; // no reply at all
    };

    // A user's safe box as the server keeps it. Requests of the safe box that the test has
    // scripted no answer for are answered from it.
    struct SafeBoxAccount
    {
        i32 nAmount = 0;         // the silver in the box
        u32 nWord2 = 0;          // word 2 of the opening's reply
        i32 nCarried = 0;        // the silver the user carries into the game
        u32 nChair = 0;          // the user's chair, for the notification to the table
        bool bProtected = false; // a protection password: takes need the answer
        u32 nChallenge = 0;
        u32 nAnswer = 0; // the right key result of the challenge
    };

    struct Request
    {
        u32 nCode = 0;
        bool bWantsReply = false;
        std::vector<u8> data;
        // The length is one that a record of this code has.
        bool bKnownLength = false;
    };

    // A game played at the table, which takes the requests of the game's own codes. It is
    // called on the server's thread.
    class IGameTable
    {
    public:
        virtual ~IGameTable() = default;
        // True when the code is the game's (or an entry the game answers itself): the answer is
        // filled (a record of a wrong length or field is answered ERR_INVALID_PARAMETER and
        // counted malformed), and the notifications to send after the reply, or at once when the
        // request wants none.
        [[nodiscard]] virtual bool TakeRequest(const Request& request, Answer& answer,
                                               std::vector<Notice>& followUps) = 0;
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
    // As a match server: a sign-up is followed by the signed-up notification and a give-up by
    // the withdrawn one, after the request's reply; the client then enters again and gets the
    // next answer to the entry (the records: TestMatchRecords.h).
    enum class MatchFollowUps
    {
        Off,
        On
    };
    void SetMatchFollowUps(MatchFollowUps followUps);

    // Another table of the server the client may change to: a change-table request (201300)
    // that is answered 10 is followed by the table-changed notification (NTF_TABLE_CHANGED)
    // seating the client there, with the players and the chairs' flag words given.
    struct OtherTable
    {
        static constexpr std::size_t FLAG_WORDS = 12;
        u32 nTableNo = 0;
        u32 nMyChair = 0;
        // Every player of the table, the client's own record among them.
        std::vector<TablePlayerRecord> players;
        // By chair; bit 0x2 ready.
        std::array<u32, FLAG_WORDS> chairFlags{};
    };
    void SetOtherTable(const OtherTable& table);
    // The notification that seats the user of the room there: {user, room, table, my chair,
    // count}, the flag words, then from byte 68 the players' records.
    [[nodiscard]] static std::vector<u8> MakeTableChangedRecord(u32 nUserId, u32 nRoomId,
                                                                const OtherTable& table);

    // The safe box of the user; a successful save or take then moves silver in it and tells the
    // table (NTF_SAFEBOX_CHANGED with {user, chair, 1 taken or 2 saved, amount, carried, 0}).
    void SetSafeBox(u32 nUserId, const SafeBoxAccount& account);
    [[nodiscard]] SafeBoxAccount GetSafeBox(u32 nUserId);

    // The game whose requests the server hands on (null: none); the table outlives its use.
    void SetGameTable(IGameTable* pTable);
    // While the caller holds it, no request of the game is being answered: what the game sends
    // then goes after a request's reply and its notifications, as a real server orders them.
    [[nodiscard]] std::unique_lock<std::mutex> HoldGameRequests();

    void SendNotification(u32 nCode, std::span<const u8> data);
    // The text the game view shows as its mobile-app code (NTF_QR_CODE_TEXT): 32 bytes of zero,
    // then the text and its terminating zero.
    void SendQrCodeText(std::string_view text);
    [[nodiscard]] static std::vector<u8> MakeQrCodeTextRecord(std::string_view text);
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
    // Every request so far, and how many (of one code, too), each counted once the table or the
    // server took it.
    [[nodiscard]] std::vector<Request> GetRequests();
    [[nodiscard]] std::size_t GetRequestCount() const { return m_requests.GetCount(); }
    [[nodiscard]] std::size_t GetRequestCount(u32 nCode);
    // For a long run: only the last requests of so many are kept for GetRequests and WaitRequest;
    // the counts stay whole.
    void KeepLastRequests(std::size_t nLimit) { m_requests.KeepLast(nLimit); }
    // Requests whose code the server does not know or whose record has a wrong length.
    [[nodiscard]] u32 GetMalformedCount();

    // The record lengths a request of the code may have; empty for a code the server does not know.
    [[nodiscard]] static std::vector<u32> GetRecordLengths(u32 nCode);

private:
    void HandleRequest(TestFrameServer& server, const TestFrameServer::Request& request);
    // The scripted answer of the code, the safe box's, or the default one; a notification to
    // send after the reply when the safe box changed.
    [[nodiscard]] Answer TakeAnswer(const Request& request, std::vector<u8>& notification);
    [[nodiscard]] bool TakeScripted(u32 nCode, Answer& answer);
    [[nodiscard]] bool AnswerFromSafeBox(const Request& request, Answer& answer,
                                         std::vector<u8>& notification);
    void SendMatchFollowUp(u32 nCode);
    void SendGameAnswer(TestFrameServer& server, const TestFrameServer::Request& frameRequest,
                        const Answer& answer, const std::vector<Notice>& followUps);
    void RelayChatRequest(std::span<const u8> data);
    // The change of table the client asked for and the server granted, told.
    void SendTableChange(TestFrameServer& server, const Request& request);

    std::mutex m_lock;
    u32 m_nMajor = 6;
    u32 m_nMinor = 0;
    std::map<u32, Answer> m_answers;
    std::map<u32, std::deque<Answer>> m_queuedAnswers;
    std::map<u32, SafeBoxAccount> m_safeBoxes;
    ArrivalLog<Request> m_requests;
    std::map<u32, std::size_t> m_requestCounts;
    u32 m_nMalformed = 0;
    MatchFollowUps m_matchFollowUps = MatchFollowUps::Off;
    u32 m_nChatRelayCode = 0;
    std::optional<OtherTable> m_otherTable;
    // Held while the game takes a request and its answer goes out, so that a table leaving the
    // server waits for it and nothing the game sends meanwhile overtakes the answer.
    std::mutex m_gameLock;
    IGameTable* m_pGameTable = nullptr;
    // Last, so that its thread ends before the state it uses goes.
    TestFrameServer m_frames;
};
