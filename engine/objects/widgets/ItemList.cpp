/*
 * Stacks text buttons in one column on a framed canvas. Each row is an object of its own, linked
 * to the list, which keeps only the row ids in order of adding. AddItem creates a row, records its
 * id and calls Layout, which resizes the canvas to the row count and places the rows again. Create
 * must come first, because it sets the sizes used for the rows and makes the canvas.
 */
#include "engine/objects/widgets/ItemList.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ListItem.h"

#include <memory>

namespace engine
{

namespace
{

constexpr u32 ROW_BORDER_COLOR = 0;
constexpr u32 LIST_BORDER_COLOR = 0;
constexpr i32 LIST_BORDER_THICKNESS = 1;

} // namespace

ItemList::~ItemList() = default;

void ItemList::Create(i32 nItemWidth, i32 nItemHeight, i32 nFontSize, u32 nCanvasColor)
{
    m_nItemWidth = nItemWidth;
    m_nItemHeight = nItemHeight;
    m_nFontSize = nFontSize;
    // One row in size for now; Layout resizes it once there are rows.
    if (TextPrimitive* pCanvas = CreateText(nItemWidth, nItemHeight, nCanvasColor))
        SetBody(pCanvas, LINK_ALL);
    SetFocusable(Toggle::On);
    // The list sends itself the hide event when focus goes, which is why it is made focusable
    // above.
    BindEvent(EV_FOCUS_LOST, GetId(), EV_HIDE, 0, 0);
    SetTopLayer();
}

ListItem* ItemList::AddItem(std::string_view caption, const EngineEvent* pClickEvent, u32 nTextColor,
                            u32 /*nUnused*/)
{
    ListItem* pRow = AddObject(std::make_unique<ListItem>());
    if (pRow == nullptr)
        return nullptr;
    pRow->Create(caption, m_nItemWidth, m_nItemHeight, m_nFontSize, ROW_BACK_COLOR, ROW_BORDER_COLOR,
                 pClickEvent);
    pRow->SetZ(GetZ() + ROW_Z_OFFSET);
    pRow->SetTextColor(nTextColor);
    AttachChild(pRow, ROW_LINK);
    // Layout places only rows whose ids are recorded, so this comes before it.
    m_rowIds.push_back(pRow->GetId());
    Layout();
    return pRow;
}

std::vector<ListItem*> ItemList::Rows() const
{
    std::vector<ListItem*> rows;
    for (const u32 nId : m_rowIds)
    {
        // An id that no longer finds a row is skipped, so later rows move up one position in
        // GetItem and in the layout.
        if (auto* pRow = FindChild<ListItem>(nId))
            rows.push_back(pRow);
    }
    return rows;
}

void ItemList::Layout()
{
    const std::vector<ListItem*> rows = Rows();
    auto* pCanvas = dynamic_cast<TextPrimitive*>(GetBody());
    if (rows.empty() || pCanvas == nullptr)
    {
        // Adding a row later does not show the list again; the caller does that.
        Hide();
        Invalidate();
        return;
    }
    const auto nRows = static_cast<i32>(rows.size());
    // Example: three rows of 100x20 with a margin of 2 give a canvas of 104x64.
    const i32 w = m_nItemWidth + 2 * m_nMargin;
    const i32 h = m_nItemHeight * nRows + 2 * m_nMargin;
    pCanvas->ResizeCanvas(w, h);
    pCanvas->Resize(w, h);
    pCanvas->Clear();
    pCanvas->DrawBorder(LIST_BORDER_COLOR, LIST_BORDER_THICKNESS);
    // Rows are placed by their centres, with odd halves rounded up. For rows 20 high and a margin
    // of 2, the centres lie 12, 32 and 52 below the canvas top.
    const auto x = static_cast<i32>(pCanvas->GetLeft() + (m_nItemWidth + 1) / 2 + m_nMargin);
    auto y = static_cast<i32>(pCanvas->GetTop() + (m_nItemHeight + 1) / 2 + m_nMargin);
    for (ListItem* pRow : rows)
    {
        pRow->MoveTo(x, y);
        pRow->Invalidate();
        y += m_nItemHeight;
    }
    pCanvas->Invalidate();
}

void ItemList::EnableItemByEvent(u32 nTarget, u32 nCode, Toggle on)
{
    for (ListItem* pRow : Rows())
    {
        const EngineEvent* pBinding = pRow->FindEventBinding(EV_LBUTTON_CLICK);
        // Only target and code are compared, so rows whose events differ in their other values all
        // match.
        if (pBinding != nullptr && pBinding->nTarget == nTarget && pBinding->nCode == nCode)
            pRow->Enable(on);
    }
}

ListItem* ItemList::GetItem(u32 nIndex) const
{
    const std::vector<ListItem*> rows = Rows();
    return nIndex < rows.size() ? rows[nIndex] : nullptr;
}

ListItem* ItemList::FindItemByText(std::string_view text) const
{
    for (ListItem* pRow : Rows())
    {
        if (pRow->GetCaption() == text)
            return pRow;
    }
    return nullptr;
}

} // namespace engine
