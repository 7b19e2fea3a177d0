#include "engine/core/Rect.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongView.h"
#include "mahjong/SeatSteps.h"

namespace
{

// One column of the metrics with each value written once: entries 0 to 6, the six that entries 7
// to 12 and 13 to 18 both hold, the three of 19 to 21 and 25 to 27, and 22 to 24.
struct MetricColumn
{
    std::array<i32, 7> own;
    std::array<i32, 6> sideMelds;
    std::array<i32, 3> sideRows;
    std::array<i32, 3> topRow;
};

constexpr CMahjongView::TileMetrics Expand(const MetricColumn& c)
{
    CMahjongView::TileMetrics m{};
    for (std::size_t i = 0; i < c.own.size(); ++i)
        m[i] = c.own[i];
    for (std::size_t i = 0; i < c.sideMelds.size(); ++i)
        m[7 + i] = m[13 + i] = c.sideMelds[i];
    for (std::size_t i = 0; i < c.sideRows.size(); ++i)
        m[19 + i] = m[25 + i] = c.sideRows[i];
    for (std::size_t i = 0; i < c.topRow.size(); ++i)
        m[22 + i] = c.topRow[i];
    return m;
}

constexpr CMahjongView::TileMetrics SMALL_COLUMN =
    Expand({{50, 72, 36, 20, 26, 28, 10}, {20, 36, 10, 26, 28, 10}, {14, 27, 15}, {26, 29, 9}});
constexpr CMahjongView::TileMetrics COLUMN_1024 =
    Expand({{54, 78, 36, 20, 26, 28, 10}, {25, 44, 11, 32, 35, 11}, {18, 34, 18}, {32, 36, 10}});
constexpr CMahjongView::TileMetrics COLUMN_1366 =
    Expand({{58, 86, 36, 20, 26, 28, 10}, {25, 44, 11, 32, 35, 11}, {20, 39, 21}, {36, 43, 11}});
constexpr CMahjongView::TileMetrics COLUMN_1600 =
    Expand({{64, 94, 44, 24, 32, 34, 12}, {29, 50, 13, 36, 41, 13}, {24, 46, 24}, {42, 49, 13}});

constexpr i32 CLASS_WIDTH_1024 = 1024;
constexpr i32 CLASS_WIDTH_1366 = 1366;
constexpr i32 CLASS_WIDTH_1600 = 1600;
// A play area narrower than this, or not taller than the small height, keeps the small class.
constexpr i32 FULL_CLASS_AREA_WIDTH = 800;
constexpr i32 METRIC_SMALL_HEIGHT = 600;

// The start button stands this far above the own hand, and lower on a small screen.
constexpr i32 START_ABOVE_HAND = 35;
constexpr i32 START_DOWN = 10;
constexpr i32 START_SMALL_SCREEN_DOWN = 15;
constexpr i32 SLOGAN_RIGHT = 5;
constexpr double SLOGAN_BELOW_START = 8.0;
constexpr i32 WAIT_ABOVE_CENTRE = 35;
// The dice pair stands above the centre, its halves this far either side.
constexpr i32 DICE_AREA = 99;
constexpr i32 DICE_ABOVE_CENTRE = 35;
constexpr i32 DICE_APART = 53;
// What a closed skill panel leaves inside the view, and the panel's insets.
constexpr double SKILL_PEEK = 40.0;
constexpr double SKILL_BELOW = 2.0;
constexpr double SKILL_INSET = 3.0;
constexpr i32 SKILL_BUTTON_GAP = 1;
constexpr i32 SKILL_TOGGLE_RIGHT = 22;
constexpr i32 VOLUME_ABOVE_BOTTOM = 13;
constexpr i32 MUSIC_TOGGLE_X = 57;
constexpr i32 EFFECT_TOGGLE_X = 161;
constexpr i32 TOGGLES_Y = 265;

// The node's centre goes to the point, and the node is drawn again; a missing node is skipped.
void PlaceAt(engine::EngineNode* pNode, double x, double y)
{
    if (pNode == nullptr)
        return;
    pNode->MoveTo(x, y);
    pNode->Invalidate();
}

} // namespace

void CMahjongView::Layout()
{
    CMainGameView::Layout();
    engine::Rect area;
    GetRect(area);
    SetTileMetrics(area.right - area.left, area.bottom - area.top);
    LayoutClock();
    LayoutClaimButtons();
    LayoutTableControls(area);
    if (m_pInfoPanel != nullptr)
        ShowGameInfo();
    LayoutHuMark();
    LayoutSkillPanel(area);
    // Everything may have moved: the whole screen is drawn again, once, by the frame that follows.
    if (engine::ObjectModule* pObjects = GetObjectModule())
        pObjects->AddDirtyRect(pObjects->GetScreenRect());
}

void CMahjongView::LayoutTableControls(const engine::Rect& area)
{
    const i32 L = area.left;
    const i32 T = area.top;
    const i32 W = area.right - area.left;
    const i32 H = area.bottom - area.top;
    const i32 B = area.bottom;
    // The start button and the slogan under it are centred on the view's width alone; the slogan
    // is placed from the button, so without one it stays where it was.
    if (engine::Button* pStart = m_buttons[BTN_START])
    {
        i32 y = Truncated(B - m_tileMetrics[1] - START_ABOVE_HAND - pStart->GetHeight() * 0.5 + START_DOWN);
        if (GetScreenHeight() <= METRIC_SMALL_HEIGHT)
            y += START_SMALL_SCREEN_DOWN;
        PlaceAt(pStart, W / 2, y);
        if (m_pSlogan != nullptr)
            PlaceAt(m_pSlogan, W / 2 + SLOGAN_RIGHT,
                    pStart->GetBottom() + m_pSlogan->GetHeight() * 0.5 + SLOGAN_BELOW_START);
    }
    PlaceAt(m_pWaitSolo, L + W / 2, T + H / 2 - WAIT_ABOVE_CENTRE);
    if (engine::Button* pAsk = m_buttons[BTN_ASK_CARD_VIEW])
        PlaceAt(pAsk, L + pAsk->GetWidth() * 0.5, B - pAsk->GetHeight() * 0.5);
    const i32 nDiceY = T + (H - DICE_AREA) / 2 - DICE_ABOVE_CENTRE;
    for (std::size_t i = 0; i < m_pDice.size(); ++i)
        PlaceAt(m_pDice[i], L + W / 2 + (i % 2 == 0 ? -DICE_APART : DICE_APART), nDiceY);
}

void CMahjongView::LayoutHuMark()
{
    const CMahjongTableData* pData = GetTableData();
    if (m_pHuPicture == nullptr || !m_pHuPicture->IsShown() || pData == nullptr)
        return;
    // The game end's chair comes from the server: one without a seat moves nothing.
    const i32 nSeat = ChairToSeat(pData->GetEndWord134());
    if (nSeat < 0)
        return;
    engine::Point anchor;
    GetSeatAnchor(anchor, nSeat);
    PlaceAt(m_pHuPicture, anchor.x, anchor.y);
}

void CMahjongView::LayoutSkillPanel(const engine::Rect& area)
{
    if (m_pSkillPanel == nullptr)
        return;
    const engine::Button* pHide = m_buttons[BTN_HIDE_SKILL];
    const bool bOpen = pHide != nullptr && pHide->IsShown();
    const double fHalf = m_pSkillPanel->GetWidth() * 0.5;
    PlaceAt(m_pSkillPanel, bOpen ? area.left + fHalf : area.left - fHalf + SKILL_PEEK,
            area.bottom - m_pSkillPanel->GetHeight() * 0.5 + SKILL_BELOW);
    const i32 pl = Truncated(m_pSkillPanel->GetLeft() + SKILL_INSET);
    const double cy = m_pSkillPanel->GetY();
    const engine::Button* pAutoPlay = m_buttons[BTN_AUTOPLAY];
    const i32 bw = pAutoPlay != nullptr ? Truncated(pAutoPlay->GetWidth()) : 0;
    PlaceAt(m_buttons[BTN_AUTOPLAY], pl + bw / 2, cy + SKILL_INSET);
    PlaceAt(m_buttons[BTN_VOLUME], pl + bw + bw / 2 + SKILL_BUTTON_GAP, cy + SKILL_INSET);
    PlaceAt(m_buttons[BTN_SORT], pl + 2 * bw + bw / 2 + SKILL_BUTTON_GAP, cy + SKILL_INSET);
    PlaceAt(m_buttons[BTN_HIDE_SKILL], pl + 3 * bw + SKILL_TOGGLE_RIGHT, cy);
    PlaceAt(m_buttons[BTN_SHOW_SKILL], pl + 3 * bw + SKILL_TOGGLE_RIGHT, cy);
    if (m_pVolumePanel == nullptr)
        return;
    PlaceAt(m_pVolumePanel, area.left + m_pVolumePanel->GetWidth() * 0.5,
            area.bottom - VOLUME_ABOVE_BOTTOM - m_pVolumePanel->GetHeight() * 0.5);
    const double fLeft = m_pVolumePanel->GetLeft();
    const double fTop = m_pVolumePanel->GetTop();
    PlaceAt(m_buttons[BTN_MUSIC], fLeft + MUSIC_TOGGLE_X, fTop + TOGGLES_Y);
    PlaceAt(m_buttons[BTN_EFFECT], fLeft + EFFECT_TOGGLE_X, fTop + TOGGLES_Y);
}

void CMahjongView::GetSideSeats(i32 nSeat, i32& nFirst, i32& nSecond) const
{
    if (nSeat < 0 || nSeat > 3)
        return;
    static constexpr std::array<std::pair<i32, i32>, 4> FOUR{{{1, 3}, {0, 2}, {1, 3}, {0, 2}}};
    static constexpr std::array<std::pair<i32, i32>, 4> THREE{{{2, 3}, {0, 2}, {0, 3}, {0, 2}}};
    std::pair<i32, i32> seats{-1, -1};
    if (m_chairCount == 4)
        seats = FOUR[static_cast<std::size_t>(nSeat)];
    else if (m_chairCount == 3)
        seats = THREE[static_cast<std::size_t>(nSeat)];
    nFirst = seats.first;
    nSecond = seats.second;
}

void CMahjongView::GetOtherSeats(i32 nSeat, i32& nFirst, i32& nSecond) const
{
    static constexpr std::array<std::pair<i32, i32>, 3> OTHERS{{{2, 1}, {0, 2}, {0, 1}}};
    if (nSeat >= 0 && nSeat < 3)
    {
        nFirst = OTHERS[static_cast<std::size_t>(nSeat)].first;
        nSecond = OTHERS[static_cast<std::size_t>(nSeat)].second;
    }
    // At three chairs the empty opposite seat goes last.
    if (nFirst == 1 && m_chairCount == 3)
    {
        nFirst = nSecond;
        nSecond = 1;
    }
}

i32 CMahjongView::SeatToChair(i32 nSeat) const
{
    const i32 nMine = MyChair();
    switch (nSeat)
    {
    case 3:
        return nMine;
    case 0:
        return GetNextChair(nMine);
    case 1:
        return GetOppositeChair(nMine);
    case 2:
        return GetPrevChair(nMine);
    default:
        return -1;
    }
}

i32 CMahjongView::GetPrevSeat(i32 nSeat) const
{
    if (m_chairCount == 3 && nSeat == 2)
        return 0;
    return StepAround(nSeat, 3, 4);
}

i32 CMahjongView::GetNextSeat(i32 nSeat) const
{
    if (m_chairCount == 3 && nSeat == 0)
        return 2;
    return StepAround(nSeat, 1, 4);
}

i32 CMahjongView::GetOppositeSeat(i32 nSeat) const
{
    return StepAround(nSeat, 2, 4);
}

i32 CMahjongView::ChairToSeat(i32 nChair) const
{
    // Tested in this order, so that at three chairs the opposite seat is never named.
    const i32 nMine = MyChair();
    if (nChair == nMine)
        return 3;
    if (nChair == GetNextChair(nMine))
        return 0;
    if (nChair == GetPrevChair(nMine))
        return 2;
    if (nChair == GetOppositeChair(nMine))
        return 1;
    return -1;
}

i32 CMahjongView::GetPrevChair(i32 nChair) const
{
    return m_chairCount > 0 ? StepAround(nChair, i64{m_chairCount} - 1, m_chairCount) : -1;
}

i32 CMahjongView::GetNextChair(i32 nChair) const
{
    return m_chairCount > 0 ? StepAround(nChair, 1, m_chairCount) : -1;
}

i32 CMahjongView::GetOppositeChair(i32 nChair) const
{
    return StepAround(nChair, 2, 4);
}

void CMahjongView::SetTileMetrics(i32 /*nWidth*/, i32 /*nHeight*/)
{
    const i32 S = GetScreenWidth();
    const engine::Rect area = GetMainGameRect();
    if (S < CLASS_WIDTH_1024 || area.right - area.left < FULL_CLASS_AREA_WIDTH ||
        area.bottom - area.top <= METRIC_SMALL_HEIGHT)
        m_tileMetrics = SMALL_COLUMN;
    else if (S >= CLASS_WIDTH_1600)
        m_tileMetrics = COLUMN_1600;
    else if (S >= CLASS_WIDTH_1366)
        m_tileMetrics = COLUMN_1366;
    else
        m_tileMetrics = COLUMN_1024;
}
