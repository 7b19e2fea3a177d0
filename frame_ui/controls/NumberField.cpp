/*
 * Assembles a digit field from a body, a painted background canvas and an edit, and passes text
 * calls on to the edit. CreateParts has to run first, as it stores the ids by which GetEdit and
 * GetCanvas find their parts; until then the text calls do nothing or return an empty string.
 * LayoutBackground then fits the body and canvas to the stored width and repaints the picture
 * through PaintInputBackground.
 */
#include "frame_ui/controls/NumberField.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/InputEdit.h"

#include <algorithm>
#include <memory>

namespace
{

constexpr i32 MIDDLE_COLUMNS = 2;

void DrawColumns(engine::TextPrimitive& canvas, engine::ResourceRecord part, i32 nSourceX, i32 nColumns,
                 i32 x, i32 nWidth)
{
    // A part of no width would be drawn at the canvas's width.
    if (nColumns <= 0 || nWidth <= 0)
        return;
    // The record is a by-value copy, so narrowing it to a strip leaves the caller's picture whole.
    part.srcX += nSourceX;
    part.width = nColumns;
    canvas.DrawPicture(part, x, 0, nWidth, part.height);
}

} // namespace

CNumberField::~CNumberField() = default;

std::unique_ptr<CInputEdit> CNumberField::NewEdit() const
{
    return std::make_unique<CInputEdit>();
}

void CNumberField::CreateParts(engine::Toggle focusEdit)
{
    const engine::ResourceRecord picture = FindResource(GetBackgroundName(), 0);
    const i32 w = picture.width;
    const i32 h = picture.height;
    // The depth the owner gave the box before it had a body; its parts stand above it.
    const double fZ = GetZ();
    // A picture record of zero size still gives a canvas of at least 1 by 1.
    if (engine::TextPrimitive* pBody = CreateText(std::max(w, 1), std::max(h, 1), INPUT_FIELD_KEY))
    {
        pBody->SetZ(fZ);
        pBody->Show();
        SetBody(pBody, engine::LINK_STANDARD);
    }
    engine::TextPrimitive* pCanvas = CreateText(std::max(w, 1), std::max(h, 1), INPUT_FIELD_KEY);
    if (pCanvas != nullptr)
    {
        pCanvas->DrawPicture(picture, 0, 0, w, h);
        pCanvas->SetZ(fZ + INPUT_CANVAS_Z);
        AttachChild(pCanvas, engine::LINK_STANDARD_NO_SCALE);
        m_nCanvasId = pCanvas->GetId();
    }
    CInputEdit* pEdit = AddObject(NewEdit());
    if (pEdit != nullptr)
    {
        // A 100 by 24 picture gives a 96 by 20 edit, which leaves the picture's rim visible around
        // it.
        pEdit->Create(std::max(w - INPUT_EDIT_INSET, 1), std::max(h - INPUT_EDIT_INSET, 1),
                      INPUT_EDIT_OPTIONS);
        pEdit->SetBackgroundColor(INPUT_EDIT_BACK_COLOR);
        pEdit->SetDefaultColor(0x000000);
        pEdit->SetZ(fZ + INPUT_EDIT_Z);
        // The edit is focused directly, since the field's own Focus looks it up by m_nEditId,
        // which is not set until the end of this block.
        if (focusEdit == engine::Toggle::On)
            pEdit->Focus();
        AttachChild(pEdit, engine::LINK_STANDARD_NO_SCALE);
        m_nEditId = pEdit->GetId();
    }
}

void PaintInputBackground(engine::TextPrimitive& canvas, const engine::ResourceRecord& picture, i32 nWidth)
{
    const i32 W = picture.width;
    if (nWidth > W)
    {
        // For a picture 100 wide on a canvas of 160, h is 50: the left half goes to 0, columns 50
        // and 51 are stretched over 60 pixels from 50, and the right half starts at 110. The ends
        // keep their scale.
        const i32 h = W / 2;
        DrawColumns(canvas, picture, 0, h, 0, h);
        // The minimum keeps the strip inside a very narrow picture: at W = 1, h is 0, both ends
        // are skipped and the single column fills the canvas.
        DrawColumns(canvas, picture, h, std::min(MIDDLE_COLUMNS, W - h), h, nWidth - 2 * h);
        DrawColumns(canvas, picture, W - h, h, nWidth - h, h);
        return;
    }
    // The odd pixel goes to the left part. A width of 61 on a picture of 100 takes columns 0 to 30
    // and 70 to 99 at their own scale and leaves out the middle.
    const i32 a = (nWidth + 1) / 2;
    const i32 b = nWidth - a;
    DrawColumns(canvas, picture, 0, a, 0, a);
    DrawColumns(canvas, picture, W - b, b, a, b);
}

engine::TextPrimitive* CNumberField::LayoutBackground(bool bClearBody)
{
    const engine::ResourceRecord picture = FindResource(GetBackgroundName(), 0);
    // A width of 0 means none was set. The picture's width is then stored, so later layouts keep
    // it.
    if (m_nWidth == 0)
        m_nWidth = picture.width;
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return nullptr;
    const i32 H = picture.height;
    if (auto* pBody = dynamic_cast<engine::TextPrimitive*>(GetBody()))
    {
        pBody->ResizeCanvas(m_nWidth, H);
        pBody->Resize(m_nWidth, H);
        if (bClearBody)
            pBody->Clear();
        pBody->Invalidate();
    }
    pCanvas->ResizeCanvas(m_nWidth, H);
    pCanvas->Resize(m_nWidth, H);
    pCanvas->Clear();
    PaintInputBackground(*pCanvas, picture, m_nWidth);
    // MoveTo takes the centre, hence half the width and height added to the field's left and top.
    pCanvas->MoveTo(static_cast<i32>(GetLeft()) + m_nWidth / 2, static_cast<i32>(GetTop()) + H / 2);
    pCanvas->Show();
    pCanvas->Invalidate();
    return pCanvas;
}

void CNumberField::Focus()
{
    if (CInputEdit* pEdit = GetEdit())
        pEdit->Focus();
}

void CNumberField::Clear()
{
    if (CInputEdit* pEdit = GetEdit())
        pEdit->Clear();
}

void CNumberField::SetText(std::string_view text)
{
    if (CInputEdit* pEdit = GetEdit())
    {
        // AddText appends, so a caller that wants to replace the content calls Clear first. The
        // digit check sits in CInputEdit::OnChar and does not apply to this text.
        pEdit->AddText(text);
        pEdit->Focus();
    }
}

std::string CNumberField::GetText() const
{
    const CInputEdit* pEdit = GetEdit();
    return pEdit != nullptr ? pEdit->GetText() : std::string();
}

void CNumberField::SetMaxLength(i32 nLength)
{
    if (CInputEdit* pEdit = GetEdit())
        pEdit->SetMaxLength(nLength);
}

CInputEdit* CNumberField::GetEdit() const
{
    return FindChild<CInputEdit>(m_nEditId);
}

engine::TextPrimitive* CNumberField::GetCanvas() const
{
    return FindChild<engine::TextPrimitive>(m_nCanvasId);
}
