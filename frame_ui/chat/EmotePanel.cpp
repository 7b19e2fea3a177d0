/*
 * Draws a paged grid of emote thumbnails, previews the one under the mouse and sends a picked one
 * to the side panel. Create has to come first, as it makes the canvas and stores the grid's
 * measures; AddEmote only collects entries, and DrawSmall then counts the pages and paints.
 * OnEvent turns window positions into panel positions, CellIndexAt turns those into a cell, and
 * the cell together with m_nPage gives the index into m_entries. The two cells after a page's
 * emotes hold the page buttons.
 */
#include "frame_ui/chat/EmotePanel.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/TweenActions.h"
#include "engine/objects/widgets/Button.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/SidePanelCommands.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{

constexpr u32 HOVER_LINK = 0x3C0AB;
constexpr u32 BUTTON_LINK = 0x1BC0AB;
constexpr u32 PREVIEW_BOX_LINK = 0x13C0AB;
// Offsets added to the canvas's z. They rise from the hover frame over the page buttons and the
// preview box to the preview picture, so that the box does not cover its own picture.
constexpr double HOVER_Z = 0.001;
constexpr double HOVER_SHOWN_Z = 0.1;
constexpr double BUTTON_Z = 0.2;
constexpr double PREVIEW_BOX_Z = 0.25;
constexpr double PREVIEW_Z = 0.3;
// The buttons take no pixel-exact hits: their whole cell is theirs.
constexpr u32 BUTTON_CLEARED_FLAG = 0x4;
constexpr i32 CODE_FONT_SIZE = 12;
constexpr i32 CODE_FONT_WEIGHT = 400;
constexpr const char* PREVIOUS_PICTURE = "qvf向前翻页";
constexpr const char* NEXT_PICTURE = "qvf向后翻页";
constexpr u32 PANEL_INPUT_CODES[] = {engine::EV_MOUSE_MOVE, engine::EV_MOUSE_ENTER, engine::EV_MOUSE_LEAVE,
                                     engine::EV_LBUTTON_DOWN, engine::EV_RBUTTON_DOWN};

std::string Thumbnail(const std::string& name)
{
    return "qvfs" + name;
}

// CChatText::ParseLinkTag builds the same picture name from an emote code, so the preview shows
// what the chat will show.
std::string LargePicture(const std::string& name)
{
    return "qvf" + name;
}

} // namespace

CEmotePanel::~CEmotePanel() = default;

// With no columns or no rows nothing is made, and the drawing and hit methods then do nothing for
// want of a canvas or cells.
void CEmotePanel::Create(i32 nColumns, i32 nRows, i32 nCellSize, i32 nMargin)
{
    if (nColumns == 0 || nRows == 0)
        return;
    // A cell with its margin on both sides: 32 + 2 * 2 = 36, so 10 by 8 cells make a canvas of 360
    // by 288.
    const i32 nStep = nCellSize + 2 * nMargin;
    m_pCanvas = CreateText(nStep * nColumns, nStep * nRows, BODY_KEY);
    if (m_pCanvas == nullptr)
        return;
    const double fZ = m_pCanvas->GetZ();

    m_pHoverFrame = CreateText(nStep, nStep, HOVER_KEY);
    if (m_pHoverFrame != nullptr)
    {
        m_pHoverFrame->DrawBorder(HOVER_COLOR, 1);
        m_pHoverFrame->SetZ(fZ + HOVER_Z);
        m_pCanvas->AttachChild(m_pHoverFrame, HOVER_LINK);
    }
    // The buttons need the canvas, which they are attached to and take their z from. They get
    // their place only in DrawSmall.
    m_pPrevious = CreatePageButton(PREVIOUS_PICTURE, CEmotePanel::EV_EMOTE_PAGE_PREV);
    m_pNext = CreatePageButton(NEXT_PICTURE, CEmotePanel::EV_EMOTE_PAGE_NEXT);

    SetBody(m_pCanvas, engine::LINK_STANDARD);
    SetTopLayer();
    for (u32 nCode : PANEL_INPUT_CODES)
        BindEventToSelf(nCode);

    m_nColumns = nColumns;
    m_nRows = nRows;
    m_nCellSize = nCellSize;
    m_nMargin = nMargin;
    // A grid too small to hold an emote beside the page buttons has no pages and is not shown.
    if (GetPerPage() <= 0)
    {
        m_nPageCount = 0;
        Hide();
    }
}

engine::Button* CEmotePanel::CreatePageButton(std::string_view picture, u32 nCode)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(picture, 0);
    // The click is addressed to this panel, so paging arrives in OnEvent like the mouse input.
    const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), nCode);
    pButton->Create(&record, &click, engine::BUTTON_ENTER_KEY, 0);
    pButton->SetZ(m_pCanvas->GetZ() + BUTTON_Z);
    pButton->RemoveFlags(BUTTON_CLEARED_FLAG);
    m_pCanvas->AttachChild(pButton, BUTTON_LINK);
    return pButton;
}

void CEmotePanel::AddEmote(std::string_view name, std::string_view code, int nNumber)
{
    m_entries.push_back({std::string(name), std::string(code), nNumber});
}

// GetPerPage() is the divisor and must be above 0, which the callers check first. With 78 emotes a
// page, 100 entries make 2 pages; an empty list still has one.
void CEmotePanel::UpdatePageCount()
{
    m_nPageCount = static_cast<int>(m_entries.size() / static_cast<std::size_t>(GetPerPage())) + 1;
}

void CEmotePanel::SetGrid(i32 nColumns, i32 nRows)
{
    if (m_pCanvas == nullptr)
        return;
    const i32 nStep = GetStep();
    m_pCanvas->ResizeCanvas(nStep * nColumns, nStep * nRows);
    m_pCanvas->Resize(nStep * nColumns, nStep * nRows);
    m_nColumns = nColumns;
    m_nRows = nRows;
    if (GetPerPage() <= 0)
    {
        m_nPageCount = 0;
        Hide();
        return;
    }
    UpdatePageCount();
    // Back to the first page, since the old page number may not exist in the new grid.
    m_nPage = 0;
    DrawSmall();
}

// Repaints the whole page and also places the page buttons and switches them on or off, so it has
// to follow every change of the page, the grid or the entries.
void CEmotePanel::DrawSmall()
{
    const i32 e = GetPerPage();
    if (m_pCanvas == nullptr || e <= 0)
        return;
    const i32 nStep = GetStep();
    const i32 nWidth = nStep * m_nColumns;
    const i32 nHeight = nStep * m_nRows;
    m_pCanvas->Clear();
    m_pCanvas->SetPenColor(GRID_COLOR, 1.0);
    for (i32 c = 1; c < m_nColumns; ++c)
        m_pCanvas->DrawLine(c * nStep, 0, c * nStep, nHeight);
    for (i32 r = 1; r < m_nRows; ++r)
        m_pCanvas->DrawLine(0, r * nStep, nWidth, r * nStep);

    // Counted before the cells are drawn, because the next button's state depends on it and
    // entries may have been added since the last drawing.
    UpdatePageCount();
    for (i32 r = 0; r < m_nRows; ++r)
    {
        for (i32 c = 0; c < m_nColumns; ++c)
        {
            const i32 nCell = m_nColumns * r + c;
            if (nCell < e)
            {
                // On page 1 with 78 emotes a page, cell 5 shows entry 83. Cells past the end of
                // the list stay blank.
                const std::size_t nEntry = static_cast<std::size_t>(m_nPage) * e + nCell;
                if (nEntry < m_entries.size())
                {
                    const engine::ResourceRecord record = FindResource(Thumbnail(m_entries[nEntry].name), 0);
                    m_pCanvas->DrawPicture(record, m_nMargin + c * nStep, m_nMargin + r * nStep, m_nCellSize,
                                           m_nCellSize);
                }
            }
            else if (nCell == e && m_pPrevious != nullptr)
            {
                PlacePageButton(*m_pPrevious, nCell, m_nPage != 0);
            }
            else if (nCell == e + 1 && m_pNext != nullptr)
            {
                PlacePageButton(*m_pNext, nCell, m_nPage != m_nPageCount - 1);
            }
        }
    }
    m_pCanvas->DrawBorder(0x000000, 1);
    m_pCanvas->Invalidate();
}

// Cell 78 in a grid of 10 columns is column 8, row 7. With steps of 36 and a margin of 2, its
// button is centred 2 + 288 + 18 = 308 pixels from the panel's left edge.
void CEmotePanel::PlacePageButton(engine::Button& button, i32 nCell, bool bEnabled)
{
    const i32 nStep = GetStep();
    const i32 c = nCell % m_nColumns;
    const i32 r = nCell / m_nColumns;
    button.MoveTo(GetLeft() + m_nMargin + c * nStep + nStep / 2,
                  GetTop() + m_nMargin + r * nStep + nStep / 2);
    button.Enable(bEnabled ? engine::Toggle::On : engine::Toggle::Off);
    button.Invalidate();
}

// Gives the cell within the page, or -1 outside the grid and on the page buttons' cells. With
// steps of 36 and 10 columns, (80, 40) is cell 10 * 1 + 2 = 12.
int CEmotePanel::CellIndexAt(i32 x, i32 y) const
{
    const i32 nStep = GetStep();
    // Negative positions must be refused before the division, which rounds towards zero and would
    // count -1 as column 0.
    if (nStep <= 0 || x < 0 || y < 0 || x >= nStep * m_nColumns || y >= nStep * m_nRows)
        return -1;
    const i32 nCell = m_nColumns * (y / nStep) + x / nStep;
    return nCell < GetPerPage() ? nCell : -1;
}

void CEmotePanel::StopPreview()
{
    // By id: the panel may be hidden as the tree goes, after the picture went.
    if (m_nPreviewId != 0)
        CancelObjectActions(m_nPreviewId);
}

void CEmotePanel::DrawLarge(i32 x, i32 y)
{
    const i32 nStep = GetStep();
    if (m_pCanvas == nullptr || nStep <= 0 || GetPerPage() <= 0)
        return;
    const i32 nColumn = x / nStep;
    const i32 nRow = y / nStep;
    const int nCell = CellIndexAt(x, y);
    // The index runs over all pages, so the same cell counts as a new emote after a page change.
    const int nHovered = nCell < 0 ? -1 : m_nPage * GetPerPage() + nCell;
    // Moves within one cell end here; otherwise each of them would start the preview's animation
    // afresh.
    if (nHovered == m_nHovered)
        return;
    m_nHovered = nHovered;
    if (m_pHoverFrame != nullptr)
    {
        // Also reached for a position outside the grid, where the block below hides the frame
        // again.
        m_pHoverFrame->MoveTo(static_cast<i32>(GetLeft() + nColumn * nStep + nStep / 2.0),
                              static_cast<i32>(GetTop() + nRow * nStep + nStep / 2.0));
    }
    if (nHovered < 0 || static_cast<std::size_t>(nHovered) >= m_entries.size())
    {
        if (m_pHoverFrame != nullptr)
            m_pHoverFrame->Hide();
        StopPreview();
        if (m_pPreviewBox != nullptr)
            m_pPreviewBox->Hide();
        return;
    }
    if (m_pHoverFrame != nullptr)
    {
        m_pHoverFrame->SetZ(m_pCanvas->GetZ() + HOVER_SHOWN_Z);
        m_pHoverFrame->Show();
        m_pHoverFrame->Invalidate();
    }
    ShowPreview(m_entries[static_cast<std::size_t>(nHovered)], nColumn, nRow);
}

// The box and its picture are made at the first hover and reused for later emotes. DrawLarge has
// made sure of the canvas.
void CEmotePanel::ShowPreview(const Entry& entry, i32 nColumn, i32 nRow)
{
    const engine::ResourceRecord record = FindResource(LargePicture(entry.name), 0);
    const double fZ = m_pCanvas->GetZ();
    if (m_pPreviewBox == nullptr)
    {
        m_pPreviewBox = CreateText(PREVIEW_BOX_SIZE, PREVIEW_BOX_SIZE, BODY_KEY);
        if (m_pPreviewBox == nullptr)
            return;
        m_pPreviewBox->SetZ(fZ + PREVIEW_BOX_Z);
        m_pCanvas->AttachChild(m_pPreviewBox, PREVIEW_BOX_LINK);
        m_pPreview = CreateImage(record);
        if (m_pPreview != nullptr)
        {
            m_nPreviewId = m_pPreview->GetId();
            m_pPreview->SetZ(fZ + PREVIEW_Z);
            m_pPreview->MoveTo(m_pPreviewBox->GetX(), m_pPreviewBox->GetY());
            m_pPreviewBox->AttachChild(m_pPreview, engine::LINK_STANDARD);
        }
    }
    else if (m_pPreview != nullptr)
    {
        m_pPreview->SetPicture(record, engine::ImagePrimitive::SizeMode::FromRecord);
    }
    if (m_pPreview != nullptr)
        m_pPreview->Resize(PREVIEW_SIZE, PREVIEW_SIZE);

    m_pPreviewBox->Clear();
    m_pPreviewBox->SetFont(CODE_FONT_SIZE, CODE_FONT_WEIGHT, engine::DEFAULT_FONT_FACE);
    m_pPreviewBox->SetPenColor(HOVER_COLOR, 1.0);
    m_pPreviewBox->DrawText(2, 2, entry.code, engine::TextPrimitive::Markup::Plain);
    m_pPreviewBox->DrawBorder(0x000000, 1);

    // The preview keeps off the hovered cell: to the far corner of the grid's top row.
    const i32 nStep = GetStep();
    // In a grid 360 wide with steps of 36, hovering column 1 centres the box 324 from the left
    // edge, hovering column 5 centres it at 36. With fewer than three columns there is no room
    // sideways, so the box goes to the bottom for the first two rows and to the top for the
    // others.
    double x = GetLeft() + nStep;
    double y = GetTop() + nStep;
    if (m_nColumns >= 3)
    {
        if (nColumn <= 2)
            x = GetRight() - nStep;
    }
    else if (nRow <= 1)
    {
        y = GetBottom() - nStep;
    }
    m_pPreviewBox->MoveTo(x, y);
    m_pPreviewBox->Show();
    m_pPreviewBox->Invalidate();
    if (m_pPreview != nullptr)
    {
        m_pPreview->MoveTo(x, y);
        m_pPreview->Show();
        // The picture object is shared by all previews, so the animation of the emote before has
        // to end before the new one starts on it.
        StopPreview();
        StartFrameAnimation(m_pPreview, engine::FRAME_PLAY, -1, 0, 0, nullptr);
    }
}

// Sends the emote under the position to the side panel and then closes the grid. A click on an
// empty cell or a page button's cell returns early and leaves the grid open.
void CEmotePanel::Pick(i32 x, i32 y, u32 nCode)
{
    const int nCell = CellIndexAt(x, y);
    if (nCell < 0)
        return;
    const std::size_t nEntry = static_cast<std::size_t>(m_nPage) * GetPerPage() + nCell;
    if (nEntry >= m_entries.size())
        return;
    if (engine::EngineNode* pSidePanel = FindObjectByName(FRAME_NAME_SIDE_PANEL))
    {
        int nIndex = static_cast<int>(nEntry);
        const std::string code = m_entries[nEntry].code;
        // Both payloads point at locals of this method and hold only during this direct call; a
        // receiver that needs them later has to copy them.
        pSidePanel->OnEvent(
            engine::MakeEngineEvent(0, nCode, engine::PayloadOf(code.c_str()), engine::PayloadOf(&nIndex)));
    }
    if (m_pHoverFrame != nullptr)
        m_pHoverFrame->Hide();
    if (m_pCanvas != nullptr)
        m_pCanvas->Hide();
    Invalidate();
}

void CEmotePanel::OnCellLeftClick(i32 x, i32 y)
{
    Pick(x, y, CSidePanelCommands::CMD_PANEL_EMOTE_0);
}

void CEmotePanel::OnCellRightClick(i32 x, i32 y)
{
    Pick(x, y, CSidePanelCommands::CMD_PANEL_EMOTE_1);
}

void CEmotePanel::Hide()
{
    // Otherwise the animation would run on for a preview that is no longer seen.
    StopPreview();
    engine::Control::Hide();
}

int CEmotePanel::OnEvent(const engine::EngineEvent& event)
{
    const auto* pInput = event.BorrowInput();
    // Without input the position becomes -1, which CellIndexAt refuses, so such an event hovers
    // and picks nothing.
    const i32 x = pInput != nullptr ? pInput->mouseX - static_cast<i32>(GetLeft()) : -1;
    const i32 y = pInput != nullptr ? pInput->mouseY - static_cast<i32>(GetTop()) : -1;
    switch (event.nCode)
    {
    case engine::EV_MOUSE_LEAVE:
        if (m_pHoverFrame != nullptr)
            m_pHoverFrame->Hide();
        return 1;
    case engine::EV_MOUSE_MOVE:
        DrawLarge(x, y);
        return 1;
    case engine::EV_LBUTTON_DOWN:
        OnCellLeftClick(x, y);
        return 1;
    case engine::EV_RBUTTON_DOWN:
        OnCellRightClick(x, y);
        return 1;
    case CEmotePanel::EV_EMOTE_PAGE_PREV:
        m_nPage = std::max(m_nPage - 1, 0);
        DrawSmall();
        return 1;
    case CEmotePanel::EV_EMOTE_PAGE_NEXT:
        // The inner maximum keeps the page at 0 when the page count is 0, where the last page
        // would be -1.
        m_nPage = std::min(m_nPage + 1, std::max(m_nPageCount - 1, 0));
        DrawSmall();
        return 1;
    default:
        return engine::Control::OnEvent(event);
    }
}
