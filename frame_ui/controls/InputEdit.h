#pragma once

#include "engine/objects/widgets/RichEdit.h"

#include <string_view>

// The editable text of the dialogs' number fields: digits only, from the main keys or the
// numeric keypad, shown in bold, within the field's length cap.
class CInputEdit : public engine::RichEdit
{
public:
    static constexpr u32 VK_DIGIT_FIRST = 0x30;
    static constexpr u32 VK_DIGIT_LAST = 0x39;
    static constexpr u32 VK_NUMPAD_FIRST = 0x60;
    static constexpr u32 VK_NUMPAD_LAST = 0x69;

    ~CInputEdit() override;

    // Added in bold; what goes beyond the cap is cut from its end.
    void AddText(std::string_view text) override;
    // Only a character typed by a digit key is taken.
    void OnChar(const engine::InputState& input) override;
    // Takes the keyboard focus where it stands: an edit on a dialog is not raised over it.
    virtual void Focus();

    [[nodiscard]] static bool IsDigitKey(u32 nKey);
};
