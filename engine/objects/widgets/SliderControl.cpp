/*
 * Shows a value from 0 to 1 by drawing that share of a bar picture, with an optional thumb at its
 * end and an optional label on top. SetValue, the glide, a drag and a press each set the value and
 * call Redraw, which draws the fill and moves the thumb. Mouse input needs Create, then
 * SetThumbImage, then BindParts, in that order. A glide runs on a timer started anew for each
 * step, and a serial number tells its events from those of an earlier glide.
 */
#include "engine/objects/widgets/SliderControl.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/FontStyle.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/TweenActions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine
{

namespace
{

// How far in front of the fill the thumb lies.
constexpr double THUMB_DEPTH = 0.01;
// The GameCore integer property with the default font size of texts.
constexpr int PROPERTY_FONT_SIZE = 5;
constexpr double LABEL_FONT_SHARE = 2.0 / 3.0; // of the label's height, at most
constexpr i32 LABEL_FONT_WEIGHT = 400;

} // namespace

void SliderControl::Create(const ResourceRecord& background, const ResourceRecord& bar, double fValue)
{
    ImagePrimitive* pBody = CreateImage(background);
    if (pBody == nullptr)
    {
        return;
    }
    SetBody(pBody, LINK_ALL);
    m_barRecord = bar;
    // The canvas keeps the full size of the bar picture whatever the value is; only the drawn part
    // shrinks. ValueAt relies on this when it takes the fill's width as the value 1.
    m_pFill = CreateText(bar.width, bar.height, TextPrimitive::TRANSPARENT_COLOR);
    m_pFill->MoveTo(pBody->GetX(), pBody->GetY());
    m_pFill->SetZ(pBody->GetZAbove());
    pBody->AttachChild(m_pFill, LINK_ALL);
    SetValue(fValue);
}

void SliderControl::SetThumbImage(const ResourceRecord& record, u32 nOwnerId)
{
    if (m_pFill == nullptr)
    {
        return;
    }
    if (m_pThumb == nullptr)
    {
        m_pThumb = CreateImage(record);
    }
    else
    {
        m_pThumb->SetPicture(record, ImagePrimitive::SizeMode::FromRecord);
    }
    m_pThumb->SetZ(m_pFill->GetZ() + THUMB_DEPTH);
    if (IsShown())
    {
        m_pThumb->Show();
        StartFrameAnimation(m_pThumb, FRAME_PLAY, -1, 0, 0, nullptr);
    }
    m_pThumb->Invalidate();
    GetBody()->AttachChild(m_pThumb, LINK_ALL);
    m_nOwnerId = nOwnerId;
    Redraw();
}

void SliderControl::SetValue(double fValue)
{
    // While the user drags, a value from outside is dropped, so the thumb is not pulled away from
    // the mouse.
    if (m_bDragging)
    {
        return;
    }
    // Below 0 is raised by the redraw.
    m_fValue = std::min(fValue, 1.0);
    Redraw();
    m_doneEvent = EngineEvent{};
}

void SliderControl::AnimateTo(double fTarget, double fStep, i32 nInterval, const EngineEvent* pDoneEvent)
{
    m_doneEvent = pDoneEvent != nullptr ? *pDoneEvent : EngineEvent{};
    // The sign is dropped because OnStep finds the direction itself. A step of 0 would never reach
    // the target, so it becomes the default.
    m_fStep = fStep != 0.0 ? std::abs(fStep) : DEFAULT_STEP;
    // The value never leaves 0 to 1; a target outside would be chased for good.
    m_fTarget = std::clamp(fTarget, 0.0, 1.0);
    m_nInterval = nInterval;
    // Makes the timer of a glide before this one stale.
    m_nStepSerial += 100;
    StartStepTimer();
}

// The serial travels in the event's first parameter, where OnStep compares it with the current
// one. A negative interval counts as 0.
void SliderControl::StartStepTimer()
{
    const EngineEvent step = MakeEngineEvent(GetId(), CMD_SLIDER_STEP, static_cast<u32>(m_nStepSerial));
    StartTimer(static_cast<u32>(std::max(m_nInterval, 0)), &step);
}

void SliderControl::Redraw()
{
    m_fValue = std::clamp(m_fValue, 0.0, 1.0);
    if (m_pFill == nullptr)
    {
        return;
    }
    m_pFill->Clear();
    // Truncated to whole pixels: a bar 120 wide at 0.33 is drawn 39 wide, and the thumb's centre
    // goes to the same 39.
    const auto w = static_cast<i32>(m_barRecord.width * m_fValue);
    if (w > 0)
    {
        // A copy is narrowed, so the stored record keeps the full width for the next redraw.
        ResourceRecord part = m_barRecord;
        part.width = w;
        m_pFill->DrawPicture(part, 0, 0, -1, -1);
    }
    m_pFill->Invalidate();
    if (m_pThumb != nullptr)
    {
        m_pThumb->MoveTo(m_pFill->GetLeft() + w, m_pFill->GetY());
        m_pThumb->Invalidate();
    }
}

// Makes the label on first use; the result stays null until Create has made the fill.
TextPrimitive* SliderControl::GetLabel()
{
    if (m_pLabel == nullptr)
    {
        CreateLabel();
    }
    return m_pLabel;
}

void SliderControl::CreateLabel()
{
    if (m_pFill == nullptr)
    {
        return;
    }
    m_pLabel =
        CreateText(m_pFill->GetCanvasWidth(), m_pFill->GetCanvasHeight(), TextPrimitive::TRANSPARENT_COLOR);
    m_pLabel->Resize(m_pFill->GetWidth(), m_pFill->GetHeight());
    m_pLabel->SetZ(m_pFill->GetZAbove());
    m_pLabel->MoveTo(GetX(), GetY());
    // The label's height caps the default font size: a label 20 high allows 13 at most.
    const auto nFitting = static_cast<i32>(LABEL_FONT_SHARE * m_pLabel->GetHeight());
    m_pLabel->SetFont(std::min(GetIntProperty(PROPERTY_FONT_SIZE), nFitting), LABEL_FONT_WEIGHT,
                      DEFAULT_FONT_FACE);
    if (m_pFill->IsShown())
    {
        m_pLabel->Show();
    }
    m_pFill->AttachChild(m_pLabel, LINK_ALL);
}

void SliderControl::SetLabelText(std::string_view text, u32 nColor, i32 nFontSize)
{
    TextPrimitive* pLabel = GetLabel();
    if (pLabel == nullptr)
    {
        return;
    }
    // A given size holds for this text only. The label's own size is put back after drawing, so a
    // later call with size 0 draws in that one again.
    const i32 nOwnSize = pLabel->GetFontBlock().m_nSize;
    if (nFontSize != 0)
    {
        pLabel->SetFont(nFontSize, LABEL_FONT_WEIGHT, DEFAULT_FONT_FACE);
    }
    pLabel->SetPenColor(nColor, 1.0);
    pLabel->Clear();
    pLabel->DrawTextCentered(pLabel->GetCanvasWidth() / 2, pLabel->GetCanvasHeight() / 2, text);
    pLabel->SetFont(nOwnSize, LABEL_FONT_WEIGHT, DEFAULT_FONT_FACE);
    pLabel->Invalidate();
}

// Without a thumb nothing is bound, not even presses on the bar. A thumb exists only once Create
// has made the fill and the body, which is why those two are used untested.
void SliderControl::BindParts(Toggle on)
{
    if (m_pThumb == nullptr)
    {
        return;
    }
    EngineNode* pBody = GetBody();
    if (on == Toggle::On)
    {
        m_pThumb->BindEvent(EV_LBUTTON_DRAG, GetId(), CMD_SLIDER_DRAG, 0, 0);
        // The release, not the click: a drag may end with the mouse away from the thumb, and
        // the press went to the thumb, so its release does too.
        m_pThumb->BindEvent(EV_LBUTTON_UP, GetId(), CMD_SLIDER_CLICK, 0, 0);
        m_pFill->BindEvent(EV_LBUTTON_DOWN, GetId(), CMD_SLIDER_PRESS, 0, 0);
        pBody->BindEvent(EV_LBUTTON_DOWN, GetId(), CMD_SLIDER_PRESS, 0, 0);
        return;
    }
    m_pThumb->RemoveEventBindings(EV_LBUTTON_DRAG);
    m_pThumb->RemoveEventBindings(EV_LBUTTON_UP);
    m_pFill->RemoveEventBindings(EV_LBUTTON_DOWN);
    pBody->RemoveEventBindings(EV_LBUTTON_DOWN);
}

void SliderControl::Show()
{
    Control::Show();
    if (m_pThumb != nullptr)
    {
        // Starts the thumb's frames when the slider appears; SetThumbImage does the same for a
        // thumb given to a slider already shown. Hide cancels them.
        StartFrameAnimation(m_pThumb, FRAME_PLAY, -1, 0, 0, nullptr);
    }
}

void SliderControl::Hide()
{
    Control::Hide();
    if (m_pThumb != nullptr)
    {
        CancelObjectActions(m_pThumb->GetId());
    }
}

// Clamps the point to the fill before measuring: with the left edge at 100 and a width of 200, x =
// 150 gives offset 50 and value 0.25, and x = 350 gives 200 and 1. Both results are 0 when it
// returns false.
bool SliderControl::ValueAt(double x, double& fValue, double& fOffset) const
{
    fValue = 0.0;
    fOffset = 0.0;
    // Without a bar picture there is no fill to point into.
    const double fWidth = m_pFill != nullptr ? m_pFill->GetWidth() : 0.0;
    if (fWidth <= 0.0)
    {
        return false;
    }
    fOffset = std::clamp(x, m_pFill->GetLeft(), m_pFill->GetRight()) - m_pFill->GetLeft();
    fValue = fOffset / fWidth;
    return true;
}

void SliderControl::SendSet()
{
    SendEvent(MakeEngineEvent(m_nOwnerId, EV_SLIDER_SET, reinterpret_cast<uintptr_t>(&m_fValue)));
}

void SliderControl::OnStep(const EngineEvent& event)
{
    // An older glide's timer.
    if (static_cast<u32>(event.p1) != static_cast<u32>(m_nStepSerial))
    {
        return;
    }
    // Less than one step away, the value lands exactly on the target, so it cannot swing around
    // it. From 0.2 to 0.5 by 0.2, the first event gives 0.4 and the second gives 0.5 and sends the
    // done event.
    if (std::abs(m_fValue - m_fTarget) < m_fStep)
    {
        m_fValue = m_fTarget;
        Redraw();
        // Taken first: the owner may start the next glide from its handler.
        SendEvent(std::exchange(m_doneEvent, EngineEvent{}));
        return;
    }
    m_fValue += m_fValue >= m_fTarget ? -m_fStep : m_fStep;
    Redraw();
    // Each step gets its own serial, so an event of a step already taken no longer matches.
    ++m_nStepSerial;
    StartStepTimer();
}

void SliderControl::OnDrag(const EngineEvent& event)
{
    const auto* pInput = reinterpret_cast<const InputState*>(event.p2);
    double fValue = 0.0;
    double fOffset = 0.0;
    // Moves from the thumb's present centre by the mouse movement, not to the mouse itself, so a
    // thumb grabbed off its centre does not jump.
    if (pInput == nullptr || m_pThumb == nullptr || !ValueAt(m_pThumb->GetX() + pInput->dx, fValue, fOffset))
    {
        return;
    }
    m_bDragging = true;
    m_fValue = fValue;
    Redraw();
    // Laid out like a scroll bar's report of position, page and total, with the page 0; the first
    // divided by the last is the slider's value.
    const double values[3] = {fOffset, 0.0, m_pFill->GetWidth()};
    SendEvent(MakeEngineEvent(m_nOwnerId, EV_SCROLL_CHANGED, reinterpret_cast<uintptr_t>(values)));
}

void SliderControl::OnPress(const EngineEvent& event)
{
    const auto* pInput = reinterpret_cast<const InputState*>(event.p2);
    double fValue = 0.0;
    double fOffset = 0.0;
    if (pInput == nullptr || !ValueAt(pInput->mouseX, fValue, fOffset))
    {
        return;
    }
    m_fValue = fValue;
    Redraw();
    SendSet();
}

int SliderControl::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_SLIDER_STEP:
        OnStep(event);
        return 1;
    case CMD_SLIDER_DRAG:
        OnDrag(event);
        return 1;
    case CMD_SLIDER_CLICK:
        // Cleared before the owner is told, so a SetValue from its handler takes effect again. The
        // release reports the value even when no drag came before it.
        m_bDragging = false;
        SendSet();
        return 1;
    case CMD_SLIDER_PRESS:
        OnPress(event);
        return 1;
    default:
        return Control::OnEvent(event);
    }
}

} // namespace engine
