// The tile's places and depths: wall, standing and laid-down hands, discard rows, laid-open
// hands and flight. Sums with the body's size are taken in floating point and truncated toward
// zero; halves of whole numbers are integer halves, which truncate toward zero too.
#include "engine/objects/ImagePrimitive.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"

#include <array>
#include <type_traits>

namespace
{

// The sums below use fixed indices up to M[27], and MakeFrame copies the view's metrics straight
// into an array of this type.
static_assert(std::is_same_v<CMahjongView::TileMetrics, std::array<i32, 28>>);

// The gap every row keeps from its edge of the play area.
constexpr i32 EDGE = 35;
// The newest tile of a standing hand, and of a laid-open one, stands apart by these.
constexpr i32 OWN_NEWEST_GAP = 12;
constexpr i32 TOP_NEWEST_GAP = 10;
constexpr i32 SIDE_NEWEST_GAP = 12;
constexpr i32 SHOWN_NEWEST_GAP = 8;
constexpr i32 RAISE = 10;
constexpr i32 GROUP_SIZE = 4;

constexpr i32 DEPTH_HAND = 2400;
constexpr i32 DEPTH_OWN_HAND = 2800;
// Used times three: 3 × 800 = 2400, so the left melds start at the depth of the other hands.
constexpr i32 DEPTH_LEFT_MELD_BASE = 800;

[[nodiscard]] i32 Tr(double value)
{
    return static_cast<i32>(value);
}

// The first, second and third discard row of a side: where each begins.
struct DiscardRows
{
    i32 nSecond = 0;
    i32 nThird = 0;
};
constexpr DiscardRows LONG_ROWS{12, 22};  // bottom and top: 12, 10 and the rest
constexpr DiscardRows SHORT_ROWS{10, 18}; // left and right: 10, 8 and the rest

// Depths of the three discard rows by side (i the index): base + sign × i.
struct RowDepth
{
    i32 nBase = 0;
    i32 nSign = 0;
};
// The index counts through the whole side, not from the row's start, which explains the odd bases:
// on the left, index 10 opens the second row at 190 + 10 = 200 and index 18 the third at 282 + 18
// = 300. On the right, index 10 gives 210 - 10 = 200. At the bottom the first row lies in front of
// the second.
constexpr std::array<std::array<RowDepth, 3>, 4> DISCARD_DEPTHS = {{
    {{{100, 1}, {190, 1}, {282, 1}}},    // left
    {{{100, 0}, {200, 0}, {300, 0}}},    // top
    {{{100, -1}, {210, -1}, {300, -1}}}, // right
    {{{200, 0}, {100, 0}, {300, 0}}},    // bottom
}};

// Depth of a standing or laid-open tile: left lower to the back, top and right to the front.
[[nodiscard]] i32 StandingDepth(i32 nSide, i32 i)
{
    // Side hands overlap, and the tile lower on the screen must cover the one above it. The left
    // hand counts upwards, so its depth falls with the index; the right hand counts downwards, so
    // its depth rises. Index 3 gives 2397 on the left and 2403 on the right.
    switch (nSide)
    {
    case CMahjongTile::SIDE_LEFT:
        return DEPTH_HAND - i;
    case CMahjongTile::SIDE_BOTTOM:
        return DEPTH_OWN_HAND - i;
    default:
        return DEPTH_HAND + i;
    }
}

} // namespace

// Taken anew for every placement. The body must already carry its final picture and shrink, or
// each sum that uses w and h comes out for the old size.
CMahjongTile::Frame CMahjongTile::MakeFrame()
{
    Frame f;
    const engine::Rect area = GetMainGameRect();
    f.L = area.left;
    f.T = area.top;
    f.R = area.right;
    f.B = area.bottom;
    f.W = f.R - f.L;
    f.H = f.B - f.T;
    f.w = m_pBody != nullptr ? m_pBody->GetWidth() : 0.0;
    f.h = m_pBody != nullptr ? m_pBody->GetHeight() : 0.0;
    // Stands when the play area is not found; the metrics then stay zero and the sums still run.
    f.N = CMahjongView::MAX_HAND_TILES;
    f.A = m_nMarginA;
    f.Bm = m_nMarginB;
    f.C = m_nMarginC;
    f.D = m_nMarginD;
    f.E = m_nMarginE;
    if (const CMahjongView* pView = FindView())
    {
        f.M = pView->GetTileMetrics();
        f.N = pView->GetMaxHandTiles();
    }
    return f;
}

// Depends on the side alone, not on index or row length. The depth is left to PlaceFlight.
std::optional<TilePoint> CMahjongTile::GetFlightPosition()
{
    const Frame f = MakeFrame();
    const auto& M = f.M;
    switch (m_nSide)
    {
    case SIDE_LEFT:
        // The body's width pushes the enlarged tile inwards: at w = 60 the centre lies 80 beyond
        // the edge gap and M[21].
        return TilePoint{Tr(f.L + M[21] + EDGE + f.w * 4 / 3), f.T + f.H / 2 - EDGE};
    case SIDE_TOP:
        return TilePoint{f.L + f.W / 2, Tr(f.T + M[23] + EDGE + f.h * 2 / 3)};
    case SIDE_RIGHT:
        return TilePoint{Tr(f.L + f.W - M[27] - EDGE - f.w * 4 / 3), f.T + f.H / 2 - EDGE};
    case SIDE_BOTTOM:
        return TilePoint{f.L + f.W / 2, Tr(f.B - M[1] - EDGE - f.h)};
    default:
        return std::nullopt;
    }
}

// Two tiles share a column, so indices 6 and 7 both fall in column 3. The bottom wall counts right
// to left, the left one upwards, the top one left to right and the right one downwards, which
// makes one clockwise run.
std::optional<TilePoint> CMahjongTile::GetWallPosition()
{
    const Frame f = MakeFrame();
    const auto& M = f.M;
    const i32 i = m_nIndex;
    const i32 n = m_nRowCount;
    const i32 c = i / 2;
    // The odd tile of a column lies under the even one.
    const i32 nLower = i % 2 != 0 ? M[6] : 0;
    // The side rows: tiles overlap by M[6], and the column of n tiles is centred on H/2.
    const i32 s = Tr(f.h - M[6]);
    // Half the length of the side wall. For n = 36 and s = 30 there are 18 columns, 540 long, and
    // q is 270.
    const i32 q = ((n * s) / 2) / 2;
    switch (m_nSide)
    {
    case SIDE_BOTTOM:
    {
        // Centre of the rightmost column. With n = 36 and w = 40 it lies 360 - 20 = 340 right of
        // the middle, and column 17 ends 340 left of it.
        const i32 x0 = Tr(f.L + f.W / 2 + f.w * n / 4 - f.w / 2);
        return TilePoint{Tr(x0 - f.w * c), Tr(f.B - f.h / 2 - EDGE - f.Bm - M[1] - f.E) + nLower};
    }
    case SIDE_TOP:
    {
        // The mirror of the bottom sum: the first column is the leftmost.
        const i32 x1 = Tr(f.L + (f.W + f.w - f.w * n / 2) / 2);
        return TilePoint{Tr(x1 + f.w * c), Tr(f.T + EDGE + f.Bm + f.D + M[23] + M[24] + f.h / 2) + nLower};
    }
    case SIDE_LEFT:
        return TilePoint{Tr(f.L + f.C + f.A + M[8] + EDGE + f.w / 2),
                         f.H / 2 + q - s / 2 - c * s - EDGE + nLower};
    case SIDE_RIGHT:
        return TilePoint{Tr(f.R - f.C - f.A - M[14] - EDGE - f.w / 2),
                         f.H / 2 - q + s / 2 + c * s - EDGE + nLower};
    default:
        return std::nullopt;
    }
}

// Built from the metrics and the full hand length N, so the start does not move as the hand gets
// shorter. m_nRowCount cannot serve here, since for a laid-down tile it holds the group number.
i32 CMahjongTile::GetRowStart(i32 nSide)
{
    const Frame f = MakeFrame();
    const auto& M = f.M;
    const i32 N = f.N;
    switch (nSide)
    {
    case SIDE_BOTTOM:
        // Left end of a centred full hand with its gap: W = 1000, M[0] = 50 and N = 14 give (1000
        // - 700 - 12) / 2 = 144 from the left edge.
        return f.L + (f.W - M[0] * N - 12) / 2;
    case SIDE_TOP:
        // The top groups run leftwards, so the start is the left end of the full hand moved right
        // by four group steps of M[8] + 2 * M[10], two of M[22] and 50.
        return f.L + f.W / 2 + 2 * (M[22] + 2 * (M[8] + 2 * M[10])) + 50 - (M[22] * N + 10) / 2;
    case SIDE_LEFT:
        // The left groups run downwards, so the start is counted up from the hand's lower end,
        // with room for four group steps.
        return f.T + f.H / 2 + (M[21] * N + M[20] + 12) / 2 - 2 * (M[21] + 2 * (M[17] + 2 * M[7]) + 31) -
               M[20];
    case SIDE_RIGHT:
        // The right groups run upwards, so the start is counted down from the hand's upper end,
        // again past four group steps.
        return f.T + f.H / 2 + M[26] + 4 * (M[17] + 2 * M[13] + M[27]) - 8 - (M[27] * N + M[26] + 12) / 2;
    default:
        return 0;
    }
}

namespace
{

// A side's meld geometry: the step from group to group, the offsets of the four places in the
// plain layout and in the other one.
struct MeldSteps
{
    i32 nGroupStep = 0;
    std::array<i32, 4> plain{};
    std::array<i32, 4> other{};
};

// The fourth place repeats the offset of the middle one, as it lies on top of it. With M[14] = 40
// and M[16] = 30 the bottom side gives a step of 100, plain offsets 0, 40, 70, 40 and others 0,
// 30, 60, 30. On left and right the fourth is also shifted up the screen by M[9] or M[15]; top and
// bottom get that shift in UpdatePosition.
[[nodiscard]] MeldSteps MeldStepsOf(i32 nSide, const std::array<i32, 28>& M)
{
    switch (nSide)
    {
    case CMahjongTile::SIDE_BOTTOM:
        return {M[14] + 2 * M[16], {0, M[14], M[14] + M[16], M[14]}, {0, M[16], 2 * M[16], M[16]}};
    case CMahjongTile::SIDE_TOP:
        return {M[8] + 2 * M[10], {0, M[8], M[8] + M[10], M[8]}, {0, M[10], 2 * M[10], M[10]}};
    case CMahjongTile::SIDE_LEFT:
        return {M[17] + 2 * M[7], {0, M[17], M[17] + M[7], M[17] - M[9]}, {0, M[7], 2 * M[7], M[7] - M[9]}};
    default:
        return {M[17] + 2 * M[13],
                {0, M[17], M[17] + M[13], M[17] + M[15]},
                {0, M[13], 2 * M[13], M[13] + M[15]}};
    }
}

} // namespace

// m_nIndex and m_nRowCount change meaning with m_bLaidDown: place and group number for a meld,
// position and tile count for a standing hand. A refused side or place returns before m_nZOrder is
// written.
std::optional<TilePoint> CMahjongTile::UpdatePosition()
{
    if (!IsSideInRange(m_nSide))
        return std::nullopt;
    const Frame f = MakeFrame();
    const auto& M = f.M;
    const i32 i = m_nIndex;
    const i32 n = m_nRowCount;
    if (m_bLaidDown != 0)
    {
        // Places 0 to 3 of a group; any other index has no offset and no place.
        if (i < 0 || i >= GROUP_SIZE)
            return std::nullopt;
        const i32 g = n;
        const i32 r = GetRowStart(m_nSide);
        const MeldSteps steps = MeldStepsOf(m_nSide, M);
        const auto k = static_cast<std::size_t>(i);
        const i32 off = m_nMeldLayout == MELD_LAYOUT_PLAIN ? steps.plain[k] : steps.other[k];
        const i32 nStep = g * steps.nGroupStep;
        const bool bFourth = i == GROUP_SIZE - 1;
        switch (m_nSide)
        {
        case SIDE_BOTTOM:
            // The fourth tile gets 2800, in front of the middle one at 2799 on which it lies.
            m_nZOrder = bFourth ? DEPTH_OWN_HAND : DEPTH_OWN_HAND - i;
            return TilePoint{Tr(r + nStep + off + f.w / 2),
                             Tr(f.B - f.Bm - EDGE - f.h / 2) - (bFourth ? M[18] : 0)};
        case SIDE_TOP:
            m_nZOrder = DEPTH_HAND + i;
            return TilePoint{Tr(r - nStep - off - f.w / 2),
                             Tr(f.T + f.Bm + EDGE + f.h / 2) - (bFourth ? M[12] : 0)};
        case SIDE_LEFT:
            // Equals 2400 + 3 * g + i: place 2 of group 1 gets 2405. Groups further down the
            // screen lie further in front.
            m_nZOrder = i + 3 * (g + DEPTH_LEFT_MELD_BASE);
            return TilePoint{Tr(f.L + f.A + EDGE + f.w / 2), Tr(r + nStep + off + f.h / 2)};
        default:
            // Groups go up the screen here, so depth falls with group and place; the fourth tile
            // returns to 2400 to stay on top.
            m_nZOrder = bFourth ? DEPTH_HAND : DEPTH_HAND - 3 * g - i;
            return TilePoint{Tr(f.L + f.W - f.A - EDGE - f.w / 2), Tr(r - nStep - off - f.h / 2) - EDGE};
        }
    }
    m_nZOrder = StandingDepth(m_nSide, i);
    // Index 0 is the newest tile. The others are moved away from it by the gap, which the row's
    // length already includes.
    const bool bApart = i != 0;
    switch (m_nSide)
    {
    case SIDE_BOTTOM:
    {
        // m_bRaisedB lifts the tile in any case, m_bRaisedA only while it is not dimmed.
        const bool bRaised = m_bRaisedB != 0 || (m_bRaisedA != 0 && m_bDimmed == 0);
        // Counts from the right end. With w = 50 and n = 14 the row is 712 long: index 0 lies 331
        // right of the middle, index 1 at 331 - 50 - 12 = 269, and index 13 lies 331 left of it.
        const i32 x = Tr(f.L + f.W / 2 + (f.w * n + OWN_NEWEST_GAP) / 2 - f.w * i - f.w / 2);
        const i32 y = Tr(f.B - f.Bm - EDGE - f.h / 2);
        return TilePoint{x - (bApart ? OWN_NEWEST_GAP : 0), y - (bRaised ? RAISE : 0)};
    }
    case SIDE_TOP:
    {
        const i32 x = Tr(f.L + f.W / 2 - (f.w * n + TOP_NEWEST_GAP) / 2 + f.w * i + f.w / 2);
        return TilePoint{x + (bApart ? TOP_NEWEST_GAP : 0), Tr(f.T + f.Bm + EDGE + f.h / 2)};
    }
    case SIDE_LEFT:
    {
        // Each tile shows only its height less the overlap M[20]. The last one is uncovered, which
        // is why M[20] is added once to the column's length.
        const i32 s = Tr(f.h - M[20]);
        const i32 y0 = f.T + (n * s + M[20] + SIDE_NEWEST_GAP) / 2 + f.H / 2;
        const i32 y = Tr(y0 - f.h / 2) - i * s - EDGE;
        return TilePoint{Tr(f.L + f.A + EDGE + f.w / 2), y - (bApart ? SIDE_NEWEST_GAP : 0)};
    }
    default:
    {
        const i32 s = Tr(f.h - M[20]);
        // Upper end of the column; index 0 is at the top and the rest follow downwards.
        const i32 y0 = f.T + f.H / 2 - (n * s + M[20] + SIDE_NEWEST_GAP) / 2;
        const i32 y = Tr(y0 + f.h / 2) + i * s - EDGE;
        return TilePoint{Tr(f.L + f.W - f.A - EDGE - f.w / 2), y + (bApart ? SIDE_NEWEST_GAP : 0)};
    }
    }
}

std::optional<TilePoint> CMahjongTile::GetDiscardPosition()
{
    if (!IsSideInRange(m_nSide) || m_nIndex < 0)
        return std::nullopt;
    const Frame f = MakeFrame();
    const auto& M = f.M;
    const double w = f.w;
    const double h = f.h;
    const i32 i = m_nIndex;
    const i32 d = M[5] + M[6] + 3;
    const double s = h - M[18];
    const bool bLong = m_nSide == SIDE_BOTTOM || m_nSide == SIDE_TOP;
    const DiscardRows rows = bLong ? LONG_ROWS : SHORT_ROWS;
    // On the long sides indices 0 to 11 fill the first row, 12 to 21 the second, and everything
    // from 22 the third, which has no upper limit.
    const i32 nRow = i < rows.nSecond ? 0 : (i < rows.nThird ? 1 : 2);
    const RowDepth depth = DISCARD_DEPTHS[static_cast<std::size_t>(m_nSide)][static_cast<std::size_t>(nRow)];
    m_nZOrder = depth.nBase + depth.nSign * i;
    switch (m_nSide)
    {
    case SIDE_BOTTOM:
    {
        // The discards' edge nearest the bottom player. The first row lies against it and the
        // second one towards the middle, overlapping the first by M[18].
        const i32 Yb = f.B - f.E - f.Bm - M[1] - d - EDGE;
        if (nRow == 0)
            return TilePoint{Tr(f.L + (f.W - 12 * w) / 2 + w * i + w / 2), Tr(Yb - h / 2)};
        if (nRow == 1)
            return TilePoint{Tr(f.L + (f.W - 10 * w) / 2 + w * (i - 12) + w / 2), Tr(Yb - h / 2 - h + M[18])};
        // The third row lies across the first two, about halfway between them, and is centred for
        // nine tiles. Its depth of 300 keeps it on top.
        return TilePoint{Tr(f.L + (f.W - 9 * w) / 2 + w * (i - 22) + w / 2), Tr(Yb - h)};
    }
    case SIDE_TOP:
    {
        const i32 Yt = f.T + EDGE + f.D + f.Bm + M[23] + M[24] + M[6] + d;
        // The top side counts from right to left: index 0 lies 5.5 widths right of the middle,
        // index 11 as far to the left.
        if (nRow == 0)
            return TilePoint{Tr(f.L + f.W / 2 + 6 * w - w * i - w / 2), Tr(Yt + h / 2)};
        if (nRow == 1)
            return TilePoint{Tr(f.L + f.W / 2 + 5 * w - w * (i - 12) - w / 2), Tr(Yt + h / 2 + h - M[18])};
        return TilePoint{Tr(f.L + f.W / 2 + 4.5 * w - w * (i - 22) - w / 2), Tr(Yt + h)};
    }
    case SIDE_LEFT:
    {
        // On the sides the rows are columns stacked in x: w / 2, then 1.5 * w, with the third at w
        // between them. Tiles run downwards on the left and upwards on the right.
        const i32 Xl = f.L + EDGE + f.C + f.A + M[8] + d;
        if (nRow == 0)
            return TilePoint{Tr(Xl + w / 2), Tr(f.T + (f.H - 10 * s - M[18] + h) / 2 + i * s) - EDGE};
        if (nRow == 1)
            return TilePoint{Tr(Xl + 1.5 * w), Tr(f.T + (f.H - 8 * s - M[18] + h) / 2 + (i - 10) * s) - EDGE};
        return TilePoint{Tr(Xl + w), Tr(f.T + (f.H - 7 * s - M[18] + h) / 2 + (i - 18) * s) - EDGE};
    }
    default:
    {
        const i32 Xr = f.L + f.W - f.C - f.A - M[14] - d - EDGE;
        const i32 nMid = f.T + f.H / 2;
        if (nRow == 0)
            return TilePoint{Tr(Xr - w / 2), Tr(nMid + (10 * s - M[18]) / 2 - i * s - h / 2) - EDGE};
        if (nRow == 1)
            return TilePoint{Tr(Xr - w / 2 - w),
                             Tr(nMid + (8 * s - M[18]) / 2 - (i - 10) * s - h / 2) - EDGE};
        return TilePoint{Tr(Xr - w), Tr(nMid + (7 * s - M[18]) / 2 - (i - 18) * s - M[18] - h / 2) - EDGE};
    }
    }
}

std::optional<TilePoint> CMahjongTile::GetShownPosition()
{
    if (!IsSideInRange(m_nSide))
        return std::nullopt;
    const Frame f = MakeFrame();
    const auto& M = f.M;
    const double w = f.w;
    const double h = f.h;
    const i32 i = m_nIndex;
    const i32 n = m_nRowCount;
    // As in a standing hand, index 0 stands apart and the others give way by the gap.
    const i32 nApart = i != 0 ? SHOWN_NEWEST_GAP : 0;
    m_nZOrder = StandingDepth(m_nSide, i);
    switch (m_nSide)
    {
    case SIDE_BOTTOM:
    {
        // Right end of the centred row. With w = 40 and n = 14 it lies 284 right of the middle, so
        // index 0 is centred at 264 and index 1 at 264 - 40 - 8 = 216.
        const i32 x0 = Tr(f.L + f.W - (f.W - (w * n + SHOWN_NEWEST_GAP)) / 2);
        return TilePoint{Tr(x0 - w * i - w / 2) - nApart, Tr(f.B - f.Bm - EDGE - h / 2)};
    }
    case SIDE_TOP:
    {
        const i32 x0 = Tr(f.L + (f.W - (w * n + SHOWN_NEWEST_GAP)) / 2);
        return TilePoint{Tr(x0 + w * i + w / 2) + nApart, Tr(f.T + f.Bm + EDGE + h / 2)};
    }
    case SIDE_LEFT:
    {
        // Laid-open side tiles overlap by M[9] on the left and M[15] on the right, not by the
        // standing hand's M[20]. The step keeps its fraction until the final sum, so rounding does
        // not build up along the column.
        const double s = h - M[9];
        const i32 y0 = Tr(f.T + f.H - (f.H - n * s - M[9] - SHOWN_NEWEST_GAP) / 2);
        return TilePoint{Tr(f.L + f.A + EDGE + w / 2), Tr(y0 - i * s - h / 2) - nApart};
    }
    default:
    {
        const double s = h - M[15];
        // Upper end of the column, from which the right side counts downwards; the left side
        // starts at its lower end and counts upwards.
        const i32 y0 = Tr(f.T + (f.H - (n * s + M[15] + SHOWN_NEWEST_GAP)) / 2);
        return TilePoint{Tr(f.L + f.W - f.A - EDGE - w / 2), Tr(y0 + i * s + h / 2) + nApart};
    }
    }
}
