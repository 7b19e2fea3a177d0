/*
 * Keeps a number field's edit and canvas by id and looks them up again at each use, so a part that
 * cannot be found turns the call on it into nothing, or into an empty text. Create makes the parts
 * at the picture's size; SetWidth stores a width and Layout then stretches and places everything
 * to it.
 */
#include "frame_ui/InputBox.h"

#include "engine/objects/TextPrimitive.h"
#include "frame_ui/InputEdit.h"
#include "frame_ui/InputFieldParts.h"

CInputBox::~CInputBox() = default;

void CInputBox::Create()
{
    const InputFieldParts parts = CreateInputField(*this, FindResource(INPUT_FIELD_PICTURE, 0));
    m_nCanvasId = parts.nCanvasId;
    m_nEditId = parts.nEditId;
}

void CInputBox::SetWidth(i32 nWidth)
{
    m_nWidth = nWidth;
    Layout();
}

void CInputBox::Layout()
{
    const engine::ResourceRecord picture = FindResource(INPUT_FIELD_PICTURE, 0);
    // The 0 is replaced for good: later layouts keep this width until SetWidth sets another.
    if (m_nWidth == 0)
        m_nWidth = picture.width;
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    LayoutInputBackground(*this, *pCanvas, picture, m_nWidth, true);
    if (CInputEdit* pEdit = GetEdit())
    {
        const auto h = static_cast<i32>(pEdit->GetHeight());
        pEdit->Resize(m_nWidth - INPUT_EDIT_INSET, h);
        pEdit->SetViewSize(m_nWidth - INPUT_EDIT_INSET, h);
        // The canvas has to be laid out first, since the edit takes its place from it.
        pEdit->MoveTo(pCanvas->GetX(), pCanvas->GetY());
        pEdit->Show();
        pEdit->Invalidate();
    }
}

void CInputBox::Focus()
{
    if (CInputEdit* pEdit = GetEdit())
        pEdit->Focus();
}

void CInputBox::Clear()
{
    if (CInputEdit* pEdit = GetEdit())
        pEdit->Clear();
}

void CInputBox::SetText(std::string_view text)
{
    if (CInputEdit* pEdit = GetEdit())
    {
        pEdit->AddText(text);
        pEdit->Focus();
    }
}

std::string CInputBox::GetText() const
{
    const CInputEdit* pEdit = GetEdit();
    return pEdit != nullptr ? pEdit->GetText() : std::string();
}

void CInputBox::SetMaxLength(i32 nLength)
{
    if (CInputEdit* pEdit = GetEdit())
        pEdit->SetMaxLength(nLength);
}

CInputEdit* CInputBox::GetEdit() const
{
    // Id 0 means the part was never made; an object of another type also gives null.
    return m_nEditId != 0 ? dynamic_cast<CInputEdit*>(FindObjectById(m_nEditId)) : nullptr;
}

engine::TextPrimitive* CInputBox::GetCanvas() const
{
    return m_nCanvasId != 0 ? dynamic_cast<engine::TextPrimitive*>(FindObjectById(m_nCanvasId)) : nullptr;
}
