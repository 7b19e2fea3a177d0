#include "variant/VariantMainView.h"

#include "mahjong/MahjongTile.h"

void CVariantMainView::Layout()
{
    CMahjongView::Layout();
    for (CMahjongTile* pTile : GetTilePool())
        if (pTile != nullptr && pTile->m_nState != CMahjongTile::STATE_POOL)
            pTile->UpdateLayout();
}
