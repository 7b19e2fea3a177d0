#pragma once

#include "engine/core/Rect.h"
#include "engine/objects/Control.h"
#include "frame_ui/panel/AdvertBar.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Types.h"

#include <string>
#include <utility>
#include <vector>

// An advert bar without a browser of its own that says its advert is showing (or not) and notes
// where the play area lay each time the stage hid its browser and showed it again: a layout
// between the two leaves different rectangles.
class WatchedAdvertBar : public CAdvertBar
{
public:
    void Create() override { engine::Control::Create(); }
    i32 IsAdvertShown() override { return bShown ? 1 : 0; }
    void HideBrowser() override { steps.emplace_back("hide", GetMainGameRect()); }
    void ShowBrowser() override { steps.emplace_back("show", GetMainGameRect()); }

    bool bShown = true;
    std::vector<std::pair<std::string, engine::Rect>> steps;
};
