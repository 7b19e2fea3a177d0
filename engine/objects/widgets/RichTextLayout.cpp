// The layout of RichText: elements into lines in document coordinates, the chain's cuts and
// joins for edits, and the lines that drop off the top.
#include "engine/objects/widgets/RichText.h"

#include <algorithm>
#include <cmath>

namespace engine
{

i32 RichText::LineGap(i32 nLineHeight) const
{
    return m_fLineGap >= 0.0 ? static_cast<i32>(nLineHeight * m_fLineGap) : static_cast<i32>(-m_fLineGap);
}

i32 RichText::NextLineTop(i32 y, i32 nLineHeight) const
{
    if (m_fLineGap >= 0.0)
    {
        return static_cast<i32>(std::trunc(y + nLineHeight * (1.0 + m_fLineGap)));
    }
    return static_cast<i32>(std::trunc(y + nLineHeight - m_fLineGap));
}

RichTextElement* RichText::NextVisibleElement(RichTextElement* pElement) const
{
    if (pElement == nullptr)
    {
        return nullptr;
    }
    RichTextElement* e = pElement->pNext;
    const RichTextElement* pBefore = pElement;
    while (e != nullptr && e->Has(RTE_HIDDEN))
    {
        e->nX = pBefore->nX;
        e->nY = pBefore->nY;
        e->nLineTop = pBefore->nLineTop;
        pBefore = e;
        e = e->pNext;
    }
    return e;
}

RichTextElement* RichText::FirstVisibleFrom(RichTextElement* pFirst, i32 x, i32 y) const
{
    if (pFirst == nullptr || !pFirst->Has(RTE_HIDDEN))
    {
        return pFirst;
    }
    // Hidden elements at the start take the place where the layout starts.
    pFirst->nX = x;
    pFirst->nY = y;
    pFirst->nLineTop = y;
    return NextVisibleElement(pFirst);
}

RichTextElement* RichText::LineAtY(i32 y) const
{
    for (RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (!e->Has(RTE_HIDDEN) && e->GetBottom() > y)
        {
            return e;
        }
    }
    return nullptr;
}

RichTextElement* RichText::ElementAtPoint(i32 x, i32 y) const
{
    for (RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (e->Has(RTE_HIDDEN))
        {
            continue;
        }
        const bool bInX = e->nX <= x && x < e->nX + e->GetAdvance();
        const bool bInY = e->nLineTop <= y && y < e->GetBottom() + LineGap(e->GetLineHeight());
        if (bInX && bInY)
        {
            return e;
        }
    }
    return nullptr;
}

Point RichText::Layout(i32 x, i32 y, RichTextElement* pFirst, i32 nCount)
{
    return HasOption(RTO_SINGLE_LINE) ? LayoutSingleLine(x, y, pFirst, nCount)
                                      : LayoutLines(x, y, pFirst, nCount);
}

i32 RichText::PlaceLine(RichTextElement* pFirst, const RichTextElement* pEnd, i32 x, i32 y, i32 nLineHeight)
{
    const RichTextElement* pPlaced = nullptr;
    for (RichTextElement* e = pFirst; e != nullptr && e != pEnd; e = e->pNext)
    {
        // A hidden element takes the place of the element before it, now that that one is placed.
        if (e->Has(RTE_HIDDEN))
        {
            e->nX = pPlaced != nullptr ? pPlaced->nX : x;
            e->nY = pPlaced != nullptr ? pPlaced->nY : y;
            e->nLineTop = y;
            continue;
        }
        e->nX = x;
        e->nLineTop = y;
        e->nY = y + nLineHeight - e->nHeight;
        x += e->GetAdvance();
        pPlaced = e;
    }
    return x;
}

Point RichText::LayoutLines(i32 x, i32 y, RichTextElement* pFirst, i32 nCount)
{
    RichTextElement* e = FirstVisibleFrom(pFirst, x, y);
    const i32 nOpenHeight = m_nOpenLineHeight;
    i32 h = nOpenHeight;
    i32 w = x;
    // The first line may continue the open line of an earlier call, whose start is placed.
    bool bContinuing = x != 0;
    RichTextElement* pLineStart = e;
    bool bNewline = false;
    // Places the line from its start up to end; a continued line that grew taller is placed
    // again from its first element, so that all of it shares the new bottom edge.
    const auto placeLine = [&](const RichTextElement* pEnd)
    {
        if (bContinuing && h > nOpenHeight)
        {
            if (RichTextElement* pStart = ElementAtPoint(0, y))
            {
                pLineStart = pStart;
                // Its old pixels are no longer where the line now is.
                LowerReuseBound(0, y - 1);
                x = 0;
            }
        }
        x = PlaceLine(pLineStart, pEnd, x, y, h);
    };
    for (i32 n = 0; n < nCount && e != nullptr; ++n)
    {
        // An element that does not fit the open line starts a new one; one wider than the view
        // gets a line of its own.
        if (w > 0 && w + e->GetAdvance() > m_nViewWidth)
        {
            ++m_nLineCount;
            w = 0;
            x = 0;
            y = NextLineTop(y, h);
            h = 0;
            bContinuing = false;
            pLineStart = e;
        }
        w += e->GetAdvance();
        h = std::max<i32>(h, e->nHeight);
        bNewline = bNewline || e->Has(RTE_NEWLINE);
        e = NextVisibleElement(e);
        if ((e != nullptr && w + e->GetAdvance() > m_nViewWidth) || bNewline)
        {
            placeLine(e);
            ++m_nLineCount;
            y = NextLineTop(y, h);
            x = 0;
            h = 0;
            w = 0;
            bNewline = false;
            bContinuing = false;
            pLineStart = e;
        }
    }
    placeLine(e);
    m_nContentWidth = std::max(m_nContentWidth, x);
    m_nOpenLineHeight = h;
    return {x, y};
}

Point RichText::LayoutSingleLine(i32 x, i32 y, RichTextElement* pFirst, i32 nCount)
{
    m_nOpenLineHeight = m_nViewHeight;
    RichTextElement* e = FirstVisibleFrom(pFirst, x, y);
    for (i32 n = 0; n < nCount && e != nullptr; ++n, e = NextVisibleElement(e))
    {
        e->nX = x;
        // Bottom-aligned one pixel above the view's lower edge.
        e->nY = std::max(e->nLineTop - e->nHeight + m_nViewHeight - 1, 0);
        e->nLineTop = y;
        x += e->GetAdvance();
    }
    m_nContentWidth = std::max(m_nContentWidth, x);
    return {x, y};
}

void RichText::LayoutPending()
{
    if (m_pPendingFirst == nullptr)
    {
        return;
    }
    if (m_pCaretElement != nullptr && m_pFirst != nullptr && m_pFirst != m_pPendingFirst)
    {
        // Text goes in before the caret: the tail is cut off, the new text joined and laid
        // out, the tail joined after it.
        RichTextElement* pTail = m_pCaretElement;
        static_cast<void>(Unlink(pTail));
        Relink(m_pPendingFirst);
        Relink(pTail);
        TrimAndPad();
        return;
    }
    if (m_pLast != nullptr)
    {
        m_pLast->pNext = m_pPendingFirst;
    }
    const Point cursor = Layout(m_nCursorX, m_nCursorY, m_pPendingFirst, m_nPendingCount);
    m_nCursorX = cursor.x;
    m_nCursorY = cursor.y;
    m_nElementCount += m_nPendingCount;
    m_pLast = m_pPendingLast;
    m_nContentHeight = m_pLast->GetBottom() - m_nTop;
    TrimAndPad();
}

RichTextElement* RichText::ElementBefore(const RichTextElement* pElement) const
{
    RichTextElement* pBefore = nullptr;
    for (RichTextElement* e = m_pFirst; e != nullptr && e != pElement; e = e->pNext)
    {
        pBefore = e;
    }
    return pBefore;
}

RichTextElement* RichText::Unlink(RichTextElement* pElement)
{
    if (pElement == nullptr)
    {
        return nullptr;
    }
    for (const RichTextElement* e = pElement; e != nullptr; e = e->pNext)
    {
        --m_nElementCount;
    }
    if (pElement == m_pFirst)
    {
        m_bReuseBoundSet = false;
        m_nCursorX = 0;
        m_nCursorY = m_nTop;
        m_nOpenLineHeight = 0;
        m_pFirst = nullptr;
        m_pLast = nullptr;
        return nullptr;
    }
    // Everything from the cut on may move: its old pixels are not to be reused.
    LowerReuseBound(pElement->nX - 1, pElement->nLineTop);
    RichTextElement* pBefore = ElementBefore(pElement);
    m_nCursorX = pElement->nX;
    m_nCursorY = pElement->nLineTop;
    // The open line is the cut element's: its height is that of the element before only when
    // both share the line.
    m_nOpenLineHeight = pBefore->nLineTop == pElement->nLineTop ? pBefore->GetLineHeight() : 0;
    m_pLast = pBefore;
    pBefore->pNext = nullptr;
    return pBefore;
}

void RichText::Relink(RichTextElement* pChain)
{
    if (pChain == nullptr)
    {
        return;
    }
    if (m_pLast != nullptr)
    {
        m_pLast->pNext = pChain;
    }
    else
    {
        m_pFirst = pChain;
    }
    i32 nLength = 0;
    RichTextElement* pEnd = pChain;
    for (RichTextElement* e = pChain; e != nullptr; e = e->pNext)
    {
        ++nLength;
        pEnd = e;
    }
    const Point cursor = Layout(m_nCursorX, m_nCursorY, pChain, nLength);
    m_nCursorX = cursor.x;
    m_nCursorY = cursor.y;
    m_nElementCount += nLength;
    m_pLast = pEnd;
    Recount();
}

void RichText::Recount()
{
    m_nLineCount = 0;
    m_nContentWidth = 0;
    m_nElementCount = 0;
    const RichTextElement* pPrevious = nullptr;
    for (const RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        ++m_nElementCount;
        if (e->Has(RTE_HIDDEN))
        {
            continue;
        }
        if (pPrevious != nullptr && pPrevious->nLineTop != e->nLineTop)
        {
            ++m_nLineCount;
        }
        m_nContentWidth = std::max(m_nContentWidth, e->nX + e->GetAdvance());
        pPrevious = e;
    }
    m_nContentHeight = pPrevious != nullptr ? pPrevious->GetBottom() - m_nTop : 0;
}

void RichText::TrimAndPad()
{
    while (m_nLineCount > m_nMaxLines)
    {
        const i32 nBefore = m_nLineCount;
        RemoveFirstLine();
        if (m_nLineCount == nBefore)
        {
            break;
        }
    }
    if (m_nContentHeight > m_nViewHeight && m_pLast != nullptr)
    {
        if (HasOption(RTO_EDIT))
        {
            // Room for the line the caret may open below the last one.
            const i32 nLine = m_pLast->GetLineHeight();
            m_nContentHeight += std::max(nLine + LineGap(nLine), m_nBottomMargin);
        }
        else
        {
            m_nContentHeight += m_nBottomMargin;
        }
    }
    if (m_nContentHeight < m_nViewHeight)
    {
        m_nScrollY = m_nTop;
    }
}

void RichText::RemoveFirstLine()
{
    if (m_nLineCount <= 1 || m_pFirst == nullptr)
    {
        return;
    }
    // The first line is that of the first shown element; hidden elements on it take its place.
    const RichTextElement* pShown = m_pFirst;
    while (pShown != nullptr && pShown->Has(RTE_HIDDEN))
    {
        pShown = pShown->pNext;
    }
    if (pShown == nullptr)
    {
        return;
    }
    const i32 nBottom = pShown->GetBottom();
    const i32 nLineTop = pShown->nLineTop;
    RichTextElement* e = m_pFirst;
    bool bBeforeShown = true;
    while (e != nullptr && (bBeforeShown || e->nLineTop == nLineTop))
    {
        bBeforeShown = bBeforeShown && e != pShown;
        RichTextElement* pNext = e->pNext;
        m_pFirst = pNext;
        FreeElement(e);
        --m_nElementCount;
        e = pNext;
    }
    if (m_pFirst == nullptr)
    {
        m_pLast = nullptr;
    }
    m_nContentHeight -= nBottom - m_nTop;
    m_nTop = nBottom;
    m_nScrollY = std::max(m_nScrollY, nBottom);
    --m_nLineCount;
}

} // namespace engine
