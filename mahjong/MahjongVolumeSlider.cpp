#include "mahjong/MahjongVolumeSlider.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ScrollBar.h"

CMahjongVolumeSlider::~CMahjongVolumeSlider() = default;

void CMahjongVolumeSlider::Create(const engine::ResourceRecord& track, const engine::ResourceRecord& thumb,
                                  i32 nOrientation, const engine::EngineEvent* pChangeEvent, i32 nValue,
                                  engine::Toggle enabled)
{
    m_fillImage = FindResource(FILL_PICTURE, 0);
    m_pFillCanvas =
        CreateText(m_fillImage.width, m_fillImage.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    // The base's creation ends in a redraw, which finds the fill made but not yet placed.
    CSliderBar::Create(track, thumb, nOrientation, pChangeEvent, nValue, enabled);
    if (m_pFillCanvas == nullptr || GetTrack() == nullptr)
        return;
    m_pFillCanvas->SetZ(GetTrack()->GetZ() + FILL_Z_OFFSET);
    static_cast<void>(GetTrack()->AttachChild(m_pFillCanvas, engine::LINK_STANDARD));
    Redraw();
}

void CMahjongVolumeSlider::Redraw()
{
    if (GetTrack() == nullptr)
        return;
    DrawTrack();
    DrawThumb(HOVER_GREEN, HOVER_GREEN_ALPHA);
    if (GetTrackImage().image != nullptr)
    {
        PlaceThumb();
        DrawFill();
    }
    if (!IsEnabled())
        GetValueBox()->Hide();
    if (GetValueBox()->IsShown())
        DrawValueBox();
    HideValueBox();
}

void CMahjongVolumeSlider::DrawFill()
{
    if (m_pFillCanvas == nullptr)
        return;
    const i32 nTrackHeight = GetTrackImage().height;
    const auto f = static_cast<i32>(GetPosition() * nTrackHeight);
    const i32 nWidth = m_fillImage.width;
    // The bottom f rows of the fill picture, which is as tall as the track.
    engine::ResourceRecord part = m_fillImage;
    part.srcY = nTrackHeight - f;
    part.height = f;
    // A canvas keeps at least one row: at 0 it stays, cleared, under a body of no height.
    if (f > 0)
        m_pFillCanvas->ResizeCanvas(nWidth, f);
    m_pFillCanvas->Clear();
    if (f > 0)
        m_pFillCanvas->DrawPicture(part, 0, 0, 0, 0);
    m_pFillCanvas->Resize(nWidth, f);
    m_pFillCanvas->MoveTo(GetX(), GetBottom() - f / 2);
    m_pFillCanvas->Invalidate();
}

void CMahjongVolumeSlider::HideValueBox()
{
    GetValueBox()->Hide();
    GetValueBox()->Invalidate();
}

int CMahjongVolumeSlider::OnEvent(const engine::EngineEvent& event)
{
    if (GetTrack() == nullptr)
        return CSliderBar::OnEvent(event);
    switch (event.nCode)
    {
    case engine::ScrollBar::CMD_BAR_HOVER:
        if (IsEnabled())
        {
            SetHovered(true);
            DrawThumb(HOVER_GREEN, HOVER_GREEN_ALPHA);
            DrawValueBox();
            HideValueBox();
        }
        return 1;
    case engine::ScrollBar::CMD_BAR_LEAVE:
        if (IsEnabled())
        {
            SetHovered(false);
            DrawThumb(HOVER_GREEN, HOVER_GREEN_ALPHA);
            HideValueBox();
        }
        return 1;
    case engine::ScrollBar::CMD_BAR_PRESS:
        if (IsEnabled())
            HideValueBox();
        return 1;
    case engine::ScrollBar::CMD_BAR_CLICK:
        HideValueBox();
        return 1;
    default:
        // The drags and track presses, and every other code, are the base's.
        return CSliderBar::OnEvent(event);
    }
}
