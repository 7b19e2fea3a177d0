/*
 * Sends typed records as raw request bytes and turns the bytes that come back into typed replies.
 * The awaited senders share one path: empty the text, call SendRequest, tell a failed send from a
 * refused one, and copy the body only after ERR_OK. The throw senders return a code instead of a
 * bool, and cut an ordinary throw to the tiles it holds before sending.
 */
#include "variant/VariantConnection.h"

#include "platform/frame/RecordFields.h"
#include "platform/frame/ResultCodes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

namespace
{

std::string RefusedThrowText(u32 nCount)
{
    return "throw of " + std::to_string(nCount) + " tiles not sent";
}

// As much of the reply as came; a reply without a body leaves the record as it is.
template <typename Record>
void CopyReply(const std::vector<u8>& body, Record& record)
{
    // The smaller size bounds the copy on both sides: a longer body is cut at the record's end,
    // and an 8-byte body changes only the record's first 8 bytes.
    if (!body.empty())
        std::memcpy(&record, body.data(), std::min(body.size(), sizeof(record)));
}

} // namespace

bool CVariantConnection::SendRequest(std::string& text, u32 nCode, std::span<const u8> data, u32& nResult,
                                     std::vector<u8>& reply, ReplyWait wait)
{
    // An unawaited game request that did not go out counts as failed, as every mahjong
    // request does: its caller must not act as if the server heard it.
    return CGameConnection::SendRequest(text, nCode, data, nResult, reply, wait);
}

bool CVariantConnection::SendGangRequest(std::string& text, u32 nCode, VariantGangRecord& record,
                                         VariantGangReply& reply, u32& nResult)
{
    text.clear();
    std::vector<u8> body;
    if (!SendRequest(text, nCode, RecordBytes(record), nResult, body, ReplyWait::Yes))
    {
        // Replaces whatever code the send left, so that every failed send looks the same to the
        // caller.
        nResult = ERR_SEND_FAILED;
        return false;
    }
    if (nResult != ERR_OK)
        return false;
    // A short reply is the server's to send, never read past: the rest stays as a reply starts.
    reply = VariantGangReply{};
    // Payments the body did not reach hold the fresh reply's initial values, and the copy below
    // carries those into the record as well.
    CopyReply(body, reply);
    // The record keeps the payments the server settled.
    std::copy(std::begin(reply.aPayments), std::end(reply.aPayments), std::begin(record.aPayments));
    return true;
}

bool CVariantConnection::SendDrawTile(std::string& text, const DrawRecord& record, VariantDrawReply& reply)
{
    text.clear();
    reply = VariantDrawReply{};
    std::vector<u8> body;
    // Kept local: the caller gets the same false for a failed send and for a refused draw.
    u32 nResult = 0;
    if (!SendRequest(text, REQ_DRAW_TILE, RecordBytes(record), nResult, body, ReplyWait::Yes) ||
        nResult != ERR_OK)
        return false;
    CopyReply(body, reply);
    // The body must reach the end of nTile. A shorter one gives false although the fields before
    // the tile may already be filled, so the reply is not to be used on false.
    return body.size() >= offsetof(VariantDrawReply, nTile) + sizeof(reply.nTile);
}

bool CVariantConnection::SendTianJiao(std::string& text, u32 nCode, const TianJiaoRecord& record,
                                      TianJiaoRecord& reply, u32& nResult)
{
    text.clear();
    std::vector<u8> body;
    if (!SendRequest(text, nCode, RecordBytes(record), nResult, body, ReplyWait::Yes))
    {
        nResult = ERR_SEND_FAILED;
        return false;
    }
    if (nResult != ERR_OK)
        return false;
    reply = TianJiaoRecord{};
    CopyReply(body, reply);
    return true;
}

std::span<const u8> CVariantConnection::ThrowBytes(const ThrowRecord& record)
{
    // An empty span is the refusal both throw senders test for; the check also keeps the length
    // passed to first() in bounds.
    if (record.nTileCount < 1 || record.nTileCount > MJ_MAX_THROWN)
        return {};
    // Three tiles give THROW_HEAD_SIZE + 12 bytes. The result is a view, not a copy, so the record
    // must outlive it.
    return RecordBytes(record).first(THROW_HEAD_SIZE + sizeof(i32) * record.nTileCount);
}

u32 CVariantConnection::SendTiaoWu(std::string& text, const ThrowRecord& record)
{
    text.clear();
    const std::span<const u8> bytes = ThrowBytes(record);
    if (bytes.empty())
    {
        text = RefusedThrowText(record.nTileCount);
        return ERR_SEND_FAILED;
    }
    u32 nResult = 0;
    std::vector<u8> reply;
    // Success is 0 here, while SendThrowTiles hands back the reply's code, ERR_OK for an accepted
    // throw; the two results cannot be tested alike.
    if (SendRequest(text, REQ_TIAOWU, bytes, nResult, reply, ReplyWait::No))
        return 0;
    // A failed send that left the code at 0 must not return it, since 0 means sent.
    return nResult != 0 ? nResult : ERR_SEND_FAILED;
}

u32 CVariantConnection::SendThrowTiles(std::string& text, const VariantThrowRecord& record)
{
    text.clear();
    const bool bShowsFaces = record.throwRecord.nThrowKind == THROW_KIND_DANCE;
    // A dance throw goes out whole, its tile count playing no part in the length; the other kinds
    // are cut to their tiles and only they can come out empty.
    const std::span<const u8> bytes = bShowsFaces ? RecordBytes(record) : ThrowBytes(record.throwRecord);
    if (bytes.empty())
    {
        text = RefusedThrowText(record.throwRecord.nTileCount);
        return ERR_SEND_FAILED;
    }
    u32 nResult = 0;
    std::vector<u8> reply;
    if (!SendRequest(text, REQ_THROW_TILES, bytes, nResult, reply, ReplyWait::Yes))
        return ERR_SEND_FAILED;
    return nResult;
}
