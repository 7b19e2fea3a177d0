#include "mahjong/MahjongView.h"

void CMahjongView::BuildWall() {}
void CMahjongView::ShowWall(i32 /*bShow*/) {}
void CMahjongView::SplitWall(std::span<i32, 4> /*counts*/) const {}
i32 CMahjongView::GetSideStackCount(i32 /*nSide*/) const
{
    return 0;
}
i32 CMahjongView::GetSideWallStart(i32 /*nSide*/) const
{
    return 0;
}
void CMahjongView::RefreshWall() {}
void CMahjongView::ArrangeDealtHands() {}
void CMahjongView::PlayThrowAndRedraw(i32 /*nSeat*/) {}
void CMahjongView::BuildHandRows() {}
i32 CMahjongView::GetLastRowIndex(i32 /*nSeat*/) const
{
    return -1;
}
void CMahjongView::RedrawSeatTiles(i32 /*nSeat*/) {}
i32 CMahjongView::HasDrawnTile(i32 /*nSeat*/) const
{
    return 0;
}
void CMahjongView::ResetWall() {}
void CMahjongView::ResetSeatTiles() {}
