/*
 * Checks a tooltip's size, place, fade and hiding by moving the mouse over objects it is attached
 * to. One tip is made per test, and MakeOwner gives it a plain node to belong to, while two tests
 * use a real button instead. Entering the owner shows the tip at alpha 0 and starts an action that
 * raises the alpha pass by pass; leaving or pressing hides it at once. Results are read from the
 * tip's canvas, its position and alpha, the count of running actions and the presented pixels.
 */
#include "engine/objects/widgets/Tooltip.h"

#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr i32 MAX_WIDTH = 120;
const std::string TEN_CHARS(10, 'a');
// Long enough to be cut by MAX_WIDTH: at 6 pixels a character the text would need more than 120,
// and its spaces give it places to wrap.
const std::string THIRTY_CHARS = "tips wrap at the greatest width";
// The frame colour 0xE7BFC8 (blue E7, green BF, red C8) as the window shows it, 0xRRGGBB.
constexpr u32 FRAME_RGB = 0xC8BFE7;

class TooltipTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pTip = Add(std::make_unique<Tooltip>());
    }

    // A 40 x 20 owner centred at (x, y) that the mouse can find.
    EngineNode* MakeOwner(i32 x, i32 y)
    {
        // The caller may remove the node, but the tip stays attached to it until then. Attach also
        // sets the tip's text, and the closing pass lets the new node take effect before the mouse
        // moves.
        EngineNode* pOwner = GetRoot().CreateNode();
        pOwner->SetSize(40, 20);
        pOwner->MoveTo(x, y);
        pOwner->Show();
        m_pTip->Attach(pOwner, TEN_CHARS, MAX_WIDTH);
        Pass();
        return pOwner;
    }

    Tooltip* m_pTip = nullptr;
};

TEST_F(TooltipTest, TheCanvasFitsTheTextUpToTheMaximumWidth)
{
    TextPrimitive* pCanvas = m_pTip->GetCanvas();
    ASSERT_NE(pCanvas, nullptr);
    EXPECT_FALSE(m_pTip->IsShown()) << "a tip starts hidden";
    m_pTip->SetText(TEN_CHARS, MAX_WIDTH);
    // Ten characters at 6 pixels make 60, below the maximum of 120, and 6 more go to the edges.
    EXPECT_EQ(pCanvas->GetCanvasWidth(), 66) << "12 * 10 / 2 + 6";
    EXPECT_EQ(m_pTip->GetWidth(), 66.0);
    const i32 nOneLine = pCanvas->GetCanvasHeight();
    EXPECT_EQ(pCanvas->GetPixelColor(0, 0), Tooltip::FRAME_COLOR);
    EXPECT_EQ(pCanvas->GetPixelColor(1, 1), Tooltip::BACK_COLOR);

    m_pTip->SetText(THIRTY_CHARS, MAX_WIDTH);
    // Here the text part is held at the maximum, so the canvas is 120 + 6 = 126 wide and the rest
    // of the text has to add height.
    EXPECT_EQ(pCanvas->GetCanvasWidth(), MAX_WIDTH + 6);
    const i32 nWrapped = pCanvas->GetCanvasHeight();
    EXPECT_GT(nWrapped, nOneLine) << "the text wraps";
    EXPECT_EQ(m_pTip->GetHeight(), nWrapped);
    // Setting the same text twice catches a layout that builds on the previous canvas size instead
    // of starting afresh.
    m_pTip->SetText(THIRTY_CHARS, MAX_WIDTH);
    EXPECT_EQ(pCanvas->GetCanvasHeight(), nWrapped) << "the same text lays out the same again";
    bool bInk = false;
    // The scan keeps 3 pixels away from each side, half of the 6 added to the width, so the frame
    // cannot be mistaken for text.
    for (i32 y = 3; y < nWrapped - 3 && !bInk; ++y)
    {
        for (i32 x = 3; x < MAX_WIDTH + 3 && !bInk; ++x)
            bInk = pCanvas->GetPixelColor(x, y) != Tooltip::BACK_COLOR;
    }
    EXPECT_TRUE(bInk) << "no text drawn";
}

TEST_F(TooltipTest, TheTipStandsAboveTheOwnerAndInsideTheScreen)
{
    struct Case
    {
        const char* name;
        i32 ownerX, ownerY;
        i32 mouseX, mouseY;
        double left, top; // of the tip; its bottom is on the owner's top edge unless cut
    };
    m_pTip->SetText(TEN_CHARS, MAX_WIDTH);
    const double h = m_pTip->GetHeight();
    ASSERT_EQ(static_cast<i32>(h) % 2, 0) << "an even height puts the tip's bottom exactly on the owner";
    // An owner 20 high centred at y = 120 has its top edge at 110, so the tip's top is 110 - h,
    // and its left edge starts at the owner's centre x. The other rows push it past an edge: with
    // the centre at x = -5 the left is held at 0, and with the owner's top at 0 the tip would
    // start at -h and is held at 0, covering the owner.
    const Case cases[] = {
        {"in the open", 100, 120, 100, 120, 100, 110 - h},
        {"at the right edge", 300, 120, 310, 120, WINDOW_WIDTH - 66, 110 - h},
        {"at the left edge", -5, 120, 5, 120, 0, 110 - h},
        {"at the top", 100, 10, 100, 10, 100, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EngineNode* pOwner = MakeOwner(c.ownerX, c.ownerY);
        MouseTo(c.mouseX, c.mouseY);
        EXPECT_TRUE(m_pTip->IsShown());
        EXPECT_DOUBLE_EQ(m_pTip->GetLeft(), c.left);
        EXPECT_DOUBLE_EQ(m_pTip->GetTop(), c.top);
        // A spot near the bottom, clear of the owners in the table, so that the next case begins
        // with a hidden tip.
        MouseTo(WINDOW_WIDTH / 2, WINDOW_HEIGHT - 5);
        EXPECT_FALSE(m_pTip->IsShown());
        // Removed at once, so that this owner is gone before the next one is made and cannot take
        // the mouse in its place.
        GetRoot().RemoveObject(pOwner, EngineObject::Removal::Now);
    }
}

TEST_F(TooltipTest, EnteringTheOwnerFadesTheTipInStepByStep)
{
    MakeOwner(100, 120);
    MouseTo(100, 120);
    EXPECT_TRUE(m_pTip->IsShown());
    EXPECT_EQ(m_pTip->GetAlpha(), 0.0) << "shown from invisible";
    std::vector<double> alphas;
    // Five steps of 0.2 would do; the limit of 20 keeps a stalled fade from looping for ever, and
    // the check on the last alpha then fails.
    for (int i = 0; i < 20 && m_pTip->GetAlpha() < 1.0; ++i)
    {
        Pass();
        alphas.push_back(m_pTip->GetAlpha());
    }
    ASSERT_FALSE(alphas.empty());
    EXPECT_DOUBLE_EQ(alphas.back(), 1.0);
    for (std::size_t i = 0; i < alphas.size(); ++i)
    {
        // A multiple of 0.2 times 5 is a whole number, for example 0.6 * 5 = 3. The tolerance
        // absorbs the rounding of repeated additions.
        EXPECT_NEAR(alphas[i] * 5, std::round(alphas[i] * 5), 1e-9) << "steps of 0.2";
        if (i > 0)
        {
            EXPECT_LE(alphas[i] - alphas[i - 1], 0.2 + 1e-9);
        }
    }
    // The action may outlive the last change of alpha by a few passes, so it is given up to five
    // to finish.
    for (int i = 0; i < 5 && GetObjects().GetActionCount() != 0; ++i)
        Pass();
    EXPECT_EQ(GetObjects().GetActionCount(), 0u) << "the fade ends";
    // The tip's frame on screen: its left edge at the owner's centre, its bottom on the owner.
    EXPECT_EQ(PresentedPixel(100, static_cast<i32>(m_pTip->GetBottom()) - 1), FRAME_RGB);
}

TEST_F(TooltipTest, LeavingDuringTheFadeLeavesNoTipAndNoAction)
{
    MakeOwner(100, 120);
    MouseTo(100, 120);
    Pass();
    Pass();
    // Both bounds are needed: the mouse has to leave while the fade is truly under way, or the
    // rest of the test would prove nothing.
    ASSERT_GT(m_pTip->GetAlpha(), 0.0);
    ASSERT_LT(m_pTip->GetAlpha(), 1.0);
    EXPECT_GT(GetObjects().GetActionCount(), 0u);
    MouseTo(WINDOW_WIDTH / 2, WINDOW_HEIGHT - 5);
    EXPECT_FALSE(m_pTip->IsShown()) << "gone at once";
    Pass();
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
    // Whatever value the fade had reached is kept as the reference; a leftover action would change
    // it during the next five passes.
    const double fAlpha = m_pTip->GetAlpha();
    for (int i = 0; i < 5; ++i)
        Pass();
    EXPECT_FALSE(m_pTip->IsShown());
    EXPECT_EQ(m_pTip->GetAlpha(), fAlpha);
    EXPECT_NE(PresentedPixel(100, static_cast<i32>(m_pTip->GetBottom()) - 1), FRAME_RGB);

    MouseTo(100, 120);
    EXPECT_TRUE(m_pTip->IsShown());
    EXPECT_EQ(m_pTip->GetAlpha(), 0.0) << "entering again fades in anew";
}

TEST_F(TooltipTest, ATipOnAButtonShowsAsTheButtonTakesTheMouse)
{
    auto* pButton = Add(std::make_unique<Button>());
    const ResourceRecord record = Record("btn");
    pButton->Create(&record, nullptr, 0, 0);
    pButton->MoveTo(200, 150);
    pButton->Show();
    m_pTip->Attach(pButton, TEN_CHARS, MAX_WIDTH);
    Pass();
    MouseTo(200, 150);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_HOVER);
    EXPECT_TRUE(m_pTip->IsShown());
    EXPECT_DOUBLE_EQ(m_pTip->GetBottom(), pButton->GetTop()) << "placed by the button's picture";
    EXPECT_DOUBLE_EQ(m_pTip->GetLeft(), pButton->GetX());
    MouseTo(20, 20);
    EXPECT_EQ(pButton->GetFrame(), Button::FRAME_NORMAL);
    EXPECT_FALSE(m_pTip->IsShown());
}

TEST_F(TooltipTest, APressTakesTheTipAwayUntilTheMouseEntersAgainAndTheButtonStillClicks)
{
    auto* pRecorder = Add(std::make_unique<OwnerRecorder>());
    auto* pButton = Add(std::make_unique<Button>());
    const ResourceRecord record = Record("btn");
    const EngineEvent click = MakeEngineEvent(pRecorder->GetId(), 4242);
    pButton->Create(&record, &click, 0, 0);
    pButton->MoveTo(200, 150);
    pButton->Show();
    m_pTip->Attach(pButton, TEN_CHARS, MAX_WIDTH);
    Pass();
    // The left round clicks and the right round does not, yet both must hide the tip. Each round
    // ends by leaving the button, because only a new entry shows the tip again.
    for (const bool bRight : {false, true})
    {
        MouseTo(200, 150);
        ASSERT_TRUE(m_pTip->IsShown());
        if (bRight)
        {
            PressRight(200, 150);
            ReleaseRight(200, 150);
        }
        else
            Click(200, 150);
        EXPECT_FALSE(m_pTip->IsShown()) << bRight;
        MouseTo(201, 151);
        EXPECT_FALSE(m_pTip->IsShown()) << "moving on the button brings it back " << bRight;
        MouseTo(20, 20);
    }
    const std::vector<u32> codes = pRecorder->Codes();
    // Counted by code because the recorder keeps other events as well. One is expected from two
    // rounds: the right button sends no click.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4242u), 1) << "the click still arrives";
}

TEST_F(TooltipTest, AGoneOwnerOrNoneShowsNothing)
{
    m_pTip->Attach(nullptr, TEN_CHARS, MAX_WIDTH);
    // The initial size shows that the text was not even laid out.
    EXPECT_EQ(m_pTip->GetCanvas()->GetCanvasWidth(), Tooltip::INITIAL_SIZE) << "nothing without an owner";
    EngineNode* pOwner = MakeOwner(100, 120);
    // The id is read before the removal, after which the pointer must not be used. The event below
    // then asks the tip to show for an owner that can no longer be found.
    const u32 nGone = pOwner->GetId();
    GetRoot().RemoveObject(pOwner, EngineObject::Removal::Now);
    m_pTip->SendEvent(MakeEngineEvent(m_pTip->GetId(), EV_SHOW, nGone));
    EXPECT_FALSE(m_pTip->IsShown());
}

TEST_F(TooltipTest, AFadeMayHideTheTipWhenItEnds)
{
    m_pTip->SetText(TEN_CHARS, MAX_WIDTH);
    m_pTip->FadeIn(0.5, Tooltip::AfterFade::Hide);
    // No owner is attached here: FadeIn shows the tip by itself. The final alpha of 1.0 proves
    // that the fade ran to its end before hiding.
    EXPECT_TRUE(m_pTip->IsShown());
    for (int i = 0; i < 10 && m_pTip->IsShown(); ++i)
        Pass();
    EXPECT_FALSE(m_pTip->IsShown());
    EXPECT_EQ(m_pTip->GetAlpha(), 1.0);
}

} // namespace
} // namespace engine::test
