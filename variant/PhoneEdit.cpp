/*
 * Reports the text through the callback, if one is set, after the base class has handled each
 * edit.
 */
#include "variant/PhoneEdit.h"

#include <string>

CPhoneEdit::~CPhoneEdit() = default;

void CPhoneEdit::TellChange() const
{
    if (m_changeCallback != nullptr)
        m_changeCallback(GetText());
}

void CPhoneEdit::Backspace()
{
    CInputEdit::Backspace();
    TellChange();
}

void CPhoneEdit::OnChar(const engine::InputState& input)
{
    // A refused key changes nothing and reports nothing.
    if (!IsDigitKey(input.keyDown))
        return;
    CInputEdit::OnChar(input);
    TellChange();
}

void CPhoneEdit::Clear()
{
    CInputEdit::Clear();
    TellChange();
}
