#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "frame_ui/panel/UserListRecords.h"
#include "host/Types.h"
#include "platform/frame/UserListBarCommands.h"

#include <string_view>
#include <vector>

class CUserListBlock;
class CUserListScrollBar;

// "UserListBar", the list of everybody at the table below the chat: a header with the column
// titles, the row area (seated players, then onlookers, then empty rows), a horizontal and a
// vertical scroll bar and the two corner pieces beside them. The side panel adds the columns,
// builds it, sizes it and lays it out; the application has it refreshed when the players change.
// Scrolling moves the row canvas (and, sideways, the header) under the visible window, so
// nothing is redrawn for it.
class CUserListBar : public engine::Control, public CUserListBarCommands
{
public:
    static constexpr i32 HORIZONTAL_STEP = 10;
    static constexpr double CHILD_DEPTH = 0.005;
    static constexpr double CORNER_DEPTH = 0.001;
    static constexpr double SCROLL_BAR_DEPTH = 0.01;
    // Empty rows fill the list up to this many more than the chairs.
    static constexpr u32 EXTRA_ROWS = 3;

    ~CUserListBar() override;

    // The name "UserListBar", once registered.
    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    // Makes the children from the columns added so far; nothing without the header picture.
    virtual void Build();
    // Places the children in the bar's rectangle, redraws the header and refreshes the rows.
    void Layout() override;
    // Both answer the number of columns.
    virtual int AddColumn(const UserListColumn& column);
    virtual int AddColumnEx(u32 nKind, i32 nWidth, std::string_view title, u32 nWord1, u32 nWord2,
                            u32 nWord3);
    // The rows again from the application's player records.
    virtual void Refresh();
    virtual void DrawHeader();
    [[nodiscard]] virtual CUserListBlock* GetRowArea() const { return m_pRows; }
    // The people at the table, at least the chairs plus three.
    [[nodiscard]] virtual int GetRowCount() const;
    virtual void ScrollLeft();
    virtual void ScrollRight();
    virtual void ScrollUp();
    virtual void ScrollDown();
    // values: {position, page, content} of the vertical or the horizontal bar.
    virtual void OnScroll(const double* pValues, engine::Toggle vertical);

    [[nodiscard]] const std::vector<UserListColumn>& GetColumns() const { return m_columns; }
    [[nodiscard]] i32 GetTotalWidth() const { return m_nTotalWidth; }
    [[nodiscard]] engine::TextPrimitive* GetHeader() const { return m_pHeader; }
    [[nodiscard]] engine::TextPrimitive* GetUpperCorner() const { return m_pUpperCorner; }
    [[nodiscard]] engine::TextPrimitive* GetLowerCorner() const { return m_pLowerCorner; }
    [[nodiscard]] CUserListScrollBar* GetHorizontalBar() const { return m_pHorzBar; }
    [[nodiscard]] CUserListScrollBar* GetVerticalBar() const { return m_pVertBar; }

protected:
    // The header of DrawHeader with its titles in that font weight.
    void DrawHeaderTitles(i32 nWeight);

private:
    [[nodiscard]] bool IsBuilt() const;
    [[nodiscard]] i32 GetHeaderHeight();
    [[nodiscard]] i32 GetRowHeight() const;
    // The visible page of each bar: the bar's size less the header and the other bar.
    [[nodiscard]] double GetHorizontalPage() const;
    [[nodiscard]] double GetVerticalPage();
    // The row area's window and place, both bars' ranges from it, and their reports, which
    // move the content back to the kept positions.
    void PlaceRowsAndRanges();
    [[nodiscard]] CUserListScrollBar* MakeScrollBar(engine::ScrollBar::Orientation orientation,
                                                    int nFirstKey);
    // Sets a bar's position (kept inside the range) and reports it.
    void ScrollTo(CUserListScrollBar& bar, double fPosition, double fPage, double fContent);

    engine::TextPrimitive* m_pHeader = nullptr; // owned by the object module, as all below
    engine::TextPrimitive* m_pUpperCorner = nullptr;
    engine::TextPrimitive* m_pLowerCorner = nullptr;
    CUserListScrollBar* m_pHorzBar = nullptr;
    CUserListScrollBar* m_pVertBar = nullptr;
    CUserListBlock* m_pRows = nullptr;
    std::vector<UserListColumn> m_columns;
    i32 m_nColumnCount = 0;
    i32 m_nTotalWidth = 0;
};
