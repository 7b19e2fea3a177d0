#pragma once

#include "engine/objects/Control.h"
#include "host/Types.h"

namespace engine
{
class TextPrimitive;
}

// The narrow divider "SplitterBar" between the play area and the side panel: a bar picture
// with an arrow button in its middle that hides the side panel and brings it back. The stage
// sizes and places it; the bar lays its parts out inside that size.
class CSplitterBar : public engine::Control
{
public:
    // The arrow's size when its picture is missing.
    static constexpr i32 DEFAULT_ARROW_WIDTH = 6;
    static constexpr i32 DEFAULT_ARROW_HEIGHT = 85;
    // The body's height before the first layout.
    static constexpr i32 INITIAL_BODY_HEIGHT = 10;
    static constexpr double ARROW_Z_OFFSET = 0.001;

    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    // Sizes the body to the bar and centres body and arrow on it, then draws them.
    void Layout() override;
    virtual void LoadImages();
    // Only stores the state (1: side panel hidden); nothing is redrawn.
    virtual void SetCollapsed(i32 nCollapsed) { m_nCollapsed = nCollapsed; }
    [[nodiscard]] virtual i32 IsCollapsed() const { return m_nCollapsed; }
    [[nodiscard]] virtual i32 IsExpanded() const { return m_nCollapsed == 0 ? 1 : 0; }

    [[nodiscard]] engine::TextPrimitive* GetArrow() const { return m_pArrow; }

private:
    // Frame nFrame of the arrow that fits the state: right while the panel is shown.
    void DrawArrow(i32 nFrame);
    void Toggle();

    i32 m_nCollapsed = 0;
    engine::TextPrimitive* m_pArrow = nullptr; // owned by the object module
};
