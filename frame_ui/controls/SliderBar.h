#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

namespace engine
{
class TextPrimitive;
}

// A slider from 0 to 100 drawn from a track picture and a thumb picture, upright (the value
// grows upwards) or lying (it grows to the right). The user drags the thumb or presses the
// track beside it to step by 20; a small box beside the thumb shows the value while the mouse
// is on it. Each change the user makes reaches the owner at once.
class CSliderBar : public engine::Control
{
public:
    static constexpr i32 ORIENTATION_VERTICAL = 1;
    static constexpr i32 MAX_VALUE = 100;
    static constexpr i32 TRACK_STEP = 20;
    static constexpr i32 VALUE_BOX_WIDTH = 25;
    static constexpr i32 VALUE_BOX_HEIGHT = 20;
    static constexpr u32 VALUE_BOX_BACK = 0xF7F2F1;
    static constexpr u32 VALUE_BOX_TEXT = 0x575757;
    static constexpr double DIM_ALPHA = 0.2;
    static constexpr u32 HOVER_TINT = 0xFF; // red

    using EngineNode::Create;

    int OnEvent(const engine::EngineEvent& event) override;

    // The change event, when given, is copied; its p1 then carries the address of the value.
    // The initial value is stored as it is.
    virtual void Create(const engine::ResourceRecord& track, const engine::ResourceRecord& thumb,
                        i32 nOrientation, const engine::EngineEvent* pChangeEvent, i32 nValue,
                        engine::Toggle enabled);
    virtual void Redraw();
    // 0 to 100; any other value is ignored.
    virtual void SetValue(i32 nValue);
    virtual void NotifyChange();

    [[nodiscard]] i32 GetValue() const { return m_nValue; }
    [[nodiscard]] double GetPosition() const { return m_nValue * 0.01; }
    [[nodiscard]] bool IsEnabled() const { return m_bEnabled; }
    [[nodiscard]] bool IsHovered() const { return m_bHover; }
    [[nodiscard]] engine::TextPrimitive* GetTrack() const { return m_pTrack; }
    [[nodiscard]] engine::TextPrimitive* GetThumb() const { return m_pThumb; }
    [[nodiscard]] engine::TextPrimitive* GetValueBox() const { return m_pValueBox; }
    [[nodiscard]] const engine::ResourceRecord& GetTrackImage() const { return m_trackImage; }

protected:
    // The steps of a redraw, for a slider that draws its own way.
    void DrawTrack();
    // The thumb's picture, dimmed while disabled, else tinted so while hovered.
    void DrawThumb(u32 nHoverTint, double fHoverAlpha);
    void DrawValueBox();
    void PlaceThumb();
    void SetHovered(bool bHover) { m_bHover = bHover; }

private:
    [[nodiscard]] bool IsVertical() const { return m_nOrientation == ORIENTATION_VERTICAL; }
    void OnTrackPress(const engine::EngineEvent& event);
    void OnThumbDrag(const engine::EngineEvent& event);
    // Clamps, and redraws and reports when the value changed.
    void ChangeTo(i32 nValue);

    engine::TextPrimitive* m_pTrack = nullptr; // the body; owned by the object module
    engine::TextPrimitive* m_pThumb = nullptr;
    bool m_bHover = false;
    bool m_bEnabled = true;
    i32 m_nValue = 0;
    engine::ResourceRecord m_trackImage;
    engine::ResourceRecord m_thumbImage;
    engine::EngineEvent m_changeEvent;
    engine::TextPrimitive* m_pValueBox = nullptr;
    i32 m_nOrientation = ORIENTATION_VERTICAL;
};
