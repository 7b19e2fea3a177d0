#pragma once

#include "frame_ui/controls/SystemInfoBox.h"

namespace engine
{
class RichEdit;
}

// A two-button box with an edit under its text (the reason of a forced exit). Its OK event goes
// out with a heap copy of the typed text in p1 (an event block of the object module), which
// the receiver frees; no link is opened.
class CInputMessageBox : public CSystemInfoBox
{
public:
    static constexpr u32 STYLE = INFOBOX_STYLE_TWO_BUTTONS | INFOBOX_STYLE_TIMEOUT_CANCELS;
    static constexpr u32 EDIT_BACK_COLOR = 0xEAF2F2;
    static constexpr i32 EDIT_BORDER = 6;
    static constexpr double EDIT_Z = 0.01;

    using CSystemInfoBox::Show;

    int MeasureText(engine::TextPrimitive& text, std::string_view content, i32 nFontSize) override;
    void DrawText(engine::TextPrimitive& text, std::string_view content) override
    {
        CreateEdit(text, content);
    }
    void OnOk() override;

    virtual void Show(std::string_view text, const engine::EngineEvent* pOkEvent,
                      const engine::EngineEvent* pCancelEvent, i32 nEditLines);
    // Nothing before the edit exists.
    virtual void SetMaxLength(i32 nLength);

    [[nodiscard]] engine::RichEdit* GetEdit() const;
    [[nodiscard]] i32 GetEditLines() const { return m_nEditLines; }

protected:
    void CreateEdit(engine::TextPrimitive& text, std::string_view content);

private:
    u32 m_nEditId = 0;
    i32 m_nEditLines = 3;
};
