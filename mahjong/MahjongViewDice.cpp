#include "engine/core/Rect.h"
#include "mahjong/MahjongView.h"

void CMahjongView::ApplyMusicVolume() {}
void CMahjongView::ApplyEffectVolume() {}
void CMahjongView::ShowDice() {}
void CMahjongView::AfterDice() {}
void CMahjongView::PostDelayedStep() {}
void CMahjongView::ShowGameInfo() {}
void CMahjongView::ShowGameInfoPanel(i32 /*bShow*/) {}
void CMahjongView::ShowSkillPanel() {}
void CMahjongView::ShowBankerDice() {}
void CMahjongView::ShowJokerEffect() {}
int CMahjongView::OnActionEvent(const engine::EngineEvent& /*event*/)
{
    return 1;
}
int CMahjongView::OnButtonEvent(const engine::EngineEvent& /*event*/)
{
    return 1;
}
int CMahjongView::OnEffectEvent(const engine::EngineEvent& /*event*/)
{
    return 1;
}
int CMahjongView::OnTileEvent(const engine::EngineEvent& /*event*/)
{
    return 0;
}
void CMahjongView::OnHandTileRightDown(CMahjongTile* /*pTile*/) {}
void CMahjongView::OnHandTileRightUp(CMahjongTile* /*pTile*/) {}
void CMahjongView::OnHandTileRightDrag(CMahjongTile* /*pTile*/, const engine::InputState& /*input*/) {}
void CMahjongView::GetSeatAnchor(engine::Point& point, i32 /*nSeat*/) const
{
    point = {};
}
