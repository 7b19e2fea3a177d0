#pragma once

#include "host/SyncEvent.h"
#include "host/Types.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/mahjong/TestMahjongTable.h"

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The table of the test game server program: three computer seats around the test hall's player
// (TestHall's sample table). Each ready request of the player deals a hand, and on a thread of
// their own the computer seats take their turns at the pace while the player plays his. The hands
// are shuffled from the seed given and the ones after it, or from the clock.
class ComputerSeats
{
public:
    static constexpr u32 SEED_FROM_CLOCK = 0;

    ComputerSeats(TestGameServer& server, u32 nPaceMs, u32 nFirstSeed = SEED_FROM_CLOCK);
    // Stops the seats and takes the table from the server.
    ~ComputerSeats();
    ComputerSeats(const ComputerSeats&) = delete;
    ComputerSeats& operator=(const ComputerSeats&) = delete;

    // The hands dealt from now on: the debug deal file's (a test.ini path; empty: shuffled), and
    // what the computer seats declare when their hand allows it.
    struct FixedDeal
    {
        std::string testIni;
        std::array<TestMahjongTable::Declaration, TestMahjongTable::CHAIRS> declarations{};
    };
    void DealFrom(FixedDeal deal);

    void Start();
    void Stop();
    // The first hand is dealt as soon as the player has sat, without his ready, as a table that
    // starts when it is full: for a client that no one clicks. Before Start.
    void DealFirstHandOnEntry() { m_bDealOnEntry = true; }
    // Each later hand the player plays is saved as his replay into the client's replays folder.
    void SetReplayFolder(std::string folder);

    // The hands dealt so far, and of the last one: whether it is over, its end totals as the end
    // record gives them, and the requests of the player it refused or found malformed.
    [[nodiscard]] std::size_t GetHandsDealt() const;
    [[nodiscard]] bool IsHandOver() const;
    [[nodiscard]] std::array<i32, TestMahjongTable::CHAIRS> GetEndTotals() const;
    // The last hand's end record whole, and the scores the rules' settlement gave it.
    [[nodiscard]] std::vector<u8> GetEndRecord() const;
    [[nodiscard]] std::array<i32, TestMahjongTable::CHAIRS> GetScores() const;
    [[nodiscard]] u32 GetRefusedCount() const;
    [[nodiscard]] u32 GetMalformedCount() const;
    // The player's turn is to throw (a win or a kong would do too), and the tiles he holds.
    [[nodiscard]] bool IsPlayerToThrow() const;
    [[nodiscard]] std::size_t GetPlayerTileCount() const;
    // The hand ends now, as when the wall has run out.
    void EndHandNow();
    // Where the hand stands, for a test's failure: whose turn, what the table awaits of the player.
    [[nodiscard]] std::string DescribeHand() const;
    // What the test reads of the last hand's table, under the seats' lock; false without a hand.
    template <class Reader>
    bool ReadTable(Reader reader) const
    {
        const std::lock_guard lock(m_lock);
        if (!m_pTable)
            return false;
        reader(static_cast<const TestMahjongTable&>(*m_pTable));
        return true;
    }
    // The tile a computer seat would throw from the player's hand now; -1 without a hand.
    [[nodiscard]] i32 SuggestPlayerThrow();

private:
    void Run();
    [[nodiscard]] bool IsHandWanted() const;
    void Deal();

    TestGameServer& m_server;
    const u32 m_nPaceMs;
    const u32 m_nFirstSeed;
    bool m_bDealOnEntry = false;
    host::SyncEvent m_stop{host::EventReset::Manual};
    mutable std::mutex m_lock;
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nHandsDealt = 0;
    FixedDeal m_fixedDeal;
    std::string m_replayFolder;
    std::thread m_thread; // last: it ends before what it uses
};
