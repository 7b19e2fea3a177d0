#pragma once

#include "engine/core/Rect.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "engine/objects/widgets/RichTextElement.h"
#include "engine/objects/widgets/RichTextStyle.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "host/Types.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class LinkElement;
class MemoryPool;

// Option bits of a rich-text box.
constexpr u32 RTO_SCROLLBARS = 0x1;
constexpr u32 RTO_AUTOSCROLL = 0x2;
constexpr u32 RTO_SELECTABLE = 0x4;
constexpr u32 RTO_EXTRA_OBJECT = 0x8;
constexpr u32 RTO_BACK_IMAGE = 0x100;
constexpr u32 RTO_BACK_COLOR = 0x200;
constexpr u32 RTO_LINKS = 0x400;
constexpr u32 RTO_URL_LOAD = 0x800;
constexpr u32 RTO_SINGLE_LINE = 0x2000;
constexpr u32 RTO_EDIT = 0x4000;
constexpr u32 RTO_AUTO_HEIGHT = 0x8000;
constexpr u32 RTO_PASSWORD = 0x10000;
constexpr u32 RTO_IMMEDIATE = 0x20000;
constexpr u32 RTO_HISTORY = 0x40000;
constexpr u32 RTO_HIDE_ON_BLUR = 0x80000;
constexpr u32 RTO_NOTIFY = 0x100000;

// The engine's box of marked-up text: texts in the rich-text markup become a chain of elements
// (characters and embedded objects), laid out in lines in document coordinates and shown at the
// box's scroll position on a text canvas over a background canvas. Old lines drop off the top
// past the maximum line count. With RTO_SELECTABLE the user selects and copies text; with
// RTO_EDIT as well text goes in at a caret. Link texts open web pages in the desktop's browser.
class RichText : public Control
{
public:
    // What the box handles besides the input codes, each {box id, code, p1, 0}.
    enum Command : u32
    {
        CMD_RICH_REPAINT = 80000002,
        CMD_RICH_COPY = 80000003,
        CMD_RICH_POINT = 80000004,
        CMD_RICH_CLEAR = 80000005,
        // p1: an element of this box's chain; anything else is ignored.
        CMD_RICH_OPEN_TEXT = 80000006,
        // p1: an event block (ObjectModule::NewEventBlock) with a NUL-terminated text, freed here.
        CMD_RICH_ADD_TEXT = 80000008
    };

    enum class PixelReuse
    {
        Off,
        On
    };

    enum class ObjectRemoval
    {
        Keep,
        Remove
    };

    static constexpr u32 DEFAULT_OPTIONS = RTO_AUTOSCROLL | RTO_BACK_COLOR;
    static constexpr i32 DEFAULT_MAX_LINES = 1000;
    static constexpr i32 DEFAULT_MAX_TAG_SIZE = 1000;
    static constexpr double DEFAULT_LINE_GAP = 0.2;
    static constexpr std::size_t MAX_FACES = 20;
    static constexpr u32 BACKGROUND_COLOR = 0xFFFFFF;
    static constexpr u32 SELECTION_COLOR = 0x7CA781;
    // Coalesced repaints follow a change by this much.
    static constexpr u32 REPAINT_DELAY_MS = 5;
    // The painted scroll position after Clear: the next repaint reuses nothing.
    static constexpr i32 NO_PAINTED_SCROLL = 0xF000000;
    static constexpr u32 ELEMENTS_PER_CHUNK = 1024;

    RichText();
    ~RichText() override;

    using EngineNode::AddObject;
    // The registration hook stays beside the box's own Create.
    using EngineNode::Create;

    // Set-up. Register the box with its owner first.
    virtual void Create(i32 nWidth, i32 nHeight, u32 nOptions, i32 nCreationValue);
    void SetOptions(u32 nOptions);
    void EnableLinks(Toggle on);
    // Lays the box out for a view of that size (less a shown scroll bar); below 1 is ignored.
    virtual void SetViewSize(i32 nWidth, i32 nHeight);
    void SetTextOffset(i32 x, i32 y);
    virtual void SetMaxLines(i32 nLines);
    void SetDefaultColor(u32 nColor);
    void SetDefaultFontSize(i32 nSize);
    // The style the next added text starts with: that colour, face and size, neither bold,
    // italic nor underlined.
    void ResetStyleTo(u32 nColor, i32 nSize, std::string_view face);
    // The largest size a size tag may set; larger values are cut to it.
    void SetMaxFontSize(i32 nSize) { m_nMaxTagSize = nSize; }
    // A fixed gap of that many pixels between lines.
    void SetLineSpacing(i32 nPixels);
    virtual void CreateExtraObject() {}

    // Background.
    virtual void SetBackgroundColor(u32 nColor);
    virtual void SetBackgroundImage(std::string name);
    virtual void RedrawBackground();
    virtual void ResizeBackground(i32 nWidth, i32 nHeight);
    virtual void DrawBackgroundPicture(const ResourceRecord& record, i32 x, i32 y, i32 nWidth, i32 nHeight);
    // On: a character whose colour does not read on the background under it is drawn on a
    // ground of its own hue that carries it (a red on a pale row, on a dark red).
    void SetCarryingGrounds(Toggle on) { m_bCarryingGrounds = on == Toggle::On; }

    // Content.
    virtual void AddText(std::string_view text);
    // Adds an event block's text and frees the block.
    virtual void AddTextAndFree(const char* pText);
    // Embeds an existing engine object (an ObjectHolder, as a rule) as one element.
    virtual void AddObject(EngineNode* pObject);
    virtual void Clear();
    void RelayoutAll();

    // Markup. Each tag handler answers 1 when it understood the tag.
    virtual void SplitMarkup(std::string_view text);
    virtual int ParseTag(std::string tag);
    virtual int ParseLinkTag(std::string tag);
    // The two halves of ParseTag after its "notify": the style keys ("e=b", "e=u", "e=i", "c=",
    // "color=", '#' with a colour letter, "size=", "face=") and the address keys ("url=" unless
    // skipped, "url_text=", "url_load="). Each answers 1 when it found a key.
    enum class UrlKey
    {
        Read,
        Skip
    };
    int ParseStyleKeys(std::string_view tag);
    int ParseAddressKeys(std::string_view tag, UrlKey urlKey);
    // Whether the tag holds a "url_load=" that ParseAddressKeys hands to UrlLoadHook.
    [[nodiscard]] bool IsUrlLoadForHook(std::string_view tag) const;
    // "url_load=" tags of boxes with RTO_URL_LOAD; 0 here.
    virtual int UrlLoadHook(std::string_view text, std::string_view address, int nFlag, const char* pExtra);
    virtual void AddFontFace(std::string_view name);
    // One character of the text in the current style, appended to the pending chain; answers
    // the bytes consumed. A lead byte without its trail byte is consumed and makes nothing.
    u32 AppendCharElement(std::string_view text);
    void AppendElement(RichTextElement* pElement);
    // An element for an embedded object, not yet appended; null when the pool is exhausted.
    RichTextElement* MakeObjectElement(EngineNode& object);
    [[nodiscard]] const char* FindOrAddFace(std::string_view name);

    // Layout. The control's own Layout stays beside the document's.
    using Control::Layout;
    virtual Point Layout(i32 x, i32 y, RichTextElement* pFirst, i32 nCount);
    virtual void TrimAndPad();
    void LayoutPending();
    RichTextElement* Unlink(RichTextElement* pElement);
    void Relink(RichTextElement* pChain);
    void Recount();
    void RemoveFirstLine();

    // Scrolling and painting.
    virtual void CreateScrollBars();
    virtual void UpdateScrollBars();
    virtual void ScrollLineUp();
    virtual void ScrollLineDown();
    void ScrollTo(i32 nPosition);
    void ScrollToTop();
    void ScrollToBottom();
    virtual void AfterAdd();
    virtual void RequestRedraw();
    virtual void Refresh() { RequestRedraw(); }
    virtual void Repaint(PixelReuse reuse);
    void DrawElement(RichTextElement& element, PixelReuse reuse);

    // Links.
    virtual void OnMouseMove(i32 x, i32 y);
    virtual void ShowHandCursor();
    virtual void ShowArrowCursor();
    [[nodiscard]] LinkElement* FindLinkForElement(const RichTextElement* pElement) const;
    void OpenElementText(const RichTextElement* pElement);
    // Opens the address in the desktop's browser (web addresses only).
    virtual void OpenUrl(std::string_view address);

    // Caret and selection.
    virtual void CreateCaret();
    virtual void PlaceCaret(RichTextElement* pElement);
    virtual void HideCaret();
    void SetCaretColor(u32 nColor);
    void CaretLeft();
    void CaretRight();
    void CaretUp();
    void CaretDown();
    void EnableSelection(Toggle on);
    void SelectRange(RichTextElement* pFrom, RichTextElement* pTo);
    void ClearSelection();
    void ShowSelection();
    void SelectAll();
    void SelectWordAt(i32 x, i32 y);
    [[nodiscard]] RichTextElement* CaretElementAt(i32 x, i32 y) const;
    [[nodiscard]] RichTextElement* SelectionEndAt(i32 x, i32 y) const;
    [[nodiscard]] bool HasSelection() const { return m_pSelectionStart != nullptr; }

    // Deletion and hiding.
    virtual void Backspace();
    virtual void DeleteForward();
    virtual void DeleteElementAt(i32 nIndex);
    virtual void DeleteRange(RichTextElement* pFrom, RichTextElement* pTo);
    virtual void DeleteElement(RichTextElement* pElement);
    virtual void RemoveObjectElement(u32 nObjectId, ObjectRemoval removal);
    virtual void HideElementAt(i32 nIndex);
    virtual void ShowElementAt(i32 nIndex);
    virtual void ShowAllElements();
    virtual void FreeElement(RichTextElement* pElement);

    // Clipboard. A password box copies nothing.
    void Copy();
    void Paste();

    // Input, entered through OnEvent with the point in world coordinates.
    virtual void OnPointCommand(i32 /*x*/, i32 /*y*/) {}
    virtual void OnDrag(i32 x, i32 y);
    virtual void OnButtonDown(i32 x, i32 y);
    virtual void OnButtonUp(i32 x, i32 y);
    virtual void OnKeyDown(u32 nKey, u32 nFlags);
    virtual void OnDoubleClick(i32 x, i32 y);
    virtual void OnFocusLost();
    // A world point in document coordinates.
    [[nodiscard]] virtual Point DocumentPoint(i32 x, i32 y) const;

    int OnEvent(const EngineEvent& event) override;
    // The box and its parts; a scroll bar only while the content needs it.
    void Show() override;
    void MoveBy(double dx, double dy) override;
    void Scale(double sx, double sy) override;
    // Whatever the argument: dragging the background moves the box.
    void SetDraggable(Toggle on) override;

    // State.
    [[nodiscard]] u32 GetOptions() const { return m_nOptions; }
    [[nodiscard]] bool HasOption(u32 nOption) const { return (m_nOptions & nOption) != 0; }
    [[nodiscard]] i32 GetCreationValue() const { return m_nCreationValue; }
    [[nodiscard]] virtual i32 GetViewWidth() const { return m_nViewWidth; }
    [[nodiscard]] virtual i32 GetViewHeight() const { return m_nViewHeight; }
    [[nodiscard]] virtual double GetObjectDepth() const;
    [[nodiscard]] virtual i32 GetElementCount() const { return m_nElementCount; }
    [[nodiscard]] RichTextElement* GetElementAt(i32 nIndex) const;
    // The element before e in the chain; the last element for none.
    [[nodiscard]] RichTextElement* ElementBefore(const RichTextElement* pElement) const;
    [[nodiscard]] RichTextElement* GetFirstElement() const { return m_pFirst; }
    [[nodiscard]] RichTextElement* GetLastElement() const { return m_pLast; }
    [[nodiscard]] RichTextElement* GetCaretElement() const { return m_pCaretElement; }
    [[nodiscard]] RichTextElement* GetSelectionStart() const { return m_pSelectionStart; }
    [[nodiscard]] RichTextElement* GetSelectionEnd() const { return m_pSelectionEnd; }
    [[nodiscard]] i32 GetLineCount() const { return m_nLineCount; }
    [[nodiscard]] i32 GetContentHeight() const { return m_nContentHeight; }
    [[nodiscard]] i32 GetContentWidth() const { return m_nContentWidth; }
    [[nodiscard]] i32 GetDocumentTop() const { return m_nTop; }
    [[nodiscard]] i32 GetScrollX() const { return m_nScrollX; }
    [[nodiscard]] i32 GetScrollY() const { return m_nScrollY; }
    [[nodiscard]] i32 GetMaxLines() const { return m_nMaxLines; }
    [[nodiscard]] const RichTextStyle& GetStyle() const { return m_style; }
    [[nodiscard]] std::size_t GetFaceCount() const { return m_nFaceCount; }
    [[nodiscard]] const char* GetFace(std::size_t nIndex) const;
    [[nodiscard]] TextPrimitive* GetTextCanvas() const { return m_pTextCanvas; }
    [[nodiscard]] TextPrimitive* GetBackgroundCanvas() const { return m_pBackground; }
    [[nodiscard]] TextPrimitive* GetSelectionOverlay() const { return m_pSelection; }
    [[nodiscard]] TextPrimitive* GetCaret() const { return m_pCaret; }
    [[nodiscard]] ScrollBar* GetVerticalScrollBar() const { return m_pVerticalBar; }
    [[nodiscard]] ScrollBar* GetHorizontalScrollBar() const { return m_pHorizontalBar; }
    [[nodiscard]] bool IsVerticalBarShown() const { return m_bVerticalBarShown; }
    [[nodiscard]] bool IsHorizontalBarShown() const { return m_bHorizontalBarShown; }
    [[nodiscard]] bool IsRepaintPending() const { return m_bRepaintPending; }
    [[nodiscard]] bool IsDragging() const { return m_bDragging; }
    // The link map: link start element to its LinkElement's id.
    [[nodiscard]] const std::map<const RichTextElement*, u32>& GetLinks() const { return m_links; }
    // The line gap below a line of that height, in whole pixels.
    [[nodiscard]] i32 LineGap(i32 nLineHeight) const;
    [[nodiscard]] RichTextElement* LineAtY(i32 y) const;
    [[nodiscard]] RichTextElement* ElementAtPoint(i32 x, i32 y) const;
    // The next element that is not hidden; the hidden ones passed take the place of the one
    // before them.
    RichTextElement* NextVisibleElement(RichTextElement* pElement) const;
    void UpdateEmbeddedObjects();
    void UpdateClipRects();

protected:
    [[nodiscard]] RichTextStyle& EditStyle() { return m_style; }
    [[nodiscard]] i32 GetMaxFontSize() const { return m_nMaxTagSize; }
    // While a tag in angle brackets is parsed: the markup after its '>', and how much of it the
    // tag consumes besides itself.
    [[nodiscard]] std::string_view GetTextAfterTag() const { return m_textAfterTag; }
    void SkipTextAfterTag(std::size_t nBytes) { m_nSkipAfterTag = std::min(nBytes, m_textAfterTag.size()); }
    // A link of the shown text to the address in the link style, with an optional hover picture;
    // the shown text alone, in the current style, without links or an address.
    void MakeLink(std::string_view address, std::string_view shown, std::string_view picture);
    void SetOptionBits(u32 nOptions) { m_nOptions = nOptions; }
    void SetCaretElement(RichTextElement* pElement) { m_pCaretElement = pElement; }
    // The extra object a derived box makes in CreateExtraObject; SetOptions removes it unless
    // RTO_EXTRA_OBJECT is given.
    void SetExtraObject(EngineNode* pObject);
    // A new bar, registered, on the background and counted as not shown.
    ScrollBar* AddScrollBar(ScrollBar::Orientation orientation, i32 nWidth, i32 nHeight);
    // The text canvas's rectangle in world coordinates.
    [[nodiscard]] Rect GetTextCanvasRect() const;

private:
    struct CaretPlace
    {
        i32 x = 0;
        i32 nHeight = 0;
        i32 nBottom = 0;
    };

    enum class SelectionEnd
    {
        Start,
        End
    };
    enum class HalfHit
    {
        None,
        Left,
        Right
    };

    [[nodiscard]] RichTextElement* NewElement();
    void DeleteSelection();
    void FinishDeletion();
    // A deleting key with a selection takes the selection alone: true when it did.
    bool DeleteSelectionByKey();
    // A selection of at least one element gives way to the caret at one of its ends.
    bool CollapseSelection(SelectionEnd end);
    [[nodiscard]] bool IsCaretShown() const;
    // Which half of the element a point of its line band falls in, spacing included on the right.
    [[nodiscard]] HalfHit HitHalf(const RichTextElement& element, i32 x, i32 y) const;
    // The size SetViewSize takes for the present view: the view with a shown bar's room.
    [[nodiscard]] i32 FullViewWidth() const;
    [[nodiscard]] i32 FullViewHeight() const;
    [[nodiscard]] bool IsInChain(const RichTextElement* pElement) const;
    [[nodiscard]] bool ComesBefore(const RichTextElement* pA, const RichTextElement* pB) const;
    // The next line's top below a line of height h at y.
    [[nodiscard]] i32 NextLineTop(i32 y, i32 nLineHeight) const;
    // The first element from this one on that is not hidden; hidden ones before it are placed at
    // the layout's start.
    RichTextElement* FirstVisibleFrom(RichTextElement* pFirst, i32 x, i32 y) const;
    Point LayoutLines(i32 x, i32 y, RichTextElement* pFirst, i32 nCount);
    Point LayoutSingleLine(i32 x, i32 y, RichTextElement* pFirst, i32 nCount);
    // Places the elements from first up to end on the line at y of height h from x on; answers
    // the x after them.
    i32 PlaceLine(RichTextElement* pFirst, const RichTextElement* pEnd, i32 x, i32 y, i32 nLineHeight);
    int ParsePicture(const std::vector<std::string>& args);
    int ParseEmote(const std::vector<std::string>& args);
    int ParseLinkButton(const std::vector<std::string>& args);
    void RemoveEmbeddedObjects();
    void ClearCanvasAndPlacedObjects();
    void RemoveObjectById(u32 nId);
    void UpdateBar(ScrollBar* pBar, bool& bShown, bool bVertical);
    [[nodiscard]] CaretPlace CaretPlaceFor(const RichTextElement* pElement) const;
    // The last element on the line that starts with this one.
    [[nodiscard]] RichTextElement* LastOfLine(RichTextElement* pLineStart) const;
    void MoveInputMethodWindow(i32 nLeft, i32 nTop, i32 nHeight) const;
    [[nodiscard]] std::string CollectSelectedText() const;
    // Reads an element's pixels back from the last frame; false when they are not there.
    bool ReuseElementPixels(const RichTextElement& element);
    void DrawCharacter(const RichTextElement& element);
    // The carrying ground under the element's cell, where its colour needs one.
    void DrawCarryingGround(const RichTextElement& element);
    // The colour (0xRRGGBB) the background shows under the text canvas's rectangle: the mean of
    // its opaque pixels there; none without any.
    [[nodiscard]] std::optional<u32> BackgroundUnder(i32 x, i32 y, i32 nWidth, i32 nHeight) const;
    void PlaceObject(const RichTextElement& element);
    void LeaveHoveredLink();
    // Whether the element lies no later in the document than the last one the last repaint
    // visited; LowerReuseBound moves that bound back to a place, never forward.
    [[nodiscard]] bool IsWithinReuseBound(const RichTextElement& element) const;
    void LowerReuseBound(i32 x, i32 nLineTop);
    void OnScrollChanged(const EngineEvent& event);
    [[nodiscard]] Point EventPoint(const EngineEvent& event) const;

    TextPrimitive* m_pBackground = nullptr;
    TextPrimitive* m_pTextCanvas = nullptr;
    TextPrimitive* m_pSelection = nullptr;
    TextPrimitive* m_pCaret = nullptr;
    u32 m_nOptions = DEFAULT_OPTIONS;
    i32 m_nCreationValue = 0;
    i32 m_nMaxLines = DEFAULT_MAX_LINES;
    i32 m_nLineCount = 0;
    i32 m_nElementCount = 0;
    i32 m_nMaxTagSize = DEFAULT_MAX_TAG_SIZE;
    i32 m_nBottomMargin = 0;
    double m_fLineGap = DEFAULT_LINE_GAP;
    i32 m_nLetterSpacing = 0;
    std::map<const RichTextElement*, u32> m_links;
    std::string_view m_textAfterTag;
    std::size_t m_nSkipAfterTag = 0;
    RichTextElement* m_pPendingFirst = nullptr;
    RichTextElement* m_pPendingLast = nullptr;
    i32 m_nPendingCount = 0;
    bool m_bRepaintPending = false;
    u32 m_nLastRepaintTime = 0;
    i32 m_nBoxWidth = 0;
    i32 m_nBoxHeight = 0;
    i32 m_nViewWidth = 0;
    i32 m_nViewHeight = 0;
    std::string m_backgroundImageName;
    i32 m_nTextOffsetX = 0;
    i32 m_nTextOffsetY = 0;
    i32 m_nTop = 0;
    i32 m_nScrollX = 0;
    i32 m_nScrollY = 0;
    i32 m_nPaintedScrollX = 0;
    i32 m_nPaintedScrollY = NO_PAINTED_SCROLL;
    i32 m_nContentHeight = 0;
    i32 m_nContentWidth = 0;
    std::unique_ptr<MemoryPool> m_pPool;
    std::vector<u32> m_placedObjects;
    RichTextStyle m_style;
    std::vector<u8> m_pixelBackup;
    i32 m_nCursorX = 0;
    i32 m_nCursorY = 0;
    i32 m_nOpenLineHeight = 0;
    RichTextElement* m_pFirst = nullptr;
    RichTextElement* m_pLast = nullptr;
    RichTextElement* m_pCaretElement = nullptr;
    RichTextElement* m_pSelectionStart = nullptr;
    RichTextElement* m_pSelectionEnd = nullptr;
    // The last element the last repaint visited (its x and line top): the elements after it in
    // the chain were not painted then.
    i32 m_nReuseBoundX = 0;
    i32 m_nReuseBoundY = 0;
    bool m_bReuseBoundSet = false;
    // By id: the box may drop the link while the mouse is on it.
    u32 m_nHoveredLinkId = 0;
    Point m_anchor;
    Point m_drag;
    bool m_bDragging = false;
    std::array<std::array<char, RichTextFont::FACE_NAME_SIZE>, MAX_FACES> m_faces{};
    std::size_t m_nFaceCount = 0;
    ScrollBar* m_pVerticalBar = nullptr;
    ScrollBar* m_pHorizontalBar = nullptr;
    u32 m_nExtraObjectId = 0;
    bool m_bVerticalBarShown = false;
    bool m_bHorizontalBarShown = false;
    bool m_bCarryingGrounds = false;
};

} // namespace engine
