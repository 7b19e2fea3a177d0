#include "engine/core/EngineEvent.h"
#include "engine/core/Rect.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "mahjong/MahjongGameStage.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/mahjong/MahjongTestStage.h"

#include <gtest/gtest.h>
#include <string_view>

namespace
{

// The mahjong stage with the game's generated skins in a real window: the player's first sight
// of the table, and the caption buttons under the mouse.
class MahjongStageWindowTest : public MahjongStageFixture
{
protected:
    // The table pattern shows where the side panel would stand.
    MahjongTestStage& StartSkinned(i32 w, i32 h)
    {
        return StartMahjongStage(w, h, {{}, true, true, MakePlainSidePanel});
    }

    [[nodiscard]] engine::ResourceRecord Picture(std::string_view name)
    {
        return GetRoot().FindResource(name, 0);
    }

    // The picture's most opaque pixel shows at the screen point where its corner lies at (x, y),
    // at most by its transparency over what lies under it.
    void ExpectMostOpaque(const char* where, std::string_view name, i32 x, i32 y)
    {
        const auto [point, nAlpha] = MostOpaquePixel(name);
        ASSERT_GT(nAlpha, 128u) << name;
        const i32 sx = x + point.x;
        const i32 sy = y + point.y;
        EXPECT_TRUE(IsNearWithin(ScreenPixel(sx, sy), PicturePixel(name, point.x, point.y) & 0xFFFFFF,
                                 static_cast<int>(255 - nAlpha) + 3))
            << where << ": " << std::hex << ScreenPixel(sx, sy);
    }

    void ExpectTable(i32 w, i32 h)
    {
        const engine::Rect play = GetMainGameRect();
        const engine::ResourceRecord top = Picture("Frame_Top");
        ASSERT_GT(top.width, 0);
        // The title strip's tile between its end pieces and the title text.
        const i32 nTileX = w / 2 + Picture("FramePatternMiddle").width;
        ExpectPicture("title strip", nTileX, 3, "Frame_Top", nTileX % top.width, 3);
        ExpectMostOpaque("left pattern", "FramePatternLeft", 0, 0);
        ExpectMostOpaque("right pattern", "FramePatternRight", w - Picture("FramePatternRight").width, 0);
        ExpectMostOpaque("middle pattern", "FramePatternMiddle",
                         w / 2 - Picture("FramePatternMiddle").width / 2, 0);
        const engine::ResourceRecord icon = Picture("GameIcon");
        ExpectMostOpaque("icon", "GameIcon", 10, (top.height + 1) / 2 - icon.height / 2);
        // The left border's centre is the window's second column: its first columns lie outside.
        const engine::ResourceRecord left = Picture("Frame_Left");
        ASSERT_GE(left.width, 2);
        ExpectPicture("left border at the edge", 0, h / 2, "Frame_Left", left.width / 2 - 1, left.height / 2,
                      12);
        // The corners stand 13 pixels inside the play area's.
        const engine::ResourceRecord rb = Picture("TableCornerRB");
        ExpectMostOpaque("left-top corner", "TableCornerLT", play.left + 13, play.top + 13);
        ExpectMostOpaque("right-bottom corner", "TableCornerRB", play.right - rb.width - 13,
                         play.bottom - rb.height - 13);
        // Beside the halo's left edge the pattern shows; in the middle the halo changes it.
        const i32 pw = play.right - play.left;
        const i32 ph = play.bottom - play.top;
        const i32 s = std::min(pw, ph);
        const i32 nHaloLeft = play.left + pw / 2 - s / 2;
        const engine::ResourceRecord pattern = Picture("TablePatten");
        ASSERT_GT(nHaloLeft - 3, play.left);
        const i32 y = play.top + ph / 2;
        ExpectPicture("pattern left of the halo", nHaloLeft - 3, y, "TablePatten",
                      (nHaloLeft - 3) % pattern.width, y % pattern.height);
        const i32 nMiddleX = play.left + pw / 2;
        EXPECT_NE(ScreenPixel(nMiddleX, y),
                  PicturePixel("TablePatten", nMiddleX % pattern.width, y % pattern.height) & 0xFFFFFF)
            << "no halo over the play area";
    }
};

TEST_F(MahjongStageWindowTest, GeneratedSkinsDrawTheMahjongTableAtBothSizes)
{
    StartSkinned(1024, 700);
    Pass();
    EXPECT_EQ(GetMainGameRect().left, 1);
    ExpectTable(1024, 700);

    ResizeTo(1280, 800);
    Pass();
    EXPECT_EQ(GetMainGameRect().bottom, 796);
    ExpectTable(1280, 800);
}

TEST_F(MahjongStageWindowTest, ClicksOnTheCaptionButtonsReachTheirCommands)
{
    MahjongTestStage& stage = StartSkinned(1024, 700);
    struct Case
    {
        const char* name;
        u32 nCommand;
    };
    const Case cases[] = {
        {FRAME_NAME_SETTINGS_BUTTON, CGameFrameView::CMD_FRAME_SETTINGS},
        {FRAME_NAME_HELP_BUTTON, CGameFrameView::CMD_FRAME_HELP},
        {FRAME_NAME_SHOP_BUTTON, CGameFrameView::CMD_FRAME_SHOP},
        {FRAME_NAME_CLOSE_BUTTON, CGameFrameView::CMD_FRAME_CLOSE},
        {FRAME_NAME_MINIMIZE_BUTTON, CGameFrameView::CMD_FRAME_MINIMIZE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Button* pButton = stage.FindChildNamed<engine::Button>(c.name);
        ASSERT_NE(pButton, nullptr);
        stage.codes.clear();
        Click(static_cast<i32>(pButton->GetX()), static_cast<i32>(pButton->GetY()));
        Pass();
        EXPECT_TRUE(stage.Received(c.nCommand));
    }
    static_cast<void>(host::PumpMessages());
    EXPECT_EQ(GetWindow().nCloseRequests, 1) << "close asks the frame window to close";
}

TEST_F(MahjongStageWindowTest, TheFitButtonAndATitleDoubleClickBothSwitchTheSize)
{
    MahjongTestStage& stage = StartSkinned(1024, 700);
    engine::Button& fit = *stage.FindChildNamed<engine::Button>(FRAME_NAME_FIT_BUTTON);
    Click(static_cast<i32>(fit.GetX()), static_cast<i32>(fit.GetY()));
    Pass();
    EXPECT_TRUE(stage.Received(CGameFrameView::CMD_FRAME_MAXIMIZE));
    EXPECT_EQ(GetHostWindow().GetWindowRect().right, 1920);
    EXPECT_TRUE(stage.IsFitted());

    // On the title strip, away from its buttons and the title: back to the normal size.
    stage.codes.clear();
    const i32 x = 1920 / 2 + 100;
    Click(x, 5);
    Click(x, 5);
    Pass();
    EXPECT_TRUE(stage.Received(CGameFrameView::CMD_FRAME_MAXIMIZE));
    EXPECT_FALSE(stage.IsFitted());
    EXPECT_EQ(GetHostWindow().GetWindowRect().left, 100);
}

} // namespace
