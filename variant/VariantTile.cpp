/*
 * Chooses pictures and places for two kinds of tile and leaves the rest to CMahjongTile.
 * UpdateImage takes laid-down tiles and the player's own shown hand, picks a picture name from
 * screen width, play area, side and face, then applies shadow and size. UpdatePosition goes by the
 * meld kind alone, so shown hands on all sides are placed here, though only the bottom one gets
 * its own picture. Placing also writes the tile's depth and can resize its body.
 */
#include "variant/VariantTile.h"

#include "engine/core/DrawParams.h"
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "frame_ui/stage/GameFrameView.h"

namespace
{

constexpr i32 WIDTH_1024 = 1024;
constexpr i32 WIDTH_1366 = 1366;
constexpr i32 WIDTH_1600 = 1600;
// The play area of the small class: narrower, or not taller.
constexpr i32 SMALL_AREA_WIDTH = 800;
constexpr i32 SMALL_AREA_HEIGHT = 600;

// The gap of every row from its edge, and the shown hand's first tile standing apart.
constexpr i32 EDGE = 35;
constexpr i32 OWN_APART = 12;
constexpr i32 TOP_APART = 10;
constexpr i32 SIDE_APART = 12;
constexpr i32 RAISE = 10;
constexpr i32 DEPTH_HAND = 2400;
constexpr i32 DEPTH_OWN_HAND = 2800;
// Below it a scale is no scale.
constexpr double NO_SCALE = 0.0001;

// Cuts toward zero: 12.9 gives 12 and -12.9 gives -12.
[[nodiscard]] i32 Tr(double value)
{
    return static_cast<i32>(value);
}

// The height limit is inclusive: an 800 by 600 area is small, 800 by 601 is not, given a screen at
// least 1024 wide.
[[nodiscard]] bool IsSmallClass(i32 nScreenWidth, const engine::Rect& area)
{
    return nScreenWidth < WIDTH_1024 || area.right - area.left < SMALL_AREA_WIDTH ||
           area.bottom - area.top <= SMALL_AREA_HEIGHT;
}

// 02 for the left and right sides, 13 for top and bottom.
[[nodiscard]] const char* PairOf(i32 nSide)
{
    return nSide == CMahjongTile::SIDE_LEFT || nSide == CMahjongTile::SIDE_RIGHT ? "02" : "13";
}

// The laid-down faces have no picture of their own for a side outside the four but the right's.
[[nodiscard]] i32 MiddleSideOf(i32 nSide)
{
    return nSide == CMahjongTile::SIDE_LEFT || nSide == CMahjongTile::SIDE_TOP ||
                   nSide == CMahjongTile::SIDE_BOTTOM
               ? nSide
               : CMahjongTile::SIDE_RIGHT;
}

[[nodiscard]] std::string LaidDownPicture(bool bSmall, i32 nScreenWidth, i32 nSide, bool bFace)
{
    if (bFace)
    {
        const char* pClass = bSmall ? "800" : (nScreenWidth < WIDTH_1600 ? "1366" : "1600");
        return std::string(pClass) + "_middle" + std::to_string(MiddleSideOf(nSide));
    }
    if (bSmall)
        return std::string("1366_deal") + PairOf(nSide);
    return std::string(nScreenWidth < WIDTH_1600 ? "1366_back" : "1600_back") + PairOf(nSide);
}

// The small class is tested first, so a 1920 wide screen with a 600 high area still gets the 800
// picture.
[[nodiscard]] std::string ShownHandPicture(bool bSmall, i32 nScreenWidth)
{
    if (bSmall)
        return "800_tancard";
    if (nScreenWidth < WIDTH_1366)
        return "1024_tancard";
    return nScreenWidth < WIDTH_1600 ? "1366_tancard" : "1600_tancard";
}

} // namespace

bool CVariantTile::IsShownHandTile() const
{
    return m_nState == STATE_HAND && m_nSide == SIDE_BOTTOM && m_nMeldKind == MELD_KIND_SHOWN &&
           IsFaceShown();
}

std::string CVariantTile::ChooseOwnPicture()
{
    const i32 S = GetScreenWidth();
    const bool bSmall = IsSmallClass(S, GetMainGameRect());
    // UpdateImage lets only laid-down tiles and the own shown hand through, so any other state
    // here means the shown hand.
    if (m_nState != STATE_SHOWN)
        return ShownHandPicture(bSmall, S);
    // A face-up tile without a drawable face keeps what it showed.
    if (m_bFaceUp != 0 && !IsFaceShown())
        return {};
    return LaidDownPicture(bSmall, S, m_nSide, IsFaceShown());
}

void CVariantTile::UpdateImage()
{
    engine::ImagePrimitive* pBody = GetBodyImage();
    if (pBody == nullptr || (m_nState != STATE_SHOWN && !IsShownHandTile()))
    {
        CMahjongTile::UpdateImage();
        return;
    }
    const std::string name = ChooseOwnPicture();
    if (name.empty())
        return;
    ShowPicture(name, IsFaceShown() ? GetImageIndex(m_nTileId) : 0);
    if (m_nState == STATE_SHOWN && IsFaceShown() && m_bDimmed != 0)
        SetAlpha(ALPHA_DIMMED);
    PlaceShadow();
    ApplySizeClass();
    pBody->AddFlags(engine::DRAW_SMOOTH_STRETCH);
    pBody->Invalidate();
}

std::optional<TilePoint> CVariantTile::UpdatePosition()
{
    if (m_nMeldKind != MELD_KIND_SHOWN)
        return CMahjongTile::UpdatePosition();
    const std::optional<TilePoint> own = ShownHandPosition();
    // A zero in either coordinate counts as no place, just like a side out of range.
    if (own && own->x != 0 && own->y != 0)
        return own;
    // The base's rule places it, at the depth of the shown hand.
    const i32 nDepth = m_nZOrder;
    std::optional<TilePoint> base = CMahjongTile::UpdatePosition();
    // ShownHandPosition's depth was saved before the base call and is put back; for a side out of
    // range the base's depth stands.
    if (IsSideInRange(m_nSide))
        m_nZOrder = nDepth;
    return base;
}

std::optional<TilePoint> CVariantTile::ShownHandPosition()
{
    if (!IsSideInRange(m_nSide))
        return std::nullopt;
    const i32 i = m_nIndex;
    const i32 n = m_nRowCount;
    // At index 3 the depth is 2797 at the bottom, 2397 on the left and 2403 at the top and right.
    m_nZOrder = m_nSide == SIDE_BOTTOM ? DEPTH_OWN_HAND - i
                                       : (m_nSide == SIDE_LEFT ? DEPTH_HAND - i : DEPTH_HAND + i);
    const auto& M = MakeFrame().M;
    engine::ImagePrimitive* pBody = GetBodyImage();
    // The side rows' faces take the shown rows' step at the screen's scale.
    const i32 nBodyHeight = m_nSide == SIDE_LEFT ? M[7] : M[13];
    const i32 nStep = m_nSide == SIDE_LEFT ? M[21] : M[27];
    if (pBody != nullptr && (m_nSide == SIDE_LEFT || m_nSide == SIDE_RIGHT) && m_dScale > NO_SCALE &&
        nBodyHeight != 0)
    {
        // One factor for both dimensions keeps the proportions: step 30, scale 1.5 and height 60
        // give 0.75.
        const double fFactor = nStep * m_dScale / nBodyHeight;
        pBody->Resize(pBody->GetWidth() * fFactor, pBody->GetHeight() * fFactor);
    }
    // Made after the resize, so that w and h are not taken from the earlier frame; the steps in M
    // still are.
    const Frame f = MakeFrame();
    const double w = f.w;
    const double h = f.h;
    const bool bApart = i != 0;
    switch (m_nSide)
    {
    case SIDE_BOTTOM:
    {
        // The second flag lifts the tile regardless, the first only while it is not dimmed.
        const bool bRaised = m_bRaisedB != 0 || (m_bRaisedA != 0 && m_bDimmed == 0);
        // Index 0 is rightmost. With L 0, W 1000, three tiles and both M[0] and w 40, the centres
        // are 546, 494 and 454.
        const i32 x = Tr(f.L + f.W / 2 + (n * M[0] + OWN_APART) / 2 - w * i - w / 2);
        return TilePoint{x - (bApart ? OWN_APART : 0), Tr(f.B - f.Bm - EDGE - h / 2) - (bRaised ? RAISE : 0)};
    }
    case SIDE_TOP:
    {
        // Mirrors the bottom row: index 0 is leftmost and the rest run right by M[22], shifted by
        // the gap.
        const i32 x = Tr(f.L + f.W / 2 - (n * M[22] + TOP_APART) / 2 + M[22] * i + w / 2);
        return TilePoint{x + (bApart ? TOP_APART : 0), Tr(f.T + f.Bm + EDGE + h / 2)};
    }
    case SIDE_LEFT:
    {
        // Index 0 is lowest and the row climbs by M[21]. EDGE serves twice on the side rows:
        // inward in x, and upward in y.
        const i32 y = f.T + f.H / 2 + (n * M[21] + M[20] + SIDE_APART) / 2 - (M[20] + M[21]) / 2 - M[21] * i;
        return TilePoint{Tr(f.L + f.A + EDGE + w / 2), y - (bApart ? SIDE_APART : 0) - EDGE};
    }
    default:
    {
        // Runs downward from index 0, so here the gap is added.
        const i32 y = Tr(f.T + f.H / 2 - (n * M[27] + M[26] + SIDE_APART) / 2 + h / 2 + M[27] * i);
        return TilePoint{Tr(f.L + f.W - f.A - EDGE - w / 2), y + (bApart ? SIDE_APART : 0) - EDGE};
    }
    }
}
