/*
 * Builds the bar from two canvases, a track that serves as the control's body and a thumb attached
 * to it, and turns mouse events on them into scroll positions. The parts send their events to the
 * bar's own id, so OnEvent receives them as commands and hands presses and drags to their
 * handlers. A handler computes a position, stores it through SetScrollInfo, which also moves the
 * thumb, and then tells the owner. Create comes first, because the other steps work on the track
 * and thumb it makes. Resizing and adding an arrow button replay the stored values through
 * SetScrollInfo, so one path does the placing.
 */
#include "engine/objects/widgets/ScrollBar.h"

#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// How far in front of the track the thumb and the arrow buttons lie, and the grip of the thumb.
constexpr double PART_DEPTH = 0.1;
constexpr double PATTERN_DEPTH = 0.5;
// The end the thumb keeps off: the first end of the track by this much, the second not at all.
constexpr double THUMB_MARGIN = 1.0;

// The grip moves, shows, hides and goes with its thumb; resizing the thumb does not stretch it.
constexpr u32 LINK_PATTERN =
    LINK_OWNED | LINK_HIDE | LINK_SHOW | LINK_MOVE | LINK_Z | LINK_SIZE | LINK_INVALIDATE | LINK_ROTATE;
// Adding or dropping a flag above, or renumbering one where it is defined, stops the build here
// until this number is changed too.
static_assert(LINK_PATTERN == 0x1980a3);

struct PartBinding
{
    u32 trigger;
    u32 command;
};

// Create binds each row with the bar's id as receiver, so the thumb's mouse events come back to
// OnEvent as these commands.
constexpr PartBinding THUMB_BINDINGS[] = {
    {EV_MOUSE_ENTER, ScrollBar::CMD_BAR_HOVER},  {EV_MOUSE_LEAVE, ScrollBar::CMD_BAR_LEAVE},
    {EV_LBUTTON_DOWN, ScrollBar::CMD_BAR_PRESS}, {EV_LBUTTON_CLICK, ScrollBar::CMD_BAR_CLICK},
    {EV_LBUTTON_DRAG, ScrollBar::CMD_BAR_DRAG},
};

// These three are written straight into the thumb record's frame, so their values must match the
// order of the frames in the picture.
constexpr i32 THUMB_NORMAL = 0;
constexpr i32 THUMB_HOVER = 1;
constexpr i32 THUMB_PRESSED = 2;

} // namespace

double ScrollBar::LengthOf(const EngineNode& node, Orientation orientation)
{
    return orientation == Orientation::Vertical ? node.GetHeight() : node.GetWidth();
}

void ScrollBar::Create(u32 nOwnerId, i32 nWidth, i32 nHeight, Orientation orientation, u32 nOption)
{
    m_nOwnerId = nOwnerId;
    m_orientation = orientation;
    m_nOption = nOption;
    m_pThumb = CreateText(nWidth, nHeight, TextPrimitive::TRANSPARENT_COLOR);
    m_pTrack = CreateText(nWidth, nHeight, TextPrimitive::TRANSPARENT_COLOR);
    if (m_pThumb == nullptr || m_pTrack == nullptr)
    {
        return;
    }
    m_pThumb->SetBackColor(THUMB_COLOR);
    for (const PartBinding& binding : THUMB_BINDINGS)
    {
        m_pThumb->BindEvent(binding.trigger, GetId(), binding.command, 0, 0);
    }
    m_pTrack->SetBackColor(TRACK_COLOR);
    m_pTrack->BindEvent(EV_LBUTTON_DOWN, GetId(), CMD_BAR_TRACK_PRESS, 0, 0);
    SetBody(m_pTrack, LINK_ALL);
    m_pThumb->SetZ(m_pTrack->GetZ() + PART_DEPTH);
    // The thumb follows the track but must not stretch with it: PlaceThumb works out its length
    // from page and total.
    m_pTrack->AttachChild(m_pThumb, LINK_STANDARD_NO_SCALE);
    Redraw();
}

// The first call makes the grip, centres it and links it to the thumb; a later call only swaps the
// picture and keeps place and link.
void ScrollBar::SetPatternImage(const ResourceRecord& record)
{
    if (m_pThumb == nullptr)
    {
        return;
    }
    if (m_pPattern != nullptr)
    {
        m_pPattern->SetPicture(record, ImagePrimitive::SizeMode::FromRecord);
        return;
    }
    m_pPattern = CreateImage(record);
    if (m_pPattern == nullptr)
    {
        return;
    }
    m_pPattern->MoveTo(m_pThumb->GetX(), m_pThumb->GetY());
    m_pPattern->SetZ(m_pThumb->GetZ() + PATTERN_DEPTH);
    // The grip may join a thumb that is already on screen, so it takes over that state here
    // instead of waiting for the next show.
    if (m_pThumb->IsShown())
    {
        m_pPattern->Show();
    }
    m_pPattern->Invalidate();
    m_pThumb->AttachChild(m_pPattern, LINK_PATTERN);
}

void ScrollBar::SetBackImage(const ResourceRecord& record)
{
    if (m_pTrack == nullptr)
    {
        return;
    }
    // Cleared to transparent, so that only the picture shows.
    m_pTrack->SetBackColor(TextPrimitive::TRANSPARENT_COLOR);
    // Kept in the bar because the track is drawn again from it on later redraws, for instance at
    // each change of the thumb's state.
    m_backRecord = record;
    Redraw();
}

void ScrollBar::SetThumbImage(const ResourceRecord& record)
{
    if (m_pThumb == nullptr)
    {
        return;
    }
    // The picture's width for either orientation; SetScrollInfo sets a horizontal thumb's.
    const double fHeight = m_pThumb->GetHeight();
    // The canvas is measured in whole pixels while the node keeps the exact height: 40.7 gives a
    // canvas of 40 on a node of 40.7.
    m_pThumb->ResizeCanvas(record.width, static_cast<i32>(fHeight));
    m_pThumb->Resize(record.width, fHeight);
    m_pThumb->SetBackColor(TextPrimitive::TRANSPARENT_COLOR);
    // The record's own frame comes along, so the thumb shows that frame until the next mouse event
    // sets another.
    m_thumbRecord = record;
    Redraw();
}

i32 ScrollBar::GetTotalLength() const
{
    if (m_pTrack == nullptr)
    {
        return 0;
    }
    // Truncates after each addition, not once at the end: a track of 100.6 with two buttons of
    // 16.5 goes 100, 116, 132, although the exact sum is 133.6.
    auto nLength = static_cast<i32>(LengthOf(*m_pTrack, m_orientation));
    for (const Control* pButton : {m_pFirstButton, m_pSecondButton})
    {
        if (pButton != nullptr)
        {
            nLength = static_cast<i32>(nLength + LengthOf(*pButton, m_orientation));
        }
    }
    return nLength;
}

i32 ScrollBar::GetThumbLength() const
{
    return m_pThumb != nullptr ? static_cast<i32>(LengthOf(*m_pThumb, m_orientation)) : 0;
}

void ScrollBar::SetScrollUnit(double fUnit)
{
    if (fUnit > 0.0)
    {
        m_fScrollUnit = fUnit;
    }
}

// The three values are stored even when nothing can be placed, so that a later Resize or new arrow
// button can replay them. A total of 0 leaves before PlaceThumb, which divides by it; the unit and
// the arrow buttons then stay as they were, too.
void ScrollBar::SetScrollInfo(double fPosition, double fPage, double fTotal, double fUnit)
{
    m_fPosition = fPosition;
    m_fPage = fPage;
    m_fTotal = fTotal;
    if (fTotal == 0.0 || m_pThumb == nullptr)
    {
        return;
    }
    SetScrollUnit(fUnit);
    PlaceThumb();
    PlaceArrowButtons();
}

// Works in centres, since MoveTo places a node by its centre. On a bar from 0 to 200 with page 50,
// total 200 and position 75, the thumb is 200 * 50 / 200 = 50 long, the range is 150 and the
// centre is 150 * 75 / 150 + 25 = 100, so the thumb covers 75 to 125.
void ScrollBar::PlaceThumb()
{
    const bool bVertical = IsVertical();
    const double fBarLength = LengthOf(*this, m_orientation);
    // The minimum keeps the thumb large enough to grab: on a bar of 200, page 5 of total 1000
    // would give a length of 1, which the default minimum raises to 15.
    const double fLength = std::max(fBarLength * m_fPage / m_fTotal, m_fMinThumbLength);
    const double w = bVertical ? m_pThumb->GetWidth() : fLength;
    const double h = bVertical ? fLength : m_pThumb->GetHeight();
    m_pThumb->ResizeCanvas(static_cast<i32>(w), static_cast<i32>(h));
    m_pThumb->Resize(w, h);
    Redraw();

    const double fStart = bVertical ? GetTop() : GetLeft();
    const double fEnd = bVertical ? GetBottom() : GetRight();
    const double fHalf = fLength / 2;
    const double fRange = m_fTotal - m_fPage;
    // Without a range to scroll through, the thumb ends at the far end.
    double fCentre =
        fRange != 0.0 ? fStart + (fBarLength - fLength) * m_fPosition / fRange + fHalf : fEnd - fHalf;
    // Since the stored position is not clamped, these two checks also hold back a thumb that would
    // leave the bar. Their order matters: a thumb of 200 on a bar from 0 to 200 is first pushed to
    // centre 101 by the margin, then back to 100, so the far end wins.
    if (fStart + THUMB_MARGIN > fCentre - fHalf)
    {
        fCentre = fStart + fHalf + THUMB_MARGIN;
    }
    if (fEnd < fCentre + fHalf)
    {
        fCentre = fEnd - fHalf;
    }
    if (bVertical)
    {
        m_pThumb->MoveTo(GetX(), fCentre);
    }
    else
    {
        m_pThumb->MoveTo(fCentre, GetY());
    }
    m_pThumb->Invalidate();
}

// Half the button's own size, added outwards, brings its inner edge to the end of the bar: with
// the top at 100 and a button 16 high, the centre goes to 92 and the button covers 84 to 100.
void ScrollBar::PlaceArrowButtons()
{
    if (m_pFirstButton != nullptr)
    {
        if (IsVertical())
        {
            m_pFirstButton->MoveTo(GetX(), GetTop() - m_pFirstButton->GetHeight() / 2);
        }
        else
        {
            m_pFirstButton->MoveTo(GetLeft() - m_pFirstButton->GetWidth() / 2, GetY());
        }
        m_pFirstButton->Invalidate();
    }
    if (m_pSecondButton != nullptr)
    {
        if (IsVertical())
        {
            m_pSecondButton->MoveTo(GetX(), GetBottom() + m_pSecondButton->GetHeight() / 2);
        }
        else
        {
            m_pSecondButton->MoveTo(GetRight() + m_pSecondButton->GetWidth() / 2, GetY());
        }
        m_pSecondButton->Invalidate();
    }
}

void ScrollBar::CreateUpButton(const ResourceRecord& record)
{
    CreateArrowButton(record, Orientation::Vertical, ArrowEnd::First, EV_SCROLL_LINE_UP);
}

void ScrollBar::CreateDownButton(const ResourceRecord& record)
{
    CreateArrowButton(record, Orientation::Vertical, ArrowEnd::Second, EV_SCROLL_LINE_DOWN);
}

// Sends a page code where the vertical bar's buttons send line codes, so an owner with both kinds
// of bar has to answer all four.
void ScrollBar::CreateLeftButton(const ResourceRecord& record)
{
    CreateArrowButton(record, Orientation::Horizontal, ArrowEnd::First, EV_SCROLL_PAGE_UP);
}

void ScrollBar::CreateRightButton(const ResourceRecord& record)
{
    CreateArrowButton(record, Orientation::Horizontal, ArrowEnd::Second, EV_SCROLL_PAGE_DOWN);
}

void ScrollBar::CreateArrowButton(const ResourceRecord& record, Orientation needed, ArrowEnd end, u32 nCode)
{
    if (m_orientation != needed || m_pTrack == nullptr)
    {
        return;
    }
    Button* pButton = AddObject(std::make_unique<Button>());
    if (pButton == nullptr)
    {
        return;
    }
    // Addressed to the owner and not to the bar, so these clicks do not pass through OnEvent here.
    const EngineEvent click = MakeEngineEvent(m_nOwnerId, nCode);
    pButton->Create(&record, &click, 0, NODE_FLAG_PIXEL_HIT);
    // Comes after the button's Create, because placing it beyond the end needs its size.
    AdoptArrowButton(*pButton, end);
}

void ScrollBar::AdoptArrowButton(Control& button, ArrowEnd end)
{
    if (m_pTrack == nullptr)
    {
        return;
    }
    // By the difference: a control's own depth is not its body's.
    button.AddZ(m_pTrack->GetZ() + PART_DEPTH - button.GetZ());
    m_pTrack->AttachChild(&button, LINK_STANDARD_NO_SCALE);
    (end == ArrowEnd::First ? m_pFirstButton : m_pSecondButton) = &button;
    // The unit of -1 is ignored by SetScrollUnit and keeps the one before. With a total of 0 the
    // button is not placed yet; that happens at the first SetScrollInfo with another total.
    SetScrollInfo(m_fPosition, m_fPage, m_fTotal, -1.0);
}

// Takes the arrow buttons off the given length and gives the rest to the track: a vertical bar of
// 300 with two buttons of 16 gets a track of 268. The buttons keep their size.
void ScrollBar::Resize(double w, double h)
{
    if (m_pTrack == nullptr)
    {
        return;
    }
    auto nTrack = static_cast<i32>(IsVertical() ? h : w);
    for (const Control* pButton : {m_pFirstButton, m_pSecondButton})
    {
        if (pButton != nullptr)
        {
            nTrack = static_cast<i32>(nTrack - LengthOf(*pButton, m_orientation));
        }
    }
    // Leaves before anything is changed, so a refused size does not alter the thickness either.
    if (nTrack <= 0)
    {
        return;
    }
    if (IsVertical())
    {
        m_pTrack->ResizeCanvas(static_cast<i32>(w), nTrack);
        m_pTrack->Resize(w, nTrack);
    }
    else
    {
        m_pTrack->ResizeCanvas(nTrack, static_cast<i32>(h));
        m_pTrack->Resize(nTrack, h);
    }
    m_pTrack->Invalidate();
    // Thumb length and button places derive from the bar's length, so both are worked out again
    // from the stored values.
    SetScrollInfo(m_fPosition, m_fPage, m_fTotal, -1.0);
}

void ScrollBar::SendScrollEvent()
{
    // Lives for the delivery only: the owner copies what it keeps.
    const double values[3] = {m_fPosition, m_fPage, m_fTotal};
    SendEvent(MakeEngineEvent(m_nOwnerId, EV_SCROLL_CHANGED, reinterpret_cast<uintptr_t>(values)));
}

void ScrollBar::Redraw()
{
    if (m_pTrack == nullptr || m_pThumb == nullptr)
    {
        return;
    }
    DrawPart(*m_pTrack, m_backRecord);
    DrawPart(*m_pThumb, m_thumbRecord);
}

void ScrollBar::DrawPart(TextPrimitive& canvas, const ResourceRecord& record) const
{
    // The old pixels have to go first, or a picture with transparent parts would leave the
    // previous state showing through.
    canvas.Clear();
    if (record.image == nullptr)
    {
        canvas.DrawBorder(0, 1);
    }
    else if (IsVertical())
    {
        canvas.DrawStretchedVertical(record);
    }
    else
    {
        canvas.DrawStretchedHorizontal(record);
    }
    canvas.Invalidate();
}

// The frame is stored even while the thumb has no picture; the redraw then gives the same framed
// canvas for each state.
void ScrollBar::SetThumbState(i32 nState)
{
    m_thumbRecord.frame = nState;
    Redraw();
}

// Turns the pressed point into a position by its share of the track. With a track of 200 starting
// at 100, total 1000 and page 100, a press at 150 gives 50 * 1000 / 200 = 250. The thumb, 20 long,
// then starts at 100 + 180 * 250 / 900 = 150, right under the mouse.
void ScrollBar::OnTrackPress(const EngineEvent& event)
{
    const auto* pInput = reinterpret_cast<const InputState*>(event.p2);
    const double fLength = LengthOf(*m_pTrack, m_orientation);
    // A track of no length has no point to jump to.
    if (pInput == nullptr || fLength <= 0.0)
    {
        return;
    }
    const double fOffset =
        IsVertical() ? pInput->mouseY - m_pTrack->GetTop() : pInput->mouseX - m_pTrack->GetLeft();
    double fPosition = std::trunc(fOffset * m_fTotal / fLength);
    if (fPosition < 0.0)
    {
        fPosition = 0.0;
    }
    else if (fPosition > m_fTotal - m_fPage)
    {
        // A press gives whole positions, at this limit too: total 100.5 with page 20 ends at 80,
        // not 80.5.
        fPosition = std::trunc(m_fTotal - m_fPage);
    }
    // Stored before the owner is told, so the owner's handler already reads the new position, and
    // a SetScrollInfo it makes in answer has the last word.
    SetScrollInfo(fPosition, m_fPage, m_fTotal, -1.0);
    SendScrollEvent();
}

// Reverses PlaceThumb: the thumb's present edge plus the mouse movement becomes a position. With a
// track from 0 to 200, a thumb of 50 at 75, total 200 and page 50, a move of 15 gives (75 + 15) *
// 150 / 150 = 90.
void ScrollBar::OnThumbDrag(const EngineEvent& event)
{
    const auto* pInput = reinterpret_cast<const InputState*>(event.p2);
    if (pInput == nullptr)
    {
        return;
    }
    const bool bVertical = IsVertical();
    const double fMouse = bVertical ? pInput->mouseY : pInput->mouseX;
    const double fStart = bVertical ? m_pTrack->GetTop() : m_pTrack->GetLeft();
    const double fEnd = bVertical ? m_pTrack->GetBottom() : m_pTrack->GetRight();
    // A thumb that fills the track has nowhere to go.
    const double fRoom = LengthOf(*m_pTrack, m_orientation) - LengthOf(*m_pThumb, m_orientation);
    // With the mouse beyond either end of the track the position stays and the owner hears
    // nothing. The test of the room also keeps the division below from dividing by 0.
    if (fMouse < fStart || fMouse > fEnd || fRoom <= 0.0)
    {
        return;
    }
    const double fThumbStart = bVertical ? m_pThumb->GetTop() : m_pThumb->GetLeft();
    const double fMove = bVertical ? pInput->dy : pInput->dx;
    // Keeps the fraction, unlike a press on the track. With total 10, page 5 and 100 pixels of
    // room, a move of one pixel is worth 0.05; truncated, it would put the thumb back at 0 each
    // time and a slow drag would never get anywhere.
    double fPosition = (fThumbStart + fMove - fStart) * (m_fTotal - m_fPage) / fRoom;
    if (fPosition < 0.0)
    {
        fPosition = 0.0;
    }
    else if (fPosition > m_fTotal - m_fPage)
    {
        fPosition = m_fTotal - m_fPage;
    }
    SetScrollInfo(fPosition, m_fPage, m_fTotal, -1.0);
    SendScrollEvent();
}

int ScrollBar::OnEvent(const EngineEvent& event)
{
    // The press and drag handlers use track and thumb without testing them, so they run only when
    // both exist. The state changes need no such test, as Redraw makes its own.
    const bool bMade = m_pTrack != nullptr && m_pThumb != nullptr;
    switch (event.nCode)
    {
    // After a click the mouse is still over the thumb, so the pressed picture gives way to the
    // hover one, not the normal one.
    case CMD_BAR_HOVER:
    case CMD_BAR_CLICK:
        SetThumbState(THUMB_HOVER);
        return 1;
    case CMD_BAR_LEAVE:
        SetThumbState(THUMB_NORMAL);
        return 1;
    case CMD_BAR_PRESS:
        SetThumbState(THUMB_PRESSED);
        return 1;
    case CMD_BAR_TRACK_PRESS:
        if (bMade)
        {
            OnTrackPress(event);
        }
        return 1;
    case CMD_BAR_DRAG:
        if (bMade)
        {
            OnThumbDrag(event);
        }
        return 1;
    default:
        return Control::OnEvent(event);
    }
}

} // namespace engine
