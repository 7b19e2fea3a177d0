/*
 * Drives a Button with simulated mouse and key input and checks the frame it shows, the sounds and
 * cursors it asks for, and the click event its owner receives. Every test builds its button with
 * MakeButton, which fixes the picture, the position and the click event, so the IN, CLEAR and OUT
 * points mean the same throughout. Input goes in through the fixture's MouseTo, Press, Release and
 * TypeKey, and clicks come back through the recorder in m_pOwner, from which ClickTimes picks
 * them. The recorder and the mouse position outlive a single button, so tests that loop over cases
 * remove the button at once and leave the mouse outside for the next round.
 */
#include "engine/objects/widgets/Button.h"

#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/MusicModule.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "host/media/Cursor.h"
#include "host/media/VirtualKeys.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"
#include "tests/support/window/EventRecorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace engine::test
{
namespace
{

// The code that the button's click event carries; ClickTimes counts by it, so other events that
// reach the owner do not disturb the tests.
constexpr u32 CMD_CLICKED = 80000001;
// The button stands with its centre at (100, 100): its picture covers 80..119 x 90..109, the
// transparent corner 80..85 x 90..95.
constexpr i32 CX = 100;
constexpr i32 CY = 100;
// (110, 105) lies within 80..119 x 90..109 and clear of the corner, so it is an opaque pixel of
// the picture.
constexpr i32 IN_X = 110;
constexpr i32 IN_Y = 105;
// (82, 92) is inside the button's rectangle but in the transparent corner, which tells a hit test
// by pixel from one by rectangle.
constexpr i32 CLEAR_X = 82;
constexpr i32 CLEAR_Y = 92;
constexpr i32 OUT_X = 200;
constexpr i32 OUT_Y = 200;

// White ink as the blitter leaves it (its blend may lose the lowest bit).
bool IsWhite(u32 nRgb)
{
    // Only the high four bits of each channel count: 0xFEFEFE passes, while 0xEFFFFF fails because
    // 0xEF & 0xF0 is 0xE0.
    return (nRgb & 0xF0F0F0) == 0xF0F0F0;
}

class ButtonTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        // The owner must exist before any button is made, because MakeButton puts its id into the
        // click event.
        WidgetFixture::SetUp();
        m_pOwner = Add(std::make_unique<OwnerRecorder>());
    }

    // Answers a shown button centred at (CX, CY) that has been through one pass. Calling it twice
    // without removing the first button leaves two at the same place.
    Button* MakeButton(u32 nOptions = 0)
    {
        auto* pButton = Add(std::make_unique<Button>());
        const ResourceRecord record = Record("btn");
        const EngineEvent click = MakeEngineEvent(m_pOwner->GetId(), CMD_CLICKED);
        // The pixel-hit flag is what makes the transparent corner count as outside; the tests that
        // use CLEAR_X and CLEAR_Y depend on it.
        pButton->Create(&record, &click, nOptions, NODE_FLAG_PIXEL_HIT);
        pButton->MoveTo(CX, CY);
        pButton->Show();
        pButton->Invalidate();
        Pass();
        return pButton;
    }

    // The times at which the owner received the click.
    [[nodiscard]] std::vector<u32> ClickTimes() const
    {
        // One entry per click in order of arrival, so two clicks in the same pass give the same
        // time twice and an empty list means that no click came.
        std::vector<u32> times;
        for (const Received& r : m_pOwner->received)
        {
            if (r.event.nCode == CMD_CLICKED)
                times.push_back(r.time);
        }
        return times;
    }

    // Add took over the unique_ptr, so this is only a borrowed pointer and must not be deleted
    // here.
    OwnerRecorder* m_pOwner = nullptr;
};

TEST_F(ButtonTest, CreateMakesAFramedPictureBodyOnTopThatTheMouseReaches)
{
    Button* pButton = MakeButton();
    EXPECT_EQ(pButton->GetType(), NODE_TYPE_BUTTON);
    ImagePrimitive* pBody = pButton->GetImage();
    ASSERT_NE(pBody, nullptr);
    EXPECT_EQ(pButton->GetWidth(), BUTTON_W);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_NORMAL);
    EXPECT_EQ(pBody->GetLayer(), NODE_LAYER_TOP);
    EXPECT_NE(pBody->GetFlags() & NODE_FLAG_PIXEL_HIT, 0u);
    // The hit test answers the picture body, not the button that holds it.
    EXPECT_EQ(GetObjects().ObjectAtPoint(IN_X, IN_Y), pBody);
    EXPECT_EQ(GetObjects().ObjectAtPoint(CLEAR_X, CLEAR_Y), nullptr) << "a transparent pixel is no hit";
    // BUTTON_FRAME_RGB is indexed by the frame number, so the colour on screen tells which frame
    // was really drawn.
    EXPECT_EQ(PresentedPixel(IN_X, IN_Y), BUTTON_FRAME_RGB[0]);
}

// One press and release over the button sends the click once: at the release, or at the press
// with BUTTON_CLICK_ON_PRESS; either way it is sent, so the owner has it in the same pass.
TEST_F(ButtonTest, PressAndReleaseOverTheButtonClickOnce)
{
    for (const u32 nOptions : {0u, BUTTON_CLICK_ON_PRESS})
    {
        SCOPED_TRACE(nOptions);
        // The owner is shared by both rounds; without this the second would still hold the first
        // click and fail against a list of one.
        m_pOwner->received.clear();
        Button* pButton = MakeButton(nOptions);
        MouseTo(IN_X, IN_Y);
        EXPECT_EQ(pButton->GetFrame(), Button::FRAME_HOVER);
        Press(IN_X, IN_Y);
        // Read before the release, so that it holds the time of the press's pass and can be told
        // from nRelease.
        const u32 nPress = Now();
        EXPECT_EQ(pButton->GetFrame(), Button::FRAME_PRESSED);
        Release(IN_X, IN_Y);
        const u32 nRelease = Now();
        EXPECT_EQ(pButton->GetFrame(), Button::FRAME_HOVER);
        Pass();
        // Comparing whole lists rejects a doubled click as well as a late one: option 0 must give
        // {nRelease}, click-on-press {nPress}.
        EXPECT_EQ(ClickTimes(), std::vector<u32>{nOptions != 0 ? nPress : nRelease});
        MouseTo(OUT_X, OUT_Y);
        EXPECT_EQ(pButton->GetFrame(), Button::FRAME_NORMAL);
        // Removed at once because the next round builds its button at the same place, and two
        // would then lie under the mouse.
        GetRoot().RemoveObject(pButton, EngineObject::Removal::Now);
    }
}

// With click-on-press the press alone clicks, wherever the release is, unless the button is
// disabled; the option set or cleared after Create counts from then on.
TEST_F(ButtonTest, ClickOnPressClicksAtThePressWhereverTheReleaseIs)
{
    // Names the input step whose time the click must carry; Never demands that no click arrives.
    enum class Moment
    {
        Press,
        Release,
        Never
    };
    struct Case
    {
        const char* name;
        u32 nOptions;
        // Called on the button after Create to change its option, or null to keep what Create was
        // given.
        void (Button::*change)();
        i32 releaseX, releaseY;
        Toggle enabled;
        Moment moment;
    };
    const Case cases[] = {
        {"released away", BUTTON_CLICK_ON_PRESS, nullptr, OUT_X, OUT_Y, Toggle::On, Moment::Press},
        {"disabled", BUTTON_CLICK_ON_PRESS, nullptr, IN_X, IN_Y, Toggle::Off, Moment::Never},
        {"set later", 0, &Button::SetClickOnPress, OUT_X, OUT_Y, Toggle::On, Moment::Press},
        {"cleared later", BUTTON_CLICK_ON_PRESS, &Button::ClearClickOnPress, IN_X, IN_Y, Toggle::On,
         Moment::Release},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pOwner->received.clear();
        Button* pButton = MakeButton(c.nOptions);
        if (c.change != nullptr)
            (pButton->*c.change)();
        pButton->Enable(c.enabled);
        MouseTo(IN_X, IN_Y);
        Press(IN_X, IN_Y);
        const u32 nPress = Now();
        // The mouse is moved while the button is held, so for the cases that end at (200, 200) the
        // button has lost the mouse before the release.
        MouseTo(c.releaseX, c.releaseY);
        Release(c.releaseX, c.releaseY);
        const u32 nRelease = Now();
        Pass();
        // Stays empty for Never, so the disabled case is checked like the rest. For "cleared
        // later" it becomes {nRelease}, since the option is already off when the press comes.
        std::vector<u32> expected;
        if (c.moment != Moment::Never)
            expected.push_back(c.moment == Moment::Press ? nPress : nRelease);
        EXPECT_EQ(ClickTimes(), expected);
        GetRoot().RemoveObject(pButton, EngineObject::Removal::Now);
        MouseTo(OUT_X, OUT_Y);
    }
}

// Both the press and the release must fall on an opaque pixel. A good press is lost when released
// at (200, 200) or (82, 92), and a press at (82, 92) does not even change the frame.
TEST_F(ButtonTest, AReleaseAwayFromThePictureSendsNothing)
{
    struct Case
    {
        const char* name;
        i32 pressX, pressY, releaseX, releaseY;
        i32 pressedFrame;
    };
    const Case cases[] = {
        {"released outside", IN_X, IN_Y, OUT_X, OUT_Y, Button::FRAME_PRESSED},
        {"released on a transparent pixel", IN_X, IN_Y, CLEAR_X, CLEAR_Y, Button::FRAME_PRESSED},
        {"pressed on a transparent pixel", CLEAR_X, CLEAR_Y, CLEAR_X, CLEAR_Y, Button::FRAME_NORMAL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Button* pButton = MakeButton();
        MouseTo(c.pressX, c.pressY);
        Press(c.pressX, c.pressY);
        EXPECT_EQ(pButton->GetFrame(), c.pressedFrame);
        MouseTo(c.releaseX, c.releaseY);
        Release(c.releaseX, c.releaseY);
        // A click that was only posted would arrive one pass later, so the list is checked for
        // emptiness after this pass.
        Pass();
        EXPECT_TRUE(ClickTimes().empty());
        EXPECT_EQ(pButton->GetFrame(), Button::FRAME_NORMAL) << "the mouse has left it";
        GetRoot().RemoveObject(pButton, EngineObject::Removal::Now);
        // Takes the mouse away so that the next button is not created underneath it.
        MouseTo(OUT_X, OUT_Y);
    }
}

TEST_F(ButtonTest, TheButtonItselfClicksOnlyForAPointOnItsPicture)
{
    // What the input module filters already, the button checks again on its own.
    Button* pButton = MakeButton();
    // Both rounds share one button and one recorder, so nClicks is a running total: still 0 after
    // the transparent point, then 1 after the opaque one.
    for (const auto& [x, y, nClicks] : {std::tuple{CLEAR_X, CLEAR_Y, 0u}, std::tuple{IN_X, IN_Y, 1u}})
    {
        // The event carries the address of this local, so it must be handled before the round
        // ends. SendEvent does that within the call, as the click is counted with no pass in
        // between.
        InputState state;
        state.mouseX = x;
        state.mouseY = y;
        pButton->SendEvent(
            MakeEngineEvent(pButton->GetId(), EV_LBUTTON_CLICK, 0, reinterpret_cast<uintptr_t>(&state)));
        EXPECT_EQ(ClickTimes().size(), nClicks);
    }
    pButton->SendEvent(MakeEngineEvent(pButton->GetId(), EV_LBUTTON_CLICK)); // no input state
    // The count stays at 1: without an input state there is no point to test, and the button does
    // not click.
    EXPECT_EQ(ClickTimes().size(), 1u);
}

TEST_F(ButtonTest, EnterClicksAFocusedButtonThatAsksForIt)
{
    Button* pEnter = MakeButton(BUTTON_ENTER_KEY);
    EXPECT_TRUE(pEnter->IsFocusable());
    GetInput().SetFocusObject(pEnter->GetId());
    // Without the focus the key checks below would prove nothing, so the test stops here if it was
    // not given.
    ASSERT_EQ(GetInputState().focusId, pEnter->GetId());
    TypeKey("A", 'A');
    EXPECT_TRUE(ClickTimes().empty());
    TypeKey("Return", host::VK_RETURN);
    // Now() has not moved since the key was typed, so the click must have reached the owner in the
    // key's own pass.
    EXPECT_EQ(ClickTimes(), std::vector<u32>{Now()});
    // The hover frame follows the Enter click although this test never moves the mouse.
    EXPECT_EQ(pEnter->GetFrame(), Button::FRAME_HOVER);

    // The first button still exists and still wants Enter. That the count stays at 1 below shows
    // that it lost the focus when the plain button was refused it.
    Button* pPlain = MakeButton();
    GetInput().SetFocusObject(pPlain->GetId());
    EXPECT_EQ(GetInputState().focusId, 0u) << "without the option the button takes no focus";
    TypeKey("Return", host::VK_RETURN);
    EXPECT_EQ(ClickTimes().size(), 1u);
}

TEST_F(ButtonTest, EnablingShowsHoverUnderTheMouseAndNormalAwayFromItCheckedOrNot)
{
    struct Case
    {
        const char* name;
        i32 x, y;
        Toggle checked;
        // Follows from the mouse position alone: a checked button that is enabled again away from
        // the mouse shows FRAME_NORMAL, not the pressed look.
        i32 enabledFrame;
    };
    const Case cases[] = {
        {"under the mouse", IN_X, IN_Y, Toggle::Off, Button::FRAME_HOVER},
        {"away from the mouse", OUT_X, OUT_Y, Toggle::Off, Button::FRAME_NORMAL},
        {"checked, under the mouse", IN_X, IN_Y, Toggle::On, Button::FRAME_HOVER},
        {"checked, away from the mouse", OUT_X, OUT_Y, Toggle::On, Button::FRAME_NORMAL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Button* pButton = MakeButton();
        MouseTo(c.x, c.y);
        pButton->SetChecked(c.checked);
        pButton->Enable(Toggle::Off);
        EXPECT_EQ(pButton->GetFrame(), Button::FRAME_DISABLED);
        EXPECT_FALSE(pButton->IsInteractive());
        pButton->Enable(Toggle::On);
        EXPECT_EQ(pButton->GetFrame(), c.enabledFrame);
        EXPECT_TRUE(pButton->IsInteractive());
        // The checked state survives being disabled and enabled even though the frame no longer
        // shows it.
        EXPECT_EQ(pButton->IsChecked(), c.checked == Toggle::On);
        GetRoot().RemoveObject(pButton, EngineObject::Removal::Now);
        MouseTo(OUT_X, OUT_Y);
    }
}

TEST_F(ButtonTest, ADisabledButtonNeitherReactsNorClicks)
{
    Button* pButton = MakeButton();
    // Sounds are set so that the silence checked below comes from the button being disabled and
    // not from empty slots.
    pButton->SetSound(Button::SOUND_ENTER, SOUND_ENTER);
    pButton->SetSound(Button::SOUND_PRESS, SOUND_PRESS);
    pButton->Enable(Toggle::Off);
    MouseTo(IN_X, IN_Y);
    Press(IN_X, IN_Y);
    Release(IN_X, IN_Y);
    MouseTo(OUT_X, OUT_Y);
    Pass();
    EXPECT_TRUE(ClickTimes().empty());
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_DISABLED);
    EXPECT_EQ(GetMusic().GetSampleCount(), 0u) << "no sound was asked for";

    // Enabled again with the mouse on it: the input module finds it at its next look.
    MouseTo(IN_X, IN_Y);
    pButton->Enable(Toggle::On);
    // Here the mouse arrived while the button was disabled, so enabling gives the normal frame
    // first; a button that had the mouse before it was disabled goes straight to hover.
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_NORMAL);
    // The hover may take several passes to come; the limit of 8 turns a hover that never comes
    // into a failed check instead of an endless loop.
    for (int i = 0; i < 8 && pButton->GetFrame() != Button::FRAME_HOVER; ++i)
        Pass();
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_HOVER);
    EXPECT_EQ(PresentedPixel(IN_X, IN_Y), BUTTON_FRAME_RGB[Button::FRAME_HOVER]);
}

TEST_F(ButtonTest, ACheckedButtonKeepsThePressedLookUntilClickedOrUnchecked)
{
    Button* pButton = MakeButton();
    pButton->SetChecked(Toggle::On);
    EXPECT_TRUE(pButton->IsChecked());
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_PRESSED);
    MouseTo(IN_X, IN_Y);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_PRESSED) << "entering changes nothing";
    MouseTo(OUT_X, OUT_Y);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_PRESSED) << "leaving changes nothing";
    MouseTo(IN_X, IN_Y);
    Press(IN_X, IN_Y);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_PRESSED);
    Release(IN_X, IN_Y);
    // A click ends the pressed look but not the checked state, which changes here only through
    // SetChecked.
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_HOVER);
    EXPECT_TRUE(pButton->IsChecked());
    EXPECT_EQ(ClickTimes().size(), 1u);

    pButton->SetChecked(Toggle::Off);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_HOVER) << "unchecked under the mouse";
    // Checked again while the mouse is on it, then left, so that the next uncheck happens with the
    // mouse away.
    pButton->SetChecked(Toggle::On);
    MouseTo(OUT_X, OUT_Y);
    pButton->SetChecked(Toggle::Off);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_NORMAL) << "unchecked away from the mouse";

    pButton->Enable(Toggle::Off);
    // State and look part here: the state changes while disabled, but the frame stays
    // FRAME_DISABLED both ways.
    pButton->SetChecked(Toggle::On);
    EXPECT_TRUE(pButton->IsChecked());
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_DISABLED) << "a disabled button keeps its look";
    pButton->SetChecked(Toggle::Off);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_DISABLED);
}

TEST_F(ButtonTest, SoundsPlayOnEnterPressAndLeave)
{
    Button* pButton = MakeButton();
    pButton->SetSound(Button::SOUND_LEAVE, SOUND_LEAVE);
    pButton->SetSound(Button::SOUND_ENTER, SOUND_ENTER);
    pButton->SetSound(Button::SOUND_PRESS, SOUND_PRESS);
    // No step below may play this one: entering, pressing and leaving account for all three
    // samples counted at the end.
    pButton->SetSound(3, "never played");
    pButton->SetSound(4, "past the slots"); // ignored
    // The largest u32, for which a range check that adds one to the slot would wrap round to 0.
    pButton->SetSound(0xFFFFFFFF, "far past the slots");
    MusicModule& music = GetMusic();
    // Without an audio device nothing plays, and the button goes on all the same.
    const std::size_t nPerSound = music.HasSound() ? 1 : 0;
    MouseTo(IN_X, IN_Y);
    // The counts are running totals: with a device 1 after entering, 2 after the press, still 2
    // after the release and 3 after leaving; without one, 0 throughout.
    EXPECT_EQ(music.GetSampleCount(), nPerSound);
    Press(IN_X, IN_Y);
    EXPECT_EQ(music.GetSampleCount(), 2 * nPerSound);
    Release(IN_X, IN_Y);
    EXPECT_EQ(music.GetSampleCount(), 2 * nPerSound) << "a click has no sound";
    MouseTo(OUT_X, OUT_Y);
    EXPECT_EQ(music.GetSampleCount(), 3 * nPerSound);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_NORMAL);
    EXPECT_EQ(ClickTimes().size(), 1u);
}

// Notes the cursor requests it receives, as the game's cursor object would act on them.
class CursorRecorder : public EngineObject
{
public:
    // Requests to the cursor object are addressed by this name, so taking it brings the button's
    // requests here.
    CursorRecorder() { SetName(InputModule::CURSOR_OBJECT_NAME); }
    int OnEvent(const EngineEvent& event) override
    {
        if (event.nCode == EV_CURSOR_HAND || event.nCode == EV_CURSOR_ARROW)
            requests.push_back({GetTime(), event.nCode});
        return 1;
    }
    // Time and code together, so that a comparison checks the order of the requests as well as the
    // pass each came in.
    std::vector<Arrival> requests;
};

TEST_F(ButtonTest, TheHandCursorGoesThroughTheCursorObjectWhenThereIsOne)
{
    Button* pButton = MakeButton();
    auto* pCursor = Add(std::make_unique<CursorRecorder>());
    MouseTo(IN_X, IN_Y);
    MouseTo(OUT_X, OUT_Y);
    EXPECT_TRUE(pCursor->requests.empty()) << "the hand cursor is off";

    pButton->SetHandCursor(Toggle::On);
    EXPECT_TRUE(pButton->GetHandCursor());
    MouseTo(IN_X, IN_Y);
    const u32 nEnter = Now();
    MouseTo(OUT_X, OUT_Y);
    const u32 nLeave = Now();
    EXPECT_EQ(pCursor->requests, (std::vector<Arrival>{{nEnter, EV_CURSOR_HAND}, {nLeave, EV_CURSOR_ARROW}}));

    // Without a cursor object the button sets the system cursors itself.
    GetRoot().RemoveObject(pCursor, EngineObject::Removal::Now);
    MouseTo(IN_X, IN_Y);
    // With no object to ask, the choice is kept by the input module, and its handle is what can be
    // read back.
    EXPECT_EQ(GetInput().GetCursorHandle(), host::LoadSystemCursor(host::SystemCursor::Hand));
    MouseTo(OUT_X, OUT_Y);
    EXPECT_EQ(GetInput().GetCursorHandle(), host::LoadSystemCursor(host::SystemCursor::Arrow));
}

TEST_F(ButtonTest, TheCaptionIsCentredOverThePicture)
{
    Button* pButton = MakeButton();
    TextPrimitive* pCaption = pButton->CreateCaption();
    ASSERT_NE(pCaption, nullptr);
    // A second call answers the existing caption and does not make another.
    EXPECT_EQ(pButton->CreateCaption(), pCaption);
    EXPECT_EQ(pCaption->GetCanvasWidth(), BUTTON_W);
    EXPECT_GT(pCaption->GetZ(), pButton->GetZ());
    pButton->SetCaption("OK", 0xFFFFFF, 12);
    Pass();
    const host::PixelSection& shot = Present();
    // Reads four bytes per pixel, blue first, with rows following each other without padding.
    // Bytes 11 22 33 (hex) give 0x332211.
    const auto rgbAt = [&](i32 x, i32 y)
    {
        const u8* p = shot.GetPixels() + (static_cast<std::size_t>(y) * shot.GetWidth() + x) * 4;
        return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
    };
    // The bounds start crossed, nLeft right of the button and nRight at 0, so they stay crossed
    // when no white pixel is found and the assertion below stops the test.
    i32 nLeft = CX + BUTTON_W;
    i32 nRight = 0;
    i32 nTop = CY + BUTTON_H;
    i32 nBottom = 0;
    for (i32 y = CY - BUTTON_H / 2; y < CY + BUTTON_H / 2; ++y)
    {
        for (i32 x = CX - BUTTON_W / 2; x < CX + BUTTON_W / 2; ++x)
        {
            if (IsWhite(rgbAt(x, y)))
            {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
        }
    }
    ASSERT_LT(nLeft, nRight) << "no caption drawn";
    // Dividing by 2.0 keeps the half pixel: ink from 92 to 107 has its middle at 99.5. The
    // tolerance allows for glyphs whose ink is not symmetric.
    EXPECT_NEAR((nLeft + nRight) / 2.0, CX, 2.0);
    EXPECT_NEAR((nTop + nBottom) / 2.0, CY, 3.0);
    EXPECT_EQ(rgbAt(IN_X + 8, IN_Y), BUTTON_FRAME_RGB[0]) << "the picture shows around the caption";
    EXPECT_EQ(rgbAt(CLEAR_X, CLEAR_Y), 0x000000u) << "and through its transparent corner";

    // The caption follows the button.
    pButton->MoveTo(CX + 50, CY);
    pButton->Invalidate();
    Pass();
    EXPECT_EQ(pCaption->GetX(), CX + 50);
}

} // namespace
} // namespace engine::test
