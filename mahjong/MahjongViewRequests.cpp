#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"

u32 CMahjongView::SendThrow(i32 /*nTileId*/)
{
    return ERR_SEND_FAILED;
}
bool CMahjongView::SendDraw(DrawReply& /*reply*/)
{
    return false;
}
bool CMahjongView::SendPass()
{
    return false;
}
bool CMahjongView::SendPengClaim()
{
    return false;
}
bool CMahjongView::SendGangClaim(GangClaimReply& /*reply*/)
{
    return false;
}
bool CMahjongView::SendGangClaimFromHand(std::span<const i32, 3> /*tiles*/, GangClaimReply& /*reply*/)
{
    return false;
}
bool CMahjongView::SendChiClaim()
{
    return false;
}
u32 CMahjongView::SendPeng(ClaimRecord& /*copy*/)
{
    return ERR_SEND_FAILED;
}
u32 CMahjongView::SendMingGang(ClaimRecord& /*copy*/, DrawReply& /*reply*/)
{
    return ERR_SEND_FAILED;
}
bool CMahjongView::SendAnGang(i32 /*nTileId*/, ClaimRecord& /*copy*/, DrawReply& /*reply*/)
{
    return false;
}
u32 CMahjongView::SendBuGang(std::span<const i32, 3> /*tiles*/, ClaimRecord& /*copy*/, DrawReply& /*reply*/)
{
    return ERR_SEND_FAILED;
}
u32 CMahjongView::SendChi(std::span<const i32, 2> /*tiles*/, ClaimRecord& /*copy*/)
{
    return ERR_SEND_FAILED;
}
bool CMahjongView::SendFlowerReplace(i32 /*nTileId*/, DrawReply& /*reply*/)
{
    return false;
}
u32 CMahjongView::SendHu()
{
    return ERR_SEND_FAILED;
}
u32 CMahjongView::SendHuOnOffer()
{
    return ERR_SEND_FAILED;
}
u32 CMahjongView::SendGameMessage(u32 /*nMessageId*/, std::span<const u8> /*data*/, i32 /*bWait*/)
{
    return ERR_SEND_FAILED;
}
