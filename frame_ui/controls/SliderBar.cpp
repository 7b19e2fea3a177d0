/*
 * Builds a slider from three text primitives: a track as the body, a thumb linked to it and a
 * value box linked to the thumb. Mouse events on the track and thumb come back to the slider as
 * scroll bar commands, which OnEvent turns into hover looks, steps or drags. Steps and drags meet
 * in ChangeTo, which limits the value, redraws and then tells the owner, while SetValue redraws
 * without telling. Create has to come first, since the drawing and event code works on the
 * primitives it makes.
 */
#include "frame_ui/controls/SliderBar.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "host/TextFormat.h"

#include <algorithm>

namespace
{

constexpr u32 BLACK = 0x000000;
constexpr double THUMB_Z_OFFSET = 0.1;
constexpr double VALUE_BOX_Z_OFFSET = 0.2;
// Where the value box stands beside the thumb.
constexpr double VALUE_BOX_GAP_LEFT = 18.0;
constexpr double VALUE_BOX_GAP_ABOVE = 20.0;

} // namespace

void CSliderBar::Create(const engine::ResourceRecord& track, const engine::ResourceRecord& thumb,
                        i32 nOrientation, const engine::EngineEvent* pChangeEvent, i32 nValue,
                        engine::Toggle enabled)
{
    m_pTrack = CreateText(track.width, track.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    m_pThumb = CreateText(thumb.width, thumb.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    m_pValueBox = CreateText(VALUE_BOX_WIDTH, VALUE_BOX_HEIGHT, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pTrack == nullptr || m_pThumb == nullptr || m_pValueBox == nullptr)
        return;
    // The bound events carry no payload of their own; the handlers that need the mouse position
    // take it from the event's input state.
    m_pThumb->BindEvent(engine::EV_MOUSE_ENTER, GetId(), engine::ScrollBar::CMD_BAR_HOVER, 0, 0);
    m_pThumb->BindEvent(engine::EV_MOUSE_LEAVE, GetId(), engine::ScrollBar::CMD_BAR_LEAVE, 0, 0);
    m_pThumb->BindEvent(engine::EV_LBUTTON_DOWN, GetId(), engine::ScrollBar::CMD_BAR_PRESS, 0, 0);
    m_pThumb->BindEvent(engine::EV_LBUTTON_CLICK, GetId(), engine::ScrollBar::CMD_BAR_CLICK, 0, 0);
    m_pThumb->BindEvent(engine::EV_LBUTTON_DRAG, GetId(), engine::ScrollBar::CMD_BAR_DRAG, 0, 0);
    m_pTrack->BindEvent(engine::EV_LBUTTON_DOWN, GetId(), engine::ScrollBar::CMD_BAR_TRACK_PRESS, 0, 0);

    if (pChangeEvent != nullptr)
        m_changeEvent = *pChangeEvent;
    m_nOrientation = nOrientation;
    m_bEnabled = enabled == engine::Toggle::On;
    m_trackImage = track;
    m_thumbImage = thumb;
    m_nValue = nValue;
    SetBody(m_pTrack, engine::LINK_STANDARD);

    m_pValueBox->SetBackColor(VALUE_BOX_BACK);
    m_pValueBox->SetFont(12, 400, engine::DEFAULT_FONT_FACE);
    m_pValueBox->SetPenColor(VALUE_BOX_TEXT, 1.0);
    m_pValueBox->SetZ(m_pTrack->GetZ() + VALUE_BOX_Z_OFFSET);
    // The box is placed against the thumb before the two are linked. PlaceThumb later moves just
    // the thumb, and no other code here moves the box.
    if (IsVertical())
        m_pValueBox->MoveTo(m_pThumb->GetLeft() - VALUE_BOX_GAP_LEFT, m_pThumb->GetY());
    else
        m_pValueBox->MoveTo(m_pThumb->GetX(), m_pThumb->GetTop() - VALUE_BOX_GAP_ABOVE);
    m_pValueBox->Hide();

    m_pThumb->SetZ(m_pTrack->GetZ() + THUMB_Z_OFFSET);
    static_cast<void>(m_pThumb->AttachChild(m_pValueBox, engine::LINK_STANDARD));
    static_cast<void>(m_pTrack->AttachChild(m_pThumb, engine::LINK_STANDARD));
    Redraw();
}

// The value box is redrawn just while it is shown, so its number can be out of date while hidden;
// the hover command therefore draws it before showing it.
void CSliderBar::Redraw()
{
    if (m_pTrack == nullptr)
        return;
    DrawTrack();
    DrawThumb(HOVER_TINT, DIM_ALPHA);
    PlaceThumb();
    if (!m_bEnabled)
        m_pValueBox->Hide();
    if (m_pValueBox->IsShown())
        DrawValueBox();
}

void CSliderBar::DrawTrack()
{
    m_pTrack->Clear();
    if (m_trackImage.image != nullptr)
        m_pTrack->DrawPicture(m_trackImage, 0, 0, 0, 0);
    if (!m_bEnabled)
        m_pTrack->Tint(BLACK, DIM_ALPHA);
    m_pTrack->Invalidate();
}

void CSliderBar::DrawThumb(u32 nHoverTint, double fHoverAlpha)
{
    m_pThumb->Clear();
    // The thumb is drawn only over a track that has its picture.
    if (m_trackImage.image != nullptr)
        m_pThumb->DrawPicture(m_thumbImage, 0, 0, 0, 0);
    // Disabled wins over hovered, so a slider disabled under the mouse is dimmed and not tinted.
    if (!m_bEnabled)
        m_pThumb->Tint(BLACK, DIM_ALPHA);
    else if (m_bHover)
        m_pThumb->Tint(nHoverTint, fHoverAlpha);
    m_pThumb->Invalidate();
}

// Measures from the track's bottom or left edge by the picture's size. At value 30, a track
// picture 200 high puts the thumb 60 above the bottom, and one 200 wide puts it 60 right of the
// left edge. Without a track picture the thumb stays where it is.
void CSliderBar::PlaceThumb()
{
    if (m_trackImage.image == nullptr)
        return;
    const double fShare = m_nValue * 0.01;
    if (IsVertical())
        m_pThumb->MoveTo(m_pTrack->GetX(), m_pTrack->GetBottom() - fShare * m_trackImage.height);
    else
        m_pThumb->MoveTo(m_pTrack->GetLeft() + fShare * m_trackImage.width, m_pTrack->GetY());
    m_pThumb->Invalidate();
}

void CSliderBar::DrawValueBox()
{
    m_pValueBox->Clear();
    m_pValueBox->DrawRect(1, 1, 23, 18, engine::TextPrimitive::Fill::Outline);
    m_pValueBox->DrawTextCentered(12, 10, host::FormatText("%d", m_nValue));
    m_pValueBox->Invalidate();
}

// Does not call NotifyChange, so an owner can set the value from its own handler without getting
// an event back. The same value again still redraws.
void CSliderBar::SetValue(i32 nValue)
{
    if (nValue < 0 || nValue > MAX_VALUE)
        return;
    m_nValue = nValue;
    Redraw();
}

// A target of 0 means nobody is listening. The address goes into a copy, leaving the stored event
// as the owner gave it; it points at the live member, so a receiver that keeps it will see later
// values.
void CSliderBar::NotifyChange()
{
    if (m_changeEvent.nTarget == 0)
        return;
    engine::EngineEvent event = m_changeEvent;
    event.p1 = engine::PayloadOf(&m_nValue);
    static_cast<void>(SendEvent(event));
}

// A step from 90 to 110 ends at 100, and a further step there changes nothing, so it neither
// redraws nor reports. The value is stored and drawn before the owner hears of it, so a handler
// that calls GetValue gets the new one.
void CSliderBar::ChangeTo(i32 nValue)
{
    nValue = std::clamp(nValue, 0, MAX_VALUE);
    if (nValue == m_nValue)
        return;
    m_nValue = nValue;
    Redraw();
    NotifyChange();
}

// Steps the value towards the pressed side. Screen y grows downwards, so on an upright slider a
// press below the thumb lowers the value, for example from 50 to 30, and one above raises it to
// 70. A press level with the thumb leaves the step at 0.
void CSliderBar::OnTrackPress(const engine::EngineEvent& event)
{
    const engine::InputState* pInput = event.BorrowInput();
    if (pInput == nullptr)
        return;
    i32 nStep = 0;
    if (IsVertical())
    {
        if (pInput->mouseY > m_pThumb->GetBottom())
            nStep = -TRACK_STEP;
        else if (pInput->mouseY < m_pThumb->GetTop())
            nStep = TRACK_STEP;
    }
    else if (pInput->mouseX < m_pThumb->GetLeft())
        nStep = -TRACK_STEP;
    else if (pInput->mouseX > m_pThumb->GetRight())
        nStep = TRACK_STEP;
    if (nStep != 0)
        ChangeTo(m_nValue + nStep);
}

// The value comes from the mouse, while the thumb's own position just decides whether the drag
// counts: outside the track it is ignored. The size test also keeps the division away from zero.
void CSliderBar::OnThumbDrag(const engine::EngineEvent& event)
{
    const engine::InputState* pInput = event.BorrowInput();
    if (pInput == nullptr)
        return;
    if (IsVertical())
    {
        const double y = m_pThumb->GetY();
        const auto nHeight = static_cast<i32>(m_pTrack->GetHeight());
        if (y < m_pTrack->GetTop() || y > m_pTrack->GetBottom() || nHeight <= 0)
            return;
        // With the bottom at 300 and a height of 200, a mouse at 245 gives 27.5, cut to 27. At 310
        // it gives -5, which ChangeTo raises to 0.
        ChangeTo(static_cast<i32>((m_pTrack->GetBottom() - pInput->mouseY) * 100.0 / m_pTrack->GetHeight()));
        return;
    }
    const double x = m_pThumb->GetX();
    const auto nWidth = static_cast<i32>(m_pTrack->GetWidth());
    if (x < m_pTrack->GetLeft() || x > m_pTrack->GetRight() || nWidth <= 0)
        return;
    ChangeTo(static_cast<i32>((pInput->mouseX - m_pTrack->GetLeft()) * 100.0 / m_pTrack->GetWidth()));
}

int CSliderBar::OnEvent(const engine::EngineEvent& event)
{
    const u32 nCode = event.nCode;
    // Codes in this range end here with 1, even when the slider is disabled or has no track; the
    // rest go to the base class.
    if (nCode < engine::ScrollBar::CMD_BAR_HOVER || nCode > engine::ScrollBar::CMD_BAR_TRACK_PRESS)
        return Control::OnEvent(event);
    if (m_pTrack == nullptr)
        return 1;
    // A click ends a press even on a disabled slider; everything else waits for it to be enabled.
    if (nCode == engine::ScrollBar::CMD_BAR_CLICK)
    {
        // The hover flag stays set, so the thumb keeps its tint after the click until the mouse
        // leaves.
        m_pValueBox->Hide();
        m_pValueBox->Invalidate();
        return 1;
    }
    if (!m_bEnabled)
        return 1;
    switch (nCode)
    {
    case engine::ScrollBar::CMD_BAR_HOVER:
        m_bHover = true;
        DrawThumb(HOVER_TINT, DIM_ALPHA);
        DrawValueBox();
        m_pValueBox->Show();
        break;
    case engine::ScrollBar::CMD_BAR_LEAVE:
        m_bHover = false;
        DrawThumb(HOVER_TINT, DIM_ALPHA);
        m_pValueBox->Hide();
        m_pValueBox->Invalidate();
        break;
    case engine::ScrollBar::CMD_BAR_PRESS:
        m_pValueBox->Show();
        m_pValueBox->Invalidate();
        break;
    case engine::ScrollBar::CMD_BAR_TRACK_PRESS:
        OnTrackPress(event);
        break;
    // A code in the range with no case above is treated as a drag.
    default:
        OnThumbDrag(event);
        break;
    }
    return 1;
}
