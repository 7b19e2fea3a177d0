/*
 * Checks a slider whose value from 0 to 1 is shown by a partly revealed bar with a thumb at the
 * end of the fill. MakeSlider puts it at fixed coordinates, so a mouse x converts to a value as (x
 * - 60) / 200, held to 0 and 1. Presses, thumb drags, SetValue and timed glides all change the
 * same value but differ in what they report: mouse actions reach the owner, SetValue tells it
 * nothing, and a finished glide sends the event handed to AnimateTo. Time advances by passes,
 * which Glide uses to collect the values of a moving slider.
 */
#include "engine/objects/widgets/SliderControl.h"

#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"
#include "tests/support/window/EventRecorder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CODE_GLIDE_DONE = 80000101;
constexpr u32 CODE_OTHER_DONE = 80000102;
constexpr u32 BAR_RGB = 0x00C000;

// What the owner copied of the slider's reports during their delivery.
struct SliderReport
{
    // Engine time at delivery in milliseconds, compared exactly, so a report that comes a pass
    // late fails the test.
    u32 time = 0;
    u32 code = 0;
    double first = 0.0; // the value (EV_SLIDER_SET) or the thumb's offset (EV_SCROLL_CHANGED)
    double width = 0.0; // EV_SCROLL_CHANGED: the fill's width

    friend bool operator==(const SliderReport&, const SliderReport&) = default;
};

// GoogleTest finds this function through the argument's namespace and uses it to print reports in
// failure messages.
void PrintTo(const SliderReport& r, std::ostream* pOut)
{
    *pOut << "{" << r.time << " ms, " << r.code << ": " << r.first << ", " << r.width << "}";
}

class SliderOwner : public EngineObject
{
public:
    // The values are copied because the reports outlive the call. EV_SLIDER_SET brings one double,
    // EV_SCROLL_CHANGED three: the offset, a 0 and the fill's width. Both are answered with 1, and
    // other events go on to the base class.
    int OnEvent(const EngineEvent& event) override
    {
        // The cast alone reads nothing. The pointer is followed only after the code has shown that
        // doubles lie there.
        const auto* pValues = reinterpret_cast<const double*>(event.p1);
        if (event.nCode == EV_SLIDER_SET)
        {
            reports.push_back({GetTime(), event.nCode, *pValues, 0.0});
            return 1;
        }
        if (event.nCode == EV_SCROLL_CHANGED)
        {
            EXPECT_EQ(pValues[1], 0.0);
            reports.push_back({GetTime(), event.nCode, pValues[0], pValues[2]});
            return 1;
        }
        return EngineObject::OnEvent(event);
    }

    std::vector<SliderReport> reports;
};

class SliderControlTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The widths fix the numbers of the tests: with 200 columns in the bar, one column is
        // 0.005 of the value. The thumb's two colours are its two frames, which the animation test
        // needs.
        LoadPictures({{"SliderBack", 240, 10, {0x101010}},
                      {"SliderBar", 200, 10, {BAR_RGB}},
                      {"SliderThumb", 8, 14, {0xC0C0C0, 0xE0E0E0}}});
        pOwner = Add(std::make_unique<SliderOwner>());
    }

    // Centred on (160, 120): the background runs from x 40 to 280, the fill from 60 to 260.
    SliderControl* MakeSlider(double fValue, bool bWithThumb = true)
    {
        auto* pSlider = Add(std::make_unique<SliderControl>());
        pSlider->Create(Record("SliderBack"), Record("SliderBar"), fValue);
        pSlider->MoveTo(160, 120);
        pSlider->Show();
        // Skipping this block leaves the slider without a thumb, without an owner to report to and
        // with its parts unbound.
        if (bWithThumb)
        {
            pSlider->SetThumbImage(Record("SliderThumb"), pOwner->GetId());
            pSlider->BindParts(Toggle::On);
        }
        pSlider->Invalidate();
        Pass();
        return pSlider;
    }

    // The values the slider takes in so many updates, each change once.
    std::vector<double> Glide(SliderControl& slider, int nUpdates)
    {
        std::vector<double> values;
        // Passes that leave the value alone add nothing, as a glide may step less often than the
        // passes run. The result is empty if the value never moves, so front() and back() need a
        // slider that did.
        double fLast = slider.GetValue();
        for (int i = 0; i < nUpdates; ++i)
        {
            Pass();
            if (slider.GetValue() != fLast)
            {
                fLast = slider.GetValue();
                values.push_back(fLast);
            }
        }
        return values;
    }

    SliderOwner* pOwner = nullptr;
};

TEST_F(SliderControlTest, TheFillShowsTheValueAndTheThumbSitsAtItsEnd)
{
    struct Case
    {
        double set;
        double value;
        i32 filled; // columns of the bar shown
    };
    // The value is kept as given within 0 and 1, but the columns are cut to whole ones: 0.999 x
    // 200 = 199.8 shows 199. The thumb follows the cut number, so it stands at x 259 then.
    const Case cases[] = {
        {0.5, 0.5, 100}, {0.25, 0.25, 50}, {1.7, 1.0, 200}, {-0.2, 0.0, 0}, {0.999, 0.999, 199}};
    SliderControl* pSlider = MakeSlider(0.0);
    const TextPrimitive& fill = *pSlider->GetFill();
    EXPECT_EQ(fill.GetLeft(), 60.0);
    for (const Case& c : cases)
    {
        pSlider->SetValue(c.set);
        EXPECT_EQ(pSlider->GetValue(), c.value) << c.set;
        EXPECT_EQ(pSlider->GetThumb()->GetX(), 60.0 + c.filled) << c.set;
        EXPECT_EQ(pSlider->GetThumb()->GetY(), 120.0);
        // Column filled - 1 is the last one shown and column filled the first transparent one. The
        // two guards leave out column -1 at value 0 and column 200 at value 1, which lie outside
        // the bar.
        if (c.filled > 0)
        {
            EXPECT_EQ(fill.GetPixelColor(c.filled - 1, 5), CanvasColor(BAR_RGB)) << c.set;
        }
        if (c.filled < 200)
        {
            EXPECT_EQ(fill.GetPixelAlpha(c.filled, 5), 0u) << c.set;
        }
    }
    // The fill now ends at x 160, so x 100 lies on it and x 200 beyond it.
    pSlider->SetValue(0.5);
    Pass();
    EXPECT_TRUE(IsNear(ScreenPixel(100, 118), BAR_RGB));
    EXPECT_TRUE(IsNear(ScreenPixel(200, 118), 0x101010)) << "the background right of the fill";
    EXPECT_TRUE(pOwner->reports.empty()) << "the program's own settings are not reported";
}

TEST_F(SliderControlTest, APressOnTheBarOrTheBackgroundSetsTheValueAndTellsTheOwnerAtOnce)
{
    SliderControl* pSlider = MakeSlider(0.75);
    struct Case
    {
        i32 x;
        double value;
    };
    // 110 gives (110 - 60) / 200 = 0.25, while 50 and 270 lie on the background past the bar's
    // ends. The order matters: the thumb starts at 210, where a press would take hold of it, but
    // the third press has moved it to 260 before 210 is pressed.
    const Case cases[] = {{110, 0.25}, {50, 0.0}, {270, 1.0}, {210, 0.75}};
    for (const Case& c : cases)
    {
        pOwner->reports.clear();
        MouseTo(c.x, 118);
        Press(c.x, 118);
        // Compared before the release, so the report must come from the press itself.
        EXPECT_EQ(pOwner->reports, (std::vector<SliderReport>{{Now(), EV_SLIDER_SET, c.value, 0.0}})) << c.x;
        EXPECT_EQ(pSlider->GetValue(), c.value);
        Release(c.x, 118);
        EXPECT_FALSE(pSlider->IsDragging());
    }
}

TEST_F(SliderControlTest, ADragEndsAtTheReleaseWhereverTheMouseIsThen)
{
    SliderControl* pSlider = MakeSlider(0.5); // the thumb at x 160
    MouseTo(160, 120);
    Press(160, 120);
    EXPECT_TRUE(pOwner->reports.empty()) << "a press on the thumb sets nothing";
    // The new value is (180 - 60) / 200 = 0.6, which the owner gets as offset 120 of a width of
    // 200.
    MouseTo(180, 120);
    const u32 nFirstAt = Now();
    pSlider->SetValue(0.1);
    EXPECT_EQ(pSlider->GetValue(), 0.6) << "ignored while dragging";
    MouseTo(300, 200); // beyond the right end, and off the thumb
    EXPECT_EQ(pSlider->GetValue(), 1.0);
    Release(300, 200);
    // Two drag steps and one final set, with nothing for the ignored SetValue between them. The
    // drag step past the end is held to offset 200, and only the release sends the value itself.
    EXPECT_EQ(pOwner->reports, (std::vector<SliderReport>{{nFirstAt, EV_SCROLL_CHANGED, 120, 200},
                                                          {nFirstAt + PASS_MS, EV_SCROLL_CHANGED, 200, 200},
                                                          {Now(), EV_SLIDER_SET, 1.0, 0.0}}));
    EXPECT_FALSE(pSlider->IsDragging());
    // The call that was ignored during the drag works again. It also puts the thumb at 60 + 20 =
    // 80, where the next drag takes hold of it.
    pSlider->SetValue(0.1);
    EXPECT_EQ(pSlider->GetValue(), 0.1);

    // Released on the thumb: one report, not two.
    pOwner->reports.clear();
    MouseTo(80, 120);
    Press(80, 120);
    MouseTo(90, 120);
    Release(90, 120);
    // One drag step and one set at the release, where x 90 gives (90 - 60) / 200 = 0.15.
    ASSERT_EQ(pOwner->reports.size(), 2u);
    EXPECT_EQ(pOwner->reports[1], (SliderReport{Now(), EV_SLIDER_SET, 0.15, 0.0}));
}

TEST_F(SliderControlTest, AGlideStepsTowardsTheTargetAndSendsItsDoneEventOnArrival)
{
    std::vector<Arrival> log;
    auto* pListener = Add(std::make_unique<EventRecorder>(log));
    struct Case
    {
        double from;
        double target;
        double step;
        double firstValue;
        double last;
    };
    // In the fourth case 1.5 counts as 1.0, so steps of 0.02 lead from 0.95 over 0.97 and 0.99 to
    // 1.0, the last one shortened so as not to pass the end.
    const Case cases[] = {
        {0.45, 0.5, 0.0, 0.46, 0.5},  // step 0 is 0.01
        {0.2, 0.5, -0.05, 0.25, 0.5}, // the step's size counts, not its sign
        {0.9, 0.6, 0.1, 0.8, 0.6},
        {0.95, 1.5, 0.02, 0.97, 1.0}, // a target the value can never reach is its nearest end
    };
    for (const Case& c : cases)
    {
        // Sliders of earlier cases stay among the objects and share the listener. Clearing the log
        // here makes the later count of 1 cover this case, and a second done event of an earlier
        // glide would show up in it too.
        log.clear();
        SliderControl* pSlider = MakeSlider(c.from);
        const EngineEvent done = MakeEngineEvent(pListener->GetId(), CODE_GLIDE_DONE);
        pSlider->AnimateTo(c.target, c.step, 30, &done);
        const std::vector<double> values = Glide(*pSlider, 40);
        ASSERT_FALSE(values.empty());
        // A decimal step added in binary may be off by a rounding error, hence the tolerance; the
        // arrival below is compared exactly.
        EXPECT_NEAR(values.front(), c.firstValue, 1e-9) << c.from << " -> " << c.target;
        EXPECT_EQ(values.back(), c.last) << "the last step lands on the target exactly";
        for (std::size_t i = 1; i < values.size(); ++i)
        {
            EXPECT_EQ(values[i] > values[i - 1], c.target > c.from) << "always towards the target";
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].code, CODE_GLIDE_DONE);
    }
}

TEST_F(SliderControlTest, AGlideReplacedInFlightLeavesTheOldTimerStale)
{
    std::vector<Arrival> log;
    auto* pListener = Add(std::make_unique<EventRecorder>(log));
    SliderControl* pSlider = MakeSlider(0.0);
    const EngineEvent first = MakeEngineEvent(pListener->GetId(), CODE_GLIDE_DONE);
    const EngineEvent second = MakeEngineEvent(pListener->GetId(), CODE_OTHER_DONE);
    pSlider->AnimateTo(1.0, 0.1, 40, &first);
    // Ends near 0.3, after three steps of 0.1, which leaves the second glide room to go down.
    while (pSlider->GetValue() < 0.25)
    {
        Pass();
    }
    // The first glide's next timer is already running when the second starts.
    pSlider->AnimateTo(0.0, 0.1, 40, &second);
    const double fTurn = pSlider->GetValue();
    const std::vector<double> values = Glide(*pSlider, 40);
    ASSERT_FALSE(values.empty());
    // A step of the old glide would raise the value to about 0.4 instead of lowering it.
    EXPECT_LT(values.front(), fTurn) << "no step of the old glide after the new one began";
    EXPECT_EQ(values.back(), 0.0);
    // The expected time is taken from the log itself, so only the code and the number of arrivals
    // are tested; the check for an empty log keeps log[0] from being read when nothing came. The
    // replaced glide never sends its own done event.
    EXPECT_EQ(log, (std::vector<Arrival>{{log.empty() ? 0 : log[0].time, CODE_OTHER_DONE}}));

    // A step event of an earlier serial changes nothing.
    pSlider->SetValue(0.5);
    pSlider->OnEvent(MakeEngineEvent(pSlider->GetId(), SliderControl::CMD_SLIDER_STEP, 1));
    EXPECT_EQ(pSlider->GetValue(), 0.5);

    // SetValue during a glide moves the value and drops the done event; the glide goes on.
    log.clear();
    pSlider->AnimateTo(1.0, 0.1, 40, &first);
    Pass();
    // The target stays 1.0, so the remaining steps start from 0.8.
    pSlider->SetValue(0.8);
    EXPECT_EQ(Glide(*pSlider, 40).back(), 1.0);
    EXPECT_TRUE(log.empty());
}

TEST_F(SliderControlTest, WithoutABarPictureOrAThumbTheMouseChangesNothing)
{
    auto* pFlat = Add(std::make_unique<SliderControl>());
    pFlat->Create(Record("SliderBack"), ResourceRecord{}, 0.3);
    pFlat->MoveTo(160, 60);
    pFlat->Show();
    pFlat->SetThumbImage(Record("SliderThumb"), pOwner->GetId());
    pFlat->BindParts(Toggle::On);
    pFlat->Invalidate();
    SliderControl* pNoThumb = MakeSlider(0.3, false);
    Pass();
    // Both sliders are centred on x 160, pFlat at y 60 and pNoThumb at y 120, so each gets the
    // same press, move and release.
    for (const i32 y : {60, 120})
    {
        MouseTo(160, y);
        Press(160, y);
        MouseTo(170, y);
        Release(170, y);
    }
    EXPECT_EQ(pFlat->GetValue(), 0.3);
    EXPECT_EQ(pNoThumb->GetValue(), 0.3);
    EXPECT_FALSE(pFlat->IsDragging());
    for (const SliderReport& report : pOwner->reports)
    {
        EXPECT_EQ(report.code, EV_SLIDER_SET) << "no drag steps";
        // With an empty bar record there is no width to divide by. A press may still be reported,
        // but its value must not be infinite or NaN.
        EXPECT_TRUE(std::isfinite(report.first));
    }

    // Unbound parts do not answer either.
    SliderControl* pSlider = MakeSlider(0.3);
    pSlider->BindParts(Toggle::Off);
    pOwner->reports.clear();
    MouseTo(100, 118);
    // With bound parts this press would set (100 - 60) / 200 = 0.2.
    Press(100, 118);
    Release(100, 118);
    EXPECT_EQ(pSlider->GetValue(), 0.3);
    EXPECT_TRUE(pOwner->reports.empty());
}

TEST_F(SliderControlTest, TheLabelIsMadeOnceAndKeepsItsFontSize)
{
    SliderControl* pSlider = MakeSlider(0.5);
    TextPrimitive* pLabel = pSlider->GetLabel();
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pSlider->GetLabel(), pLabel);
    EXPECT_EQ(pLabel->GetWidth(), 200.0);
    EXPECT_EQ(pLabel->GetX(), 160.0);
    EXPECT_GT(pLabel->GetZ(), pSlider->GetFill()->GetZ());
    EXPECT_TRUE(pLabel->IsShown());
    // Property 5 (14) cut to two thirds of the 10-pixel label.
    EXPECT_EQ(pLabel->GetFontBlock().m_nSize, 6);

    // The 9 passed here does not replace the size of 6 that the label already has.
    pSlider->SetLabelText("50%", 0xFFFFFF, 9);
    EXPECT_EQ(pLabel->GetFontBlock().m_nSize, 6);
    // Glyph shapes depend on the font, so one pixel that is not fully transparent is enough, and
    // both loops stop there.
    bool bInk = false;
    for (i32 x = 0; x < pLabel->GetCanvasWidth() && !bInk; ++x)
    {
        for (i32 y = 0; y < pLabel->GetCanvasHeight() && !bInk; ++y)
        {
            bInk = pLabel->GetPixelAlpha(x, y) != 0;
        }
    }
    EXPECT_TRUE(bInk) << "no text drawn";
    pSlider->MoveBy(0, 10);
    EXPECT_EQ(pLabel->GetY(), 130.0) << "the label goes with the slider";
}

TEST_F(SliderControlTest, TheThumbAnimatesWhileTheSliderIsShown)
{
    SliderControl* pSlider = MakeSlider(0.5);
    std::vector<i32> frames;
    for (int i = 0; i < 6; ++i)
    {
        Pass();
        frames.push_back(pSlider->GetThumb()->GetFrame());
    }
    EXPECT_NE(std::find(frames.begin(), frames.end(), 1), frames.end());
    pSlider->Hide();
    Pass();
    // The thumb's animation is the one action expected here, so the count tells whether it runs: 0
    // once hidden, and 1 after showing again, which also rules out a second animation beside the
    // first. Each count is read after a pass.
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
    EXPECT_FALSE(pSlider->GetThumb()->IsShown());
    pSlider->Show();
    Pass();
    EXPECT_EQ(GetObjects().GetActionCount(), 1u);
    EXPECT_TRUE(pSlider->GetThumb()->IsShown());
}

} // namespace
} // namespace engine::test
