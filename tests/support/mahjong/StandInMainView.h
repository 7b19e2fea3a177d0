#pragma once

#include "engine/objects/EngineNode.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Types.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/mahjong/StandInMahjongApp.h"

#include <memory>
#include <utility>

// The stand-in game's play area, shaped as the variant's main view: the game's wall of 108
// tiles, its 19 hand places and its rule word, and a game start that writes the mahjong view's
// lines and then throws the dice.
class StandInMainView : public CMahjongView
{
public:
    static constexpr i32 WALL_TILES = 108;
    static constexpr i32 HAND_SLOTS = 19;
    static constexpr u32 RULE_FLAGS = 0xa0042100;

    [[nodiscard]] i32 GetWallTileCount() const override { return WALL_TILES; }
    [[nodiscard]] i32 GetHandSlotCount() const override { return HAND_SLOTS; }
    [[nodiscard]] u32 GetRuleFlags() const override { return RULE_FLAGS; }
    void OnGameStart() override;
    // The game's throw: the tile of that own place goes when the server takes it (10), shown
    // as my thrown tile at once, and the drawn tile is sorted into the hand; the server's echo
    // then finds it thrown. Answers 1 when thrown.
    i32 DiscardTile(i32 nPlace) override;
    // As the game's view does, the sprites in use follow the play area: laid out again once the
    // mahjong view's layout has chosen the metrics (the idle wall was built before the first).
    void Layout() override;
};

// The view registered under the stage (the screen stage or the mahjong stage) as its play area
// "MainGame", in place of the stage's own, and the application's; the object module owns it.
// Null when it was not registered.
template <class View>
View* MakeStandInMainGame(CGameFrameView& stage, StandInMahjongApp& app, std::unique_ptr<View> pView)
{
    // The stage's own play area gives up its name.
    if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
        pOld->ClearName();
    stage.SetMainGame(std::move(pView));
    auto* pMade = stage.FindChildNamed<View>(FRAME_NAME_MAIN_GAME);
    app.pMainGame = pMade;
    return pMade;
}
