/*
 * Drives one list row: mouse and selection changes become picture frames, and a selected row
 * unfolds a detail panel beneath itself. Create builds the picture and the text canvas and wires
 * the mouse events, so it comes before the calls that draw. The selected flag is shared state:
 * SetRowIndex picks the frame from it, while the hover and normal looks give way to it. Size and
 * position calls count the panel in only while the row is selected.
 */
#include "engine/objects/widgets/ListRow.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"

#include <cmath>

namespace engine
{

namespace
{

// The GameCore integer property with the small text size, and its fallback.
constexpr int PROPERTY_SMALL_FONT_SIZE = 6;
constexpr i32 DEFAULT_SMALL_FONT_SIZE = 12;
constexpr i32 TEXT_WEIGHT = 400;
// The panel moves, sizes, rotates, redraws, hides and goes with the row, and is not shown with it.
constexpr u32 LINK_PANEL = 0x11C0A3;

} // namespace

// When no picture can be made, both pointers stay null and only the list id is kept. The drawing
// methods test for that, so such a row can still be indexed, selected and measured.
void ListRow::Create(u32 nListId, const ResourceRecord& record, i32 nWidth, i32 nHeight)
{
    m_nListId = nListId;
    m_pPicture = CreateImage(record);
    if (m_pPicture == nullptr)
    {
        return;
    }
    m_pPicture->Resize(nWidth, nHeight);
    m_pPicture->MoveTo(EngineNode::GetX(), EngineNode::GetY());
    SetBody(m_pPicture, LINK_ALL);
    m_pText = CreateText(nWidth, nHeight, TextPrimitive::TRANSPARENT_COLOR);
    if (m_pText != nullptr)
    {
        m_pText->MoveTo(m_pPicture->GetX(), m_pPicture->GetY());
        m_pText->SetZ(m_pPicture->GetZAbove());
        m_pPicture->AttachChild(m_pText, LINK_ALL);
    }
    m_pPicture->BindEvent(EV_MOUSE_ENTER, GetId(), EV_MOUSE_ENTER, 0, 0);
    m_pPicture->BindEvent(EV_MOUSE_LEAVE, GetId(), EV_MOUSE_LEAVE, 0, 0);
    // Enter and leave come back to this row, but a press goes straight to the list with the row's
    // address in p1, which is good only while the row exists.
    m_pPicture->BindEvent(EV_LBUTTON_DOWN, nListId, CMD_LIST_ROW_PRESSED, reinterpret_cast<uintptr_t>(this),
                          0);
}

void ListRow::SetData(std::span<const u8> data)
{
    m_data.assign(data.begin(), data.end());
}

void ListRow::ShowFrame(u32 nFrame)
{
    if (m_pPicture != nullptr)
    {
        m_pPicture->SetFrame(nFrame);
        m_pPicture->Invalidate();
    }
}

void ListRow::ShowHover()
{
    if (!m_bSelected)
    {
        ShowFrame(FRAME_HOVER);
    }
}

// Calling SetRowIndex with the stored index brings back the parity frame that hovering replaced.
void ListRow::ShowNormal()
{
    if (!m_bSelected)
    {
        SetRowIndex(m_nRowIndex);
    }
}

void ListRow::ShowPressed()
{
    ShowFrame(FRAME_SELECTED);
}

void ListRow::SetRowIndex(i32 nIndex)
{
    m_nRowIndex = nIndex;
    // The remainder keeps the sign of the index, hence the abs: index 4 gives frame 0, 5 gives 1,
    // and -3 gives -1 and so 1 rather than a huge unsigned frame number.
    ShowFrame(m_bSelected ? FRAME_SELECTED : static_cast<u32>(std::abs(nIndex % 2)));
}

void ListRow::SetText(std::string_view text, u32 nColor, i32 nFontSize)
{
    if (m_pText == nullptr)
    {
        return;
    }
    if (nFontSize == 0)
    {
        const int nProperty = GetIntProperty(PROPERTY_SMALL_FONT_SIZE);
        nFontSize = nProperty > 0 ? nProperty : DEFAULT_SMALL_FONT_SIZE;
    }
    if (nColor != TextPrimitive::TRANSPARENT_COLOR)
    {
        m_pText->SetPenColor(nColor, 1.0);
    }
    m_pText->SetFont(nFontSize, TEXT_WEIGHT, DEFAULT_FONT_FACE);
    m_pText->Clear();
    // The text is centred on the canvas's middle: a 200 by 24 canvas gives the point (100, 12).
    m_pText->DrawTextCentered(static_cast<i32>(m_pText->GetWidth() * 0.5),
                              static_cast<i32>(m_pText->GetHeight() * 0.5), text);
    m_pText->Invalidate();
}

// The panel is looked up afresh at each call instead of being held by pointer, so callers have to
// test the result for null.
EngineNode* ListRow::GetPanel() const
{
    return m_nPanelId != 0 ? FindObjectById(m_nPanelId) : nullptr;
}

void ListRow::SetPanel(EngineNode* pPanel)
{
    m_nPanelId = pPanel != nullptr ? pPanel->GetId() : 0;
}

// Deselecting hides the panel but keeps its id, so the next selection can use the same panel
// again. The flag has to change before SetRowIndex runs, since that call chooses the frame from
// it.
void ListRow::SetSelected(Toggle on)
{
    EngineNode* pPanel = GetPanel();
    if (on == Toggle::Off)
    {
        m_bSelected = false;
        if (pPanel != nullptr)
        {
            pPanel->Hide();
            pPanel->Invalidate();
        }
        SetRowIndex(m_nRowIndex);
        return;
    }
    m_bSelected = true;
    if (HasData())
    {
        if (pPanel == nullptr)
        {
            CreatePanel();
            // CreatePanel returns nothing; a derived row reports its panel through SetPanel, so it
            // is asked for again and may still be null.
            pPanel = GetPanel();
        }
        if (pPanel != nullptr && m_pPicture != nullptr)
        {
            m_pPicture->AttachChild(pPanel, LINK_PANEL);
        }
    }
    SetRowIndex(m_nRowIndex);
    OnLayoutHook();
    if (pPanel != nullptr)
    {
        pPanel->Show();
        pPanel->Invalidate();
    }
}

// The height of the row alone, without the panel, which the layout sums below need as a separate
// term.
double ListRow::GetRowHeight() const
{
    return m_pPicture != nullptr ? m_pPicture->GetHeight() : GetHeight();
}

i32 ListRow::GetHeightInt() const
{
    const EngineNode* pPanel = m_bSelected ? GetPanel() : nullptr;
    return static_cast<i32>(pPanel != nullptr ? pPanel->GetHeight() + GetRowHeight() : GetRowHeight());
}

// Splits the given centre between row and panel. With a row of 24 and a panel of 100, nHalf is 62:
// the row's centre goes to y - 50 and the panel's to y + 12, so they meet at y - 38. Because nHalf
// is a whole number, an odd total such as 125 makes the two overlap by one pixel.
void ListRow::MoveTo(double x, double y)
{
    EngineNode* pPanel = m_bSelected ? GetPanel() : nullptr;
    if (pPanel == nullptr)
    {
        ObjectHolder::MoveTo(x, y);
        return;
    }
    const double fRow = GetRowHeight();
    const double fPanel = pPanel->GetHeight();
    const i32 nHalf = static_cast<i32>(fPanel + fRow) / 2;
    // The panel follows the row's move; then it goes below the row.
    ObjectHolder::MoveTo(x, y - nHalf + fRow * 0.5);
    pPanel->SetZ(GetZAbove());
    pPanel->MoveTo(x, y + nHalf - fPanel * 0.5);
    Invalidate();
    pPanel->Invalidate();
}

void ListRow::ShowObject()
{
    ObjectHolder::ShowObject();
    // LINK_PANEL leaves showing out, so the row has to show the panel itself, and does so only
    // while selected.
    if (EngineNode* pPanel = m_bSelected ? GetPanel() : nullptr)
    {
        pPanel->Show();
        pPanel->Invalidate();
    }
}

void ListRow::OnViewSize(i32 nViewWidth, i32 /*nViewHeight*/)
{
    if (m_pPicture == nullptr)
    {
        return;
    }
    const double fHeight = m_pPicture->GetHeight();
    m_pPicture->Resize(nViewWidth, fHeight);
    if (m_pText != nullptr)
    {
        m_pText->ResizeCanvas(nViewWidth, static_cast<i32>(fHeight));
        m_pText->Resize(nViewWidth, static_cast<i32>(fHeight));
    }
    SetRowIndex(m_nRowIndex);
    OnLayoutHook();
}

// The codes handled here must not reach ObjectHolder, which would set button frames: its hover
// frame is 1, which in a row means an odd index.
int ListRow::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case EV_MOUSE_ENTER:
        ShowHover();
        return 1;
    case EV_MOUSE_LEAVE:
        ShowNormal();
        return 1;
    case EV_LBUTTON_CLICK:
        ShowPressed();
        return 1;
    default:
        return ObjectHolder::OnEvent(event);
    }
}

} // namespace engine
