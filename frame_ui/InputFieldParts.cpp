/*
 * Builds and redraws the shared parts of a number field. CreateInputField makes the body, canvas
 * and edit once and hands back their ids; LayoutInputBackground is for each later change of width
 * and repaints the canvas through PaintInputBackground, which copies column ranges of the picture
 * instead of scaling it whole.
 */
#include "frame_ui/InputFieldParts.h"

#include "engine/objects/Control.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/InputEdit.h"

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
    // The record is a by-value copy, so narrowing it to a range of columns leaves the caller's
    // picture whole for the next range.
    part.srcX += nSourceX;
    part.width = nColumns;
    canvas.DrawPicture(part, x, 0, nWidth, part.height);
}

} // namespace

InputFieldParts CreateInputField(engine::Control& box, const engine::ResourceRecord& picture)
{
    // Both ids start at 0, and a part that could not be made leaves its id so; callers test for
    // that.
    InputFieldParts parts;
    const i32 w = picture.width;
    const i32 h = picture.height;
    // The depth the owner gave the box before it had a body; its parts stand above it.
    const double fZ = box.GetZ();
    // At least 1 by 1, even for a picture of no size.
    if (engine::TextPrimitive* pBody = box.CreateText(std::max(w, 1), std::max(h, 1), INPUT_FIELD_KEY))
    {
        pBody->SetZ(fZ);
        pBody->Show();
        box.SetBody(pBody, engine::LINK_STANDARD);
    }
    engine::TextPrimitive* pCanvas = box.CreateText(std::max(w, 1), std::max(h, 1), INPUT_FIELD_KEY);
    if (pCanvas != nullptr)
    {
        pCanvas->DrawPicture(picture, 0, 0, w, h);
        pCanvas->SetZ(fZ + INPUT_CANVAS_Z);
        box.AttachChild(pCanvas, engine::LINK_STANDARD_NO_SCALE);
        parts.nCanvasId = pCanvas->GetId();
    }
    auto* pEdit = box.AddObject(std::make_unique<CInputEdit>());
    if (pEdit != nullptr)
    {
        pEdit->Create(std::max(w - INPUT_EDIT_INSET, 1), std::max(h - INPUT_EDIT_INSET, 1),
                      INPUT_EDIT_OPTIONS);
        pEdit->SetBackgroundColor(INPUT_EDIT_BACK_COLOR);
        pEdit->SetDefaultColor(0x000000);
        pEdit->SetZ(fZ + INPUT_EDIT_Z);
        pEdit->Focus();
        box.AttachChild(pEdit, engine::LINK_STANDARD_NO_SCALE);
        parts.nEditId = pEdit->GetId();
    }
    return parts;
}

void PaintInputBackground(engine::TextPrimitive& canvas, const engine::ResourceRecord& picture, i32 nWidth)
{
    const i32 W = picture.width;
    if (nWidth > W)
    {
        // Picture 101 wide, field 200: h is 50, so columns 0-49 go to x 0, columns 50-51 stretch
        // over the 100 pixels from x 50, and columns 51-100 go to x 150.
        const i32 h = W / 2;
        DrawColumns(canvas, picture, 0, h, 0, h);
        DrawColumns(canvas, picture, h, std::min(MIDDLE_COLUMNS, W - h), h, nWidth - 2 * h);
        DrawColumns(canvas, picture, W - h, h, nWidth - h, h);
        return;
    }
    // The left half takes the odd pixel: picture 100 wide, field 51, gives columns 0-25 at x 0 and
    // columns 75-99 at x 26.
    const i32 a = (nWidth + 1) / 2;
    const i32 b = nWidth - a;
    DrawColumns(canvas, picture, 0, a, 0, a);
    DrawColumns(canvas, picture, W - b, b, a, b);
}

void LayoutInputBackground(engine::Control& box, engine::TextPrimitive& canvas,
                           const engine::ResourceRecord& picture, i32 nWidth, bool bClearBody)
{
    const i32 H = picture.height;
    if (auto* pBody = dynamic_cast<engine::TextPrimitive*>(box.GetBody()))
    {
        pBody->ResizeCanvas(nWidth, H);
        pBody->Resize(nWidth, H);
        if (bClearBody)
            pBody->Clear();
        pBody->Invalidate();
    }
    canvas.ResizeCanvas(nWidth, H);
    canvas.Resize(nWidth, H);
    canvas.Clear();
    PaintInputBackground(canvas, picture, nWidth);
    canvas.MoveTo(static_cast<i32>(box.GetLeft()) + nWidth / 2, static_cast<i32>(box.GetTop()) + H / 2);
    canvas.Show();
    canvas.Invalidate();
}
