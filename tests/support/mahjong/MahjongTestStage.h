#pragma once

#include "host/Types.h"
#include "mahjong/MahjongGameStage.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/TestStage.h"

// The mahjong form of the test stage: a CMahjongGameStage, as the game's stage derives it, that
// loads and makes what the options say (the play-area base and the frame's side panel unless a
// test gives others) and keeps every event code it gets. The mahjong side panel and view join it
// as they are built.
class MahjongTestStage : public BasicTestStage<CMahjongGameStage>
{
public:
    using BasicTestStage::BasicTestStage;
};

// The stage fixture with the mahjong test stage as the window's root.
class MahjongStageFixture : public StageFixture
{
protected:
    // The window of that client size with the mahjong stage as its root, as StartStage gives.
    MahjongTestStage& StartMahjongStage(i32 nWidth, i32 nHeight, TestStageOptions options = {});
};
