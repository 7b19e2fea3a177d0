/*
 * Lays a digit edit over the stretched background picture. SetWidth stores the width and runs
 * Layout, which sizes the edit from it and centres it on the canvas.
 */
#include "frame_ui/controls/InputBox.h"

#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/InputEdit.h"

CInputBox::~CInputBox() = default;

void CInputBox::Create()
{
    CreateParts();
}

void CInputBox::SetWidth(i32 nWidth)
{
    StoreWidth(nWidth);
    Layout();
}

void CInputBox::Layout()
{
    const engine::TextPrimitive* pCanvas = LayoutBackground(true);
    CInputEdit* pEdit = GetEdit();
    // Layout needs both parts, so before they exist it changes nothing on the edit.
    if (pCanvas == nullptr || pEdit == nullptr)
        return;
    // The inset is taken from the width once, and centring splits it evenly between left and
    // right.
    const i32 w = GetBoxWidth() - INPUT_EDIT_INSET;
    const auto h = static_cast<i32>(pEdit->GetHeight());
    pEdit->Resize(w, h);
    pEdit->SetViewSize(w, h);
    pEdit->MoveTo(pCanvas->GetX(), pCanvas->GetY());
    pEdit->Show();
    pEdit->Invalidate();
}
