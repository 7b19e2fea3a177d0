/*
 * Drives a slider with the commands of its scroll bar and checks its value, its thumb and what it
 * reports to its owner. The fixture starts a stage with plain coloured pictures for the tracks and
 * the thumb, and adds a recorder object that collects the reported values. The sliders of a test
 * share that recorder and stand at the same place, so tests with several sliders compare counts of
 * reports or look at one slider's own state. Because the tracks are 200 pixels long, one value
 * step is two pixels, which the expected numbers build on.
 */
#include "frame_ui/controls/SliderBar.h"

#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "tests/support/stage/SliderInput.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using stage_pictures::Package;

// The code the slider reports its values with.
constexpr u32 SLIDER_CHANGED = 90000001;

class SliderBarTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        TestStage& stage = StartStage(640, 480,
                                      {{Package({{"track_v", 20, 200, {0x3060A0}},
                                                 {"track_h", 200, 20, {0x3060A0}},
                                                 {"thumb", 20, 10, {0xE0E0E0}}})},
                                       false,
                                       false});
        // The stage owns the recorder; the pointer kept here is only borrowed and is good as long
        // as the stage holds the object.
        m_pRecorder = stage.AddObject(std::make_unique<SliderValueRecorder>(SLIDER_CHANGED));
    }

    // A slider whose track's centre is at (200, 200).
    CSliderBar& MakeSlider(i32 nOrientation, i32 nValue, engine::Toggle enabled = engine::Toggle::On,
                           bool bReported = true)
    {
        auto* pSlider = GetStage().AddObject(std::make_unique<CSliderBar>());
        const engine::EngineEvent change = engine::MakeEngineEvent(m_pRecorder->GetId(), SLIDER_CHANGED);
        // Orientation 1 stands upright and runs from y 100 to 300; the other one used here, 2,
        // lies and runs from x 100 to 300. Without bReported the slider gets no event and so has
        // nobody to tell.
        pSlider->Create(GetStage().FindResource(nOrientation == 1 ? "track_v" : "track_h", 0),
                        GetStage().FindResource("thumb", 0), nOrientation, bReported ? &change : nullptr,
                        nValue, enabled);
        pSlider->MoveTo(200, 200);
        pSlider->Redraw();
        return *pSlider;
    }

    int Send(CSliderBar& slider, u32 nCode, i32 x = 0, i32 y = 0)
    {
        return m_input.Send(slider, nCode, x, y);
    }

    [[nodiscard]] const std::vector<i32>& Reported() const { return m_pRecorder->values; }

private:
    SliderValueRecorder* m_pRecorder = nullptr;
    SliderInput m_input;
};

TEST_F(SliderBarTest, SetValueTakesOnlyZeroToHundred)
{
    CSliderBar& slider = MakeSlider(1, 40);
    const double fThumbY = slider.GetThumb()->GetY();
    // The nearest values outside the range are refused and not clamped: 101 leaves 40 and doesn't
    // become 100.
    for (i32 nValue : {-1, 101})
    {
        slider.SetValue(nValue);
        EXPECT_EQ(slider.GetValue(), 40) << nValue;
        EXPECT_EQ(slider.GetThumb()->GetY(), fThumbY) << nValue;
    }
    slider.SetValue(100);
    EXPECT_EQ(slider.GetValue(), 100);
    EXPECT_DOUBLE_EQ(slider.GetPosition(), 1.0);
    // The value grows upwards: 100 puts the thumb at the track's top.
    EXPECT_EQ(slider.GetThumb()->GetY(), 100);
    EXPECT_TRUE(Reported().empty()) << "the program's own changes are not reported";
}

TEST_F(SliderBarTest, TrackPressStepsTwentyTowardsThePressAndStopsAtTheEnds)
{
    struct Case
    {
        i32 nOrientation;
        i32 nValue;
        bool bTowardsEnd; // the press on the side the value grows to
        i32 nAfter;
    };
    // A step is 20, cut off at the ends: 90 + 20 gives 100, 15 - 20 gives 0, and 50 + 20 gives 70
    // in full.
    const Case cases[] = {{1, 90, true, 100}, {1, 15, false, 0}, {2, 50, true, 70}, {2, 10, false, 0}};
    for (const Case& c : cases)
    {
        CSliderBar& slider = MakeSlider(c.nOrientation, c.nValue);
        const engine::TextPrimitive& thumb = *slider.GetThumb();
        const bool bVertical = c.nOrientation == 1;
        // Beyond the thumb's edge on the chosen side.
        const i32 x =
            bVertical ? 200 : static_cast<i32>(c.bTowardsEnd ? thumb.GetRight() + 2 : thumb.GetLeft() - 2);
        // An upright slider grows towards smaller y, so its press towards the end goes above the
        // thumb. At 90 the thumb's centre is at y 120 and its top at 115, which makes the press
        // land on 113.
        const i32 y =
            !bVertical ? 200 : static_cast<i32>(c.bTowardsEnd ? thumb.GetTop() - 2 : thumb.GetBottom() + 2);
        const std::size_t nBefore = Reported().size();
        EXPECT_EQ(Send(slider, engine::ScrollBar::CMD_BAR_TRACK_PRESS, x, y), 1);
        EXPECT_EQ(slider.GetValue(), c.nAfter) << c.nOrientation << " " << c.nValue;
        ASSERT_EQ(Reported().size(), nBefore + 1);
        EXPECT_EQ(Reported().back(), c.nAfter);
        if (c.nAfter == 0 || c.nAfter == 100)
        {
            // The thumb has moved, so an upright slider needs a new y beyond it. At 100 the thumb
            // covers y 95 to 105, and the old press at 113 would now lie below it and step the
            // value down.
            Send(slider, engine::ScrollBar::CMD_BAR_TRACK_PRESS, x,
                 bVertical ? (c.bTowardsEnd ? 50 : 350) : y);
            EXPECT_EQ(Reported().size(), nBefore + 1) << "a press that changes nothing reports nothing";
        }
    }
}

TEST_F(SliderBarTest, PressOnTheThumbChangesNothing)
{
    CSliderBar& slider = MakeSlider(1, 50);
    Send(slider, engine::ScrollBar::CMD_BAR_TRACK_PRESS, 200, static_cast<i32>(slider.GetThumb()->GetY()));
    EXPECT_EQ(slider.GetValue(), 50);
    EXPECT_TRUE(Reported().empty());
}

TEST_F(SliderBarTest, DragSetsTheValueFromTheCursorAlongTheTrack)
{
    CSliderBar& lying = MakeSlider(2, 0);
    // The track runs from x 100, 200 wide.
    Send(lying, engine::ScrollBar::CMD_BAR_DRAG, 150, 200);
    // (150 - 100) / 200 is a quarter of the track, so the value is 25.
    EXPECT_EQ(lying.GetValue(), 25);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0], 25);

    CSliderBar& upright = MakeSlider(1, 50);
    // The track covers y 100 to 300, so 20 and 380 lie outside it. A drag is clamped to the nearer
    // end, unlike SetValue, which refuses a value out of range.
    Send(upright, engine::ScrollBar::CMD_BAR_DRAG, 200, 20);
    EXPECT_EQ(upright.GetValue(), 100) << "above the track's top";
    Send(upright, engine::ScrollBar::CMD_BAR_DRAG, 200, 380);
    EXPECT_EQ(upright.GetValue(), 0) << "below the track's bottom";
}

TEST_F(SliderBarTest, ValueBoxShowsWhileTheMouseIsOnTheThumb)
{
    CSliderBar& slider = MakeSlider(1, 30);
    EXPECT_FALSE(slider.GetValueBox()->IsShown());
    Send(slider, engine::ScrollBar::CMD_BAR_HOVER);
    EXPECT_TRUE(slider.IsHovered());
    EXPECT_TRUE(slider.GetValueBox()->IsShown());
    // A click hides the box though no leave has come, so the press that follows has to show it
    // again.
    Send(slider, engine::ScrollBar::CMD_BAR_CLICK);
    EXPECT_FALSE(slider.GetValueBox()->IsShown());
    Send(slider, engine::ScrollBar::CMD_BAR_PRESS);
    EXPECT_TRUE(slider.GetValueBox()->IsShown());
    Send(slider, engine::ScrollBar::CMD_BAR_LEAVE);
    EXPECT_FALSE(slider.IsHovered());
    EXPECT_FALSE(slider.GetValueBox()->IsShown());
}

TEST_F(SliderBarTest, DisabledSliderIsDimmedAndIgnoresInput)
{
    CSliderBar& enabled = MakeSlider(1, 50);
    CSliderBar& slider = MakeSlider(1, 50, engine::Toggle::Off);
    // The thumb's picture is grey, so its lowest channel is enough to compare brightness. The
    // enabled slider supplies the untinted value.
    EXPECT_LT(slider.GetThumb()->GetPixelColor(5, 5) & 0xFF, enabled.GetThumb()->GetPixelColor(5, 5) & 0xFF)
        << "the thumb is tinted black";
    for (u32 nCode : {engine::ScrollBar::CMD_BAR_HOVER, engine::ScrollBar::CMD_BAR_PRESS,
                      engine::ScrollBar::CMD_BAR_TRACK_PRESS, engine::ScrollBar::CMD_BAR_DRAG})
    {
        // At y 20 an enabled slider would rise, a drag even to 100. The disabled one still answers
        // 1, so the command counts as handled though nothing changes.
        EXPECT_EQ(Send(slider, nCode, 200, 20), 1);
        EXPECT_EQ(slider.GetValue(), 50) << nCode;
        EXPECT_FALSE(slider.GetValueBox()->IsShown()) << nCode;
    }
    EXPECT_FALSE(slider.IsHovered());
    EXPECT_TRUE(Reported().empty());
}

TEST_F(SliderBarTest, SliderWithoutOwnerChangesSilently)
{
    CSliderBar& slider = MakeSlider(2, 0, engine::Toggle::On, false);
    Send(slider, engine::ScrollBar::CMD_BAR_DRAG, 250, 200);
    // (250 - 100) / 200 gives 75: the value follows the drag even when no event is set.
    EXPECT_EQ(slider.GetValue(), 75);
    EXPECT_TRUE(Reported().empty());
}

} // namespace
