#include "platform/comm/DeliveryCount.h"

#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace
{

constexpr u32 LONG_WAIT_MS = 30000;

TEST(DeliveryCountTest, TicketsCountInWhenMadeAndOutWhenTheyGoOrMove)
{
    const CDeliveryCount::Holder pCount = CDeliveryCount::Create();
    EXPECT_EQ(pCount->GetCount(), 0u);
    {
        CDeliveryTicket first(*pCount);
        CDeliveryTicket second(*pCount);
        EXPECT_EQ(pCount->GetCount(), 2u);
        // A move hands the ticket on without counting; a ticket assigned over counts its own out.
        CDeliveryTicket moved(std::move(first));
        EXPECT_EQ(pCount->GetCount(), 2u);
        moved = std::move(second);
        EXPECT_EQ(pCount->GetCount(), 1u);
        moved = CDeliveryTicket();
        EXPECT_EQ(pCount->GetCount(), 0u);
        CDeliveryTicket again(*pCount);
        EXPECT_EQ(pCount->GetCount(), 1u);
    }
    EXPECT_EQ(pCount->GetCount(), 0u);
}

// The records a socket posted may be freed after the socket: the count stays until the last of
// them goes (the sanitizers see a use after its end or a count never freed).
TEST(DeliveryCountTest, TicketsOutliveTheSocketsHold)
{
    std::vector<CDeliveryTicket> tickets;
    {
        const CDeliveryCount::Holder pCount = CDeliveryCount::Create();
        for (int i = 0; i < 3; ++i)
            tickets.emplace_back(*pCount);
    }
    tickets.pop_back();
    std::thread last([moved = std::move(tickets)]() mutable { moved.clear(); });
    last.join();
}

TEST(DeliveryCountTest, AWaiterWakesWhenAnotherThreadFreesTheRecordsAndTimesOutOtherwise)
{
    const CDeliveryCount::Holder pCount = CDeliveryCount::Create();
    std::vector<CDeliveryTicket> tickets;
    for (int i = 0; i < 4; ++i)
        tickets.emplace_back(*pCount);
    EXPECT_TRUE(pCount->WaitBelow(5, 0));
    EXPECT_FALSE(pCount->WaitBelow(4, 1));
    // The freeing thread may run before the wait begins or while it sleeps: either way the wait
    // ends long before its time-out.
    std::thread receiver([&] { tickets.clear(); });
    EXPECT_TRUE(pCount->WaitBelow(1, LONG_WAIT_MS));
    receiver.join();
    EXPECT_EQ(pCount->GetCount(), 0u);
}

// Records freed on several threads while the worker waits on and off: every one is counted out.
TEST(DeliveryCountTest, RecordsFreedOnManyThreadsWhileTheWorkerWaitsAreAllCountedOut)
{
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 2000;
    const CDeliveryCount::Holder pCount = CDeliveryCount::Create();
    std::vector<std::vector<CDeliveryTicket>> batches(THREADS);
    for (auto& batch : batches)
        for (int i = 0; i < PER_THREAD; ++i)
            batch.emplace_back(*pCount);
    std::vector<std::thread> receivers;
    for (auto& batch : batches)
        receivers.emplace_back(
            [&batch]
            {
                while (!batch.empty())
                    batch.pop_back();
            });
    for (u32 nBound = THREADS * PER_THREAD; nBound > 0; nBound /= 2)
        EXPECT_TRUE(pCount->WaitBelow(nBound, LONG_WAIT_MS));
    EXPECT_TRUE(pCount->WaitBelow(1, LONG_WAIT_MS));
    for (std::thread& receiver : receivers)
        receiver.join();
    EXPECT_EQ(pCount->GetCount(), 0u);
}

} // namespace
