/*
 * Drives the view's request wrappers and checks both directions of the exchange: the bytes and
 * reply flag that reach the game server, and the codes, flags and copies that come back to the
 * caller. The fixture seats the application at chair 2 and fills the claim blocks and own row, the
 * state from which the wrappers build most of their records. A case sends one request, takes it
 * off the server with Next and compares it with an expected record laid out by hand. Answers have
 * to be queued before the call that waits for them.
 */
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/comm/MachineId.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/MahjongTestApp.h"
#include "tests/platform/frame/ConnectionFixture.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace view_requests_test
{

// Differs from the blocks' source chair 1, so a record that mixes up the two chairs fails: claims
// on another's tile carry 1 after the head, while concealed and added kongs and a self-drawn hu
// carry 2.
constexpr i32 MY_CHAIR = 2;
// The 32-bit pattern of -1, which is what an unused candidate slot looks like on the wire.
constexpr u32 NONE = 0xFFFFFFFF;

// A view whose claim blocks and own row the test fills; its sprites are plain objects, read only.
class RequestsView : public CMahjongView
{
public:
    [[nodiscard]] ClaimOption& Block(std::size_t nBlock) { return m_claimOptions.at(nBlock); }
    // The row keeps the tile's address, so the tile has to outlive the view's use of it. The place
    // indexes the row unchecked and must lie within it.
    void PutOwn(i32 nPlace, CMahjongTile& tile, i32 nTileId)
    {
        tile.m_nTileId = nTileId;
        tile.m_bShown = 1;
        tile.m_bOccupied = 1;
        tile.m_nSide = OWN_SEAT;
        tile.m_nIndex = nPlace;
        m_handRows[OWN_SEAT][static_cast<std::size_t>(nPlace)] = &tile;
    }
};

// The words, then zeros up to the record's length.
std::vector<u8> Tail(std::initializer_list<u32> words, std::size_t nLength)
{
    // The length is that of the whole record, head included, as the record's size is usually
    // quoted. For 64 with a 16-byte head the tail is 48 bytes: five words fill 20 and zeros the
    // other 28. A length too small for the words would cut them off.
    std::vector<u8> bytes = LittleWords(words);
    bytes.resize(nLength - sizeof(TableRequestHead), 0);
    return bytes;
}

// The test game server, the mahjong application seated at chair 2 and a view with every claim
// block filled: peng on 40 (41, 42), gang on 50 (51-53), chi on 60 (61, 62), hu on 70, pass on 80,
// each from chair 1; the own row holds 3, 12, 21 and 30, four tiles of one face.
class MahjongViewRequestsTest : public BasicConnectionFixture<TestMahjongApp>
{
protected:
    void SetUp() override
    {
        BasicConnectionFixture::SetUp();
        app.SitAt(MY_CHAIR);
        const auto fill = [this](std::size_t nBlock, i32 nTile, std::initializer_list<i32> candidates)
        {
            CMahjongView::ClaimOption& block = view.Block(nBlock);
            block.nSourceChair = 1;
            block.nTile = nTile;
            // Clears every slot before the copy, so those past the given ids read -1. Peng's {41,
            // 42} thus leaves the third as -1, which the expected records spell NONE.
            block.candidates.fill(-1);
            std::copy(candidates.begin(), candidates.end(), block.candidates.begin());
            block.nCandidateCount = static_cast<i32>(candidates.size());
        };
        fill(CMahjongView::CLAIM_BLOCK_PENG, 40, {41, 42});
        fill(CMahjongView::CLAIM_BLOCK_GANG, 50, {51, 52, 53});
        fill(CMahjongView::CLAIM_BLOCK_CHI, 60, {61, 62});
        fill(CMahjongView::CLAIM_BLOCK_HU, 70, {});
        fill(CMahjongView::CLAIM_BLOCK_PASS, 80, {});
        // Places 1 to 4 get 3, 12, 21 and 30; place 0 stays empty. Steps of 9 keep the rank, which
        // is what lets a concealed kong named by one id find its other three in the row.
        for (i32 i = 0; i < 4; ++i)
            view.PutOwn(i + 1, tiles[static_cast<std::size_t>(i)], 3 + 9 * i);
    }

    // Waits for one request and takes it. On a timeout the failure is recorded but the test goes
    // on with a default request, so the comparisons after it may fail as well. Calling it once per
    // send keeps each case matched to its own request.
    TestGameServer::Request Next()
    {
        TestGameServer::Request request;
        EXPECT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
        return request;
    }

    // The four words, 16 bytes, that open the table records compared here. Game messages do not
    // use it; they start with the room.
    [[nodiscard]] std::vector<u8> Head() const
    {
        return LittleWords({TestMahjongApp::ME, TestMahjongApp::ROOM, TestMahjongApp::TABLE, MY_CHAIR});
    }
    [[nodiscard]] std::vector<u8> WithHead(const std::vector<u8>& tail) const
    {
        std::vector<u8> bytes = Head();
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }

    RequestsView view;
    std::array<CMahjongTile, 4> tiles;
};

TEST_F(MahjongViewRequestsTest, EachWrapperSendsItsRecordFromTheIdentityAndTheClaimBlocks)
{
    // Stops the test here on failure, since without a connection every send below would fail and
    // every Next would run into its timeout.
    ASSERT_TRUE(Connect());
    char szMachineId[32] = {};
    GetMachineId(szMachineId);
    // Offsets below are written as record offset minus the 16 bytes of the head: the thrown tile
    // 17 sits at byte 104 of the 108-byte record, which is byte 88 of the tail. The machine id
    // goes right behind the four words, at tail byte 16.
    std::vector<u8> throwTail = Tail({0, TestMahjongApp::TABLE, MY_CHAIR, TestMahjongApp::ME}, 108);
    // Copies the text without its terminator; the zeros Tail filled in end it.
    std::memcpy(throwTail.data() + 16, szMachineId, std::strlen(szMachineId));
    SetWordAt(throwTail, 80 - 16, 1);
    SetWordAt(throwTail, 100 - 16, 1);
    SetWordAt(throwTail, 104 - 16, 17);

    DrawReply draw;
    GangClaimReply gangClaim;
    // Shared by all the cases that hand a record back, so after the loop it holds the record of
    // the last one to write it, the chi.
    ClaimRecord copy;
    // Ids found in no claim block, so a record shows whether the wrapper took the caller's tiles
    // or the block's candidates.
    const std::array<i32, 3> three{91, 92, 93};
    const std::array<i32, 2> two{63, 64};
    struct Case
    {
        const char* pName;
        u32 nCode;
        bool bWaits;
        std::function<void()> send;
        std::vector<u8> tail;
    };
    // The order matters at the end, where the chi has to be the last case that fills the copy. The
    // concealed kong of 30 takes its other tiles from the own row, giving 30, 3, 12, 21. Results
    // cast to void are left to the next test, which queues the answers they depend on.
    const Case cases[] = {
        {"throw", REQ_THROW_TILES, true, [&] { EXPECT_EQ(view.SendThrow(17), ERR_OK); }, throwTail},
        {"draw", REQ_DRAW_TILE, true, [&] { (void)view.SendDraw(draw); },
         Tail({0, TestMahjongApp::TABLE, MY_CHAIR, TestMahjongApp::ME}, 96)},
        {"pass", REQ_PASS, false, [&] { EXPECT_TRUE(view.SendPass()); }, Tail({1, 80}, 40)},
        {"peng claim", REQ_CLAIM_PENG, false, [&] { EXPECT_TRUE(view.SendPengClaim()); },
         Tail({1, 40, 41, 42, NONE}, 64)},
        {"gang claim", REQ_CLAIM_GANG, true, [&] { EXPECT_TRUE(view.SendGangClaim(gangClaim)); },
         Tail({1, 50, 51, 52, 53, GANG_CLAIM_ON_DISCARD}, 64)},
        {"gang claim from hand", REQ_CLAIM_GANG, true,
         [&] { EXPECT_TRUE(view.SendGangClaimFromHand(three, gangClaim)); },
         Tail({1, 50, 91, 92, 93, GANG_CLAIM_FROM_HAND}, 64)},
        {"chi claim", REQ_CLAIM_CHI, false, [&] { EXPECT_TRUE(view.SendChiClaim()); },
         Tail({1, 60, 61, 62, NONE}, 64)},
        {"peng", REQ_PENG, true, [&] { EXPECT_EQ(view.SendPeng(copy), ERR_OK); },
         Tail({1, 40, 41, 42, NONE}, 64)},
        {"exposed kong", REQ_MING_GANG, true, [&] { EXPECT_EQ(view.SendMingGang(copy, draw), ERR_OK); },
         Tail({1, 50, 51, 52, 53}, 64)},
        {"concealed kong", REQ_AN_GANG, true, [&] { (void)view.SendAnGang(30, copy, draw); },
         Tail({MY_CHAIR, 30, 3, 12, 21}, 64)},
        {"added kong", REQ_BU_GANG, true, [&] { EXPECT_EQ(view.SendBuGang(three, copy, draw), ERR_OK); },
         Tail({MY_CHAIR, 50, 91, 92, 93}, 64)},
        {"chi", REQ_CHI, true, [&] { EXPECT_EQ(view.SendChi(two, copy), ERR_OK); },
         Tail({1, 60, 63, 64, NONE}, 64)},
        {"flower", REQ_REPLACE_FLOWER, true, [&] { (void)view.SendFlowerReplace(140, draw); },
         Tail({140}, 44)},
        {"self-drawn hu", REQ_HU, true, [&] { EXPECT_EQ(view.SendHu(), ERR_OK); },
         Tail({MY_CHAIR, 70, HU_SELF_DRAWN}, 48)},
        {"hu on the tile", REQ_HU, true, [&] { EXPECT_EQ(view.SendHuOnOffer(), ERR_OK); },
         Tail({1, 70, HU_ON_OFFERED_TILE, 0}, 48)},
        {"hu on an action", REQ_HU, true,
         [&]
         {
             // A non-zero kind turns the same call into a hu on an action and travels as the
             // record's last word; with 0 the record says hu on the offered tile.
             view.Block(CMahjongView::CLAIM_BLOCK_HU).nActionKind = 2;
             EXPECT_EQ(view.SendHuOnOffer(), ERR_OK);
             // Puts the block back as the fixture filled it, so a case added later does not
             // inherit the kind.
             view.Block(CMahjongView::CLAIM_BLOCK_HU).nActionKind = 0;
         },
         Tail({1, 70, HU_ON_OFFERED_ACTION, 2}, 48)},
    };
    for (const Case& c : cases)
    {
        c.send();
        const TestGameServer::Request request = Next();
        EXPECT_EQ(request.nCode, c.nCode) << c.pName;
        // Separates calls that wait for the server's answer from those merely posted, such as pass
        // and the peng and chi claims.
        EXPECT_EQ(request.bWantsReply, c.bWaits) << c.pName;
        EXPECT_EQ(request.data, WithHead(c.tail)) << c.pName;
    }
    // Every request that hands the record back hands back what was sent.
    EXPECT_EQ(Bytes(copy), WithHead(Tail({1, 60, 63, 64, NONE}, 64)));
}

// The callers read the answers as the wrappers pass them on: result codes through, flags only on
// 10, the reply's tile -1 on ERR_NO_TILE.
TEST_F(MahjongViewRequestsTest, AnswersReachTheCallerAsCodesOrFlags)
{
    ASSERT_TRUE(Connect());
    // Queues one answer for a request code. It has to run before the matching send, because a
    // waiting wrapper returns only once it has its result.
    const auto answer = [this](u32 nCode, u32 nResult, std::vector<u8> data = {})
    {
        TestGameServer::Answer reply;
        reply.nResult = nResult;
        reply.data = std::move(data);
        server.QueueAnswer(nCode, reply);
    };
    ClaimRecord copy;
    DrawReply draw;
    // The reply's second word, 77, comes out as the tile and the third, 12, as the placement.
    const std::vector<u8> tile = LittleWords({0, 77, 12, 0x100, 0, 0, 0, 0});

    answer(REQ_PENG, ERR_CLAIM_PENDING);
    EXPECT_EQ(view.SendPeng(copy), ERR_CLAIM_PENDING);
    answer(REQ_HU, ERR_CLAIM_PENDING);
    EXPECT_EQ(view.SendHuOnOffer(), ERR_CLAIM_PENDING);
    // The body carries a valid tile, yet the flag is false: the code decides, not the presence of
    // a body. The next answer changes only the code and gives true.
    answer(REQ_AN_GANG, ERR_CLAIM_PENDING, tile);
    EXPECT_FALSE(view.SendAnGang(30, copy, draw));
    answer(REQ_AN_GANG, ERR_OK, tile);
    EXPECT_TRUE(view.SendAnGang(30, copy, draw));
    EXPECT_EQ(draw.nTile, 77);
    EXPECT_EQ(draw.nPlacement, 12u);
    // A code other than ERR_OK comes through unchanged even when a tile comes with it.
    answer(REQ_BU_GANG, 1010, tile);
    EXPECT_EQ(view.SendBuGang(std::array<i32, 3>{51, 52, 53}, copy, draw), 1010u);
    // The reply still holds 77 from the kong above, so the -1 below can only have been written by
    // this call.
    answer(REQ_DRAW_TILE, ERR_NO_TILE);
    EXPECT_FALSE(view.SendDraw(draw));
    EXPECT_EQ(draw.nTile, -1);
    answer(REQ_REPLACE_FLOWER, ERR_OK, tile);
    EXPECT_TRUE(view.SendFlowerReplace(140, draw));
    EXPECT_EQ(draw.nTile, 77);
}

// With the connection gone nothing is sent, but a caller's copy holds the record all the same,
// so that nothing is read from a copy the request never filled.
TEST_F(MahjongViewRequestsTest, OutCopiesAreWrittenBeforeSendingEvenWhenNothingGoes)
{
    // Connect is deliberately not called in this test, which is what makes each send fail.
    ClaimRecord copy;
    DrawReply draw;
    EXPECT_EQ(view.SendPeng(copy), ERR_SEND_FAILED);
    EXPECT_EQ(Bytes(copy), WithHead(Tail({1, 40, 41, 42, NONE}, 64)));
    EXPECT_EQ(view.SendMingGang(copy, draw), ERR_SEND_FAILED);
    EXPECT_EQ(Bytes(copy), WithHead(Tail({1, 50, 51, 52, 53}, 64)));
    // The named tile comes first and the rest of the face follows in row order: 21, then 3, 12 and
    // 30.
    EXPECT_FALSE(view.SendAnGang(21, copy, draw));
    EXPECT_EQ(Bytes(copy), WithHead(Tail({MY_CHAIR, 21, 3, 12, 30}, 64)));
    EXPECT_EQ(view.SendChi(std::array<i32, 2>{61, 62}, copy), ERR_SEND_FAILED);
    EXPECT_EQ(Bytes(copy), WithHead(Tail({1, 60, 61, 62, NONE}, 64)));
    EXPECT_EQ(view.SendThrow(5), ERR_SEND_FAILED);
    EXPECT_EQ(view.SendHu(), ERR_SEND_FAILED);
    EXPECT_FALSE(view.SendPass());
}

// A posted game message goes as the table's message record; an awaited one's reply is the
// table's relay, handled as notification 229500 when it has a body and dropped when not.
TEST_F(MahjongViewRequestsTest, AnAwaitedGameMessagesReplyIsHandledAsTheTablesRelay)
{
    ASSERT_TRUE(Connect());
    // The chair as four little-endian bytes, which read back as the single word MY_CHAIR at the
    // end of the record.
    const std::array<u8, 4> chair{MY_CHAIR, 0, 0, 0};
    // A last argument of 0 posts the message and returns 0 without waiting; the awaited calls
    // below pass 1 and return the server's code.
    EXPECT_EQ(view.SendGameMessage(GAME_MESSAGE_AUTO_PLAY_ON, chair, 0), 0u);
    TestGameServer::Request request = Next();
    EXPECT_EQ(request.nCode, REQ_SEND_GAME_MESSAGE);
    EXPECT_FALSE(request.bWantsReply);
    // The 4 is the payload's length in bytes, followed by the payload itself.
    EXPECT_EQ(request.data, LittleWords({TestMahjongApp::ROOM, TestMahjongApp::ME, GAME_MESSAGE_AUTO_PLAY_ON,
                                         0, 4, MY_CHAIR}));

    EXPECT_EQ(view.SendGameMessage(GAME_MESSAGE_TIME_OUT, {}, 1), ERR_OK);
    EXPECT_TRUE(Next().bWantsReply);
    EXPECT_TRUE(app.view.calls.empty()) << "a reply without a body is no relay";

    TestGameServer::Answer relay;
    relay.nResult = ERR_OK;
    relay.data = LittleWords({TestMahjongApp::ROOM, 1001, GAME_MESSAGE_AUTO_PLAY_OFF, 0, 4, 1});
    // Queued ahead of the send, so that this time the awaited reply has a body to handle.
    server.QueueAnswer(REQ_SEND_GAME_MESSAGE, relay);
    EXPECT_EQ(view.SendGameMessage(GAME_MESSAGE_AUTO_PLAY_OFF, chair, 1), ERR_OK);
    // Compares the whole list, so it also proves that the posted message and the reply without a
    // body added no call.
    EXPECT_EQ(app.view.calls, (std::vector<std::string>{"message 19840330 4"}));
}

} // namespace view_requests_test
