#include "host/Messages.h"

#include "host/Clock.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace host
{
namespace
{

// A handle that keeps the id of each timer that fires on it.
MessageHandle CreateTimerRecorder(std::vector<u32>& timerIds)
{
    return CreateMessageHandle(
        [&timerIds](u32 message, std::uintptr_t wParam, std::intptr_t)
        {
            if (message == WM_TIMER)
                timerIds.push_back(static_cast<u32>(wParam));
            return 0;
        });
}

// Heap blocks for posted messages, counted so that a test sees every one freed.
std::atomic<int> g_nLiveBlocks{0};

std::uintptr_t NewBlock()
{
    ++g_nLiveBlocks;
    return reinterpret_cast<std::uintptr_t>(new int(7));
}

void ReleaseBlock(const Message& message)
{
    delete reinterpret_cast<int*>(message.wParam);
    --g_nLiveBlocks;
}

TEST(MessagesTest, PostedMessagesRunInOrderOnThePump)
{
    std::vector<u32> seen;
    const MessageHandle handle = CreateMessageHandle(
        [&seen](u32 message, std::uintptr_t wParam, std::intptr_t /*lParam*/)
        {
            seen.push_back(message * 10 + static_cast<u32>(wParam));
            return 0;
        });
    ASSERT_TRUE(PostMessage(handle, WM_USER + 1, 1));
    ASSERT_TRUE(PostMessage(handle, WM_USER + 2, 2));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(seen, (std::vector<u32>{(WM_USER + 1) * 10 + 1, (WM_USER + 2) * 10 + 2}));
    DestroyMessageHandle(handle);
    EXPECT_FALSE(PostMessage(handle, WM_USER, 0));
    EXPECT_FALSE(IsMessageHandle(handle));
}

TEST(MessagesTest, SendFromAnotherThreadWaitsForTheOwnerAndTimesOut)
{
    const MessageHandle handle =
        CreateMessageHandle([](u32 message, std::uintptr_t wParam, std::intptr_t) -> std::intptr_t
                            { return message == WM_USER ? static_cast<std::intptr_t>(wParam * 2) : -1; });
    // Same thread: called at once.
    EXPECT_EQ(SendMessage(handle, WM_USER, 21), 42);

    std::atomic<bool> bTimedOut{false};
    std::thread late(
        [&]
        {
            std::intptr_t nResult = 0;
            bTimedOut = !SendMessageTimeout(handle, WM_USER, 1, 0, 20, &nResult);
        });
    late.join(); // nobody pumped: the send gave up
    EXPECT_TRUE(bTimedOut);
    PumpMessages(); // the late message still runs, its answer unused

    std::atomic<std::intptr_t> nAnswer{0};
    std::thread sender([&] { nAnswer = SendMessage(handle, WM_USER, 50); });
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            PumpMessages();
            return nAnswer != 0;
        }));
    sender.join();
    EXPECT_EQ(nAnswer, 100);
    DestroyMessageHandle(handle);
}

TEST(MessagesTest, TimersFireByIdUntilKilledAndThreadQueuesCarryMessages)
{
    std::vector<u32> timerIds;
    const MessageHandle handle = CreateTimerRecorder(timerIds);
    ASSERT_EQ(SetTimer(handle, 7, 1), 7u);
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            PumpMessages();
            return timerIds.size() >= 2;
        }));
    EXPECT_EQ(timerIds[0], 7u);
    EXPECT_TRUE(KillTimer(handle, 7));
    timerIds.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PumpMessages();
    EXPECT_TRUE(timerIds.empty());
    DestroyMessageHandle(handle);

    MessageHandle worker = 0;
    std::atomic<bool> bReady{false};
    Message received;
    std::thread thread(
        [&]
        {
            worker = GetCurrentThreadHandle();
            bReady = true;
            static_cast<void>(GetThreadMessage(received, 2000));
        });
    while (!bReady)
        std::this_thread::yield();
    EXPECT_TRUE(PostMessage(worker, WM_USER + 33201, 5, 6));
    thread.join();
    EXPECT_EQ(received.message, WM_USER + 33201);
    EXPECT_EQ(received.wParam, 5u);
    EXPECT_EQ(received.lParam, 6);
}

TEST(MessagesTest, AFinishedThreadsQueueRefusesPostsAndReleasesWhatItHeld)
{
    MessageHandle threadHandle = 0;
    MessageHandle windowHandle = 0;
    std::promise<void> ready;
    std::promise<void> posted;
    std::thread first(
        [&]
        {
            threadHandle = GetCurrentThreadHandle();
            windowHandle = CreateMessageHandle([](u32, std::uintptr_t, std::intptr_t) { return 0; });
            ready.set_value();
            posted.get_future().wait();
        });
    ready.get_future().wait();
    ASSERT_TRUE(PostMessage(threadHandle, WM_USER, NewBlock(), 0, ReleaseBlock));
    ASSERT_TRUE(PostMessage(windowHandle, WM_USER, NewBlock(), 0, ReleaseBlock));
    posted.set_value();
    first.join();
    EXPECT_EQ(g_nLiveBlocks, 0);
    EXPECT_FALSE(IsMessageHandle(threadHandle));
    EXPECT_FALSE(IsMessageHandle(windowHandle));
    for (const MessageHandle handle : {threadHandle, windowHandle})
    {
        const Message late{handle, WM_USER, NewBlock(), 0};
        EXPECT_FALSE(PostMessage(handle, late.message, late.wParam, 0, ReleaseBlock));
        ReleaseBlock(late); // a refused post leaves the block to its sender
    }

    // The next thread (which may well get the same thread id) starts with a queue of its own.
    MessageHandle secondHandle = 0;
    bool bGotMessage = true;
    std::thread second(
        [&]
        {
            secondHandle = GetCurrentThreadHandle();
            Message message;
            bGotMessage = GetThreadMessage(message, 0);
        });
    second.join();
    EXPECT_NE(secondHandle, threadHandle);
    EXPECT_FALSE(bGotMessage);
}

TEST(MessagesTest, MessagesDroppedWithTheirReceiverAreReleased)
{
    const MessageHandle destroyed = CreateMessageHandle([](u32, std::uintptr_t, std::intptr_t) { return 0; });
    ASSERT_TRUE(PostMessage(destroyed, WM_USER, NewBlock(), 0, ReleaseBlock));
    DestroyMessageHandle(destroyed);
    EXPECT_EQ(g_nLiveBlocks, 0);

    // The first message's handler destroys its receiver: the second, already taken by the
    // round, is released instead of handled.
    MessageHandle selfDestroying = 0;
    int nHandled = 0;
    selfDestroying = CreateMessageHandle(
        [&](u32, std::uintptr_t wParam, std::intptr_t)
        {
            ++nHandled;
            ReleaseBlock({selfDestroying, WM_USER, wParam, 0});
            DestroyMessageHandle(selfDestroying);
            return 0;
        });
    ASSERT_TRUE(PostMessage(selfDestroying, WM_USER, NewBlock(), 0, ReleaseBlock));
    ASSERT_TRUE(PostMessage(selfDestroying, WM_USER, NewBlock(), 0, ReleaseBlock));
    PumpMessages();
    EXPECT_EQ(nHandled, 1);
    EXPECT_EQ(g_nLiveBlocks, 0);
}

// On a test clock the timers fire as the clock passes them, each period once however far the
// clock jumps, and not at all while it stands.
TEST(MessagesTest, TimersFireAsTheTestClockPassesThem)
{
    TestClock clock;
    std::vector<u32> timerIds;
    const MessageHandle handle = CreateTimerRecorder(timerIds);
    ASSERT_EQ(SetTimer(handle, 1, 1000), 1u);
    ASSERT_EQ(SetTimer(handle, 2, 250), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PumpMessages();
    EXPECT_TRUE(timerIds.empty());
    clock.Advance(249);
    PumpMessages();
    EXPECT_TRUE(timerIds.empty());
    clock.Advance(1);
    PumpMessages();
    EXPECT_EQ(timerIds, std::vector<u32>{2});
    clock.Advance(750);
    PumpMessages();
    EXPECT_EQ(timerIds, (std::vector<u32>{2, 1, 2}));
    // A jump of many periods fires each timer once, and its next period counts from then.
    timerIds.clear();
    clock.Advance(60'000);
    PumpMessages();
    EXPECT_EQ(timerIds.size(), 2u);
    clock.Advance(249);
    PumpMessages();
    EXPECT_EQ(timerIds.size(), 2u);
    DestroyMessageHandle(handle);
}

} // namespace
} // namespace host
