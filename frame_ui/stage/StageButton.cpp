/*
 * Makes a button in one call: it is handed to the stage first, then given its picture, a click
 * event addressed to the stage's id, and its name.
 */
#include "frame_ui/stage/StageButton.h"

#include "engine/objects/widgets/Button.h"
#include "frame_ui/stage/GameFrameView.h"

#include <memory>

engine::Button* AddStageButton(CGameFrameView& stage, std::string_view image, u32 nCommand, u32 nBodyFlags,
                               std::string_view name)
{
    auto* pButton = stage.AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = stage.FindResource(image, 0);
    const engine::EngineEvent click = engine::MakeEngineEvent(stage.GetId(), nCommand);
    pButton->Create(&record, &click, 0, nBodyFlags);
    pButton->SetName(name);
    return pButton;
}
