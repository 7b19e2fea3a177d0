#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongView.h"

namespace
{

// My chair, or the one an onlooker watches.
i32 MyChair()
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetMyChair() : 0;
}

} // namespace

void CMahjongView::Layout()
{
    CMainGameView::Layout();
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
    return (nSeat + 3) % 4;
}

i32 CMahjongView::GetNextSeat(i32 nSeat) const
{
    if (m_chairCount == 3 && nSeat == 0)
        return 2;
    return (nSeat + 1) % 4;
}

i32 CMahjongView::GetOppositeSeat(i32 nSeat) const
{
    return (nSeat + 2) % 4;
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
    return m_chairCount > 0 ? (m_chairCount + nChair - 1) % m_chairCount : -1;
}

i32 CMahjongView::GetNextChair(i32 nChair) const
{
    return m_chairCount > 0 ? (nChair + 1) % m_chairCount : -1;
}

i32 CMahjongView::GetOppositeChair(i32 nChair) const
{
    return (nChair + 2) % 4;
}

void CMahjongView::SetTileMetrics(i32 /*nWidth*/, i32 /*nHeight*/) {}
