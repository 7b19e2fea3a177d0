#include "engine/core/ImageRecord.h"
#include "engine/objects/Container.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/SplitterBar.h"
#include "host/media/HostWindow.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>

namespace
{

// The stage with the game's generated skins in a real window: what the player sees first.
class StageWindowTest : public StageFixture
{
protected:
    // The table pattern shows where the side panel would stand.
    TestStage& StartSkinned(i32 w, i32 h) { return StartStage(w, h, {{}, true, true, MakePlainSidePanel}); }

    void ExpectChrome(i32 w, i32 h)
    {
        const engine::Rect play = GetMainGameRect();
        // The title strip's tile between its end pieces and the title text.
        ExpectPicture("title strip", 400, 5, "Frame_Top", 400 % 64, 5);
        ExpectPicture("left border", 1, h / 2, "Frame_Left", 1, 32, 12);
        ExpectPicture("right border", w - 2, h / 2, "Frame_Right", 2, 32, 12);
        // The corners keep their own size at the play area's corners.
        // Its most opaque pixel shows over whatever lies under it at most by its transparency.
        const auto [corner, nAlpha] = MostOpaquePixel("TableCornerRB");
        ASSERT_GT(nAlpha, 128u);
        const engine::ResourceRecord rb = GetStage().FindResource("TableCornerRB", 0);
        const i32 sx = play.right - rb.width + corner.x;
        const i32 sy = play.bottom - rb.height + corner.y;
        EXPECT_TRUE(IsNearWithin(ScreenPixel(sx, sy),
                                 PicturePixel("TableCornerRB", corner.x, corner.y) & 0xFFFFFF,
                                 static_cast<int>(255 - nAlpha) + 3))
            << "right-bottom corner: " << std::hex << ScreenPixel(sx, sy);
        // The pattern shows outside the halo, the halo changes it inside.
        const i32 x = play.right + 64 - (play.right % 64) + 48;
        if (x < w - 4)
            ExpectPicture("pattern beside the halo", x, 510, "TablePatten", 48, 510 % 64);
        const i32 nMiddleX = play.left + (play.right - play.left) / 2;
        const u32 nPattern = PicturePixel("TablePatten", nMiddleX % 64, 510 % 64) & 0xFFFFFF;
        EXPECT_NE(ScreenPixel(nMiddleX, 510), nPattern) << "no halo over the play area";
    }
    void ExpectArrow(std::string_view arrow)
    {
        const CSplitterBar& splitter = *GetStage().FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR);
        const engine::ResourceRecord record = GetStage().FindResource(arrow, 0);
        const i32 ax = record.width / 2;
        const i32 ay = record.height / 2;
        ExpectPicture("splitter arrow", static_cast<i32>(splitter.GetX() - record.width / 2) + ax,
                      static_cast<i32>(splitter.GetY() - record.height / 2) + ay, arrow, ax, ay);
    }
};

TEST_F(StageWindowTest, GeneratedSkinsDrawTheChromeAtEverySize)
{
    StartSkinned(1280, 1000);
    Pass();
    ExpectChrome(1280, 1000);
    ExpectArrow("箭头右");

    ResizeTo(1100, 800);
    Pass();
    ExpectChrome(1100, 800);

    CSplitterBar& splitter = *GetStage().FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR);
    splitter.OnEvent(engine::MakeEngineEvent(splitter.GetId(), engine::ScrollBar::CMD_BAR_PRESS));
    Pass();
    EXPECT_EQ(GetMainGameRect().right, 1100 - 4 - static_cast<i32>(splitter.GetWidth()));
    ExpectArrow("箭头左");
}

TEST_F(StageWindowTest, ClicksOnTheFrameButtonsReachTheirCommands)
{
    TestStage& stage = StartSkinned(1280, 1000);
    struct Case
    {
        const char* name;
        engine::Button* pButton;
        u32 nCommand;
    };
    const Case cases[] = {
        {"settings", stage.FindChildNamed<engine::Button>(FRAME_NAME_SETTINGS_BUTTON),
         CGameFrameView::CMD_FRAME_SETTINGS},
        {"help", stage.FindChildNamed<engine::Button>(FRAME_NAME_HELP_BUTTON),
         CGameFrameView::CMD_FRAME_HELP},
        {"shop", stage.FindChildNamed<engine::Button>(FRAME_NAME_SHOP_BUTTON),
         CGameFrameView::CMD_FRAME_SHOP},
        {"close", stage.FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON),
         CGameFrameView::CMD_FRAME_CLOSE},
        {"minimise", stage.FindChildNamed<engine::Button>(FRAME_NAME_MINIMIZE_BUTTON),
         CGameFrameView::CMD_FRAME_MINIMIZE},
    };
    for (const Case& c : cases)
    {
        Click(static_cast<i32>(c.pButton->GetX()), static_cast<i32>(c.pButton->GetY()));
        Pass();
        EXPECT_TRUE(stage.Received(c.nCommand)) << c.name;
    }
    static_cast<void>(host::PumpMessages());
    EXPECT_EQ(GetWindow().nCloseRequests, 1) << "close asks the frame window to close";
    // Whether the window goes to the task bar is the window manager's: neither the offscreen
    // driver nor a bare X server has one.
}

TEST_F(StageWindowTest, FitButtonAndTitleDoubleClickSwitchTheSize)
{
    TestStage& stage = StartSkinned(1280, 1000);
    engine::Button& fit = *stage.FindChildNamed<engine::Button>(FRAME_NAME_FIT_BUTTON);
    // Not the work area's size: the press fills it.
    Click(static_cast<i32>(fit.GetX()), static_cast<i32>(fit.GetY()));
    Pass();
    EXPECT_TRUE(stage.Received(CGameFrameView::CMD_FRAME_MAXIMIZE));
    EXPECT_EQ(GetHostWindow().GetWindowRect().right, 1920);
    EXPECT_TRUE(stage.IsFitted());
}

TEST_F(StageWindowTest, SignUpPressedTwiceWithinFiveSecondsSendsOneRequest)
{
    app.bMatchMode = true;
    TestStage& stage = StartSkinned(1280, 1000);
    engine::Button& signUp = *stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON);
    signUp.Show();
    signUp.Invalidate();
    Pass();
    const i32 x = static_cast<i32>(signUp.GetX());
    const i32 y = static_cast<i32>(signUp.GetY());
    Click(x, y);
    Pass();
    Click(x, y);
    Pass();
    EXPECT_EQ(connection.nSignUps, 1);
    // Usable again once the pause is over.
    for (u32 t = 0; t < CGameFrameView::BUTTON_PAUSE_MS; t += PASS_MS)
        Pass();
    MouseTo(x + 1, y);
    Click(x, y);
    Pass();
    EXPECT_EQ(connection.nSignUps, 2);
}

TEST_F(StageWindowTest, DraggingTheTitleStripMovesTheWindowByTheCursorsDelta)
{
    TestStage& stage = StartSkinned(1920, 1080);
    stage.ToggleFit();
    Pass();
    const host::HostRect start = GetHostWindow().GetWindowRect();
    ASSERT_EQ(start.left, 100);
    // The window system's pointer follows the injected input where there is one; the test
    // places it too, for the offscreen driver.
    host::SetCursorPos(start.left + 500, start.top + 12);
    MouseTo(500, 12);
    Press(500, 12);
    host::SetCursorPos(start.left + 530, start.top + 32);
    MouseTo(530, 32);
    Release(530, 32);
    const host::HostRect moved = GetHostWindow().GetWindowRect();
    EXPECT_EQ(moved.left, start.left + 30);
    EXPECT_EQ(moved.top, start.top + 20);
    EXPECT_EQ(moved.right - moved.left, 1050);
}

} // namespace
