/*
 * Follows the frame window between its filled and normal sizes, through ToggleFit, the title bar
 * drag and the frame commands. Each test starts with a window as large as the work area, so the
 * stage begins fitted, and then reads the window's real rectangle back. The work area's width
 * matters throughout: 1280 is the limit between the wide and the narrow sizes. A drag needs
 * BeginDrag first; DragMove then reads the cursor itself, and EndDrag makes later moves
 * ineffective.
 */
#include "engine/objects/Container.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/SplitterBar.h"
#include "host/media/HostWindow.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <gtest/gtest.h>

namespace
{

using stage_pictures::Chrome;
using stage_pictures::Package;

class StageWindowSizeTest : public StageFixture
{
protected:
    // A window that fills the work area, as the stage starts.
    TestStage& StartFilled()
    {
        // Read at the time of the call, so a test that wants another work area must set it before
        // calling this.
        const host::HostRect area = host::GetWorkArea();
        return StartStage(area.right - area.left, area.bottom - area.top, {{Package(Chrome())}, false, true});
    }
    [[nodiscard]] host::HostRect WindowRect() { return GetHostWindow().GetWindowRect(); }
};

TEST_F(StageWindowSizeTest, FilledWindowGoesToNormalSizeAndBack)
{
    TestStage& stage = StartFilled();
    ASSERT_EQ(stage.UpdateFitState(), 1);
    stage.ToggleFit();
    const host::HostRect normal = WindowRect();
    EXPECT_EQ(normal.left, 100);
    EXPECT_EQ(normal.top, 100);
    EXPECT_EQ(normal.right - normal.left, 1050);
    EXPECT_EQ(normal.bottom - normal.top, 600);
    // The normal size also narrows the panel, from 282 to 250; filling the window again restores
    // 282.
    EXPECT_EQ(stage.GetSidePanelWidth(), 250);
    EXPECT_EQ(stage.GetSidePanelSpace(), 250);
    EXPECT_FALSE(stage.IsFitted());
    EXPECT_EQ(stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR)->IsExpanded(), 1);

    stage.ToggleFit();
    const host::HostRect filled = WindowRect();
    EXPECT_EQ(filled.left, 0);
    EXPECT_EQ(filled.top, 0);
    EXPECT_EQ(filled.right, 1920);
    EXPECT_EQ(filled.bottom, 1080);
    EXPECT_EQ(stage.GetSidePanelWidth(), 282);
    EXPECT_TRUE(stage.IsFitted());
}

TEST_F(StageWindowSizeTest, NarrowWorkAreaGivesTheSmallNormalSizeWithoutThePanel)
{
    // One pixel below the limit of 1280, the widest work area that still gets the small normal
    // size.
    host::SetWorkArea({0, 0, 1279, 1000});
    TestStage& stage = StartFilled();
    stage.ToggleFit();
    const host::HostRect normal = WindowRect();
    EXPECT_EQ(normal.right - normal.left, 800);
    EXPECT_EQ(normal.bottom - normal.top, 600);
    EXPECT_EQ(stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR)->IsCollapsed(), 1);
    EXPECT_EQ(stage.GetSidePanelSpace(), 0);
}

TEST_F(StageWindowSizeTest, DefaultSidePanelWidthFollowsTheWorkArea)
{
    TestStage& stage = StartFilled();
    const struct
    {
        i32 nWorkWidth;
        // From 1280 up the width is fixed at 282. The values below agree with two ninths of the
        // work area, never under 250: 1279 gives 284, 1152 gives 256 and 1125 gives exactly 250,
        // while 1024 would give 227 and is raised to 250.
        i32 nWidth;
    } cases[] = {{1920, 282}, {1280, 282}, {1279, 284}, {1152, 256}, {1125, 250}, {1024, 250}, {800, 250}};
    for (const auto& c : cases)
    {
        host::SetWorkArea({0, 0, c.nWorkWidth, 700});
        EXPECT_EQ(stage.GetDefaultSidePanelWidth(), c.nWidth) << c.nWorkWidth;
        EXPECT_EQ(stage.GetMinFrameWidth(), c.nWorkWidth < 1280 ? 800 : 1050) << c.nWorkWidth;
    }
    EXPECT_EQ(stage.GetMinFrameHeight(), 600);
    // In normal size the panel always takes 250.
    host::SetWorkArea({0, 0, 1920, 1080});
    // The wide work area is back in place, so the 250 below comes from the normal size and not
    // from a narrow screen.
    stage.ToggleFit();
    EXPECT_EQ(stage.GetDefaultSidePanelWidth(), 250);
}

TEST_F(StageWindowSizeTest, DragInNormalSizeMovesTheWindowByTheCursor)
{
    TestStage& stage = StartFilled();
    stage.ToggleFit();
    const host::HostRect start = WindowRect();
    // The press at (400, 200) of the client area is the screen point (500, 300).
    stage.BeginDrag(400, 200);
    // The cursor has moved by +20 and -10 since the press, so the window goes from (100, 100) to
    // (120, 90).
    host::SetCursorPos(520, 290);
    stage.DragMove();
    EXPECT_EQ(WindowRect().left, 120);
    EXPECT_EQ(WindowRect().top, 90);
    EXPECT_EQ(WindowRect().right - WindowRect().left, start.right - start.left);
    // Five steps of 3 pixels move it by 15.
    for (int i = 1; i <= 5; ++i)
    {
        // The last step puts the cursor at 535, which is 35 right of the press: 100 + 35 = 135.
        // The row stays at 290.
        host::SetCursorPos(520 + 3 * i, 290);
        stage.DragMove();
    }
    EXPECT_EQ(WindowRect().left, 135);
    // A step after the release does nothing.
    stage.EndDrag();
    host::SetCursorPos(700, 500);
    stage.DragMove();
    EXPECT_EQ(WindowRect().left, 135);
    // The stage remembers the dragged position as its normal one.
    EXPECT_EQ(stage.GetNormalX(), 135);
}

TEST_F(StageWindowSizeTest, DragOfAFilledWindowLeavesTheFilledSizeUnderTheCursor)
{
    TestStage& stage = StartFilled();
    stage.BeginDrag(960, 12);
    host::SetCursorPos(960, 12);
    // The cursor has not moved since the press, yet one step is enough to leave the filled size.
    // The new window is centred on the cursor: 960 - 1050 / 2 = 435.
    stage.DragMove();
    const host::HostRect rect = WindowRect();
    EXPECT_EQ(rect.left, 435);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 1050);
    EXPECT_EQ(rect.bottom - rect.top, 600);
    EXPECT_FALSE(stage.IsFitted());
}

TEST_F(StageWindowSizeTest, DragStepWithoutPressIsIgnored)
{
    TestStage& stage = StartFilled();
    host::SetCursorPos(300, 300);
    stage.DragMove();
    EXPECT_TRUE(stage.IsFitted());
    EXPECT_EQ(WindowRect().left, 0);
}

TEST_F(StageWindowSizeTest, CloseAndExitCommandsAskTheFrameWindowAndTheFitCommandSwitchesTheSize)
{
    TestStage& stage = StartFilled();
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_FRAME_CLOSE));
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_EXIT_GAME));
    // The close requests are counted only after a pass and a round of the message pump. The size
    // command further down takes effect within OnEvent and needs neither.
    Pass();
    static_cast<void>(host::PumpMessages());
    EXPECT_EQ(GetWindow().nCloseRequests, 2);
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_FRAME_MAXIMIZE));
    EXPECT_FALSE(stage.IsFitted());
}

} // namespace
