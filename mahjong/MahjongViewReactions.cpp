#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"

void CMahjongView::OnSeatsRefresh() {}
void CMahjongView::OnHandViewAsk(u32 /*nOnlookerUserId*/) {}
void CMahjongView::OnHandViewAnswer(const ViewHandAnswerNotice& /*notice*/) {}
void CMahjongView::OnTileThrown(const ThrownNotice& /*notice*/) {}
void CMahjongView::OnTileDrawn(const DrawnNotice& /*notice*/) {}
void CMahjongView::OnPassDone(std::span<const u8> /*record*/) {}
void CMahjongView::OnPengClaimed(const ClaimRecord& /*notice*/) {}
void CMahjongView::OnPengDone(const ClaimRecord& /*notice*/) {}
void CMahjongView::OnChiClaimed(const ClaimRecord& /*notice*/) {}
void CMahjongView::OnChiDone(const ClaimRecord& /*notice*/) {}
void CMahjongView::OnWinChance(const WinChanceNotice& /*notice*/) {}
void CMahjongView::OnGangDone(u32 /*nCode*/, const ClaimRecord& /*notice*/) {}
void CMahjongView::OnFlowerReplaced(const FlowerRecord& /*notice*/) {}
void CMahjongView::OnShowHand(const ShowHandNotice& /*notice*/) {}
void CMahjongView::OnGameEnd(std::span<const u8> /*record*/) {}
void CMahjongView::OnGameMessage(const GameMessageHead& /*head*/, std::span<const u8> /*bytes*/) {}
void CMahjongView::OnSeatGameMessage(u32 /*nMessageId*/, std::span<const u8> /*bytes*/) {}
void CMahjongView::OnPlayerOffline(u32 /*nUserId*/) {}
