#pragma once

#include "frame_ui/panel/UserListBar.h"

// The user list of the mahjong side panel: the frame's list with bold column titles.
class CMahjongUserListBar : public CUserListBar
{
public:
    static constexpr i32 TITLE_WEIGHT = 600;

    ~CMahjongUserListBar() override;

    void DrawHeader() override;
};
