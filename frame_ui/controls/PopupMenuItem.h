#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/widgets/TextButton.h"
#include "host/Types.h"

// One line of a popup menu: a text button drawn flat, with its own colours for the normal,
// hover and pressed looks, an optional icon left of the caption, a bold caption and a
// separator along its bottom edge.
class CPopupMenuItem : public engine::TextButton
{
public:
    static constexpr i32 DRAW_NORMAL = 0;
    static constexpr i32 DRAW_HOVER = 1;
    static constexpr i32 DRAW_PRESSED = 2;
    static constexpr i32 DRAW_DISABLED = 3;
    static constexpr u32 DEFAULT_NORMAL_BACK = 0xF0F0F0;
    static constexpr u32 DEFAULT_HOVER_BACK = 0xCBDADC;
    static constexpr u32 DEFAULT_SEPARATOR_DARK = 0xA0A0A0;
    static constexpr u32 DEFAULT_SEPARATOR_LIGHT = 0xFFFFFF;
    static constexpr i32 DEFAULT_INSET = 4;
    static constexpr i32 DEFAULT_TEXT_X = 40;
    static constexpr i32 MAX_ICON_SIZE = 24;
    static constexpr double DISABLED_ALPHA = 0.3;

    // The text button's looks are these draw states.
    void Redraw(Look look) override { Draw(static_cast<i32>(look)); }
    // Kept, handed to the canvas, and the normal look drawn again.
    void SetTextColor(u32 nColor) override;

    void SetIcon(engine::ResourceRecord icon) { m_icon = icon; }
    void SetSeparator(engine::Toggle on);
    // Only a positive x is kept; answers the text x.
    i32 SetTextX(i32 x);
    void SetBold(engine::Toggle on) { m_bBold = on == engine::Toggle::On; }
    // A pressed background of 0 makes the pressed look the inverted canvas.
    void SetColors(u32 nNormal, u32 nHover, u32 nPressed);
    void SetSeparatorColors(u32 nDark, u32 nLight);
    void SetInset(i32 nInset) { m_nInset = nInset; }
    // The icon's drawn size: its height when 1 to 23, else 24.
    [[nodiscard]] i32 GetIconSize() const;
    // One of the DRAW_ states; others draw no background and no caption.
    void Draw(i32 nState);

    [[nodiscard]] CPopupMenuItem* GetNext() const { return m_pNext; }
    void SetNext(CPopupMenuItem* pNext) { m_pNext = pNext; }
    [[nodiscard]] i32 GetTextX() const { return m_nTextX; }
    [[nodiscard]] bool HasSeparator() const { return m_bSeparator; }
    [[nodiscard]] bool IsBold() const { return m_bBold; }
    [[nodiscard]] u32 GetTextColor() const { return m_nTextColor; }

private:
    void DrawCaption(engine::TextPrimitive& canvas);

    i32 m_nInset = DEFAULT_INSET;
    u32 m_nTextColor = 0;
    u32 m_nNormalBack = DEFAULT_NORMAL_BACK;
    u32 m_nHoverBack = DEFAULT_HOVER_BACK;
    u32 m_nPressedBack = 0;
    u32 m_nSeparatorDark = DEFAULT_SEPARATOR_DARK;
    u32 m_nSeparatorLight = DEFAULT_SEPARATOR_LIGHT;
    CPopupMenuItem* m_pNext = nullptr; // a sibling item, owned by the object module
    bool m_bSeparator = false;
    engine::ResourceRecord m_icon;
    i32 m_nTextX = DEFAULT_TEXT_X;
    bool m_bBold = false;
};
