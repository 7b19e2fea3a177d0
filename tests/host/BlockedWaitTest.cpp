/*
 * Checks that a blocking call keeps running the function given to SetBlockedWaitWork until it
 * ends, be it an event wait, a sleep, a send to another thread or a socket accept. The fixture
 * installs a function that counts its runs, and the thread that ends a wait first holds back until
 * the count reaches 2, so a wait that succeeds must have done the work meanwhile. The atomic
 * counter is shared by both threads and starts from 0 in each test.
 */
#include "host/BlockedWait.h"

#include "host/Clock.h"
#include "host/Messages.h"
#include "host/Socket.h"
#include "host/SyncEvent.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace
{

std::atomic<int> g_nWorkRuns{0};

void CountRun()
{
    ++g_nWorkRuns;
}

// The test thread does blocked-wait work that counts its runs; a helper thread ends each wait
// only after it has seen the work run while the test thread waited.
class BlockedWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Zeroed before the work is installed, so runs left from an earlier test can't release a
        // helper too soon.
        g_nWorkRuns = 0;
        host::SetBlockedWaitWork(CountRun);
    }
    void TearDown() override
    {
        host::SetBlockedWaitWork(nullptr);
        // A std::thread destroyed while joinable ends the program, so the helper is joined before
        // the fixture goes.
        JoinHelper();
    }

    void JoinHelper()
    {
        // False when no helper was started or it was joined already, so a test may join early and
        // TearDown can still call this.
        if (m_helper.joinable())
            m_helper.join();
    }

    // Runs action on a helper thread once the work has run twice.
    void AfterWork(std::function<void()> action)
    {
        // One helper per test: assigning over a thread that is still joinable would end the
        // program.
        m_helper = std::thread(
            [action = std::move(action)]
            {
                while (g_nWorkRuns.load() < 2)
                    std::this_thread::yield();
                action();
            });
    }

private:
    std::thread m_helper;
};

TEST_F(BlockedWaitTest, EventWaitsDoTheWorkUntilTheEventComes)
{
    host::SyncEvent event(host::EventReset::Automatic);
    AfterWork([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(5000));
    EXPECT_GE(g_nWorkRuns.load(), 2);
    // An automatic event is used up by the wait that succeeds, so it reads as not set afterwards.
    EXPECT_FALSE(event.IsSet());
}

TEST_F(BlockedWaitTest, EitherWaitTellsWhichEventCameWhileDoingTheWork)
{
    host::SyncEvent first(host::EventReset::Manual);
    host::SyncEvent second(host::EventReset::Manual);
    AfterWork([&] { second.Set(); });
    // The result is the position of the event that came: 1 stands for second.
    EXPECT_EQ(host::SyncEvent::WaitEither(first, second, 5000), 1);
}

TEST_F(BlockedWaitTest, AWaitThatTimesOutKeepsItsFullLength)
{
    host::SyncEvent event(host::EventReset::Manual);
    const u32 nStart = host::GetTickCount32();
    EXPECT_FALSE(event.Wait(60));
    // Unsigned subtraction gives the right span even if the tick count wraps past zero during the
    // wait.
    EXPECT_GE(host::GetTickCount32() - nStart, 60u);
    EXPECT_GE(g_nWorkRuns.load(), 2);

    g_nWorkRuns = 0;
    host::Sleep(50);
    EXPECT_GE(g_nWorkRuns.load(), 2);
    // Waiting no time at all looks once and does no work.
    g_nWorkRuns = 0;
    EXPECT_FALSE(event.Wait(0));
    EXPECT_EQ(g_nWorkRuns.load(), 0);
}

TEST_F(BlockedWaitTest, ASendToAnotherThreadDoesTheWorkUntilTheOwnerAnswers)
{
    // Atomic because the owner thread creates the handle while the test thread polls for it.
    std::atomic<host::MessageHandle> hReceiver{0};
    host::SyncEvent done(host::EventReset::Manual);
    std::thread owner(
        [&]
        {
            hReceiver = host::CreateMessageHandle([](u32, std::uintptr_t wParam, std::intptr_t)
                                                  { return static_cast<std::intptr_t>(wParam + 1); });
            // Answers only once the sender was seen working while it waits.
            while (g_nWorkRuns.load() < 2)
                std::this_thread::yield();
            // The owner must keep pumping for the sent message to reach its handler, which answers
            // 41 with 42. It stops once done is set, after the reply is in.
            while (!done.IsSet())
                (void)host::PumpMessages();
            host::DestroyMessageHandle(hReceiver);
        });
    while (hReceiver.load() == 0)
        std::this_thread::yield();
    std::intptr_t nResult = 0;
    EXPECT_TRUE(host::SendMessageTimeout(hReceiver, host::WM_USER, 41, 0, 5000, &nResult));
    EXPECT_EQ(nResult, 42);
    done.Set();
    owner.join();
}

TEST_F(BlockedWaitTest, ASocketWaitDoesTheWorkUntilThePeerComes)
{
    u16 nPort = 0;
    const host::SocketHandle hListener = host::ListenOnLoopback(nPort);
    ASSERT_NE(hListener, host::INVALID_SOCKET_HANDLE);
    const host::SocketHandle hClient = host::CreateTcpSocket();
    AfterWork(
        [&] {
            (void)host::ConnectSocket(hClient, host::GetLoopbackAddress(), host::HostToNetwork16(nPort),
                                      5000);
        });
    const host::SocketHandle hAccepted = host::AcceptSocket(hListener, 5000);
    EXPECT_NE(hAccepted, host::INVALID_SOCKET_HANDLE);
    // The helper may still be inside ConnectSocket, so it has to finish before the client socket
    // is closed under it.
    JoinHelper();
    host::CloseSocket(hAccepted);
    host::CloseSocket(hClient);
    host::CloseSocket(hListener);
}

TEST_F(BlockedWaitTest, AWaitInsideTheWorkDoesNotRunItAgain)
{
    // Static, so the lambda below can use them without a capture and still convert to a plain
    // function pointer. They keep their values between runs, hence the resets.
    static std::atomic<int> s_nDepth{0};
    static std::atomic<int> s_nDeepest{0};
    s_nDepth = 0;
    s_nDeepest = 0;
    host::SetBlockedWaitWork(
        []
        {
            // Depth goes up on entry and down after the inner sleep. If that sleep ran the work
            // again, the nested run would record 2.
            s_nDeepest = std::max(s_nDeepest.load(), ++s_nDepth);
            host::Sleep(20);
            --s_nDepth;
        });
    host::Sleep(60);
    EXPECT_EQ(s_nDeepest.load(), 1);
}

} // namespace
