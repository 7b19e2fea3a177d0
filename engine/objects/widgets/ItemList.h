#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string_view>
#include <vector>

namespace engine
{

class ListItem;

// The engine's pop-up list: a framed column of rows, each a text button that sends its own
// event when clicked. It has no scrolling and no selection, and it hides itself when it loses
// the keyboard focus, so that it closes like a menu when the user clicks elsewhere. Rows are
// removed only by a derived list; a list without rows stays hidden. Made by: construct, register under the
// owner, Create, make it focusable and top-layer with a high depth, AddItem per row, then show
// it and give it the focus.
class ItemList : public Control
{
public:
    // Rows follow the list when it hides, shows, moves, changes depth and is invalidated; they
    // are not removed with it.
    static constexpr u32 ROW_LINK = 0x198020;
    static constexpr i32 DEFAULT_FONT_SIZE = 12;
    static constexpr i32 DEFAULT_MARGIN = 2;
    static constexpr u32 ROW_BACK_COLOR = 0xFFFFFF;
    static constexpr double ROW_Z_OFFSET = 0.01;

    using EngineNode::Create;

    ~ItemList() override;

    virtual void Create(i32 nItemWidth, i32 nItemHeight, i32 nFontSize, u32 nCanvasColor);
    // The click event is sent at once when the row is clicked. The last word is not read.
    virtual ListItem* AddItem(std::string_view caption, const EngineEvent* pClickEvent, u32 nTextColor,
                              u32 nUnused);
    // Enables or disables every row with a click binding of its own to that target and code.
    virtual void EnableItemByEvent(u32 nTarget, u32 nCode, Toggle on);
    void Layout() override;
    // The row at a 0-based position, or null.
    [[nodiscard]] virtual ListItem* GetItem(u32 nIndex) const;
    // The first row whose caption is the text, byte for byte; null when none is.
    [[nodiscard]] virtual ListItem* FindItemByText(std::string_view text) const;

    [[nodiscard]] i32 GetItemWidth() const { return m_nItemWidth; }
    [[nodiscard]] i32 GetItemHeight() const { return m_nItemHeight; }
    [[nodiscard]] i32 GetMargin() const { return m_nMargin; }
    [[nodiscard]] u32 GetItemCount() const { return static_cast<u32>(Rows().size()); }

protected:
    // The row is no longer one of the list's; the caller removes it.
    void ForgetRow(u32 nId) { std::erase(m_rowIds, nId); }

private:
    // The rows still registered, in the order they were added.
    [[nodiscard]] std::vector<ListItem*> Rows() const;

    i32 m_nItemWidth = 0;
    i32 m_nItemHeight = 0;
    i32 m_nFontSize = DEFAULT_FONT_SIZE;
    i32 m_nMargin = DEFAULT_MARGIN;
    std::vector<u32> m_rowIds;
};

} // namespace engine
