/*
 * Places a player's board by seat, 3 at the bottom, 1 at the top, 2 at the right and 0 at the
 * left, with the side boards turned. Create hangs three hidden icons on the body; the Show and
 * Hide methods switch them, and ResetCounters hides them all. Layout also runs LayoutMark, which
 * works out the ready mark's place from the play area rather than from the board.
 */
#include "variant/VariantPlayerBoard.h"

#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/GameFrameApp.h"

namespace
{

// Distances from the body's edges and middle line; y grows downwards, so a value added to it
// lowers the part.
constexpr i32 BADGE_LEFT_OF_BODY = 30;
constexpr i32 BADGE_BELOW_MIDDLE = 3;
constexpr i32 ICON_BELOW_MIDDLE = 1;
constexpr i32 TIAN_JIAO_ICON_FROM_RIGHT = 40;
constexpr i32 SING_ICON_RIGHT_OF_BODY = 18;
// The side boards and their marks sit this far above the middle.
constexpr i32 SIDE_LIFT = 35;
constexpr double SIDE_RIGHT_ANGLE = 90.0;
constexpr double SIDE_LEFT_ANGLE = 270.0;

// The play area's tile metrics, zero without a mahjong view.
[[nodiscard]] CMahjongView::TileMetrics MetricsOfTheView()
{
    CGameFrameApp* pApp = GetFrameApp();
    const auto* pView = pApp != nullptr ? dynamic_cast<const CMahjongView*>(pApp->GetMainGame()) : nullptr;
    return pView != nullptr ? pView->GetTileMetrics() : CMahjongView::TileMetrics{};
}

void ShowPart(engine::ImagePrimitive* pPart, bool bShown)
{
    if (pPart == nullptr)
        return;
    if (bShown)
        pPart->Show();
    else
        pPart->Hide();
    pPart->Invalidate();
}

} // namespace

void CVariantPlayerBoard::Create(i32 nSeat)
{
    CMahjongPlayerBoard::Create(nSeat);
    // The icons take their place, depth and parent from the body, so the base must have run first,
    // and without a body they stay null. ShowPart accepts that.
    if (m_pBody == nullptr)
        return;
    if (m_pBadge != nullptr)
        m_pBadge->MoveTo(m_pBody->GetLeft() - BADGE_LEFT_OF_BODY, m_pBody->GetY() + BADGE_BELOW_MIDDLE);
    const double y = m_pBody->GetY() + ICON_BELOW_MIDDLE;
    m_pTianJiaoIcon = CreateIcon(TIAN_JIAO_ICON_PICTURE, m_pBody->GetRight() - TIAN_JIAO_ICON_FROM_RIGHT, y);
    m_pSingIcon = CreateIcon(SING_ICON_PICTURE, m_pBody->GetRight() + SING_ICON_RIGHT_OF_BODY, y);
    // The dance icon takes the same spot as the sing icon, and showing one does not hide the
    // other.
    m_pDanceIcon = CreateIcon(DANCE_ICON_PICTURE, m_pBody->GetRight() + SING_ICON_RIGHT_OF_BODY, y);
}

engine::ImagePrimitive* CVariantPlayerBoard::CreateIcon(const char* pPicture, double x, double y)
{
    engine::ImagePrimitive* pIcon = CreateImage(FindResource(pPicture, 0));
    if (pIcon == nullptr)
        return nullptr;
    pIcon->MoveTo(x, y);
    pIcon->SetZ(m_pBody->GetZ() + PART_Z_OFFSET);
    pIcon->Hide();
    static_cast<void>(m_pBody->AttachChild(pIcon, PART_LINK));
    return pIcon;
}

void CVariantPlayerBoard::Redraw()
{
    DrawBoard(m_bHover != 0 ? FRAME_HOVER : FRAME_NORMAL);
}

void CVariantPlayerBoard::SetOffline(i32 bOffline)
{
    m_bOffline = bOffline;
    SetAnimation(bOffline, OFFLINE_PICTURE, PULSE_CYCLES);
}

void CVariantPlayerBoard::SetAutoPlay(i32 bAutoPlay)
{
    SetAnimation(bAutoPlay, AUTO_PLAY_PICTURE, PULSE_CYCLES);
}

void CVariantPlayerBoard::Layout()
{
    const engine::Rect area = GetMainGameRect();
    const i32 W = area.right - area.left;
    const i32 Hh = area.bottom - area.top;
    // The height is that of the unturned picture. A side board is turned a quarter, so this height
    // becomes its extent across the screen: with W 1000 and H 40, seat 2 gets its centre at x 979,
    // one unit clear of the edge.
    const i32 H = FindResource(BOARD_PICTURE, 0).height;
    i32 x = 0;
    i32 y = 0;
    double fAngle = 0.0;
    switch (m_nSeat)
    {
    case 3:
        x = W / 2;
        y = Hh - H / 2 - 1;
        break;
    case 1:
        x = W / 2;
        y = H / 2 + 1;
        break;
    case 2:
        x = W - H / 2 - 1;
        y = Hh / 2 - SIDE_LIFT;
        fAngle = SIDE_RIGHT_ANGLE;
        break;
    case 0:
        x = H / 2 + 1;
        y = Hh / 2 - SIDE_LIFT;
        fAngle = SIDE_LEFT_ANGLE;
        break;
    default:
        break;
    }
    SetAngle(fAngle);
    MoveTo(area.left + x, area.top + y);
    Invalidate();
    LayoutMark();
}

void CVariantPlayerBoard::LayoutMark()
{
    if (m_pMark == nullptr)
        return;
    const engine::Rect area = GetMainGameRect();
    const i32 W = area.right - area.left;
    const i32 Hh = area.bottom - area.top;
    // Without a mahjong view the metrics are zero and the fixed distances alone place the mark.
    const CMahjongView::TileMetrics M = MetricsOfTheView();
    const double mw = m_pMark->GetWidth();
    const double mh = m_pMark->GetHeight();
    switch (m_nSeat)
    {
    case 0:
        // MoveTo takes the centre, so half the mark's size is added to the gap. If the two metrics
        // sum to 100 and the mark is 40 wide, its centre lies 176 from the area's left and its
        // near edge 156. Seat 2 subtracts in the same way from the right, and seats 1 and 3 use
        // the height.
        m_pMark->MoveTo(area.left + M[8] + M[2] + 50 + mw / 2 + 6, area.top + Hh / 2 - SIDE_LIFT);
        break;
    case 1:
        m_pMark->MoveTo(area.left + W / 2, area.top + 35 + M[12] + 2 * M[6] + M[11] + M[5] + mh / 2 + 20);
        break;
    case 2:
        m_pMark->MoveTo(area.left + W - M[14] - M[4] - 50 - mw / 2 - 16, area.top + Hh / 2 - SIDE_LIFT);
        break;
    case 3:
        m_pMark->MoveTo(area.left + W / 2, area.top + Hh - M[5] - 2 * M[6] - M[1] - 75 - mh / 2 - 20);
        break;
    default:
        // For any other seat the mark stays where it was.
        break;
    }
    m_pMark->Invalidate();
}

void CVariantPlayerBoard::ResetCounters()
{
    m_nFlowerCount = 0;
    m_bHighlight = 0;
    Redraw();
    HideReady();
    HideTianJiaoIcon();
    HideSingIcon();
    HideDanceIcon();
}

void CVariantPlayerBoard::ShowTianJiaoIcon()
{
    ShowPart(m_pTianJiaoIcon, true);
}

void CVariantPlayerBoard::HideTianJiaoIcon()
{
    ShowPart(m_pTianJiaoIcon, false);
}

void CVariantPlayerBoard::ShowSingIcon()
{
    ShowPart(m_pSingIcon, true);
}

void CVariantPlayerBoard::HideSingIcon()
{
    ShowPart(m_pSingIcon, false);
}

void CVariantPlayerBoard::ShowDanceIcon()
{
    ShowPart(m_pDanceIcon, true);
}

void CVariantPlayerBoard::HideDanceIcon()
{
    ShowPart(m_pDanceIcon, false);
}
