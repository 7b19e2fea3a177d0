/*
 * Starts a stage whose frame is built from test pictures, then checks the frame in two ways. The
 * first tests look the title buttons and edge strips up by name and compare their coordinates,
 * which are centres, not corners. The tests that look at colours run a pass first and then read
 * single screen pixels, allowing a small tolerance. The last two cover the start itself: with the
 * title pictures missing, and with a work area too narrow for the side panel.
 */
#include "engine/objects/Container.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/SplitterBar.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <gtest/gtest.h>

namespace
{

using namespace stage_pictures;

// Whether two 0xRRGGBB colours differ by at most 3 in each channel: canvases drawn over the
// background come out a little darker.
bool IsNear(u32 nRgb, u32 nExpected)
{
    // Channels are compared one by one, because a difference of 1 in red would count as 65536 in
    // the packed value. Bits above the lowest 24 are ignored.
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        // Both sides become signed before the subtraction, so a pixel darker than expected gives a
        // small negative number. For example, 0x4A against 0x4C gives -2 and passes.
        const int nDiff =
            static_cast<int>((nRgb >> nShift) & 0xFF) - static_cast<int>((nExpected >> nShift) & 0xFF);
        if (nDiff < -3 || nDiff > 3)
            return false;
    }
    return true;
}

class StageChromeTest : public StageFixture
{
};

TEST_F(StageChromeTest, TitleButtonsStandRightToLeftAndTouch)
{
    TestStage& stage = StartStage(1000, 700, {{Package(Chrome())}, false, true});
    struct Case
    {
        const char* name;
        engine::Button* pButton;
        double x;
    };
    // The distances between neighbours are 30, 30, 35, 40 and 40. Centres lie that far apart when
    // touching buttons are 30 wide for the first three and 40 wide for the rest: 15 + 15 = 30, 15
    // + 20 = 35, 20 + 20 = 40.
    const Case cases[] = {
        {"close", stage.FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON), 981},
        {"fit", stage.FindChildNamed<engine::Button>(FRAME_NAME_FIT_BUTTON), 951},
        {"minimise", stage.FindChildNamed<engine::Button>(FRAME_NAME_MINIMIZE_BUTTON), 921},
        {"help", stage.FindChildNamed<engine::Button>(FRAME_NAME_HELP_BUTTON), 886},
        {"settings", stage.FindChildNamed<engine::Button>(FRAME_NAME_SETTINGS_BUTTON), 846},
        {"shop", stage.FindChildNamed<engine::Button>(FRAME_NAME_SHOP_BUTTON), 806},
    };
    for (const Case& c : cases)
    {
        // The assertion ends the test on a missing button, before the lines below use the pointer.
        ASSERT_NE(c.pButton, nullptr) << c.name;
        EXPECT_EQ(c.pButton->GetX(), c.x) << c.name;
        EXPECT_EQ(c.pButton->GetY(), 13) << c.name;
        EXPECT_TRUE(c.pButton->IsShown()) << c.name;
    }
    // A wider screen moves the close button by as much as the screen grew.
    ResizeTo(1100, 700);
    // The button keeps its distance of 19 from the right edge: 1100 - 19 = 1081, as 1000 - 19 =
    // 981 before.
    EXPECT_EQ(stage.FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON)->GetX(), 1081);
}

TEST_F(StageChromeTest, StripsCoverTheEdgesAboveEverything)
{
    TestStage& stage = StartStage(1000, 700, {{Package(Chrome())}, false, true});
    struct Case
    {
        const char* name;
        engine::TextPrimitive* pStrip;
        double x, y, w, h, z;
    };
    // Positions are centres, so the left strip at x 2 with width 4 covers 0 to 4, and the right
    // one at 998 covers 996 to 1000. The z values differ so that the top strip wins where strips
    // meet at a corner, then the bottom one, then the sides.
    const Case cases[] = {
        {"top", stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_TOP_STRIP), 500, 13, 1000, 25,
         100100.0},
        {"left", stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_LEFT_STRIP), 2, 350, 4, 700,
         100000.0},
        {"right", stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_RIGHT_STRIP), 998, 350, 4, 700,
         100000.0},
        {"bottom", stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_BOTTOM_STRIP), 500, 696, 1000,
         BOTTOM_HEIGHT, 100001.0},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.pStrip, nullptr) << c.name;
        EXPECT_EQ(c.pStrip->GetX(), c.x) << c.name;
        EXPECT_EQ(c.pStrip->GetY(), c.y) << c.name;
        EXPECT_EQ(c.pStrip->GetCanvasWidth(), c.w) << c.name;
        EXPECT_EQ(c.pStrip->GetCanvasHeight(), c.h) << c.name;
        EXPECT_EQ(c.pStrip->GetZ(), c.z) << c.name;
    }
    // The title text rides on the strip, just above it, at its left end.
    engine::TextPrimitive* pTitle = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_TITLE_TEXT);
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(pTitle->GetX(), 100);
    EXPECT_DOUBLE_EQ(pTitle->GetZ(), 100100.0 + CGameFrameView::TITLE_TEXT_Z_OFFSET);
}

TEST_F(StageChromeTest, HaloAndCornersFrameThePlayArea)
{
    StartStage(1280, 1000, {{Package(Chrome())}, false, true});
    Pass();
    // The play area is (4, 25, 988, 996): a halo of 971 x 971 from (11, 25), corners of 20 x 20.
    // The background's drawing centres an odd size half a pixel to the left.
    struct Case
    {
        const char* where;
        i32 x, y;
        u32 rgb;
    };
    // Samples sit close to both sides of a border. The halo spans x 11 to 981, so 979 is halo and
    // 982 is pattern. The right-bottom corner starts at x 968 (988 - 20) and y 976 (996 - 20), so
    // 967 on the same row is halo again.
    const Case cases[] = {
        {"pattern left of the halo", 9, 500, PATTERN_RGB},
        {"halo's left edge", 11, 500, HALO_RGB},
        {"halo's right edge", 979, 500, HALO_RGB},
        {"pattern right of the halo", 982, 500, PATTERN_RGB},
        {"halo's top edge", 496, 25, HALO_RGB},
        {"left-top corner", 5, 26, CORNER_RGB},
        {"right-bottom corner", 968, 976, CORNER_RGB},
        {"halo beside that corner", 967, 976, HALO_RGB},
        {"bottom border", 640, 995, BOTTOM_RGB},
        {"left border", 1, 500, BORDER_RGB},
        {"title strip", 640, 5, TITLE_RGB},
        {"splitter", 989, 300, SPLITTER_RGB},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(IsNear(ScreenPixel(c.x, c.y), c.rgb))
            << c.where << ": " << std::hex << ScreenPixel(c.x, c.y) << " instead of " << c.rgb;
}

TEST_F(StageChromeTest, MissingTitlePictureGivesASolidStripOfTheDefaultHeight)
{
    TestStage& stage =
        StartStage(1000, 700,
                   {{Package(ChromeWithout({"Frame_Top", "FramePatternLeft", "FramePatternMiddle",
                                            "FramePatternRight", "GameIcon"}))},
                    false,
                    true});
    Pass();
    // The height must match the one the title picture gives, or the buttons centred on the strip
    // would move; the next check holds the close button at y 13.
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_TOP_STRIP)->GetCanvasHeight(), 25);
    EXPECT_EQ(stage.FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON)->GetY(), 13);
    EXPECT_TRUE(IsNear(ScreenPixel(300, 5), 0x22B14C)) << std::hex << ScreenPixel(300, 5);
}

TEST_F(StageChromeTest, NarrowWorkAreaStartsWithTheSidePanelHidden)
{
    // The work area is set before the stage starts, because the splitter's first state is chosen
    // during the start.
    host::SetWorkArea({0, 0, 800, 600});
    TestStage& stage = StartStage(800, 600, {{Package(Chrome())}, false, true});
    EXPECT_EQ(stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR)->IsCollapsed(), 1);
    engine::Rect panel;
    stage.GetPanel()->GetRect(panel);
    // The panel begins exactly at the screen's width, so no part of it is visible.
    EXPECT_EQ(panel.left, 800);
}

} // namespace
