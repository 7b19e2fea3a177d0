#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"

i32 CMahjongView::OnDraw()
{
    return 0;
}
i32 CMahjongView::DoPeng()
{
    return 0;
}
i32 CMahjongView::DoChi()
{
    return 0;
}
i32 CMahjongView::DoFlowerReplace(i32 /*nPlace*/)
{
    return 0;
}
i32 CMahjongView::DoMingGang()
{
    return 0;
}
i32 CMahjongView::DoAnGang(CMahjongTile* /*pTile*/)
{
    return 0;
}
i32 CMahjongView::DoBuGang(CMahjongTile* /*pTile*/)
{
    return 0;
}
i32 CMahjongView::DoHu()
{
    return 0;
}
void CMahjongView::OnPassButton() {}
void CMahjongView::OnPengButton() {}
void CMahjongView::OnGangButton() {}
void CMahjongView::OnChiButton() {}
void CMahjongView::OnHuButton() {}
void CMahjongView::OnHandTileClicked(CMahjongTile* /*pTile*/) {}
void CMahjongView::OnChiChoiceClicked(CMahjongTile* /*pTile*/) {}
void CMahjongView::OnGangChoiceClicked(CMahjongTile* /*pTile*/) {}
