// The main view's game-info board with the revealed wall tile as its joker picture, the wall
// tiles the server turns face up, and the boards a changed player record touches.
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "mahjong/MahjongTile.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"

namespace
{

constexpr const char* JOKER_FACES = "800_middle3";
constexpr double JOKER_PICTURE_ALPHA = 1.0;
// The kong notification's wall tile turned face up: its id and its wall position (-1 none).
constexpr std::size_t GANG_WORD_SHOWN_TILE = 12;
constexpr std::size_t GANG_WORD_SHOWN_POSITION = 13;

} // namespace

void CVariantMainView::ShowGameInfo()
{
    if (m_pInfoPanel == nullptr)
        return;
    // The variant always lays the board out for its joker, whose face is the picture apart.
    DrawGameInfoBoard(engine::Toggle::On);
    if (m_pInfoJokerTile == nullptr)
        return;
    const engine::Point joker = GetInfoJokerPoint();
    m_pInfoJokerTile->MoveTo(joker.x, joker.y);
    m_pInfoJokerTile->Invalidate();
}

void CVariantMainView::ShowJokerTile(i32 nTileId)
{
    if (m_pInfoPanel == nullptr || m_pInfoJokerTile == nullptr)
        return;
    CMahjongTile probe;
    const i32 nFrame = probe.GetImageIndex(nTileId);
    m_pInfoJokerTile->Clear();
    m_pInfoJokerTile->DrawPicture(FindResource(JOKER_FACES, nFrame), 0, 0, 0, 0);
    const engine::Point joker = GetInfoJokerPoint();
    m_pInfoJokerTile->MoveTo(joker.x, joker.y);
    m_pInfoJokerTile->SetAlpha(JOKER_PICTURE_ALPHA);
    ShowAndInvalidate(m_pInfoJokerTile);
}

void CVariantMainView::TurnWallTileUp(i32 nIndex, i32 nTileId)
{
    CMahjongTile* pWallTile = nIndex < GetWallTileCount() ? GetWallTile(nIndex) : nullptr;
    if (pWallTile == nullptr)
    {
        CommLog("wall index %d to turn up: no tile there", nIndex);
        return;
    }
    pWallTile->m_nTileId = nTileId;
    pWallTile->m_bFaceUp = 1;
    ShowJokerTile(nTileId);
    pWallTile->UpdateLayout();
}

void CVariantMainView::OnMingGangDone(u32 nCode, const VariantGangRecord& record)
{
    // Each chair's payment shows as the kong is drawn, then the mahjong view's reaction draws it.
    const i32 nSeat = ChairToSeat(static_cast<i32>(record.claim.head.nChair));
    if (const i32 nKind = KongKindOf(nCode); nKind != 0 && IsScreenSeat(nSeat))
        ShowKongPayments(nKind, nSeat, record);
    CMahjongView::OnGangDone(nCode, record.claim);
    u32 nPosition = 0;
    u32 nTile = 0;
    const std::span<const u8> bytes = RecordBytes(record);
    if (ReadWordAt(bytes, GANG_WORD_SHOWN_POSITION, nPosition) &&
        ReadWordAt(bytes, GANG_WORD_SHOWN_TILE, nTile) && static_cast<i32>(nPosition) >= 0)
        TurnWallTileUp(static_cast<i32>(nPosition), static_cast<i32>(nTile));
}

i32 CVariantMainView::KongKindOf(u32 nCode)
{
    switch (nCode)
    {
    case NTF_MING_GANG_DONE:
        return KONG_KIND_EXPOSED;
    case NTF_BU_GANG_DONE:
        return KONG_KIND_ADDED;
    case NTF_AN_GANG_DONE:
        return KONG_KIND_CONCEALED;
    default:
        return 0;
    }
}

void CVariantMainView::OnPlayerEnter(const PlayerRecord* pPlayer)
{
    // The mahjong view shows the record's player on the chair's board.
    CMahjongView::OnPlayerEnter(pPlayer);
    if (pPlayer == nullptr)
        return;
    const auto nChair = static_cast<i32>(pPlayer->nChair);
    if (nChair < 0 || nChair >= SEAT_COUNT)
    {
        CommLog("player %u names chair %d: no board", pPlayer->nUserId, nChair);
        return;
    }
    auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(GetBoard(ChairToSeat(nChair)));
    if (pBoard == nullptr)
        return;
    pBoard->HideTianJiaoIcon();
    pBoard->HideSingIcon();
    pBoard->HideDanceIcon();
}
