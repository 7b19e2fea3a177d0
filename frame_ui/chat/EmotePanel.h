#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Button;
class ImagePrimitive;
class TextPrimitive;
} // namespace engine

// The pop-up grid of emote thumbnails of the chat: pages of columns x rows - 2 emotes with the
// previous- and next-page buttons in the last two cells, a larger animated preview of the emote
// under the mouse, and a pick by the left or right button that hands the emote's code to the
// side panel ("SubSystem").
class CEmotePanel : public engine::Control
{
public:
    // From its paging buttons.
    enum Command : u32
    {
        EV_EMOTE_PAGE_PREV = 19840384,
        EV_EMOTE_PAGE_NEXT = 19840385
    };

    struct Entry
    {
        std::string name;
        std::string code;
        int nNumber = 0;
    };

    static constexpr u32 BODY_KEY = 0xFFFFFF;
    static constexpr u32 HOVER_KEY = 0xFF00FF;
    static constexpr u32 HOVER_COLOR = 0xFF0000; // blue
    static constexpr u32 GRID_COLOR = 0xE1E1E1;
    static constexpr i32 PREVIEW_BOX_SIZE = 64;
    static constexpr i32 PREVIEW_SIZE = 48;
    static constexpr i32 DEFAULT_CELL_SIZE = 32;

    using engine::EngineNode::Create;

    ~CEmotePanel() override;

    void Hide() override;
    int OnEvent(const engine::EngineEvent& event) override;

    // Nothing for 0 columns or rows; a grid without room for one emote is hidden at once.
    virtual void Create(i32 nColumns, i32 nRows, i32 nCellSize, i32 nMargin);
    virtual void AddEmote(std::string_view name, std::string_view code, int nNumber);
    virtual void DrawSmall();
    virtual void SetGrid(i32 nColumns, i32 nRows);
    // Positions relative to the panel's left and top edges.
    virtual void DrawLarge(i32 x, i32 y);
    virtual void OnCellLeftClick(i32 x, i32 y);
    virtual void OnCellRightClick(i32 x, i32 y);

    [[nodiscard]] i32 GetStep() const { return m_nCellSize + 2 * m_nMargin; }
    // Emotes on one page: columns x rows - 2.
    [[nodiscard]] i32 GetPerPage() const { return m_nColumns * m_nRows - 2; }
    [[nodiscard]] int GetPage() const { return m_nPage; }
    [[nodiscard]] int GetPageCount() const { return m_nPageCount; }
    [[nodiscard]] int GetHovered() const { return m_nHovered; }
    [[nodiscard]] const std::vector<Entry>& GetEntries() const { return m_entries; }
    [[nodiscard]] engine::TextPrimitive* GetCanvas() const { return m_pCanvas; }
    [[nodiscard]] engine::TextPrimitive* GetHoverFrame() const { return m_pHoverFrame; }
    [[nodiscard]] engine::TextPrimitive* GetPreviewBox() const { return m_pPreviewBox; }
    [[nodiscard]] engine::ImagePrimitive* GetPreviewPicture() const { return m_pPreview; }
    [[nodiscard]] engine::Button* GetPreviousButton() const { return m_pPrevious; }
    [[nodiscard]] engine::Button* GetNextButton() const { return m_pNext; }

private:
    // The entry index of the cell at a point inside the grid; -1 off the grid or on a paging cell.
    [[nodiscard]] int CellIndexAt(i32 x, i32 y) const;
    void StopPreview();
    void ShowPreview(const Entry& entry, i32 nColumn, i32 nRow);
    engine::Button* CreatePageButton(std::string_view picture, u32 nCode);
    void PlacePageButton(engine::Button& button, i32 nCell, bool bEnabled);
    void UpdatePageCount();
    void Pick(i32 x, i32 y, u32 nCode);

    // The parts go with the object tree; the panel only reaches them while it lives.
    engine::TextPrimitive* m_pCanvas = nullptr;
    engine::TextPrimitive* m_pHoverFrame = nullptr;
    engine::ImagePrimitive* m_pPreview = nullptr;
    u32 m_nPreviewId = 0;
    engine::TextPrimitive* m_pPreviewBox = nullptr;
    engine::Button* m_pPrevious = nullptr;
    engine::Button* m_pNext = nullptr;
    int m_nPage = 0;
    int m_nPageCount = 0;
    i32 m_nColumns = 0;
    i32 m_nRows = 0;
    int m_nHovered = -1;
    i32 m_nCellSize = DEFAULT_CELL_SIZE;
    i32 m_nMargin = 0;
    std::vector<Entry> m_entries;
};
