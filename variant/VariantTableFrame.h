#pragma once

#include "frame_ui/GameFrameView.h"

// The variant's table screen: the game frame's stage with the game's resource packages, the
// play-area base as "MainGame" and a side panel that logs what it gets ("SubSystem") until the
// game's own are built. The players coming and going, which no board shows yet, are written to
// the day log.
class CVariantTableFrame : public CGameFrameView
{
public:
    void LoadResources() override;
    void CreateChildren() override;

    void OnPlayerEnter(PlayerRecord& record) override;
    void OnPlayerLeave(PlayerRecord& record) override;
    void OnLookerEnter(PlayerRecord& record) override;
    void OnLookerLeave(PlayerRecord& record) override;
};
