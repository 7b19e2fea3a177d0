/*
 * Turns the local player's table actions into request records and passes them to the table
 * connection. A method zero-fills its record, stamps it with the head from MyRequestHead and, when
 * it answers an offer, takes the source chair and tile from the matching block of m_claimOptions.
 * That block must hold the current offer at the time of the call. If there is no connection of the
 * expected type, the caller gets false or ERR_SEND_FAILED and nothing is sent.
 */
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongConnection.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"
#include "platform/comm/MachineId.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/ResultCodes.h"
#include "rules/tiles/HuFlags.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Every request starts from zero bytes, whatever its record's initialisers say: the words the
// request leaves unset go out as 0.
template <typename Record>
[[nodiscard]] Record ZeroedRequest()
{
    // The memset runs after construction, so it wipes whatever the member initialisers wrote. This
    // is valid only for plain records: a string or vector member added to one would be destroyed
    // by it. The void cast keeps compilers from warning about types that have initialisers.
    Record record;
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    return record;
}

// A null answer covers a missing application, a missing connection and a connection of another
// type, since dynamic_cast of null is null. Callers therefore need a single check.
[[nodiscard]] CMahjongConnection* TableConnection()
{
    CGameFrameApp* pApp = GetFrameApp();
    return dynamic_cast<CMahjongConnection*>(pApp != nullptr ? pApp->GetConnection() : nullptr);
}

// A claim record of the block's source chair and offered tile.
[[nodiscard]] ClaimRecord ClaimOn(const CMahjongView::ClaimOption& block)
{
    // The hand tiles stay 0 here, and 0 is a real tile id, not the empty mark. PairClaimOn and
    // TripleClaimOn fill them in before the record is used.
    auto record = ZeroedRequest<ClaimRecord>();
    record.head = CMahjongView::MyRequestHead();
    record.nSourceChair = block.nSourceChair;
    record.nTile = block.nTile;
    return record;
}

// The peng and chi claims name two hand tiles and end their list with -1.
[[nodiscard]] ClaimRecord PairClaimOn(const CMahjongView::ClaimOption& block, i32 nFirst, i32 nSecond)
{
    ClaimRecord record = ClaimOn(block);
    record.aHandTiles[0] = nFirst;
    record.aHandTiles[1] = nSecond;
    record.aHandTiles[2] = -1;
    return record;
}

// A kong claim uses all three entries for tiles, so no -1 ends this list. The fixed span size
// makes the compiler enforce the count.
[[nodiscard]] ClaimRecord TripleClaimOn(const CMahjongView::ClaimOption& block, std::span<const i32, 3> tiles)
{
    ClaimRecord record = ClaimOn(block);
    std::copy(tiles.begin(), tiles.end(), std::begin(record.aHandTiles));
    return record;
}

// This is a view into the caller's list, not a copy, so the list must outlive it. Both callers
// copy the ids into a record within the same statement.
[[nodiscard]] std::span<const i32, 3> FirstThree(const CMahjongView::TileList& ids)
{
    return std::span<const i32, 3>(ids.data(), 3);
}

} // namespace

// Reads the application and no view state, which lets the free helpers above call it without a
// view. With no application the head keeps its default values.
TableRequestHead CMahjongView::MyRequestHead()
{
    // In the order the application gives it: user id, room id, table number, chair.
    TableRequestHead head;
    if (const CGameFrameApp* pApp = GetFrameApp())
    {
        head.nUserId = static_cast<u32>(pApp->GetMyUserId());
        head.nRoomId = pApp->GetRoomId();
        head.nTableNo = pApp->GetTableNo();
        head.nChair = static_cast<u32>(pApp->GetMyChair());
    }
    return head;
}

// Table, chair and user appear both in the head and in the body. The body's values are copied from
// the head so that the two cannot differ.
ThrowRecord CMahjongView::MakeThrowRecord(i32 nTileId, u32 nKind)
{
    auto record = ZeroedRequest<ThrowRecord>();
    record.head = MyRequestHead();
    record.nTableNo = record.head.nTableNo;
    record.nChair = record.head.nChair;
    record.nUserId = record.head.nUserId;
    // All 32 bytes are copied, not just the text up to its terminator, so the buffer starts as
    // zeros to give the tail a defined value.
    char szMachineId[32] = {};
    GetMachineId(szMachineId);
    std::memcpy(record.szMachineId, szMachineId, sizeof(szMachineId));
    record.nOne = 1;
    record.nThrowKind = nKind;
    record.nTileCount = 1;
    record.aTiles[0] = nTileId;
    return record;
}

// If the connection answers false, the result is ERR_SEND_FAILED whatever nResult holds by then.
// Only a true answer lets nResult through to the caller.
u32 CMahjongView::SendThrow(i32 nTileId)
{
    const ThrowRecord record = MakeThrowRecord(nTileId, THROW_KIND_DISCARD);
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    u32 nResult = ERR_SEND_FAILED;
    if (pConnection == nullptr || !pConnection->SendThrow(text, record, nResult))
        return ERR_SEND_FAILED;
    return nResult;
}

DrawRecord CMahjongView::MakeDrawRecord()
{
    auto record = ZeroedRequest<DrawRecord>();
    record.head = MyRequestHead();
    record.nTableNo = record.head.nTableNo;
    record.nChair = record.head.nChair;
    record.nUserId = record.head.nUserId;
    return record;
}

// The && stops before the send when there is no connection, leaving reply as the caller passed it.
// Check the result before reading reply.
bool CMahjongView::SendDraw(DrawReply& reply)
{
    const DrawRecord record = MakeDrawRecord();
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr && pConnection->SendDraw(text, record, reply);
}

// The chair and tile come from the pass block itself, not from the block of the claim being
// declined, so the pass block has to be filled along with the others.
bool CMahjongView::SendPass()
{
    const ClaimOption& pass = m_claimOptions[CLAIM_BLOCK_PASS];
    auto record = ZeroedRequest<PassRecord>();
    record.head = MyRequestHead();
    record.nSourceChair = pass.nSourceChair;
    record.nTile = pass.nTile;
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr && pConnection->SendPass(text, record);
}

// Announces the claim with the first two candidates and reports only success or failure. SendPeng
// builds the same record but returns a result code and hands the record back.
bool CMahjongView::SendPengClaim()
{
    const ClaimOption& peng = m_claimOptions[CLAIM_BLOCK_PENG];
    const ClaimRecord record = PairClaimOn(peng, peng.candidates[0], peng.candidates[1]);
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr && pConnection->SendPengClaim(text, record);
}

bool CMahjongView::SendGangClaim(GangClaimReply& reply)
{
    const ClaimOption& gang = m_claimOptions[CLAIM_BLOCK_GANG];
    ClaimRecord record = TripleClaimOn(gang, FirstThree(gang.candidates));
    // The connection's SendGangClaim also serves SendGangClaimFromHand; this field is what tells
    // the two requests apart, and the helper leaves it 0.
    record.nGangKind = GANG_CLAIM_ON_DISCARD;
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr && pConnection->SendGangClaim(text, record, reply);
}

// The caller chooses the three hand tiles, while the source chair and the tile still come from the
// gang block.
bool CMahjongView::SendGangClaimFromHand(std::span<const i32, 3> tiles, GangClaimReply& reply)
{
    ClaimRecord record = TripleClaimOn(m_claimOptions[CLAIM_BLOCK_GANG], tiles);
    record.nGangKind = GANG_CLAIM_FROM_HAND;
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr && pConnection->SendGangClaim(text, record, reply);
}

bool CMahjongView::SendChiClaim()
{
    const ClaimOption& chi = m_claimOptions[CLAIM_BLOCK_CHI];
    const ClaimRecord record = PairClaimOn(chi, chi.candidates[0], chi.candidates[1]);
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr && pConnection->SendChiClaim(text, record);
}

// The record is written to copy before the connection is looked up, so the caller has it even when
// the send fails. The bool answer is dropped: nResult starts as ERR_SEND_FAILED, so a call that
// does not set it still reports failure.
u32 CMahjongView::SendPeng(ClaimRecord& copy)
{
    const ClaimOption& peng = m_claimOptions[CLAIM_BLOCK_PENG];
    copy = PairClaimOn(peng, peng.candidates[0], peng.candidates[1]);
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    u32 nResult = ERR_SEND_FAILED;
    if (pConnection == nullptr)
        return ERR_SEND_FAILED;
    (void)pConnection->SendPeng(text, nResult, copy);
    return nResult;
}

u32 CMahjongView::SendMingGang(ClaimRecord& copy, DrawReply& reply)
{
    const ClaimOption& gang = m_claimOptions[CLAIM_BLOCK_GANG];
    copy = TripleClaimOn(gang, FirstThree(gang.candidates));
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    u32 nResult = ERR_SEND_FAILED;
    if (pConnection == nullptr)
        return ERR_SEND_FAILED;
    (void)pConnection->SendGang(text, REQ_MING_GANG, copy, reply, nResult);
    return nResult;
}

// Builds the record from the hand instead of a claim block, with the player's own chair as source.
// FindSameTiles leaves out the named tile, so its matches are the other three: for tile 0 they are
// 9, 18 and 27, which all have group 0 and rank 1.
bool CMahjongView::SendAnGang(i32 nTileId, ClaimRecord& copy, DrawReply& reply)
{
    TileList same{};
    // FindSameTiles writes only into entries that hold -1. Without this call the zero-filled list
    // would look full and take nothing.
    ClearTileList(same);
    FindSameTiles(GetHandTile(OWN_SEAT, FindRowIndex(OWN_SEAT, nTileId)), same);
    copy = ZeroedRequest<ClaimRecord>();
    copy.head = MyRequestHead();
    copy.nSourceChair = MyChair();
    copy.nTile = nTileId;
    std::copy_n(same.begin(), 3, std::begin(copy.aHandTiles));
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    u32 nResult = ERR_SEND_FAILED;
    return pConnection != nullptr && pConnection->SendGang(text, REQ_AN_GANG, copy, reply, nResult);
}

u32 CMahjongView::SendBuGang(std::span<const i32, 3> tiles, ClaimRecord& copy, DrawReply& reply)
{
    copy = TripleClaimOn(m_claimOptions[CLAIM_BLOCK_GANG], tiles);
    // Replaces the block's source chair with the player's own, as in SendAnGang; only the tile is
    // kept from the block.
    copy.nSourceChair = MyChair();
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    u32 nResult = ERR_SEND_FAILED;
    if (pConnection == nullptr)
        return ERR_SEND_FAILED;
    (void)pConnection->SendGang(text, REQ_BU_GANG, copy, reply, nResult);
    return nResult;
}

u32 CMahjongView::SendChi(std::span<const i32, 2> tiles, ClaimRecord& copy)
{
    copy = PairClaimOn(m_claimOptions[CLAIM_BLOCK_CHI], tiles[0], tiles[1]);
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    u32 nResult = ERR_SEND_FAILED;
    if (pConnection == nullptr)
        return ERR_SEND_FAILED;
    (void)pConnection->SendChi(text, copy, nResult);
    return nResult;
}

bool CMahjongView::SendFlowerReplace(i32 nTileId, DrawReply& reply)
{
    auto record = ZeroedRequest<FlowerRecord>();
    record.head = MyRequestHead();
    record.nFlowerTile = nTileId;
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr && pConnection->SendFlowerReplace(text, record, reply);
}

// A self-drawn win names the player's own chair as source, yet its tile still comes from the hu
// block, which must be set for this case too.
u32 CMahjongView::SendHu()
{
    auto record = ZeroedRequest<HuRecord>();
    record.head = MyRequestHead();
    record.nSourceChair = MyChair();
    record.nTile = m_claimOptions[CLAIM_BLOCK_HU].nTile;
    record.nKind = HU_SELF_DRAWN;
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr ? pConnection->SendHu(text, record) : ERR_SEND_FAILED;
}

// Answers another chair's offer, so the source chair comes from the block. For a thrown tile
// nActionKind stays 0 from the zeroed record.
u32 CMahjongView::SendHuOnOffer()
{
    const ClaimOption& hu = m_claimOptions[CLAIM_BLOCK_HU];
    auto record = ZeroedRequest<HuRecord>();
    record.head = MyRequestHead();
    record.nSourceChair = hu.nSourceChair;
    record.nTile = hu.nTile;
    // A win on an offered action (a kong to rob) names that action; one on a thrown tile does not.
    if (hu.nActionKind != 0)
    {
        record.nKind = HU_ON_OFFERED_ACTION;
        record.nActionKind = static_cast<u32>(hu.nActionKind);
    }
    else
        record.nKind = HU_ON_OFFERED_TILE;
    CMahjongConnection* pConnection = TableConnection();
    std::string text;
    return pConnection != nullptr ? pConnection->SendHu(text, record) : ERR_SEND_FAILED;
}

// With bWait 0 the message is posted and the post's own result is returned. Otherwise the call
// waits for the reply and runs it through the notify handler before returning, so the handler's
// effects are in place when the caller continues.
u32 CMahjongView::SendGameMessage(u32 nMessageId, std::span<const u8> data, i32 bWait)
{
    CMahjongConnection* pConnection = TableConnection();
    if (pConnection == nullptr)
        return ERR_SEND_FAILED;
    if (bWait == 0)
        return pConnection->PostGameMessage(nMessageId, data, ReplyWait::No);
    u32 nResult = ERR_SEND_FAILED;
    const std::vector<u8> body = pConnection->SendGameMessage(nMessageId, nResult, data);
    // The reply is the table's relay of the message: handled as if the server had sent it.
    CGameFrameApp* pApp = GetFrameApp();
    // An empty body is not passed on, and the handler's own answer does not affect the result
    // returned.
    if (CGameNotifyHandler* pHandler = pApp != nullptr ? pApp->GetNotifyHandler() : nullptr;
        pHandler != nullptr && !body.empty())
        (void)pHandler->OnNotify(NTF_GAME_MESSAGE, body);
    return nResult;
}
