#pragma once

#include "host/Types.h"
#include "mahjong/MahjongConnection.h"
#include "variant/VariantRecords.h"

#include <span>
#include <string>
#include <vector>

// The variant's game-server connection: the mahjong table's requests, sent as the frame sends
// them, and the variant's own: kongs whose reply carries every chair's payment, the tian-jiao
// answer, the dance throw and the throw that shows the dancer's faces. Every sender first empties
// the caller's text, which a failure fills.
class CVariantConnection : public CMahjongConnection
{
public:
    // The frame's request for every code; an unawaited request reports what its send did.
    [[nodiscard]] bool SendRequest(std::string& text, u32 nCode, std::span<const u8> data, u32& nResult,
                                   std::vector<u8>& reply, ReplyWait wait) override;
    // One of REQ_MING_GANG, REQ_AN_GANG and REQ_BU_GANG, awaited. On result 10 the reply is copied
    // and its payments go into the record's; otherwise both stay as they were. nResult is the
    // reply's code, ERR_SEND_FAILED when the request failed.
    [[nodiscard]] bool SendGangRequest(std::string& text, u32 nCode, VariantGangRecord& record,
                                       VariantGangReply& reply, u32& nResult);
    // REQ_DRAW_TILE, awaited: true on result 10 with a reply that names the tile, the bytes that
    // came copied over the reply as it starts; on any other answer the reply stays so.
    [[nodiscard]] bool SendDrawTile(std::string& text, const DrawRecord& record, VariantDrawReply& reply);
    // REQ_TIAN_JIAO, awaited: as a kong, the record unchanged.
    [[nodiscard]] bool SendTianJiao(std::string& text, u32 nCode, const TianJiaoRecord& record,
                                    TianJiaoRecord& reply, u32& nResult);
    // REQ_TIAOWU with the record's tiles, unawaited: 0 when it went, else the send's code
    // (ERR_SEND_FAILED when it gave none). A count outside 1-64 is refused unsent.
    [[nodiscard]] u32 SendTiaoWu(std::string& text, const ThrowRecord& record);
    // REQ_THROW_TILES, awaited: all 616 bytes for a kind-6 throw, else the record's tiles. The
    // reply's code, ERR_SEND_FAILED when the request failed.
    [[nodiscard]] u32 SendThrowTiles(std::string& text, const VariantThrowRecord& record);

private:
    // The first bytes of the throw record: the head and its n tiles; empty outside 1-64.
    [[nodiscard]] static std::span<const u8> ThrowBytes(const ThrowRecord& record);
};
