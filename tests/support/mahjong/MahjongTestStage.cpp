/*
 * Supplies the mahjong side panel factory where the options carry none, then starts the window
 * with a mahjong stage built from them.
 */
#include "tests/support/mahjong/MahjongTestStage.h"

#include "mahjong/MahjongSidePanel.h"

#include <memory>
#include <utility>

TestStageOptions WithMahjongSidePanel(TestStageOptions options)
{
    // An empty std::function tests false.
    if (!options.makeSidePanel)
        options.makeSidePanel = [] { return std::make_unique<CMahjongSidePanel>(); };
    return options;
}

MahjongTestStage& MahjongStageFixture::StartMahjongStage(i32 nWidth, i32 nHeight, TestStageOptions options)
{
    return StartStageOf(nWidth, nHeight, std::make_unique<MahjongTestStage>(std::move(options)));
}
