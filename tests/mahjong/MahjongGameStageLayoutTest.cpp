/*
 * Checks the geometry of the stage around the play area: side panel, splitter, caption buttons,
 * frame strips and the pictures behind the table. A test starts a stage of a given size, changes
 * the panel, splitter or fit state where needed, lays out again, and compares rectangles or drawn
 * pixels. The width of the work area decides at the start whether the side panel is collapsed, so
 * tests that depend on it set it before starting the stage.
 */
#include "engine/core/Rect.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/stage/SplitterBar.h"
#include "host/media/HostWindow.h"
#include "mahjong/MahjongGameStage.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/stage/StagePictures.h"

#include <gtest/gtest.h>

namespace
{

using stage_pictures::Chrome;
using stage_pictures::Package;

// Starts stages with the standard chrome pictures and finds their parts by name. Splitter and
// ButtonOf dereference the lookup directly, so the named child must exist.
class MahjongStageLayoutTest : public MahjongStageFixture
{
protected:
    MahjongTestStage& Start(i32 w, i32 h)
    {
        return StartMahjongStage(w, h, {{Package(Chrome())}, false, true});
    }
    [[nodiscard]] CSplitterBar& Splitter(const MahjongTestStage& stage) const
    {
        return *stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR);
    }
    [[nodiscard]] engine::Button& ButtonOf(const MahjongTestStage& stage, const char* name) const
    {
        return *stage.FindChildNamed<engine::Button>(name);
    }
};

// The play area and the side panel keep 1 pixel from the screen's edges, whatever the splitter.
TEST_F(MahjongStageLayoutTest, PlayAreaAndSidePanelKeepOnePixelFromTheEdges)
{
    host::SetWorkArea({0, 0, 1280, 1024});
    MahjongTestStage& stage = Start(1024, 700);
    // Width and space are both set to 250, and neither is applied to the rectangles until Layout
    // runs.
    stage.SetSidePanelWidth(250);
    stage.SetSidePanelSpace(250);
    stage.Layout();
    ASSERT_EQ(Splitter(stage).GetWidth(), stage_pictures::SPLITTER_WIDTH);
    // The panel's right edge is 1024 - 1 and its left edge 1023 - 250 = 773. The splitter takes
    // the 6 columns from 767 to 773, and the play area ends where it begins. The bottom edge is
    // 700 - 4.
    EXPECT_EQ(LayoutRectOf(stage.GetPanel()), (engine::Rect{773, 25, 1023, 696}));
    EXPECT_EQ(LayoutRectOf(stage.GetPlayArea()), (engine::Rect{1, 25, 767, 696}));
    EXPECT_EQ(GetMainGameRect(), (engine::Rect{1, 25, 767, 696}));

    Splitter(stage).SetCollapsed(1);
    stage.Layout();
    // The collapsed panel is moved just past the screen's right edge. The play area takes over its
    // room, but still leaves the splitter and the last pixel free.
    EXPECT_EQ(LayoutRectOf(stage.GetPanel()).left, 1024);
    EXPECT_EQ(LayoutRectOf(stage.GetPlayArea()),
              (engine::Rect{1, 25, 1023 - stage_pictures::SPLITTER_WIDTH, 696}));
}

TEST_F(MahjongStageLayoutTest, A1023PixelWorkAreaStartsWithTheSidePanelCollapsed)
{
    // The window is 800 wide in this test and the next, so it is the work area's width, not the
    // window's, that decides: 1023 collapses the panel and 1024 keeps it.
    host::SetWorkArea({0, 0, 1023, 700});
    MahjongTestStage& stage = Start(800, 600);
    EXPECT_EQ(Splitter(stage).IsExpanded(), 0);
    EXPECT_EQ(LayoutRectOf(stage.GetPlayArea()),
              (engine::Rect{1, 25, 799 - stage_pictures::SPLITTER_WIDTH, 596}));
    EXPECT_EQ(LayoutRectOf(stage.GetPanel()).left, 800);
}

TEST_F(MahjongStageLayoutTest, A1024PixelWorkAreaKeepsTheSidePanelShown)
{
    host::SetWorkArea({0, 0, 1024, 700});
    MahjongTestStage& stage = Start(800, 600);
    EXPECT_EQ(Splitter(stage).IsExpanded(), 1);
    // The rectangles below rest on this width: 799 - 250 = 549 is the panel's left edge.
    ASSERT_EQ(stage.GetSidePanelSpace(), 250);
    EXPECT_EQ(LayoutRectOf(stage.GetPanel()), (engine::Rect{549, 25, 799, 596}));
    EXPECT_EQ(LayoutRectOf(stage.GetPlayArea()),
              (engine::Rect{1, 25, 549 - stage_pictures::SPLITTER_WIDTH, 596}));
}

TEST_F(MahjongStageLayoutTest, ListMetricsAreTheMahjongTables)
{
    MahjongTestStage& stage = Start(800, 600);
    EXPECT_EQ(stage.GetIntProperty(PROP_LIST_HEADER_HEIGHT), 25);
    EXPECT_EQ(stage.GetIntProperty(PROP_LIST_ROW_HEIGHT), 26);
    EXPECT_EQ(stage.GetIntProperty(PROP_HISTORY_SCROLL_STEP), 70);
    EXPECT_EQ(stage.GetIntProperty(PROP_LIST_FOOTER_HEIGHT), 22);
    EXPECT_EQ(stage.GetIntProperty(CGameFrameView::PROPERTY_BOX_COUNTER), 1);
}

TEST_F(MahjongStageLayoutTest, CaptionButtonsStandApartLeftOfTheWindowButtons)
{
    MahjongTestStage& stage = Start(1000, 700);
    // Window buttons 30 wide, text buttons 40 wide; the strip is 25 high, its middle at 13.
    struct Case
    {
        const char* name;
        double x;
        double y;
    };
    // The values are centres. The window buttons touch each other and end 4 pixels from the right
    // edge, so the leftmost begins at 906. The text buttons count back from there in steps of 40,
    // with offsets of 12, 15 and 18; the growing offset leaves 3 pixels between neighbours. For
    // example, help spans 854 to 894 and settings 811 to 851. Help alone stands one pixel lower.
    const Case cases[] = {
        {FRAME_NAME_CLOSE_BUTTON, 1000 - 15 - 4, 13},         {FRAME_NAME_FIT_BUTTON, 1000 - 30 - 15 - 4, 13},
        {FRAME_NAME_MINIMIZE_BUTTON, 1000 - 60 - 15 - 4, 13}, {FRAME_NAME_HELP_BUTTON, 906 - 20 - 12, 14},
        {FRAME_NAME_SETTINGS_BUTTON, 866 - 20 - 15, 13},      {FRAME_NAME_SHOP_BUTTON, 826 - 20 - 18, 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ButtonOf(stage, c.name).GetX(), c.x);
        EXPECT_EQ(ButtonOf(stage, c.name).GetY(), c.y);
    }
}

TEST_F(MahjongStageLayoutTest, TwoLayoutsGiveTheSameRectanglesAndMakeNothingTwice)
{
    MahjongTestStage& stage = Start(1024, 700);
    // The start has already laid the stage out, so these values are the baseline. Further layouts
    // must move the existing objects without adding new ones.
    const engine::Rect play = LayoutRectOf(stage.GetPlayArea());
    const engine::Rect panel = LayoutRectOf(stage.GetPanel());
    const u32 nObjects = GetObjects().GetObjectCount();
    stage.Layout();
    stage.Layout();
    EXPECT_EQ(LayoutRectOf(stage.GetPlayArea()), play);
    EXPECT_EQ(LayoutRectOf(stage.GetPanel()), panel);
    EXPECT_EQ(GetObjects().GetObjectCount(), nObjects);
}

TEST_F(MahjongStageLayoutTest, FittingTwiceReturnsTheWindowToItsNormalSize)
{
    host::SetWorkArea({0, 0, 1280, 1024});
    MahjongTestStage& stage = Start(1050, 600);
    // The first toggle fills the work area and widens the side panel to 282. The second has to
    // bring back position, size and panel width together, and leave the splitter expanded.
    stage.ToggleFit();
    host::HostRect rect = GetHostWindow().GetWindowRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 1280);
    EXPECT_EQ(rect.bottom, 1024);
    EXPECT_EQ(stage.GetSidePanelWidth(), 282);
    EXPECT_TRUE(stage.IsFitted());
    stage.ToggleFit();
    rect = GetHostWindow().GetWindowRect();
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 100);
    EXPECT_EQ(rect.right - rect.left, 1050);
    EXPECT_EQ(rect.bottom - rect.top, 600);
    EXPECT_EQ(stage.GetSidePanelWidth(), 250);
    EXPECT_EQ(stage.GetSidePanelSpace(), 250);
    EXPECT_FALSE(stage.IsFitted());
    EXPECT_EQ(Splitter(stage).IsExpanded(), 1);
}

TEST_F(MahjongStageLayoutTest, TheHaloFillsTheShorterSideAndTheCornersStand13PixelsIn)
{
    host::SetWorkArea({0, 0, 1280, 1024});
    MahjongTestStage& stage = Start(1024, 700);
    stage.SetSidePanelWidth(250);
    stage.SetSidePanelSpace(250);
    stage.Layout();
    // Draws a frame, without which ScreenPixel would not show the new layout.
    Pass();
    // The play area (1, 25, 767, 696): a halo of 671 x 671 from (49, 25), corners of 20 x 20.
    ASSERT_EQ(GetMainGameRect(), (engine::Rect{1, 25, 767, 696}));
    struct Case
    {
        const char* where;
        i32 x;
        i32 y;
        u32 rgb;
    };
    using namespace stage_pictures;
    // The area is 766 x 671, so the halo is 671 square and starts at 1 + 95 / 2, about 49, ending
    // near 720. The corners are 13 pixels in: the left-top one covers x from 14 and y from 38, the
    // right-bottom one ends at x = 754 and y = 683. The probes sit on both sides of these edges, a
    // pixel or more away, so rounding does not matter.
    const Case cases[] = {
        {"pattern left of the halo", 47, 400, PATTERN_RGB},
        {"halo's left edge", 50, 400, HALO_RGB},
        {"halo's right edge", 718, 400, HALO_RGB},
        {"pattern right of the halo", 722, 400, PATTERN_RGB},
        {"left-top corner, 13 in", 15, 40, CORNER_RGB},
        {"outside the left-top corner", 15, 36, PATTERN_RGB},
        {"right-bottom corner, 13 in", 752, 681, CORNER_RGB},
        {"below the right-bottom corner", 752, 684, PATTERN_RGB},
        {"left border on the edge", 0, 400, BORDER_RGB},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(IsNearWithin(ScreenPixel(c.x, c.y), c.rgb, 3))
            << c.where << ": " << std::hex << ScreenPixel(c.x, c.y) << " instead of " << c.rgb;
}

TEST_F(MahjongStageLayoutTest, ASkinWithoutFramePicturesGivesPlainBarsOfTheDefaultSizes)
{
    // Only the frame strips' pictures and the icon are taken out; the remaining chrome stays, so
    // the stage still starts as usual.
    MahjongTestStage& stage =
        StartMahjongStage(1000, 700,
                          {{Package(stage_pictures::ChromeWithout(
                               {"Frame_Top", "Frame_Bottom", "Frame_Left", "Frame_Right", "FramePatternLeft",
                                "FramePatternMiddle", "FramePatternRight", "GameIcon"}))},
                           false,
                           true});
    Pass();
    struct Case
    {
        const char* name;
        double w;
        double h;
        i32 x;
        i32 y;
    };
    // Each strip runs the full length of its side, so they overlap in the corners. The probe
    // points lie inside the bars and away from the corners: the right bar, for instance, covers
    // columns 997 to 999.
    const Case cases[] = {
        {FRAME_NAME_TOP_STRIP, 1000, 25, 300, 5},
        {FRAME_NAME_LEFT_STRIP, 3, 700, 0, 400},
        {FRAME_NAME_RIGHT_STRIP, 3, 700, 998, 400},
        {FRAME_NAME_BOTTOM_STRIP, 1000, 3, 300, 698},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* pStrip = stage.FindChildNamed<engine::TextPrimitive>(c.name);
        ASSERT_NE(pStrip, nullptr);
        EXPECT_EQ(pStrip->GetCanvasWidth(), c.w);
        EXPECT_EQ(pStrip->GetCanvasHeight(), c.h);
        EXPECT_TRUE(IsNearWithin(ScreenPixel(c.x, c.y), 0x22B14C, 3)) << std::hex << ScreenPixel(c.x, c.y);
    }
}

} // namespace
