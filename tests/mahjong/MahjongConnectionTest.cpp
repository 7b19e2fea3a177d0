/*
 * Runs a mahjong application's connection against a test game server and compares what crosses the
 * wire with byte strings built by hand. A test connects, fills a record, calls a send method and
 * takes the request from the server with Next; where the reply matters, it queues an answer before
 * the call. Waiting, timeouts, error texts and day-log lines are checked as well. Requests come
 * off the server in the order they were sent, so one left unread would be returned by the
 * following call to Next.
 */
#include "host/Files.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/MachineId.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/MahjongTestApp.h"
#include "tests/platform/frame/ConnectionFixture.h"
#include "tests/support/DayLogLines.h"
#include "tests/support/WaitUntil.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The two chairs differ so that a request sent while looking on can be told from a seated one by
// the chair in its head.
constexpr i32 MY_CHAIR = 2;
constexpr i32 WATCHED_CHAIR = 1;

// Positions count 32-bit words, not bytes: word 5 starts at byte 20. A failed read is a recorded
// failure that doesn't stop the test, and the word number is printed with it.
[[nodiscard]] u32 WordOf(const std::vector<u8>& bytes, std::size_t nWord)
{
    u32 nValue = 0;
    EXPECT_TRUE(ReadWordAt(bytes, nWord, nValue)) << nWord;
    return nValue;
}

// The test game server and a mahjong application connected to it, with the day log in the
// program folder.
class MahjongConnectionTest : public BasicConnectionFixture<TestMahjongApp>
{
protected:
    // The base fixture is set up before the log is opened, and TearDown closes the log before
    // taking the base down, so the log is open only while the base fixture stands.
    void SetUp() override
    {
        BasicConnectionFixture::SetUp();
        InitCommLog(LOG_PREFIX, COMMLOG_FLAG_FILE | COMMLOG_FLAG_CRLF);
        Sit(false);
    }

    void TearDown() override
    {
        FreeCommLog();
        BasicConnectionFixture::TearDown();
    }

    void Sit(bool bLookOn) { app.SitAt(bLookOn ? WATCHED_CHAIR : MY_CHAIR, bLookOn); }

    // Waits for at most CONDITION_WAIT_MS. On a timeout the failure is recorded and a default
    // request is returned, so the checks that follow in the test fail too instead of hanging.
    TestGameServer::Request Next()
    {
        TestGameServer::Request request;
        EXPECT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
        return request;
    }

    // Reads the log afresh on each call. Tests therefore compare line counts from before and after
    // a step, since earlier steps may have written lines of their own.
    [[nodiscard]] std::vector<std::string> LogLines() const
    {
        return ReadDayLogLines(folder.GetPath(), LOG_PREFIX);
    }

    static constexpr const char* LOG_PREFIX = "Mahjong";
};

// The head every table request starts with, as the server should see it.
std::vector<u8> Head(const TestMahjongApp& app)
{
    // Four words, 16 bytes. The chair is read from the application at the time of the call, so the
    // expected head follows the latest Sit.
    return Words({TestMahjongApp::ME, TestMahjongApp::ROOM, TestMahjongApp::TABLE,
                  static_cast<u32>(app.GetMyChair())});
}

std::vector<u8> Join(std::vector<u8> a, const std::vector<u8>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sends each kind of request once seated and once looking on, and compares its code, its waiting
// flag and its whole body. The expected body is the head for the current seating followed by the
// case's tail.
TEST_F(MahjongConnectionTest, EachRequestSendsItsRecordSeatedAndLookingOn)
{
    ASSERT_TRUE(Connect());
    ClaimRecord claim;
    claim.nSourceChair = 3;
    claim.nTile = 21;
    claim.aHandTiles[0] = 22;
    claim.aHandTiles[1] = 23;
    claim.nGangKind = GANG_CLAIM_FROM_HAND;
    PassRecord pass;
    pass.nSourceChair = 3;
    pass.nTile = 40;
    HuRecord hu;
    hu.nSourceChair = 3;
    hu.nTile = 40;
    hu.nKind = HU_ON_OFFERED_ACTION;
    hu.nActionKind = 2;
    HuRecord huOnTile = hu;
    huOnTile.nKind = HU_ON_OFFERED_TILE;
    huOnTile.nActionKind = 0;
    // Copied from the offered-tile record, so the action kind stays 0. The source chair 9 is
    // expected on the wire unchanged.
    HuRecord huSelf = huOnTile;
    huSelf.nSourceChair = 9;
    huSelf.nKind = HU_SELF_DRAWN;
    ClaimRecord gangOnDiscard = claim;
    gangOnDiscard.aHandTiles[2] = 24;
    gangOnDiscard.nGangKind = GANG_CLAIM_ON_DISCARD;
    FlowerRecord flower;
    flower.nFlowerTile = 140;

    struct Case
    {
        u32 nCode;
        bool bWaits;
        std::function<void(CMahjongConnection&, const TableRequestHead&)> send;
        std::vector<u8> tail; // after the head
    };
    std::string text;
    u32 nResult = 0;
    DrawReply draw;
    GangClaimReply gangClaim;
    // Takes the record by value, so the shared records above keep their own heads and the same
    // case can be sent again with the head of the other seating.
    const auto withHead = [](auto record, const TableRequestHead& head)
    {
        record.head = head;
        return record;
    };
    // Six words and 24 zero bytes make 48; with the 16 of the head a claim is 64 bytes long. The
    // fifth word is -1 because the third hand tile was not set.
    const std::vector<u8> claimTail =
        Join(Words({3, 21, 22, 23, u32(-1), GANG_CLAIM_FROM_HAND}), std::vector<u8>(24));
    // The lambdas capture the locals above by reference, so those must outlive the table. The
    // results of SendGang and SendFlowerReplace are dropped because only the request matters here;
    // how replies are read is tested separately. Of the three claims only the gang claim waits for
    // an answer.
    const Case cases[] = {
        {REQ_PASS, false, [&](auto& c, auto& h) { EXPECT_TRUE(c.SendPass(text, withHead(pass, h))); },
         Join(Words({3, 40}), std::vector<u8>(16))},
        {REQ_CLAIM_PENG, false,
         [&](auto& c, auto& h) { EXPECT_TRUE(c.SendPengClaim(text, withHead(claim, h))); }, claimTail},
        {REQ_CLAIM_CHI, false,
         [&](auto& c, auto& h) { EXPECT_TRUE(c.SendChiClaim(text, withHead(claim, h))); }, claimTail},
        {REQ_CLAIM_GANG, true,
         [&](auto& c, auto& h) { EXPECT_TRUE(c.SendGangClaim(text, withHead(claim, h), gangClaim)); },
         claimTail},
        {REQ_PENG, true,
         [&](auto& c, auto& h) { EXPECT_TRUE(c.SendPeng(text, nResult, withHead(claim, h))); }, claimTail},
        {REQ_CHI, true, [&](auto& c, auto& h) { EXPECT_TRUE(c.SendChi(text, withHead(claim, h), nResult)); },
         claimTail},
        {REQ_MING_GANG, true,
         [&](auto& c, auto& h) { (void)c.SendGang(text, REQ_MING_GANG, withHead(claim, h), draw, nResult); },
         claimTail},
        {REQ_AN_GANG, true,
         [&](auto& c, auto& h) { (void)c.SendGang(text, REQ_AN_GANG, withHead(claim, h), draw, nResult); },
         claimTail},
        {REQ_BU_GANG, true,
         [&](auto& c, auto& h) { (void)c.SendGang(text, REQ_BU_GANG, withHead(claim, h), draw, nResult); },
         claimTail},
        {REQ_HU, true, [&](auto& c, auto& h) { EXPECT_EQ(c.SendHu(text, withHead(hu, h)), ERR_OK); },
         Join(Words({3, 40, HU_ON_OFFERED_ACTION, 2}), std::vector<u8>(16))},
        {REQ_HU, true, [&](auto& c, auto& h) { EXPECT_EQ(c.SendHu(text, withHead(huOnTile, h)), ERR_OK); },
         Join(Words({3, 40, HU_ON_OFFERED_TILE, 0}), std::vector<u8>(16))},
        {REQ_HU, true, [&](auto& c, auto& h) { EXPECT_EQ(c.SendHu(text, withHead(huSelf, h)), ERR_OK); },
         Join(Words({9, 40, HU_SELF_DRAWN, 0}), std::vector<u8>(16))},
        {REQ_CLAIM_GANG, true,
         [&](auto& c, auto& h) { EXPECT_TRUE(c.SendGangClaim(text, withHead(gangOnDiscard, h), gangClaim)); },
         Join(Words({3, 21, 22, 23, 24, GANG_CLAIM_ON_DISCARD}), std::vector<u8>(24))},
        {REQ_REPLACE_FLOWER, true,
         [&](auto& c, auto& h) { (void)c.SendFlowerReplace(text, withHead(flower, h), draw); },
         Join(Words({140}), std::vector<u8>(24))},
        {REQ_ASK_VIEW_HAND, false, [&](auto& c, auto&) { EXPECT_TRUE(c.SendHandViewAsk()); },
         std::vector<u8>(16)},
        {REQ_SET_VIEW_HAND_PERMISSION, false,
         [&](auto& c, auto&) { EXPECT_TRUE(c.SetLookOnPermission(901, 1)); },
         Join(Words({901, 1}), std::vector<u8>(16))},
    };
    for (const bool bLookOn : {false, true})
    {
        Sit(bLookOn);
        // Has to be made after Sit, because the head carries the chair and one made earlier would
        // still name the previous seating.
        const TableRequestHead head = app.connection.MakeTableHead();
        for (const Case& c : cases)
        {
            c.send(app.connection, head);
            const TestGameServer::Request request = Next();
            EXPECT_EQ(request.nCode, c.nCode);
            EXPECT_EQ(request.bWantsReply, c.bWaits) << c.nCode;
            // The last two cases ignore the head passed to them, yet their bodies must start with
            // it as well: the connection adds it by itself.
            EXPECT_EQ(request.data, Join(Head(app), c.tail))
                << c.nCode << (bLookOn ? " looking on" : " seated");
        }
    }
}

// The request's length depends on the tile count: 104 bytes are fixed and each tile adds 4, which
// gives 108 for one tile and 360 for 64.
TEST_F(MahjongConnectionTest, AThrowSendsItsTilesOnlyAndACountOutsideOneToSixtyFourStaysUnsent)
{
    ASSERT_TRUE(Connect());
    ThrowRecord record;
    record.head = app.connection.MakeTableHead();
    record.nTableNo = TestMahjongApp::TABLE;
    record.nChair = MY_CHAIR;
    record.nUserId = TestMahjongApp::ME;
    char szMachineId[32] = {};
    GetMachineId(szMachineId);
    SetTextField(record.szMachineId, szMachineId);
    // The unused slots hold -1. The length checks below show that they stay behind when fewer than
    // 64 tiles are thrown.
    std::fill(std::begin(record.aTiles), std::end(record.aTiles), -1);
    std::string text;
    u32 nResult = 0;

    record.nTileCount = 1;
    record.aTiles[0] = 17;
    ASSERT_TRUE(app.connection.SendThrow(text, record, nResult));
    EXPECT_EQ(nResult, ERR_OK);
    TestGameServer::Request request = Next();
    EXPECT_EQ(request.nCode, REQ_THROW_TILES);
    ASSERT_EQ(request.data.size(), 108u);
    EXPECT_EQ(request.data, Bytes(record, 108));
    EXPECT_EQ(WordOf(request.data, 20), 1u);
    EXPECT_EQ(WordOf(request.data, 25), 1u);

    record.nTileCount = 64;
    ASSERT_TRUE(app.connection.SendThrow(text, record, nResult));
    EXPECT_EQ(Next().data.size(), 360u);

    // 0 and 65 lie just outside the accepted range. The result is cleared in each round so that
    // the error left by the round before can't pass for a new one.
    for (const u32 nCount : {0u, 65u, 1000u})
    {
        record.nTileCount = nCount;
        nResult = 0;
        EXPECT_FALSE(app.connection.SendThrow(text, record, nResult)) << nCount;
        EXPECT_EQ(nResult, ERR_SEND_FAILED);
    }
    // Nothing went out for them: the next request the server sees is the pass after them.
    ASSERT_TRUE(app.connection.SendHandViewAsk());
    EXPECT_EQ(Next().nCode, REQ_ASK_VIEW_HAND);
}

TEST_F(MahjongConnectionTest, TileRepliesCopyWhatCameAndANoTileAnswerLeavesMinusOne)
{
    ASSERT_TRUE(Connect());
    DrawRecord record;
    std::string text;

    // A full reply.
    server.QueueAnswer(REQ_DRAW_TILE, {ERR_OK, Words({1, 33, 2, 3, 4, 5, 6, 7})});
    DrawReply reply;
    ASSERT_TRUE(app.connection.SendDraw(text, record, reply));
    EXPECT_EQ(reply.nTile, 33);
    EXPECT_EQ(reply.nPlacement, 2u);
    // The reply is read by position: word 1 is the tile, word 2 the placement and words 3 to 7 the
    // rest, so aRest[4] is word 7.
    EXPECT_EQ(reply.aRest[4], 7u);

    // A short one: what came, the rest zero.
    server.QueueAnswer(REQ_DRAW_TILE, {ERR_OK, Words({1, 34, 9})});
    // The 99 is left in place on purpose: the three words of this reply end at the placement, so a
    // 0 here can only come from the call clearing the field.
    reply.aRest[4] = 99;
    ASSERT_TRUE(app.connection.SendDraw(text, record, reply));
    EXPECT_EQ(reply.nTile, 34);
    EXPECT_EQ(reply.nPlacement, 9u);
    EXPECT_EQ(reply.aRest[4], 0u);

    // One without the tile fails.
    server.QueueAnswer(REQ_DRAW_TILE, {ERR_OK, Words({1})});
    EXPECT_FALSE(app.connection.SendDraw(text, record, reply));

    // The wall gave nothing: only the tile changes.
    reply.nPlacement = 5;
    server.QueueAnswer(REQ_DRAW_TILE, {ERR_NO_TILE, {}});
    EXPECT_FALSE(app.connection.SendDraw(text, record, reply));
    EXPECT_EQ(reply.nTile, -1);
    EXPECT_EQ(reply.nPlacement, 5u);

    FlowerRecord flower;
    server.QueueAnswer(REQ_REPLACE_FLOWER, {ERR_NO_TILE, {}});
    // Any value but -1 will do, so that the -1 below must have been written by this call.
    reply.nTile = 8;
    EXPECT_FALSE(app.connection.SendFlowerReplace(text, flower, reply));
    EXPECT_EQ(reply.nTile, -1);

    // A pending gang is the caller's result.
    ClaimRecord claim;
    u32 nResult = 0;
    server.QueueAnswer(REQ_MING_GANG, {ERR_CLAIM_PENDING, {}});
    EXPECT_FALSE(app.connection.SendGang(text, REQ_MING_GANG, claim, reply, nResult));
    // The call returns false for a pending claim as for any failure; the caller can tell them
    // apart only by nResult.
    EXPECT_EQ(nResult, ERR_CLAIM_PENDING);
    server.QueueAnswer(REQ_PENG, {ERR_CLAIM_PENDING, {}});
    EXPECT_FALSE(app.connection.SendPeng(text, nResult, claim));
    EXPECT_EQ(nResult, ERR_CLAIM_PENDING);

    // The gang claim's twelve words, a short reply zero-filled.
    GangClaimReply gangClaim;
    // The last of the twelve words is made nonzero first, so that the zero expected below proves
    // the fill reaches the end of the reply.
    gangClaim.aWords[11] = 5;
    server.QueueAnswer(REQ_CLAIM_GANG, {ERR_OK, Words({1, 2, 3})});
    ASSERT_TRUE(app.connection.SendGangClaim(text, claim, gangClaim));
    EXPECT_EQ(gangClaim.aWords[2], 3u);
    EXPECT_EQ(gangClaim.aWords[11], 0u);
    server.QueueAnswer(REQ_CLAIM_GANG, {210001, {}});
    EXPECT_FALSE(app.connection.SendGangClaim(text, claim, gangClaim));
}

TEST_F(MahjongConnectionTest, GameRequestsWaitFiveSecondsAndAFailedWaitIsLoggedOnce)
{
    // The limit is chosen by request code. 220000 still has ten seconds and 220001 already has the
    // game's own limit, so the border lies between these two.
    EXPECT_EQ(app.connection.GetRequestTimeout(220000), 10u);
    EXPECT_EQ(app.connection.GetRequestTimeout(201001), 15u);
    EXPECT_EQ(app.connection.GetRequestTimeout(220001), GAME_REQUEST_TIMEOUT);
    EXPECT_EQ(app.connection.GetRequestTimeout(REQ_HU), GAME_REQUEST_TIMEOUT);

    // Not connected: awaited and not, both fail; the awaited one's line names 1031.
    std::string text;
    std::size_t nBefore = LogLines().size();
    // SendHu returns the error code itself, where the other sends here return a bool and hand the
    // code back through nResult.
    EXPECT_EQ(app.connection.SendHu(text, HuRecord{}), ERR_SEND_FAILED);
    EXPECT_EQ(text, "与服务器连接断开。");
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), nBefore + 1);
    // Matched letter for letter, so changing the wording or spelling of the log line breaks this
    // check.
    EXPECT_NE(lines.back().find("ProcoessRequest Faild,ReQuestid:229080,nResponse:1031"), std::string::npos)
        << lines.back();
    EXPECT_FALSE(app.connection.SendPass(text, PassRecord{}));
    EXPECT_EQ(app.connection.PostGameMessage(GAME_MESSAGE_TIME_OUT, {}, ReplyWait::No), ERR_SEND_FAILED);

    // A silent server: the time-out, one line with 1030.
    ASSERT_TRUE(Connect());
    server.SetAnswer(REQ_PENG, {ERR_OK, {}, 0, true});
    // Counted again after connecting, so that lines written by the failed sends above or by the
    // connection itself don't disturb the count.
    nBefore = LogLines().size();
    u32 nResult = 0;
    const u32 nStart = host::GetTickCount32();
    EXPECT_FALSE(app.connection.SendPeng(text, nResult, ClaimRecord{}));
    // The bound leaves room above the game's five seconds but stays below ten, so a request that
    // fell back to the ten-second limit would fail here. The unsigned difference also holds when
    // the tick counter wraps.
    EXPECT_LT(host::GetTickCount32() - nStart, 9000u);
    EXPECT_EQ(nResult, ERR_SEND_FAILED);
    EXPECT_EQ(text, "请求处理超时。");
    lines = LogLines();
    ASSERT_EQ(lines.size(), nBefore + 1);
    EXPECT_NE(lines.back().find("ReQuestid:229025,nResponse:1030"), std::string::npos) << lines.back();
}

TEST_F(MahjongConnectionTest, GameMessagesArePostedOrAwaitedWithTheirBytes)
{
    ASSERT_TRUE(Connect());
    const std::vector<u8> chair = Words({MY_CHAIR});
    EXPECT_EQ(app.connection.PostGameMessage(GAME_MESSAGE_AUTO_PLAY_ON, chair, ReplyWait::No), 0u);
    TestGameServer::Request request = Next();
    EXPECT_EQ(request.nCode, REQ_SEND_GAME_MESSAGE);
    EXPECT_FALSE(request.bWantsReply);
    // A game message is five words, namely room, sender, message, 0 and the body's length in
    // bytes, followed by the body. One chair word gives a length of 4.
    EXPECT_EQ(
        request.data,
        Join(Words({TestMahjongApp::ROOM, TestMahjongApp::ME, GAME_MESSAGE_AUTO_PLAY_ON, 0, 4}), chair));

    const std::vector<u8> relayed =
        Join(Words({TestMahjongApp::ROOM, 600, GAME_MESSAGE_AUTO_PLAY_OFF, 0, 4}), chair);
    server.QueueAnswer(REQ_SEND_GAME_MESSAGE, {ERR_OK, relayed});
    u32 nResult = 0;
    // The reply comes back whole, head included, and not just the body behind it.
    EXPECT_EQ(app.connection.SendGameMessage(GAME_MESSAGE_AUTO_PLAY_OFF, nResult, chair), relayed);
    EXPECT_EQ(nResult, ERR_OK);
    request = Next();
    EXPECT_TRUE(request.bWantsReply);
    EXPECT_EQ(WordOf(request.data, 2), GAME_MESSAGE_AUTO_PLAY_OFF);

    server.QueueAnswer(REQ_SEND_GAME_MESSAGE, {222, {}});
    // When the call waits, the server's result code is the return value. With an empty body only
    // the head is sent.
    EXPECT_EQ(app.connection.PostGameMessage(GAME_MESSAGE_TIME_OUT, {}, ReplyWait::Yes), 222u);
    EXPECT_EQ(Next().data.size(), sizeof(GameMessageHead));
}

// The report pairs the notification whose handling failed with the last one recorded through
// AfterNotify: code, message id and length stand in words 5 to 7 for the first and in words 9 to
// 11 for the second, with the last one's tick in word 12. The two differ in message and size (20
// and 24 bytes), so swapping them would be noticed.
TEST_F(MahjongConnectionTest, AFailedHandlingIsReportedWithTheLastNotification)
{
    ASSERT_TRUE(Connect());
    std::vector<u8> last =
        Join(Words({TestMahjongApp::ROOM, 600, GAME_MESSAGE_AUTO_PLAY_OFF, 0, 4}), Words({1}));
    app.handler.AfterNotify(NTF_GAME_MESSAGE, last);
    const std::vector<u8> failed =
        Join(Words({TestMahjongApp::ROOM, 600, GAME_MESSAGE_AUTO_PLAY_ON, 0, 0}), {});
    ASSERT_TRUE(app.connection.ReportNotifyError(NTF_GAME_MESSAGE, failed));
    TestGameServer::Request request = Next();
    EXPECT_EQ(request.nCode, REQ_REPORT_NOTIFY_ERROR);
    EXPECT_FALSE(request.bWantsReply);
    ASSERT_EQ(request.data.size(), 128u);
    EXPECT_EQ(WordOf(request.data, 0), TestMahjongApp::ME);
    EXPECT_EQ(WordOf(request.data, 2), TestMahjongApp::TABLE);
    EXPECT_EQ(WordOf(request.data, 3), TestMahjongApp::TABLE);
    EXPECT_EQ(WordOf(request.data, 5), NTF_GAME_MESSAGE);
    EXPECT_EQ(WordOf(request.data, 6), GAME_MESSAGE_AUTO_PLAY_ON);
    EXPECT_EQ(WordOf(request.data, 7), failed.size());
    EXPECT_EQ(WordOf(request.data, 9), NTF_GAME_MESSAGE);
    EXPECT_EQ(WordOf(request.data, 10), GAME_MESSAGE_AUTO_PLAY_OFF);
    EXPECT_EQ(WordOf(request.data, 11), last.size());
    EXPECT_EQ(WordOf(request.data, 12), app.handler.GetLastTick());
    // Words 14 to 31 must be zero: 56 bytes of fields and 72 of padding make the 128.
    EXPECT_EQ(std::vector<u8>(request.data.begin() + 56, request.data.end()), std::vector<u8>(72));

    // Another code carries no message id.
    app.handler.AfterNotify(NTF_TILE_DRAWN, Words({1, 2, 3}));
    // Both bodies have a nonzero third word, 4 and 3, which is where a game message keeps its id.
    // The zeros below therefore show that the notification's code decides whether an id is read.
    ASSERT_TRUE(app.connection.ReportNotifyError(NTF_TILE_DRAWN, Words({2, GAME_MESSAGE_AUTO_PLAY_ON, 4})));
    request = Next();
    EXPECT_EQ(WordOf(request.data, 6), 0u);
    EXPECT_EQ(WordOf(request.data, 10), 0u);
}

} // namespace
