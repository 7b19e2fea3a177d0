#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

namespace engine
{

class TextButton;

// The engine's own message box: a movable panel that its creator draws the message into, an
// OK button ("确定") and a Cancel button ("取消"), each there when the creator gives an event
// for it, and an optional countdown that answers Cancel by itself when it runs out. The creator
// places the buttons. The box answers exactly once: the first answer (a click, the countdown)
// posts its event, disables the buttons and closes the box, which then ignores every further
// click and tick while it fades out and removes itself.
class EngineMessageBox : public Control
{
public:
    static constexpr i32 BUTTON_WIDTH = 80;
    static constexpr i32 BUTTON_HEIGHT = 30;
    static constexpr i32 BUTTON_FONT_SIZE = 18;
    static constexpr i32 COUNTDOWN_WIDTH = 40;
    static constexpr i32 COUNTDOWN_HEIGHT = 20;
    static constexpr i32 COUNTDOWN_FONT_SIZE = 20;
    // Left of the countdown text, right of the OK button's canvas.
    static constexpr i32 COUNTDOWN_GAP = 5;
    static constexpr i32 MAX_SECONDS = 99;
    static constexpr u32 TICK_MS = 1000;
    static constexpr double BUTTON_Z_OFFSET = 0.001;
    static constexpr double COUNTDOWN_Z_OFFSET = 0.002;
    static constexpr double FADE_STEP = 0.1;

    using EngineNode::Create;

    ~EngineMessageBox() override;

    int OnEvent(const EngineEvent& event) override;

    // The events are copied; an absent one means no such button. Seconds above MAX_SECONDS are
    // cut to it, 0 or below mean no countdown. Answers the panel, which the creator draws into.
    virtual TextPrimitive* Create(i32 nWidth, i32 nHeight, const EngineEvent* pOkEvent,
                                  const EngineEvent* pCancelEvent, i32 nSeconds);
    [[nodiscard]] virtual TextPrimitive* GetPanel();
    [[nodiscard]] virtual TextButton* GetOkButton() const;
    [[nodiscard]] virtual TextButton* GetCancelButton() const;
    [[nodiscard]] virtual TextPrimitive* GetCountdownText() const;
    virtual void RedrawCountdown();
    // Stops the countdown and fades the box out, then removes it with its buttons and texts.
    // Only the first call does anything; no answer is posted.
    virtual void Close();

    [[nodiscard]] bool IsClosing() const { return m_bClosing; }
    [[nodiscard]] i32 GetSeconds() const { return m_nSeconds; }

private:
    // Posts the answer's event (an all-zero one goes nowhere) and closes, the first time only.
    void Answer(const EngineEvent& answer);
    TextButton* MakeButton(const char* pCaption, u32 nCode, u32 nColor);
    void StartTick();

    u32 m_nOkId = 0;
    u32 m_nCancelId = 0;
    u32 m_nCountdownId = 0;
    i32 m_nSeconds = 0;
    EngineEvent m_okEvent;
    EngineEvent m_cancelEvent;
    // The pending tick's delay: it has no object, so it is cancelled by its key.
    u64 m_nTickKey = 0;
    bool m_bClosing = false;
};

} // namespace engine
