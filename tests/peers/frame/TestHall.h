#pragma once

#include "host/HallLink.h"
#include "host/Process.h"
#include "host/Types.h"
#include "platform/comm/CryptKeys.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RoomRecords.h"
#include "tests/support/ArrivalLog.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A game hall for the client, on a thread of its own: its window is published on the hall link,
// it starts the client with the hall's command line, answers the client's announcement with the
// enter data and its web-sign requests as the platform's hall does, sends the records a test asks
// for, and keeps every message and record the client sends it (requests deciphered).
class TestHall
{
public:
    // How the hall answers a web-sign request.
    enum class SignMode
    {
        Answer,  // at once, with the request's id
        Late,    // after the delay
        WrongId, // at once, with another id
        Silent   // not at all
    };

    struct Received
    {
        u32 nMessage = 0;
        u32 wParam = 0;
        u32 lParam = 0;
        u32 nKind = 0;
        std::vector<u8> bytes; // kind 11 deciphered
    };

    explicit TestHall(const CryptKey& key = GetDefaultCryptKey(CryptKeyKind::Hall));
    ~TestHall();
    TestHall(const TestHall&) = delete;
    TestHall& operator=(const TestHall&) = delete;

    [[nodiscard]] bool Start();
    void Stop();
    [[nodiscard]] host::RemoteToken GetToken() const { return m_token; }

    // The enter data (plain) that answers the client's window; none unless set.
    void SetEnterData(std::vector<u8> plain);
    void SetWebSign(SignMode mode, std::string sign, u32 nDelayMs = 0);
    // The record a user-detail request (0x9108) for its user is answered with; users without
    // one get no answer.
    void SetUserDetails(const PlayerRecord& record);
    // Called on the hall's thread with every message and record it receives, as it receives it.
    void SetObserver(std::function<void(const Received&)> observer);

    // Table-mode enter data: the room, the table with the counts of the records, the records,
    // and the '|' list (its first 360 bytes, zero-padded) when the room says it has one.
    [[nodiscard]] static std::vector<u8> BuildTableEnterData(const RoomRecord& room, TableRecord table,
                                                             std::span<const PlayerRecord> seated,
                                                             std::span<const PlayerRecord> onlookers,
                                                             std::string_view hallList = {});
    static constexpr u32 SAMPLE_ROOM = 9;
    // The player the test hall program sends to its table of the sample room, in its chair.
    static constexpr u32 SAMPLE_USER_ID = 501;
    static constexpr u32 SAMPLE_CHAIR = 1;
    static constexpr u32 SAMPLE_TABLE = 3;
    // The sample player's nickname, and the game's display name the test hall program gives.
    static constexpr const char* SAMPLE_NICKNAME = "我";
    static constexpr const char* SAMPLE_GAME_NAME = "四川麻将";
    // A table of the sample room: me at my chair and player 600 "对手" at another, no onlookers,
    // the room's names and hosts filled in.
    [[nodiscard]] static std::vector<u8> BuildSampleEnterData(u32 nMyUserId, u32 nMyChair, u32 nTableNo);
    // What the hall tells a client it sends to a table: game 7, the user at the chair of the
    // table, and the game server on this machine at the port when one is given.
    [[nodiscard]] static HallCommandLine TableFields(i32 nUserId, i32 nTableNo, i32 nChair,
                                                     i32 nServerPort = 0);
    // The client's command line, '|'-separated, with this hall's window in field 3; its user is
    // the one the web-sign answers name.
    [[nodiscard]] std::string BuildCommandLine(HallCommandLine fields);
    [[nodiscard]] host::ProcessId Launch(const std::string& program, const std::string& commandLine) const;

    // A record of the kind, enciphered, to a window of the client, named as sent by the hall.
    bool SendToClient(host::RemoteToken window, u32 nKind, std::span<const u8> plain, u32 nTimeoutMs = 5000);
    // The client's main window, as its last announcement named it; 0 before.
    [[nodiscard]] host::RemoteToken GetClientWindow() const;

    // The next message or record, in the order they came.
    [[nodiscard]] bool WaitReceived(Received& out, u32 nTimeoutMs);
    // The first one not yet taken of that message (and kind, for copy data), skipping others.
    [[nodiscard]] bool WaitFor(u32 nMessage, u32 nKind, Received& out, u32 nTimeoutMs);
    [[nodiscard]] std::vector<Received> GetReceived() const;

private:
    void Run();
    std::intptr_t OnMessage(u32 message, std::uintptr_t wParam, std::intptr_t lParam);
    void AnswerWebSign(u32 nWaitWindow, u32 nRequest);
    void Keep(Received received);

    CryptKey m_key{};
    host::RemoteToken m_token = 0;
    host::MessageHandle m_hWindow = 0;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<u8> m_enterData;
    std::map<u32, PlayerRecord> m_userDetails;
    SignMode m_signMode = SignMode::Answer;
    std::string m_sign = "signed";
    u32 m_nSignDelayMs = 0;
    u32 m_nUserId = 0; // the command line's: the id the web-sign answers carry
    std::function<void(const Received&)> m_observer;
    host::RemoteToken m_clientWindow = 0;
    ArrivalLog<Received> m_received;
    bool m_bStarted = false;
    bool m_bFailed = false;
    std::thread m_thread; // last: it ends before what it uses
};
