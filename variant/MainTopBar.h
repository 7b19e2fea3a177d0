#pragma once

#include "engine/objects/EngineObject.h"
#include "host/Types.h"

#include <string_view>

// The main window's top bar, made from dialog template 141: a child bar 100 dialog units wide
// and 0 high with one 6 x 6 push button. It is docked along the window's top edge with a bottom
// border, tooltips and fly-by help, and, having no height, draws nothing and takes no room.
class CMainTopBar : public engine::EngineObject
{
public:
    static constexpr u32 TEMPLATE_ID = 141;
    // Aligned top, bottom border, tooltips, fly-by help.
    static constexpr u32 BAR_STYLE = 0x2830;
    static constexpr u32 BUTTON_ID = 1046;
    static constexpr std::string_view BUTTON_NAME = "IDC_TOP";
    static constexpr i32 WIDTH_UNITS = 100;
    static constexpr i32 HEIGHT_UNITS = 0;
    static constexpr i32 BUTTON_UNITS = 6;
    static constexpr std::string_view FONT_FACE = "宋体";
    static constexpr i32 FONT_POINTS = 10;

    [[nodiscard]] u32 GetTemplateId() const { return TEMPLATE_ID; }
    [[nodiscard]] u32 GetBarStyle() const { return BAR_STYLE; }
    [[nodiscard]] u32 GetButtonId() const { return BUTTON_ID; }
    [[nodiscard]] i32 GetHeightUnits() const { return HEIGHT_UNITS; }
};
