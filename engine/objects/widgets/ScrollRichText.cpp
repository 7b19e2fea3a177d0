/*
 * Keeps a selectable list by embedding one row object in each rich-text element and remembering
 * the selected row by its id. A press arrives as an event with the row's pointer; OnEvent looks it
 * up among the list's own rows and passes it to SelectRow, which switches the rows' states.
 * RefreshRows then copies the new row heights into the elements, lays the list out again and
 * scrolls. A row's index is its element's position, so removing one renumbers the rest.
 */
#include "engine/objects/widgets/ScrollRichText.h"

#include "engine/objects/widgets/ListRow.h"
#include "engine/objects/widgets/ScrollBar.h"

#include <algorithm>

namespace engine
{

namespace
{

constexpr std::string_view BAR_THUMB = "ScrollBar_VertBtn";
constexpr std::string_view BAR_BACK = "ScrollBar_VertBack";
constexpr std::string_view BAR_PATTERN = "ScrollBar_VertPattern";
constexpr std::string_view BAR_UP = "ScrollBar_VertUpBtn";
constexpr std::string_view BAR_DOWN = "ScrollBar_VertDownBtn";
constexpr i32 BAR_INITIAL_LENGTH = 100;

} // namespace

ListRow* ScrollRichText::AddRow(ListRow* pRow, std::span<const u8> data, const ResourceRecord& record,
                                i32 nWidth, i32 nHeight)
{
    if (pRow == nullptr)
    {
        return nullptr;
    }
    // Read before AddObject adds the element, so the count is the new row's index, 0 for the
    // first.
    const i32 nIndex = GetElementCount();
    pRow->Create(GetId(), record, std::min(nWidth, GetViewWidth()), nHeight);
    pRow->SetData(data);
    pRow->SetRowIndex(nIndex);
    AddObject(pRow);
    return pRow;
}

// Looks the object up by id each time, so an element whose object is gone gives null and not a
// stale pointer.
ListRow* ScrollRichText::RowOf(const RichTextElement& element) const
{
    return element.Has(RTE_OBJECT) ? FindChild<ListRow>(element.GetObjectId()) : nullptr;
}

// The pointer is only compared and never dereferenced, since its row may have been deleted while
// the event was waiting.
ListRow* ScrollRichText::OwnRow(const void* pRow) const
{
    for (const RichTextElement* e = GetFirstElement(); e != nullptr && pRow != nullptr; e = e->pNext)
    {
        if (ListRow* pOwn = RowOf(*e); pOwn == pRow)
        {
            return pOwn;
        }
    }
    return nullptr;
}

ListRow* ScrollRichText::GetRowAt(i32 nIndex) const
{
    const RichTextElement* e = GetElementAt(nIndex);
    return e != nullptr ? RowOf(*e) : nullptr;
}

ListRow* ScrollRichText::GetSelectedRow() const
{
    return FindChild<ListRow>(m_nSelectedRowId);
}

void ScrollRichText::SelectRow(ListRow* pRow)
{
    ListRow* pSelected = GetSelectedRow();
    if (pRow != nullptr && pRow == pSelected)
    {
        pRow->SetSelected(Toggle::Off);
        m_nSelectedRowId = 0;
        RefreshRows();
        return;
    }
    if (pSelected != nullptr)
    {
        pSelected->SetSelected(Toggle::Off);
    }
    m_nSelectedRowId = pRow != nullptr ? pRow->GetId() : 0;
    if (pRow != nullptr)
    {
        pRow->SetSelected(Toggle::On);
    }
    RefreshRows();
}

void ScrollRichText::RefreshRows()
{
    const RichTextElement* pSelected = nullptr;
    for (RichTextElement* e = GetFirstElement(); e != nullptr; e = e->pNext)
    {
        // An element whose object is gone, or is no row, keeps its size.
        const ListRow* pRow = RowOf(*e);
        if (pRow == nullptr)
        {
            continue;
        }
        e->nHeight = static_cast<u16>(pRow->GetHeightInt());
        if (pRow->IsSelected())
        {
            pSelected = e;
        }
    }
    // Has to follow the loop above and precede the code below: an element's y depends on the
    // heights before it, and the scrolling reads that y.
    RelayoutAll();
    if (pSelected != nullptr)
    {
        const i32 y = pSelected->nY;
        const i32 h = pSelected->nHeight;
        // Scrolls no further than needed. With a view of 200 at scroll 0, a selected row at 180
        // that unfolds to 60 ends at 240, so the list scrolls to 40.
        if (y + h > GetScrollY() + GetViewHeight())
        {
            ScrollTo(y + h - GetViewHeight());
        }
        else if (y < GetScrollY())
        {
            ScrollTo(y);
        }
    }
    RequestRedraw();
}

void ScrollRichText::RemoveRow(i32 nIndex)
{
    // Checked before the deletion, while the selected row can still be found by its id and asked
    // for its index.
    if (const ListRow* pSelected = GetSelectedRow();
        pSelected != nullptr && pSelected->GetRowIndex() == nIndex)
    {
        m_nSelectedRowId = 0;
    }
    DeleteElementAt(nIndex);
    // Counts elements that hold no row as well, so that the index stays the one GetRowAt expects.
    i32 i = 0;
    for (const RichTextElement* e = GetFirstElement(); e != nullptr; e = e->pNext, ++i)
    {
        if (ListRow* pRow = RowOf(*e))
        {
            pRow->SetRowIndex(i);
        }
    }
    RequestRedraw();
}

void ScrollRichText::Clear()
{
    m_nSelectedRowId = 0;
    RichText::Clear();
}

void ScrollRichText::CreateScrollBars()
{
    // The thumb picture's width sets the thickness of either kind of bar. The pictures below go to
    // a vertical bar only; a horizontal one keeps its plain canvases.
    const i32 nThickness = FindResource(BAR_THUMB, 0).width;
    if (HasOption(RTO_SINGLE_LINE) && GetHorizontalScrollBar() == nullptr)
    {
        static_cast<void>(AddScrollBar(ScrollBar::Orientation::Horizontal, BAR_INITIAL_LENGTH, nThickness));
    }
    else if (!HasOption(RTO_SINGLE_LINE) && GetVerticalScrollBar() == nullptr)
    {
        static_cast<void>(AddScrollBar(ScrollBar::Orientation::Vertical, nThickness, BAR_INITIAL_LENGTH));
    }
    if (ScrollBar* pBar = GetVerticalScrollBar())
    {
        pBar->SetBackImage(FindResource(BAR_BACK, 0));
        pBar->SetThumbImage(FindResource(BAR_THUMB, 0));
        pBar->SetPatternImage(FindResource(BAR_PATTERN, 0));
        pBar->CreateUpButton(FindResource(BAR_UP, 0));
        pBar->CreateDownButton(FindResource(BAR_DOWN, 0));
    }
}

int ScrollRichText::OnEvent(const EngineEvent& event)
{
    if (event.nCode == ListRow::CMD_LIST_ROW_PRESSED)
    {
        // Only a row of this list: the pointer comes back through the event queue.
        if (ListRow* pRow = OwnRow(reinterpret_cast<const void*>(event.p1)))
        {
            SelectRow(pRow);
        }
        // A press from a row that is not in this list counts as handled too and does not reach the
        // rich-text box.
        return 1;
    }
    return RichText::OnEvent(event);
}

} // namespace engine
