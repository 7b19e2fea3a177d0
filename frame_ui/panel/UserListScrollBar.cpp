/*
 * Keeps the engine's scroll bar still while its content fits the page and otherwise leaves the
 * work to the base class. SetScrollInfo hands the numbers to the base first and then, if nothing
 * is left to scroll, has PlaceThumbAtStart lay the thumb out. OnEvent uses the same ContentFits
 * test to catch drags and track presses before the base sees them. SendScrollEvent reports the
 * position to the owner, for which MakeSkinned builds a ready bar.
 */
#include "frame_ui/panel/UserListScrollBar.h"

#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"

#include <algorithm>
#include <memory>

void CUserListScrollBar::SetScrollInfo(double fPosition, double fPage, double fTotal, double fUnit)
{
    engine::ScrollBar::SetScrollInfo(fPosition, fPage, fTotal, fUnit);
    // Must follow the base call, since ContentFits reads the page and total stored there. With a
    // total of 0 the thumb stays where the base put it.
    if (fTotal != 0.0 && ContentFits())
    {
        PlaceThumbAtStart();
    }
}

void CUserListScrollBar::PlaceThumbAtStart()
{
    engine::TextPrimitive* pThumb = GetThumb();
    engine::TextPrimitive* pTrack = GetTrack();
    if (pThumb == nullptr || pTrack == nullptr)
    {
        return;
    }
    const bool bVertical = IsVertical();
    const double fTrack = bVertical ? pTrack->GetHeight() : pTrack->GetWidth();
    // MoveTo places the thumb by its centre along the bar, hence the half length below: a thumb of
    // 140 on a track of 100 with its top at 20 is cut to 100 and centred at 70.
    const double fLength = std::min(bVertical ? pThumb->GetHeight() : pThumb->GetWidth(), fTrack);
    const double w = bVertical ? pThumb->GetWidth() : fLength;
    const double h = bVertical ? fLength : pThumb->GetHeight();
    pThumb->ResizeCanvas(static_cast<i32>(w), static_cast<i32>(h));
    pThumb->Resize(w, h);
    Redraw();
    if (bVertical)
    {
        pThumb->MoveTo(pTrack->GetX(), pTrack->GetTop() + fLength / 2);
    }
    else
    {
        pThumb->MoveTo(pTrack->GetLeft() + fLength / 2, pTrack->GetY());
    }
    pThumb->Invalidate();
}

void CUserListScrollBar::SendScrollEvent()
{
    // Lives for the delivery only: the owner copies what it keeps.
    const double values[3] = {GetExactPosition(), GetPage(), GetTotal()};
    SendEvent(engine::MakeEngineEvent(GetOwnerId(), engine::EV_SCROLL_CHANGED, engine::PayloadOf(values),
                                      IsVertical() ? 1 : 0));
}

int CUserListScrollBar::OnEvent(const engine::EngineEvent& event)
{
    if (ContentFits() && GetTrack() != nullptr)
    {
        switch (event.nCode)
        {
        case CMD_BAR_DRAG:
            return 1;
        case CMD_BAR_TRACK_PRESS:
            SetScrollInfo(0.0, GetPage(), GetTotal(), -1.0);
            // The owner learns of the jump to 0 from this report, so it has to come after the new
            // position is set.
            SendScrollEvent();
            return 1;
        default:
            break;
        }
    }
    return engine::ScrollBar::OnEvent(event);
}

engine::ResourceRecord CUserListScrollBar::SkinImage(engine::EngineObject& owner, int nKey)
{
    const char* pName = owner.GetStringProperty(nKey);
    return owner.FindResource(pName != nullptr ? pName : "", 0);
}

CUserListScrollBar* CUserListScrollBar::MakeSkinned(engine::EngineObject& owner, Orientation orientation,
                                                    int nFirstImageKey, i32 nThickness)
{
    auto* pBar = owner.AddObject(std::make_unique<CUserListScrollBar>());
    if (pBar == nullptr)
        return nullptr;
    const bool bVertical = orientation == Orientation::Vertical;
    pBar->Create(owner.GetId(), bVertical ? nThickness : INITIAL_LENGTH,
                 bVertical ? INITIAL_LENGTH : nThickness, orientation, 0);
    // The keys run on from the first: with 22 the back is 22, the thumb 23, the pattern 24, and
    // the two buttons 25 and 26.
    pBar->SetBackImage(SkinImage(owner, nFirstImageKey));
    pBar->SetThumbImage(SkinImage(owner, nFirstImageKey + 1));
    pBar->SetPatternImage(SkinImage(owner, nFirstImageKey + 2));
    if (bVertical)
    {
        pBar->CreateUpButton(SkinImage(owner, nFirstImageKey + 3));
        pBar->CreateDownButton(SkinImage(owner, nFirstImageKey + 4));
    }
    else
    {
        pBar->CreateLeftButton(SkinImage(owner, nFirstImageKey + 3));
        pBar->CreateRightButton(SkinImage(owner, nFirstImageKey + 4));
    }
    return pBar;
}
