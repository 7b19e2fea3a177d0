#include "frame_ui/controls/InputEdit.h"

#include "engine/objects/widgets/RichTextEscape.h"

#include <string>

CInputEdit::~CInputEdit() = default;

bool CInputEdit::IsDigitKey(u32 nKey)
{
    return (nKey >= VK_DIGIT_FIRST && nKey <= VK_DIGIT_LAST) ||
           (nKey >= VK_NUMPAD_FIRST && nKey <= VK_NUMPAD_LAST);
}

void CInputEdit::AddText(std::string_view text)
{
    // The text's own bytes are shown as they are; only the bold style is markup.
    RichEdit::AddText("<e=b>" + engine::SafeOutsideText(text, engine::TextPath::RichText) + "<>");
}

void CInputEdit::OnChar(const engine::InputState& input)
{
    if (IsDigitKey(input.keyDown))
        RichEdit::OnChar(input);
}

void CInputEdit::Focus()
{
    SetFocusObject(GetId());
    PlaceCaret(GetCaretElement());
    ClearHint();
}
