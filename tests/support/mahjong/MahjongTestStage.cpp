#include "tests/support/mahjong/MahjongTestStage.h"

#include <memory>
#include <utility>

MahjongTestStage& MahjongStageFixture::StartMahjongStage(i32 nWidth, i32 nHeight, TestStageOptions options)
{
    return StartStageOf(nWidth, nHeight, std::make_unique<MahjongTestStage>(std::move(options)));
}
