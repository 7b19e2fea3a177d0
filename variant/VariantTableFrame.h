#pragma once

#include "mahjong/MahjongGameStage.h"

#include <array>
#include <string_view>

// The variant's table screen: the mahjong stage with the game's ten resource packages, the
// variant's side panel as "SubSystem" and its main view as "MainGame". Entering the table and the
// players coming and going are also written to the day log.
class CVariantTableFrame : public CMahjongGameStage
{
public:
    // Beside the program, in this order; a missing one only leaves its pictures and sounds out.
    static constexpr std::array<std::string_view, 10> RESOURCE_PACKAGES = {
        "skins\\frame.qvr",           "skins\\common.qvr",           "skins\\gameresult.qvr",
        "skins\\malesound.qvr",       "skins\\femalesound.qvr",      "skins\\聊天框资源包.qvr",
        "skins\\qvface_nuvinuvi.qvr", "skins\\qvfaces_nuvinuvi.qvr", "skins\\replay.qvr",
        "skins\\huodong.qvr"};

    void LoadResources() override;
    void CreateChildren() override;
    void OnLoginReply210200() override;

    void OnPlayerEnter(PlayerRecord& record) override;
    void OnPlayerLeave(PlayerRecord& record) override;
    void OnLookerEnter(PlayerRecord& record) override;
    void OnLookerLeave(PlayerRecord& record) override;
};
