/*
 * Checks what the variant's connection sends to a game server and what it hands back to its
 * caller. Each test connects, scripts the server's answer by request code, sends through
 * app.connection, and compares the result code and the caller's records with that answer. Where
 * the wire format matters, Next() takes the request the server received, so its code, reply flag
 * and body size can be checked as well. A scripted answer serves repeated requests of its code,
 * and tests that close the connection do so last because later sends must fail.
 */
#include "variant/VariantConnection.h"

#include "platform/frame/RecordFields.h"
#include "platform/frame/ResultCodes.h"
#include "tests/platform/frame/ConnectionFixture.h"
#include "tests/support/WaitUntil.h"
#include "tests/variant/VariantTestApp.h"
#include "variant/VariantRecords.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Scripted as the server's result for a kong and for a throw; both senders must hand this code
// back unchanged.
constexpr u32 ERR_THROW_REFUSED = 229450;

// The test game server and the variant's application connected to it, over real sockets.
class VariantConnectionTest : public BasicConnectionFixture<TestVariantApp>
{
protected:
    void SetUp() override
    {
        BasicConnectionFixture::SetUp();
        // The same chair that GangRecord() writes into its claim head.
        app.SitAt(2);
    }

    // Takes one received request. On a timeout the expectation fails but a default request is
    // still returned, so callers assert the body size before reading a record from it.
    TestGameServer::Request Next()
    {
        TestGameServer::Request request;
        EXPECT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
        return request;
    }

    // The 99 for chair 1 is a marker: it must reach the server, be replaced by an accepted reply,
    // and survive a refusal.
    [[nodiscard]] static VariantGangRecord GangRecord()
    {
        VariantGangRecord record;
        record.claim.head.nChair = 2;
        record.claim.nTile = 17;
        record.aPayments[1] = 99;
        return record;
    }

    // Tiles are numbered from 3, so a count of 3 gives 3, 4, 5. The fill stops at the array's end
    // while nTileCount keeps the requested value, which lets a test build a record with a count of
    // 65.
    [[nodiscard]] static ThrowRecord Throw(u32 nKind, u32 nCount)
    {
        ThrowRecord record;
        record.nThrowKind = nKind;
        record.nTileCount = nCount;
        for (u32 i = 0; i < nCount && i < MJ_MAX_THROWN; ++i)
            record.aTiles[i] = static_cast<i32>(i + 3);
        return record;
    }
};

TEST_F(VariantConnectionTest, AnAcceptedKongTakesItsReplyAndEveryChairsPayment)
{
    ASSERT_TRUE(Connect());
    VariantGangReply scripted;
    scripted.nReplacementTile = 44;
    scripted.nWallPosition = 70;
    scripted.aPayments[0] = -2;
    scripted.aPayments[2] = 6;
    scripted.aPayments[3] = -4;
    const auto bytes = RecordBytes(scripted);
    server.SetAnswer(REQ_MING_GANG, {ERR_OK, {bytes.begin(), bytes.end()}});
    VariantGangRecord record = GangRecord();
    VariantGangReply reply;
    u32 nResult = 0;
    std::string text = "old";
    EXPECT_TRUE(app.connection.SendGangRequest(text, REQ_MING_GANG, record, reply, nResult));
    EXPECT_EQ(nResult, ERR_OK);
    EXPECT_EQ(reply.nReplacementTile, 44);
    EXPECT_EQ(reply.nWallPosition, 70);
    // The reply left chair 1 unset, so its 99 becomes 0: the payments are replaced as a whole, not
    // added or merged.
    EXPECT_EQ(std::vector<i32>(record.aPayments, record.aPayments + 4), std::vector<i32>({-2, 0, 6, -4}));
    const TestGameServer::Request request = Next();
    EXPECT_EQ(request.nCode, REQ_MING_GANG);
    EXPECT_TRUE(request.bWantsReply);
    ASSERT_EQ(request.data.size(), 80u);
    // The body still holds 99, since the request went out before the reply's payments were copied
    // into the record.
    EXPECT_EQ(ReadNotice<VariantGangRecord>(request.data).aPayments[1], 99);
}

TEST_F(VariantConnectionTest, ARefusedOrUnsentKongLeavesTheRecordAsItWas)
{
    ASSERT_TRUE(Connect());
    // The refusal carries a filled body, so copying it by mistake would disturb the -1 and the
    // payments checked below.
    server.SetAnswer(REQ_AN_GANG, {ERR_THROW_REFUSED, std::vector<u8>(48, 0x7F)});
    VariantGangRecord record = GangRecord();
    VariantGangReply reply;
    u32 nResult = 0;
    std::string text;
    EXPECT_FALSE(app.connection.SendGangRequest(text, REQ_AN_GANG, record, reply, nResult));
    EXPECT_EQ(nResult, ERR_THROW_REFUSED);
    EXPECT_EQ(reply.nReplacementTile, -1);
    EXPECT_EQ(record.aPayments[0], 0);
    EXPECT_EQ(record.aPayments[1], 99);

    app.connection.Close();
    EXPECT_FALSE(app.connection.SendGangRequest(text, REQ_BU_GANG, record, reply, nResult));
    EXPECT_EQ(nResult, ERR_SEND_FAILED);
    EXPECT_FALSE(text.empty());
}

TEST_F(VariantConnectionTest, TheTianJiaoAnswerIsAwaitedAndItsReplyCopied)
{
    ASSERT_TRUE(Connect());
    TianJiaoRecord scripted;
    scripted.nChoice = 1;
    // A marker outside nChoice, to show that the reply's other fields are copied too.
    scripted.unused40[5] = 0xABCD;
    const auto bytes = RecordBytes(scripted);
    server.SetAnswer(REQ_TIAN_JIAO, {ERR_OK, {bytes.begin(), bytes.end()}});
    TianJiaoRecord record;
    record.nChoice = 2;
    TianJiaoRecord reply;
    u32 nResult = 0;
    std::string text;
    EXPECT_TRUE(app.connection.SendTianJiao(text, REQ_TIAN_JIAO, record, reply, nResult));
    EXPECT_EQ(reply.unused40[5], 0xABCDu);
    // The server answered with choice 1, yet the caller's request record keeps its own 2.
    EXPECT_EQ(record.nChoice, 2u);
    const TestGameServer::Request request = Next();
    ASSERT_EQ(request.data.size(), 64u);
    EXPECT_EQ(ReadNotice<TianJiaoRecord>(request.data).nChoice, 2u);

    // A reply without a body is taken, the reply record as it starts.
    server.SetAnswer(REQ_TIAN_JIAO, {ERR_OK, {}});
    // A stale value that the call must reset to 0 even though no body arrives to overwrite it.
    reply.nChoice = 7;
    EXPECT_TRUE(app.connection.SendTianJiao(text, REQ_TIAN_JIAO, record, reply, nResult));
    EXPECT_EQ(reply.nChoice, 0u);
    server.SetAnswer(REQ_MING_GANG, {ERR_OK, {}});
    VariantGangRecord kong;
    VariantGangReply kongReply;
    EXPECT_TRUE(app.connection.SendGangRequest(text, REQ_MING_GANG, kong, kongReply, nResult));
    EXPECT_EQ(kongReply.nReplacementTile, -1);
}

TEST_F(VariantConnectionTest, ThrowsGoWithTheirTilesAndADanceThrowWhole)
{
    ASSERT_TRUE(Connect());
    server.SetAnswer(REQ_THROW_TILES, {ERR_OK, {}});
    struct Row
    {
        u32 nKind;
        u32 nCount;
        std::size_t nBytes;
    };
    // A dance throw is 616 bytes whatever its count. The other kinds grow by 4 bytes per tile: 104
    // + 4 * 3 = 116 and 104 + 4 * 1 = 108.
    for (const Row row : {Row{THROW_KIND_DANCE, 1, 616}, Row{THROW_KIND_DANCE, 0, 616},
                          Row{THROW_KIND_DISCARD, 3, 116}, Row{THROW_KIND_SING, 1, 108}})
    {
        VariantThrowRecord record;
        record.throwRecord = Throw(row.nKind, row.nCount);
        // Set for every kind, so the shorter bodies result from the kind and not from an empty
        // table.
        record.aShownCounts[63] = 4;
        std::string text;
        EXPECT_EQ(app.connection.SendThrowTiles(text, record), ERR_OK) << row.nKind;
        const TestGameServer::Request request = Next();
        EXPECT_EQ(request.nCode, REQ_THROW_TILES);
        EXPECT_TRUE(request.bWantsReply);
        EXPECT_EQ(request.data.size(), row.nBytes) << row.nKind << " " << row.nCount;
    }
    server.SetAnswer(REQ_THROW_TILES, {ERR_THROW_REFUSED, {}});
    VariantThrowRecord record;
    record.throwRecord = Throw(THROW_KIND_DISCARD, 1);
    std::string text;
    EXPECT_EQ(app.connection.SendThrowTiles(text, record), ERR_THROW_REFUSED);
    // A count the record cannot hold is not sent.
    record.throwRecord = Throw(THROW_KIND_DISCARD, 65);
    EXPECT_EQ(app.connection.SendThrowTiles(text, record), ERR_SEND_FAILED);
}

TEST_F(VariantConnectionTest, AnUnawaitedRequestReportsWhatItsSendDid)
{
    ASSERT_TRUE(Connect());
    std::string text;
    // No answer is scripted because none is awaited; 0 reports a successful send here, where the
    // awaited throw returns ERR_OK.
    EXPECT_EQ(app.connection.SendTiaoWu(text, Throw(THROW_KIND_TIAOWU, 1)), 0u);
    const TestGameServer::Request request = Next();
    EXPECT_EQ(request.nCode, REQ_TIAOWU);
    EXPECT_FALSE(request.bWantsReply);
    EXPECT_EQ(request.data.size(), 108u);

    app.connection.Close();
    const u32 nResult = app.connection.SendTiaoWu(text, Throw(THROW_KIND_TIAOWU, 1));
    EXPECT_NE(nResult, 0u);
    // Both success values are ruled out, so a failed send cannot be mistaken for either
    // convention.
    EXPECT_NE(nResult, ERR_OK);
    u32 nCode = 0;
    std::vector<u8> reply;
    // Skipping the wait does not hide the failure: on the closed connection the call still returns
    // false.
    EXPECT_FALSE(
        app.connection.SendRequest(text, REQ_PASS, std::vector<u8>(40), nCode, reply, ReplyWait::No));
    // A frame request is the frame's.
    EXPECT_FALSE(
        app.connection.SendRequest(text, REQ_READY, std::vector<u8>(32), nCode, reply, ReplyWait::No));
}

} // namespace
