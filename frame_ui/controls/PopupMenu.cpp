/*
 * Builds a menu as one column of items on a bordered canvas. The items form a singly linked list
 * in the order they were added, and every lookup, layout and restyling walks that list from
 * m_pFirstItem. Create comes first, because AddItem takes the item size and font from it and
 * Layout needs its canvas. Each AddItem appends to the list and lays the menu out again, while the
 * styling calls change the items already present and not those added later.
 */
#include "frame_ui/controls/PopupMenu.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/PopupMenuItem.h"

#include <memory>

namespace
{

constexpr u32 ITEM_BACK_COLOR = 0xFFFFFF;
constexpr u32 ITEM_BORDER_COLOR = 0;
constexpr u32 FRAME_COLOR = 0;
// The items show, hide, move and invalidate with the menu; the menu does not own them.
constexpr u32 LINK_MENU_ITEM =
    engine::LINK_HIDE | engine::LINK_SHOW | engine::LINK_MOVE | engine::LINK_Z | engine::LINK_INVALIDATE;
// Pins the combined bits, so a changed engine flag stops the build instead of quietly altering how
// items follow the menu.
static_assert(LINK_MENU_ITEM == 0x198020);

} // namespace

void CPopupMenu::Create(i32 nItemWidth, i32 nItemHeight, i32 nFontSize, u32 nBackColor)
{
    m_nItemWidth = nItemWidth;
    m_nItemHeight = nItemHeight;
    m_nFontSize = nFontSize;
    engine::TextPrimitive* pCanvas = CreateText(nItemWidth, nItemHeight, nBackColor);
    if (pCanvas == nullptr)
    {
        return;
    }
    SetBody(pCanvas, engine::LINK_STANDARD);
    // The menu hides on losing the focus, so it must be able to hold it; one shown without the
    // focus gets no such event.
    SetFocusable(engine::Toggle::On);
    // Whoever takes the focus closes the menu.
    BindEvent(engine::EV_FOCUS_LOST, GetId(), engine::EV_HIDE, 0, 0);
    SetTopLayer();
}

CPopupMenuItem* CPopupMenu::AddItem(std::string_view text, const engine::EngineEvent* pClickEvent,
                                    u32 nTextColor, u32 /*nUnused*/, engine::Toggle bold)
{
    // AddObject takes over ownership, so this pointer and the list links are only references.
    auto* pItem = AddObject(std::make_unique<CPopupMenuItem>());
    if (pItem == nullptr)
    {
        return nullptr;
    }
    pItem->Create(text, m_nItemWidth, m_nItemHeight, m_nFontSize, ITEM_BACK_COLOR, ITEM_BORDER_COLOR,
                  pClickEvent);
    // By the difference: a control's own depth is not its body's.
    pItem->AddZ(GetZ() + ITEM_DEPTH - pItem->GetZ());
    pItem->SetBold(bold);
    // Comes after SetBold because SetTextColor redraws the item.
    pItem->SetTextColor(nTextColor);
    AttachChild(pItem, LINK_MENU_ITEM);
    if (m_pFirstItem == nullptr)
    {
        m_pFirstItem = pItem;
    }
    else
    {
        // Appending at the tail keeps the list order equal to the order on screen, which GetItem's
        // index relies on.
        CPopupMenuItem* pLast = m_pFirstItem;
        while (pLast->GetNext() != nullptr)
        {
            pLast = pLast->GetNext();
        }
        pLast->SetNext(pItem);
    }
    Layout();
    return pItem;
}

int CPopupMenu::MarkLastItem()
{
    if (m_pFirstItem == nullptr)
    {
        return 0;
    }
    CPopupMenuItem* pLast = m_pFirstItem;
    while (pLast->GetNext() != nullptr)
    {
        pLast = pLast->GetNext();
    }
    // Separators set earlier stay, so calling this after each group of AddItem calls marks the end
    // of every group.
    pLast->SetSeparator(engine::Toggle::On);
    return 1;
}

void CPopupMenu::EnableItemByEvent(u32 nTarget, u32 nCode, engine::Toggle enable)
{
    // The click binding sits on each item's canvas; the item keeps the event it sends.
    for (CPopupMenuItem* pItem = m_pFirstItem; pItem != nullptr; pItem = pItem->GetNext())
    {
        const engine::EngineEvent& click = pItem->GetClickEvent();
        // Both target and code must match, and the walk goes on after a hit, so items sharing an
        // event change together.
        if (click.nTarget == nTarget && click.nCode == nCode)
        {
            pItem->Enable(enable);
        }
    }
}

void CPopupMenu::Layout()
{
    // An empty menu hides itself, but a filled one is not shown here; showing it is left to the
    // owner.
    if (m_pFirstItem == nullptr)
    {
        Hide();
        return;
    }
    auto* pCanvas = dynamic_cast<engine::TextPrimitive*>(GetBody());
    if (pCanvas == nullptr)
    {
        return;
    }
    i32 nCount = 0;
    for (CPopupMenuItem* pItem = m_pFirstItem; pItem != nullptr; pItem = pItem->GetNext())
    {
        ++nCount;
    }
    // Three items of 80 by 20 with a border of 2 give a canvas of 84 by 64.
    const i32 w = m_nItemWidth + 2 * m_nBorder;
    const i32 h = m_nItemHeight * nCount + 2 * m_nBorder;
    pCanvas->ResizeCanvas(w, h);
    pCanvas->Resize(w, h);
    pCanvas->Clear();
    // Clear wiped the frame, so it is drawn again, in the default colour. SetBorderColor therefore
    // belongs after the last AddItem.
    pCanvas->DrawBorder(FRAME_COLOR, 1);
    pCanvas->Invalidate();
    const double fLeft = pCanvas->GetLeft();
    const double fTop = pCanvas->GetTop();
    i32 k = 0;
    for (CPopupMenuItem* pItem = m_pFirstItem; pItem != nullptr; pItem = pItem->GetNext(), ++k)
    {
        // MoveTo takes an item's centre. Items of 80 by 20 with a border of 2 sit 42 from the left
        // and 12, 32 and 52 from the top; odd sizes round the half up.
        pItem->MoveTo(fLeft + (m_nItemWidth + 1) / 2 + m_nBorder,
                      fTop + (m_nItemHeight + 1) / 2 + m_nBorder + k * m_nItemHeight);
        pItem->Invalidate();
    }
}

CPopupMenuItem* CPopupMenu::GetItem(int nIndex) const
{
    CPopupMenuItem* pItem = m_pFirstItem;
    // An index past the end runs off the list and gives null. A negative one skips the loop and is
    // turned into null by the return.
    for (int i = 0; pItem != nullptr && i < nIndex; ++i)
    {
        pItem = pItem->GetNext();
    }
    return nIndex >= 0 ? pItem : nullptr;
}

CPopupMenuItem* CPopupMenu::FindItem(std::string_view text) const
{
    for (CPopupMenuItem* pItem = m_pFirstItem; pItem != nullptr; pItem = pItem->GetNext())
    {
        // Byte for byte: equal GBK texts are equal byte strings.
        if (pItem->GetCaption() == text)
        {
            return pItem;
        }
    }
    return nullptr;
}

// The change comes before the drawing because setters such as SetColors only store their values.
// Every item ends up drawn as normal, whatever state it showed before.
template <class Change>
void CPopupMenu::ChangeEveryItem(Change change)
{
    for (CPopupMenuItem* pItem = m_pFirstItem; pItem != nullptr; pItem = pItem->GetNext())
    {
        change(*pItem);
        pItem->Draw(CPopupMenuItem::DRAW_NORMAL);
        pItem->Invalidate();
    }
}

void CPopupMenu::SetItemColors(u32 nNormal, u32 nHover, u32 nPressed)
{
    ChangeEveryItem([&](CPopupMenuItem& item) { item.SetColors(nNormal, nHover, nPressed); });
}

void CPopupMenu::SetBorderColor(u32 nColor)
{
    if (auto* pCanvas = dynamic_cast<engine::TextPrimitive*>(GetBody()))
    {
        pCanvas->DrawBorder(nColor, 1);
        pCanvas->Invalidate();
    }
}

void CPopupMenu::SetSeparatorColors(u32 nDark, u32 nLight)
{
    ChangeEveryItem([&](CPopupMenuItem& item) { item.SetSeparatorColors(nDark, nLight); });
}

void CPopupMenu::SetItemInset(i32 nInset)
{
    ChangeEveryItem([&](CPopupMenuItem& item) { item.SetInset(nInset); });
}

void CPopupMenu::CenterItemTexts()
{
    ChangeEveryItem(
        [&](CPopupMenuItem& item)
        {
            // A GBK character of two bytes is as wide as the font size, so a byte counts half.
            // Four bytes at size 12 are 24 wide and start at 28 in an item of 80. If the caption
            // fills or exceeds the width, the result is not positive and SetTextX keeps the old
            // position.
            const double fTextWidth = m_nFontSize * static_cast<double>(item.GetCaption().size()) * 0.5;
            item.SetTextX(static_cast<i32>((m_nItemWidth - fTextWidth) * 0.5));
        });
}
