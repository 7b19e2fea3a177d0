#pragma once

#include "host/Types.h"
#include "mahjong/MahjongGameStage.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/TestStage.h"

#include <utility>

// The options with the mahjong side panel unless they name a panel of their own.
[[nodiscard]] TestStageOptions WithMahjongSidePanel(TestStageOptions options);

// The mahjong form of the test stage: a CMahjongGameStage, as the game's stage derives it, that
// loads and makes what the options say (the play-area base and the mahjong side panel unless a
// test gives others) and keeps every event code it gets. The mahjong view joins it as it is
// built.
class MahjongTestStage : public BasicTestStage<CMahjongGameStage>
{
public:
    explicit MahjongTestStage(TestStageOptions options = {})
        : BasicTestStage(WithMahjongSidePanel(std::move(options)))
    {
    }
};

// The stage fixture with the mahjong test stage as the window's root.
class MahjongStageFixture : public StageFixture
{
protected:
    // The window of that client size with the mahjong stage as its root, as StartStage gives.
    MahjongTestStage& StartMahjongStage(i32 nWidth, i32 nHeight, TestStageOptions options = {});
};
