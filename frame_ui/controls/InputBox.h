#pragma once

#include "frame_ui/controls/NumberField.h"

// A number field of the dialogs: the picture "InputBoxBkg" stretched to a width with a digit
// edit on it. Made by: construct, register under the dialog, Create, SetMaxLength, SetWidth,
// then place it.
class CInputBox : public CNumberField
{
public:
    using engine::EngineNode::Create;

    ~CInputBox() override;

    void Create() override;
    // 0: the picture's width.
    virtual void SetWidth(i32 nWidth);
    void Layout() override;
};
