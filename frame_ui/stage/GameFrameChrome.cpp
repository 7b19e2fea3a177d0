/*
 * Paints the table background and has m_pChrome draw the strips around it and place the splitter.
 * CreateTableDecoration does the whole of this, background first, and runs at creation and again
 * from LayOutStage, so its steps must bear repetition. CreateFrameButtons creates the chrome's
 * parts and is called before the first decoration.
 */
#include "engine/core/ImageRecord.h"
#include "engine/core/PaintModule.h"
#include "engine/objects/ObjectModule.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/SplitterBar.h"
#include "frame_ui/stage/StageChrome.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{

constexpr std::string_view TABLE_PATTERN = "TablePatten";
constexpr std::string_view TABLE_HALO = "TableHalo";
constexpr std::string_view TABLE_CORNERS[] = {"TableCornerLT", "TableCornerRT", "TableCornerLB",
                                              "TableCornerRB"};

} // namespace

void CGameFrameView::CreateFrameButtons()
{
    m_pChrome->CreateParts();
    // A work area of exactly SMALL_WORK_AREA counts as small. IsSplitterExpanded is also true
    // without a splitter, so the side panel gives up its space in that case too.
    if (GetWorkAreaWidth() <= SMALL_WORK_AREA && IsSplitterExpanded())
        CollapseSplitter();
}

void CGameFrameView::CollapseSplitter()
{
    if (CSplitterBar* pSplitter = m_pChrome->GetSplitter())
        pSplitter->SetCollapsed(1);
    SetSidePanelSpace(0);
}

void CGameFrameView::CreateTableDecoration()
{
    PaintTable(0);
    CreateTitleBar();
    CreateFrameLeft();
    CreateFrameRight();
    CreateFrameBottom();
    PlaceSplitter();
}

void CGameFrameView::DecodeTableAhead()
{
    // A name without a picture is passed over. These are the names PaintTable draws, so a picture
    // added there needs a line here to be decoded early.
    const auto ahead = [this](std::string_view name)
    {
        if (engine::ImageRecord* pImage = FindResource(name, 0).image)
            pImage->pixels.DecodeAhead();
    };
    ahead(TABLE_PATTERN);
    ahead(TABLE_HALO);
    for (const std::string_view corner : TABLE_CORNERS)
        ahead(corner);
}

void CGameFrameView::PaintTable(i32 nCornerInset)
{
    auto* pPaint = dynamic_cast<engine::PaintModule*>(GetPaintModule());
    if (pPaint == nullptr)
        return;
    const i32 w = GetScreenWidth();
    const i32 h = GetScreenHeight();
    // The background is handed over in one go: the painter keeps it as these draws.
    std::vector<engine::BackgroundDraw> draws;
    // The pattern covers the whole screen and goes in first, ahead of the halo and corners that
    // lie within it. Without a play area it is the only draw.
    draws.push_back({FindResource(TABLE_PATTERN, 0), engine::Rect{0, 0, w, h}, true});
    if (GetMainGame() != nullptr)
    {
        const engine::Rect r = GetPlayAreaRect();
        const i32 W = r.right - r.left;
        const i32 H = r.bottom - r.top;
        // The halo is the largest square that fits, centred in the play area. For left 100, top
        // 50, W 800 and H 600, s is 600, x = 100 + 400 - 300 = 200 and y = 50 + 300 - 300 = 50.
        const i32 s = std::min(W, H);
        const i32 x = r.left + W / 2 - s / 2;
        const i32 y = r.top + H / 2 - s / 2;
        draws.push_back({FindResource(TABLE_HALO, 0), engine::Rect{x, y, x + s, y + s}});
        const auto corner = [&](std::string_view name, bool bRight, bool bBottom)
        {
            const engine::ResourceRecord record = FindResource(name, 0);
            // A positive inset moves each corner inwards, and the right and bottom ones also step
            // back by the picture's own size. With left 100, W 800, a 60 wide picture and inset 5,
            // the left corner starts at 105 and the right one at 835.
            const i32 cx = bRight ? r.left + W - record.width - nCornerInset : r.left + nCornerInset;
            const i32 cy = bBottom ? r.top + H - record.height - nCornerInset : r.top + nCornerInset;
            draws.push_back({record, engine::Rect{cx, cy, cx + record.width, cy + record.height}});
        };
        corner(TABLE_CORNERS[0], false, false);
        corner(TABLE_CORNERS[1], true, false);
        corner(TABLE_CORNERS[2], false, true);
        corner(TABLE_CORNERS[3], true, true);
    }
    pPaint->DrawBackground(draws);
    // The background lies under every object: the whole screen is drawn again, by the frame
    // that follows; the layout's parts, placed after it, join that one repaint.
    if (engine::ObjectModule* pObjects = GetObjectModule())
        pObjects->AddDirtyRect(pObjects->GetScreenRect());
}

void CGameFrameView::CreateTitleBar()
{
    m_pChrome->DrawTitleStrip();
}

void CGameFrameView::CreateFrameLeft()
{
    m_pChrome->DrawLeftStrip();
}

void CGameFrameView::CreateFrameRight()
{
    m_pChrome->DrawRightStrip();
}

void CGameFrameView::CreateFrameBottom()
{
    m_pChrome->DrawBottomStrip();
}

void CGameFrameView::PlaceSplitter()
{
    m_pChrome->PlaceSplitter();
}
