#pragma once

#include "frame_ui/controls/InputBox.h"

#include <memory>
#include <string>
#include <string_view>

class CPhoneEdit;

// The lottery's phone-number box: a number field whose background picture can be another than
// "InputBoxBkg", with the phone edit, which does not take the focus when the box is made.
class CPhoneInputBox : public CInputBox
{
public:
    static constexpr i32 PHONE_FONT_SIZE = 35;

    ~CPhoneInputBox() override;

    void Create() override;
    // The background stretched to the box's width, the edit inside it by 2 pixels each side.
    void Layout() override;
    // The box keeps the width of the background it had and takes the new picture, its edit
    // the phone's large digits; nothing changes while the current picture is missing.
    void SetBackground(std::string_view name);

    [[nodiscard]] CPhoneEdit* GetPhoneEdit() const;

protected:
    [[nodiscard]] std::string GetBackgroundName() const override { return m_background; }
    [[nodiscard]] std::unique_ptr<CInputEdit> NewEdit() const override;

private:
    std::string m_background = INPUT_FIELD_PICTURE;
};
