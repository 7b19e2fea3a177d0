/*
 * Checks a volume slider by feeding it scroll bar commands directly, without a real mouse, and
 * reading back its thumb, fill, pixels and reported values. The fixture puts a recorder on the
 * screen first, and each slider is created with a change event addressed to that recorder, so its
 * list holds what was reported, in order. The tests cover the fill's geometry, reporting on change
 * only, the hover tint and the disabled state.
 */
#include "mahjong/MahjongVolumeSlider.h"

#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "tests/mahjong/MahjongTableFixture.h"
#include "tests/support/stage/SliderInput.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// The code the slider reports its values with.
constexpr u32 VOLUME_CHANGED = 80001143;

class MahjongVolumeSliderTest : public MahjongTableFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the recorder is added to its screen. The recorder
        // must exist before any slider, since MakeSlider puts its id into the change event.
        MahjongTableFixture::SetUp();
        m_pRecorder = AddScreen(std::make_unique<SliderValueRecorder>(VOLUME_CHANGED));
    }

    // The view's slider ("slider_bk" 180 high, "slider_bar"), its track's centre at (200, 200):
    // the track runs from y 110 to 290.
    CMahjongVolumeSlider& MakeSlider(i32 nOrientation, i32 nValue,
                                     engine::Toggle enabled = engine::Toggle::On)
    {
        auto* pSlider = AddScreen(std::make_unique<CMahjongVolumeSlider>());
        const engine::EngineEvent change = engine::MakeEngineEvent(m_pRecorder->GetId(), VOLUME_CHANGED);
        pSlider->Create(GetRoot().FindResource("slider_bk", 0), GetRoot().FindResource("slider_bar", 0),
                        nOrientation, &change, nValue, enabled);
        // The expected coordinates in the tests all rest on this centre: with a height of 180, y
        // 290 is value 0 and y 110 is value 100.
        pSlider->MoveTo(200, 200);
        pSlider->Redraw();
        return *pSlider;
    }

    int Send(CMahjongVolumeSlider& slider, u32 nCode, i32 x = 0, i32 y = 0)
    {
        return m_input.Send(slider, nCode, x, y);
    }

    [[nodiscard]] const std::vector<i32>& Reported() const { return m_pRecorder->values; }

private:
    SliderValueRecorder* m_pRecorder = nullptr;
    SliderInput m_input;
};

TEST_F(MahjongVolumeSliderTest, FillRisesFromTheTracksBottomToTheThumb)
{
    // The table below is worked out from a height of 180, so a skin of another size stops the test
    // here instead of failing every case.
    ASSERT_EQ(GetRoot().FindResource("slider_bk", 0).height, 180);
    ASSERT_EQ(GetRoot().FindResource("slider_fill", 0).height, 180);
    // Positions are centres. At value 50 the fill is 180 * 50 / 100 = 90 high, and with its bottom
    // at 290 its centre is 290 - 45 = 245.
    struct Case
    {
        i32 nOrientation;
        i32 nValue;
        double fThumbX;
        double fThumbY;
        double fFillHeight;
        double fFillY;
    };
    // The lying track is 20 wide from x 190; its fill still rises from the bottom.
    const Case cases[] = {{1, 0, 200, 290, 0, 290}, {1, 50, 200, 200, 90, 245}, {1, 100, 200, 110, 180, 200},
                          {2, 0, 190, 200, 0, 290}, {2, 50, 200, 200, 90, 245}, {2, 100, 210, 200, 180, 200}};
    for (const Case& c : cases)
    {
        CMahjongVolumeSlider& slider = MakeSlider(c.nOrientation, c.nValue);
        const engine::TextPrimitive& fill = *slider.GetFill();
        EXPECT_EQ(slider.GetThumb()->GetX(), c.fThumbX) << c.nOrientation << " " << c.nValue;
        EXPECT_EQ(slider.GetThumb()->GetY(), c.fThumbY) << c.nOrientation << " " << c.nValue;
        EXPECT_EQ(fill.GetHeight(), c.fFillHeight) << c.nOrientation << " " << c.nValue;
        EXPECT_EQ(fill.GetY(), c.fFillY) << c.nOrientation << " " << c.nValue;
        EXPECT_EQ(fill.GetX(), 200);
        EXPECT_EQ(fill.GetBottom(), 290);
        // Between the track and the thumb.
        EXPECT_GT(fill.GetZ(), slider.GetTrack()->GetZ());
        EXPECT_LT(fill.GetZ(), slider.GetThumb()->GetZ());
    }
}

TEST_F(MahjongVolumeSliderTest, DragAndTrackStepsReportOnlyChanges)
{
    CMahjongVolumeSlider& slider = MakeSlider(1, 50);
    // y 155 is 135 above the track's bottom, and 135 / 180 gives 75.
    Send(slider, engine::ScrollBar::CMD_BAR_DRAG, 200, 155);
    EXPECT_EQ(slider.GetValue(), 75);
    EXPECT_EQ(slider.GetFill()->GetHeight(), 135);
    // The same position again leaves the value at 75, so it must add no second report.
    Send(slider, engine::ScrollBar::CMD_BAR_DRAG, 200, 155);
    // A press on the track steps the value instead of jumping to the pointer: y 120 would be about
    // 94, but the result is 75 + 20 = 95.
    Send(slider, engine::ScrollBar::CMD_BAR_TRACK_PRESS, 200, 120);
    EXPECT_EQ(slider.GetValue(), 95);
    // From 95 the step stops at the maximum of 100. The repeat below changes nothing and is not
    // reported.
    Send(slider, engine::ScrollBar::CMD_BAR_TRACK_PRESS, 200, 100);
    EXPECT_EQ(slider.GetValue(), 100);
    Send(slider, engine::ScrollBar::CMD_BAR_TRACK_PRESS, 200, 100);
    EXPECT_EQ(Reported(), (std::vector<i32>{75, 95, 100}));
    EXPECT_EQ(slider.GetFill()->GetHeight(), 180);
    EXPECT_FALSE(slider.GetValueBox()->IsShown());
}

TEST_F(MahjongVolumeSliderTest, HoverTintsTheThumbGreenAndNeverShowsTheValue)
{
    // An untouched twin with the same value supplies the untinted colour to compare with.
    CMahjongVolumeSlider& plain = MakeSlider(1, 30);
    CMahjongVolumeSlider& slider = MakeSlider(1, 30);
    const engine::TextPrimitive& thumb = *slider.GetThumb();
    const i32 x = thumb.GetCanvasWidth() / 2;
    const i32 y = thumb.GetCanvasHeight() / 2;
    const u32 nPlain = plain.GetThumb()->GetPixelColor(x, y);
    ASSERT_EQ(thumb.GetPixelColor(x, y), nPlain);
    for (u32 nCode : {engine::ScrollBar::CMD_BAR_HOVER, engine::ScrollBar::CMD_BAR_PRESS})
    {
        EXPECT_EQ(Send(slider, nCode), 1);
        EXPECT_FALSE(slider.GetValueBox()->IsShown()) << nCode;
    }
    EXPECT_TRUE(slider.IsHovered());
    const u32 nTinted = thumb.GetPixelColor(x, y);
    // 30 % towards 0x9BE565 (a canvas pixel is 0x00BBGGRR): green rises above red and blue.
    const auto channel = [](u32 nPixel, int nShift) { return static_cast<int>((nPixel >> nShift) & 0xFF); };
    // Integer arithmetic: a plain green of 100 gives (229 - 100) * 3 / 10 = 38. The tolerance of 2
    // below absorbs rounding.
    const int nGreenTowards = (0xE5 - channel(nPlain, 8)) * 3 / 10;
    EXPECT_NEAR(channel(nTinted, 8) - channel(nPlain, 8), nGreenTowards, 2);
    EXPECT_NEAR(channel(nTinted, 0) - channel(nPlain, 0), (0x65 - channel(nPlain, 0)) * 3 / 10, 2);
    EXPECT_NEAR(channel(nTinted, 16) - channel(nPlain, 16), (0x9B - channel(nPlain, 16)) * 3 / 10, 2);
    Send(slider, engine::ScrollBar::CMD_BAR_LEAVE);
    EXPECT_FALSE(slider.IsHovered());
    // Leaving must restore the exact colour, so the tint may not build up over repeated hovers.
    EXPECT_EQ(thumb.GetPixelColor(x, y), nPlain);
    Send(slider, engine::ScrollBar::CMD_BAR_CLICK);
    EXPECT_FALSE(slider.GetValueBox()->IsShown());
}

TEST_F(MahjongVolumeSliderTest, DisabledSliderIsDarkenedAndIgnoresInput)
{
    CMahjongVolumeSlider& enabled = MakeSlider(1, 50);
    CMahjongVolumeSlider& slider = MakeSlider(1, 50, engine::Toggle::Off);
    const i32 x = slider.GetThumb()->GetCanvasWidth() / 2;
    const i32 y = slider.GetThumb()->GetCanvasHeight() / 2;
    // The mask keeps only the green channel, which is enough to compare brightness.
    EXPECT_LT(slider.GetThumb()->GetPixelColor(x, y) & 0xFF00,
              enabled.GetThumb()->GetPixelColor(x, y) & 0xFF00);
    EXPECT_LT(slider.GetTrack()->GetPixelColor(10, 20) & 0xFF00,
              enabled.GetTrack()->GetPixelColor(10, 20) & 0xFF00);
    for (u32 nCode : {engine::ScrollBar::CMD_BAR_HOVER, engine::ScrollBar::CMD_BAR_PRESS,
                      engine::ScrollBar::CMD_BAR_TRACK_PRESS, engine::ScrollBar::CMD_BAR_DRAG})
    {
        // The disabled slider still answers 1, as for a handled command. A drag to y 120 would
        // move an enabled slider well away from 50, so the unchanged value shows that the input
        // was ignored.
        EXPECT_EQ(Send(slider, nCode, 200, 120), 1);
        EXPECT_EQ(slider.GetValue(), 50) << nCode;
        EXPECT_FALSE(slider.GetValueBox()->IsShown()) << nCode;
    }
    EXPECT_FALSE(slider.IsHovered());
    EXPECT_TRUE(Reported().empty());
}

} // namespace
