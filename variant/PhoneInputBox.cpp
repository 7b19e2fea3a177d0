/*
 * Specialises the shared input box for phone numbers: the NewEdit override supplies the phone
 * edit, Layout fits it to the background canvas, and a change of picture stores a width and lays
 * both out again.
 */
#include "variant/PhoneInputBox.h"

#include "engine/core/ResourceRecord.h"
#include "engine/objects/TextPrimitive.h"
#include "variant/PhoneEdit.h"

CPhoneInputBox::~CPhoneInputBox() = default;

std::unique_ptr<CInputEdit> CPhoneInputBox::NewEdit() const
{
    return std::make_unique<CPhoneEdit>();
}

void CPhoneInputBox::Create()
{
    CreateParts(engine::Toggle::Off);
}

void CPhoneInputBox::Layout()
{
    const engine::TextPrimitive* pCanvas = LayoutBackground(true);
    CInputEdit* pEdit = GetEdit();
    if (pCanvas == nullptr || pEdit == nullptr)
        return;
    const i32 w = GetBoxWidth() - INPUT_EDIT_INSET;
    const i32 h = pCanvas->GetCanvasHeight() - INPUT_EDIT_INSET;
    pEdit->Resize(w, h);
    pEdit->SetViewSize(w, h);
    pEdit->MoveTo(pCanvas->GetX(), pCanvas->GetY());
    pEdit->Show();
    pEdit->Invalidate();
}

void CPhoneInputBox::SetBackground(std::string_view name)
{
    // Looked up before m_background changes, because the width to keep belongs to the old picture.
    const engine::ResourceRecord current = FindResource(m_background, 0);
    if (current.image == nullptr)
        return;
    StoreWidth(current.width);
    m_background = name;
    if (CInputEdit* pEdit = GetEdit())
        pEdit->SetDefaultFontSize(PHONE_FONT_SIZE);
    Layout();
}

CPhoneEdit* CPhoneInputBox::GetPhoneEdit() const
{
    // Null both when no edit exists yet and when the edit is of another type.
    return dynamic_cast<CPhoneEdit*>(GetEdit());
}
