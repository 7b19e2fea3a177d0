#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string_view>

namespace engine
{

// A horizontal slider and progress bar: a value from 0 to 1 shown as the filled left part of a
// bar picture over a background picture, with an optional thumb at the end of the fill and an
// optional centred label. The user sets the value by pressing on the bar or dragging the thumb;
// the owner hears of every change at once (EV_SCROLL_CHANGED while dragging, EV_SLIDER_SET on a
// press and when the drag ends). The program sets the value at once or lets it glide towards a
// target in timed steps.
class SliderControl : public Control
{
public:
    // What the slider's parts and its glide timer send it ({slider id, command, ...}).
    enum Command : u32
    {
        CMD_SLIDER_DRAG = 80000001,
        // p1: the glide's serial, low 32 bits.
        CMD_SLIDER_STEP = 80000002,
        // The left button released after a press on the thumb, wherever the mouse is then.
        CMD_SLIDER_CLICK = 80000003,
        CMD_SLIDER_PRESS = 80000004
    };

    static constexpr double DEFAULT_STEP = 0.01;
    static constexpr i32 DEFAULT_INTERVAL_MS = 100;

    // The registration hook stays beside the slider's own Create.
    using EngineNode::Create;
    void Create(const ResourceRecord& background, const ResourceRecord& bar, double fValue);
    // The thumb picture (its frames play without end while the slider is shown) and the owner.
    void SetThumbImage(const ResourceRecord& record, u32 nOwnerId);
    // Ignored while the thumb is dragged; above 1 becomes 1. Ends a glide's notification.
    void SetValue(double fValue);
    // Moves the value by |step| (0: DEFAULT_STEP) every interval towards the target; a copy of
    // the done event, when given, is sent once the target is reached. A new glide replaces the
    // one running.
    void AnimateTo(double fTarget, double fStep, i32 nInterval, const EngineEvent* pDoneEvent);
    void Redraw();
    // Made on first use.
    TextPrimitive* GetLabel();
    // Font size 0 keeps the label's own.
    void SetLabelText(std::string_view text, u32 nColor, i32 nFontSize);
    // Without a thumb the slider never reacts to the mouse.
    void BindParts(Toggle on);
    [[nodiscard]] double GetValue() const { return m_fValue; }

    [[nodiscard]] bool IsDragging() const { return m_bDragging; }
    [[nodiscard]] TextPrimitive* GetFill() const { return m_pFill; }
    [[nodiscard]] ImagePrimitive* GetThumb() const { return m_pThumb; }

    void Show() override;
    void Hide() override;
    int OnEvent(const EngineEvent& event) override;

private:
    void CreateLabel();
    void StartStepTimer();
    void OnStep(const EngineEvent& event);
    void OnDrag(const EngineEvent& event);
    void OnPress(const EngineEvent& event);
    void SendSet();
    // The value of a point on the fill, clamped to it; false when the fill has no width.
    [[nodiscard]] bool ValueAt(double x, double& fValue, double& fOffset) const;

    ResourceRecord m_barRecord;
    TextPrimitive* m_pLabel = nullptr;
    TextPrimitive* m_pFill = nullptr;
    ImagePrimitive* m_pThumb = nullptr;
    EngineEvent m_doneEvent;
    u64 m_nStepSerial = 0;
    u32 m_nOwnerId = 0;
    bool m_bDragging = false;
    double m_fValue = 0.0;
    double m_fTarget = 0.0;
    double m_fStep = DEFAULT_STEP;
    i32 m_nInterval = DEFAULT_INTERVAL_MS;
};

} // namespace engine
