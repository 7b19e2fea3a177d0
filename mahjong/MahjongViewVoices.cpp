#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"

void CMahjongView::PlayTileVoice(i32 /*nSeat*/, i32 /*nTileId*/) {}
void CMahjongView::PlayActionVoice(i32 /*nSeat*/, std::string_view /*action*/) {}
void CMahjongView::ShowWinEffect(i32 /*nSeat*/) {}
std::string_view CMahjongView::GetActionVoiceName(i32 /*nIndex*/) const
{
    return {};
}
