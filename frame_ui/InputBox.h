#pragma once

#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string>
#include <string_view>

class CInputEdit;

// A number field of the dialogs: the picture "InputBoxBkg" stretched to a width with a digit
// edit on it. Made by: construct, register under the dialog, Create, SetMaxLength, SetWidth,
// then place it.
class CInputBox : public engine::Control
{
public:
    using engine::EngineNode::Create;

    ~CInputBox() override;

    virtual void Create();
    // 0: the picture's width.
    virtual void SetWidth(i32 nWidth);
    virtual void Layout();
    virtual void Focus();
    virtual void Clear();
    // Added to what the field holds, within its cap; the field then takes the focus.
    virtual void SetText(std::string_view text);
    [[nodiscard]] virtual std::string GetText() const;
    void SetMaxLength(i32 nLength);

    [[nodiscard]] i32 GetBoxWidth() const { return m_nWidth; }
    [[nodiscard]] CInputEdit* GetEdit() const;
    [[nodiscard]] engine::TextPrimitive* GetCanvas() const;

private:
    i32 m_nWidth = 0;
    u32 m_nEditId = 0;
    u32 m_nCanvasId = 0;
};
