#pragma once

#include "host/Types.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <initializer_list>

// A view with the table laid as a test needs it: free sprites of the pool put into a seat's
// row, standing or laid down, and into its discard row.
template <class View>
class TilePlacingView : public View
{
public:
    // The next free sprite on the table in the seat's place, face up: standing in the hand, or
    // laid down in a meld; none (a failure) when the pool is used up.
    CMahjongTile* PutFaceUp(i32 nSeat, i32 nPlace, i32 nTileId, bool bStanding = true)
    {
        CMahjongTile* pTile = this->GetFreeTile();
        EXPECT_NE(pTile, nullptr);
        if (pTile == nullptr)
            return nullptr;
        pTile->m_nState = CMahjongTile::STATE_HAND;
        pTile->m_nTileId = nTileId;
        pTile->m_bShown = 1;
        pTile->m_bFaceUp = 1;
        pTile->m_bOccupied = bStanding ? 1 : 0;
        pTile->m_nSide = nSeat;
        pTile->m_nIndex = nPlace;
        pTile->m_nRowCount = CMahjongView::MAX_HAND_TILES;
        this->m_handRows[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nPlace)] = pTile;
        return pTile;
    }
    // A sprite of the pool in the own place, face up: standing, or lying in a peng.
    CMahjongTile* PutOwn(i32 nPlace, i32 nTileId, bool bStanding = true)
    {
        CMahjongTile* pTile = PutFaceUp(CMahjongView::OWN_SEAT, nPlace, nTileId, bStanding);
        if (pTile != nullptr)
        {
            pTile->m_nMeldKind = bStanding ? 0 : 1;
            pTile->UpdateLayout();
        }
        return pTile;
    }
    // The seat's place left without a sprite, as a restore can leave it; its sprite goes back
    // to the pool.
    void EmptyPlace(i32 nSeat, i32 nPlace)
    {
        CMahjongTile*& pPlace =
            this->m_handRows[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nPlace)];
        if (pPlace != nullptr)
            pPlace->m_nState = CMahjongTile::STATE_POOL;
        pPlace = nullptr;
    }
    // The own row from place 0 (the drawn tile, -1 none) on.
    void DealOwn(i32 nDrawn, std::initializer_list<i32> hand)
    {
        if (nDrawn >= 0)
            PutOwn(0, nDrawn);
        i32 nPlace = 1;
        for (const i32 nTile : hand)
            PutOwn(nPlace++, nTile);
    }
    // A discard of the seat's row at that index, face up or down.
    CMahjongTile* PutDiscard(i32 nSeat, i32 nIndex, i32 nTileId, bool bFaceUp)
    {
        CMahjongTile* pTile = this->GetFreeTile();
        EXPECT_NE(pTile, nullptr);
        if (pTile == nullptr)
            return nullptr;
        pTile->m_nState = CMahjongTile::STATE_DISCARD;
        pTile->m_nTileId = nTileId;
        pTile->m_bShown = 1;
        pTile->m_bFaceUp = bFaceUp ? 1 : 0;
        this->m_discardTiles[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nIndex)] = pTile;
        return pTile;
    }
};
