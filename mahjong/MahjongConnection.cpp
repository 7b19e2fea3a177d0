/*
 * Builds mahjong requests and sends them through the frame's connection. Post sends without
 * waiting, Await waits for an answer, and SendForTile adds the reading of a drawn tile; most named
 * requests are thin wrappers over these. Await separates a request that failed to go through from
 * one the server refused, so callers of the waiting kind look at both the return value and the
 * result code.
 */
#include "mahjong/MahjongConnection.h"

#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// What came of a reply, up to the record's size; the rest as a record starts, zero. A short reply is the
// server's to send, but never read past.
template <typename Record>
void CopyReply(Record& out, const std::vector<u8>& reply)
{
    // Cleared first, so that a short reply leaves no values from an earlier one in the fields it
    // does not reach.
    out = Record{};
    if (!reply.empty())
        std::memcpy(&out, reply.data(), std::min(reply.size(), sizeof(Record)));
}

// The length a reply must have for the tile number to be complete.
constexpr std::size_t DRAW_TILE_END = offsetof(DrawReply, nTile) + sizeof(DrawReply::nTile);

} // namespace

CMahjongConnection::CMahjongConnection() : CGameConnection(nullptr, 0, 0, 0) {}

bool CMahjongConnection::SendRequest(std::string& text, u32 nCode, std::span<const u8> data, u32& nResult,
                                     std::vector<u8>& reply, ReplyWait wait)
{
    const bool bSent = CGameConnection::SendRequest(text, nCode, data, nResult, reply, wait);
    // Only game requests that wait are logged here; Post logs its own failures. The result is
    // still the frame's, since Await overwrites it only afterwards.
    if (!bSent && nCode > GAME_CODE_THRESHOLD && wait == ReplyWait::Yes)
        CommLog("ProcoessRequest Faild,ReQuestid:%ld,nResponse:%ld", static_cast<long>(nCode),
                static_cast<long>(nResult));
    return bSent;
}

u32 CMahjongConnection::GetRequestTimeout(u32 nCode) const
{
    return nCode > GAME_CODE_THRESHOLD ? GAME_REQUEST_TIMEOUT : CGameConnection::GetRequestTimeout(nCode);
}

// Identifies the player and seat for a request. With no application attached, the head keeps its
// default values.
TableRequestHead CMahjongConnection::MakeTableHead() const
{
    TableRequestHead head;
    if (const CGameFrameApp* pApp = GetApp())
    {
        head.nUserId = static_cast<u32>(pApp->GetMyUserId());
        head.nRoomId = pApp->GetRoomId();
        head.nTableNo = pApp->GetTableNo();
        head.nChair = static_cast<u32>(pApp->GetMyChair());
    }
    return head;
}

// True means only that the request was sent: the result and reply are dropped, so a refusal by the
// server goes unseen here.
bool CMahjongConnection::Post(u32 nCode, std::span<const u8> record)
{
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    if (SendRequest(text, nCode, record, nResult, reply, ReplyWait::No))
        return true;
    // Nobody waits for the answer, so nobody else would hear that the request never left.
    CommLog("request %u was not sent: %s", nCode, text.c_str());
    return false;
}

// True means an answer came, whatever it says; the server's verdict is in nResult. On false,
// nResult is ERR_SEND_FAILED in place of what the frame reported.
bool CMahjongConnection::Await(std::string& text, u32 nCode, std::span<const u8> record, u32& nResult,
                               std::vector<u8>& reply)
{
    text.clear();
    if (SendRequest(text, nCode, record, nResult, reply, ReplyWait::Yes))
        return true;
    nResult = ERR_SEND_FAILED;
    return false;
}

// True only when the server agreed and its reply holds a whole tile number.
bool CMahjongConnection::SendForTile(std::string& text, u32 nCode, std::span<const u8> record,
                                     DrawReply& reply, u32& nResult)
{
    std::vector<u8> body;
    if (!Await(text, nCode, record, nResult, body))
        return false;
    // An empty wall is told apart by a tile of -1. On other refusals and on a failed send, reply
    // stays as the caller passed it.
    if (nResult == ERR_NO_TILE)
    {
        reply.nTile = -1;
        return false;
    }
    if (nResult != ERR_OK)
        return false;
    CopyReply(reply, body);
    // A tile reply that does not name the tile gives none.
    return body.size() >= DRAW_TILE_END;
}

bool CMahjongConnection::SendHandViewAsk()
{
    ViewHandAskRecord record;
    record.head = MakeTableHead();
    return Post(REQ_ASK_VIEW_HAND, RecordBytes(record));
}

bool CMahjongConnection::SetLookOnPermission(i32 nUserId, u32 nAllow)
{
    LookOnPermissionRecord record;
    record.head = MakeTableHead();
    record.nOnlookerUserId = static_cast<u32>(nUserId);
    record.nAllow = nAllow;
    return Post(REQ_SET_VIEW_HAND_PERMISSION, RecordBytes(record));
}

bool CMahjongConnection::SendThrow(std::string& text, const ThrowRecord& record, u32& nResult)
{
    text.clear();
    // The count decides how many bytes are sent, so it is checked before the record is cut to
    // length.
    if (record.nTileCount < 1 || record.nTileCount > MJ_MAX_THROWN)
    {
        nResult = ERR_SEND_FAILED;
        return false;
    }
    std::vector<u8> reply;
    // Only the used tiles travel, four bytes each: three tiles send THROW_HEAD_SIZE + 12 bytes. A
    // refusal still returns true, with the reason in nResult.
    return Await(text, REQ_THROW_TILES, RecordBytes(record).first(THROW_HEAD_SIZE + 4 * record.nTileCount),
                 nResult, reply);
}

bool CMahjongConnection::SendDraw(std::string& text, const DrawRecord& record, DrawReply& reply)
{
    // The result code is not handed on, so the caller learns of ERR_NO_TILE only through the tile
    // of -1.
    u32 nResult = 0;
    return SendForTile(text, REQ_DRAW_TILE, RecordBytes(record), reply, nResult);
}

bool CMahjongConnection::SendPass(std::string& text, const PassRecord& record)
{
    text.clear();
    return Post(REQ_PASS, RecordBytes(record));
}

bool CMahjongConnection::SendPengClaim(std::string& text, const ClaimRecord& record)
{
    text.clear();
    return Post(REQ_CLAIM_PENG, RecordBytes(record));
}

// Unlike the peng and chi claims, this one waits, because the server's reply carries data the
// caller needs.
bool CMahjongConnection::SendGangClaim(std::string& text, const ClaimRecord& record, GangClaimReply& reply)
{
    u32 nResult = 0;
    std::vector<u8> body;
    if (!Await(text, REQ_CLAIM_GANG, RecordBytes(record), nResult, body) || nResult != ERR_OK)
        return false;
    // A short or empty reply still counts as success here; the fields it lacks are zero.
    CopyReply(reply, body);
    return true;
}

bool CMahjongConnection::SendChiClaim(std::string& text, const ClaimRecord& record)
{
    text.clear();
    return Post(REQ_CLAIM_CHI, RecordBytes(record));
}

bool CMahjongConnection::SendPeng(std::string& text, u32& nResult, const ClaimRecord& record)
{
    std::vector<u8> reply;
    return Await(text, REQ_PENG, RecordBytes(record), nResult, reply) && nResult == ERR_OK;
}

bool CMahjongConnection::SendChi(std::string& text, const ClaimRecord& record, u32& nResult)
{
    std::vector<u8> reply;
    return Await(text, REQ_CHI, RecordBytes(record), nResult, reply) && nResult == ERR_OK;
}

// The caller picks the request code, and the answer is read as a drawn tile, just as for SendDraw.
bool CMahjongConnection::SendGang(std::string& text, u32 nCode, const ClaimRecord& record, DrawReply& reply,
                                  u32& nResult)
{
    return SendForTile(text, nCode, RecordBytes(record), reply, nResult);
}

bool CMahjongConnection::SendFlowerReplace(std::string& text, const FlowerRecord& record, DrawReply& reply)
{
    u32 nResult = 0;
    return SendForTile(text, REQ_REPLACE_FLOWER, RecordBytes(record), reply, nResult);
}

// Answers the server's result code, or ERR_SEND_FAILED when the request did not go through, so the
// one value covers both.
u32 CMahjongConnection::SendHu(std::string& text, const HuRecord& record)
{
    u32 nResult = 0;
    std::vector<u8> reply;
    (void)Await(text, REQ_HU, RecordBytes(record), nResult, reply);
    return nResult;
}

// Lays the head and the message bytes end to end in one buffer. nLength counts the message bytes
// alone, without the head.
std::vector<u8> CMahjongConnection::MakeGameMessage(u32 nMessageId, std::span<const u8> bytes) const
{
    GameMessageHead head;
    if (const CGameFrameApp* pApp = GetApp())
    {
        head.nRoomId = pApp->GetRoomId();
        head.nUserId = static_cast<u32>(pApp->GetMyUserId());
    }
    head.nMessageId = nMessageId;
    head.nLength = static_cast<u32>(bytes.size());
    std::vector<u8> record(sizeof(head) + bytes.size());
    std::memcpy(record.data(), &head, sizeof(head));
    // An empty message is sent as the head by itself.
    if (!bytes.empty())
        std::memcpy(record.data() + sizeof(head), bytes.data(), bytes.size());
    return record;
}

u32 CMahjongConnection::PostGameMessage(u32 nMessageId, std::span<const u8> bytes, ReplyWait wait)
{
    const std::vector<u8> record = MakeGameMessage(nMessageId, bytes);
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    if (!SendRequest(text, REQ_SEND_GAME_MESSAGE, record, nResult, reply, wait))
        return ERR_SEND_FAILED;
    // Without waiting there is no verdict to pass on, so 0 means just that the message was sent.
    return wait == ReplyWait::Yes ? nResult : 0;
}

// Always waits. An empty answer can mean a failed send or a reply without a body; nResult tells
// which, and a refusal may still bring bytes.
std::vector<u8> CMahjongConnection::SendGameMessage(u32 nMessageId, u32& nResult, std::span<const u8> bytes)
{
    const std::vector<u8> record = MakeGameMessage(nMessageId, bytes);
    std::string text;
    std::vector<u8> reply;
    if (!SendRequest(text, REQ_SEND_GAME_MESSAGE, record, nResult, reply, ReplyWait::Yes))
    {
        nResult = ERR_SEND_FAILED;
        return {};
    }
    return reply;
}

bool CMahjongConnection::ReportNotifyError(u32 nCode, std::span<const u8> data)
{
    return SendNotifyReport(nCode, data);
}

bool CMahjongConnection::SendNotifyReport(u32 nCode, std::span<const u8> data)
{
    NotifyErrorReport record;
    // Where no report can be made from the notice, nothing is sent and the answer is false, the
    // same as for a failed send.
    if (!FillNotifyErrorReport(record, nCode, data))
        return false;
    record.nMessageWord = GetNoticeMessageId(nCode, data);
    return Post(REQ_REPORT_NOTIFY_ERROR, RecordBytes(record));
}
