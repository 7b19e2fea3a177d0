#include "tests/support/mahjong/StandInMainView.h"

#include "mahjong/MahjongTile.h"

void StandInMainView::Layout()
{
    CMahjongView::Layout();
    for (CMahjongTile* pTile : GetTilePool())
        if (pTile != nullptr && pTile->m_nState != CMahjongTile::STATE_POOL)
            pTile->UpdateLayout();
}

void StandInMainView::OnGameStart()
{
    CMahjongView::OnGameStart();
    ShowDice();
}
