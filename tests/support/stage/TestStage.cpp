/*
 * Does the loading and child making for BasicTestStage, whose overrides pass in the stage and its
 * options. Being plain functions, they serve any stage kind the template is given.
 */
#include "tests/support/stage/TestStage.h"

#include "engine/objects/Container.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/MainGameView.h"
#include "tests/support/engine/SkinLookupCheck.h"

std::unique_ptr<engine::EngineObject> MakePlainSidePanel()
{
    return std::make_unique<engine::Container>();
}

void LoadTestStagePackages(engine::EngineObject& stage, const TestStageOptions& options)
{
    // The test's packages go in before the game's skins. Load results are dropped, so a package
    // that fails does not fail the test here.
    for (const std::vector<u8>& package : options.packages)
        static_cast<void>(stage.LoadPackageFromMemory(package));
    if (options.bGameSkins)
        for (const std::string& path : engine::test::SkinLookupCheck::GetGameSkinPackages())
            static_cast<void>(stage.LoadPackageFile(path));
}

void CreateTestStageChildren(CGameFrameView& stage, const TestStageOptions& options)
{
    if (!options.bChildren)
        return;
    // An unset maker and one that returns null both lead to the frame's CSidePanel.
    std::unique_ptr<engine::EngineObject> pSidePanel =
        options.makeSidePanel ? options.makeSidePanel() : nullptr;
    stage.SetSubSystem(pSidePanel ? std::move(pSidePanel) : std::make_unique<CSidePanel>());
    const i32 nWidth = stage.GetDefaultSidePanelWidth();
    stage.SetSidePanelWidth(nWidth);
    stage.SetSidePanelSpace(nWidth);
    stage.SetMainGame(std::make_unique<CMainGameView>());
}
