#pragma once

#include "frame_ui/panel/AdvertBar.h"

// The advert bar at the top of the mahjong side panel: the frame's bar with its advert tab one
// pixel in from the bar's left edge, and a round history whose column lines start below the
// title row and whose titles are bold.
class CMahjongAdvertBar : public CAdvertBar
{
public:
    static constexpr i32 ADVERT_TAB_SHIFT = 1;
    static constexpr i32 TITLE_WEIGHT = 600;

    ~CMahjongAdvertBar() override;

    void Layout() override;
    void ShowScoreHistory() override;
};
