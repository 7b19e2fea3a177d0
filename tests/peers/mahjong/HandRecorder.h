#pragma once

#include "host/Types.h"
#include "tests/peers/frame/TestHall.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A hand as the client at one chair heard it: every notification the table told that client,
// with its time on the process clock (the test clock while one stands), kept until the hand ends
// and then saved as a room-layout replay in the client's replays folder, in the folder and under
// the name its replay screens list it by: <folder>/<user id>/<game name>/<game name>_<time>.kvrep.
class HandRecorder
{
public:
    static constexpr int CHAIRS = 4;

    // What the table does not know of the client.
    struct Settings
    {
        // The client's replays folder, a path of this machine; empty records nothing.
        std::string folder;
        // The game the client plays, as the test hall starts it.
        std::string gameCode = "vohq";
        u32 nGameId = 7;
        i32 nVersionMajor = 6;
        i32 nVersionMinor = 0;
        std::string gameName = TestHall::SAMPLE_GAME_NAME;
        // The recording user's nickname, also in the folder's user.text.
        std::string nickname = TestHall::SAMPLE_NICKNAME;
    };

    // The table the hand is played at and the chair recorded.
    struct Table
    {
        u32 nRoomId = 0;
        u32 nTableNo = 0;
        bool bSilver = false;
        u32 nChair = 0;
        std::array<u32, CHAIRS> userIds{};
    };

    // The recording starts now.
    HandRecorder(Settings settings, const Table& table);

    void Record(u32 nCode, std::span<const u8> data);
    // A notification recorded only once RecordHeld is called, at its time then.
    void Hold(u32 nCode, std::span<const u8> data);
    void RecordHeld();
    // The file written; empty, and said on stderr, when it could not be. The recording stays, so
    // that a second save writes the same hand.
    [[nodiscard]] std::string Save();
    // The file's bytes as Save writes them, stamped with the local time now.
    [[nodiscard]] std::vector<u8> BuildFile() const;

private:
    struct Event
    {
        u32 nTime = 0;
        u32 nCode = 0;
        std::vector<u8> data;
    };

    // The table record: the room and table, the four seats, and from the hand's start record the
    // round, the base stakes and the banker.
    [[nodiscard]] std::vector<u8> BuildTableRecord() const;
    [[nodiscard]] std::vector<u8> BuildPlayerRecord(u32 nChair) const;

    Settings m_settings;
    Table m_table;
    u32 m_nStartTick = 0;
    u32 m_nStartDate = 0;
    u32 m_nStartTime = 0;
    std::vector<Event> m_events;
    std::optional<Event> m_held;
};
