/*
 * Paints a menu item's canvas for its normal, hover, pressed and disabled states. Draw does all
 * the painting: background and caption by state, then the separator and icon on top, then the
 * repaint request. SetTextColor and SetSeparator redraw at once, while the position and the other
 * colour setters only store values for the next Draw.
 */
#include "frame_ui/controls/PopupMenuItem.h"

#include "engine/core/DefaultFont.h"
#include "engine/objects/TextPrimitive.h"

namespace
{

constexpr i32 WEIGHT_NORMAL = 400;
constexpr i32 WEIGHT_BOLD = 600;
constexpr u32 PRESSED_TEXT_COLOR = 0xFFFFFF;

} // namespace

void CPopupMenuItem::SetTextColor(u32 nColor)
{
    // Kept in the field as well as in the pen, because Draw sets the pen from the field again.
    m_nTextColor = nColor;
    if (engine::TextPrimitive* pCanvas = GetTextPrimitive())
    {
        pCanvas->SetPenColor(nColor, 1.0);
    }
    Draw(DRAW_NORMAL);
}

void CPopupMenuItem::SetSeparator(engine::Toggle on)
{
    m_bSeparator = on == engine::Toggle::On;
    Draw(DRAW_NORMAL);
}

i32 CPopupMenuItem::SetTextX(i32 x)
{
    // Zero or a negative value changes nothing, and the return is the position in effect, so
    // passing 0 reads it.
    if (x > 0)
    {
        m_nTextX = x;
    }
    return m_nTextX;
}

void CPopupMenuItem::SetColors(u32 nNormal, u32 nHover, u32 nPressed)
{
    m_nNormalBack = nNormal;
    m_nHoverBack = nHover;
    m_nPressedBack = nPressed;
}

void CPopupMenuItem::SetSeparatorColors(u32 nDark, u32 nLight)
{
    m_nSeparatorDark = nDark;
    m_nSeparatorLight = nLight;
}

i32 CPopupMenuItem::GetIconSize() const
{
    // Heights from 1 up to just below the maximum are used as they are; anything else gives the
    // maximum, so a larger icon is scaled down.
    return m_icon.height >= 1 && m_icon.height < MAX_ICON_SIZE ? m_icon.height : MAX_ICON_SIZE;
}

void CPopupMenuItem::DrawCaption(engine::TextPrimitive& canvas)
{
    // On a canvas 20 high with a font size of 12, the caption starts at 10 - 6 = 4.
    const i32 nTop = static_cast<i32>(canvas.GetCanvasHeight() / 2 - GetFontSize() / 2);
    // Captions carry nicknames and server values: never markup.
    canvas.DrawText(m_nTextX, nTop, GetCaption(), engine::TextPrimitive::Markup::Plain);
}

void CPopupMenuItem::Draw(i32 nState)
{
    engine::TextPrimitive* pCanvas = GetTextPrimitive();
    if (pCanvas == nullptr)
    {
        return;
    }
    const i32 w = pCanvas->GetCanvasWidth();
    const i32 h = pCanvas->GetCanvasHeight();
    switch (nState)
    {
    case DRAW_NORMAL:
        pCanvas->SetBackColor(m_nNormalBack);
        pCanvas->Clear();
        pCanvas->SetAlpha(1.0);
        pCanvas->SetPenColor(m_nTextColor, 1.0);
        pCanvas->SetSpacing(m_bBold ? 1 : 0, 0);
        pCanvas->SetFont(GetFontSize(), m_bBold ? WEIGHT_BOLD : WEIGHT_NORMAL, engine::DEFAULT_FONT_FACE);
        DrawCaption(*pCanvas);
        break;
    // Font and spacing are not set here: the canvas still has those of the last normal or disabled
    // drawing.
    case DRAW_HOVER:
        pCanvas->SetBackColor(m_nHoverBack);
        pCanvas->Clear();
        pCanvas->SetAlpha(1.0);
        pCanvas->SetPenColor(m_nTextColor, 1.0);
        DrawCaption(*pCanvas);
        break;
    case DRAW_PRESSED:
        pCanvas->SetAlpha(1.0);
        // A pressed colour of 0 means invert, so it cannot stand for black. The inversion works on
        // the pixels already there, so a normal or hover drawing has to come before it, and a
        // second one in a row would undo the caption's.
        if (m_nPressedBack == 0)
        {
            pCanvas->InvertRect(0, 0, w, h);
        }
        else
        {
            pCanvas->SetBackColor(m_nPressedBack);
            pCanvas->Clear();
            pCanvas->SetPenColor(PRESSED_TEXT_COLOR, 1.0);
            DrawCaption(*pCanvas);
        }
        break;
    case DRAW_DISABLED:
        // Clears with the back colour of the previous drawing. The normal weight and lowered alpha
        // last until a normal drawing sets both again.
        pCanvas->Clear();
        pCanvas->SetFont(GetFontSize(), WEIGHT_NORMAL, engine::DEFAULT_FONT_FACE);
        pCanvas->SetAlpha(DISABLED_ALPHA);
        pCanvas->SetPenColor(m_nTextColor, 1.0);
        DrawCaption(*pCanvas);
        break;
    default:
        break;
    }
    // Drawn after the state's own painting, since Clear would erase it. With a height of 20 the
    // dark line is on row 18 and the light one on row 19, and the pen then returns to the text
    // colour.
    if (m_bSeparator)
    {
        pCanvas->SetPenColor(m_nSeparatorDark, 1.0);
        pCanvas->DrawLine(m_nInset, h - 2, w - m_nInset, h - 2);
        pCanvas->SetPenColor(m_nSeparatorLight, 1.0);
        pCanvas->DrawLine(m_nInset, h - 1, w - m_nInset, h - 1);
        pCanvas->SetPenColor(m_nTextColor, 1.0);
    }
    if (m_icon.height > 0)
    {
        const i32 s = GetIconSize();
        // The icon is centred in the space left of the caption: with the text at 24 and an icon of
        // 16 it starts at 4, and at 2 from the top of a canvas 20 high.
        pCanvas->DrawPicture(m_icon, (m_nTextX - s) / 2, static_cast<i32>((h - s) * 0.5), s, s);
    }
    pCanvas->Invalidate();
}
