#pragma once

#include "frame_ui/controls/InputEdit.h"

#include <string_view>

// The lottery's phone-number edit: the number fields' digit edit that tells a callback the text
// it holds after every digit typed, every Backspace and every clearing.
class CPhoneEdit : public CInputEdit
{
public:
    using ChangeCallback = void (*)(std::string_view text);

    ~CPhoneEdit() override;

    // None (the default) tells nobody.
    void SetChangeCallback(ChangeCallback callback) { m_changeCallback = callback; }

    void Backspace() override;
    // Only a digit key's character is taken, and only then is the callback told.
    void OnChar(const engine::InputState& input) override;
    void Clear() override;

private:
    void TellChange() const;

    ChangeCallback m_changeCallback = nullptr;
};
