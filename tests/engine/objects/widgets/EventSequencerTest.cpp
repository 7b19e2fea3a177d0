/*
 * Checks that a sequencer lets one event at a time out to its receiver and holds the rest until
 * that one is reported done. Enqueue hands data over, Pass delivers what has been posted, the
 * receiver's onEvent handler reads and frees the copy, and OnDone releases the next event. Both
 * Enqueue and OnDone return 1 while an event is out or held back and 0 when the sequencer is left
 * idle. GetEventBlockCount serves as the ledger of live data copies, so the tests can tell which
 * side has freed what.
 */
#include "engine/objects/widgets/EventSequencer.h"

#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CMD_MATCH_END = 80000011;
constexpr u32 CMD_MATCH_RESULT = 80000012;
constexpr u32 CMD_NOTICE = 80000013;

// Each test starts with an idle sequencer and one receiver. All receivers made by MakeReceiver
// append to the same m_data, so its order is the order of arrival across receivers.
class EventSequencerTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pSequencer = Add(std::make_unique<EventSequencer>());
        m_pReceiver = MakeReceiver();
    }

    // A receiver that keeps each event's data as text and frees the copy, as the stage does.
    OwnerRecorder* MakeReceiver()
    {
        auto* pReceiver = Add(std::make_unique<OwnerRecorder>());
        pReceiver->onEvent = [this](const EngineEvent& event)
        {
            // p1 holds the address of the copy and p2 its length in bytes, so the text is built
            // from both and needs no terminating zero. It must be read before the block is freed
            // below.
            m_data.emplace_back(reinterpret_cast<const char*>(event.p1), event.p2);
            if (event.p2 != 0)
            {
                // Expecting true makes the test fail if the block is unknown or was already freed.
                // An event without data has no block, hence the check on p2.
                EXPECT_TRUE(GetObjects().FreeEventBlock(event.p1));
            }
        };
        return pReceiver;
    }

    // Takes the data by value so that it can be overwritten after the call without touching the
    // test's own string. A null target is sent as id 0, which stands for no receiver.
    u32 Enqueue(const EngineNode* pTarget, u32 nCode, std::string data)
    {
        const u32 nBusy =
            m_pSequencer->Enqueue(pTarget != nullptr ? pTarget->GetId() : 0, nCode, data.data(), data.size());
        // The caller's data may change at once; the events carry copies.
        data.assign(data.size(), '#');
        return nBusy;
    }

    EventSequencer* m_pSequencer = nullptr;
    OwnerRecorder* m_pReceiver = nullptr;
    std::vector<std::string> m_data;
};

TEST_F(EventSequencerTest, EventsGoOutOneAtATimeAsEachIsReportedDone)
{
    EXPECT_EQ(Enqueue(m_pReceiver, CMD_MATCH_END, "end"), 1u);
    EXPECT_EQ(Enqueue(m_pReceiver, CMD_MATCH_RESULT, "result"), 1u);
    EXPECT_EQ(Enqueue(m_pReceiver, CMD_NOTICE, "notice"), 1u);
    EXPECT_TRUE(m_pReceiver->received.empty()) << "posted, not sent";
    const u32 nFirst = Pass();
    // Nothing has been reported done yet, so this extra pass must bring no second event.
    Pass();
    EXPECT_EQ(m_pReceiver->Arrivals(), (std::vector<Arrival>{{nFirst, CMD_MATCH_END}}));
    // OnDone only posts the next event; it arrives in the pass that follows, which is why each
    // time is taken from the Pass after it.
    EXPECT_EQ(m_pSequencer->OnDone(), 1u);
    const u32 nSecond = Pass();
    EXPECT_EQ(m_pSequencer->OnDone(), 1u);
    const u32 nThird = Pass();
    Pass();
    // The third event was the last, so nothing is left to post and the sequencer turns idle.
    EXPECT_EQ(m_pSequencer->OnDone(), 0u);
    EXPECT_FALSE(m_pSequencer->IsBusy());
    EXPECT_EQ(m_pSequencer->OnDone(), 0u) << "done while idle changes nothing";
    EXPECT_EQ(
        m_pReceiver->Arrivals(),
        (std::vector<Arrival>{{nFirst, CMD_MATCH_END}, {nSecond, CMD_MATCH_RESULT}, {nThird, CMD_NOTICE}}));
    EXPECT_EQ(m_data, (std::vector<std::string>{"end", "result", "notice"}));
    EXPECT_EQ(GetObjects().GetEventBlockCount(), 0u);
}

TEST_F(EventSequencerTest, AReceiverThatReportsDoneAsItBeginsGetsTheNextInTheFollowingPass)
{
    // Replaces the fixture's handler, so this one has to free the block itself, and m_data stays
    // empty.
    m_pReceiver->onEvent = [this](const EngineEvent& event)
    {
        GetObjects().FreeEventBlock(event.p1);
        // Reporting done from inside the delivery posts the next event while the pass is still
        // running. It must wait for the following pass, so the arrivals lie exactly PASS_MS apart.
        m_pSequencer->OnDone();
    };
    for (const u32 nCode : {CMD_MATCH_END, CMD_MATCH_RESULT, CMD_NOTICE})
        Enqueue(m_pReceiver, nCode, "x");
    const u32 nFirst = Pass();
    Pass();
    Pass();
    // A fourth pass shows that the three events are not followed by a repeat.
    Pass();
    EXPECT_EQ(m_pReceiver->Arrivals(), (std::vector<Arrival>{{nFirst, CMD_MATCH_END},
                                                             {nFirst + PASS_MS, CMD_MATCH_RESULT},
                                                             {nFirst + 2 * PASS_MS, CMD_NOTICE}}));
    EXPECT_FALSE(m_pSequencer->IsBusy());
}

TEST_F(EventSequencerTest, AnEventWithoutDataCarriesNeitherPointerNorLength)
{
    const char data[] = "ignored";
    // Calls the sequencer directly to pair a valid pointer with length 0. The length decides: no
    // block is made and both p1 and p2 arrive as 0.
    m_pSequencer->Enqueue(m_pReceiver->GetId(), CMD_NOTICE, data, 0);
    Pass();
    ASSERT_EQ(m_pReceiver->received.size(), 1u);
    EXPECT_EQ(m_pReceiver->received[0].event.p1, 0u);
    EXPECT_EQ(m_pReceiver->received[0].event.p2, 0u);
}

TEST_F(EventSequencerTest, AnEventThatReachesNoOneIsFreedAndDoesNotStallTheQueue)
{
    OwnerRecorder* pGone = MakeReceiver();
    OwnerRecorder* pGoneWhileWaiting = MakeReceiver();
    Enqueue(pGone, CMD_MATCH_END, "lost");               // posted, its target removed before the pass
    Enqueue(nullptr, CMD_MATCH_RESULT, "no target");     // never posted
    Enqueue(pGoneWhileWaiting, CMD_NOTICE, "lost too");  // removed while it waits
    Enqueue(m_pReceiver, CMD_MATCH_RESULT, "delivered"); // gets through
    // The event without a target also holds a copy here, because it was queued behind the first
    // one and is only dropped when its turn comes.
    EXPECT_EQ(GetObjects().GetEventBlockCount(), 4u);
    GetRoot().RemoveObject(pGone, EngineObject::Removal::Now);
    GetRoot().RemoveObject(pGoneWhileWaiting, EngineObject::Removal::Now);
    Pass(); // the first is dropped, the second skipped at once, the third posted
    Pass(); // the third is dropped, the fourth posted
    const u32 nDelivered = Pass();
    Pass();
    // Of the four events a single one arrives, in the third pass, as each of the two removed
    // receivers costs a pass and the missing target costs none.
    EXPECT_EQ(m_pReceiver->Arrivals(), (std::vector<Arrival>{{nDelivered, CMD_MATCH_RESULT}}));
    EXPECT_EQ(m_data, std::vector<std::string>{"delivered"});
    EXPECT_EQ(GetObjects().GetEventBlockCount(), 0u) << "every copy was freed";
    EXPECT_TRUE(m_pSequencer->IsBusy()) << "until the receiver reports done";
    EXPECT_EQ(m_pSequencer->OnDone(), 0u);

    // A lone event to no one leaves the sequencer idle for the next.
    EXPECT_EQ(Enqueue(nullptr, CMD_NOTICE, "nobody"), 0u);
    // Returning 1 and arriving in the very next pass shows that the event to no one did not leave
    // the sequencer waiting for a report.
    EXPECT_EQ(Enqueue(m_pReceiver, CMD_NOTICE, "next"), 1u);
    Pass();
    EXPECT_EQ(m_data.back(), "next");
    EXPECT_EQ(GetObjects().GetEventBlockCount(), 0u);
}

TEST_F(EventSequencerTest, SetBusyHoldsEventsUntilDone)
{
    // Marks the sequencer busy although no event is out, so the next one is queued instead of
    // posted.
    m_pSequencer->SetBusy();
    EXPECT_EQ(Enqueue(m_pReceiver, CMD_NOTICE, "held"), 1u);
    Pass();
    EXPECT_TRUE(m_pReceiver->received.empty());
    EXPECT_EQ(m_pSequencer->GetQueuedCount(), 1u);
    // The report ends the hold and posts the waiting event at once; the result is 1 because that
    // event is now out.
    EXPECT_EQ(m_pSequencer->OnDone(), 1u);
    Pass();
    EXPECT_EQ(m_data, std::vector<std::string>{"held"});
}

TEST_F(EventSequencerTest, DestructionFreesTheQueuedCopiesAndLeavesTheOneOutToItsReceiver)
{
    for (const u32 nCode : {CMD_MATCH_END, CMD_MATCH_RESULT, CMD_NOTICE})
        Enqueue(m_pReceiver, nCode, "data");
    EXPECT_EQ(GetObjects().GetEventBlockCount(), 3u);
    // The first event is already posted and the other two are queued. Destruction frees those two
    // copies, 3 - 2 = 1, and the remaining one belongs to the receiver, which frees it on arrival.
    GetRoot().RemoveObject(m_pSequencer, EngineObject::Removal::Now);
    EXPECT_EQ(GetObjects().GetEventBlockCount(), 1u);
    Pass();
    EXPECT_EQ(m_pReceiver->Codes(), std::vector<u32>{CMD_MATCH_END});
    EXPECT_EQ(GetObjects().GetEventBlockCount(), 0u);
}

TEST_F(EventSequencerTest, TheQueueHasNoLimit)
{
    constexpr int EVENTS = 5000;
    m_pReceiver->onEvent = [this](const EngineEvent& event)
    {
        GetObjects().FreeEventBlock(event.p1);
        m_pSequencer->OnDone();
    };
    for (int i = 0; i < EVENTS; ++i)
        Enqueue(m_pReceiver, CMD_NOTICE, std::to_string(i));
    // The first event goes straight out, so 4999 of the 5000 wait.
    EXPECT_EQ(m_pSequencer->GetQueuedCount(), static_cast<std::size_t>(EVENTS - 1));
    Pass();
    Pass();
    // Two passes deliver two events even with a long queue and a receiver that reports done
    // immediately.
    EXPECT_EQ(m_pReceiver->received.size(), 2u);
}

} // namespace
} // namespace engine::test
