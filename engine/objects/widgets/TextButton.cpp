#include "engine/objects/widgets/TextButton.h"

#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/WidgetCursor.h"

namespace engine
{

namespace
{

constexpr u32 CANVAS_INPUT_CODES[] = {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_LBUTTON_CLICK};
constexpr i32 BORDER_THICKNESS = 1;

} // namespace

TextPrimitive* TextButton::Create(std::string_view caption, i32 nWidth, i32 nHeight, i32 nFontSize,
                                  u32 nBackColor, u32 nBorderColor, const EngineEvent* pClickEvent)
{
    m_nBackColor = nBackColor;
    m_nBorderColor = nBorderColor;
    m_caption = caption;
    m_nFontSize = nFontSize;
    TextPrimitive* pCanvas = CreateText(nWidth, nHeight, nBackColor);
    if (pCanvas == nullptr)
    {
        return nullptr;
    }
    pCanvas->DrawBorder(nBorderColor, BORDER_THICKNESS);
    pCanvas->SetTopLayer();
    pCanvas->SetInteractive(Toggle::On);
    pCanvas->Invalidate();
    SetBody(pCanvas, LINK_ALL);
    for (const u32 nCode : CANVAS_INPUT_CODES)
    {
        pCanvas->BindEvent(nCode, GetId(), nCode, 0, 0);
    }
    SetClickEvent(pClickEvent);
    Redraw(Look::Normal);
    return pCanvas;
}

TextPrimitive* TextButton::GetTextPrimitive()
{
    return dynamic_cast<TextPrimitive*>(GetBody());
}

int TextButton::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case EV_MOUSE_ENTER:
        OnMouseEnter();
        return 0;
    case EV_MOUSE_LEAVE:
        OnMouseLeave();
        return 0;
    case EV_LBUTTON_DOWN:
        OnMouseDown();
        return 0;
    case EV_LBUTTON_CLICK:
    {
        const auto* pInput = reinterpret_cast<const InputState*>(event.p2);
        if (pInput != nullptr && HitTestText(pInput->mouseX, pInput->mouseY) && IsInteractive())
        {
            OnClick();
        }
        return 0;
    }
    case EV_ENABLED:
        if (TextPrimitive* pCanvas = GetTextPrimitive())
        {
            InputState state;
            GetInputState(state);
            Redraw(state.hoverId == pCanvas->GetId() ? Look::Hover : Look::Normal);
            pCanvas->SetInteractive(Toggle::On);
            pCanvas->Invalidate();
        }
        return 0;
    case EV_DISABLED:
        if (TextPrimitive* pCanvas = GetTextPrimitive())
        {
            pCanvas->SetInteractive(Toggle::Off);
            Redraw(Look::Disabled);
            pCanvas->Invalidate();
        }
        return 0;
    default:
        return Control::OnEvent(event);
    }
}

void TextButton::OnMouseEnter()
{
    if (!IsInteractive())
    {
        return;
    }
    Redraw(Look::Hover);
    if (m_bHandCursor)
    {
        ShowHandCursor();
    }
}

void TextButton::OnMouseLeave()
{
    if (!IsInteractive())
    {
        return;
    }
    Redraw(Look::Normal);
    if (m_bHandCursor)
    {
        ShowArrowCursor();
    }
}

void TextButton::OnMouseDown()
{
    if (IsInteractive())
    {
        Redraw(Look::Pressed);
    }
}

void TextButton::OnClick()
{
    Redraw(Look::Hover);
    if (m_clickEvent.nCode != 0)
    {
        SendEvent(m_clickEvent);
    }
}

void TextButton::Redraw(Look look)
{
    TextPrimitive* pCanvas = GetTextPrimitive();
    if (pCanvas == nullptr || look < Look::Normal || look > Look::Disabled)
    {
        return;
    }
    const auto drawText = [&] { pCanvas->DrawFittedText(m_caption, m_nFontSize, 0, 0); };
    const u32 nInverse = InverseColor(m_nBorderColor);
    pCanvas->Clear();
    switch (look)
    {
    case Look::Normal:
        pCanvas->DrawBorder(m_nBorderColor, BORDER_THICKNESS);
        drawText();
        break;
    case Look::Hover:
        pCanvas->DrawBorder(nInverse, BORDER_THICKNESS);
        drawText();
        break;
    case Look::Pressed:
        // The border goes on after the darkening, so it keeps its full colour.
        drawText();
        pCanvas->Tint(0, PRESSED_DARKENING);
        pCanvas->DrawBorder(nInverse, BORDER_THICKNESS);
        break;
    case Look::Disabled:
        drawText();
        pCanvas->DrawBorder(m_nBorderColor, BORDER_THICKNESS);
        pCanvas->Tint(0, DISABLED_DARKENING);
        break;
    }
    pCanvas->Invalidate();
}

void TextButton::SetClickEvent(const EngineEvent* pEvent)
{
    if (pEvent != nullptr)
    {
        m_clickEvent = *pEvent;
    }
}

bool TextButton::HitTestText(i32 x, i32 y)
{
    TextPrimitive* pCanvas = GetTextPrimitive();
    return pCanvas != nullptr && pCanvas->HitTest(x, y) > 0;
}

void TextButton::SetTextColor(u32 nColor)
{
    if (TextPrimitive* pCanvas = GetTextPrimitive())
    {
        pCanvas->SetPenColor(nColor, 1.0);
    }
    Redraw(Look::Normal);
}

std::string TextButton::GetCaption() const
{
    return m_caption;
}

void TextButton::SetCaption(std::string_view text)
{
    m_caption = text;
    Redraw(Look::Normal);
}

bool TextButton::GetHandCursor() const
{
    return m_bHandCursor;
}

void TextButton::SetHandCursor(Toggle on)
{
    m_bHandCursor = on == Toggle::On;
}

void TextButton::ShowHandCursor()
{
    RequestCursor(*this, WidgetCursor::Hand);
}

void TextButton::ShowArrowCursor()
{
    RequestCursor(*this, WidgetCursor::Arrow);
}

} // namespace engine
