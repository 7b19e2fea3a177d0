#pragma once

#include "host/Types.h"

#include <string_view>

namespace engine
{
class Button;
struct ResourceRecord;
class TextPrimitive;
} // namespace engine

class CGameFrameView;
class CSplitterBar;

// The room left of the help, settings and shop buttons on the title strip, and how far the help
// button stands below the strip's middle.
struct CaptionButtonSpacing
{
    i32 nHelpGap = 0;
    i32 nSettingsGap = 0;
    i32 nShopGap = 0;
    i32 nHelpDrop = 0;
};

// The stage's window chrome: the title strip with its icon and game name, the three border
// strips, the six frame buttons and the splitter. The parts are objects of the object module,
// each made once and registered under its own name; the stage asks its chrome to draw and place
// them for the current screen size.
class CStageChrome
{
public:
    explicit CStageChrome(CGameFrameView& stage) : m_stage(stage) {}

    // The four strips, the six frame buttons and the splitter, those that do not exist yet.
    void CreateParts();
    // The title strip across the top, the frame buttons on it and the title text.
    void DrawTitleStrip(const CaptionButtonSpacing& spacing = {});
    void DrawLeftStrip();
    // The left border with its centre on the screen's first column but one, half of it outside.
    void DrawLeftStripOnEdge();
    void DrawRightStrip();
    void DrawBottomStrip();
    // The splitter fills the height of the play area along its right edge.
    void PlaceSplitter();
    // The fit button shows what a press does next.
    void SetFitPicture(std::string_view pictureName);

    [[nodiscard]] CSplitterBar* GetSplitter() const { return m_pSplitter; }

private:
    enum class Side
    {
        Left,
        LeftEdge,
        Right
    };

    [[nodiscard]] engine::Button* CreateFrameButton(std::string_view image, u32 nCommand,
                                                    std::string_view name);
    [[nodiscard]] engine::TextPrimitive*
    CreateStrip(i32 nWidth, i32 nHeight, const engine::ResourceRecord& picture, std::string_view name);
    void DrawSideStrip(engine::TextPrimitive* pStrip, std::string_view pictureName, Side side);
    void PlaceFrameButtons(i32 nTitleHeight, const CaptionButtonSpacing& spacing);
    void CreateOrMoveTitleText(i32 nTitleHeight);

    CGameFrameView& m_stage;
    engine::TextPrimitive* m_pTopStrip = nullptr;
    engine::TextPrimitive* m_pLeftStrip = nullptr;
    engine::TextPrimitive* m_pRightStrip = nullptr;
    engine::TextPrimitive* m_pBottomStrip = nullptr;
    engine::TextPrimitive* m_pTitleText = nullptr;
    i32 m_nDefaultTitleHeight = 25;
    i32 m_nDefaultSideWidth = 3;
    i32 m_nDefaultBottomHeight = 3;
    engine::Button* m_pCloseButton = nullptr;
    engine::Button* m_pFitButton = nullptr;
    engine::Button* m_pMinimizeButton = nullptr;
    engine::Button* m_pSettingsButton = nullptr;
    engine::Button* m_pHelpButton = nullptr;
    engine::Button* m_pShopButton = nullptr;
    CSplitterBar* m_pSplitter = nullptr;
};
