/*
 * Builds the canvases of a marked-up text box and keeps its content as a chain of pool-allocated
 * elements in document coordinates. Added text and objects become pending elements, are laid out,
 * and finish through AfterAdd and RequestRedraw; a new view size lays the whole chain out again
 * with the same line at the top. Create comes first: without a text canvas the adding and sizing
 * methods return at once. Embedded objects and links are held by id, so one that has gone is
 * simply not found. Events enter through OnEvent, which hands them on to the box's virtual
 * handlers.
 */
#include "engine/objects/widgets/RichText.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/DrawParams.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/LinkElement.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "engine/objects/widgets/RichTextObjects.h"
#include "engine/objects/widgets/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace engine
{

namespace
{

// The GameCore integer property with the default font size of texts, and its fallback.
constexpr int PROPERTY_FONT_SIZE = 5;
constexpr i32 DEFAULT_FONT_SIZE = 14;
// Links of the box's parts: the background is the body; the text canvas rides on it; the
// selection overlay and the caret ride on the text canvas. Each part goes with the one it rides
// on, the overlay too, so that a box removed leaves none of them behind.
constexpr u32 LINK_TEXT_CANVAS = 0x1980A3;
constexpr u32 LINK_SELECTION = 0x19C0A2 | LINK_OWNED;
// The z step from one layer to the next: a background at z 1.00 puts the text canvas at 1.01 and
// the selection overlay at 1.02. GetObjectDepth gives embedded objects the overlay's step too.
constexpr double PART_DEPTH = 0.01;
// A placeholder size: Create calls SetOptions while the view is still 0 x 0, and SetViewSize then
// gives the overlay its real size.
constexpr i32 SELECTION_INITIAL_SIZE = 10;
constexpr std::string_view INITIAL_FACES[] = {DEFAULT_FONT_FACE, "黑体", "幼圆"};
// What Clear keeps of the face table.
constexpr std::size_t KEPT_FACES = 2;

std::string_view UpToNul(std::string_view text)
{
    // Without a NUL, find answers npos and the minimum falls back to the whole length; "ab\0cd"
    // gives "ab".
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

} // namespace

RichText::RichText()
    : m_pPool(std::make_unique<MemoryPool>(static_cast<u32>(sizeof(RichTextElement)), ELEMENTS_PER_CHUNK))
{
}

// Needs the chain and the link map intact, as they hold the ids to remove. The elements' own
// memory goes with the pool afterwards.
RichText::~RichText()
{
    // Embedded objects and links are objects of the module of their own; only those placed on
    // the text canvas go with it.
    if (ObjectModule* pModule = GetNodeObjectModule())
    {
        for (const RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
        {
            if (e->Has(RTE_OBJECT))
            {
                pModule->RemoveObject(e->GetObjectId());
            }
        }
        for (const auto& [pStart, nLinkId] : m_links)
        {
            pModule->RemoveObject(nLinkId);
        }
    }
}

RichTextElement* RichText::NewElement()
{
    void* pBlock = m_pPool->Alloc(static_cast<u32>(sizeof(RichTextElement)));
    // Pool blocks are raw memory, so the element is constructed in place with its fields at their
    // defaults. No destructor is run when a block goes back to the pool or the pool is reset, so
    // an element must not own anything that needs one. Null means the pool gave no block, and
    // callers must check for it.
    return pBlock != nullptr ? new (pBlock) RichTextElement{} : nullptr;
}

// The order matters: the canvases come before SetOptions, which binds events to them and hangs the
// overlay and caret on them; the options come before SetViewSize, which takes off the room of a
// shown bar; Clear comes last and leaves the document empty with its scroll state reset.
void RichText::Create(i32 nWidth, i32 nHeight, u32 nOptions, i32 nCreationValue)
{
    m_nBoxWidth = nWidth;
    m_nBoxHeight = nHeight;
    EngineNode::Resize(nWidth, nHeight);
    m_pBackground = CreateText(nWidth, nHeight, BACKGROUND_COLOR);
    m_pTextCanvas = CreateText(nWidth, nHeight, TextPrimitive::TRANSPARENT_COLOR);
    if (m_pBackground == nullptr || m_pTextCanvas == nullptr)
    {
        // A null text canvas is the mark of a box that could not be built. AddText, AddObject and
        // SetViewSize test it, so it is nulled even when the background was the part that failed.
        m_pTextCanvas = nullptr;
        return;
    }
    m_pBackground->MoveTo(EngineNode::GetX(), EngineNode::GetY());
    m_pTextCanvas->MoveTo(EngineNode::GetX(), EngineNode::GetY());
    m_pTextCanvas->SetZ(m_pBackground->GetZ() + PART_DEPTH);
    // Characters are drawn one at a time at their laid-out place: never wrapped, and one that
    // reaches past the right edge is drawn as far as the canvas goes.
    FontStyle font = m_pTextCanvas->GetFontBlock();
    font.m_nWrap = 0;
    font.m_nRightMargin = -TextRenderer::MAX_FONT_SIZE;
    m_pTextCanvas->SetFontBlock(font);
    SetBody(m_pBackground, LINK_ALL);
    m_pBackground->AttachChild(m_pTextCanvas, LINK_TEXT_CANVAS);
    m_nCreationValue = nCreationValue;
    SetOptions(nOptions);
    SetViewSize(nWidth, nHeight);
    for (const std::string_view face : INITIAL_FACES)
    {
        AddFontFace(face);
    }
    const int nSize = GetIntProperty(PROPERTY_FONT_SIZE);
    // A property of zero or below counts as not set and gives 14.
    SetDefaultFontSize(nSize > 0 ? nSize : DEFAULT_FONT_SIZE);
    Clear();
}

// Replaces the whole option word and brings the parts in line with it. It may be called again on a
// live box: an existing overlay is kept and placed afresh, and bars or an extra object no longer
// asked for are removed.
void RichText::SetOptions(u32 nOptions)
{
    m_nOptions = nOptions;
    SetFocusable(Toggle::On);
    // Without a canvas the options are stored, but there are no parts to bind or build.
    if (m_pTextCanvas == nullptr)
    {
        return;
    }
    // The mouse is over the canvas, not the box itself, so the canvas passes its moves on to the
    // box under the same code, where OnEvent picks them up.
    m_pTextCanvas->BindEvent(EV_MOUSE_MOVE, GetId(), EV_MOUSE_MOVE, 0, 0);
    for (const u32 nCode : {EV_FOCUS_LOST, EV_WHEEL_UP, EV_WHEEL_DOWN})
    {
        BindEventToSelf(nCode);
    }
    EnableLinks(HasOption(RTO_LINKS) ? Toggle::On : Toggle::Off);
    if (HasOption(RTO_SELECTABLE))
    {
        EnableSelection(Toggle::On);
        if (m_pSelection == nullptr)
        {
            m_pSelection =
                CreateText(SELECTION_INITIAL_SIZE, SELECTION_INITIAL_SIZE, TextPrimitive::TRANSPARENT_COLOR);
        }
        if (m_pSelection != nullptr)
        {
            m_pSelection->MoveTo(m_pTextCanvas->GetX(), m_pTextCanvas->GetY());
            m_pSelection->SetZ(m_pTextCanvas->GetZ() + PART_DEPTH);
            m_pSelection->SetPenColor(SELECTION_COLOR, 1.0);
            m_pSelection->Show();
            m_pSelection->AddFlags(DRAW_INVERT);
            m_pTextCanvas->AttachChild(m_pSelection, LINK_SELECTION);
            // True when the options change after set-up. During Create the view is still 0 x 0,
            // and the overlay waits for SetViewSize.
            if (m_nViewWidth > 0 && m_nViewHeight > 0)
            {
                m_pSelection->ResizeCanvas(m_nViewWidth, m_nViewHeight);
                m_pSelection->Resize(m_nViewWidth, m_nViewHeight);
            }
            // The caret is made inside the selection branch, so RTO_EDIT without RTO_SELECTABLE
            // gives no caret.
            if (HasOption(RTO_EDIT))
            {
                CreateCaret();
            }
        }
    }
    if (HasOption(RTO_SCROLLBARS))
    {
        CreateScrollBars();
        UpdateScrollBars();
    }
    else
    {
        for (ScrollBar** ppBar : {&m_pVerticalBar, &m_pHorizontalBar})
        {
            // Removal is deferred, so the member pointer is nulled right after it; otherwise it
            // would outlive the bar.
            RemoveObject(*ppBar, Removal::Deferred);
            *ppBar = nullptr;
        }
        m_bVerticalBarShown = false;
        m_bHorizontalBarShown = false;
    }
    if (HasOption(RTO_EXTRA_OBJECT))
    {
        CreateExtraObject();
    }
    else
    {
        SetExtraObject(nullptr);
    }
}

// Passing the object already held keeps it, passing null removes it. Since the old one is looked
// up by id, one that was removed elsewhere is skipped.
void RichText::SetExtraObject(EngineNode* pObject)
{
    if (EngineNode* pOld = FindObjectById(m_nExtraObjectId); pOld != nullptr && pOld != pObject)
    {
        RemoveObject(pOld, Removal::Deferred);
    }
    m_nExtraObjectId = pObject != nullptr ? pObject->GetId() : 0;
}

// Changes the option bit itself, so a later SetOptions decides anew from its own RTO_LINKS.
void RichText::EnableLinks(Toggle on)
{
    m_nOptions = on == Toggle::On ? m_nOptions | RTO_LINKS : m_nOptions & ~RTO_LINKS;
    // A link shows the hand cursor in any box: a press on it reaches the box, selectable or not.
    if (on == Toggle::On && m_pTextCanvas != nullptr)
    {
        m_pTextCanvas->BindEvent(EV_LBUTTON_DOWN, GetId(), EV_LBUTTON_DOWN, 0, 0);
    }
}

// Takes the full size, a shown bar's room included, and works out the view from it. Positions are
// centres: with a width of 200 and a vertical bar 16 wide, the view is 184 wide and the canvas
// centre moves 8 to the left, which keeps the left edge in place. The bar's centre then lies 92 +
// 8 = 100 right of the canvas centre, filling the last 16 pixels.
void RichText::SetViewSize(i32 nWidth, i32 nHeight)
{
    if (m_pTextCanvas == nullptr || nWidth < 1 || nHeight < 1)
    {
        return;
    }
    const double fBoxX = GetX() + m_nTextOffsetX;
    const double fBoxY = GetY() + m_nTextOffsetY;
    const bool bBars = HasOption(RTO_SCROLLBARS);
    if (bBars && m_bVerticalBarShown && m_pVerticalBar != nullptr)
    {
        const double b = m_pVerticalBar->GetWidth();
        m_nViewWidth = std::max(static_cast<i32>(nWidth - b), 1);
        m_nViewHeight = nHeight;
        m_pTextCanvas->MoveTo(fBoxX - b / 2, fBoxY);
        m_pVerticalBar->MoveTo(m_pTextCanvas->GetX() + m_nViewWidth / 2.0 + b / 2, m_pTextCanvas->GetY());
        m_pVerticalBar->Resize(b, nHeight);
        m_pVerticalBar->Invalidate();
    }
    else if (bBars && m_bHorizontalBarShown && m_pHorizontalBar != nullptr)
    {
        const double b = m_pHorizontalBar->GetHeight();
        m_nViewWidth = nWidth;
        m_nViewHeight = std::max(static_cast<i32>(nHeight - b), 1);
        m_pTextCanvas->MoveTo(fBoxX, fBoxY - b / 2);
        m_pHorizontalBar->MoveTo(m_pTextCanvas->GetX(), m_pTextCanvas->GetY() + m_nViewHeight / 2.0 + b / 2);
        m_pHorizontalBar->Resize(nWidth, b);
        m_pHorizontalBar->Invalidate();
    }
    else
    {
        m_nViewWidth = nWidth;
        m_nViewHeight = nHeight;
        m_pTextCanvas->MoveTo(fBoxX, fBoxY);
    }
    for (TextPrimitive* pCanvas : {m_pTextCanvas, m_pSelection})
    {
        if (pCanvas != nullptr)
        {
            pCanvas->ResizeCanvas(m_nViewWidth, m_nViewHeight);
            pCanvas->Resize(m_nViewWidth, m_nViewHeight);
            pCanvas->Clear();
        }
    }
    // Must run before the layout below, which places elements by the widths and heights refreshed
    // here.
    UpdateEmbeddedObjects();
    UpdateClipRects();
    // The saved pixels belong to a canvas of the old size, so they are dropped and the painted
    // position is set to the value that rules out reuse.
    m_pixelBackup.clear();
    m_nPaintedScrollY = NO_PAINTED_SCROLL;

    if (m_pFirst == nullptr)
    {
        m_nContentWidth = 0;
        m_nContentHeight = 0;
        m_nScrollY = m_nTop;
    }
    else
    {
        // Taken before the layout, while the line tops still match the old scroll position. The
        // element serves as the anchor, because its line top changes with the new wrapping.
        const RichTextElement* pTopLine = LineAtY(m_nScrollY);
        // The layout state starts over because the whole chain is placed again from the document
        // top, not just newly added elements.
        m_nCursorX = 0;
        m_nCursorY = m_nTop;
        m_nOpenLineHeight = 0;
        m_nLineCount = 0;
        const Point cursor = Layout(0, m_nTop, m_pFirst, m_nElementCount);
        m_nCursorX = cursor.x;
        m_nCursorY = cursor.y;
        // The line that was at the top stays there; a position below everything is clamped.
        m_nScrollY = pTopLine != nullptr ? pTopLine->nLineTop : m_nScrollY;
        // Measured from the document top, which need not be 0: a top of 300 and a last bottom of
        // 900 give a height of 600.
        m_nContentHeight = m_pLast->GetBottom() - m_nTop;
        // A single line can run past the view, so its width is the furthest right edge reached and
        // does not shrink here; wrapped text is as wide as the view.
        m_nContentWidth = HasOption(RTO_SINGLE_LINE)
                              ? std::max(m_nContentWidth, m_pLast->nX + m_pLast->nWidth)
                              : m_nViewWidth;
        // Trimming can free elements at the top, so from here on pTopLine is compared with null
        // but no longer read through.
        TrimAndPad();
        if (pTopLine == nullptr)
        {
            ScrollTo(m_nScrollY);
        }
        AfterAdd();
    }
    UpdateClipRects();
    Repaint(PixelReuse::Off);
}

void RichText::SetTextOffset(i32 x, i32 y)
{
    m_nTextOffsetX = x;
    m_nTextOffsetY = y;
    // SetViewSize takes a shown bar off by itself, so it must be given the full size. With a view
    // of 184 and a bar of 16 it gets 200 and arrives at 184 again; given 184, the view would
    // shrink to 168 and go on shrinking with each call.
    SetViewSize(FullViewWidth(), FullViewHeight());
}

i32 RichText::FullViewWidth() const
{
    const bool bBar = HasOption(RTO_SCROLLBARS) && m_bVerticalBarShown && m_pVerticalBar != nullptr;
    return bBar ? static_cast<i32>(m_nViewWidth + m_pVerticalBar->GetWidth()) : m_nViewWidth;
}

i32 RichText::FullViewHeight() const
{
    // The vertical bar rules the horizontal one out, matching the order of the branches in
    // SetViewSize; otherwise height would be added that was never taken off.
    const bool bBar = HasOption(RTO_SCROLLBARS) && !m_bVerticalBarShown && m_bHorizontalBarShown &&
                      m_pHorizontalBar != nullptr;
    return bBar ? static_cast<i32>(m_nViewHeight + m_pHorizontalBar->GetHeight()) : m_nViewHeight;
}

void RichText::SetMaxLines(i32 nLines)
{
    m_nMaxLines = nLines;
    TrimAndPad();
}

// Sets the current style, which later text starts from; elements already in the chain are not
// touched. An existing caret takes the colour too.
void RichText::SetDefaultColor(u32 nColor)
{
    m_style.nColor = nColor;
    if (m_pCaret != nullptr)
    {
        SetCaretColor(nColor);
    }
}

void RichText::SetDefaultFontSize(i32 nSize)
{
    m_style.font.nSize = nSize;
}

void RichText::ResetStyleTo(u32 nColor, i32 nSize, std::string_view face)
{
    SetDefaultColor(nColor);
    m_style.font.nSize = nSize;
    // Clears these three bits alone; other style bits stay as they are.
    m_style.nStyleBits &= ~(RTE_BOLD | RTE_ITALIC | RTE_UNDERLINE);
    if (m_style.font.GetFaceName() != face)
        m_style.font.SetFaceName(face);
}

void RichText::SetLineSpacing(i32 nPixels)
{
    // Stored negative whatever the sign given, so 4 and -4 both become -4.0. That keeps a pixel
    // gap apart from the positive DEFAULT_LINE_GAP.
    m_fLineGap = -std::abs(static_cast<double>(nPixels));
}

// In an edit box new text replaces the selection, so the selection is deleted before the markup is
// split and the text goes in where it was. Text that is empty, or that starts with a NUL, returns
// before that and leaves the selection alone.
void RichText::AddText(std::string_view text)
{
    text = UpToNul(text);
    if (text.empty() || m_pTextCanvas == nullptr)
    {
        return;
    }
    if (HasSelection() && HasOption(RTO_EDIT))
    {
        DeleteSelection();
    }
    else if (!HasOption(RTO_EDIT))
    {
        // A null caret element stands for the end of the chain, so the text is appended even if a
        // click had set the caret elsewhere.
        m_pCaretElement = nullptr;
    }
    SplitMarkup(text);
    AfterAdd();
    RequestRedraw();
}

// pText must be an event block, since it is handed to FreeEventBlock. The text is parsed in full
// before that, so nothing may keep a view into it after AddText returns. An empty text adds
// nothing, but its block is still freed.
void RichText::AddTextAndFree(const char* pText)
{
    if (pText == nullptr)
    {
        return;
    }
    AddText(pText);
    if (ObjectModule* pModule = GetObjectModule())
    {
        pModule->FreeEventBlock(reinterpret_cast<uintptr_t>(pText));
    }
}

void RichText::AddObject(EngineNode* pObject)
{
    if (pObject == nullptr || m_pTextCanvas == nullptr)
    {
        return;
    }
    // An object too large for the view is asked to fit before its element is made, so that the
    // element is made from the fitted object.
    if (EmbeddedWidth(*pObject) > m_nViewWidth || EmbeddedHeight(*pObject) > m_nViewHeight)
    {
        pObject->OnEvent(MakeEngineEvent(0, CMD_FIT_TO_VIEW, static_cast<uintptr_t>(m_nViewWidth),
                                         static_cast<uintptr_t>(m_nViewHeight)));
    }
    // As with text: a box that is not edited takes objects at its end, wherever it was clicked.
    if (HasSelection() && HasOption(RTO_EDIT))
    {
        DeleteSelection();
    }
    else if (!HasOption(RTO_EDIT))
    {
        m_pCaretElement = nullptr;
    }
    // The pending chain starts empty so that LayoutPending places this element alone. If the pool
    // has no block left, the chain stays empty and the object is not embedded.
    m_pPendingFirst = nullptr;
    m_pPendingLast = nullptr;
    m_nPendingCount = 0;
    if (RichTextElement* pElement = MakeObjectElement(*pObject))
    {
        AppendElement(pElement);
    }
    LayoutPending();
    AfterAdd();
    RequestRedraw();
}

// Tells the embedded objects the view size and then reads back the size they settled on, in that
// order, since the answer may change it. Positions are not updated here, so a layout has to
// follow. An element whose object is no longer found keeps its old size.
void RichText::UpdateEmbeddedObjects()
{
    for (RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        EngineNode* pObject = e->Has(RTE_OBJECT) ? FindObjectById(e->GetObjectId()) : nullptr;
        if (pObject == nullptr)
        {
            continue;
        }
        pObject->OnEvent(MakeEngineEvent(pObject->GetId(), CMD_FIT_TO_VIEW,
                                         static_cast<uintptr_t>(m_nViewWidth),
                                         static_cast<uintptr_t>(m_nViewHeight)));
        e->nWidth = static_cast<u16>(EmbeddedWidth(*pObject));
        e->nHeight = static_cast<u16>(EmbeddedHeight(*pObject));
    }
}

Rect RichText::GetTextCanvasRect() const
{
    if (m_pTextCanvas == nullptr)
    {
        return {};
    }
    // Whole-number halves, rounded up for an odd size: a view 101 wide around x = 200 gives 51 and
    // spans 149 to 251, while one 100 wide gives 50 and spans 150 to 250.
    const double fHalfW = (m_nViewWidth + 1) / 2;
    const double fHalfH = (m_nViewHeight + 1) / 2;
    const double cx = m_pTextCanvas->GetX();
    const double cy = m_pTextCanvas->GetY();
    return {static_cast<i32>(cx - fHalfW), static_cast<i32>(cy - fHalfH), static_cast<i32>(cx + fHalfW),
            static_cast<i32>(cy + fHalfH)};
}

// The rectangle is in world coordinates, so this must run again whenever the canvas moves or
// changes size; otherwise the text and the placed objects would be clipped to the old place.
void RichText::UpdateClipRects()
{
    if (m_pTextCanvas == nullptr)
    {
        return;
    }
    const Rect rect = GetTextCanvasRect();
    m_pTextCanvas->SetRect(rect);
    for (const u32 nId : m_placedObjects)
    {
        if (EngineNode* pObject = FindObjectById(nId))
        {
            SetEmbeddedRect(*pObject, rect);
        }
    }
}

// Takes the chain off from its first element and links it back in, which sends the same elements
// through the layout again. An empty box has nothing to do.
void RichText::RelayoutAll()
{
    if (m_pFirst != nullptr)
    {
        RichTextElement* pFirst = m_pFirst;
        static_cast<void>(Unlink(pFirst));
        Relink(pFirst);
    }
}

void RichText::RemoveObjectById(u32 nId)
{
    if (EngineNode* pObject = FindObjectById(nId))
    {
        RemoveObject(pObject, Removal::Deferred);
    }
}

// Removes the objects but leaves their elements in the chain, still carrying the ids; Clear drops
// the chain straight after. The link map is keyed by element address, so it has to be emptied
// before those addresses go back to the pool.
void RichText::RemoveEmbeddedObjects()
{
    for (const RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (e->Has(RTE_OBJECT))
        {
            RemoveObjectById(e->GetObjectId());
        }
    }
    for (const auto& [pStart, nLinkId] : m_links)
    {
        RemoveObjectById(nLinkId);
    }
    m_links.clear();
}

// The objects go first, because finding them means walking the chain that is dropped below.
// Options, current style, view size and line limit are kept. Element pointers obtained earlier are
// invalid afterwards.
void RichText::Clear()
{
    ClearCanvasAndPlacedObjects();
    ClearSelection();
    RemoveEmbeddedObjects();
    m_nCursorX = 0;
    m_nCursorY = 0;
    m_nTop = 0;
    m_nScrollX = 0;
    m_nScrollY = 0;
    m_nPaintedScrollX = 0;
    m_nPaintedScrollY = NO_PAINTED_SCROLL;
    m_bReuseBoundSet = false;
    m_nContentWidth = 0;
    m_nContentHeight = 0;
    m_nOpenLineHeight = 0;
    m_nLineCount = 0;
    m_nElementCount = 0;
    m_pCaretElement = nullptr;
    m_pFirst = nullptr;
    m_pLast = nullptr;
    m_pPendingFirst = nullptr;
    m_pPendingLast = nullptr;
    m_nPendingCount = 0;
    m_nHoveredLinkId = 0;
    // Five faces become two, while a single one stays. GetFace answers null from the new count on,
    // though the array is not wiped.
    m_nFaceCount = std::min(m_nFaceCount, KEPT_FACES);
    if (m_pTextCanvas != nullptr)
    {
        m_pTextCanvas->Clear();
        m_pTextCanvas->Invalidate();
    }
    // Gives the blocks back in one go instead of through FreeElement, which is possible because
    // the members pointing at elements were nulled above.
    m_pPool->Reset();
    UpdateScrollBars();
    if (IsCaretShown())
    {
        PlaceCaret(nullptr);
    }
}

// Does not repair the chain or the counts: that is the caller's part. pNext must still name the
// following element at this point, because the caret may move to it.
void RichText::FreeElement(RichTextElement* pElement)
{
    if (pElement == nullptr)
    {
        return;
    }
    if (pElement->Has(RTE_OBJECT))
    {
        RemoveObjectById(pElement->GetObjectId());
    }
    // The map holds a link under its start element alone, so freeing a later character of the link
    // leaves the LinkElement in place.
    if (pElement->Has(RTE_LINK) && pElement->Has(RTE_LINK_START))
    {
        if (const auto it = m_links.find(pElement); it != m_links.end())
        {
            RemoveObjectById(it->second);
            m_links.erase(it);
        }
    }
    // Nothing may point at the element once its block is back in the pool.
    if (m_pCaretElement == pElement)
    {
        m_pCaretElement = pElement->pNext;
    }
    // Losing either end drops the whole selection, since a range needs both.
    if (m_pSelectionStart == pElement || m_pSelectionEnd == pElement)
    {
        ClearSelection();
    }
    m_pPool->Free(pElement);
}

void RichText::OnFocusLost()
{
    // Sends the caret back to the end of the text, so what is added while the box is out of focus
    // is appended.
    m_pCaretElement = nullptr;
    HideCaret();
    if (HasOption(RTO_HIDE_ON_BLUR))
    {
        Hide();
        Invalidate();
    }
}

double RichText::GetObjectDepth() const
{
    return m_pTextCanvas != nullptr ? m_pTextCanvas->GetZ() + PART_DEPTH : 0.0;
}

RichTextElement* RichText::GetElementAt(i32 nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nElementCount)
    {
        return nullptr;
    }
    RichTextElement* e = m_pFirst;
    for (i32 i = 0; i < nIndex && e != nullptr; ++i)
    {
        e = e->pNext;
    }
    return e;
}

const char* RichText::GetFace(std::size_t nIndex) const
{
    return nIndex < m_nFaceCount ? m_faces[nIndex].data() : nullptr;
}

// Compares addresses and does not read through pElement, so a pointer to an element that has since
// gone can still be asked about. The cost grows with the length of the chain.
bool RichText::IsInChain(const RichTextElement* pElement) const
{
    for (const RichTextElement* e = m_pFirst; e != nullptr; e = e->pNext)
    {
        if (e == pElement)
        {
            return true;
        }
    }
    return false;
}

Point RichText::EventPoint(const EngineEvent& event) const
{
    const auto* pInput = reinterpret_cast<const InputState*>(event.p2);
    if (pInput == nullptr)
    {
        return {};
    }
    // The input state holds view coordinates; the box's parts lie in the world.
    const Rect screen = GetScreenRect();
    // With the screen's left at 100 and its top at 50, a mouse at 10, 20 becomes the world point
    // 110, 70.
    return {pInput->mouseX + screen.left, pInput->mouseY + screen.top};
}

void RichText::OnScrollChanged(const EngineEvent& event)
{
    if (event.p1 != 0)
    {
        const double fPosition = *reinterpret_cast<const double*>(event.p1);
        // The bar counts from the top of the content, the scroll position in document coordinates:
        // with a document top of 300, a bar position of 120.7 scrolls to 420.
        ScrollTo(m_nTop + static_cast<i32>(fPosition));
    }
}

int RichText::OnEvent(const EngineEvent& event)
{
    const Point point = EventPoint(event);
    switch (event.nCode)
    {
    case EV_MOUSE_MOVE:
        OnMouseMove(point.x, point.y);
        return 1;
    case EV_LBUTTON_DOWN:
        OnButtonDown(point.x, point.y);
        return 1;
    case EV_LBUTTON_UP:
        OnButtonUp(point.x, point.y);
        return 1;
    case EV_LBUTTON_DRAG:
        // Without RTO_SELECTABLE a drag still counts as handled but selects nothing.
        if (HasOption(RTO_SELECTABLE))
        {
            OnDrag(point.x, point.y);
        }
        return 1;
    case EV_LBUTTON_DBLCLK:
        OnDoubleClick(point.x, point.y);
        return 1;
    case EV_WHEEL_UP:
    case EV_SCROLL_LINE_UP:
    case EV_SCROLL_PAGE_UP: // the left arrow of a horizontal bar
        ScrollLineUp();
        return 1;
    case EV_WHEEL_DOWN:
    case EV_SCROLL_LINE_DOWN:
    case EV_SCROLL_PAGE_DOWN: // the right arrow of a horizontal bar
        ScrollLineDown();
        return 1;
    case EV_KEY_DOWN:
        if (const auto* pInput = reinterpret_cast<const InputState*>(event.p2))
        {
            OnKeyDown(pInput->keyDown, pInput->keyFlags);
        }
        return 1;
    case EV_FOCUS_LOST:
        OnFocusLost();
        return 1;
    case EV_SCROLL_CHANGED:
        OnScrollChanged(event);
        return 0;
    // Both codes hand over a text block that the box now owns; AddTextAndFree releases it.
    case EV_FREE_PARAM:
    case CMD_RICH_ADD_TEXT:
        AddTextAndFree(reinterpret_cast<const char*>(event.p1));
        return 1;
    case CMD_RICH_REPAINT:
        Repaint(PixelReuse::On);
        return 1;
    case CMD_RICH_COPY:
        Copy();
        return 1;
    case CMD_RICH_POINT:
        OnPointCommand(static_cast<i32>(event.p1), static_cast<i32>(event.p2));
        return 1;
    case CMD_RICH_CLEAR:
        Clear();
        return 1;
    case CMD_RICH_OPEN_TEXT:
        // The pointer comes from outside and its element may have been trimmed or cleared
        // meanwhile, so it is looked up in the chain before it is used.
        if (const auto* pElement = reinterpret_cast<const RichTextElement*>(event.p1); IsInChain(pElement))
        {
            OpenElementText(pElement);
        }
        return 0;
    case ObjectHolder::CMD_HOLDER_CLICKED:
        if (event.p1 != 0)
        {
            // The address lives in the event block, so OpenUrl has to be done with it before the
            // block is freed below.
            OpenUrl(reinterpret_cast<const char*>(event.p1));
            if (ObjectModule* pModule = GetObjectModule())
            {
                pModule->FreeEventBlock(event.p1);
            }
        }
        return 0;
    default:
        return Control::OnEvent(event);
    }
}

void RichText::MoveBy(double dx, double dy)
{
    Control::MoveBy(dx, dy);
    // Moving the box moves its canvas, and the clip rectangles, being in world coordinates, have
    // to follow.
    UpdateClipRects();
}

void RichText::Scale(double sx, double sy)
{
    Control::Scale(sx, sy);
    // The view is the new size less a shown bar, which SetViewSize takes off itself.
    SetViewSize(static_cast<i32>(GetWidth()), static_cast<i32>(GetHeight()));
}

void RichText::SetDraggable(Toggle /*on*/)
{
    if (m_pBackground != nullptr)
    {
        m_pBackground->BindEvent(EV_LBUTTON_DRAG, GetId(), EV_DRAG_MOVE, 0, 0);
    }
}

} // namespace engine
