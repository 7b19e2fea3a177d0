#include "mahjong/MahjongView.h"

void CMahjongView::Start() {}
void CMahjongView::ClearTable() {}
void CMahjongView::RefreshTable() {}
void CMahjongView::UpdatePlayerBoards() {}
void CMahjongView::RestoreSeats() {}
void CMahjongView::OnPlayerEnter(const PlayerRecord* /*pPlayer*/) {}
void CMahjongView::OnPlayerLeft(const PlayerRecord* /*pPlayer*/) {}
void CMahjongView::OnArrangeTable() {}
void CMahjongView::OnStartGame() {}
void CMahjongView::OnTimerTick() {}
void CMahjongView::OnPlayerReady(i32 /*nChair*/) {}
void CMahjongView::OnGameStart() {}
void CMahjongView::PlaySound(std::string_view /*name*/) {}
i32 CMahjongView::GetCountdown() const
{
    return 0;
}
void CMahjongView::TickClock() {}
