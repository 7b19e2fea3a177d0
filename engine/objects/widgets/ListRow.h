#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "host/Types.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine
{

// A row of a ScrollRichText list: a picture whose frame shows the row's state, a text canvas
// over it, a copy of the caller's record, and, while selected, a detail panel below it that a
// derived row makes in CreatePanel.
class ListRow : public ObjectHolder
{
public:
    // What a row's picture sends its list on a left press: {list id, command, p1 the row, 0}.
    enum Command : u32
    {
        CMD_LIST_ROW_PRESSED = 80000101
    };

    // Picture frames: by the row's parity, under the mouse, selected.
    static constexpr u32 FRAME_EVEN = 0;
    static constexpr u32 FRAME_ODD = 1;
    static constexpr u32 FRAME_HOVER = 3;
    static constexpr u32 FRAME_SELECTED = 4;

    // The registration hook stays beside the row's own Create.
    using EngineNode::Create;
    virtual void Create(u32 nListId, const ResourceRecord& record, i32 nWidth, i32 nHeight);
    // A copy of the record; an empty one means the row holds no data (and gets no panel).
    virtual void SetData(std::span<const u8> data);
    virtual void ShowHover();
    virtual void ShowNormal();
    virtual void ShowPressed();
    virtual void SetRowIndex(i32 nIndex);
    // Colour 0xFF00FF keeps the canvas's text colour; size 0 takes the engine's small text size.
    virtual void SetText(std::string_view text, u32 nColor, i32 nFontSize);
    virtual void OnRowHook() {}
    virtual void SetSelected(Toggle on);
    [[nodiscard]] virtual EngineNode* GetPanel() const;
    [[nodiscard]] virtual i32 GetRowIndex() const { return m_nRowIndex; }
    // Makes nothing here; a derived row makes its panel and hands it to SetPanel.
    virtual void CreatePanel() {}
    // After the row's size or selection changed; nothing here.
    virtual void OnLayoutHook() {}

    // Selected with a panel, the point is the centre of the row and the panel below it.
    void MoveTo(double x, double y) override;
    int OnEvent(const EngineEvent& event) override;
    // The row takes the view's width and keeps its height.
    void OnViewSize(i32 nViewWidth, i32 nViewHeight) override;
    void ShowObject() override;
    // With its unfolded panel.
    [[nodiscard]] i32 GetHeightInt() const override;

    [[nodiscard]] bool IsSelected() const { return m_bSelected; }
    [[nodiscard]] bool HasData() const { return !m_data.empty(); }
    [[nodiscard]] const std::vector<u8>& GetData() const { return m_data; }
    [[nodiscard]] ImagePrimitive* GetRowPicture() const { return m_pPicture; }
    [[nodiscard]] TextPrimitive* GetTextCanvas() const { return m_pText; }
    [[nodiscard]] u32 GetListId() const { return m_nListId; }

protected:
    void SetPanel(EngineNode* pPanel);

private:
    [[nodiscard]] double GetRowHeight() const;
    void ShowFrame(u32 nFrame);

    std::vector<u8> m_data;
    ImagePrimitive* m_pPicture = nullptr;
    TextPrimitive* m_pText = nullptr;
    // By id: the panel is an object of the module of its own.
    u32 m_nPanelId = 0;
    i32 m_nRowIndex = 0;
    bool m_bSelected = false;
    u32 m_nListId = 0;
};

} // namespace engine
