#pragma once

#include "host/Types.h"
#include "platform/frame/GameFrameApp.h"

// The application of the tests that stand on a stage: the variant's game code, port, version
// and four chairs unless a test sets another count, and the stage the test made as its game view.
class StageApp : public CGameFrameApp
{
public:
    StageApp() : CGameFrameApp("vohq", 21376, 6, 0) {}

    [[nodiscard]] u32 GetSeatCount() const override { return nSeatCount; }
    [[nodiscard]] CGameViewBase* GetGameView() override { return pStage; }

    CGameViewBase* pStage = nullptr;
    u32 nSeatCount = 4;
};
