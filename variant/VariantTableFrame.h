#pragma once

#include "frame_ui/stage/GameFrameView.h"

// The variant's table screen: the game frame's stage with the game's resource packages, the
// play-area base as "MainGame" and the frame's side panel as "SubSystem" until the game's own
// are built. Entering the table and the players coming and going, which the play area does not
// show yet, are also written to the day log.
class CVariantTableFrame : public CGameFrameView
{
public:
    void LoadResources() override;
    void CreateChildren() override;
    void OnLoginReply210200() override;

    void OnPlayerEnter(PlayerRecord& record) override;
    void OnPlayerLeave(PlayerRecord& record) override;
    void OnLookerEnter(PlayerRecord& record) override;
    void OnLookerLeave(PlayerRecord& record) override;
};
