/*
 * Puts an edit under the text of a two-button box and sends the typed text along with the OK
 * event. Show stores the number of edit lines, MeasureText reserves that many lines below the
 * text, and CreateEdit fills the reserved strip. The edit is kept by id only, so later calls fetch
 * it through GetEdit and handle a null result.
 */
#include "frame_ui/controls/InputMessageBox.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/RichEdit.h"

#include <algorithm>
#include <cstring>

void CInputMessageBox::Show(std::string_view text, const engine::EngineEvent* pOkEvent,
                            const engine::EngineEvent* pCancelEvent, i32 nEditLines)
{
    // Stored before the base Show, because MeasureText and CreateEdit take the edit's height from
    // it.
    m_nEditLines = nEditLines;
    CSystemInfoBox::Show(text, pOkEvent, pCancelEvent, 0, STYLE, {}, {}, {});
    // The player types at once; the buttons take the mouse.
    if (engine::RichEdit* pEdit = GetEdit())
        pEdit->SetFocus();
}

int CInputMessageBox::MeasureText(engine::TextPrimitive& text, std::string_view content, i32 nFontSize)
{
    const i32 w = GetLineChars() * nFontSize;
    const i32 h = std::max(text.MeasureTextHeight(content, w), GetMinLines() * nFontSize);
    // With a font size of 12 and 3 edit lines, the block grows by 3 * 12 + 6 = 42 below the text.
    SetTextSize(w, h + m_nEditLines * nFontSize + EDIT_BORDER);
    return 1;
}

void CInputMessageBox::CreateEdit(engine::TextPrimitive& text, std::string_view content)
{
    text.DrawText(0, 0, content);
    text.Invalidate();
    auto* pEdit = AddObject(std::make_unique<engine::RichEdit>());
    if (pEdit == nullptr)
        return;
    m_nEditId = pEdit->GetId();
    const i32 f = GetFontSize();
    const i32 w = GetTextWidth();
    const i32 nAreaHeight = f * m_nEditLines;
    pEdit->Create(w + EDIT_BORDER, nAreaHeight + EDIT_BORDER, engine::RichEdit::EDIT_OPTIONS);
    pEdit->SetViewSize(w, nAreaHeight);
    pEdit->SetBackgroundColor(EDIT_BACK_COLOR);
    pEdit->SetDefaultFontSize(f);
    pEdit->SetZ(text.GetZ() + EDIT_Z);
    const double fBottom = text.GetTop() + GetTextHeight();
    // MoveTo places the centre, so half the edit's height is taken off to make its lower edge meet
    // the bottom of the text block.
    pEdit->MoveTo(text.GetX(), fBottom - pEdit->GetHeight() / 2);
    AttachChild(pEdit, engine::LINK_STANDARD_NO_SCALE);
}

void CInputMessageBox::SetMaxLength(i32 nLength)
{
    if (engine::RichEdit* pEdit = GetEdit())
        pEdit->SetMaxLength(nLength);
}

engine::RichEdit* CInputMessageBox::GetEdit() const
{
    return FindChild<engine::RichEdit>(m_nEditId);
}

void CInputMessageBox::OnOk()
{
    if (!TakeDecision())
        return;
    engine::EngineEvent ok = GetOkEvent();
    engine::ObjectModule* pModule = GetObjectModule();
    // Only an event that has somewhere to go carries a copy, so none is left behind unowned.
    if (pModule != nullptr && ok.nTarget != 0 && ok.nCode != 0)
    {
        const engine::RichEdit* pEdit = GetEdit();
        const std::string typed = pEdit != nullptr ? pEdit->GetText() : std::string();
        // The extra byte holds the terminating zero, so an empty text still gets a one-byte block.
        // Without a block, p1 stays as GetOkEvent gave it and the box closes all the same.
        if (u8* pCopy = pModule->NewEventBlock(typed.size() + 1))
        {
            std::memcpy(pCopy, typed.c_str(), typed.size() + 1);
            ok.p1 = engine::PayloadOf(pCopy);
        }
    }
    Close(ok);
}
