#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"

void CMahjongView::ClearTable() {}
void CMahjongView::RefreshTable() {}
void CMahjongView::ResetControls() {}
void CMahjongView::AutoPlayStep() {}
void CMahjongView::PrepareNextGame() {}
void CMahjongView::AutoStartGame() {}
void CMahjongView::ResetAfterGame() {}
void CMahjongView::SetAutoPlayState(i32 /*bOn*/) {}
void CMahjongView::OnAutoPlayOn(i32 /*nChair*/) {}
void CMahjongView::OnAutoPlayOff(i32 /*nChair*/) {}
void CMahjongView::MarkGameRunning() {}
void CMahjongView::MarkGameStopped() {}
