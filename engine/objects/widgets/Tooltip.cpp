/*
 * Shows a framed text beside an owner node while the mouse is over it. Attach binds the owner's
 * mouse events to show and hide events addressed to the tip, and OnEvent answers them by placing
 * and fading in the tip or by hiding it. Create must come before Attach or SetText, because
 * without the canvas no text is laid out. Showing and hiding both cancel the tip's running actions
 * first, so an old fade cannot work against the new state.
 */
#include "engine/objects/widgets/Tooltip.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"

#include <cmath>

namespace engine
{

namespace
{

constexpr double FULL_ALPHA = 1.0;

} // namespace

void Tooltip::Create()
{
    TextPrimitive* pCanvas = CreateText(INITIAL_SIZE, INITIAL_SIZE, BACK_COLOR);
    if (pCanvas == nullptr)
    {
        return;
    }
    pCanvas->SetTopLayer();
    pCanvas->SetFont(FONT_SIZE, FONT_WEIGHT, DEFAULT_FONT_FACE);
    pCanvas->SetPenColor(TEXT_COLOR, FULL_ALPHA);
    pCanvas->Invalidate();
    SetBody(pCanvas, LINK_ALL);
}

TextPrimitive* Tooltip::GetCanvas()
{
    return dynamic_cast<TextPrimitive*>(GetBody());
}

// A null owner is ignored. The tip holds one text, so attaching it to a second owner replaces the
// text for the first as well.
void Tooltip::Attach(EngineNode* pOwner, std::string_view text, i32 nMaxWidth)
{
    if (pOwner == nullptr)
    {
        return;
    }
    SetText(text, nMaxWidth);
    // The owner travels by id: it may be gone by the time the posted event arrives.
    pOwner->AddEventBinding(EV_MOUSE_ENTER, MakeEngineEvent(GetId(), EV_SHOW, pOwner->GetId(), 0));
    pOwner->AddEventBinding(EV_MOUSE_LEAVE, MakeEngineEvent(GetId(), EV_HIDE, 0, 0));
    // A press answers the tip: it goes, and comes back only when the mouse enters again, so that
    // it never stands over what the press opens (a menu above its button).
    for (const u32 nPress : {EV_LBUTTON_DOWN, EV_RBUTTON_DOWN})
        pOwner->AddEventBinding(nPress, MakeEngineEvent(GetId(), EV_HIDE, 0, 0));
}

void Tooltip::SetText(std::string_view text, i32 nMaxWidth)
{
    if (GetCanvas() == nullptr)
    {
        return;
    }
    // The canvas gets its new size first, since the clearing and the border have to cover all of
    // it before the text goes on.
    const i32 nMargin = Layout(text, nMaxWidth);
    DrawFrame();
    TextPrimitive* pCanvas = GetCanvas();
    pCanvas->DrawText(nMargin, nMargin, text);
    pCanvas->Invalidate();
}

i32 Tooltip::Layout(std::string_view text, i32 nMaxWidth)
{
    TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
    {
        return 0;
    }
    const u32 nSize = static_cast<u32>(pCanvas->GetFontBlock().m_nSize);
    // Estimates half the font size for each byte, capped at the given maximum: at size 16, 10
    // bytes give 80 pixels, and a maximum of 60 cuts that to 60 and wraps the text.
    i32 nWidth = static_cast<i32>(nSize * static_cast<u32>(text.size()) / 2);
    if (nWidth >= nMaxWidth)
    {
        nWidth = nMaxWidth;
    }
    // Measured without the margins of an earlier text, which would narrow the area twice.
    pCanvas->SetMargins(0, 0);
    const i32 nHeight = pCanvas->MeasureTextHeight(text, nWidth);
    const i32 nFramed = 2 * TEXT_MARGIN;
    pCanvas->ResizeCanvas(nWidth + nFramed, nHeight + nFramed);
    pCanvas->Resize(nWidth + nFramed, nHeight + nFramed);
    // The text then wraps at the same width inside the frame.
    pCanvas->SetMargins(TEXT_MARGIN, TEXT_MARGIN);
    return TEXT_MARGIN;
}

void Tooltip::DrawFrame()
{
    if (TextPrimitive* pCanvas = GetCanvas())
    {
        pCanvas->Clear();
        pCanvas->DrawBorder(FRAME_COLOR, 1);
    }
}

int Tooltip::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case EV_SHOW:
        // If the owner no longer exists the tip is left as it was, but the event still counts as
        // handled.
        if (const EngineNode* pOwner = FindObjectById(static_cast<u32>(event.p1)))
        {
            PlaceNear(*pOwner);
            FadeIn(FADE_STEP, AfterFade::Stay);
        }
        return 1;
    case EV_HIDE:
        HideNow();
        return 1;
    default:
        return Control::OnEvent(event);
    }
}

void Tooltip::PlaceNear(const EngineNode& owner)
{
    const double fHalfW = GetWidth() / 2;
    const double fHalfH = GetHeight() / 2;
    // The tip's left edge starts at the owner's centre and its bottom rests on the owner's top. A
    // tip of 80 by 20 for an owner centred at x 100 with its top at 50 gets the centre 140, 40.
    auto x = static_cast<i32>(std::trunc(owner.GetX() + fHalfW));
    auto y = static_cast<i32>(std::trunc(owner.GetTop() - fHalfH));
    const i32 nScreenWidth = GetScreenWidth();
    if (nScreenWidth < x + fHalfW)
    {
        x = static_cast<i32>(std::trunc(nScreenWidth - fHalfW));
    }
    // Checked after the right edge, so a tip wider than the screen keeps the start of its text
    // visible.
    if (x - fHalfW < 0)
    {
        x = static_cast<i32>(std::trunc(fHalfW));
    }
    if (y - fHalfH < 0)
    {
        y = static_cast<i32>(std::trunc(fHalfH));
    }
    BringToFront();
    MoveTo(x, y);
    Invalidate();
}

void Tooltip::FadeIn(double fStep, AfterFade after)
{
    CancelObjectActions(GetId());
    // A tip already on screen fades on from its present alpha instead of blinking back to 0.
    if (!IsShown())
    {
        SetAlpha(0.0);
        Show();
    }
    BeginGroup();
    StartFade(this, fStep, FULL_ALPHA, 0, nullptr);
    if (after == AfterFade::Hide)
    {
        // A group of its own makes the hiding wait until the fade is done.
        NextGroup();
        StartShowHide(this, Toggle::Off, nullptr);
    }
    EndGroup();
}

void Tooltip::HideNow()
{
    // A fade left running would go on changing the alpha of the hidden tip.
    CancelObjectActions(GetId());
    Hide();
    Invalidate();
}

} // namespace engine
