// How RichText shows its document: the background, the scroll bars and the scroll position, the
// coalesced repaint with its reuse of the last frame's pixels, and the links under the mouse.
#include "engine/core/EngineEvent.h"
#include "engine/core/FontStyle.h"
#include "engine/core/TextContrast.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/LinkElement.h"
#include "engine/objects/widgets/RichText.h"
#include "engine/objects/widgets/RichTextObjects.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "engine/objects/widgets/WidgetCursor.h"
#include "host/Browser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine
{

namespace
{

// The GameCore string properties naming the bars' pictures: back, thumb, pattern, then the two
// arrow buttons.
constexpr int PROPERTY_VERTICAL_BAR = 22;
// Each bar owns five consecutive numbers, the vertical one 22 to 26 and this one 27 to 31. A
// picture's number is the base plus its index below, so the horizontal thumb is 27 + 1 = 28.
constexpr int PROPERTY_HORIZONTAL_BAR = 27;
constexpr int BAR_PICTURE_THUMB = 1;
constexpr int BAR_PICTURE_PATTERN = 2;
constexpr int BAR_PICTURE_FIRST_BUTTON = 3;
constexpr int BAR_PICTURE_SECOND_BUTTON = 4;
// Only a starting length for a new bar; its thickness comes from the back picture.
constexpr i32 BAR_INITIAL_LENGTH = 100;
constexpr u32 LINK_SCROLL_BAR = 0x190A3;
constexpr double BAR_DEPTH = 0.2;
constexpr u32 LINK_PLACED_OBJECT = 0x1980A3;
constexpr double PLACED_DEPTH = 0.001;
constexpr i32 NORMAL_WEIGHT = 400;
constexpr i32 BOLD_WEIGHT = 700;
// AfterAdd in a single-line box leaves the end of the text this far inside the right edge.
constexpr i32 END_MARGIN = 2;

} // namespace

void RichText::SetBackgroundColor(u32 nColor)
{
    // Colour and picture exclude each other: setting one option clears the other, and
    // RedrawBackground draws a picture only while RTO_BACK_IMAGE is set.
    m_nOptions = (m_nOptions & ~RTO_BACK_IMAGE) | RTO_BACK_COLOR;
    if (m_pBackground != nullptr)
    {
        m_pBackground->SetBackColor(nColor);
    }
    RedrawBackground();
}

void RichText::SetBackgroundImage(std::string name)
{
    if (m_pBackground != nullptr)
    {
        // The colour set earlier must go, or it would stay behind the picture.
        m_pBackground->SetBackColor(TextPrimitive::TRANSPARENT_COLOR);
    }
    m_nOptions = (m_nOptions & ~RTO_BACK_COLOR) | RTO_BACK_IMAGE;
    // The name is kept even without a background node, because RedrawBackground looks the picture
    // up again on each call.
    m_backgroundImageName = std::move(name);
    RedrawBackground();
}

void RichText::RedrawBackground()
{
    if (m_pBackground == nullptr)
    {
        return;
    }
    m_pBackground->Clear();
    if (HasOption(RTO_BACK_IMAGE))
    {
        m_pBackground->DrawPicture(FindResource(m_backgroundImageName, 0), 0, 0, -1, -1);
    }
    m_pBackground->Invalidate();
}

void RichText::ResizeBackground(i32 nWidth, i32 nHeight)
{
    if (m_pBackground == nullptr)
    {
        return;
    }
    m_pBackground->ResizeCanvas(nWidth, nHeight);
    m_pBackground->Resize(nWidth, nHeight);
    // The resized canvas has to be filled again. This goes through Clear, so anything painted with
    // DrawBackgroundPicture is lost and must be drawn anew by its caller.
    RedrawBackground();
}

void RichText::DrawBackgroundPicture(const ResourceRecord& record, i32 x, i32 y, i32 nWidth, i32 nHeight)
{
    if (m_pBackground != nullptr)
    {
        m_pBackground->DrawPicture(record, x, y, nWidth, nHeight);
        m_pBackground->Invalidate();
    }
}

// Bars are children of the background node, so without a background there is none to add and the
// result is null. The member pointer for the orientation is replaced, which is why
// CreateScrollBars first checks that the bar does not exist yet.
ScrollBar* RichText::AddScrollBar(ScrollBar::Orientation orientation, i32 nWidth, i32 nHeight)
{
    auto* pBar = m_pBackground != nullptr ? AddObject(std::make_unique<ScrollBar>()) : nullptr;
    if (pBar == nullptr)
    {
        return nullptr;
    }
    pBar->Create(GetId(), nWidth, nHeight, orientation, 0);
    m_pBackground->AttachChild(pBar, LINK_SCROLL_BAR);
    // Counted as not shown: UpdateScrollBars shows it when the content needs it.
    pBar->Hide();
    if (orientation == ScrollBar::Orientation::Vertical)
    {
        m_pVerticalBar = pBar;
        m_bVerticalBarShown = false;
    }
    else
    {
        m_pHorizontalBar = pBar;
        m_bHorizontalBarShown = false;
    }
    return pBar;
}

void RichText::CreateScrollBars()
{
    // A box has one scrolling direction: sideways for a single line, up and down otherwise. Only
    // the bar for that direction is made, and a second call finds it and does nothing.
    const bool bHorizontal = HasOption(RTO_SINGLE_LINE);
    if (bHorizontal ? m_pHorizontalBar != nullptr : m_pVerticalBar != nullptr)
    {
        return;
    }
    const int nFirst = bHorizontal ? PROPERTY_HORIZONTAL_BAR : PROPERTY_VERTICAL_BAR;
    const auto picture = [this, nFirst](int nIndex)
    {
        const char* pName = GetStringProperty(nFirst + nIndex);
        return FindResource(pName != nullptr ? pName : "", 0);
    };
    // The back picture is fetched before the bar is made because it decides the thickness: its
    // height for a horizontal bar, its width for a vertical one.
    const ResourceRecord back = picture(0);
    ScrollBar* pBar = bHorizontal
                          ? AddScrollBar(ScrollBar::Orientation::Horizontal, BAR_INITIAL_LENGTH, back.height)
                          : AddScrollBar(ScrollBar::Orientation::Vertical, back.width, BAR_INITIAL_LENGTH);
    if (pBar == nullptr)
    {
        return;
    }
    pBar->SetBackImage(back);
    pBar->SetThumbImage(picture(BAR_PICTURE_THUMB));
    pBar->SetPatternImage(picture(BAR_PICTURE_PATTERN));
    if (bHorizontal)
    {
        pBar->CreateLeftButton(picture(BAR_PICTURE_FIRST_BUTTON));
        pBar->CreateRightButton(picture(BAR_PICTURE_SECOND_BUTTON));
    }
    else
    {
        pBar->CreateUpButton(picture(BAR_PICTURE_FIRST_BUTTON));
        pBar->CreateDownButton(picture(BAR_PICTURE_SECOND_BUTTON));
    }
}

void RichText::Show()
{
    Control::Show();
    // The bars follow the box only while the content needs them.
    for (auto [pBar, bShown] :
         {std::pair{m_pVerticalBar, m_bVerticalBarShown}, std::pair{m_pHorizontalBar, m_bHorizontalBarShown}})
    {
        if (pBar != nullptr && !bShown)
        {
            pBar->Hide();
        }
    }
}

// Shows or hides one bar when the content starts or stops exceeding the view, then hands it the
// current position. Content that exactly fits needs no bar: with a view of 200, a content of 201
// shows it and 200 hides it. The caller must have checked m_pBackground, which is used here for
// the depth.
void RichText::UpdateBar(ScrollBar* pBar, bool& bShown, bool bVertical)
{
    if (pBar == nullptr)
    {
        return;
    }
    const i32 nView = bVertical ? m_nViewHeight : m_nViewWidth;
    const i32 nContent = bVertical ? m_nContentHeight : m_nContentWidth;
    const double fThickness = bVertical ? pBar->GetWidth() : pBar->GetHeight();
    if (nView < nContent && !bShown)
    {
        pBar->SetZ(m_pBackground->GetZ() + BAR_DEPTH);
        // In a hidden box the bar is only marked as shown; Show then leaves it visible later.
        if (IsShown())
        {
            pBar->Show();
        }
        pBar->Invalidate();
        bShown = true;
        // The flag is changed before SetViewSize runs, so code that consults it during the call
        // sees the new state.
        SetViewSize(m_nViewWidth, m_nViewHeight);
    }
    else if (nContent <= nView && bShown)
    {
        pBar->Hide();
        pBar->Invalidate();
        bShown = false;
        if (bVertical)
        {
            // The room the bar took goes back to the text: a view 184 wide and a bar of 16 give
            // 200.
            SetViewSize(static_cast<i32>(m_nViewWidth + fThickness), m_nViewHeight);
        }
        else
        {
            SetViewSize(m_nViewWidth, static_cast<i32>(m_nViewHeight + fThickness));
        }
    }
    // Vertical positions in the document start at m_nTop, while the bar counts from zero: with
    // m_nTop at 10 and m_nScrollY at 60 the bar gets 50. The sizes below are read again because
    // SetViewSize may have changed them.
    const i32 nPosition = bVertical ? m_nScrollY - m_nTop : m_nScrollX;
    const i32 nShownView = bVertical ? m_nViewHeight : m_nViewWidth;
    const i32 nShownContent = bVertical ? m_nContentHeight : m_nContentWidth;
    const double fStep = m_pTextCanvas != nullptr ? m_pTextCanvas->GetFontBlock().m_nSize : 0;
    pBar->SetScrollInfo(nPosition, nShownContent <= nShownView ? nShownContent : nShownView, nShownContent,
                        fStep);
}

void RichText::UpdateScrollBars()
{
    if (!HasOption(RTO_SCROLLBARS) || m_pBackground == nullptr)
    {
        return;
    }
    // The vertical bar goes first, so the horizontal one is judged against the view size that the
    // first call leaves.
    UpdateBar(m_pVerticalBar, m_bVerticalBarShown, true);
    UpdateBar(m_pHorizontalBar, m_bHorizontalBarShown, false);
}

// Adjusts the box once content has been added. With RTO_AUTO_HEIGHT the view takes the height of
// the content while that is less than the room left on the screen, and a box that was resized this
// way is not scrolled as well. Otherwise RTO_AUTOSCROLL brings the caret, or the end of the text
// if there is no caret, into view.
void RichText::AfterAdd()
{
    if (HasOption(RTO_AUTO_HEIGHT))
    {
        const double fRoom = GetScreenHeight() - GetHeight();
        if (m_nContentHeight < fRoom && m_nViewHeight != m_nContentHeight && m_pTextCanvas != nullptr)
        {
            // The text grows downwards: its top edge stays where it was.
            const double fTop = m_pTextCanvas->GetTop();
            SetViewSize(FullViewWidth(), m_nContentHeight);
            // Undoes whatever shift the resize gave the canvas: if its top went from 100 to 80,
            // the box moves down by 20.
            MoveBy(0.0, fTop - m_pTextCanvas->GetTop());
            Invalidate();
            return;
        }
    }
    if (!HasOption(RTO_AUTOSCROLL))
    {
        return;
    }
    if (!HasOption(RTO_SINGLE_LINE))
    {
        if (m_pCaretElement == nullptr)
        {
            // With no caret to follow, the newest text at the end is what should be visible.
            ScrollToBottom();
        }
        else if (m_pCaretElement->nLineTop < m_nScrollY ||
                 m_pCaretElement->nLineTop + m_pCaretElement->nHeight >= m_nScrollY + m_nViewHeight)
        {
            // Reached only when the caret's line starts above the view or its bottom touches or
            // passes the lower edge, so adding text near a visible caret does not move the page.
            ScrollTo(m_pCaretElement->nLineTop);
        }
        return;
    }
    const i32 nRight =
        m_pCaretElement != nullptr ? m_pCaretElement->nX + m_pCaretElement->nWidth : m_nContentWidth;
    if (nRight - m_nScrollX >= m_nViewWidth)
    {
        // With the end at 250 and a view of 200 the scroll becomes 52, which puts the end at
        // column 198, two pixels inside the edge.
        m_nScrollX = nRight - m_nViewWidth + END_MARGIN;
    }
}

// Moves to a position along the box's scrolling direction and limits it so that the view never
// passes either end of the content. Content shorter than the view is held at its start.
void RichText::ScrollTo(i32 nPosition)
{
    if (HasOption(RTO_SINGLE_LINE))
    {
        m_nScrollX = std::max(nPosition, 0);
        if (m_nContentWidth < m_nViewWidth)
        {
            m_nScrollX = 0;
        }
        else if (m_nScrollX + m_nViewWidth > m_nContentWidth)
        {
            // With content 500 wide and a view of 200, a request for 400 ends at 300.
            m_nScrollX = m_nContentWidth - m_nViewWidth;
        }
    }
    else
    {
        m_nScrollY = std::max(nPosition, m_nTop);
        if (m_nContentHeight < m_nViewHeight)
        {
            m_nScrollY = m_nTop;
        }
        else if (m_nScrollY + m_nViewHeight >= m_nContentHeight + m_nTop)
        {
            // The same limit, shifted by the document's top: with m_nTop 10, content 500 and a
            // view of 200, the last position is 310.
            m_nScrollY = m_nTop + m_nContentHeight - m_nViewHeight;
        }
    }
    RequestRedraw();
    if (HasSelection())
    {
        // The selection is applied again with its old ends, since its place on the canvas has
        // moved with the text.
        SelectRange(m_pSelectionStart, m_pSelectionEnd);
    }
}

void RichText::ScrollToTop()
{
    if (m_nScrollY != m_nTop)
    {
        m_nScrollY = m_nTop;
        RequestRedraw();
    }
}

// Content shorter than the view leaves the position untouched. Unlike ScrollToTop, this asks for a
// redraw even when the position stays the same.
void RichText::ScrollToBottom()
{
    if (HasOption(RTO_SINGLE_LINE))
    {
        if (m_nContentWidth >= m_nViewWidth)
        {
            m_nScrollX = m_nContentWidth - m_nViewWidth;
            RequestRedraw();
        }
    }
    else if (m_nContentHeight >= m_nViewHeight)
    {
        m_nScrollY = m_nTop + m_nContentHeight - m_nViewHeight;
        RequestRedraw();
    }
}

void RichText::ScrollLineUp()
{
    if (HasOption(RTO_SINGLE_LINE))
    {
        if (m_nScrollX > 0)
        {
            // A single line moves by a whole view width. ScrollTo stops it at zero, so a scroll of
            // 120 with a view of 200 goes to 0.
            ScrollTo(m_nScrollX - m_nViewWidth);
        }
        return;
    }
    if (m_nScrollY <= m_nTop)
    {
        return;
    }
    // Three times the height of the first line in view.
    if (const RichTextElement* e = LineAtY(m_nScrollY))
    {
        ScrollTo(std::max(m_nScrollY - 3 * e->GetLineHeight(), m_nTop));
    }
}

void RichText::ScrollLineDown()
{
    if (HasOption(RTO_SINGLE_LINE))
    {
        if (m_nContentWidth >= m_nViewWidth)
        {
            ScrollTo(m_nScrollX + m_nViewWidth);
        }
        return;
    }
    if (m_nContentHeight < m_nViewHeight)
    {
        return;
    }
    if (const RichTextElement* e = LineAtY(m_nScrollY))
    {
        ScrollTo(std::min(m_nScrollY + 3 * e->GetLineHeight(), m_nTop + m_nContentHeight - m_nViewHeight));
    }
}

// Gathers many changes into one repaint. While one is pending, further requests return at once,
// because the later Repaint reads the document and scroll position as they are then. RTO_IMMEDIATE
// skips the wait.
void RichText::RequestRedraw()
{
    if (m_bRepaintPending)
    {
        return;
    }
    if (HasOption(RTO_IMMEDIATE))
    {
        Repaint(PixelReuse::On);
        return;
    }
    const EngineEvent repaint = MakeEngineEvent(GetId(), CMD_RICH_REPAINT);
    // Repaint clears this flag first thing. Every path that sets it must therefore lead to a
    // Repaint, or all later requests would be ignored.
    m_bRepaintPending = true;
    // Without an action to wait on, the repaint cannot be put off.
    if (StartDelay(REPAINT_DELAY_MS, &repaint) == 0)
    {
        Repaint(PixelReuse::On);
    }
}

// Empties the canvas before a repaint. Embedded objects are separate nodes, not pixels, so they
// are hidden and detached one by one; PlaceObject brings back those still in view.
void RichText::ClearCanvasAndPlacedObjects()
{
    if (m_pTextCanvas == nullptr)
    {
        return;
    }
    m_pTextCanvas->Clear();
    for (const u32 nId : m_placedObjects)
    {
        // Ids are stored rather than pointers, so an object that no longer exists is simply not
        // found.
        if (EngineNode* pObject = FindObjectById(nId))
        {
            HideEmbedded(*pObject);
            m_pTextCanvas->DetachChild(nId);
        }
    }
    m_placedObjects.clear();
    m_pTextCanvas->Invalidate();
}

bool RichText::IsWithinReuseBound(const RichTextElement& element) const
{
    return m_bReuseBoundSet && (element.nLineTop < m_nReuseBoundY ||
                                (element.nLineTop == m_nReuseBoundY && element.nX <= m_nReuseBoundX));
}

// Moves the bound back towards the start, never forward. Elements after the given place then fail
// IsWithinReuseBound and are drawn afresh.
void RichText::LowerReuseBound(i32 x, i32 nLineTop)
{
    if (m_bReuseBoundSet && (nLineTop < m_nReuseBoundY || (nLineTop == m_nReuseBoundY && x < m_nReuseBoundX)))
    {
        m_nReuseBoundX = x;
        m_nReuseBoundY = nLineTop;
    }
}

// Redraws the visible part of the document. The old pixels are saved, the canvas is cleared, and
// elements are drawn from the first line in view down to the lower edge. The reuse bound and the
// painted scroll position are then recorded for the next call, and the selection and scroll bars
// follow.
void RichText::Repaint(PixelReuse reuse)
{
    m_bRepaintPending = false;
    // Pixels are reused only where document and canvas columns agree: without a horizontal scroll
    // now and at the last repaint.
    if (HasOption(RTO_EDIT) || m_nScrollX != 0 || m_nPaintedScrollX != 0)
    {
        reuse = PixelReuse::Off;
    }
    m_nLastRepaintTime = GetTime();
    if (m_pTextCanvas == nullptr)
    {
        return;
    }
    if (IsCaretShown())
    {
        PlaceCaret(m_pCaretElement);
    }
    const std::size_t nCanvasBytes = static_cast<std::size_t>(m_nViewWidth) * m_nViewHeight * 4;
    // A scroll of a full view height or more leaves no row common to both frames: with a view of
    // 200, going from 0 to 200 shares nothing. The subtraction is done in 64 bits so that it
    // cannot overflow.
    if (reuse == PixelReuse::On && (std::abs(i64{m_nScrollY} - m_nPaintedScrollY) >= m_nViewHeight ||
                                    m_pTextCanvas->GetPixels() == nullptr))
    {
        reuse = PixelReuse::Off;
    }
    if (reuse == PixelReuse::On)
    {
        // Made at the first repaint that keeps pixels, not with every view size.
        m_pixelBackup.resize(nCanvasBytes);
        // Must come before the clearing below, which wipes the pixels being saved.
        std::memcpy(m_pixelBackup.data(), m_pTextCanvas->GetPixels(), nCanvasBytes);
    }
    ClearCanvasAndPlacedObjects();
    RichTextElement* e = LineAtY(m_nScrollY);
    if (e == nullptr)
    {
        // Nothing was drawn, so the next repaint must not take pixels from this frame.
        m_bReuseBoundSet = false;
        return;
    }
    const RichTextElement* pVisited = e;
    for (; e != nullptr && e->nY < m_nScrollY + m_nViewHeight; e = e->pNext)
    {
        // Elements partly outside the left or right edge are still drawn.
        if (e->nX + e->nWidth >= m_nScrollX && e->nX < m_nScrollX + m_nViewWidth)
        {
            DrawElement(*e, reuse);
        }
        pVisited = e;
    }
    m_nReuseBoundX = pVisited->nX;
    m_nReuseBoundY = pVisited->nLineTop;
    m_bReuseBoundSet = true;
    Invalidate();
    // These describe the frame just drawn. ReuseElementPixels needs the previous value during the
    // loop, so they change only after it.
    m_nPaintedScrollY = m_nScrollY;
    m_nPaintedScrollX = m_nScrollX;
    if (HasSelection())
    {
        ShowSelection();
    }
    UpdateScrollBars();
}

void RichText::DrawElement(RichTextElement& element, PixelReuse reuse)
{
    if (element.Has(RTE_NO_DRAW | RTE_HIDDEN) || m_pTextCanvas == nullptr)
    {
        return;
    }
    // Objects come before the reuse test: they were detached by the clearing and have to be placed
    // on each repaint.
    if (element.Has(RTE_OBJECT))
    {
        PlaceObject(element);
        return;
    }
    if (reuse == PixelReuse::On && ReuseElementPixels(element))
    {
        return;
    }
    DrawCharacter(element);
}

void RichText::PlaceObject(const RichTextElement& element)
{
    EngineNode* pObject = FindObjectById(element.GetObjectId());
    if (pObject == nullptr)
    {
        return;
    }
    // The point is the middle of the element, with odd sizes rounded up: an element at 40 with
    // width 15 and no scroll lands 48 right of the canvas edge.
    const double x = m_pTextCanvas->GetLeft() + (element.nX - m_nScrollX) + (element.nWidth + 1) / 2;
    const double y = m_pTextCanvas->GetTop() + (element.nY - m_nScrollY) + (element.nHeight + 1) / 2;
    SetEmbeddedRect(*pObject, GetTextCanvasRect());
    if (IsShown())
    {
        ShowEmbedded(*pObject);
    }
    pObject->SetZ(m_pTextCanvas->GetZ() + PLACED_DEPTH);
    pObject->MoveTo(x, y);
    pObject->Invalidate();
    m_pTextCanvas->AttachChild(pObject, LINK_PLACED_OBJECT);
    // ClearCanvasAndPlacedObjects relies on this list to find what to detach before the next
    // repaint.
    m_placedObjects.push_back(pObject->GetId());
}

// Copies an element's rectangle from the saved frame to its new place and returns false if it must
// be drawn instead. It has to lie within the reuse bound and be wholly visible in both frames;
// these tests also keep the row and column offsets inside the buffers.
bool RichText::ReuseElementPixels(const RichTextElement& element)
{
    const i32 y = element.nY;
    const i32 nBottom = y + element.nHeight;
    const bool bWasInView = m_nPaintedScrollY <= y && nBottom < m_nPaintedScrollY + m_nViewHeight;
    const bool bIsInView = m_nScrollY <= y && nBottom < m_nScrollY + m_nViewHeight;
    const bool bInColumns = element.nX >= 0 && element.nX + element.nWidth <= m_nViewWidth;
    if (!IsWithinReuseBound(element) || !bWasInView || !bIsInView || !bInColumns)
    {
        return false;
    }
    u8* pCanvas = m_pTextCanvas->GetPixels();
    const std::size_t nStride = static_cast<std::size_t>(m_nViewWidth) * 4;
    const std::size_t nRowBytes = static_cast<std::size_t>(element.nWidth) * 4;
    const std::size_t nColumn = static_cast<std::size_t>(element.nX) * 4;
    for (i32 nRow = 0; nRow < element.nHeight; ++nRow)
    {
        // Only the row differs between the frames. For y 150, an old scroll of 0 and a new one of
        // 30, row 150 is copied to row 120.
        const std::size_t nFrom = static_cast<std::size_t>(y - m_nPaintedScrollY + nRow) * nStride + nColumn;
        const std::size_t nTo = static_cast<std::size_t>(y - m_nScrollY + nRow) * nStride + nColumn;
        std::memcpy(pCanvas + nTo, m_pixelBackup.data() + nFrom, nRowBytes);
    }
    // The bytes were written directly, not through a drawing call, so the picture has to be told
    // that it changed.
    m_pTextCanvas->GetPicture()->MarkImageChanged();
    return true;
}

void RichText::DrawCharacter(const RichTextElement& element)
{
    TextPrimitive& canvas = *m_pTextCanvas;
    canvas.SetItalic(element.Has(RTE_ITALIC) ? Toggle::On : Toggle::Off);
    const std::string_view face =
        element.pFace != nullptr
            ? std::string_view(element.pFace, strnlen(element.pFace, RichTextFont::FACE_NAME_SIZE))
            : std::string_view{};
    canvas.SetFont(element.nHeight, element.Has(RTE_BOLD) ? BOLD_WEIGHT : NORMAL_WEIGHT, face);
    canvas.SetUnderline(element.Has(RTE_UNDERLINE) ? Toggle::On : Toggle::Off);
    if (m_bCarryingGrounds)
    {
        // Painted before the text, which it would otherwise cover. It also changes the pen colour,
        // so the text colour is set afterwards.
        DrawCarryingGround(element);
    }
    canvas.SetPenColor(element.nColor, 1.0);
    const u32 nBytes = element.GetByteCount();
    // One asterisk stands for each byte, so a two-byte character shows as two.
    const std::string text = HasOption(RTO_PASSWORD)
                                 ? std::string(nBytes, '*')
                                 : std::string(reinterpret_cast<const char*>(element.content), nBytes);
    canvas.DrawText(element.nX - m_nScrollX, element.nY - m_nScrollY, text);
}

// Puts a solid rectangle behind an element when FindCarryingGround supplies a colour for its text
// colour and the average background. Without opaque background pixels, or without such a colour,
// nothing is painted.
void RichText::DrawCarryingGround(const RichTextElement& element)
{
    const i32 x = element.nX - m_nScrollX;
    const i32 y = element.nY - m_nScrollY;
    const std::optional<u32> under = BackgroundUnder(x, y, element.nWidth, element.nHeight);
    if (!under)
    {
        return;
    }
    // Element colours hold red and blue the other way round from BackgroundUnder, so they are
    // swapped for the comparison and the answer is swapped back for the pen.
    const std::optional<u32> ground = FindCarryingGround(SwapRedAndBlue(element.nColor), *under);
    if (!ground)
    {
        return;
    }
    m_pTextCanvas->SetPenColor(SwapRedAndBlue(*ground), 1.0);
    m_pTextCanvas->DrawRect(x, y, x + element.nWidth - 1, y + element.nHeight - 1,
                            TextPrimitive::Fill::Solid);
}

// Averages the background's fully opaque pixels under a rectangle given in text canvas
// coordinates. The part outside the background is cut off, and no opaque pixel gives no value. The
// text canvas must exist.
std::optional<u32> RichText::BackgroundUnder(i32 x, i32 y, i32 nWidth, i32 nHeight) const
{
    const u8* pPixels = m_pBackground != nullptr ? m_pBackground->GetPixels() : nullptr;
    if (pPixels == nullptr)
    {
        return std::nullopt;
    }
    // Changes to background coordinates: a text canvas 5 pixels further right turns column 10 into
    // column 15.
    const i32 nLeft = static_cast<i32>(m_pTextCanvas->GetLeft() - m_pBackground->GetLeft()) + x;
    const i32 nTop = static_cast<i32>(m_pTextCanvas->GetTop() - m_pBackground->GetTop()) + y;
    const i32 nCanvasWidth = m_pBackground->GetCanvasWidth();
    std::array<u64, 3> sums{};
    u64 nCount = 0;
    for (i32 by = std::max(nTop, 0); by < std::min(nTop + nHeight, m_pBackground->GetCanvasHeight()); ++by)
    {
        for (i32 bx = std::max(nLeft, 0); bx < std::min(nLeft + nWidth, nCanvasWidth); ++bx)
        {
            const u8* p = pPixels + (static_cast<std::size_t>(by) * nCanvasWidth + bx) * 4;
            if (p[3] != 0xFF)
            {
                continue;
            }
            for (std::size_t i = 0; i < sums.size(); ++i)
            {
                sums[i] += p[i];
            }
            ++nCount;
        }
    }
    if (nCount == 0)
    {
        return std::nullopt;
    }
    // Pixels are blue, green, red.
    return static_cast<u32>(((sums[2] / nCount) << 16) | ((sums[1] / nCount) << 8) | (sums[0] / nCount));
}

void RichText::LeaveHoveredLink()
{
    if (m_nHoveredLinkId == 0)
    {
        return;
    }
    if (auto* pLink = FindChild<LinkElement>(m_nHoveredLinkId))
    {
        pLink->Leave(0, 0);
    }
    // Cleared even if the link no longer exists, so a stale id is not looked up again.
    m_nHoveredLinkId = 0;
}

void RichText::OnMouseMove(i32 x, i32 y)
{
    const Point point = DocumentPoint(x, y);
    const RichTextElement* e = ElementAtPoint(point.x, point.y);
    // Web addresses found in the text have no LinkElement, so they are tested first and end any
    // link hover.
    if (e != nullptr && e->Has(RTE_URL_TEXT))
    {
        ShowHandCursor();
        LeaveHoveredLink();
        return;
    }
    if (e == nullptr || !e->Has(RTE_LINK))
    {
        ShowArrowCursor();
        LeaveHoveredLink();
        return;
    }
    LinkElement* pLink = FindLinkForElement(e);
    if (pLink == nullptr)
    {
        return;
    }
    if (pLink->GetId() != m_nHoveredLinkId)
    {
        // The old link is left before the new one is entered, and only on a change; moves within
        // one link just refresh the cursor.
        LeaveHoveredLink();
        pLink->Enter(point.x, point.y);
    }
    pLink->ShowHandCursor(point.x, point.y);
    m_nHoveredLinkId = pLink->GetId();
}

void RichText::ShowHandCursor()
{
    RequestCursor(*this, WidgetCursor::Hand);
}

void RichText::ShowArrowCursor()
{
    RequestCursor(*this, WidgetCursor::Arrow);
}

// Finds the link around an element by walking the document: the last start mark up to and
// including the element, then the first end mark from it onwards. The start element is the key in
// m_links. The caller checks RTE_LINK first, since the walk itself does not test whether the
// element belongs to a link.
LinkElement* RichText::FindLinkForElement(const RichTextElement* pElement) const
{
    const RichTextElement* pStart = nullptr;
    bool bPassed = false;
    for (const RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (!bPassed && e->Has(RTE_LINK_START))
        {
            pStart = e;
        }
        bPassed = bPassed || e == pElement;
        if (bPassed && e->Has(RTE_LINK_END))
        {
            const auto it = pStart != nullptr ? m_links.find(pStart) : m_links.end();
            return it != m_links.end() ? FindChild<LinkElement>(it->second) : nullptr;
        }
    }
    return nullptr;
}

// Opens the whole address that an element is part of. Neighbouring RTE_URL_TEXT elements are
// joined into one run, and the run containing the element is opened when it ends; an element
// without that flag opens nothing.
void RichText::OpenElementText(const RichTextElement* pElement)
{
    std::string run;
    bool bInRun = false;
    for (const RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (e->Has(RTE_URL_TEXT))
        {
            run.append(reinterpret_cast<const char*>(e->content), e->GetByteCount());
            bInRun = bInRun || e == pElement;
            // A run that reaches the end of the document has no following element to close it, so
            // the last element falls through to the check below.
            if (e->pNext != nullptr)
            {
                continue;
            }
        }
        if (bInRun)
        {
            OpenUrl(run);
            return;
        }
        run.clear();
    }
}

void RichText::OpenUrl(std::string_view address)
{
    static_cast<void>(host::OpenUrlInBrowser(address));
}

} // namespace engine
