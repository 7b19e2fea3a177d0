/*
 * Draws the people at a table as a list with a column header, row area, two scroll bars and two
 * corner pieces. Columns are added first, because Build sizes the header and row canvases from
 * their summed width; Build then ends in Layout, which places the children, draws the header and
 * calls Refresh. Refresh copies the application's player records into rows, resizes the row canvas
 * and sets the scroll ranges from it. Scrolling takes one path: ScrollTo sets a bar and has it
 * report, and OnEvent passes that report to OnScroll, which moves the canvases. Methods that need
 * the children do nothing until all six exist.
 */
#include "frame_ui/panel/UserListBar.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputEvents.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/panel/UserListBlock.h"
#include "frame_ui/panel/UserListScrollBar.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"

#include <algorithm>
#include <memory>

namespace
{

constexpr const char* HEADER_IMAGE = "SystemUserListBar";
// Only the picture's height is read here, as the row height for the first size of the row canvas.
constexpr const char* ROW_IMAGE = "UserListBlock";
constexpr const char* DIVIDER_IMAGE = "SystemDivide";
constexpr const char* LOWER_CORNER_IMAGE = "滚动角";
constexpr i32 HEADER_FONT_SIZE = 12;
constexpr i32 HEADER_FONT_WEIGHT = 400;
// The core's string properties naming the scroll bar pictures: track, thumb, grip, then the
// first and the second button; the vertical bar's from 22, the horizontal bar's from 27.
// The scroll bars show, hide and go with the row area; they do not move with its canvas.
constexpr u32 LINK_SCROLL_BAR =
    engine::LINK_OWNED | engine::LINK_INVALIDATE | engine::LINK_SHOW | engine::LINK_HIDE;
// Pins the combined link bits, so a change to the engine's flag values stops the build instead of
// silently changing how the scroll bars follow the row area.
static_assert(LINK_SCROLL_BAR == 0x180021);

// A node's top-left corner to a point.
void PlaceTopLeft(engine::EngineNode& node, double fLeft, double fTop)
{
    // MoveTo takes the node's centre, so half the size is added: a node 120 wide with its left
    // edge at 10 goes to x 70. Size the node before placing it, or the corner ends up elsewhere.
    node.MoveTo(fLeft + node.GetWidth() / 2, fTop + node.GetHeight() / 2);
}

} // namespace

CUserListBar::~CUserListBar() = default;

void CUserListBar::Create()
{
    SetName(FRAME_NAME_USER_LIST_BAR);
}

int CUserListBar::AddColumn(const UserListColumn& column)
{
    m_columns.push_back(column);
    ++m_nColumnCount;
    // The running sum is the content width that Build uses for both canvases. A column added after
    // Build raises the sum but does not itself resize the header canvas.
    m_nTotalWidth += column.nWidth;
    // The answer is the new column's index plus one.
    return static_cast<int>(m_columns.size());
}

int CUserListBar::AddColumnEx(u32 nKind, i32 nWidth, std::string_view title, u32 nWord1, u32 nWord2,
                              u32 nWord3)
{
    UserListColumn column;
    column.nKind = nKind;
    column.nWidth = nWidth;
    column.title = title;
    column.nReserved[0] = nWord1;
    column.nReserved[1] = nWord2;
    column.nReserved[2] = nWord3;
    return AddColumn(column);
}

int CUserListBar::GetRowCount() const
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
    {
        return 0;
    }
    // Counts taken chairs and onlookers with a nonzero user id, then raises the result to the
    // chairs plus EXTRA_ROWS. With 4 chairs, 3 players and 2 onlookers the count is 5 and the
    // answer 7. Build uses it for the first canvas height; Refresh counts its own rows afterwards.
    int nCount = 0;
    for (i32 nChair = 0; nChair < static_cast<i32>(MAX_SEATS); ++nChair)
    {
        nCount += pApp->IsSeatTaken(nChair) ? 1 : 0;
    }
    for (i32 i = 0; i < static_cast<i32>(MAX_ONLOOKERS); ++i)
    {
        const PlayerRecord* pRecord = pApp->GetOnlookerRecord(i);
        nCount += pRecord != nullptr && pRecord->nUserId != 0 ? 1 : 0;
    }
    return std::max(nCount, static_cast<int>(pApp->GetSeatCount() + EXTRA_ROWS));
}

bool CUserListBar::IsBuilt() const
{
    // Build can stop partway and leave some children null. This check lets the other methods use
    // all six pointers without testing each one.
    return m_pRows != nullptr && m_pHeader != nullptr && m_pHorzBar != nullptr && m_pVertBar != nullptr &&
           m_pUpperCorner != nullptr && m_pLowerCorner != nullptr;
}

i32 CUserListBar::GetHeaderHeight()
{
    // Taken from the picture and not from the header object, so it can be asked before Build.
    return FindResource(HEADER_IMAGE, 0).height;
}

i32 CUserListBar::GetRowHeight() const
{
    return m_pRows != nullptr ? m_pRows->GetRowHeight() : 0;
}

CUserListScrollBar* CUserListBar::MakeScrollBar(engine::ScrollBar::Orientation orientation, int nFirstKey)
{
    // The track picture gives the bar's thickness: its width for a vertical bar, its height for a
    // horizontal one.
    const engine::ResourceRecord track = CUserListScrollBar::SkinImage(*this, nFirstKey);
    const bool bVertical = orientation == engine::ScrollBar::Orientation::Vertical;
    auto* pBar = CUserListScrollBar::MakeSkinned(*this, orientation, nFirstKey,
                                                 bVertical ? track.width : track.height);
    if (pBar == nullptr)
        return nullptr;
    // In front of the row canvas, which is wider and taller than its window.
    pBar->AddZ(GetZ() + SCROLL_BAR_DEPTH - pBar->GetZ());
    return pBar;
}

void CUserListBar::Build()
{
    const engine::ResourceRecord header = FindResource(HEADER_IMAGE, 0);
    const engine::ResourceRecord row = FindResource(ROW_IMAGE, 0);
    // The header picture is required: without it an error event goes to the error module and no
    // child is made, so the list stays unbuilt.
    if (header.image == nullptr)
    {
        if (engine::GameCore* pCore = GetCore())
        {
            (void)pCore->SendEvent(engine::MODULE_ID_ERROR, engine::MC_ERR_MODULE_CRASH, 0, 0);
        }
        return;
    }
    // The object module owns the block; the pointer kept here is a plain reference, and null means
    // the block could not be added.
    m_pRows = AddObject(std::make_unique<CUserListBlock>());
    if (m_pRows == nullptr)
    {
        return;
    }
    m_pRows->Create(m_nTotalWidth, row.height * GetRowCount());
    m_pRows->SetColumns(&m_columns);
    m_pRows->CreatePopupMenu();
    m_pRows->AddZ(GetZ() + CHILD_DEPTH - m_pRows->GetZ());
    m_pRows->Show();
    m_pRows->Invalidate();

    m_pHeader = CreateText(m_nTotalWidth, header.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pHeader != nullptr)
    {
        m_pHeader->SetZ(GetZ() + CHILD_DEPTH);
        m_pHeader->Show();
        m_pHeader->Invalidate();
        m_pHeader->SetFocusable(engine::Toggle::On);
        // Wheel turns over the header arrive at this bar as line-scroll events, which OnEvent
        // turns into ScrollUp and ScrollDown. The row area gets the same bindings below, so the
        // wheel works over both.
        m_pHeader->BindEvent(engine::EV_WHEEL_UP, GetId(), engine::EV_SCROLL_LINE_UP, 0, 0);
        m_pHeader->BindEvent(engine::EV_WHEEL_DOWN, GetId(), engine::EV_SCROLL_LINE_DOWN, 0, 0);
    }

    m_pHorzBar =
        MakeScrollBar(engine::ScrollBar::Orientation::Horizontal, CUserListScrollBar::HORIZONTAL_IMAGE_KEYS);
    m_pVertBar =
        MakeScrollBar(engine::ScrollBar::Orientation::Vertical, CUserListScrollBar::VERTICAL_IMAGE_KEYS);
    // Leaving here keeps the corners null, so IsBuilt stays false and layout, drawing and
    // scrolling do nothing.
    if (m_pHorzBar == nullptr || m_pVertBar == nullptr)
    {
        return;
    }
    m_pRows->AttachChild(m_pHorzBar, LINK_SCROLL_BAR);
    m_pRows->AttachChild(m_pVertBar, LINK_SCROLL_BAR);
    m_pRows->Show();
    m_pRows->Invalidate();

    // The corners fill the column above and below the vertical bar, so they take its width; the
    // lower one also takes the horizontal bar's height.
    const i32 nCornerWidth = static_cast<i32>(m_pVertBar->GetWidth());
    const char* pVertBack = GetStringProperty(CUserListScrollBar::VERTICAL_IMAGE_KEYS);
    const i32 nUpperHeight = FindResource(pVertBack != nullptr ? pVertBack : "", 0).height;
    m_pUpperCorner = CreateText(nCornerWidth, nUpperHeight, engine::TextPrimitive::TRANSPARENT_COLOR);
    m_pLowerCorner = CreateText(nCornerWidth, static_cast<i32>(m_pHorzBar->GetHeight()),
                                engine::TextPrimitive::TRANSPARENT_COLOR);
    for (engine::TextPrimitive* pCorner : {m_pUpperCorner, m_pLowerCorner})
    {
        if (pCorner != nullptr)
        {
            pCorner->SetZ(GetZ() + CORNER_DEPTH);
            pCorner->Show();
            pCorner->Invalidate();
        }
    }
    m_pRows->BindEvent(engine::EV_WHEEL_UP, GetId(), engine::EV_SCROLL_LINE_UP, 0, 0);
    m_pRows->BindEvent(engine::EV_WHEEL_DOWN, GetId(), engine::EV_SCROLL_LINE_DOWN, 0, 0);
    // Comes last because Layout returns at once unless all children exist. It also gives the first
    // header drawing and the first rows.
    Layout();
}

double CUserListBar::GetHorizontalPage() const
{
    // Cut to whole pixels: a list 200 wide with a vertical bar of 17 has a page of 183. Callers
    // check IsBuilt first, since the other bar is used without a null test.
    return static_cast<i32>(GetWidth() - m_pVertBar->GetWidth());
}

double CUserListBar::GetVerticalPage()
{
    return static_cast<i32>(GetHeight() - GetHeaderHeight() - m_pHorzBar->GetHeight());
}

void CUserListBar::Layout()
{
    if (GetWidth() < 0 || !IsBuilt())
    {
        return;
    }
    const double fLeft = GetLeft();
    const double fTop = GetTop();
    const double fRight = GetRight();
    const i32 nHeaderHeight = GetHeaderHeight();
    // When the columns are narrower than the space left of the corner, the content is widened to
    // fill it. Columns summing to 150 in a list 200 wide with a corner of 17 give 183. The width
    // is not reduced again when the list narrows; the horizontal range covers the excess. The row
    // canvas takes the new width in Refresh.
    const double fSpare = GetWidth() - m_pUpperCorner->GetWidth();
    if (fSpare > m_nTotalWidth)
    {
        m_nTotalWidth = static_cast<i32>(fSpare);
        m_pHeader->ResizeCanvas(m_nTotalWidth, nHeaderHeight);
        m_pHeader->Resize(m_nTotalWidth, nHeaderHeight);
        m_pHeader->Invalidate();
    }
    // The rectangle is the visible window, while the canvas may be wider and is placed separately
    // below.
    m_pHeader->SetRect({static_cast<i32>(fLeft), static_cast<i32>(fTop), static_cast<i32>(fRight),
                        static_cast<i32>(fTop) + nHeaderHeight});
    // This puts the header at its unscrolled place. The scroll report sent from PlaceRowsAndRanges
    // then shifts it back to the kept position, so this must come first.
    PlaceTopLeft(*m_pHeader, fLeft, fTop);
    PlaceTopLeft(*m_pUpperCorner, fRight - m_pUpperCorner->GetWidth(), fTop);
    PlaceRowsAndRanges();
    PlaceTopLeft(*m_pLowerCorner, fRight - m_pLowerCorner->GetWidth(),
                 GetBottom() - m_pLowerCorner->GetHeight());
    DrawHeader();
    Refresh();
}

void CUserListBar::PlaceRowsAndRanges()
{
    const double fLeft = GetLeft();
    const double fTop = GetTop() + GetHeaderHeight();
    const double fRight = GetRight();
    const double fBottom = GetBottom();
    const double fVertWidth = m_pVertBar->GetWidth();
    const double fHorzHeight = m_pHorzBar->GetHeight();
    // The window leaves out the strips taken by the two bars, so rows do not show beneath them.
    m_pRows->SetRect({static_cast<i32>(fLeft), static_cast<i32>(fTop), static_cast<i32>(fRight - fVertWidth),
                      static_cast<i32>(fBottom - fHorzHeight)});
    PlaceTopLeft(*m_pRows, fLeft, fTop);

    const double fHorzPage = GetHorizontalPage();
    // The bar's size is set before its centre is worked out, and the centre is moved on by the
    // first button's length so that the button fits before the bar. The vertical bar below follows
    // the same pattern.
    m_pHorzBar->Resize(fHorzPage, fHorzHeight);
    const engine::Control* pLeftButton = m_pHorzBar->GetFirstButton();
    const double fLeftButton = pLeftButton != nullptr ? pLeftButton->GetWidth() : 0.0;
    m_pHorzBar->MoveTo(fLeft + fLeftButton + m_pHorzBar->GetWidth() / 2, fBottom - fHorzHeight / 2);

    const double fVertPage = GetVerticalPage();
    m_pVertBar->Resize(fVertWidth, fVertPage);
    const engine::Control* pUpButton = m_pVertBar->GetFirstButton();
    const double fUpButton = pUpButton != nullptr ? pUpButton->GetHeight() : 0.0;
    m_pVertBar->MoveTo(fRight - fVertWidth / 2, fTop + fUpButton + m_pVertBar->GetHeight() / 2);

    // The canvas was just put back to its unscrolled place, so both bars must report even if their
    // positions are unchanged; otherwise the content would jump to the start while the thumbs
    // stayed.
    ScrollTo(*m_pHorzBar, m_pHorzBar->GetExactPosition(), fHorzPage, m_pRows->GetWidth());
    ScrollTo(*m_pVertBar, m_pVertBar->GetExactPosition(), fVertPage, m_pRows->GetHeight());
}

void CUserListBar::ScrollTo(CUserListScrollBar& bar, double fPosition, double fPage, double fContent)
{
    // A list that got shorter does not stay scrolled past its end.
    const double fPosition0 = std::clamp(fPosition, 0.0, std::max(0.0, fContent - fPage));
    bar.SetScrollInfo(fPosition0, fPage, fContent, -1.0);
    bar.SendScrollEvent();
}

void CUserListBar::DrawHeader()
{
    DrawHeaderTitles(HEADER_FONT_WEIGHT);
}

void CUserListBar::DrawHeaderTitles(i32 nWeight)
{
    if (!IsBuilt())
    {
        return;
    }
    const CGameFrameApp* pApp = GetFrameApp();
    m_pHeader->Clear();
    m_pHeader->SetPenColor(pApp != nullptr ? pApp->GetPlayerViewHeaderColor() : 0, 1.0);
    m_pHeader->SetFont(HEADER_FONT_SIZE, nWeight, engine::DEFAULT_FONT_FACE);
    const engine::ResourceRecord header = FindResource(HEADER_IMAGE, 0);
    m_pHeader->DrawPicture(header, 0, 0, 0, 0);
    const engine::ResourceRecord divider = FindResource(DIVIDER_IMAGE, 0);
    i32 x = 0;
    for (const UserListColumn& column : m_columns)
    {
        // The first column has no divider. With widths 80 and 60, the second column gets its
        // divider at 80 and its title at 84, and a third starts at 140. The test is on x, so a
        // column following only zero-width ones is drawn as the first.
        if (x == 0)
        {
            m_pHeader->DrawText(3, 3, column.title, engine::TextPrimitive::Markup::Plain);
        }
        else
        {
            m_pHeader->DrawPicture(divider, x, 2, -1, -1);
            m_pHeader->DrawText(x + 4, 3, column.title, engine::TextPrimitive::Markup::Plain);
        }
        x += column.nWidth;
    }
    m_pHeader->Invalidate();

    // The upper corner repeats the left strip of the header picture, cut to the corner's canvas
    // width, so the header appears to run on above the vertical bar.
    engine::ResourceRecord left = header;
    left.width = std::min(left.width, m_pUpperCorner->GetCanvasWidth());
    m_pUpperCorner->Clear();
    m_pUpperCorner->DrawPicture(left, 0, 0, left.width, left.height);
    m_pUpperCorner->Invalidate();

    const engine::ResourceRecord corner = FindResource(LOWER_CORNER_IMAGE, 0);
    // This picture is optional: without it the corner's canvas is left as it was.
    if (corner.height > 0)
    {
        m_pLowerCorner->Clear();
        m_pLowerCorner->DrawPicture(corner, 0, 0, 0, 0);
        m_pLowerCorner->Invalidate();
    }
}

void CUserListBar::Refresh()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (!IsBuilt() || pApp == nullptr)
    {
        return;
    }
    m_pRows->ClearRows();
    int n = 0;
    const auto add = [&](const PlayerRecord* pPlayer)
    {
        // An empty row keeps the default player record. Stripes alternate 1, 2, 1 over players and
        // fillers alike, because n counts every row added.
        UserListRow row;
        if (pPlayer != nullptr)
        {
            row.player = *pPlayer;
        }
        row.nStripe = static_cast<u32>(n % 2) + 1;
        (void)m_pRows->AddRow(row);
        ++n;
    };
    // In these rooms a seated player sees only himself among the seated.
    const bool bOnlyMe = pApp->IsRoomConfig8() && !pApp->IsLookOn();
    // All MAX_SEATS chairs are tried, not just the table's seat count; chairs without a record or
    // with user id 0 give no row.
    for (i32 nChair = 0; nChair < static_cast<i32>(MAX_SEATS); ++nChair)
    {
        const PlayerRecord* pSeat = pApp->GetSeatRecord(nChair);
        if (pSeat == nullptr || pSeat->nUserId == 0 ||
            (bOnlyMe && static_cast<i32>(pSeat->nUserId) != pApp->GetMyUserId()))
        {
            continue;
        }
        add(pSeat);
    }
    for (i32 i = 0; i < static_cast<i32>(MAX_ONLOOKERS); ++i)
    {
        const PlayerRecord* pOnlooker = pApp->GetOnlookerRecord(i);
        if (pOnlooker != nullptr && pOnlooker->nUserId != 0)
        {
            add(pOnlooker);
        }
    }
    // Fills up to the chairs plus EXTRA_ROWS: 4 chairs with 3 people listed gives 4 empty rows. A
    // longer list gets none.
    while (n < static_cast<int>(pApp->GetSeatCount() + EXTRA_ROWS))
    {
        add(nullptr);
    }
    // The canvas must have its new height before the ranges are set, since the vertical bar's
    // content length is read from it. A list that got shorter is thereby pulled back inside its
    // range before the rows are drawn.
    m_pRows->SetSize(m_nTotalWidth, static_cast<double>(GetRowHeight()) * n);
    PlaceRowsAndRanges();
    m_pRows->DrawRows();
}

void CUserListBar::OnScroll(const double* pValues, engine::Toggle vertical)
{
    if (pValues == nullptr || !IsBuilt())
    {
        return;
    }
    const double fPosition = pValues[0];
    if (vertical == engine::Toggle::On)
    {
        // A larger position lifts the canvas. With the list's top at 100, a header of 20 and
        // position 40, the canvas top goes to 80 while the window still starts at 120, hiding the
        // first 40 pixels.
        m_pRows->MoveTo(m_pRows->GetX(), GetTop() + GetHeaderHeight() - fPosition + m_pRows->GetHeight() / 2);
    }
    else
    {
        // The header moves by the same amount as the rows, which keeps each title over its column.
        const double fLeft = GetLeft() - fPosition;
        m_pRows->MoveTo(fLeft + m_pRows->GetWidth() / 2, m_pRows->GetY());
        m_pHeader->MoveTo(fLeft + m_pHeader->GetWidth() / 2, m_pHeader->GetY());
        m_pHeader->Invalidate();
    }
    m_pRows->Invalidate();
}

void CUserListBar::ScrollUp()
{
    if (!IsBuilt())
    {
        return;
    }
    const i32 nPosition = m_pVertBar->GetPos();
    // One step is one row, stopping at 0. At the top nothing changes, so no report is sent.
    const i32 nNew = std::max(nPosition - GetRowHeight(), 0);
    if (nNew != nPosition)
    {
        ScrollTo(*m_pVertBar, nNew, m_pVertBar->GetTotalLength(), m_pRows->GetHeight());
    }
}

void CUserListBar::ScrollDown()
{
    if (!IsBuilt())
    {
        return;
    }
    // A negative maximum counts as 0, so a list that fits its window stays at the top.
    const i32 nNew = std::min(m_pVertBar->GetPos() + GetRowHeight(), std::max(m_pVertBar->GetMaxPos(), 0));
    ScrollTo(*m_pVertBar, nNew, m_pVertBar->GetTotalLength(), m_pRows->GetHeight());
}

void CUserListBar::ScrollLeft()
{
    if (!IsBuilt())
    {
        return;
    }
    const i32 nPosition = m_pHorzBar->GetPos();
    // From position 4 a step of 10 stops at 0.
    const i32 nNew = std::max(nPosition - HORIZONTAL_STEP, 0);
    if (nNew != nPosition)
    {
        ScrollTo(*m_pHorzBar, nNew, GetHorizontalPage(), m_pRows->GetWidth());
    }
}

void CUserListBar::ScrollRight()
{
    if (!IsBuilt())
    {
        return;
    }
    const i32 nNew = std::min(m_pHorzBar->GetPos() + HORIZONTAL_STEP, std::max(m_pHorzBar->GetMaxPos(), 0));
    ScrollTo(*m_pHorzBar, nNew, GetHorizontalPage(), m_pRows->GetWidth());
}

int CUserListBar::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case engine::EV_SCROLL_CHANGED:
        // The first parameter points to the sender's values, of which OnScroll reads the position;
        // a nonzero second parameter means the vertical bar.
        OnScroll(event.BorrowP1<double>(), event.p2 != 0 ? engine::Toggle::On : engine::Toggle::Off);
        return 1;
    // Page events move the list sideways here, while line events move it by rows.
    case engine::EV_SCROLL_PAGE_DOWN:
        ScrollRight();
        return 1;
    case engine::EV_SCROLL_PAGE_UP:
        ScrollLeft();
        return 1;
    case engine::EV_SCROLL_LINE_UP:
        ScrollUp();
        return 1;
    case engine::EV_SCROLL_LINE_DOWN:
        ScrollDown();
        return 1;
    case CMD_USERLIST_REFRESH:
        Refresh();
        return 1;
    case CMD_USERLIST_CLEAR_LOOKON:
        // Needs the row area alone, so it works even if the rest was not built. The event still
        // goes on to the base class afterwards.
        if (m_pRows != nullptr)
        {
            m_pRows->ClearLookOn();
        }
        return engine::Control::OnEvent(event);
    default:
        return engine::Control::OnEvent(event);
    }
}
