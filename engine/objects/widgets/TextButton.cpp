/*
 * Draws a caption button on a canvas of its own and sends its click event. The enter, leave, down
 * and click handlers each choose a look, and Redraw paints the whole canvas for it from the stored
 * caption, colours and font size. Create has to run first: it stores those values and makes the
 * canvas the body, and without that body Redraw does nothing. The press input and the kept click
 * event come from the shared base.
 */
#include "engine/objects/widgets/TextButton.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/WidgetCursor.h"

namespace engine
{

namespace
{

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
    // Has to precede Redraw, which finds the canvas through the body.
    SetBody(pCanvas, LINK_ALL);
    BindPressInput(*pCanvas);
    SetClickEvent(pClickEvent);
    Redraw(Look::Normal);
    return pCanvas;
}

// Null before Create has made the canvas, so callers test the result.
TextPrimitive* TextButton::GetTextPrimitive()
{
    return dynamic_cast<TextPrimitive*>(GetBody());
}

EngineNode* TextButton::PressBody()
{
    return GetTextPrimitive();
}

void TextButton::OnMouseEnter()
{
    // A disabled button keeps its look and cursor when the mouse passes over it.
    if (!IsInteractive())
    {
        return;
    }
    Redraw(Look::Hover);
    FollowWithCursor(WidgetCursor::Hand);
}

void TextButton::OnMouseLeave()
{
    if (!IsInteractive())
    {
        return;
    }
    Redraw(Look::Normal);
    FollowWithCursor(WidgetCursor::Arrow);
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
    // Goes back to the hover look, as the click ends the press. The event is sent last, so nothing
    // here touches the button after the receiver has acted.
    Redraw(Look::Hover);
    if (HasClickEvent())
    {
        SendEvent(GetClickEvent());
    }
}

void TextButton::Redraw(Look look)
{
    TextPrimitive* pCanvas = GetTextPrimitive();
    // The range test relies on Normal being the first look and Disabled the last; a new look must
    // lie between them and get its own case.
    if (pCanvas == nullptr || look < Look::Normal || look > Look::Disabled)
    {
        return;
    }
    const auto drawText = [&] { pCanvas->DrawFittedText(m_caption, m_nFontSize, 0, 0); };
    // For example, a border of 0x00FF80 becomes 0xFF007F.
    const u32 nInverse = InverseColor(m_nBorderColor);
    // Starting from an empty canvas keeps the darkening of one look from adding to that of the
    // last.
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
        // Darkened last, so here the border dims together with the caption.
        pCanvas->Tint(0, DISABLED_DARKENING);
        break;
    }
    pCanvas->Invalidate();
}

void TextButton::SetClickEvent(const EngineEvent* pEvent)
{
    KeepClickEvent(pEvent);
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
        // The pen colour affects later drawing, so the caption shows it after the redraw below.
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
    return IsHandCursorOn();
}

void TextButton::SetHandCursor(Toggle on)
{
    KeepHandCursor(on);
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
