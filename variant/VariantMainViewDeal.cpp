// The main view's deal: the seat rows laid out seat after seat in play order from the banker's,
// the own hand from the table data (the drawn place of the chair to move and of every chair that
// has won, the own tiles without a self-drawn winning tile), and the own hand's order.
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"
#include "variant/VariantMainView.h"

#include <algorithm>

namespace
{

// The state word's bit under which no drawn place is dealt and the first own place follows the
// banker.
constexpr u32 STATE_NO_DRAWN_PLACE = 0x10;

} // namespace

bool CVariantMainView::IsDrawnPlaceDealt() const
{
    const CMahjongTableData* pData = GetTableData();
    return pData != nullptr && (pData->GetStatus() & STATE_NO_DRAWN_PLACE) == 0;
}

void CVariantMainView::ArrangeDealtHands()
{
    RefreshWall();
    BuildHandRows();
    RestoreHand();
    ScheduleDealSteps(IsDrawnPlaceDealt() ? engine::Toggle::On : engine::Toggle::Off);
}

CMahjongTile* CVariantMainView::FillEmptyPlace(i32 nSeat, i32 nPlace)
{
    if (!IsScreenSeat(nSeat) || nPlace < 0 || nPlace >= std::min(GetHandSlotCount(), ROW_PLACES))
        return nullptr;
    CMahjongTile*& pPlace = m_handRows[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nPlace)];
    if (pPlace != nullptr)
        return pPlace;
    pPlace = GetFreeTile();
    if (pPlace == nullptr)
        return nullptr;
    pPlace->m_bShown = 1;
    pPlace->m_bOccupied = 1;
    pPlace->m_nSide = nSeat;
    pPlace->m_nIndex = nPlace;
    pPlace->m_nState = CMahjongTile::STATE_HAND;
    pPlace->m_nRowCount = GetMaxHandTiles();
    return pPlace;
}

void CVariantMainView::RestoreHand()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    const i32 nMyChair = MyChair();
    const bool bOwnWon = GetChairHuState(nMyChair) != 0;
    if (IsDrawnPlaceDealt())
    {
        if (pData->HasStatusFlag100())
            static_cast<void>(FillEmptyPlace(ChairToSeat(pData->GetCurrentChair()), 0));
        for (i32 nChair = 0; nChair < PlayingChairCount(); ++nChair)
            if (GetChairHuState(nChair) != 0)
                static_cast<void>(FillEmptyPlace(ChairToSeat(nChair), 0));
    }
    i32 nFirst = 1;
    if (!IsDrawnPlaceDealt())
        nFirst = pData->GetBanker() == nMyChair ? 0 : 1;
    else if (!bOwnWon)
        nFirst = HasDrawnTile(OWN_SEAT) != 0 ? 0 : 1;
    const bool bSelfDrawn = GetChairHuState(nMyChair) == HuDoneRecord::HU_SELF_DRAWN;
    i32 nCount = pData->GetSeatTileCount(nMyChair) - (bSelfDrawn ? 1 : 0);
    const i32 nPlaces = std::min(GetHandSlotCount(), ROW_PLACES) - nFirst;
    if (nCount < 0 || nCount > nPlaces)
    {
        CommLog("restore: chair %d holds %d tiles: cut to the %d places", nMyChair, nCount, nPlaces);
        nCount = std::clamp(nCount, 0, nPlaces);
    }
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsReplayMode())
        return;
    TileList own{};
    ClearTileList(own);
    if (!IsLookingOn())
    {
        static_cast<void>(pData->GetOwnTiles(own));
        if (bSelfDrawn)
            RemoveFirstTile(own, GetChairHuTile(nMyChair));
    }
    for (i32 k = 0; k < nCount; ++k)
    {
        CMahjongTile* pTile = FillEmptyPlace(OWN_SEAT, nFirst + k);
        if (pTile == nullptr)
            continue;
        pTile->m_bShown = 1;
        pTile->m_bOccupied = 1;
        if (IsLookingOn())
        {
            pTile->m_nTileId = CMahjongTile::NO_TILE;
            pTile->m_bFaceUp = 0;
            continue;
        }
        pTile->m_nTileId = own[static_cast<std::size_t>(k)];
        pTile->m_bFaceUp = 1;
    }
}

void CVariantMainView::RemoveFirstTile(TileList& ids, i32 nTileId)
{
    const auto found = std::ranges::find(ids, nTileId);
    if (found == ids.end())
        return;
    std::shift_left(found, ids.end(), 1);
    ids.back() = -1;
}

void CVariantMainView::RestoreOwnHandOrder()
{
    auto& row = m_handRows[static_cast<std::size_t>(OWN_SEAT)];
    const i32 nLast = GetLastRowIndex(OWN_SEAT);
    const i32 nMyChair = MyChair();
    if (GetChairHuState(nMyChair) == HuDoneRecord::HU_SELF_DRAWN)
    {
        if (nLast != MAX_HAND || row[0] == nullptr)
        {
            SortTileRange(row, 1, nLast);
            return;
        }
        // The winning tile at the row's end goes to the drawn place, the hand moves up behind it.
        const i32 nWinning = row[MAX_HAND]->m_nTileId;
        for (std::size_t nPlace = MAX_HAND; nPlace > 0; --nPlace)
            if (row[nPlace] != nullptr && row[nPlace - 1] != nullptr)
                row[nPlace]->m_nTileId = row[nPlace - 1]->m_nTileId;
        SortTileRange(row, 1, MAX_HAND);
        row[0]->m_nTileId = nWinning;
        row[0]->UpdateLayout();
        return;
    }
    const i32 nFirst = HasDrawnTile(OWN_SEAT) != 0 && GetChairHuState(nMyChair) == 0 ? 0 : 1;
    SortTileRange(row, nFirst, nLast);
}
