#include "engine/core/EngineEvent.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/stage/MainGameView.h"
#include "host/Messages.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/frame/FrameScreenFixture.h"
#include "tests/support/stage/StageWindow.h"

#include <gtest/gtest.h>

namespace
{

using frame::test::FrameScreenFixture;

// Every screen test stands on the game's stage: its chrome drawn from the game's skins, its
// play-area base, and a window that stays open when the stage asks it to close.
class FrameScreenStageTest : public FrameScreenFixture
{
};

TEST_F(FrameScreenStageTest, TheRootIsTheGameStageWithItsChildrenAndChrome)
{
    EXPECT_NE(dynamic_cast<CMainGameView*>(GetStage().GetMainGame()), nullptr);
    EXPECT_NE(GetStage().GetSidePanel(), nullptr);
    ASSERT_NE(GetStage().FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON), nullptr);
    EXPECT_GT(GetStage().FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON)->GetWidth(), 0.0)
        << "the skins were there when the stage was made";

    auto& window = static_cast<StageWindow&>(GetWindow());
    static_cast<void>(
        GetStage().OnEvent(engine::MakeEngineEvent(GetStage().GetId(), CGameFrameView::CMD_VIEW_EXIT_GAME)));
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            static_cast<void>(host::PumpMessages());
            return window.nCloseRequests == 1;
        }));
    Pass();
    EXPECT_NE(GetWindow().GetWindow(), nullptr);
}

} // namespace
