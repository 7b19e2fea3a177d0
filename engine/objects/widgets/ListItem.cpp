/*
 * Paints a list row's caption in four looks on its text canvas. Normal, hover and disabled start
 * from a cleared canvas, while pressed alters the pixels already there, so its result depends on
 * the look drawn before.
 */
#include "engine/objects/widgets/ListItem.h"

#include "engine/core/DefaultFont.h"
#include "engine/objects/TextPrimitive.h"

namespace engine
{

namespace
{

constexpr i32 BORDER_THICKNESS = 1;

} // namespace

ListItem::~ListItem() = default;

void ListItem::DrawCaption(TextPrimitive& canvas, i32 nWeight)
{
    canvas.SetFont(GetFontSize(), nWeight, DEFAULT_FONT_FACE);
    canvas.DrawTextCentered(canvas.GetCanvasWidth() / 2, canvas.GetCanvasHeight() / 2, GetCaption());
}

void ListItem::Redraw(Look look)
{
    TextPrimitive* pCanvas = GetTextPrimitive();
    if (pCanvas == nullptr)
        return;
    switch (look)
    {
    case Look::Normal:
        pCanvas->Clear();
        // The disabled look leaves a lower alpha on the canvas, so the other looks set it back.
        pCanvas->SetAlpha(1.0);
        DrawCaption(*pCanvas, NORMAL_WEIGHT);
        break;
    case Look::Hover:
        pCanvas->Clear();
        pCanvas->SetAlpha(1.0);
        DrawCaption(*pCanvas, HOVER_WEIGHT);
        // Tinted after the caption so the text takes the tint too; the border comes last and keeps
        // its own colour.
        pCanvas->Tint(HOVER_TINT, HOVER_TINT_AMOUNT);
        pCanvas->DrawBorder(HOVER_BORDER, BORDER_THICKNESS);
        break;
    case Look::Pressed:
        // The inverse of what shows, normally the hover look: nothing is drawn first.
        pCanvas->SetAlpha(1.0);
        pCanvas->InvertRect(0, 0, pCanvas->GetCanvasWidth(), pCanvas->GetCanvasHeight());
        break;
    case Look::Disabled:
        pCanvas->Clear();
        DrawCaption(*pCanvas, NORMAL_WEIGHT);
        pCanvas->SetAlpha(DISABLED_ALPHA);
        break;
    }
    pCanvas->Invalidate();
}

} // namespace engine
