/*
 * Makes rich text editable: OnEvent hands key presses to OnKeyDown and typed characters to OnChar.
 * Typed text enters through AddText, which enforces the length limit, while hints and history
 * lines go directly to RichText::AddText and are not limited. Submit files the text in the history
 * and sends a copy to the target, on Enter or, with RTO_NOTIFY, after edits too. A hint is held as
 * ordinary text, so ClearHint has to run before new input is handled.
 */
#include "engine/objects/widgets/RichEdit.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "host/media/VirtualKeys.h"

#include <cstring>

namespace engine
{

namespace
{

constexpr u32 KEY_V = 'V';
constexpr std::string_view LINE_BREAK = "\r\n";

std::string_view UpToNul(std::string_view text)
{
    // Without a NUL, find returns npos and the minimum picks the whole length; "ab", NUL, "cd"
    // gives "ab".
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

} // namespace

void RichEdit::Create(i32 nWidth, i32 nHeight, u32 nOptions)
{
    RichText::Create(nWidth, nHeight, nOptions | EDIT_OPTIONS, EDIT_CREATION_VALUE);
    // The font follows the height of the box, less 2: a box 20 high gets size 18.
    SetDefaultFontSize(nHeight - 2);
    SetFocusable(Toggle::On);
    BindEventToSelf(EV_CHAR);
    RequestRedraw();
}

void RichEdit::SetSubmitEvent(u32 nTargetId, u32 nCode, Toggle hideOnEnter)
{
    m_nSubmitTarget = nTargetId;
    m_nSubmitCode = nCode;
    m_bHideOnEnter = hideOnEnter == Toggle::On;
}

void RichEdit::ClearHint()
{
    if (m_bClearOnNextKey)
    {
        Clear();
        m_bClearOnNextKey = false;
    }
}

void RichEdit::OnKeyDown(const InputState& input)
{
    // The hint goes first and on any key, arrows included, so that no edit or caret move acts on
    // hint text.
    ClearHint();
    if (HandleKey(input.keyDown, input.keyFlags) == 0)
    {
        RichText::OnKeyDown(input.keyDown, input.keyFlags);
    }
}

// The index must be below the history's size, which HandleKey ensures by taking it modulo that
// size.
void RichEdit::ShowHistoryLine(u32 nIndex)
{
    Clear();
    m_nHistoryIndex = static_cast<i32>(nIndex);
    // The line as it was typed: its bytes are shown, not read as markup again.
    RichText::AddText(EscapeRichText(m_history[nIndex]));
    SelectAll();
}

int RichEdit::HandleKey(u32 nKey, u32 /*nFlags*/)
{
    // The test for an empty history also keeps the modulo operations below from dividing by zero.
    const bool bHistory = HasOption(RTO_SINGLE_LINE) && HasOption(RTO_HISTORY) && !m_history.empty();
    const auto nSize = static_cast<u32>(m_history.size());
    const auto nIndex = static_cast<u32>(m_nHistoryIndex);
    switch (nKey)
    {
    case host::VK_BACK:
        Backspace();
        break;
    case host::VK_TAB:
        FocusNext();
        return 1;
    case host::VK_RETURN:
        OnEnter();
        return 1;
    case host::VK_ESCAPE:
        KillFocus();
        return 1;
    case host::VK_LEFT:
        CaretLeft();
        return 1;
    case host::VK_RIGHT:
        CaretRight();
        return 1;
    case host::VK_UP:
        if (bHistory)
        {
            // The size is added before 1 is taken off, so the unsigned index can't drop below
            // zero: with 3 lines, index 0 leads to 2. Down wraps the other way, from 2 to 0.
            ShowHistoryLine((nIndex + nSize - 1) % nSize);
        }
        else
        {
            CaretUp();
        }
        return 1;
    case host::VK_DOWN:
        if (bHistory)
        {
            ShowHistoryLine((nIndex + 1) % nSize);
        }
        else
        {
            CaretDown();
        }
        return 1;
    case host::VK_DELETE:
        DeleteForward();
        break;
    case KEY_V:
        if (!host::IsKeyDown(host::VK_CONTROL))
        {
            // A plain V is left to the base class, as its character arrives separately through
            // EV_CHAR.
            return 0;
        }
        Paste();
        // Returns instead of breaking out, because Paste already submits under RTO_NOTIFY and the
        // code after the switch would submit a second time.
        return 1;
    default:
        return 0;
    }
    // Backspace and Delete change the text.
    if (HasOption(RTO_NOTIFY))
    {
        Submit();
    }
    return 1;
}

void RichEdit::OnChar(const InputState& input)
{
    // Text composed through an input method may come without a key press before it.
    ClearHint();
    const auto* pChars = reinterpret_cast<const char*>(input.chars);
    // The length is bounded by the array, so characters that fill it without a NUL are not read
    // past its end.
    AddText(std::string_view(pChars, strnlen(pChars, sizeof input.chars)));
    if (HasOption(RTO_NOTIFY))
    {
        Submit();
    }
}

// Counts bytes, not characters: a double-byte character counts 2. An embedded object counts as
// long as the placeholder GetText writes for it, so GetTextLength always equals the size of
// GetText's result.
i32 RichEdit::LengthOf(const RichTextElement& element)
{
    if (element.IsCharacter())
    {
        return static_cast<i32>(element.GetByteCount());
    }
    return static_cast<i32>(OBJECT_TEXT.size());
}

i32 RichEdit::GetTextLength() const
{
    i32 nLength = 0;
    for (const RichTextElement* e = GetFirstElement(); e != nullptr; e = e->pNext)
    {
        nLength += LengthOf(*e);
    }
    return nLength;
}

std::string RichEdit::GetText() const
{
    std::string text;
    for (const RichTextElement* e = GetFirstElement(); e != nullptr; e = e->pNext)
    {
        if (e->IsCharacter())
        {
            text.append(reinterpret_cast<const char*>(e->content), e->GetByteCount());
        }
        else
        {
            text.append(OBJECT_TEXT);
        }
    }
    return text;
}

// A limit of 0 or less means none. A box already at its limit takes nothing and calls OnTextFull.
// Otherwise the text goes in first and is measured afterwards, because markup can make its stored
// length differ from that of the argument. With a limit of 5 and 4 bytes present, a double-byte
// character typed at the end makes 6 and is removed whole, leaving 4.
void RichEdit::AddText(std::string_view text)
{
    text = UpToNul(text);
    const bool bLimited = m_nMaxLength > 0;
    if (bLimited && GetTextLength() >= m_nMaxLength)
    {
        OnTextFull();
        return;
    }
    RichText::AddText(text);
    if (!bLimited)
    {
        return;
    }
    // What crosses the limit is cut from the end of the box's text, wherever the caret put the
    // new text in; each element goes whole, so a double-byte character is never halved.
    i32 nLength = GetTextLength();
    if (nLength <= m_nMaxLength)
    {
        return;
    }
    while (nLength > m_nMaxLength)
    {
        RichTextElement* pLast = GetLastElement();
        if (pLast == nullptr)
        {
            break;
        }
        // The length is taken before the deletion, while the element is still there to be
        // measured.
        nLength -= LengthOf(*pLast);
        DeleteRange(pLast, pLast);
    }
    RequestRedraw();
}

int RichEdit::ParseLinkTag(std::string /*tag*/)
{
    return 0;
}

void RichEdit::OnEnter()
{
    if (HasOption(RTO_SINGLE_LINE) && m_nSubmitTarget != 0 && m_nSubmitCode != 0)
    {
        Submit();
        if (m_bHideOnEnter)
        {
            Hide();
            Invalidate();
        }
        return;
    }
    // Without a full submit target, or in a box of several lines, Enter is plain text and counts
    // against the limit.
    AddText(LINE_BREAK);
}

void RichEdit::Submit()
{
    const std::string text = GetText();
    // The history is updated before the module and target checks, so a line is kept even when
    // nobody receives it.
    AddHistory(text);
    ObjectModule* pModule = GetObjectModule();
    if (pModule == nullptr)
    {
        return;
    }
    u8* pBlock = pModule->NewEventBlock(text.size() + 1);
    std::memcpy(pBlock, text.c_str(), text.size() + 1);
    // The receiver owns the block; with no one to receive it, it goes here.
    if (m_nSubmitCode != 0 && pModule->FindObjectById(m_nSubmitTarget) != nullptr)
    {
        SendEvent(MakeEngineEvent(m_nSubmitTarget, m_nSubmitCode, reinterpret_cast<uintptr_t>(pBlock),
                                  reinterpret_cast<uintptr_t>(this)));
        return;
    }
    pModule->FreeEventBlock(reinterpret_cast<uintptr_t>(pBlock));
}

void RichEdit::AddHistory(std::string_view text)
{
    // A password is never kept.
    if (!HasOption(RTO_HISTORY) || HasOption(RTO_PASSWORD))
    {
        return;
    }
    m_history.emplace_back(text);
    // Points at the newest line, so browsing starts from there after each submit.
    m_nHistoryIndex = static_cast<i32>(m_history.size()) - 1;
}

void RichEdit::Paste()
{
    RichText::Paste();
    if (HasOption(RTO_NOTIFY))
    {
        Submit();
    }
}

void RichEdit::FocusNext()
{
    if (auto* pNext = FindChild<RichEdit>(m_nNextBoxId))
    {
        pNext->SetFocus();
    }
}

void RichEdit::KillFocus()
{
    SetFocusObject(0);
}

// Only the option bit changes. GetText does not look at it, so a submit still carries the real
// characters.
void RichEdit::SetPasswordMode(Toggle on)
{
    SetOptionBits(on == Toggle::On ? GetOptions() | RTO_PASSWORD : GetOptions() & ~RTO_PASSWORD);
    RequestRedraw();
}

// Kept as an id, with 0 for no next box, in which case Tab leaves the focus where it is.
void RichEdit::SetNextBox(const RichEdit* pBox)
{
    m_nNextBoxId = pBox != nullptr ? pBox->GetId() : 0;
}

void RichEdit::SetFocus()
{
    BringToFront();
    SetFocusObject(GetId());
    PlaceCaret(GetCaretElement());
    ClearHint();
}

void RichEdit::DisableKeyInput()
{
    SetOptionBits(GetOptions() & ~RTO_SELECTABLE);
    RemoveEventBindings(EV_CHAR);
    RemoveEventBindings(EV_KEY_DOWN);
}

void RichEdit::EnableKeyInput()
{
    SetOptionBits(GetOptions() | RTO_SELECTABLE);
    for (const u32 nCode : {EV_CHAR, EV_KEY_DOWN})
    {
        // Removing the old binding first makes repeated calls harmless; a second binding would
        // deliver each key twice.
        RemoveEventBindings(nCode);
        BindEventToSelf(nCode);
    }
}

void RichEdit::SetHintText(std::string_view text, u32 nColor)
{
    Clear();
    // The box's own colour comes back after the hint, not whatever colour was drawn last.
    const u32 nOwnColor = GetStyle().nColor;
    SetDefaultColor(nColor);
    RichText::AddText(text);
    // Set after the text is in, so the next key, character or SetFocus call clears the hint
    // exactly once.
    m_bClearOnNextKey = true;
    SetDefaultColor(nOwnColor);
}

void RichEdit::OnButtonDown(i32 x, i32 y)
{
    RichText::OnButtonDown(x, y);
    // The flag stays until the next key.
    if (m_bClearOnNextKey)
    {
        Clear();
    }
}

int RichEdit::OnEvent(const EngineEvent& event)
{
    // Only the two input cases below use this pointer, since p2 of other events need not hold an
    // input state.
    const auto* pInput = reinterpret_cast<const InputState*>(event.p2);
    switch (event.nCode)
    {
    case EV_KEY_DOWN:
        if (pInput != nullptr)
        {
            OnKeyDown(*pInput);
        }
        return 1;
    case EV_CHAR:
        if (pInput != nullptr)
        {
            OnChar(*pInput);
        }
        return 1;
    default:
        return RichText::OnEvent(event);
    }
}

} // namespace engine
