/*
 * Feeds notifications as raw bytes to the handler of a test application and compares the reactions
 * its view recorded as text. Helpers build the records, and the fixture's Notify runs one
 * notification through the handler's two steps and returns the calls it caused. Well-formed
 * records must arrive with their fields intact, while damaged ones must cause no call and still be
 * remembered as the last notification. Further tests change the application's state between
 * notifications to see the same bytes accepted or dropped. The final test stands outside the
 * fixture and covers the reaction to a network error.
 */
#include "host/Clock.h"
#include "tests/mahjong/MahjongTestApp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr u32 ONLOOKER = 901;

// The replacement tile is fixed at 55, so a case shows whether a reaction reports it: the gang
// lines end in 55, while the peng and chi lines stop at the claimed tile.
ClaimRecord Claim(u32 nChair, i32 nSource, i32 nTile)
{
    ClaimRecord record;
    record.head.nChair = nChair;
    record.nSourceChair = nSource;
    record.nTile = nTile;
    record.nReplacementTile = 55;
    return record;
}

// The head states nLength and exactly that many filler bytes follow, so the record is consistent
// until a test cuts it.
std::vector<u8> GameMessage(u32 nMessageId, std::size_t nLength)
{
    GameMessageHead head;
    head.nMessageId = nMessageId;
    head.nLength = static_cast<u32>(nLength);
    std::vector<u8> bytes = Bytes(head);
    bytes.resize(sizeof(head) + nLength, 0x5A);
    return bytes;
}

class MahjongNotifyHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.SitAt(1);
        app.Seat(1, TestMahjongApp::ME, "me");
    }

    // The reactions one notification brought.
    std::vector<std::string> Notify(u32 nCode, const std::vector<u8>& data)
    {
        // Without this the calls of earlier notifications would pile up, and one application could
        // not serve a whole table of cases.
        app.view.calls.clear();
        (void)app.handler.OnNotify(nCode, data);
        app.handler.AfterNotify(nCode, data);
        return app.view.calls;
    }

    // GoogleTest builds a new fixture for each test, so a playing game or a refusal set in one
    // test does not reach the next.
    TestMahjongApp app;
};

TEST_F(MahjongNotifyHandlerTest, EachTableCodeReachesItsReactionWithItsFields)
{
    ThrownNotice thrown;
    thrown.nChair = 2;
    thrown.nTileCount = 2;
    thrown.aTiles[0] = 11;
    thrown.aTiles[1] = 12;
    thrown.aClaimFlags[3] = CLAIM_FLAG_HU;
    DrawnNotice drawn{3, 17, 4};
    // The 2 in the second field is not reported: the expected call is "chance 0 19 8".
    WinChanceNotice chance{0, 2, 19, 0, {0, 0, 0, CLAIM_FLAG_HU}};
    FlowerRecord flower;
    flower.head.nChair = 1;
    flower.nFlowerTile = 140;
    // A negative replacement tile is no damage here; it must reach the view unchanged as -1.
    flower.nReplacementTile = -1;
    ShowHandNotice hand;
    hand.nChair = 3;
    hand.nTileCount = 14;
    LookOnPermissionRecord answer;
    answer.head.nChair = 1;
    answer.nOnlookerUserId = ONLOOKER;
    answer.nAllow = 1;
    PlayerReadyNotice ready;
    ready.head.nChair = 2;

    struct Case
    {
        u32 nCode;
        std::vector<u8> data;
        std::vector<std::string> calls;
    };
    // Records with a tile list are cut right after the tiles they count: two thrown tiles take 8
    // bytes past the start of the array, fourteen shown ones 14 * 4. The handler must accept these
    // lengths, not only the full structure.
    const Case cases[] = {
        {NTF_PLAYER_READY, Bytes(ready), {"ready 2"}},
        {NTF_PLAYER_OFFLINE, Words({600}), {"offline 600"}},
        {NTF_REFRESH_SEATS, {}, {"seats"}},
        {NTF_TILES_THROWN, Bytes(thrown, offsetof(ThrownNotice, aTiles) + 8), {"thrown 2 2 11 12 flags 8"}},
        {NTF_TILE_DRAWN, Bytes(drawn), {"drawn 3 17 4"}},
        {NTF_PASS_DONE, Words({1, 2}), {"pass 8"}},
        {NTF_PENG_CLAIMED, Bytes(Claim(2, 0, 21)), {"peng? 2"}},
        {NTF_CHI_CLAIMED, Bytes(Claim(3, 2, 21)), {"chi? 3"}},
        {NTF_WIN_CHANCE, Bytes(chance), {"chance 0 19 8"}},
        {NTF_PENG_DONE, Bytes(Claim(2, 0, 21)), {"peng 2 0 21"}},
        {NTF_CHI_DONE, Bytes(Claim(3, 2, 22)), {"chi 3 2 22"}},
        {NTF_MING_GANG_DONE, Bytes(Claim(0, 1, 23)), {"gang 229195 0 1 23 55"}},
        {NTF_AN_GANG_DONE, Bytes(Claim(1, 1, 24)), {"gang 229197 1 1 24 55"}},
        {NTF_BU_GANG_DONE, Bytes(Claim(2, 2, 25)), {"gang 229199 2 2 25 55"}},
        {NTF_FLOWER_REPLACED, Bytes(flower, 28), {"flower 1 140 -1"}},
        {NTF_GAME_MESSAGE, GameMessage(GAME_MESSAGE_AUTO_PLAY_OFF, 4), {"message 19840330 4"}},
        {NTF_VIEW_HAND_ASKED, Words({ONLOOKER}), {"ask 901"}},
        {NTF_VIEW_HAND_PERMISSION, Bytes(answer), {"answer 1 901 1"}},
        {NTF_SHOW_HAND, Bytes(hand, offsetof(ShowHandNotice, aTiles) + 14 * 4), {"hand 3 14"}},
        // Between the table's codes: the frame's, which knows none of them.
        {229196, Bytes(Claim(0, 1, 23)), {}},
        {229198, Bytes(Claim(0, 1, 23)), {}},
        {229501, GameMessage(1, 0), {}},
        {229560, Bytes(answer), {}},
        {229575, Bytes(answer), {}},
        {229166, Words({1, 2}), {}},
        {222171, Bytes(thrown), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Notify(c.nCode, c.data), c.calls) << c.nCode;
    // The ready notification also has to change the seat data, and the cases after it must leave
    // that state alone.
    EXPECT_TRUE(app.data.IsChairReady(2));
    // Notify discards OnNotify's result, so the refusal of a foreign code is checked directly
    // here.
    EXPECT_FALSE(app.handler.OnNotify(229196, Bytes(Claim(0, 1, 23))));
}

TEST_F(MahjongNotifyHandlerTest, DamagedTableRecordsAreDroppedUnread)
{
    ThrownNotice thrown;
    thrown.nChair = 2;
    thrown.nTileCount = 3;
    ThrownNotice tooMany = thrown;
    // One above the limit and sent as a whole structure, so the count alone is what must get it
    // dropped.
    tooMany.nTileCount = MJ_MAX_THROWN + 1;
    ThrownNotice badChair = thrown;
    // Chairs run from 0 to 3, so 4 is the first one past the end; the drawn record below tries -1
    // at the other side.
    badChair.nChair = 4;
    ShowHandNotice hand;
    hand.nChair = 1;
    hand.nTileCount = MJ_MAX_SHOWN + 1;
    DrawnNotice drawn{-1, 17, 4};
    PlayerReadyNotice ready;
    ready.head.nChair = 9;

    struct Case
    {
        u32 nCode;
        std::vector<u8> data;
    };
    const Case cases[] = {
        {NTF_PLAYER_READY, Bytes(ready)},
        {NTF_PLAYER_READY, Words({1, 2, 3})},
        {NTF_PLAYER_OFFLINE, Words({})},
        // Three tiles announced, two came.
        {NTF_TILES_THROWN, Bytes(thrown, offsetof(ThrownNotice, aTiles) + 8)},
        {NTF_TILES_THROWN, Bytes(tooMany)},
        {NTF_TILES_THROWN, Bytes(badChair)},
        {NTF_TILE_DRAWN, Bytes(drawn)},
        {NTF_TILE_DRAWN, Words({1, 2})},
        {NTF_PENG_CLAIMED, Words({1, 2, 3})},
        {NTF_PENG_DONE, Bytes(Claim(2, 0, 21), 32)},
        {NTF_AN_GANG_DONE, Bytes(Claim(1, 1, 24), 44)},
        {NTF_CHI_DONE, Bytes(Claim(7, 0, 21))},
        {NTF_WIN_CHANCE, Words({0, 1, 2, 3, 4, 5, 6})},
        {NTF_FLOWER_REPLACED, Words({1, 2, 3, 1, 5, 6})},
        {NTF_GAME_MESSAGE, Words({1, 2, 3, 4})},
        // A length beyond the record's bytes.
        {NTF_GAME_MESSAGE,
         []
         {
             // The head announces 4 bytes and the cut leaves 3.
             auto b = GameMessage(7, 4);
             b.resize(b.size() - 1);
             return b;
         }()},
        {NTF_VIEW_HAND_ASKED, {1, 2}},
        {NTF_VIEW_HAND_PERMISSION, Words({1, 2, 3, 1, 5})},
        {NTF_SHOW_HAND, Bytes(hand)},
        {NTF_SHOW_HAND, Words({0, 1})},
    };
    for (const Case& c : cases)
    {
        // Only what came is handed over, so a read past it shows under the sanitizers.
        const std::vector<u8> exact(c.data);
        EXPECT_TRUE(Notify(c.nCode, exact).empty()) << c.nCode << " of " << exact.size();
        // The memory of the last notification is kept all the same.
        EXPECT_EQ(app.handler.GetLastCode(), c.nCode);
        // The remembered length is that of the bytes received, whatever the record states: an
        // empty notification gives 0.
        EXPECT_EQ(app.handler.GetLastLength(), exact.size());
    }
    // The seat data is checked too, since a damaged ready record could change it without any call
    // to the view.
    EXPECT_FALSE(app.data.IsChairReady(1));
}

TEST_F(MahjongNotifyHandlerTest, SeatsAreRefreshedOnlyWhileNoGameIsPlayed)
{
    app.SetGamePlaying();
    EXPECT_TRUE(Notify(NTF_REFRESH_SEATS, {}).empty());
    app.ClearGamePlaying();
    // Exactly one "seats" also shows that the refresh dropped during the game was not kept for
    // later.
    EXPECT_EQ(Notify(NTF_REFRESH_SEATS, {}), std::vector<std::string>{"seats"});
}

TEST_F(MahjongNotifyHandlerTest, AHandViewAskIsShownUnlessRefusedBySettingOrByTheAsker)
{
    // A reference into the application's own record, so the later change to nAskBlock is seen by
    // the handler at once.
    PlayerRecord& onlooker = *app.GetOnlookerRecord(0);
    onlooker.nUserId = ONLOOKER;
    onlooker.nLookOn = 1;
    EXPECT_EQ(Notify(NTF_VIEW_HAND_ASKED, Words({ONLOOKER})), std::vector<std::string>{"ask 901"});

    app.bRejectAsks = true;
    EXPECT_TRUE(Notify(NTF_VIEW_HAND_ASKED, Words({ONLOOKER})).empty());

    // The setting is switched back first, so that only the asker's block can explain the next
    // refusal.
    app.bRejectAsks = false;
    onlooker.nAskBlock = 1;
    EXPECT_TRUE(Notify(NTF_VIEW_HAND_ASKED, Words({ONLOOKER})).empty());
}

TEST_F(MahjongNotifyHandlerTest, TheLastNotificationIsRememberedWithAGameMessagesId)
{
    const u32 nBefore = host::GetTickCount32();
    (void)Notify(NTF_GAME_MESSAGE,
                 []
                 {
                     auto b = GameMessage(GAME_MESSAGE_AUTO_PLAY_OFF, 0);
                     b.resize(12);
                     return b;
                 }());
    EXPECT_EQ(app.handler.GetLastCode(), NTF_GAME_MESSAGE);
    EXPECT_EQ(app.handler.GetLastWord(), GAME_MESSAGE_AUTO_PLAY_OFF);
    EXPECT_EQ(app.handler.GetLastLength(), 12u);
    EXPECT_GE(app.handler.GetLastTick() - nBefore, 0u);
    // The unsigned difference stays right when the 32-bit counter wraps. A tick taken before
    // nBefore would fail here: 5 ms too early gives 4294967291, far above the bound.
    EXPECT_LE(app.handler.GetLastTick() - nBefore, 60000u);

    (void)Notify(NTF_TILE_DRAWN, Words({GAME_MESSAGE_AUTO_PLAY_OFF, 2, GAME_MESSAGE_AUTO_PLAY_OFF}));
    EXPECT_EQ(app.handler.GetLastCode(), NTF_TILE_DRAWN);
    // The drawn record carries the message id in its first and third words, yet 0 is expected: the
    // word is kept for a game message and must not survive the next notification of another kind.
    EXPECT_EQ(app.handler.GetLastWord(), 0u);
    EXPECT_EQ(app.handler.GetLastLength(), 12u);
}

TEST(MahjongAppTest, NetworkErrorClearsTheTableAndAsksForARelaunchOutsideStandAlonePlay)
{
    TestMahjongApp app;
    app.SetStandAloneFlag(engine::Toggle::On);
    app.OnNetworkError();
    EXPECT_TRUE(app.view.calls.empty());
    EXPECT_FALSE(app.IsRelaunchOnExit());

    app.SetStandAloneFlag(engine::Toggle::Off);
    app.OnNetworkError();
    // The list was not emptied since the first error, so it proves both that stand-alone play
    // added nothing and that the table is cleared before it is refreshed.
    EXPECT_EQ(app.view.calls, (std::vector<std::string>{"clear", "refresh"}));
    EXPECT_TRUE(app.IsRelaunchOnExit());
    // The application would start this program again when it goes.
    app.SetRelaunchOnExit(engine::Toggle::Off);
}

} // namespace
