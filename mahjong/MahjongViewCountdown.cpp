#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"

void CMahjongView::LayoutClock() {}
void CMahjongView::LayoutClaimButtons() {}
void CMahjongView::ShowClaimBar(i32 /*bShow*/) {}
void CMahjongView::HideClaimButtons(i32 /*bEnable*/) {}
void CMahjongView::ShowClaimButton(i32 /*nKind*/, i32 /*bEnable*/) {}
void CMahjongView::CancelPendingClaim() {}
void CMahjongView::OnTurnChanged() {}
void CMahjongView::StartClock() {}
void CMahjongView::StopClock() {}
void CMahjongView::OnCountdownExpired() {}
i32 CMahjongView::IsClaimButtonEnabled(i32 /*nKind*/) const
{
    return 0;
}
void CMahjongView::CheckOwnHandOptions() {}
void CMahjongView::OfferBankerWin(i32 /*nStatusWord*/) {}
i32 CMahjongView::CountKongGroups()
{
    return 0;
}
