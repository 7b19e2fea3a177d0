#pragma once

// Whole hands end to end, the fixture: the variant's application as main() starts it for the hall, on SDL's
// offscreen driver with the generated skins, against the test game server with its computer seats
// on their own thread over real sockets. One process clock, which the test advances a frame at a
// time, drives the engine, the host timers and the server's rule waits alike, so that a hand costs
// its frames and not its minutes; auto-play starts as a player's does, when his throw's clock runs
// out.
#include "engine/core/EngineModule.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "host/Clock.h"
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "host/media/InputInjection.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/OwnRowLook.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/peers/mahjong/ComputerSeats.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/app/CountedConnection.h"
#include "tests/variant/ProgramWindowFixture.h"
#include "variant/ResultDialog.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantConnection.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace program_window_test
{
// The program's application with its requests counted, so that the test knows when the server has
// taken everything the client sent.
class CountedProgramApp : public ProgramApp
{
public:
    [[nodiscard]] CGameConnection* GetConnection() override { return &connection; }

    CountedConnection<CVariantConnection> connection;
};

// The words of the end record the hand's checks read: each seat's settlement as the rules worked
// it out, its score change, and its silver change before and after the fee.
constexpr std::size_t END_SETTLEMENT_WORD = 14;
constexpr std::size_t END_SCORE_WORD = 40;
constexpr std::size_t END_SILVER_WORD = 48;
constexpr std::size_t END_FEE_SILVER_WORD = 56;

inline std::array<i32, TestMahjongTable::CHAIRS> EndWords(const std::vector<u8>& record, std::size_t nFirst)
{
    std::array<i32, TestMahjongTable::CHAIRS> words{};
    if (record.size() >= (nFirst + words.size()) * 4)
        std::memcpy(words.data(), record.data() + nFirst * 4, sizeof(words));
    return words;
}

inline i32 Sum(const std::array<i32, TestMahjongTable::CHAIRS>& values)
{
    return std::accumulate(values.begin(), values.end(), 0);
}

class ClockedRunFixture : public ProgramRunFixture
{
protected:
    // No pace for people: the seats act as soon as their thread comes round.
    static constexpr u32 COMPUTER_PACE_MS = 1;
    // The clock's step per round of the test, the engine's frame.
    static constexpr u32 FRAME_MS = 20;
    // Far past a hand's length on the clock (every throw waited out), spent only when one stops.
    static constexpr u32 HAND_CLOCK_MS = 10 * 60 * 1000;
    // Long enough on the clock for every effect of a hand's end to have run out.
    static constexpr u32 SETTLE_CLOCK_MS = 5000;
    // How long the soak lets a hand stand before the server ends it.
    static constexpr u32 STALL_CLOCK_MS = 3 * 60 * 1000;

    [[nodiscard]] bool LeavesOutAPackage() const override { return false; }

    explicit ClockedRunFixture(u32 nFirstSeed) : ProgramRunFixture(COMPUTER_PACE_MS, nFirstSeed) {}

    void SetUp() override
    {
        m_pClock = std::make_unique<host::TestClock>();
        ProgramRunFixture::SetUp();
    }

    void TearDown() override
    {
        ProgramRunFixture::TearDown();
        m_pClock.reset();
    }

    // One round: once the server has taken all the client sent, the clock moves a frame and the
    // window's messages run (the frame timer among them).
    [[nodiscard]] bool Tick()
    {
        if (!WaitUntil([&] { return server.GetRequestCount() >= m_pCounted->connection.GetSentCount(); }))
            return false;
        m_pClock->Advance(FRAME_MS);
        static_cast<void>(host::PumpMessages());
        if (m_onFrame)
            m_onFrame();
        return true;
    }

    // Rounds until the condition holds, for at most that much of the clock.
    template <class Condition>
    [[nodiscard]] bool PlayUntil(Condition condition, u32 nClockMs)
    {
        for (u32 nSpent = 0; nSpent < nClockMs; nSpent += FRAME_MS)
        {
            if (condition())
                return true;
            if (!Tick())
                return false;
        }
        return condition();
    }

    // Real time for what the window system and the sockets bring, the clock standing.
    template <class Condition>
    [[nodiscard]] bool PumpWithClockStill(Condition condition)
    {
        return PumpUntil(condition);
    }

    void StartAtTheTable(std::unique_ptr<CountedProgramApp> pCounted = std::make_unique<CountedProgramApp>())
    {
        m_pCounted = pCounted.get();
        ASSERT_TRUE(StartProgram(std::move(pCounted)));
        ASSERT_TRUE(PlayUntil(
            [&]
            {
                m_pView = dynamic_cast<CVariantMainView*>(pApp->GetMainGame());
                return m_pView != nullptr && IsButtonEnabled(*m_pView, CMahjongView::BTN_START);
            },
            HAND_CLOCK_MS))
            << "the table screen never showed the start button";
        const RoundHistory& history = pApp->GetRoundHistory();
        std::copy(std::begin(history.nTotals), std::begin(history.nTotals) + TestMahjongTable::CHAIRS,
                  m_firstTotals.begin());
    }

    // One engine frame more than now.
    void NextFrame()
    {
        const auto* pObjects =
            static_cast<const engine::EngineModule*>(Core().FindModule(engine::MODULE_ID_OBJECT));
        const u32 nLast = pObjects->GetLastTickTime();
        ASSERT_TRUE(PlayUntil([&] { return pObjects->GetLastTickTime() != nLast; }, 1000));
    }

    // The mouse to the node's centre, pressed and released there, each step taken by a frame.
    void ClickCentre(const engine::EngineNode& node)
    {
        const i32 x = static_cast<i32>(node.GetX());
        const i32 y = static_cast<i32>(node.GetY());
        const host::HostWindow& window = *Frame().GetWindow();
        host::InjectMouseMove(window, x, y);
        ASSERT_TRUE(PumpWithClockStill([&] { return Input().mouseX == x && Input().mouseY == y; }));
        NextFrame();
        host::InjectMouseButton(window, host::MouseButton::Left, true, x, y);
        ASSERT_TRUE(PumpWithClockStill([&] { return (Input().flags & engine::INPUT_LBUTTON) != 0; }));
        NextFrame();
        host::InjectMouseButton(window, host::MouseButton::Left, false, x, y);
        ASSERT_TRUE(PumpWithClockStill([&] { return (Input().flags & engine::INPUT_LBUTTON) == 0; }));
        NextFrame();
    }

    [[nodiscard]] CResultDialog* FindShownResult() const
    {
        const u32 nStage = pApp->pOpened->GetId();
        for (u32 nId = nStage; nId < nStage + 5000; ++nId)
            if (auto* pDialog = pApp->pOpened->FindChild<CResultDialog>(nId);
                pDialog != nullptr && pDialog->IsShown())
                return pDialog;
        return nullptr;
    }

    // Where a stopped hand stands: the server's view of the player and his last requests.
    [[nodiscard]] std::string DescribeStop()
    {
        std::string text =
            ": " + seats.DescribeHand() + ", holding " + std::to_string(seats.GetPlayerTileCount()) +
            ", auto-play " + std::to_string(m_pView->IsAutoPlay()) + ", own row " +
            std::to_string(CountOwnStanding(*m_pView)) + ", drawn place " +
            std::to_string(m_pView->HasDrawnTile(CMahjongView::OWN_SEAT)) + ", clock " +
            std::to_string(m_pView->GetClockDirection()) + " at " + std::to_string(m_pView->GetCountdown()) +
            ", pending " + std::to_string(m_pView->GetPendingClaim()) + ", last requests";
        const std::vector<TestGameServer::Request> requests = server.GetRequests();
        for (std::size_t i = requests.size() > 12 ? requests.size() - 12 : 0; i < requests.size(); ++i)
            text += " " + std::to_string(requests[i].nCode);
        return text;
    }

    // The codes the server refused in the last hand, and where it stands.
    [[nodiscard]] std::string DescribeRefused() const
    {
        std::string text = ": refused";
        static_cast<void>(seats.ReadTable(
            [&](const TestMahjongTable& table)
            {
                for (const u32 nCode : table.GetRefusedCodes())
                    text += " " + std::to_string(nCode);
            }));
        return text + ", " + seats.DescribeHand();
    }

    // A hand from the start button to its result, played by auto-play once the first throw's
    // clock has run out; the result's rows are the server's, and its end record sums to zero.
    void PlayOneHand(std::size_t nHand)
    {
        ASSERT_TRUE(
            PlayUntil([&] { return IsButtonEnabled(*m_pView, CMahjongView::BTN_START); }, HAND_CLOCK_MS))
            << "hand " << nHand << ": no start button";
        ClickCentre(*m_pView->GetButton(CMahjongView::BTN_START));
        ASSERT_TRUE(PlayUntil([&] { return seats.GetHandsDealt() == nHand; }, HAND_CLOCK_MS))
            << "hand " << nHand << " not dealt";
        CResultDialog* pResult = nullptr;
        bool bAutoPlay = false;
        const auto isOver = [&]
        {
            bAutoPlay = bAutoPlay || m_pView->IsAutoPlay() != 0;
            return (pResult = FindShownResult()) != nullptr;
        };
        if (m_bEndStalledHands && !PlayUntil(isOver, STALL_CLOCK_MS))
        {
            m_stalled.push_back("hand " + std::to_string(nHand) + DescribeStop());
            seats.EndHandNow();
        }
        ASSERT_TRUE(PlayUntil(isOver, HAND_CLOCK_MS)) << "hand " << nHand << " did not end" << DescribeStop();
        ASSERT_TRUE(seats.IsHandOver());
        EXPECT_TRUE(bAutoPlay) << "hand " << nHand << ": auto-play never came on";

        const std::vector<u8> record = seats.GetEndRecord();
        const std::array<i32, TestMahjongTable::CHAIRS> scores = EndWords(record, END_SCORE_WORD);
        EXPECT_EQ(Sum(scores), 0) << "hand " << nHand;
        EXPECT_EQ(EndWords(record, END_SETTLEMENT_WORD), seats.GetScores()) << "hand " << nHand;
        EXPECT_EQ(Sum(EndWords(record, END_SILVER_WORD)) + Sum(EndWords(record, END_FEE_SILVER_WORD)), 0)
            << "hand " << nHand;
        const std::array<i32, TestMahjongTable::CHAIRS> totals = seats.GetEndTotals();
        ASSERT_NE(pResult->GetUserList(), nullptr);
        for (i32 nSeat = 0; nSeat < TestMahjongTable::CHAIRS; ++nSeat)
        {
            const CResultListItem* pRow = pResult->GetUserList()->GetRowObject(nSeat);
            ASSERT_NE(pRow, nullptr) << nSeat;
            EXPECT_EQ(pRow->GetPlayerLine().nTotal, totals[static_cast<std::size_t>(nSeat)])
                << "hand " << nHand << " seat " << nSeat;
        }
        for (std::size_t nChair = 0; nChair < scores.size(); ++nChair)
            m_runningScores[nChair] += scores[nChair];
        const RoundHistory& history = pApp->GetRoundHistory();
        for (std::size_t nChair = 0; nChair < scores.size(); ++nChair)
            EXPECT_EQ(history.nTotals[nChair] - m_firstTotals[nChair], m_runningScores[nChair])
                << "hand " << nHand << " chair " << nChair;
        EXPECT_EQ(seats.GetMalformedCount(), 0u) << "hand " << nHand;
        EXPECT_EQ(seats.GetRefusedCount(), 0u) << "hand " << nHand << DescribeRefused();

        ClickCentre(*pResult->GetOkButton());
        ASSERT_TRUE(PlayUntil([&] { return !pResult->IsShown(); }, 10'000)) << "the result stayed";
    }

    // What a test looks at on the screen after each round.
    std::function<void()> m_onFrame;
    // The clock runs on until the effects still running at a hand's end (sparkles, particles)
    // are over.
    void SettleEffects()
    {
        ASSERT_FALSE(PlayUntil([] { return false; }, SETTLE_CLOCK_MS));
    }

    // The bytes of the requests the test server keeps, which the process's heap holds beside
    // the client's.
    [[nodiscard]] std::size_t CountKeptRequestBytes()
    {
        std::size_t nBytes = 0;
        for (const TestGameServer::Request& request : server.GetRequests())
            nBytes += sizeof(request) + request.data.capacity();
        return nBytes;
    }

    CVariantMainView* m_pView = nullptr;     // owned by the object module
    CountedProgramApp* m_pCounted = nullptr; // pApp
    std::array<i32, TestMahjongTable::CHAIRS> m_firstTotals{};
    // The soak ends a hand that stops at the server and goes on, keeping where each stopped.
    bool m_bEndStalledHands = false;
    std::vector<std::string> m_stalled;
    std::array<i32, TestMahjongTable::CHAIRS> m_runningScores{};

private:
    std::unique_ptr<host::TestClock> m_pClock;
};

} // namespace program_window_test
