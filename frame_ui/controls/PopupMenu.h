#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string_view>

class CPopupMenuItem;

// A framed column of equal items that hides itself when it loses the keyboard focus. The owner
// builds it once (Create, AddItem, MarkLastItem, colours), then places, shows and hides it and
// gives it the focus when it shows it. The items belong to the object module.
class CPopupMenu : public engine::Control
{
public:
    static constexpr i32 DEFAULT_FONT_SIZE = 12;
    static constexpr i32 DEFAULT_BORDER = 2;
    static constexpr double ITEM_DEPTH = 0.01;

    using engine::EngineNode::Create;
    // The background colour is the menu's canvas colour.
    void Create(i32 nItemWidth, i32 nItemHeight, i32 nFontSize, u32 nBackColor);
    // The click event is copied; the word after the colour is not used.
    CPopupMenuItem* AddItem(std::string_view text, const engine::EngineEvent* pClickEvent, u32 nTextColor,
                            u32 nUnused, engine::Toggle bold);
    // The last item gets a separator; 0 without items.
    int MarkLastItem();
    // Every item whose click event goes to that target with that code.
    void EnableItemByEvent(u32 nTarget, u32 nCode, engine::Toggle enable);
    // Sizes the menu to its items and places them; a menu without items is hidden.
    void Layout() override;
    [[nodiscard]] CPopupMenuItem* GetItem(int nIndex) const;
    [[nodiscard]] CPopupMenuItem* FindItem(std::string_view text) const;
    void SetItemColors(u32 nNormal, u32 nHover, u32 nPressed);
    // The one-pixel frame.
    void SetBorderColor(u32 nColor);
    void SetSeparatorColors(u32 nDark, u32 nLight);
    void SetItemInset(i32 nInset);
    // Each caption roughly centred, a byte counting half the font size.
    void CenterItemTexts();

    [[nodiscard]] i32 GetItemWidth() const { return m_nItemWidth; }
    [[nodiscard]] i32 GetItemHeight() const { return m_nItemHeight; }
    [[nodiscard]] i32 GetBorder() const { return m_nBorder; }

private:
    // Applies the change to every item, then draws it normal and invalidates it.
    template <class Change>
    void ChangeEveryItem(Change change);

    i32 m_nItemWidth = 0;
    i32 m_nItemHeight = 0;
    i32 m_nFontSize = DEFAULT_FONT_SIZE;
    i32 m_nBorder = DEFAULT_BORDER;
    CPopupMenuItem* m_pFirstItem = nullptr; // owned by the object module
};
