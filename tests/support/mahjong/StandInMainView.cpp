/*
 * Adds to the mahjong view the layout of sprites in use, the dice at game start and the own seat's
 * throw. DiscardTile asks the server first and changes the view only after the throw is accepted.
 */
#include "tests/support/mahjong/StandInMainView.h"

#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/ResultCodes.h"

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

i32 StandInMainView::DiscardTile(i32 nPlace)
{
    const CMahjongTile* pPlaced = GetHandTile(OWN_SEAT, nPlace);
    if (pPlaced == nullptr || HasDrawnTile(OWN_SEAT) == 0)
        return 0;
    // The id is copied now because the steps below still need it once the tile has left the row.
    const i32 nTileId = pPlaced->m_nTileId;
    // Returning here leaves claim, countdown and hand untouched.
    if (SendThrow(nTileId) != ERR_OK)
        return 0;
    HideClaimButtons(0);
    PlaySound("SndThrow");
    m_turnState.bJustDrew = 0;
    SetPendingClaim(0);
    if (const CMahjongTableData* pData = GetTableData())
        StartCountdown(pData->GetClaimWaitSeconds());
    // The turn passes to the seat that plays after mine.
    RotateClockHand(OWN_DIRECTION, GetPrevSeat(OWN_SEAT) * 2);
    PlayTileVoice(OWN_SEAT, nTileId);
    if (CMahjongTile* pThrown = TakeTileFromSeat(OWN_SEAT, nTileId))
    {
        pThrown->m_nZOrder = static_cast<i32>(CMahjongTile::FLIGHT_DEPTH);
        pThrown->m_nState = CMahjongTile::STATE_FLIGHT;
        m_thrownTiles[OWN_SEAT] = pThrown;
        pThrown->UpdateLayout();
    }
    // The thrown tile has left the seat by now, so the redraw shows the row without it.
    InsertDrawnTile(OWN_SEAT);
    RedrawSeatTiles(OWN_SEAT);
    return 1;
}
