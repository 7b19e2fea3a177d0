#pragma once

#include "engine/objects/EngineNode.h"
#include "host/Types.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/mahjong/MahjongScreenFixture.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/variant/VariantWindowApp.h"

#include <memory>

// The stage fixture of the variant's application at a table of the test server, with the checks
// of what the screen shows of a mahjong view.
class VariantStageFixture : public MahjongScreenFixtureOf<VariantWindowApp>
{
protected:
    // The mahjong stage of that size with the game's skins (unless the options say otherwise) and
    // a view of the class as its play area ("MainGame"), laid out; null when the view was not made.
    template <class View>
    View* OpenVariantStage(i32 nWidth, i32 nHeight,
                           TestStageOptions options = TestStageOptions{.packages = {}, .bGameSkins = true})
    {
        MahjongTestStage& stage = StartStageOf(nWidth, nHeight, std::make_unique<MahjongTestStage>(options));
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        stage.SetMainGame(std::make_unique<View>());
        View* pView = stage.template FindChildNamed<View>(FRAME_NAME_MAIN_GAME);
        app.pMainGame = pView;
        stage.Layout();
        Pass();
        return pView;
    }
};
