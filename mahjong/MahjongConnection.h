#pragma once

#include "host/Types.h"
#include "mahjong/MahjongRecords.h"
#include "platform/frame/GameConnection.h"

#include <span>
#include <string>
#include <vector>

// The game-server connection of a mahjong table: the table's requests, a 5-second wait for each
// game request with a log line when an awaited one fails, and the report of a notification whose
// handling failed. Every sender clears the caller's text, which a failure fills, and leaves the
// caller's record as it was. A request that did not go out counts as failed, awaited or not.
class CMahjongConnection : public CGameConnection
{
public:
    CMahjongConnection();

    // Game requests: the frame's request, and a log line when an awaited one fails.
    [[nodiscard]] bool SendRequest(std::string& text, u32 nCode, std::span<const u8> data, u32& nResult,
                                   std::vector<u8>& reply, ReplyWait wait) override;
    // GAME_REQUEST_TIMEOUT for the game requests, the frame's time-outs for the others.
    [[nodiscard]] u32 GetRequestTimeout(u32 nCode) const override;
    // The frame window's report of a failed handling.
    bool ReportNotifyError(u32 nCode, std::span<const u8> data) override;
    // Whether that onlooker may see my hand.
    bool SetLookOnPermission(i32 nUserId, u32 nAllow) override;

    // An onlooker asks the player he watches to show his hand.
    virtual bool SendHandViewAsk();
    // The record's n tiles (1 to 64; another count is refused unsent); result is the reply's
    // code, ERR_SEND_FAILED when the request failed.
    virtual bool SendThrow(std::string& text, const ThrowRecord& record, u32& nResult);
    // True on result 10 with the reply copied; ERR_NO_TILE leaves -1 as the reply's tile.
    virtual bool SendDraw(std::string& text, const DrawRecord& record, DrawReply& reply);
    virtual bool SendPass(std::string& text, const PassRecord& record);
    virtual bool SendPengClaim(std::string& text, const ClaimRecord& record);
    virtual bool SendGangClaim(std::string& text, const ClaimRecord& record, GangClaimReply& reply);
    virtual bool SendChiClaim(std::string& text, const ClaimRecord& record);
    virtual bool SendPeng(std::string& text, u32& nResult, const ClaimRecord& record);
    virtual bool SendChi(std::string& text, const ClaimRecord& record, u32& nResult);
    // One of REQ_MING_GANG, REQ_AN_GANG and REQ_BU_GANG; the replacement tile in the reply.
    virtual bool SendGang(std::string& text, u32 nCode, const ClaimRecord& record, DrawReply& reply,
                          u32& nResult);
    virtual bool SendFlowerReplace(std::string& text, const FlowerRecord& record, DrawReply& reply);
    // The reply's code, ERR_SEND_FAILED when the request failed.
    virtual u32 SendHu(std::string& text, const HuRecord& record);

    // A game message to the table: the reply's code when awaited, 0 when not, ERR_SEND_FAILED
    // when the request failed.
    u32 PostGameMessage(u32 nMessageId, std::span<const u8> bytes, ReplyWait wait);
    // The same, awaited: the reply's body (a relayed game message), empty with result
    // ERR_SEND_FAILED on failure.
    [[nodiscard]] std::vector<u8> SendGameMessage(u32 nMessageId, u32& nResult, std::span<const u8> bytes);
    // The report of a notification whose handling failed, with a relayed game message's id.
    bool SendNotifyReport(u32 nCode, std::span<const u8> data);

    // The head of the table's requests from the application.
    [[nodiscard]] TableRequestHead MakeTableHead() const;

private:
    // A game message record: the head, then the message's bytes.
    [[nodiscard]] std::vector<u8> MakeGameMessage(u32 nMessageId, std::span<const u8> bytes) const;
    [[nodiscard]] bool Post(u32 nCode, std::span<const u8> record);
    // Awaited; result ERR_SEND_FAILED when the request failed.
    [[nodiscard]] bool Await(std::string& text, u32 nCode, std::span<const u8> record, u32& nResult,
                             std::vector<u8>& reply);
    // True on result 10 with the reply's tile; ERR_NO_TILE leaves -1 as the tile.
    [[nodiscard]] bool SendForTile(std::string& text, u32 nCode, std::span<const u8> record, DrawReply& reply,
                                   u32& nResult);
};
