#include "mahjong/MahjongView.h"

#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"

CMahjongView::~CMahjongView() = default;

void CMahjongView::Create() {}

int CMahjongView::OnEvent(const engine::EngineEvent& event)
{
    return CMainGameView::OnEvent(event);
}

void CMahjongView::CreateDice() {}
void CMahjongView::CreateTiles() {}
void CMahjongView::CreateClaimButtons() {}
void CMahjongView::CreateControls() {}
void CMahjongView::CreateClock() {}
void CMahjongView::CreateSloganAndSortHand() {}
void CMahjongView::CreateExtraObjects() {}

CMahjongApp* CMahjongView::GetApp() const
{
    return dynamic_cast<CMahjongApp*>(GetFrameApp());
}

CMahjongTableData* CMahjongView::GetTableData() const
{
    CMahjongApp* pApp = GetApp();
    return pApp != nullptr ? pApp->GetMahjongData() : nullptr;
}

engine::Button* CMahjongView::CreateButton(std::string_view /*name*/,
                                           const engine::EngineEvent& /*clickEvent*/, const char* /*pTip*/,
                                           u32 /*nUserValue*/, u32 /*nFlags*/, u32 /*nBodyFlags*/)
{
    return nullptr;
}

CMahjongTile* CMahjongView::GetFreeTile() const
{
    for (CMahjongTile* pTile : m_tilePool)
        if (pTile != nullptr && pTile->m_nState == CMahjongTile::STATE_POOL)
            return pTile;
    return nullptr;
}

CMahjongPlayerBoard* CMahjongView::GetBoard(i32 nSeat) const
{
    return nSeat >= 0 && nSeat < SEAT_COUNT ? m_boards[static_cast<std::size_t>(nSeat)] : nullptr;
}

CMahjongTile* CMahjongView::GetWallTile(i32 nIndex) const
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_wall.size()
               ? m_wall[static_cast<std::size_t>(nIndex)]
               : nullptr;
}

CMahjongTile* CMahjongView::GetHandTile(i32 nSeat, i32 nIndex) const
{
    if (nSeat < 0 || nSeat >= SEAT_COUNT || nIndex < 0 || static_cast<std::size_t>(nIndex) >= ROW_SIZE)
        return nullptr;
    return m_handRows[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nIndex)];
}

engine::ImagePrimitive* CMahjongView::GetDie(i32 nIndex) const
{
    return nIndex >= 0 && nIndex < 4 ? m_pDice[static_cast<std::size_t>(nIndex)] : nullptr;
}
