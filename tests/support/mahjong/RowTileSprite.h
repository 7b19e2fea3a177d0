#pragma once

#include "host/Types.h"
#include "mahjong/MahjongTile.h"

// A sprite of a view's pool made a tile of a seat's row at a place, face up: standing in the row,
// or lying there as part of a meld.
inline void MakeRowTile(CMahjongTile& tile, i32 nSeat, i32 nPlace, i32 nTileId, i32 bStanding, i32 nRowCount)
{
    tile.m_nState = CMahjongTile::STATE_HAND;
    tile.m_nTileId = nTileId;
    tile.m_bShown = 1;
    tile.m_bFaceUp = 1;
    tile.m_bOccupied = bStanding;
    tile.m_nSide = nSeat;
    tile.m_nIndex = nPlace;
    tile.m_nRowCount = nRowCount;
}
