/*
 * Plays the other chairs of the sample table on a thread that wakes once per pace. Each wake
 * either deals a hand, when none is running and the player's requests call for one, or lets the
 * running table make one move. One mutex guards the table, the hand count and the deal settings,
 * so the test's thread can query or end a hand between two moves. A table lives on after its hand
 * is over, until the next deal replaces it, which is why the results stay readable.
 */
#include "tests/peers/mahjong/ComputerSeats.h"

#include "host/Clock.h"
#include "platform/frame/RequestCodes.h"
#include "tests/peers/frame/TestHall.h"

#include <cstdio>
#include <utility>
#include <vector>

ComputerSeats::ComputerSeats(TestGameServer& server, u32 nPaceMs, u32 nFirstSeed)
    : m_server(server), m_nPaceMs(nPaceMs), m_nFirstSeed(nFirstSeed)
{
}

ComputerSeats::~ComputerSeats()
{
    Stop();
}

void ComputerSeats::DealFrom(FixedDeal deal)
{
    // Deal copies these settings when it builds a table, so a running hand keeps its own and every
    // later hand uses the new ones.
    const std::lock_guard lock(m_lock);
    m_fixedDeal = std::move(deal);
}

void ComputerSeats::Start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
}

void ComputerSeats::Stop()
{
    // The event ends the wait in Run at once instead of after the rest of the pace. The join comes
    // before the lock is taken, because Run takes the same lock on each round and a join under it
    // could wait forever.
    m_stop.Set();
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard lock(m_lock);
    if (m_pTable)
        m_pTable->Detach();
}

void ComputerSeats::Run()
{
    // The wait is both the pace and the stop signal: a timeout plays one round, a set event leaves
    // the loop.
    while (!m_stop.Wait(m_nPaceMs))
    {
        const std::lock_guard lock(m_lock);
        const bool bIdle = !m_pTable || m_pTable->IsHandOver();
        if (bIdle)
        {
            if (IsHandWanted())
                Deal();
            continue;
        }
        // A seat's move waits for the answer to a request of the player the server is sending:
        // a win on his throw must not reach him before his throw's own notices.
        const auto requests = m_server.HoldGameRequests();
        // While the table waits for the player, no computer seat steps; only claims that are
        // overdue are passed.
        if (!m_pTable->IsClientToAct())
            static_cast<void>(m_pTable->Step());
        else
            static_cast<void>(m_pTable->PassOverdueClaims());
    }
}

void ComputerSeats::SetReplayFolder(std::string folder)
{
    const std::lock_guard lock(m_lock);
    m_replayFolder = std::move(folder);
}

// Each ready of the player deals a hand; a table dealing on entry deals the first once he sat.
bool ComputerSeats::IsHandWanted() const
{
    // Called from Run with the lock held, as is Deal; neither takes it again, since the mutex is
    // not recursive.
    if (m_bDealOnEntry && m_nHandsDealt == 0 && m_server.GetRequestCount(REQ_ENTER_TABLE_GAME) > 0)
        return true;
    // Readies are counted over the whole run, so one sent during a hand deals the next hand once
    // this one is over. A hand dealt on entry used no ready and is taken off: with 1 dealt and 0
    // readies, 0 > 0 waits, and the first ready gives 1 > 0 and deals. Subtracting only after a
    // deal keeps the unsigned count from wrapping below zero.
    return m_server.GetRequestCount(REQ_READY) >
           m_nHandsDealt - (m_bDealOnEntry && m_nHandsDealt > 0 ? 1 : 0);
}

void ComputerSeats::Deal()
{
    // The old table leaves the server before the assignment below destroys it.
    if (m_pTable)
        m_pTable->Detach();
    TestMahjongTable::Config config;
    config.nRoomId = TestHall::SAMPLE_ROOM;
    config.nTableNumber = TestHall::SAMPLE_TABLE;
    config.userIds[TestHall::SAMPLE_CHAIR] = TestHall::SAMPLE_USER_ID;
    config.nClientChair = static_cast<i32>(TestHall::SAMPLE_CHAIR);
    config.play = TestMahjongTable::ComputerPlay::Claiming;
    config.bTianJiao = true;
    config.testIni = m_fixedDeal.testIni;
    config.declarations = m_fixedDeal.declarations;
    config.replay.folder = m_replayFolder;
    // The count is still that of the earlier hands, so a first seed of 5 gives 5, 6, 7 for
    // successive hands, and a run can be repeated.
    config.nSeed = m_nFirstSeed == SEED_FROM_CLOCK ? host::GetTickCount32()
                                                   : m_nFirstSeed + static_cast<u32>(m_nHandsDealt);
    m_pTable = std::make_unique<TestMahjongTable>(config);
    m_pTable->Attach(m_server);
    // Counted before the hand starts, so a hand that fails to start still uses up its ready.
    ++m_nHandsDealt;
    if (!m_pTable->StartHand())
        std::fprintf(stderr, "test game server: no hand dealt\n");
}

std::size_t ComputerSeats::GetHandsDealt() const
{
    const std::lock_guard lock(m_lock);
    return m_nHandsDealt;
}

bool ComputerSeats::IsHandOver() const
{
    const std::lock_guard lock(m_lock);
    return m_pTable && m_pTable->IsHandOver();
}

std::array<i32, TestMahjongTable::CHAIRS> ComputerSeats::GetEndTotals() const
{
    const std::lock_guard lock(m_lock);
    // Zeros also stand for no table yet; GetHandsDealt tells the two apart.
    return m_pTable ? m_pTable->GetEndTotals() : std::array<i32, TestMahjongTable::CHAIRS>{};
}

std::vector<u8> ComputerSeats::GetEndRecord() const
{
    const std::lock_guard lock(m_lock);
    return m_pTable ? m_pTable->GetEndRecord() : std::vector<u8>{};
}

std::array<i32, TestMahjongTable::CHAIRS> ComputerSeats::GetScores() const
{
    const std::lock_guard lock(m_lock);
    return m_pTable ? m_pTable->GetScores() : std::array<i32, TestMahjongTable::CHAIRS>{};
}

u32 ComputerSeats::GetRefusedCount() const
{
    const std::lock_guard lock(m_lock);
    return m_pTable ? m_pTable->GetRefusedCount() : 0;
}

u32 ComputerSeats::GetMalformedCount() const
{
    const std::lock_guard lock(m_lock);
    return m_pTable ? m_pTable->GetMalformedCount() : 0;
}

i32 ComputerSeats::SuggestPlayerThrow()
{
    const std::lock_guard lock(m_lock);
    return m_pTable ? m_pTable->SuggestThrow(static_cast<i32>(TestHall::SAMPLE_CHAIR)) : -1;
}

bool ComputerSeats::IsPlayerToThrow() const
{
    const std::lock_guard lock(m_lock);
    // The table also waits for the player when he has to draw, answer or repeat, so each of those
    // is ruled out before a throw is expected of him.
    return m_pTable && !m_pTable->IsHandOver() && m_pTable->IsClientToAct() && !m_pTable->IsClientToDraw() &&
           !m_pTable->IsClientToAnswer() && !m_pTable->IsClientToRepeat();
}

std::size_t ComputerSeats::GetPlayerTileCount() const
{
    const std::lock_guard lock(m_lock);
    return m_pTable ? m_pTable->GetHeldTiles(static_cast<i32>(TestHall::SAMPLE_CHAIR)).size() : 0;
}

void ComputerSeats::EndHandNow()
{
    const std::lock_guard lock(m_lock);
    if (m_pTable)
        m_pTable->EndHandNow();
}

std::string ComputerSeats::DescribeHand() const
{
    const std::lock_guard lock(m_lock);
    if (!m_pTable)
        return "no hand";
    // The table is asked directly, because this class's own getters would lock the mutex a second
    // time.
    const TestMahjongTable& table = *m_pTable;
    std::string text =
        "turn " + std::to_string(table.GetTurnChair()) + ", over " + std::to_string(table.IsHandOver()) +
        ", player to act " + std::to_string(table.IsClientToAct()) + " draw " +
        std::to_string(table.IsClientToDraw()) + " answer " + std::to_string(table.IsClientToAnswer()) +
        " repeat " + std::to_string(table.IsClientToRepeat()) + ", tian jiao open " +
        std::to_string(table.IsTianJiaoOpen()) + ", winners " + std::to_string(table.GetWinners().size()) +
        ", pending dances";
    for (i32 nChair = 0; nChair < TestMahjongTable::CHAIRS; ++nChair)
        text += " " + std::to_string(table.GetPendingDance(nChair));
    const std::vector<TestMahjongTable::Notice> sent = table.GetSentNotices();
    text += ", last notices";
    // Starts at the eighth notice from the end: with 11 sent, at index 3. The size test keeps the
    // unsigned subtraction from wrapping when fewer were sent.
    for (std::size_t i = sent.size() > 8 ? sent.size() - 8 : 0; i < sent.size(); ++i)
        text += " " + std::to_string(sent[i].nCode);
    return text;
}
