/*
 * Drives timed actions through simulated updates and compares which completions arrive, and when,
 * with an exact log. Actions are started on the root object, optionally inside groups whose stages
 * run one after another, and their completion events go to a recorder that notes time and code.
 * Time moves only when a test advances it, so the expected times are exact multiples of the update
 * step. Later tests cover cancelling, removed objects, event blocks that must be freed, and a
 * window closed in the middle of the walk over the actions.
 */
#include "engine/objects/ActionRunner.h"

#include "engine/core/GameCore.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/ObjectModule.h"
#include "tests/support/engine/ErrorListener.h"
#include "tests/support/window/EngineWindowFixture.h"
#include "tests/support/window/EventRecorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CODE_A = 80000101;
constexpr u32 CODE_B = 80000102;
constexpr u32 CODE_C = 80000103;
constexpr u32 CODE_D = 80000104;
constexpr u32 CODE_E = 80000105;
// The module updates every 20 ms in these tests.
constexpr u32 UPDATE_MS = 20;

using Arrivals = std::vector<Arrival>;

// Starts the engine with a recorder as the usual receiver of completions, and keeps the clock for
// the tests.
class ActionRunnerTest : public EngineWindowFixture
{
protected:
    void SetUp() override
    {
        EngineWindowFixture::SetUp();
        StartEngine();
        m_pRecorder = Add(std::make_unique<EventRecorder>(m_log));
    }

    EngineObject& Root() { return GetRoot(); }

    [[nodiscard]] EngineEvent Done(u32 nCode, uintptr_t p1 = 0) const
    {
        return MakeEngineEvent(m_pRecorder->GetId(), nCode, p1);
    }

    // The event is a local that is gone when the call returns, while the completion comes updates
    // later, so the action has to work from its own copy. The returned key is what CancelAction
    // takes.
    u64 Delay(u32 nMilliseconds, u32 nCode)
    {
        const EngineEvent event = Done(nCode);
        return Root().StartDelay(nMilliseconds, &event);
    }

    // Updates every UPDATE_MS up to and including nEnd.
    void RunUntil(u32 nEnd)
    {
        // A partial step is not taken: with the clock at 0, an end of 50 stops at 40. The clock
        // carries over to the next call.
        while (m_nTime + UPDATE_MS <= nEnd)
        {
            m_nTime += UPDATE_MS;
            UpdateAt(m_nTime);
        }
    }

    Arrivals m_log;
    EventRecorder* m_pRecorder = nullptr;
    // Time of the last update. A test that moves it by hand must call UpdateAt itself; RunUntil
    // then goes on from there.
    u32 m_nTime = 0;
};

TEST_F(ActionRunnerTest, GroupMembersRunSideBySideAndTheNextGroupAfterThem)
{
    Root().BeginGroup();
    // A delay counts from the action's first step, not from the call. First stepped at 20, the 30
    // ms delay has 20 ms behind it at 40 and 40 ms at 60, so it arrives at 60.
    Delay(30, CODE_A);
    Delay(60, CODE_B);
    Root().NextGroup();
    Delay(0, CODE_C);
    Root().EndGroup();
    RunUntil(160);
    // A and B take their first step together at 20; C is released in the walk at 80 where B
    // finishes, and steps only at the next update.
    EXPECT_EQ(m_log, (Arrivals{{60, CODE_A}, {80, CODE_B}, {100, CODE_C}}));
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
}

TEST_F(ActionRunnerTest, NextGroupWaitsForANestedGroupThatFinishesLast)
{
    Root().BeginGroup();
    Delay(20, CODE_A);
    Root().BeginGroup();
    // The nested group ends at 100, long after A at 40. C must wait for the slower of the two and
    // then needs one more update, hence 120.
    Delay(80, CODE_B);
    Root().EndGroup();
    Root().NextGroup();
    Delay(0, CODE_C);
    Root().EndGroup();
    RunUntil(160);
    EXPECT_EQ(m_log, (Arrivals{{40, CODE_A}, {100, CODE_B}, {120, CODE_C}}));
}

TEST_F(ActionRunnerTest, NextGroupOnAnEmptyGroupTakesItsPlaceUnderBothKeys)
{
    // Nothing was added before NextGroup, so no stage is left to finish first and the delay is
    // stepped at the very next update.
    Root().BeginGroup();
    Root().NextGroup();
    Delay(0, CODE_A);
    Root().EndGroup();
    RunUntil(20);
    EXPECT_EQ(m_log, (Arrivals{{20, CODE_A}})) << "no empty stage to wait for";

    // Either key names the one group: cancelling it stops its action.
    for (const bool bBeginKey : {true, false})
    {
        m_log.clear();
        const u64 nBegun = Root().BeginGroup();
        const u64 nNext = Root().NextGroup();
        EXPECT_NE(nBegun, nNext);
        Delay(40, CODE_B);
        Root().EndGroup();
        RunUntil(m_nTime + UPDATE_MS);
        Root().CancelGroup(bBeginKey ? nBegun : nNext);
        // The action has had one step. Left alone it would arrive 40 ms later, so five more
        // updates are enough to show that it was stopped.
        RunUntil(m_nTime + 5 * UPDATE_MS);
        EXPECT_TRUE(m_log.empty()) << (bBeginKey ? "BeginGroup's key" : "NextGroup's key");
        EXPECT_EQ(GetObjects().GetActionCount(), 0u);
    }
}

TEST_F(ActionRunnerTest, EndGroupOnAnEmptyGroupLeavesItsParentCountAlone)
{
    Root().BeginGroup();
    Delay(40, CODE_A);
    Root().BeginGroup();
    // The inner group closes without a member, so no completion will ever come from it. Were it
    // counted in the parent, C would never be released; were the parent's count lowered wrongly, C
    // could run before A.
    Root().EndGroup();
    Root().NextGroup();
    Delay(0, CODE_C);
    Root().EndGroup();
    RunUntil(120);
    EXPECT_EQ(m_log, (Arrivals{{60, CODE_A}, {80, CODE_C}}));
}

TEST_F(ActionRunnerTest, ChainBuiltOverSeveralUpdatesDoesNotHoldLaterAdditions)
{
    Root().BeginGroup();
    Delay(20, CODE_A);
    // A completes at 40 while this second stage is open and empty.
    Root().NextGroup();
    RunUntil(60);
    // The first stage finished while the second was still being built: the second stage is
    // released, so what joins it now runs.
    Delay(0, CODE_B);
    Root().EndGroup();
    RunUntil(100);
    EXPECT_EQ(m_log, (Arrivals{{40, CODE_A}, {80, CODE_B}}));
}

TEST_F(ActionRunnerTest, GroupWhoseActionsAreAllCancelledStillReleasesItsSuccessor)
{
    Root().BeginGroup();
    const u64 nKeyA = Delay(1000, CODE_A);
    const u64 nKeyB = Delay(1000, CODE_B);
    Root().NextGroup();
    Delay(0, CODE_C);
    Root().EndGroup();
    RunUntil(20);
    // The held action C is counted along with the two running delays.
    EXPECT_EQ(GetObjects().GetActionCount(), 3u);
    Root().CancelAction(nKeyA);
    Root().CancelAction(nKeyB);
    // The cancelled actions leave during the update at 40, which empties their stage and releases
    // C. C takes its first step at 60.
    RunUntil(40);
    EXPECT_EQ(GetObjects().GetActionCount(), 1u);
    RunUntil(100);
    EXPECT_EQ(m_log, (Arrivals{{60, CODE_C}})) << "cancelled actions never deliver their completion";
}

TEST_F(ActionRunnerTest, ActionCancelledBeforeItsFirstStepNeverRuns)
{
    const u64 nKey = Delay(0, CODE_A);
    // The cancel comes before any update, so even a delay of 0 sends nothing.
    Root().CancelAction(nKey);
    RunUntil(60);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
    Root().CancelAction(nKey); // long gone: nothing happens
    RunUntil(80);
}

TEST_F(ActionRunnerTest, CancelGroupTreeStopsAWholeChainAndAStaleKeyStopsNothing)
{
    // This first key stands for the whole chain: cancelling it also stops the stages made by the
    // later NextGroup calls, which are still waiting.
    const u64 nChain = Root().BeginGroup();
    Delay(100, CODE_A);
    Root().NextGroup();
    Delay(0, CODE_B);
    Root().NextGroup();
    Delay(0, CODE_C);
    Root().EndGroup();
    RunUntil(20);
    Root().CancelGroup(nChain);
    RunUntil(40);
    EXPECT_EQ(GetObjects().GetActionCount(), 0u) << "held members count as cancelled at once";
    RunUntil(200);
    EXPECT_TRUE(m_log.empty());

    // The chain's group blocks serve the next groups; its key names none of them.
    Root().BeginGroup();
    Delay(0, CODE_D);
    Root().NextGroup();
    Delay(0, CODE_E);
    Root().EndGroup();
    // The old key must not match a group that now uses the same memory, otherwise D and E would be
    // lost.
    Root().CancelGroup(nChain);
    RunUntil(260);
    EXPECT_EQ(m_log, (Arrivals{{220, CODE_D}, {240, CODE_E}}));
}

TEST_F(ActionRunnerTest, GroupCommandsWithoutAnOpenGroupReportAndChangeNothing)
{
    // Without an error target the reports are dropped and their texts freed.
    Root().NextGroup();
    Root().EndGroup();
    RunUntil(20);

    std::vector<std::string> reports;
    // The listener is loaded only now, so the two reports above are not in the list and exactly
    // one pair is expected below.
    ASSERT_EQ(GetCore().LoadModule(std::make_unique<ErrorListener>(reports), ModuleStart::Active,
                                   ModuleGuard::Unguarded),
              QUARVEL_RETURN_OK);
    Root().NextGroup();
    Root().EndGroup();
    Delay(0, CODE_A);
    RunUntil(40);
    EXPECT_EQ(reports, (std::vector<std::string>{"can't NextGroup without BeginGroup!",
                                                 "can't EndGroup without BeginGroup!"}));
    EXPECT_EQ(m_log, (Arrivals{{40, CODE_A}})) << "the action after them is in no group";
}

TEST_F(ActionRunnerTest, CompletionThatIsNotDeliveredFreesItsEventBlock)
{
    std::vector<Arrival> goneLog;
    EngineObject* pGone = Add(std::make_unique<EventRecorder>(goneLog));
    ObjectModule& objects = GetObjects();
    // The event's first parameter carries the address of a block allocated by the object module.
    // Normally the receiver gets it, so when nobody does, the block has to be released on the way.
    const EngineEvent toGone =
        MakeEngineEvent(pGone->GetId(), CODE_A, reinterpret_cast<uintptr_t>(objects.NewEventBlock(8)));
    Root().StartDelay(40, &toGone);
    const EngineEvent cancelled = Done(CODE_B, reinterpret_cast<uintptr_t>(objects.NewEventBlock(8)));
    const u64 nCancelled = Root().StartDelay(1000, &cancelled);
    EXPECT_EQ(objects.GetEventBlockCount(), 2u);
    RunUntil(20);
    // Two ways to lose a delivery: the first delay runs to its end but its target is gone, the
    // second is cancelled before its end. Both blocks must be freed.
    Root().RemoveObject(pGone, EngineObject::Removal::Now);
    Root().CancelAction(nCancelled);
    RunUntil(100);
    EXPECT_EQ(objects.GetEventBlockCount(), 0u);
    EXPECT_TRUE(m_log.empty());
}

// Removes itself from the engine when it gets an event.
class SelfRemover : public EngineObject
{
public:
    // The counter belongs to the test, so it can still be read when this object no longer exists.
    explicit SelfRemover(int& nSeen) : m_nSeen(nSeen) {}
    int OnEvent(const EngineEvent& event) override
    {
        ++m_nSeen;
        if (event.nCode == CODE_A)
        {
            // The count is raised before this call; no member may be used after the object has
            // removed itself.
            RemoveObject(this, Removal::Now);
        }
        return 1;
    }

private:
    int& m_nSeen;
};

TEST_F(ActionRunnerTest, RemovedObjectIsNeverSteppedAgain)
{
    const EngineEvent done = Done(CODE_A);
    EngineNode* pStepped = Root().CreateNode();
    ASSERT_NE(Root().StartFade(pStepped, -0.25, 0.0, 0, &done), 0u);
    // Removed before its action has even arrived.
    EngineNode* pEarly = Root().CreateNode();
    ASSERT_NE(Root().StartFade(pEarly, -0.25, 0.0, 0, &done), 0u);
    Root().RemoveObject(pEarly, EngineObject::Removal::Now);
    RunUntil(20);
    // Only the first fade is left: the other node was removed before its action took part in an
    // update.
    EXPECT_EQ(GetObjects().GetActionCount(), 1u);
    Root().RemoveObject(pStepped, EngineObject::Removal::Now);
    EXPECT_EQ(GetObjects().GetActionCount(), 0u) << "the removal cancels at once";

    // A late repeat whose first delivery removes its target delivers nothing more.
    int nSeen = 0;
    EngineObject* pRemover = Add(std::make_unique<SelfRemover>(nSeen));
    const EngineEvent repeat = MakeEngineEvent(pRemover->GetId(), CODE_A);
    ASSERT_NE(Root().StartEventRepeat(10, 5, &repeat), 0u);
    RunUntil(40);
    // Jumping from 40 to 200 in one update makes several repeats due together. The first delivery
    // removes the target, so the walk must look again before sending the next.
    m_nTime = 200;
    UpdateAt(m_nTime);
    EXPECT_EQ(nSeen, 1);
    RunUntil(300);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(ActionRunnerTest, DeferredRemovalHidesAtOnceAndLandsTwoUpdatesLater)
{
    EngineNode* pNode = Root().CreateNode();
    pNode->Show();
    const u32 nId = pNode->GetId();
    Root().RemoveObject(pNode, EngineObject::Removal::Deferred);
    // The node is hidden but still exists, so the pointer stays usable until the second update;
    // after that only the saved id may be used.
    EXPECT_FALSE(pNode->IsShown());
    RunUntil(20);
    EXPECT_NE(GetObjects().FindObjectById(nId), nullptr);
    RunUntil(40);
    EXPECT_EQ(GetObjects().FindObjectById(nId), nullptr);
}

// Closes the engine window from inside an event handler.
class WindowCloser : public EngineObject
{
public:
    WindowCloser(CQuarvelWnd& window, int& nSeen) : m_window(window), m_nSeen(nSeen) {}
    int OnEvent(const EngineEvent&) override
    {
        // Counted first, since the members are gone once the window has been destroyed.
        ++m_nSeen;
        m_window.Destroy(); // this object is gone after it
        return 1;
    }

private:
    CQuarvelWnd& m_window;
    int& m_nSeen;
};

TEST_F(ActionRunnerTest, WindowClosedByACompletionEndsTheWalkWithoutTouchingItsRecords)
{
    int nSeen = 0;
    EngineObject* pCloser = Add(std::make_unique<WindowCloser>(GetWindow(), nSeen));
    const EngineEvent close = MakeEngineEvent(pCloser->GetId(), CODE_A);
    const EngineEvent alsoClose = MakeEngineEvent(pCloser->GetId(), CODE_B);
    // Both delays of 0 fall due in the same update. The first completion closes the window and
    // with it the engine's modules, so the second must not be sent and the waiting C must not be
    // released: the walk has to notice that its own records are gone.
    Root().BeginGroup();
    Root().StartDelay(0, &close);
    Root().StartDelay(0, &alsoClose);
    Root().NextGroup();
    Delay(0, CODE_C);
    Root().EndGroup();
    m_nTime = UPDATE_MS;
    SetTime(m_nTime);
    GetWindow().OnTick();
    EXPECT_EQ(nSeen, 1);
    EXPECT_EQ(GetCore().GetModuleCount(), 0u);
    EXPECT_TRUE(m_log.empty());
}

} // namespace
} // namespace engine::test
