#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/widgets/RichText.h"
#include "host/Types.h"

#include <span>

namespace engine
{

class ListRow;

// A selectable list of picture rows on the rich-text box: every element is an embedded ListRow
// on a line of its own, with a vertical scroll bar in fixed pictures. A press on a row selects
// it (a press on the selected row unselects it); the selected row unfolds its panel and is
// scrolled into view.
class ScrollRichText : public RichText
{
public:
    // The row is constructed and registered under this list; it is made here from the record,
    // at most the view's width, with a copy of the data, and becomes the next line.
    virtual ListRow* AddRow(ListRow* pRow, std::span<const u8> data, const ResourceRecord& record, i32 nWidth,
                            i32 nHeight);
    // None only unselects.
    virtual void SelectRow(ListRow* pRow);

    [[nodiscard]] i32 GetRowCount() const { return GetElementCount(); }
    // The row of the n-th element; null when there is none or it is no row.
    [[nodiscard]] ListRow* GetRowAt(i32 nIndex) const;
    [[nodiscard]] ListRow* GetSelectedRow() const;
    void RemoveRow(i32 nIndex);
    // Heights from the rows, the whole list laid out again, the selected row brought into view.
    void RefreshRows();

    void Clear() override;
    void CreateScrollBars() override;
    int OnEvent(const EngineEvent& event) override;

private:
    [[nodiscard]] ListRow* RowOf(const RichTextElement& element) const;
    // The row when it is one of this list's own, else null.
    [[nodiscard]] ListRow* OwnRow(const void* pRow) const;

    // By id: a row goes with its element.
    u32 m_nSelectedRowId = 0;
};

} // namespace engine
