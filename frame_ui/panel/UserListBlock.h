#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "engine/objects/PictureBands.h"
#include "frame_ui/controls/RowAreaCommands.h"
#include "frame_ui/panel/UserListRecords.h"
#include "host/Types.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class CPopupMenu;

// The user list's row area: one canvas with every row of the table drawn on it, the hover and
// the selected row, the row menu (details, look-on permission, call, copy the name) and the set
// of onlookers I allowed to see my tiles. The bar fills, sizes and scrolls it; its rectangle is
// the visible window, its canvas holds all rows and moves under it.
class CUserListBlock : public engine::Control, public CRowAreaCommands
{
public:
    static constexpr i32 MENU_ITEM_WIDTH = 162;
    static constexpr i32 MENU_ITEM_HEIGHT = 30;
    static constexpr u32 MENU_BACK_COLOR = 0xF0F0F0;
    static constexpr double MENU_DEPTH = 100.0;
    static constexpr u32 LOOKON_CHAT_COLOR = 0x2C5858;
    static constexpr i32 PORTRAIT_WIDTH = 32;
    static constexpr i32 PORTRAIT_HEIGHT = 30;
    // The menu's items, in order.
    enum MenuItem : int
    {
        MENU_NAME,
        MENU_DETAILS,
        MENU_SILVER,
        MENU_SCORE,
        MENU_LEVEL,
        MENU_LOOKON,
        MENU_CALL,
        MENU_COPY_NAME
    };

    ~CUserListBlock() override;

    int OnEvent(const engine::EngineEvent& event) override;

    using engine::EngineNode::Create;
    virtual void Create(i32 nWidth, i32 nHeight);
    // Built once.
    virtual void CreatePopupMenu();
    virtual void SelectRow(int nIndex);
    // Fills, places (at the cursor when x and y are not negative) and shows the menu; show
    // Off hides it.
    virtual void ShowPopupMenu(engine::Toggle show, i32 x, i32 y);
    virtual void ClearRows();
    // The bar's columns, not owned; they outlive the area.
    virtual void SetColumns(const std::vector<UserListColumn>* pColumns);
    // Answers the number of rows.
    virtual int AddRow(const UserListRow& row);
    virtual void DrawRows();
    virtual void DrawRow(int nIndex);
    // The area and its canvas: every row's band.
    void SetSize(double w, double h) override;
    // The row under a window point inside the visible window, counted in content rows (the
    // canvas moves with the scroll position), or -1. Not the engine's input hit test.
    [[nodiscard]] virtual int HitTestRow(i32 x, i32 y);
    // Fields of a row's record; empty texts and 0 outside the rows.
    [[nodiscard]] virtual std::string GetRowName(int nIndex) const;
    [[nodiscard]] virtual i32 GetRowUserId(int nIndex) const;
    [[nodiscard]] virtual i32 GetRowCharacter(int nIndex) const;
    [[nodiscard]] virtual i32 GetRowSilver(int nIndex) const;
    [[nodiscard]] virtual i32 GetRowScore(int nIndex) const;
    [[nodiscard]] virtual std::string GetRowLevel(int nIndex) const;

    [[nodiscard]] bool IsLookOnAllowed(u32 nUserId) const { return m_lookOnAllowed.contains(nUserId); }
    void RemoveLookOn(u32 nUserId) { m_lookOnAllowed.erase(nUserId); }
    void ClearLookOn() { m_lookOnAllowed.clear(); }

    [[nodiscard]] CPopupMenu* GetPopupMenu() const { return m_pMenu; }
    [[nodiscard]] engine::TextPrimitive* GetCanvas() const { return m_pCanvas; }
    [[nodiscard]] int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] const UserListRow* GetRow(int nIndex) const;
    [[nodiscard]] int GetHoverRow() const { return m_nHoverRow; }
    [[nodiscard]] int GetSelectedRow() const { return m_nSelectedRow; }
    // The height of the row picture; 0 without it.
    [[nodiscard]] i32 GetRowHeight();

private:
    [[nodiscard]] bool IsRow(int nIndex) const { return nIndex >= 0 && nIndex < GetRowCount(); }
    // The row under the event's cursor when it holds a person, else -1.
    [[nodiscard]] int PersonAt(const engine::EngineEvent& event);
    void HideMenu();
    void OnHover(const engine::EngineEvent& event);
    void OnLeave();
    void CopySelectedName();
    void ShowSelectedDetails();
    void CallSelected();
    void ToggleLookOn();
    void PlaceMenu(i32 x, i32 y);
    void FillMenu();
    void DrawColumn(const UserListColumn& column, const PlayerRecord& player, i32 x, i32 y);

    // Everything a row's drawing reads: a row whose look is the one drawn last is not drawn again.
    struct RowLook
    {
        UserListRow row;
        u32 nTextColor = 0;
        i32 nMyUserId = 0;
        i32 nRowHeight = 0;
        std::string portrait;
        std::string watched;

        [[nodiscard]] bool operator==(const RowLook& other) const;
    };
    // What the whole canvas's drawing reads besides the rows.
    struct CanvasLook
    {
        i32 nWidth = 0;
        i32 nHeight = 0;
        std::vector<std::pair<u32, i32>> columns; // kind and width

        bool operator==(const CanvasLook&) const = default;
    };
    [[nodiscard]] RowLook LookOf(int nIndex);
    // DrawRow, leaving the row below as it was.
    void DrawRowInItsBand(int nIndex);
    [[nodiscard]] CanvasLook LookOfCanvas();

    CPopupMenu* m_pMenu = nullptr; // owned by the object module
    const std::vector<UserListColumn>* m_pColumns = nullptr;
    std::vector<UserListRow> m_rows;
    int m_nHoverRow = -1;
    int m_nSelectedRow = -1;
    // The onlookers allowed to see my tiles, by user id.
    std::unordered_set<u32> m_lookOnAllowed;
    engine::TextPrimitive* m_pCanvas = nullptr; // the body
    engine::PictureBands m_bands;               // the row picture's frames, stretched once
    CanvasLook m_drawnCanvas;
    std::vector<std::optional<RowLook>> m_drawnRows; // as each row of the canvas shows, when known
};
