// Editing in RichText: the caret and its input-method window, mouse selection, deletion, hidden
// elements and the clipboard.
#include "engine/core/GameCore.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/LinkElement.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "engine/objects/widgets/RichText.h"
#include "engine/objects/widgets/RichTextObjects.h"
#include "host/media/Clipboard.h"
#include "host/media/HostWindow.h"
#include "host/media/VirtualKeys.h"

#include <algorithm>

namespace engine
{

namespace
{

// Keeps RichText's editing state as pointers into its linked list of elements: the caret stands
// before m_pCaretElement, and the selection runs from m_pSelectionStart up to but not including
// m_pSelectionEnd. In these roles a null element usually means the end of the text. Mouse handlers
// turn a point into document coordinates, store it in m_anchor and m_drag, and let the hit tests
// turn those points into elements for SelectRange. Deleting goes through DeleteRange, which frees
// elements and then sets the caret element anew. Screen positions are document positions less the
// scroll offsets, so scrolling has to come before placing the caret.
constexpr u32 LINK_CARET = 0x1C0A3;
// Added to the selection's Z, so that the caret and the selection bars do not share one depth.
constexpr double CARET_DEPTH = 0.01;
constexpr i32 CARET_INITIAL_HEIGHT = 10;
constexpr u32 CARET_BLINK_MS = 500;
constexpr u32 KEY_C = 'C';

// The element after e that is not hidden, or none.
RichTextElement* NextShown(const RichTextElement* e)
{
    RichTextElement* pNext = e->pNext;
    while (pNext != nullptr && pNext->Has(RTE_HIDDEN))
    {
        pNext = pNext->pNext;
    }
    return pNext;
}

// The single-byte flag is tested before the content is compared with a space. Punctuation does not
// separate, so "a,b" is one word.
bool IsWordSeparator(const RichTextElement& e)
{
    return e.Has(RTE_NEWLINE) || (e.Has(RTE_SINGLE_BYTE) && e.content[0] == ' ');
}

} // namespace

// Needs m_pSelection, as the caret becomes its child. A second call changes nothing, and the first
// size is provisional because PlaceCaret resizes the caret each time.
void RichText::CreateCaret()
{
    if (m_pCaret != nullptr || m_pSelection == nullptr)
    {
        return;
    }
    m_pCaret = CreateText(1, CARET_INITIAL_HEIGHT, 0);
    if (m_pCaret == nullptr)
    {
        return;
    }
    m_pCaret->SetZ(m_pSelection->GetZ() + CARET_DEPTH);
    m_pCaret->SetRect(GetTextCanvasRect());
    m_pSelection->AttachChild(m_pCaret, LINK_CARET);
}

// Gives the left edge, height and bottom of the caret. With the canvas at (100, 50), scroll (10,
// 20) and an element at nX 30, line top 40 and line height 16, x is 100 + 30 - 10 = 120 and the
// bottom is 50 + 20 + 16 = 86. The canvas must exist; PlaceCaret checks that first.
RichText::CaretPlace RichText::CaretPlaceFor(const RichTextElement* pElement) const
{
    const auto nLeft = static_cast<i32>(m_pTextCanvas->GetLeft());
    const auto nTop = static_cast<i32>(m_pTextCanvas->GetTop());
    if (pElement != nullptr)
    {
        const i32 h = pElement->GetLineHeight();
        return {nLeft + pElement->nX - m_nScrollX, h, nTop + (pElement->nLineTop - m_nScrollY) + h};
    }
    if (m_pLast == nullptr)
    {
        // An empty text has no element to measure, so the height comes from the view for a single
        // line and from the font size otherwise.
        const i32 h = HasOption(RTO_SINGLE_LINE) ? m_nViewHeight : m_style.font.nSize;
        return {nLeft + 1, h, nTop + h};
    }
    const i32 h = m_pLast->GetLineHeight();
    if (m_pLast->Has(RTE_NEWLINE) && !HasOption(RTO_SINGLE_LINE))
    {
        // At the start of the line below the line feed.
        return {nLeft + 1, h, nTop + (m_pLast->nLineTop - m_nScrollY) + m_pLast->nHeight + h};
    }
    // At the end of a text without a closing line feed the caret follows the last element's right
    // edge.
    return {nLeft + m_pLast->nX + m_pLast->nWidth - m_nScrollX, h,
            nTop + (m_pLast->nLineTop - m_nScrollY) + h};
}

// The caret element is stored even when there is no caret object or canvas to draw with, so the
// position survives. Null puts the caret at the end of the text.
void RichText::PlaceCaret(RichTextElement* pElement)
{
    m_pCaretElement = pElement;
    if (m_pCaret == nullptr || m_pTextCanvas == nullptr)
    {
        return;
    }
    const CaretPlace place = CaretPlaceFor(pElement);
    // An element or font of height 0 would otherwise ask for a canvas with no rows.
    const i32 h = std::max(place.nHeight, 1);
    m_pCaret->ResizeCanvas(1, h);
    m_pCaret->Resize(1, h);
    m_pCaret->Clear();
    // The blinking may have been cut off at a low alpha, so the caret is made fully opaque before
    // it starts anew.
    m_pCaret->SetAlpha(1.0);
    m_pCaret->Show();
    // The y passed is the middle of the caret: a bottom of 86 and a height of 16 give 78.
    m_pCaret->MoveTo(place.x + 1, place.nBottom - h / 2);
    m_pCaret->Invalidate();
    // The old pulse is cancelled before the next starts; otherwise each caret move would add one
    // more to the same object.
    CancelObjectActions(m_pCaret->GetId());
    StartAlphaPulse(m_pCaret, 1.0, -1, CARET_BLINK_MS, 1.0, 0.0, nullptr);
    MoveInputMethodWindow(static_cast<i32>(m_pCaret->GetLeft()), static_cast<i32>(m_pCaret->GetTop()), h);
}

// Takes world coordinates and passes on a strip one pixel wide and as high as the caret. Without a
// core or window nothing happens.
void RichText::MoveInputMethodWindow(i32 nLeft, i32 nTop, i32 nHeight) const
{
    const GameCore* pCore = GetCore();
    auto* pWindow = pCore != nullptr ? static_cast<host::HostWindow*>(pCore->GetWindow()) : nullptr;
    if (pWindow == nullptr)
    {
        return;
    }
    // The window's client area shows the screen rectangle of the world.
    const Rect screen = GetScreenRect();
    const i32 x = nLeft - screen.left;
    const i32 y = nTop - screen.top;
    pWindow->SetInputMethodRect({x, y, x + 1, y + nHeight});
}

// Leaves m_pCaretElement alone, so the position is still known while the caret is out of sight.
void RichText::HideCaret()
{
    if (m_pCaret != nullptr)
    {
        CancelObjectActions(m_pCaret->GetId());
        m_pCaret->Hide();
        m_pCaret->Invalidate();
    }
}

void RichText::SetCaretColor(u32 nColor)
{
    if (m_pCaret != nullptr)
    {
        m_pCaret->SetBackColor(nColor);
        m_pCaret->Clear();
    }
}

// Walks the list from the start and answers by which element turns up first. Equal elements give
// false, and with pB null any element of the list comes before it. The cost grows with the length
// of the text.
bool RichText::ComesBefore(const RichTextElement* pA, const RichTextElement* pB) const
{
    // None stands for the end of the text.
    if (pA == nullptr)
    {
        return false;
    }
    for (const RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (e == pA)
        {
            return pB != pA;
        }
        if (e == pB)
        {
            return false;
        }
    }
    return false;
}

// Returns true only if a non-empty selection was turned into a caret at the chosen end; callers
// such as CaretLeft then treat the key as used up.
bool RichText::CollapseSelection(SelectionEnd end)
{
    if (!HasSelection() || m_pSelectionStart == m_pSelectionEnd)
    {
        return false;
    }
    // The end is saved first because ClearSelection sets both pointers to null.
    RichTextElement* pCaret = end == SelectionEnd::Start ? m_pSelectionStart : m_pSelectionEnd;
    ClearSelection();
    PlaceCaret(pCaret);
    return true;
}

bool RichText::IsCaretShown() const
{
    return m_pCaret != nullptr && m_pCaret->IsShown();
}

void RichText::CaretLeft()
{
    if (m_bDragging || CollapseSelection(SelectionEnd::Start))
    {
        return;
    }
    // The second test also covers an empty text, where both pointers are null.
    if (!IsCaretShown() || m_pCaretElement == m_pFirst)
    {
        return;
    }
    RichTextElement* p = m_pCaretElement != nullptr ? ElementBefore(m_pCaretElement) : m_pLast;
    if (p == nullptr)
    {
        return;
    }
    // Stored before the branches because the scrolling ones do not call PlaceCaret and would
    // otherwise lose the new position.
    m_pCaretElement = p;
    if (p->nX < m_nScrollX)
    {
        m_nScrollX = p->nX;
        RequestRedraw();
    }
    else if (p->nY < m_nScrollY)
    {
        ScrollLineUp();
    }
    else
    {
        PlaceCaret(p);
    }
}

void RichText::CaretRight()
{
    if (m_bDragging || CollapseSelection(SelectionEnd::End))
    {
        return;
    }
    if (!IsCaretShown() || m_pCaretElement == nullptr)
    {
        return;
    }
    RichTextElement* n = m_pCaretElement->pNext;
    m_pCaretElement = n;
    if (n == nullptr)
    {
        // Scrolling comes first, as CaretPlaceFor subtracts the scroll offset current at the call.
        ScrollToBottom();
        PlaceCaret(nullptr);
    }
    else if (HasOption(RTO_SINGLE_LINE))
    {
        if (n->nX + n->nWidth + 2 > m_nScrollX + m_nViewWidth)
        {
            m_nScrollX = n->nX + n->nWidth - m_nViewWidth - 1;
            RequestRedraw();
        }
        else
        {
            PlaceCaret(n);
        }
    }
    else if (n->GetBottom() > m_nScrollY + m_nViewHeight)
    {
        ScrollLineDown();
    }
    else
    {
        PlaceCaret(n);
    }
}

// Elements belong to one line as long as they share nLineTop. A null start gives null. The arrow
// keys use this when no element lies at the wanted x.
RichTextElement* RichText::LastOfLine(RichTextElement* pLineStart) const
{
    RichTextElement* pLast = nullptr;
    for (RichTextElement* e = pLineStart; e != nullptr && e->nLineTop == pLineStart->nLineTop;
         e = NextShown(e))
    {
        pLast = e;
    }
    return pLast;
}

// Finds a y on the line above, then looks there for the element at the caret's old x. If none is
// hit, the last shown element of that line is taken.
void RichText::CaretUp()
{
    if (m_bDragging || m_pFirst == nullptr)
    {
        return;
    }
    // The result is dropped because, unlike with left and right, the move goes on from the
    // collapsed caret.
    static_cast<void>(CollapseSelection(SelectionEnd::Start));
    if (!IsCaretShown())
    {
        return;
    }
    i32 x = 0;
    i32 y = 0;
    const RichTextElement* pFrom = m_pCaretElement;
    if (pFrom == nullptr && m_pLast->Has(RTE_NEWLINE))
    {
        // The caret stands on the empty line below the last line feed: that line is the one above.
        y = m_pLast->nLineTop;
    }
    else
    {
        // A caret at the very end stands on the last line, after its last element.
        x = pFrom != nullptr ? pFrom->nX : m_pLast->nX + m_pLast->nWidth;
        const i32 nLineTop = pFrom != nullptr ? pFrom->nLineTop : m_pLast->nLineTop;
        if (nLineTop <= m_nTop)
        {
            return;
        }
        const RichTextElement* pLine = LineAtY(nLineTop);
        y = nLineTop;
        // Steps up pixel by pixel until another line is found, since line heights may differ. From
        // a line top of 40, y becomes 39 if the line above reaches that far.
        while (y > m_nTop && LineAtY(y) == pLine)
        {
            --y;
        }
    }
    RichTextElement* t = CaretElementAt(x, y);
    if (t == nullptr)
    {
        RichTextElement* pLine = LineAtY(y);
        t = pLine != nullptr ? LastOfLine(pLine) : nullptr;
    }
    if (t == nullptr)
    {
        return;
    }
    if (t->nLineTop < m_nScrollY)
    {
        ScrollLineUp();
    }
    // If one step of scrolling did not bring the line into view, the caret stays with its old
    // element.
    if (t->nLineTop >= m_nScrollY)
    {
        PlaceCaret(t);
    }
}

// Skips along the list to the first shown element with another line top and aims at the old x
// there. On the last line the caret goes to the end of the text; if it is already at the end,
// nothing happens.
void RichText::CaretDown()
{
    if (m_bDragging || m_pFirst == nullptr)
    {
        return;
    }
    static_cast<void>(CollapseSelection(SelectionEnd::End));
    const RichTextElement* e = m_pCaretElement;
    if (!IsCaretShown() || e == nullptr)
    {
        return;
    }
    RichTextElement* pNextLine = NextShown(e);
    while (pNextLine != nullptr && pNextLine->nLineTop == e->nLineTop)
    {
        pNextLine = NextShown(pNextLine);
    }
    if (pNextLine == nullptr)
    {
        ScrollToBottom();
        PlaceCaret(nullptr);
        return;
    }
    RichTextElement* t = CaretElementAt(e->nX, pNextLine->nLineTop);
    if (t == nullptr)
    {
        t = LastOfLine(pNextLine);
    }
    if (t == nullptr)
    {
        return;
    }
    if (t->GetBottom() >= m_nScrollY + m_nViewHeight)
    {
        ScrollLineDown();
    }
    PlaceCaret(t);
}

// The hit area takes in the line gap below and the advance to the right, so points between
// characters still count. With nX 30, width 10 and advance 12, x from 30 to 34 is the left half,
// 35 to 41 the right half, and 42 belongs to the next element.
RichText::HalfHit RichText::HitHalf(const RichTextElement& e, i32 x, i32 y) const
{
    if (e.nLineTop > y || y >= e.GetBottom() + LineGap(e.GetLineHeight()))
    {
        return HalfHit::None;
    }
    const i32 nMiddle = e.nX + e.nWidth / 2;
    if (e.nX <= x && x < nMiddle)
    {
        return HalfHit::Left;
    }
    return nMiddle <= x && x < e.nX + e.GetAdvance() ? HalfHit::Right : HalfHit::None;
}

// Takes document coordinates and returns the element the caret should stand before: the hit one
// for its left half, the next shown one for its right half. Null means either that the right half
// of the last shown element was hit or that nothing was; OnButtonDown places the caret at the end
// in both cases.
RichTextElement* RichText::CaretElementAt(i32 x, i32 y) const
{
    const bool bMultiLine = !HasOption(RTO_SINGLE_LINE);
    for (RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (e->Has(RTE_HIDDEN))
        {
            continue;
        }
        if (const HalfHit hit = HitHalf(*e, x, y); hit != HalfHit::None)
        {
            return hit == HalfHit::Left ? e : NextShown(e);
        }
        // A point not on a character goes to the first line feed whose bottom lies below it, so a
        // click right of a short line lands before its line feed.
        if (bMultiLine && e->Has(RTE_NEWLINE) && y < e->GetBottom())
        {
            return e;
        }
    }
    return nullptr;
}

// Differs from CaretElementAt for points beyond a line's last element, where the line feed must be
// selected too. A point above the first line gives the first shown element, one below the text
// gives null.
RichTextElement* RichText::SelectionEndAt(i32 x, i32 y) const
{
    for (RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (e->Has(RTE_HIDDEN))
        {
            continue;
        }
        // A point past the end of a line selects up to the next line's first element.
        if (e->nLineTop > y)
        {
            return e;
        }
        if (const HalfHit hit = HitHalf(*e, x, y); hit != HalfHit::None)
        {
            return hit == HalfHit::Left ? e : NextShown(e);
        }
    }
    return nullptr;
}

void RichText::EnableSelection(Toggle on)
{
    if (m_pTextCanvas == nullptr)
    {
        return;
    }
    static constexpr u32 PRESS_CODES[] = {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LBUTTON_DRAG, EV_LBUTTON_DBLCLK};
    if (on == Toggle::On)
    {
        for (const u32 nCode : PRESS_CODES)
        {
            m_pTextCanvas->BindEvent(nCode, GetId(), nCode, 0, 0);
        }
        BindEventToSelf(EV_KEY_DOWN);
        m_nOptions |= RTO_SELECTABLE;
        return;
    }
    for (const u32 nCode : {EV_LBUTTON_DOWN, EV_LBUTTON_DRAG, EV_LBUTTON_DBLCLK})
    {
        m_pTextCanvas->RemoveEventBindings(nCode);
    }
    RemoveEventBindings(EV_KEY_DOWN);
    m_nOptions &= ~RTO_SELECTABLE;
}

// Draws one bar per shown element of the range. pTo must follow pFrom or be null, otherwise the
// loop runs to the end of the text. A null pFrom leaves the present selection as it is.
void RichText::SelectRange(RichTextElement* pFrom, RichTextElement* pTo)
{
    if (pFrom == nullptr || m_pSelection == nullptr)
    {
        return;
    }
    HideCaret();
    m_pSelection->Show();
    m_pSelection->Clear();
    m_pSelection->Invalidate();
    m_pSelectionStart = pFrom;
    m_pSelectionEnd = pTo;
    for (const RichTextElement* e = pFrom; e != nullptr && e != pTo; e = e->pNext)
    {
        if (e->Has(RTE_HIDDEN))
        {
            continue;
        }
        const i32 nGap = LineGap(e->GetLineHeight());
        // Using the advance and the line gap makes neighbouring bars touch: with nX 30, advance 12
        // and scroll 10 the bar spans 20 to 32, where the next one begins.
        m_pSelection->DrawRect(e->nX - m_nScrollX, e->nLineTop - m_nScrollY,
                               e->nX + e->GetAdvance() - m_nScrollX, e->GetBottom() - m_nScrollY + nGap,
                               TextPrimitive::Fill::Solid);
    }
    m_pSelection->Invalidate();
}

// Also ends a drag, so a caller that still needs the range or the drag flag must read the first
// before and set the second after this call.
void RichText::ClearSelection()
{
    if (m_pSelection != nullptr)
    {
        m_pSelection->Hide();
        m_pSelection->Clear();
        m_pSelection->Invalidate();
    }
    m_pSelectionStart = nullptr;
    m_pSelectionEnd = nullptr;
    m_bDragging = false;
}

// Works the range out again from the two stored points, and only while m_bDragging is set.
void RichText::ShowSelection()
{
    if (!m_bDragging)
    {
        return;
    }
    RichTextElement* s = CaretElementAt(m_anchor.x, m_anchor.y);
    RichTextElement* t = SelectionEndAt(m_drag.x, m_drag.y);
    // Dragging backwards puts the end before the start. An anchor past the end of the text gives a
    // null s, and the swap turns that into a range from t to the end.
    if (ComesBefore(t, s))
    {
        std::swap(s, t);
    }
    SelectRange(s, t);
}

void RichText::SelectAll()
{
    if (m_pLast != nullptr)
    {
        SelectRange(m_pFirst, nullptr);
    }
}

// One pass remembers the start of the current word and stops at the first separator at or after
// the hit element. In "ab cd ef" a hit on d moves the start to c at the first space and selects up
// to the second. A hit on a space selects the word before it. m_anchor and m_drag follow along, so
// they match the word.
void RichText::SelectWordAt(i32 x, i32 y)
{
    const RichTextElement* pHit = ElementAtPoint(x, y);
    if (pHit == nullptr)
    {
        return;
    }
    RichTextElement* pWordStart = m_pFirst;
    m_anchor = {pWordStart->nX, pWordStart->nY};
    bool bPassed = false;
    for (RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        bPassed = bPassed || e == pHit;
        if (IsWordSeparator(*e))
        {
            if (bPassed)
            {
                SelectRange(pWordStart, e);
                return;
            }
            pWordStart = e->pNext;
            if (pWordStart != nullptr)
            {
                m_anchor = {pWordStart->nX, pWordStart->nY};
            }
            continue;
        }
        m_drag = {e->nX + e->GetAdvance(), e->nY};
    }
    // The last word has no separator behind it, so its range runs to the end of the text.
    if (bPassed && pWordStart != nullptr)
    {
        SelectRange(pWordStart, nullptr);
    }
}

void RichText::OnButtonDown(i32 x, i32 y)
{
    SetFocusObject(GetId());
    const Point p = DocumentPoint(x, y);
    // A link is hit where the hand cursor shows: on the element under the point.
    if (const RichTextElement* pHit = ElementAtPoint(p.x, p.y))
    {
        if (pHit->Has(RTE_URL_TEXT))
        {
            OpenElementText(pHit);
        }
        else if (pHit->Has(RTE_LINK))
        {
            if (LinkElement* pLink = FindLinkForElement(pHit))
            {
                pLink->Click(p.x, p.y);
            }
        }
    }
    if (HasOption(RTO_SELECTABLE))
    {
        if (HasSelection())
        {
            ClearSelection();
        }
        PlaceCaret(CaretElementAt(p.x, p.y));
        m_anchor = p;
        m_drag = p;
        // Set after ClearSelection, which would reset it.
        m_bDragging = true;
    }
}

// The range from the last drag stays selected, and Copy, which refuses to run during a drag,
// becomes possible.
void RichText::OnButtonUp(i32 /*x*/, i32 /*y*/)
{
    m_bDragging = false;
}

// Pulls a pointer outside the canvas back to its edge, and treats a point exactly on an edge as a
// request to scroll. Each drag event scrolls at most one step in each direction.
void RichText::OnDrag(i32 x, i32 y)
{
    if (!HasOption(RTO_SELECTABLE) || !m_bDragging || m_pTextCanvas == nullptr)
    {
        return;
    }
    const Rect rect = GetTextCanvasRect();
    if (y < rect.top)
    {
        x = rect.left;
        y = rect.top;
    }
    else if (y >= rect.bottom)
    {
        x = rect.right - 1;
        y = rect.bottom - 1;
    }
    else
    {
        x = std::clamp(x, rect.left, rect.right - 1);
    }
    Point p = DocumentPoint(x, y);
    if (p.y == m_nScrollY)
    {
        ScrollLineUp();
        // The point is moved along with the scroll offset, so the selection reaches into the line
        // just brought into view.
        p.y = m_nScrollY;
    }
    else if (p.y == m_nScrollY + m_nViewHeight - 1)
    {
        ScrollLineDown();
        p.y = m_nScrollY + m_nViewHeight - 1;
    }
    const i32 nStep = m_style.font.nSize / 2;
    if (p.x == m_nScrollX && m_nScrollX > 0)
    {
        m_nScrollX = std::max(m_nScrollX - nStep, 0);
        RequestRedraw();
    }
    else if (p.x == m_nScrollX + m_nViewWidth - 1 && m_nContentWidth > m_nScrollX + m_nViewWidth)
    {
        // The limit stops the view at the content's right end: with content 500, view 200, scroll
        // 296 and a step of 8, the result is 300 and not 304.
        m_nScrollX = std::min(m_nScrollX + nStep, m_nContentWidth - m_nViewWidth);
        RequestRedraw();
    }
    m_drag = p;
    ShowSelection();
}

void RichText::OnDoubleClick(i32 x, i32 y)
{
    if (!HasOption(RTO_SELECTABLE))
    {
        return;
    }
    const Point p = DocumentPoint(x, y);
    if (m_bDragging)
    {
        ClearSelection();
    }
    RichTextElement* e = ElementAtPoint(p.x, p.y);
    if (e == nullptr)
    {
        return;
    }
    // ShowSelection does nothing without this flag, so it is set for the length of this call and
    // cleared at the end.
    m_bDragging = true;
    if (e->Has(RTE_DOUBLE_BYTE))
    {
        // The one character: from the press before, to the other side of it.
        const RichTextElement* s = CaretElementAt(m_anchor.x, m_anchor.y);
        // Equal elements mean the press was on the left half, so the range must end at the next
        // element. Otherwise the anchor is already behind the character and the drag point goes to
        // its left side.
        if (e == s)
        {
            e = e->pNext;
        }
        if (e != nullptr)
        {
            m_drag = {e->nX, e->nY};
        }
        else if (s != nullptr)
        {
            m_drag = {s->nX + s->GetAdvance(), s->nY};
        }
        ShowSelection();
    }
    else
    {
        SelectWordAt(p.x, p.y);
    }
    m_bDragging = false;
}

void RichText::OnKeyDown(u32 nKey, u32 /*nFlags*/)
{
    if (!m_bDragging && nKey == KEY_C && host::IsKeyDown(host::VK_CONTROL))
    {
        Copy();
    }
}

// The reverse of what CaretPlaceFor does: with the canvas at 100 and scroll 10, a world x of 120
// becomes 30. Without a canvas the result is (0, 0).
Point RichText::DocumentPoint(i32 x, i32 y) const
{
    if (m_pTextCanvas == nullptr)
    {
        return {};
    }
    return {static_cast<i32>(x - m_pTextCanvas->GetLeft() + m_nScrollX),
            static_cast<i32>(y - m_pTextCanvas->GetTop() + m_nScrollY)};
}

// Frees the elements from pFrom up to but not including pTo; a null pTo means to the end, and pTo
// equal to pFrom means one element. Of a, b, c, d the range b to d frees b and c and leaves the
// caret element at d. pTo must not come before pFrom, or everything from pFrom on is freed.
void RichText::DeleteRange(RichTextElement* pFrom, RichTextElement* pTo)
{
    if (pFrom == nullptr)
    {
        return;
    }
    if (pTo == pFrom)
    {
        pTo = pFrom->pNext;
    }
    RichTextElement* pBefore = Unlink(pFrom);
    for (RichTextElement* e = pFrom; e != nullptr && e != pTo;)
    {
        // Read before FreeElement, since e is gone afterwards.
        RichTextElement* pNext = e->pNext;
        FreeElement(e);
        e = pNext;
    }
    if (pTo != nullptr)
    {
        Relink(pTo);
    }
    else
    {
        Recount();
    }
    // The old caret element may be among those freed, so it is taken from the list again.
    m_pCaretElement = pBefore != nullptr ? pBefore->pNext : m_pFirst;
}

// The pointers are used before ClearSelection sets them to null.
void RichText::DeleteSelection()
{
    DeleteRange(m_pSelectionStart, m_pSelectionEnd);
    ClearSelection();
}

// DeleteRange requests no redraw itself, so the key handlers finish with this.
void RichText::FinishDeletion()
{
    Recount();
    RequestRedraw();
}

// True tells the caller that the key has done its work. PlaceCaret brings back the caret that
// SelectRange had hidden, at the element DeleteRange left.
bool RichText::DeleteSelectionByKey()
{
    if (!HasSelection())
    {
        return false;
    }
    DeleteSelection();
    PlaceCaret(m_pCaretElement);
    FinishDeletion();
    return true;
}

void RichText::DeleteElement(RichTextElement* pElement)
{
    if (pElement != nullptr)
    {
        DeleteRange(pElement, pElement->pNext);
    }
}

void RichText::DeleteElementAt(i32 nIndex)
{
    DeleteElement(GetElementAt(nIndex));
}

void RichText::Backspace()
{
    // The selection is tried before IsCaretShown because the caret is hidden while a range is
    // selected; the other way round the key would do nothing then.
    if (m_pFirst == nullptr || DeleteSelectionByKey() || !IsCaretShown() || m_pCaretElement == m_pFirst)
    {
        return;
    }
    RichTextElement* p = m_pCaretElement != nullptr ? ElementBefore(m_pCaretElement) : m_pLast;
    if (p == nullptr)
    {
        return;
    }
    if (m_nScrollX > 0)
    {
        // The text before the caret gets shorter by this width, so the view moves back by as much:
        // 25 less 10 gives 15, while 6 less 10 stops at 0. The width must be read before
        // DeleteRange frees p.
        m_nScrollX = std::max(m_nScrollX - p->nWidth, 0);
    }
    DeleteRange(p, p->pNext);
    FinishDeletion();
}

void RichText::DeleteForward()
{
    if (m_pFirst == nullptr || DeleteSelectionByKey() || !IsCaretShown())
    {
        return;
    }
    // At the end of the text there is nothing in front of the caret to delete.
    if (m_pCaretElement != nullptr)
    {
        DeleteRange(m_pCaretElement, m_pCaretElement->pNext);
    }
    FinishDeletion();
}

// Takes out the first element that carries the object id; an unknown id changes nothing.
void RichText::RemoveObjectElement(u32 nObjectId, ObjectRemoval removal)
{
    RichTextElement* e = m_pFirst;
    while (e != nullptr && !(e->Has(RTE_OBJECT) && e->GetObjectId() == nObjectId))
    {
        e = e->pNext;
    }
    if (e == nullptr)
    {
        return;
    }
    if (removal == ObjectRemoval::Keep)
    {
        // Cleared before the deletion, so the freed element no longer refers to the object.
        e->SetObjectId(0);
    }
    DeleteRange(e, e->pNext);
}

// The element stays in the list; hit tests, selection bars and copied text pass over it. An
// embedded object is a node of its own and has to be hidden separately.
void RichText::HideElementAt(i32 nIndex)
{
    RichTextElement* e = GetElementAt(nIndex);
    if (e == nullptr)
    {
        return;
    }
    e->nFlags |= RTE_HIDDEN;
    if (EngineNode* pObject = e->Has(RTE_OBJECT) ? FindObjectById(e->GetObjectId()) : nullptr)
    {
        HideEmbedded(*pObject);
    }
}

void RichText::ShowElementAt(i32 nIndex)
{
    if (RichTextElement* e = GetElementAt(nIndex))
    {
        e->nFlags &= ~RTE_HIDDEN;
        // It was not drawn last time: no pixels of it to reuse.
        m_bReuseBoundSet = false;
    }
}

void RichText::ShowAllElements()
{
    for (RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        e->nFlags &= ~RTE_HIDDEN;
    }
    m_bReuseBoundSet = false;
}

// An embedded object contributes its holder's description in place of characters. Without a
// selection the result is empty.
std::string RichText::CollectSelectedText() const
{
    std::string text;
    for (const RichTextElement* e = m_pSelectionStart; e != nullptr && e != m_pSelectionEnd; e = e->pNext)
    {
        if (e->Has(RTE_HIDDEN))
        {
            continue;
        }
        if (e->IsCharacter())
        {
            // The length is given explicitly because a character may take more than one byte.
            text.append(reinterpret_cast<const char*>(e->content), e->GetByteCount());
        }
        else if (const auto* pHolder = FindChild<const ObjectHolder>(e->GetObjectId()))
        {
            text.append(pHolder->GetDescription());
        }
    }
    return text;
}

void RichText::Copy()
{
    // A password never leaves its box.
    if (m_bDragging || HasOption(RTO_PASSWORD) || !HasSelection())
    {
        return;
    }
    static_cast<void>(host::SetClipboardText(CollectSelectedText()));
}

void RichText::Paste()
{
    const std::string text = host::GetClipboardText();
    if (!text.empty())
    {
        AddText(text);
    }
}

} // namespace engine
