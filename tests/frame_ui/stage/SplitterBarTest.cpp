/*
 * Sends engine events to the side panel's splitter bar and checks the outcome in its collapsed
 * state, the stage's side panel space, the panel's left edge and the arrow's pixels. Three of the
 * tests look up the bar that the started stage already has, while the missing picture test adds
 * its own. The arrow pictures differ in colour, so one sampled pixel tells which picture and frame
 * is showing.
 */
#include "frame_ui/stage/SplitterBar.h"

#include "engine/objects/Container.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "frame_ui/stage/GameFrameView.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace stage_pictures;

class SplitterBarTest : public StageFixture
{
protected:
    [[nodiscard]] static i32 PanelLeft(TestStage& stage)
    {
        engine::Rect rect;
        stage.GetPanel()->GetRect(rect);
        return rect.left;
    }
    // The arrow's colour in its middle, as the canvas holds it (0x00BBGGRR).
    [[nodiscard]] static u32 ArrowColor(const CSplitterBar& splitter)
    {
        const engine::TextPrimitive& arrow = *splitter.GetArrow();
        // The divisions round down, so a 6 by 85 canvas is sampled at (3, 42).
        return arrow.GetPixelColor(arrow.GetCanvasWidth() / 2, arrow.GetCanvasHeight() / 2);
    }
    [[nodiscard]] static constexpr u32 CanvasColor(u32 nRgb)
    {
        // Red and blue trade places while green stays, so 0x112233 becomes 0x332211. Bits above
        // the low 24 are dropped.
        return ((nRgb >> 16) & 0xFF) | (nRgb & 0xFF00) | ((nRgb & 0xFF) << 16);
    }
};

TEST_F(SplitterBarTest, TwoPressesHideAndRestoreThePanelAtTheDefaultWidth)
{
    TestStage& stage = StartStage(1280, 1000, {{Package(Chrome())}, false, true});
    CSplitterBar& splitter = *stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR);
    EXPECT_STREQ(splitter.GetName(), "SplitterBar");
    EXPECT_EQ(ArrowColor(splitter), CanvasColor(ARROW_RIGHT_RGB));
    // Whatever width the panel had before.
    stage.SetSidePanelSpace(300);
    stage.Layout();

    splitter.OnEvent(engine::MakeEngineEvent(splitter.GetId(), engine::ScrollBar::CMD_BAR_PRESS));
    EXPECT_EQ(splitter.IsCollapsed(), 1);
    EXPECT_EQ(stage.GetSidePanelSpace(), 0);
    EXPECT_EQ(PanelLeft(stage), 1280);
    EXPECT_EQ(ArrowColor(splitter), CanvasColor(ARROW_LEFT_RGB));

    splitter.OnEvent(engine::MakeEngineEvent(splitter.GetId(), engine::ScrollBar::CMD_BAR_PRESS));
    EXPECT_EQ(splitter.IsExpanded(), 1);
    // The second press gives 282, not the 300 set before the first one. The panel then starts at
    // 1280 - 286 = 994, four further left than the 282 alone would put it.
    EXPECT_EQ(stage.GetSidePanelSpace(), 282);
    EXPECT_EQ(PanelLeft(stage), 994);
    EXPECT_EQ(ArrowColor(splitter), CanvasColor(ARROW_RIGHT_RGB));
}

TEST_F(SplitterBarTest, HoverShowsTheArrowsSecondFrame)
{
    TestStage& stage = StartStage(1280, 1000, {{Package(Chrome())}, false, true});
    CSplitterBar& splitter = *stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR);
    splitter.OnEvent(engine::MakeEngineEvent(splitter.GetId(), engine::ScrollBar::CMD_BAR_HOVER));
    EXPECT_EQ(ArrowColor(splitter), CanvasColor(0xC0C0C0));
    splitter.OnEvent(engine::MakeEngineEvent(splitter.GetId(), engine::ScrollBar::CMD_BAR_LEAVE));
    EXPECT_EQ(ArrowColor(splitter), CanvasColor(ARROW_RIGHT_RGB));
}

TEST_F(SplitterBarTest, MissingArrowGivesTheDefaultSizes)
{
    TestStage& stage = StartStage(640, 480, {{Package(ChromeWithout({"箭头右"}))}, false, false});
    // The stage takes over ownership here, so the test keeps a plain pointer for its checks.
    auto* pSplitter = stage.AddObject(std::make_unique<CSplitterBar>());
    ASSERT_NE(pSplitter, nullptr);
    EXPECT_EQ(pSplitter->GetArrow()->GetCanvasWidth(), 6);
    EXPECT_EQ(pSplitter->GetArrow()->GetCanvasHeight(), 85);
    EXPECT_EQ(pSplitter->GetWidth(), 6);
    EXPECT_EQ(pSplitter->GetHeight(), 10);
}

TEST_F(SplitterBarTest, LayoutSizesTheBodyToTheBarAndCentresTheArrow)
{
    TestStage& stage = StartStage(1280, 1000, {{Package(Chrome())}, false, true});
    CSplitterBar& splitter = *stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR);
    EXPECT_EQ(splitter.GetWidth(), SPLITTER_WIDTH);
    EXPECT_EQ(splitter.GetHeight(), 971);
    EXPECT_EQ(splitter.GetArrow()->GetX(), splitter.GetX());
    EXPECT_EQ(splitter.GetArrow()->GetY(), splitter.GetY());
    // The arrow shares the bar's position, so it needs a depth of its own, above the body's, to be
    // told apart from it in the drawing order.
    EXPECT_GT(splitter.GetArrow()->GetZ(), splitter.GetBody()->GetZ());
}

} // namespace
