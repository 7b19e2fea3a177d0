#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/ResourceRecord.h"
#include "frame_ui/controls/SliderBar.h"
#include "host/Types.h"

namespace engine
{
class TextPrimitive;
}

// The volume slider of the mahjong table's volume panel: the frame's slider with a coloured fill
// rising from the bottom of the track to the thumb, a green tint while the mouse is on the thumb,
// and no value box ever shown.
class CMahjongVolumeSlider : public CSliderBar
{
public:
    static constexpr const char* FILL_PICTURE = "slider_fill";
    static constexpr u32 HOVER_GREEN = 0x9BE565;
    static constexpr double HOVER_GREEN_ALPHA = 0.3;
    // Between the track and the thumb.
    static constexpr double FILL_Z_OFFSET = 0.05;

    using CSliderBar::Create;

    ~CMahjongVolumeSlider() override;
    int OnEvent(const engine::EngineEvent& event) override;
    void Create(const engine::ResourceRecord& track, const engine::ResourceRecord& thumb, i32 nOrientation,
                const engine::EngineEvent* pChangeEvent, i32 nValue, engine::Toggle enabled) override;
    void Redraw() override;

    [[nodiscard]] engine::TextPrimitive* GetFill() const { return m_pFillCanvas; }

private:
    void DrawFill();
    void HideValueBox();

    engine::ResourceRecord m_fillImage;
    engine::TextPrimitive* m_pFillCanvas = nullptr; // owned by the object module
};
