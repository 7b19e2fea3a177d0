#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/Control.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/widgets/WidgetCursor.h"
#include "host/Types.h"

namespace engine
{

// The four looks of a pressable control; a picture button's frames have the same numbers.
enum class PressLook
{
    Normal = 0,
    Hover = 1,
    Pressed = 2,
    Disabled = 3
};

// What the engine's buttons share. The mouse events the body forwards go to the widget's own
// hooks: OnMouseEnter, OnMouseLeave, OnMouseDown, and OnClick for a release over the body while
// the control is enabled. Enabling shows the hover look under the mouse and the normal one away
// from it, disabling the disabled look, and the body takes input only while enabled. The click
// event and the hand-cursor choice are kept here.
//
// TWidget is the widget itself (class Button : public PressableControl<Button>), so the base
// reaches the widget's hooks without adding a virtual operation of its own: the widget's stay
// in their slots. Besides its hooks and ShowHandCursor/ShowArrowCursor, the widget gives the
// base, as its friend: PressBody() (its typed body, or null), HitsPress(x, y) (its own hit test)
// and ShowStateLook(look) (the enabled or disabled look).
template <class TWidget>
class PressableControl : public Control
{
public:
    int OnEvent(const EngineEvent& event) override;

    [[nodiscard]] const EngineEvent& GetClickEvent() const { return m_clickEvent; }

protected:
    // The input state an input event carries; null when it carries none.
    [[nodiscard]] static const InputState* InputOf(const EngineEvent& event)
    {
        return reinterpret_cast<const InputState*>(event.p2);
    }

    // Binds to this control the mouse events of the body that the base routes.
    void BindPressInput(EngineNode& body);
    // A null event keeps the one there is.
    void KeepClickEvent(const EngineEvent* pEvent);
    [[nodiscard]] bool HasClickEvent() const { return m_clickEvent.nCode != 0; }
    [[nodiscard]] bool IsHandCursorOn() const { return m_bHandCursor; }
    void KeepHandCursor(Toggle on) { m_bHandCursor = on == Toggle::On; }
    // The hand on entering and the arrow on leaving, through the widget's own ShowHandCursor
    // and ShowArrowCursor, when the hand cursor is on.
    void FollowWithCursor(WidgetCursor cursor);

private:
    static constexpr u32 PRESS_INPUT_CODES[] = {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN,
                                                EV_LBUTTON_CLICK};

    [[nodiscard]] TWidget& Widget() { return static_cast<TWidget&>(*this); }
    void ShowEnabled();
    void ShowDisabled();

    EngineEvent m_clickEvent;
    bool m_bHandCursor = false;
};

template <class TWidget>
int PressableControl<TWidget>::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case EV_MOUSE_ENTER:
        Widget().OnMouseEnter();
        return 0;
    case EV_MOUSE_LEAVE:
        Widget().OnMouseLeave();
        return 0;
    case EV_LBUTTON_DOWN:
        Widget().OnMouseDown();
        return 0;
    case EV_LBUTTON_CLICK:
        // The input module filters clicks away from the body already; the widget checks again.
        if (const InputState* pInput = InputOf(event);
            pInput != nullptr && Widget().HitsPress(pInput->mouseX, pInput->mouseY) && IsInteractive())
        {
            Widget().OnClick();
        }
        return 0;
    case EV_ENABLED:
        ShowEnabled();
        return 0;
    case EV_DISABLED:
        ShowDisabled();
        return 0;
    default:
        return Control::OnEvent(event);
    }
}

template <class TWidget>
void PressableControl<TWidget>::BindPressInput(EngineNode& body)
{
    for (const u32 nCode : PRESS_INPUT_CODES)
    {
        body.BindEvent(nCode, GetId(), nCode, 0, 0);
    }
}

template <class TWidget>
void PressableControl<TWidget>::KeepClickEvent(const EngineEvent* pEvent)
{
    if (pEvent != nullptr)
    {
        m_clickEvent = *pEvent;
    }
}

template <class TWidget>
void PressableControl<TWidget>::FollowWithCursor(WidgetCursor cursor)
{
    if (!m_bHandCursor)
    {
        return;
    }
    if (cursor == WidgetCursor::Hand)
    {
        Widget().ShowHandCursor();
    }
    else
    {
        Widget().ShowArrowCursor();
    }
}

template <class TWidget>
void PressableControl<TWidget>::ShowEnabled()
{
    EngineNode* pBody = Widget().PressBody();
    if (pBody == nullptr)
    {
        return;
    }
    InputState state;
    GetInputState(state);
    Widget().ShowStateLook(state.hoverId == pBody->GetId() ? PressLook::Hover : PressLook::Normal);
    pBody->SetInteractive(Toggle::On);
    pBody->Invalidate();
}

template <class TWidget>
void PressableControl<TWidget>::ShowDisabled()
{
    EngineNode* pBody = Widget().PressBody();
    if (pBody == nullptr)
    {
        return;
    }
    pBody->SetInteractive(Toggle::Off);
    Widget().ShowStateLook(PressLook::Disabled);
    pBody->Invalidate();
}

} // namespace engine
