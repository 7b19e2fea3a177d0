/*
 * Checks the actions that change a node or image over time by driving a simulated clock and
 * comparing every intermediate state, not just the end state. A test starts an action on the root
 * object, which gives back a non-zero key, then moves time on with Update. Completions travel as
 * engine events to a recorder object, which notes their time and code in a log the tests read.
 * StepUntilDone joins the two: it samples a value after each update and stops when the completion
 * event carries the current time. That only works while the fixture's own time count matches the
 * engine's clock.
 */
#include "engine/objects/TweenActions.h"

#include "engine/core/ImageRecord.h"
#include "engine/core/Picture.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "tests/engine/core/TestImages.h"
#include "tests/support/window/EngineWindowFixture.h"
#include "tests/support/window/EventRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CODE_DONE = 80000201;
// A second code for events that are not the awaited completion, so that DoneNow does not take them
// for one.
constexpr u32 CODE_TICK = 80000202;
// Every step-sequence test updates once per step interval.
constexpr u32 STEP_MS = 30;

using Arrivals = std::vector<Arrival>;
using Point2 = std::pair<double, double>;

// Shared base of the tests: it owns the clock count, the event log and a ready-made completion
// event. Tests pass the address of m_done to a maker and then look for CODE_DONE in m_log.
class TweenActionsTest : public EngineWindowFixture
{
protected:
    void SetUp() override
    {
        EngineWindowFixture::SetUp();
        StartEngine();
        // The recorder has to be added before m_done is made, because the event is addressed by
        // the recorder's id.
        m_pRecorder = Add(std::make_unique<EventRecorder>(m_log));
        m_done = MakeEngineEvent(m_pRecorder->GetId(), CODE_DONE);
    }

    EngineObject& Root() { return GetRoot(); }

    // Time only moves forward by the given amount, so after three default calls from 0 the engine
    // is at 90.
    void Update(u32 nAfterMs = STEP_MS)
    {
        m_nTime += nAfterMs;
        UpdateAt(m_nTime);
    }

    // Looks only at the newest log entry and requires it to bear the current time, so a completion
    // left from an earlier update does not count. An event logged after the completion in the same
    // update would hide it.
    [[nodiscard]] bool DoneNow() const
    {
        return !m_log.empty() && m_log.back().code == CODE_DONE && m_log.back().time == m_nTime;
    }

    // Updates STEP_MS apart until the completion arrives (or nMax updates), noting value() after
    // each; m_bDone tells whether the completion came.
    template <class F>
    auto StepUntilDone(F value, int nMax = 40)
    {
        // The value is read after the update and before the completion check, so the last element
        // is the state at the moment of completion. The log is cleared first, which drops all
        // arrivals the test has not yet compared.
        std::vector<decltype(value())> values;
        m_log.clear();
        m_bDone = false;
        for (int i = 0; i < nMax && !m_bDone; ++i)
        {
            Update();
            values.push_back(value());
            m_bDone = DoneNow();
        }
        return values;
    }

    Arrivals m_log;
    EventRecorder* m_pRecorder = nullptr;
    EngineEvent m_done;
    bool m_bDone = false;
    // Has to be set by hand when a test moves the clock by other means than Update, as
    // TimerFinishesOnlyPastItsTime does after SetTime.
    u32 m_nTime = 0;
};

// Reaching the target does not complete a fade by itself: the completion comes one step later.
// From 0.0 by 0.25 the alpha is 1.0 at the fourth step, and the fifth repeats 1.0 and ends the
// action.
TEST_F(TweenActionsTest, FadeStepsTowardItsTargetAndSetsItExactly)
{
    struct Case
    {
        double start;
        double step;
        double target;
        std::vector<double> alphas;
    };
    const Case cases[] = {
        {0.0, 0.25, 1.0, {0.25, 0.5, 0.75, 1.0, 1.0}},
        {1.0, -0.5, 0.0, {0.5, 0.0, 0.0}},
        {0.75, 0.5, 1.0, {1.0, 1.0}}, // clamped, then set
        {0.5, 0.25, 0.5, {0.5}},      // at the target already: done at the first step
    };
    // One node serves all cases, which is possible because each fade has ended before the next one
    // starts.
    EngineNode* pNode = Root().CreateNode();
    for (const Case& c : cases)
    {
        pNode->SetAlpha(c.start);
        ASSERT_NE(Root().StartFade(pNode, c.step, c.target, 0, &m_done), 0u);
        EXPECT_EQ(StepUntilDone([&] { return pNode->GetAlpha(); }), c.alphas) << c.start << " by " << c.step;
        EXPECT_TRUE(m_bDone);
    }

    // Tenths do not add up to 1.0 exactly: the clamp holds it, the step after sets it.
    pNode->SetAlpha(0.0);
    ASSERT_NE(Root().StartFade(pNode, 0.1, 1.0, 0, &m_done), 0u);
    const std::vector<double> alphas = StepUntilDone([&] { return pNode->GetAlpha(); });
    // Ten additions of 0.1 stop just below 1.0 (index 9), the eleventh would pass it and is
    // clamped (index 10), and the twelfth finds the target reached and completes (index 11).
    ASSERT_EQ(alphas.size(), 12u);
    EXPECT_LT(alphas[9], 1.0);
    EXPECT_EQ(alphas[10], 1.0);
    EXPECT_EQ(alphas[11], 1.0);
    EXPECT_TRUE(m_bDone);
}

// An interval of 0 is raised to 30 ms. With updates at 15, 30, 45, 60 and 75, steps fall at 15, 45
// and 75, so the alpha changes at every other update.
TEST_F(TweenActionsTest, AnimatingKindsStepNoOftenerThanEvery30Ms)
{
    EngineNode* pNode = Root().CreateNode();
    pNode->SetAlpha(0.0);
    ASSERT_NE(Root().StartFade(pNode, 0.25, 1.0, 0, nullptr), 0u);
    std::vector<double> alphas;
    for (int i = 0; i < 5; ++i)
    {
        Update(15);
        alphas.push_back(pNode->GetAlpha());
    }
    EXPECT_EQ(alphas, (std::vector<double>{0.25, 0.25, 0.5, 0.5, 0.75}));

    // A longer interval than the floor is kept.
    EngineNode* pSlower = Root().CreateNode();
    pSlower->SetAlpha(0.0);
    // This fade starts at 75 and first steps at 90. The next step is due at 140, which the updates
    // at 135 and 150 straddle, so 0.5 appears at the fifth update.
    ASSERT_NE(Root().StartFade(pSlower, 0.25, 1.0, 50, nullptr), 0u);
    alphas.clear();
    for (int i = 0; i < 6; ++i)
    {
        Update(15);
        alphas.push_back(pSlower->GetAlpha());
    }
    EXPECT_EQ(alphas, (std::vector<double>{0.25, 0.25, 0.25, 0.25, 0.5, 0.5}));
}

// The high bound turns the pulse only when a step would go past it, so 1.0 shows twice, while the
// low bound turns it on arrival, so 0.0 shows once. With a count of 2 the action ends at the
// second turn at the top.
TEST_F(TweenActionsTest, AlphaPulseCountsItsTurnsAtTheHighBound)
{
    EngineNode* pNode = Root().CreateNode();
    pNode->SetAlpha(0.0);
    ASSERT_NE(Root().StartAlphaPulse(pNode, 0.5, 2, 0, 1.0, 0.0, &m_done), 0u);
    EXPECT_EQ(StepUntilDone([&] { return pNode->GetAlpha(); }),
              (std::vector<double>{0.5, 1.0, 1.0, 0.5, 0.0, 0.5, 1.0, 1.0}));
    EXPECT_TRUE(m_bDone);

    // Three turns between 0.3 and 1.0 end on 1.0.
    pNode->SetAlpha(1.0);
    ASSERT_NE(Root().StartAlphaPulse(pNode, 0.1, 3, 0, 1.0, 0.3, &m_done), 0u);
    const std::vector<double> alphas = StepUntilDone([&] { return pNode->GetAlpha(); }, 100);
    EXPECT_TRUE(m_bDone);
    EXPECT_EQ(alphas.back(), 1.0);
    // The exact comparison relies on the low bound being set as a value, since repeated
    // subtraction of 0.1 does not give 0.3 exactly.
    EXPECT_EQ(*std::min_element(alphas.begin(), alphas.end()), 0.3);

    // No turns to count: done after one step; a negative count never ends.
    pNode->SetAlpha(0.5);
    ASSERT_NE(Root().StartAlphaPulse(pNode, 0.25, 0, 0, 1.0, 0.0, &m_done), 0u);
    EXPECT_EQ(StepUntilDone([&] { return pNode->GetAlpha(); }), (std::vector<double>{0.75}));
    ASSERT_NE(Root().StartAlphaPulse(pNode, 1.0, -1, 0, 1.0, 0.0, &m_done), 0u);
    // The alpha is 0.75 here, so the first step of 1.0 overshoots and turns at once; the later
    // rise from 0.0 lands exactly on 1.0 and needs one more step to turn.
    EXPECT_EQ(StepUntilDone([&] { return pNode->GetAlpha(); }, 4), (std::vector<double>{1.0, 0.0, 1.0, 1.0}));
    EXPECT_FALSE(m_bDone);
}

// The snap is tested after turning, so the angle in between is not seen. By 30 towards 100, the
// third step turns from 60 to 90, finds 10 degrees left and sets 100 in the same update.
TEST_F(TweenActionsTest, RotateToTurnsFirstAndSnapsWithinOneStep)
{
    struct Case
    {
        double step;
        double target;
        std::vector<double> angles;
        bool bDone;
    };
    const Case cases[] = {
        {30.0, 100.0, {30.0, 60.0, 100.0}, true},
        {-20.0, -45.0, {-20.0, -45.0}, true},
        {0.5, 10.0, {0.5, 1.0, 1.5}, false}, // under one degree: never within a step
    };
    for (const Case& c : cases)
    {
        EngineNode* pNode = Root().CreateNode();
        ASSERT_NE(Root().StartRotateTo(pNode, c.step, c.target, 0, &m_done), 0u);
        EXPECT_EQ(StepUntilDone([&] { return pNode->GetAngle(); }, 3), c.angles) << c.step;
        EXPECT_EQ(m_bDone, c.bDone);
        // A case that has not completed would otherwise leave its rotation running.
        Root().CancelObjectActions(pNode->GetId());
    }
}

// Unlike a fade, a move completes in the update that arrives, so no path repeats its last point.
// In the second case 2.9, -3.7 and 6.2 become 2, 3 and 6: the first move is 2 + 3 = 5, the next
// two are held at 6, and the last 3 units are a snap. A maximum of 0 sets no limit, as the
// constant 12 in the third case shows.
TEST_F(TweenActionsTest, MoveAcceleratesTruncatesAndSnapsOntoItsTarget)
{
    struct Case
    {
        Point2 start;
        i32 x;
        i32 y;
        double speed;
        double acceleration;
        double maxSpeed;
        std::vector<Point2> path;
    };
    const Case cases[] = {
        {{0, 0}, 10, 0, 15.0, 0.0, 0.0, {{10, 0}}},
        // Speeds are truncated and made positive; the first move includes one acceleration.
        {{0, 0}, 20, 0, 2.9, -3.7, 6.2, {{5, 0}, {11, 0}, {17, 0}, {20, 0}}},
        {{5, 30}, 5, 0, 12.0, 0.0, 0.0, {{5, 18}, {5, 6}, {5, 0}}},
        // Diagonal: the step is speed over the truncated distance (4.24 over 4), then a snap.
        {{0, 0}, 3, 3, 3.0, 0.0, 0.0, {{2.25, 2.25}, {3, 3}}},
    };
    for (const Case& c : cases)
    {
        EngineNode* pNode = Root().CreateNode();
        pNode->MoveTo(c.start.first, c.start.second);
        ASSERT_NE(Root().StartMove(pNode, c.x, c.y, c.speed, c.acceleration, c.maxSpeed, &m_done), 0u);
        EXPECT_EQ(StepUntilDone(
                      [&] {
                          return Point2{pNode->GetX(), pNode->GetY()};
                      }),
                  c.path)
            << "towards " << c.x << ", " << c.y;
        EXPECT_TRUE(m_bDone);
    }
}

// Showing, hiding and resizing complete in the update that brings the final state. Width and
// height are stepped and clamped separately: height goes 10, 14, 16 and stays there while width
// still grows to 40.
TEST_F(TweenActionsTest, ShowHideAndResize)
{
    EngineNode* pNode = Root().CreateNode();
    pNode->Show();
    ASSERT_NE(Root().StartShowHide(pNode, Toggle::Off, &m_done), 0u);
    EXPECT_EQ(StepUntilDone([&] { return pNode->IsShown(); }), std::vector<bool>{false});
    ASSERT_NE(Root().StartShowHide(pNode, Toggle::On, &m_done), 0u);
    EXPECT_EQ(StepUntilDone([&] { return pNode->IsShown(); }), std::vector<bool>{true});

    pNode->SetSize(10, 10);
    ASSERT_NE(Root().StartResize(pNode, 10, 10, 40, 16, 10, 4, &m_done), 0u);
    const auto size = [&] { return Point2{pNode->GetWidth(), pNode->GetHeight()}; };
    EXPECT_EQ(StepUntilDone(size), (std::vector<Point2>{{20, 14}, {30, 16}, {40, 16}}));
    // A node not at the start size is put there first; the step's sign does not matter.
    pNode->SetSize(7, 7);
    // Putting the node at 40 by 16 takes up the whole first step, so shrinking only shows from the
    // second value on.
    ASSERT_NE(Root().StartResize(pNode, 40, 16, 25, 16, 10, -4, &m_done), 0u);
    EXPECT_EQ(StepUntilDone(size), (std::vector<Point2>{{40, 16}, {30, 16}, {25, 16}}));
}

// The two waits also differ at their limit: the delay ends when exactly 100 ms have passed (600 to
// 700), whereas a timer needs more than its time.
TEST_F(TweenActionsTest, DelayCountsFromItsFirstStepAndTimerFromItsMaker)
{
    const EngineEvent delayDone = MakeEngineEvent(m_pRecorder->GetId(), CODE_TICK);
    ASSERT_NE(Root().StartDelay(0, &m_done), 0u);
    Update(300);
    EXPECT_EQ(m_log, (Arrivals{{300, CODE_DONE}}));

    // Both made at 300; their first step is at 600.
    ASSERT_NE(Root().StartDelay(100, &delayDone), 0u);
    ASSERT_NE(Root().StartTimer(100, &m_done), 0u);
    m_log.clear();
    for (int i = 0; i < 6; ++i)
    {
        Update(i == 0 ? 300 : 20);
    }
    // The timer is past its time at its first step; the delay ends 100 ms after it.
    EXPECT_EQ(m_log, (Arrivals{{600, CODE_DONE}, {700, CODE_TICK}}));
    m_log.clear();
    Root().StartDelay(1000, &delayDone);
    for (int i = 0; i < 6; ++i)
    {
        Update(300);
    }
    EXPECT_EQ(m_log, (Arrivals{{2200, CODE_TICK}})) << "first step at 1000: the first update from 2000 on";
}

TEST_F(TweenActionsTest, TimerFinishesOnlyPastItsTime)
{
    SetTime(20);
    ASSERT_NE(Root().StartTimer(100, &m_done), 0u);
    // Keeps the fixture's count level with the clock set above, so the updates run from 40 to 180.
    m_nTime = 20;
    for (int i = 0; i < 8; ++i)
    {
        Update(20);
    }
    // 120 - 20 is not more than 100.
    EXPECT_EQ(m_log, (Arrivals{{140, CODE_DONE}}));
}

// One late step sends every event that has come due. The first step is at 20, so at 270 the
// elapsed 250 ms cover two periods, and at 370 the elapsed 350 ms cover the third. The update at
// 470 adds nothing because the count is used up.
TEST_F(TweenActionsTest, EventRepeatCatchesUpWhenItsStepsComeLate)
{
    const EngineEvent tick = MakeEngineEvent(m_pRecorder->GetId(), CODE_TICK);
    ASSERT_NE(Root().StartEventRepeat(100, 3, &tick), 0u);
    Update(20); // first step, elapsed 0
    Update(250);
    Update(100);
    Update(100);
    EXPECT_EQ(m_log, (Arrivals{{270, CODE_TICK}, {270, CODE_TICK}, {370, CODE_TICK}}));
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);

    // Count 0 repeats until cancelled.
    m_log.clear();
    const u64 nKey = Root().StartEventRepeat(30, 0, &tick);
    ASSERT_NE(nKey, 0u);
    for (int i = 0; i < 5; ++i)
    {
        Update();
    }
    Root().CancelAction(nKey);
    Update();
    Update();
    // Five updates give four events because the first one only starts the count; the two updates
    // after the cancel add none.
    EXPECT_EQ(m_log.size(), 4u);
}

// Adds a four-frame image with a delay per frame, so frame numbers can be read straight off the
// update count: after the first update no time has elapsed, after the second 30 ms have.
class FrameAnimationTest : public TweenActionsTest
{
protected:
    void SetUp() override
    {
        TweenActionsTest::SetUp();
        // Four frames of 30 ms: one frame further at every update of a step-sequence test.
        m_pFrames = MakeImage32(2, 2, 4);
        m_pFrames->flags |= IMG_DELAYS;
        m_pFrames->delays = std::make_unique<u32[]>(4);
        std::fill_n(m_pFrames->delays.get(), 4, STEP_MS);
    }

    std::unique_ptr<ImageRecord> m_pFrames;
};

// A play count of 1 covers the full 120 ms and then rests on the frame before the start one: 3
// when starting at 0, and 0 when starting at 1. The staying mode keeps the frame its time ends on,
// so two frames' time (60 ms) ends on frame 2.
TEST_F(FrameAnimationTest, ModesPlayByTimeSetOrStepFrames)
{
    struct Case
    {
        const char* name;
        i32 mode;
        i32 n;
        u32 startFrame;
        u32 interval;
        std::vector<i32> frames;
        bool bDone;
    };
    const Case cases[] = {
        {"once, resting before the start", FRAME_PLAY, 1, 0, 0, {0, 1, 2, 3, 3}, true},
        {"once from frame 1", FRAME_PLAY, 1, 1, 0, {1, 2, 3, 0, 0}, true},
        {"looping", FRAME_PLAY, -1, 0, 0, {0, 1, 2, 3, 0, 1}, false},
        {"two frames' time, staying", FRAME_PLAY_STAY, 2, 0, 0, {0, 1, 2}, true},
        {"all but the last frame's time", FRAME_PLAY_STAY, -1, 0, 0, {0, 1, 2, 3}, true},
        {"until 40 ms, then frame 40 mod 4", FRAME_PLAY_TO, 40, 0, 0, {0, 1, 0}, true},
        {"frame 6 mod 4 at once", FRAME_SET, 6, 0, 0, {2}, true},
        {"three frames on, every update", FRAME_STEP, 3, 0, 0, {1, 2, 3}, true},
        {"three frames on, every 60 ms", FRAME_STEP, 3, 0, 60, {1, 1, 2, 2, 3}, true},
        {"unknown mode", 9, 1, 0, 0, {0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        ImagePrimitive* pImage = Root().CreateImage(MakeRecord(*m_pFrames));
        ASSERT_NE(Root().StartFrameAnimation(pImage, c.mode, c.n, c.startFrame, c.interval, &m_done), 0u);
        // The update limit is the expected length, so a completion that comes early shortens the
        // list and one that comes late leaves m_bDone false. It also stops the cases that do not
        // end.
        EXPECT_EQ(StepUntilDone([&] { return pImage->GetFrame(); }, static_cast<int>(c.frames.size())),
                  c.frames)
            << c.name;
        EXPECT_EQ(m_bDone, c.bDone) << c.name;
        Root().RemoveObject(pImage, EngineObject::Removal::Now);
    }
}

TEST_F(FrameAnimationTest, EndsWhenThePictureNoLongerShowsALoadedImage)
{
    ResourceRecord stale = MakeRecord(*m_pFrames);
    // The record's kind no longer matches the image's id. An endless play, which would loop with a
    // matching record, then completes at the first update.
    stale.kind = m_pFrames->id + 1;
    ImagePrimitive* pImage = Root().CreateImage(stale);
    ASSERT_NE(Root().StartFrameAnimation(pImage, FRAME_PLAY, -1, 0, 0, &m_done), 0u);
    EXPECT_EQ(StepUntilDone([&] { return pImage->GetFrame(); }), std::vector<i32>{0});
    EXPECT_TRUE(m_bDone);
}

// The width follows the cosine of the angle, so it starts at 40, is almost 0 at 90 degrees and
// grows again with the other picture. The action ends with the step at 170, not at 180.
TEST_F(TweenActionsTest, FlipShowsTheOtherPictureBetween90And270Degrees)
{
    auto pFront = MakeImage32(40, 20, 1);
    auto pBack = MakeImage32(40, 20, 1);
    ImagePrimitive* pImage = Root().CreateImage(MakeRecord(*pFront));
    const ResourceRecord back = MakeRecord(*pBack);
    ASSERT_NE(Root().StartFlip(pImage, 10, 180, &back, 0, &m_done), 0u);
    std::vector<const ImageRecord*> shown;
    const std::vector<double> widths = StepUntilDone(
        [&]
        {
            // The sampling function runs once per update, which keeps shown and widths index for
            // index.
            shown.push_back(pImage->GetPicture()->GetImage());
            return pImage->GetWidth();
        });
    EXPECT_TRUE(m_bDone);
    ASSERT_EQ(widths.size(), 18u) << "steps at 0, 10, ..., 170 degrees";
    // Indexes 0 to 9 are the steps at 0 to 90 degrees, so the step at 90 still shows the front.
    std::vector<const ImageRecord*> expected(10, pFront.get());
    expected.resize(18, pBack.get());
    EXPECT_EQ(shown, expected) << "swapped at the step at 100 degrees";
    EXPECT_EQ(widths[0], 40.0);
    EXPECT_LT(widths[9], 0.001);
    EXPECT_NEAR(widths[17], 40.0 * std::cos(std::numbers::pi / 18.0), 0.0001);
}

TEST_F(TweenActionsTest, SoundRemoveAndCallback)
{
    ExpectMissingResource(std::string(31, 'x'));
    // A name of 31 characters is accepted even though the resource is missing; the action is still
    // gone after one update.
    ASSERT_NE(Root().StartSound(std::string(31, 'x'), 1, nullptr), 0u);
    Update();
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);

    // The completion comes while the node is still there; the removal one update later.
    EngineNode* pNode = Root().CreateNode();
    // The id is noted beforehand so that the later checks can look the node up without touching a
    // removed object.
    const u32 nId = pNode->GetId();
    ASSERT_NE(Root().StartRemove(pNode, &m_done), 0u);
    Update();
    EXPECT_EQ(m_log, (Arrivals{{m_nTime, CODE_DONE}}));
    EXPECT_NE(GetObjects().FindObjectById(nId), nullptr);
    Update();
    EXPECT_EQ(GetObjects().FindObjectById(nId), nullptr);

    // Static because a lambda without captures cannot reach an ordinary local variable. It starts
    // as zeros, while the bytes sent count up from 1, so a callback that did not run or mixed up
    // the order would show.
    static std::array<u8, CALLBACK_DATA_SIZE> seen;
    std::array<u8, CALLBACK_DATA_SIZE> data;
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<u8>(i + 1);
    }
    const std::array<u8, CALLBACK_DATA_SIZE> sent = data;
    ASSERT_NE(
        Root().StartCallback([](void* pData) { std::memcpy(seen.data(), pData, CALLBACK_DATA_SIZE); }, data),
        0u);
    data.fill(0); // the action has its own copy
    Update();
    EXPECT_EQ(seen, sent);
}

// All makers run while the table is built, before the first key is checked. The alpha of 0.5 lies
// between both fade targets, so a step of either sign can lead away from one.
TEST_F(TweenActionsTest, MakersRefuseWithKeyZero)
{
    auto pImage = MakeImage32(4, 4, 1);
    EngineNode* pNode = Root().CreateNode();
    pNode->SetAlpha(0.5);
    EngineNode loose;
    const ResourceRecord record = MakeRecord(*pImage);
    const EngineEvent toNobody = MakeEngineEvent(999999, CODE_TICK);
    const EngineEvent tick = MakeEngineEvent(m_pRecorder->GetId(), CODE_TICK);
    const std::array<u8, CALLBACK_DATA_SIZE + 1> tooMuch{};
    const ActionCallback callback = [](void*) {};
    const std::pair<const char*, u64> refusals[] = {
        {"fade away from a higher target", Root().StartFade(pNode, -0.1, 1.0, 0, nullptr)},
        {"fade away from a lower target", Root().StartFade(pNode, 0.1, 0.0, 0, nullptr)},
        {"fade by 0", Root().StartFade(pNode, 0.0, 1.0, 0, nullptr)},
        {"fade of no node", Root().StartFade(nullptr, 0.1, 1.0, 0, nullptr)},
        {"move of an unregistered node", Root().StartMove(&loose, 1, 1, 1.0, 0.0, 0.0, nullptr)},
        {"sound name of 32 bytes", Root().StartSound(std::string(SOUND_NAME_SIZE, 'x'), 1, nullptr)},
        {"repeat of no event", Root().StartEventRepeat(100, 1, nullptr)},
        {"repeat with period 0", Root().StartEventRepeat(0, 1, &tick)},
        {"repeat to an unregistered target", Root().StartEventRepeat(100, 1, &toNobody)},
        {"callback with 61 bytes", Root().StartCallback(callback, tooMuch)},
        {"callback without a function", Root().StartCallback(nullptr, {})},
        {"flip without the other picture",
         Root().StartFlip(Root().CreateImage(record), 10, 180, nullptr, 0, nullptr)},
        {"remove of no node", Root().StartRemove(nullptr, nullptr)},
    };
    for (const auto& [pWhat, nKey] : refusals)
    {
        EXPECT_EQ(nKey, 0u) << pWhat;
    }
    Update();
    // A zero key also has to mean that nothing was queued, which the count after an update
    // confirms.
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
}

// The rule covers the calling object too: an object that was not registered gets key 0 even for a
// delay, which has no target node, and for a group.
TEST_F(TweenActionsTest, MakersNeedARegisteredObject)
{
    EngineObject loose;
    EXPECT_EQ(loose.StartDelay(0, nullptr), 0u);
    EXPECT_EQ(loose.BeginGroup(), 0u);
}

} // namespace
} // namespace engine::test
