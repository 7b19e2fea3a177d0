#pragma once

#include "engine/core/Rect.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <array>
#include <string>
#include <string_view>

namespace engine
{

// The template dialog box: a panel of any size framed by one small picture cut into nine parts
// (found by its transparent middle: corners drawn as they are, edges stretched), a title line
// along its top edge and a client area inside the frame that shows a background picture
// stretched to fit, or a fill colour, and holds one content object. Made by: construct,
// register under the owner, Create or CreateWithColour.
class InfoBox : public Control
{
public:
    // The rectangles, in order: the whole picture (or panel), then the nine parts.
    enum Part
    {
        PART_WHOLE,
        PART_TOP_LEFT,
        PART_TOP,
        PART_TOP_RIGHT,
        PART_LEFT,
        PART_CENTRE,
        PART_RIGHT,
        PART_BOTTOM_LEFT,
        PART_BOTTOM,
        PART_BOTTOM_RIGHT,
        PART_COUNT
    };

    static constexpr i32 TITLE_FONT_SIZE = 14;
    static constexpr i32 TITLE_X = 7;
    static constexpr i32 TITLE_Y = 5;
    static constexpr double PART_Z_OFFSET = 0.01;

    using EngineNode::Create;

    ~InfoBox() override;

    virtual void Create(const ResourceRecord* pFrame, const ResourceRecord* pBackground, i32 nClientWidth,
                        i32 nClientHeight);
    virtual void CreateWithColour(const ResourceRecord* pFrame, u32 nFillColour, i32 nClientWidth,
                                  i32 nClientHeight);
    // Stores the title and draws it.
    virtual void SetText(std::string_view text);
    // Cuts the new frame picture; on a created box the panel keeps its outer size and the client
    // area takes what the new bands leave.
    virtual void SetFramePicture(const ResourceRecord& record);
    virtual void SetClientSize(i32 nWidth, i32 nHeight);
    virtual void ResizeClient(i32 nWidth, i32 nHeight);
    virtual void DrawTitle();
    virtual void Redraw();

    // The old content is hidden and removed (deferred); the caller places the new one.
    void SetContent(EngineNode* pObject);
    // The client rectangle, in panel coordinates.
    void GetClientRect(Rect& out) const { out = m_dest[PART_CENTRE]; }
    // The content canvas, made over the client area when there is no content; null when the
    // content is an object of another kind.
    TextPrimitive* GetContentText();

    [[nodiscard]] EngineNode* GetContent() const;
    [[nodiscard]] TextPrimitive* GetPanel();
    [[nodiscard]] TextPrimitive* GetTitleCanvas() const;
    [[nodiscard]] const std::string& GetTitle() const { return m_title; }
    [[nodiscard]] const Rect& GetSourceRect(Part part) const { return m_source[part]; }
    [[nodiscard]] const Rect& GetDestRect(Part part) const { return m_dest[part]; }

private:
    [[nodiscard]] i32 LeftBand() const { return m_source[PART_CENTRE].left - m_source[PART_WHOLE].left; }
    [[nodiscard]] i32 RightBand() const { return m_source[PART_WHOLE].right - m_source[PART_CENTRE].right; }
    [[nodiscard]] i32 TopBand() const { return m_source[PART_CENTRE].top - m_source[PART_WHOLE].top; }
    [[nodiscard]] i32 BottomBand() const
    {
        return m_source[PART_WHOLE].bottom - m_source[PART_CENTRE].bottom;
    }
    void CreateCanvases(i32 nClientWidth, i32 nClientHeight);
    // Moves a part's centre so that it covers the panel rectangle.
    void PlaceOver(EngineNode& node, const Rect& rect);
    // Above the panel, shown with the box, linked to the panel.
    void Attach(EngineNode& node);
    void DrawFrame(TextPrimitive& panel);

    std::string m_title;
    ResourceRecord m_frame{};
    ResourceRecord m_background{};
    u32 m_nFillColour = 0xFF00FF;
    u32 m_nTitleId = 0;
    u32 m_nContentId = 0;
    std::array<Rect, PART_COUNT> m_source{};
    std::array<Rect, PART_COUNT> m_dest{};
};

} // namespace engine
