#include "platform/frame/GameNotifyHandler.h"

#include "host/MessageBox.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/MainGameViewCommands.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/platform/frame/FrameTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The four values differ from each other, so a handler that mixes up user, chair and table gives a
// visibly wrong result. A chair number is also the index of its seat record.
constexpr u32 ME = 501;
constexpr u32 MY_CHAIR = 1;
constexpr u32 OTHER = 600;
constexpr u32 TABLE = 3;

// A record of words, then a text at the given byte (zero-padded up to it).
std::vector<u8> WordsThenText(std::initializer_list<u32> words, std::size_t nTextOffset,
                              std::string_view text)
{
    std::vector<u8> bytes = Words(words);
    // Taking the larger size keeps the words whole when they already reach past the offset; the
    // text then starts right after them. Normally this pads: one word with offset 32 grows from 4
    // to 32 bytes before the text is added.
    bytes.resize(std::max(bytes.size(), nTextOffset));
    bytes.insert(bytes.end(), text.begin(), text.end());
    // The terminator is added even for an empty text, so such a record still reaches one byte past
    // the text's offset and differs from one cut off before its text.
    bytes.push_back(0);
    return bytes;
}

// Works on its own copy, so the caller's bytes stay as they were. n must not exceed the size: the
// subtraction is unsigned and would wrap to a huge length.
std::vector<u8> WithoutLast(std::vector<u8> bytes, std::size_t n = 1)
{
    bytes.resize(bytes.size() - n);
    return bytes;
}

// Me at chair 1 and "对手" (600) at chair 0 of table 3, a view with its play area and side panel.
class GameNotifyHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.GetCommandLineFields().nUserId = static_cast<i32>(ME);
        app.GetCommandLineFields().nChair = static_cast<i32>(MY_CHAIR);
        app.GetTableRecord().nTableNo = TABLE;
        app.GetTableRecord().nPlayerCount = 2;
        *app.GetSeatRecord(1) = MakePlayer(ME, "我", "", MY_CHAIR);
        *app.GetSeatRecord(0) = MakePlayer(OTHER, "对手", "VIP", 0);
        // MakePlayer is given a chair but no table, so the table number is set here. Leave
        // notifications are matched against it.
        app.GetSeatRecord(0)->nTableNo = TABLE;
        app.GetSeatRecord(1)->nTableNo = TABLE;
        // The play area comes first and the side panel second; a later test passes null as the
        // second argument to run without a panel.
        view.SetChildren(&playArea, &panel);
        app.pView = &view;
        app.pTableData = &tableData;
    }

    // The result tells whether the code is known, not whether the record was accepted: a truncated
    // record of a known code still gives true, while 999999 gives false.
    bool Notify(u32 nCode, const std::vector<u8>& data) { return app.handler.OnNotify(nCode, data); }

    [[nodiscard]] bool NothingHappened() const
    {
        return view.calls.empty() && view.boxes.empty() && panel.events.empty() && playArea.events.empty();
    }

    TestFrameApp app;
    RecordingView view;
    RecordingObject panel;
    RecordingObject playArea;
    CGameTableData tableData;
};

TEST_F(GameNotifyHandlerTest, UnknownCodesAndTheEmptyHooksDoNothing)
{
    EXPECT_FALSE(Notify(999999, Words({1, 2, 3})));
    EXPECT_FALSE(Notify(0, {}));
    // A known code with no visible effect still returns true, which sets it apart from the two
    // unknown codes above.
    EXPECT_TRUE(Notify(NTF_MATCH_GAME_NOTICE, Words({1})));
    EXPECT_TRUE(NothingHappened());
}

// A view that no engine draws cannot hold the engine's box: the window system's box stands in.
TEST_F(GameNotifyHandlerTest, ASystemMessageWithoutAnEngineToDrawItGoesToTheWindowSystemsBox)
{
    std::vector<host::MessageBoxRequest> shown;
    // The presenter is global and the lambda holds a reference to the local list, so the previous
    // one must be put back before this test returns.
    const host::MessageBoxPresenter previous = host::SetMessageBoxPresenter(
        [&](const host::MessageBoxRequest& request)
        {
            shown.push_back(request);
            return host::MessageBoxAnswer::Ok;
        });
    // EXPECT rather than ASSERT, because a failed ASSERT would leave the function before the
    // presenter is restored. The checks that may return early come after the restore.
    EXPECT_TRUE(Notify(NTF_SYSTEM_MESSAGE_BOX, WordsThenText({}, 0, "比赛已满")));
    host::SetMessageBoxPresenter(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "比赛已满");
    EXPECT_EQ(shown[0].caption, "");
}

TEST_F(GameNotifyHandlerTest, ChatLinesNameThePlayersInTheirMarkup)
{
    struct Case
    {
        u32 nCode;
        std::vector<u8> data;
        std::string line;
    };
    // Word 0 is the acting player and word 4 the one addressed; for a leave answer, word 5 is 1
    // for agreed and 0 for refused. The call line puts the caller's mark in brackets, the leave
    // answer does not. In the full notice, word 2 gives the 6 shown in the text.
    const Case cases[] = {
        {NTF_PLAYER_CALLED, Words({OTHER, 0, 0, 0, ME}), " 对手[VIP]呼叫 <c=32768>我\n"},
        {NTF_LEAVE_ANSWERED, Words({OTHER, 0, 0, 0, ME, 1}), " <c=2906200>对手答应我的退出请求 \r\n"},
        {NTF_LEAVE_ANSWERED, Words({OTHER, 0, 0, 0, ME, 0}), " <c=2906200>对手拒绝我的退出请求 \r\n"},
        {NTF_MATCH_OUT_FULL, Words({0, 0, 6}),
         " <z=kv系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前6名晋级者。\r\n"},
        {NTF_MATCH_GAME_TIMEOUT, {}, " <z=kv系统通知>#r 游戏超时，本局结束!\r\n"},
    };
    for (const Case& test : cases)
    {
        panel.events.clear();
        panel.texts.clear();
        ASSERT_TRUE(Notify(test.nCode, test.data));
        // Comparing the whole list proves that exactly one command was sent, and stopping here on
        // failure keeps texts[0] from being read out of an empty list.
        ASSERT_EQ(panel.Codes(), std::vector<u32>{CSidePanelCommands::CMD_PANEL_ADD_CHAT}) << test.nCode;
        EXPECT_EQ(panel.texts[0], test.line) << test.nCode;
    }
}

// Names and server texts are shown as the characters they hold: they never become markup, and a
// lead byte at their end cannot swallow the markup that follows it.
TEST_F(GameNotifyHandlerTest, NamesAndServerTextsAreShownAsText)
{
    // The nickname holds a complete tag, a '#' code and a dangling lead byte, so one name
    // exercises the three dangers at once. The empty mark makes the brackets disappear from the
    // call line.
    SetTextField(app.GetSeatRecord(0)->szNickname, "<c=255>坏#r\xC4");
    SetTextField(app.GetSeatRecord(0)->szMark, "");
    // Chat markup is escaped with '#': '<' becomes "#<", '>' becomes "#>" and '#' becomes "##".
    // The dangling last byte is dropped.
    const std::string shown = "#<c=255#>坏##r";
    panel.texts.clear();
    ASSERT_TRUE(Notify(NTF_PLAYER_CALLED, Words({OTHER, 0, 0, 0, ME})));
    ASSERT_TRUE(Notify(NTF_LEAVE_ANSWERED, Words({OTHER, 0, 0, 0, ME, 1})));
    EXPECT_EQ(panel.texts, (std::vector<std::string>{" " + shown + "呼叫 <c=32768>我\n",
                                                     " <c=2906200>" + shown + "答应我的退出请求 \r\n"}));

    struct Case
    {
        u32 nCode;
        std::vector<u8> data;
        std::string text;
    };
    // A box's text is drawn by the text primitive, whose markup has no escape: every '<' of the
    // outside text is followed by a comment that leaves it no tag to open.
    const std::string onBoard = "<<//>c=255>坏#r";
    const Case cases[] = {
        {NTF_GAME_OVER_SILVER_SHORT, Words({OTHER}), onBoard + "的银子不够了，这一桌游戏结束。"},
        {NTF_GAME_OVER_PLAYER_BOUTS, Words({OTHER, 0, 0, 4}),
         onBoard + "的总局数超出限制(4局)，这一桌游戏结束。"},
        {NTF_GAME_OVER_TEXT, WordsThenText({1, 2}, 8, "<m=kv蓝钻>#n\xB0"), "<<//>m=kv蓝钻>#n"},
    };
    for (const Case& test : cases)
    {
        view.boxes.clear();
        ASSERT_TRUE(Notify(test.nCode, test.data));
        ASSERT_EQ(view.boxes.size(), 1u) << test.nCode;
        EXPECT_EQ(view.boxes[0].text, test.text) << test.nCode;
    }
}

TEST_F(GameNotifyHandlerTest, ARefusedLeaveRequestForgetsItSoThatClosingAsksAgain)
{
    // The agreed answer has to come first: it leaves 1234 in place, and the refusal then sets it
    // to 0. In the opposite order the tick would already be gone when the agreement is checked.
    tableData.SetLastLeaveTick(1234);
    ASSERT_TRUE(Notify(NTF_LEAVE_ANSWERED, Words({OTHER, 0, 0, 0, ME, 1})));
    EXPECT_EQ(tableData.GetLastLeaveTick(), 1234u);
    ASSERT_TRUE(Notify(NTF_LEAVE_ANSWERED, Words({OTHER, 0, 0, 0, ME, 0})));
    EXPECT_EQ(tableData.GetLastLeaveTick(), 0u);
}

TEST_F(GameNotifyHandlerTest, GameOverBoxesCarryTheirTextsCountdownsAndStyles)
{
    // Word 2 is the number of periods. Eight start slots follow from word 7 and eight end slots
    // from word 15, so period 0 is 830 with 1730 and period 1 is 1900 with 2205. A time is hours
    // times 100 plus minutes: 2205 gives hour 22 and minute 05, with the minutes padded to two
    // digits but the hour 8 left unpadded.
    std::vector<u8> closing = Words({0, 0, 2, 0, 0, 0, 0, 830, 1900, 0, 0, 0, 0, 0, 0, 1730, 2205});
    struct Case
    {
        u32 nCode;
        std::vector<u8> data;
        std::string text;
        int nCountdown;
    };
    // A closing-time record with a count of 0 may stop after its third word and shows the sentence
    // without the list of periods. The limits 40 and 99 are read from word 2 or 3, depending on
    // the code, and the idle kick names user, chair and bouts in that order.
    const Case cases[] = {
        {NTF_GAME_OVER_SEAT_EMPTY, {}, "有玩家未入座，游戏结束。", 5},
        {NTF_GAME_OVER_SILVER_SHORT, Words({OTHER}), "对手的银子不够了，这一桌游戏结束。", 5},
        {NTF_GAME_OVER_SCORE_SHORT, Words({OTHER}), "对手的积分不够了，这一桌游戏结束。", 5},
        {NTF_GAME_OVER_SCORE_LIMIT, Words({ME}), "我的积分超出限制，这一桌游戏结束。", 5},
        {NTF_GAME_OVER_PLAYER_BOUTS, Words({OTHER, 0, 0, 40}), "对手的总局数超出限制(40局)，这一桌游戏结束。",
         30},
        {NTF_GAME_OVER_TABLE_BOUTS, Words({0, 0, 99}), "这一桌的局数超出限制(99局)，游戏结束。", 30},
        {NTF_GAME_OVER_TEXT, WordsThenText({1, 2}, 8, "服务器维护"), "服务器维护", 60},
        {NTF_GAME_OVER_CLOSING_TIME, Words({0, 0, 0}), "已超出限定时间，不能继续游戏。", 60},
        {NTF_GAME_OVER_CLOSING_TIME, closing,
         "已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n8点30分 ~ 17点30分\r\n19点00分 ~ "
         "22点05分\r\n",
         60},
        {NTF_IDLE_BOUTS_KICK, Words({ME, MY_CHAIR, 3}), "您已经连续3局未参与本桌游戏了，请您换张桌子！", 5},
    };
    for (const Case& test : cases)
    {
        view.boxes.clear();
        ASSERT_TRUE(Notify(test.nCode, test.data));
        ASSERT_EQ(view.boxes.size(), 1u) << test.nCode;
        EXPECT_EQ(view.boxes[0].kind, "gameover");
        EXPECT_EQ(view.boxes[0].text, test.text) << test.nCode;
        EXPECT_EQ(view.boxes[0].nCountdown, test.nCountdown) << test.nCode;
        EXPECT_EQ(view.boxes[0].nStyle, 1u) << test.nCode;
    }
    // The idle kick of another chair, or of an onlooker, shows nothing.
    view.boxes.clear();
    // Chair 0 is not mine although the user is, so the chair alone is enough to suppress the box.
    ASSERT_TRUE(Notify(NTF_IDLE_BOUTS_KICK, Words({ME, 0, 3})));
    // The onlooker flag stays set for the rest of the test, so the closing-time box below is also
    // shown to an onlooker.
    app.GetCommandLineFields().nLookOn = 1;
    ASSERT_TRUE(Notify(NTF_IDLE_BOUTS_KICK, Words({ME, MY_CHAIR, 3})));
    EXPECT_TRUE(view.boxes.empty());
    // More than eight periods show eight.
    closing = Words({0, 0, 12});
    // 23 words are the full layout: 7 leading words, 8 starts and 8 ends. The announced 12 is
    // limited to 8 before the length is judged; otherwise this record would be refused as too
    // short.
    closing.resize(23 * 4);
    ASSERT_TRUE(Notify(NTF_GAME_OVER_CLOSING_TIME, closing));
    ASSERT_EQ(view.boxes.size(), 1u);
    std::size_t nPeriods = 0;
    // Each period line holds one " ~ ", so counting the separators counts the periods without
    // depending on how their zero times are written.
    for (std::size_t at = view.boxes[0].text.find(" ~ "); at != std::string::npos;
         at = view.boxes[0].text.find(" ~ ", at + 1))
        ++nPeriods;
    EXPECT_EQ(nPeriods, 8u);
}

TEST_F(GameNotifyHandlerTest, RecordsGoToThePanelAndThePlayAreaWithTheirLength)
{
    // The text begins at byte 32 and ends with its terminator, which makes 38 bytes. The
    // comparison with the forwarded record below therefore catches a lost tail as well as changed
    // content.
    const std::vector<u8> record = WordsThenText({ME, 2}, 32, "hello");
    struct Case
    {
        u32 nCode;
        u32 nCommand;
        bool bPanel;
        bool bPlayArea;
    };
    const Case cases[] = {
        {NTF_CHAT_MESSAGE, CSidePanelCommands::CMD_PANEL_SHOW_CHAT, true, false},
        {NTF_CHAT_LINE, CSidePanelCommands::CMD_PANEL_SHOW_CHAT_LINE, true, false},
        {NTF_AMULET_USED, CSidePanelCommands::CMD_PANEL_AMULET_NOTICE, true, true},
        {NTF_QR_CODE_TEXT, CMainGameViewCommands::CMD_GAMEVIEW_TEXT, false, true},
    };
    for (const Case& test : cases)
    {
        for (RecordingObject* pObject : {&panel, &playArea})
        {
            pObject->events.clear();
            pObject->records.clear();
        }
        ASSERT_TRUE(Notify(test.nCode, record));
        // The first pair spells out its type so that the second brace list can take the same one.
        // An object that should receive nothing is checked for an empty list and then skipped,
        // since it has no event to index.
        for (const auto& [pObject, bExpected] : {std::pair{&panel, test.bPanel}, {&playArea, test.bPlayArea}})
        {
            ASSERT_EQ(pObject->events.size(), bExpected ? 1u : 0u) << test.nCode;
            if (!bExpected)
                continue;
            EXPECT_EQ(pObject->events[0].nCode, test.nCommand);
            EXPECT_EQ(pObject->records[0], record);
        }
    }
}

TEST_F(GameNotifyHandlerTest, MatchNoticesMoveTheStateAndReachTheScreens)
{
    ASSERT_TRUE(Notify(NTF_MATCH_BEGIN, Words({1})));
    EXPECT_EQ(app.GetMatchRecord().nState, MATCH_STATE_STARTED);
    // Word 2 carries the count; it reaches both the play area and the panel as a command, and
    // leaves no entry among the view's calls.
    ASSERT_TRUE(Notify(NTF_MATCH_ENTRANT_COUNT, Words({0, 0, 77})));
    ASSERT_TRUE(Notify(NTF_MATCH_FINISHED, Words({2})));
    EXPECT_EQ(app.GetMatchRecord().nState, MATCH_STATE_OVER);
    ASSERT_TRUE(Notify(NTF_MATCH_RESULT, Words({3})));
    ASSERT_TRUE(Notify(NTF_MATCH_TABLES_LEFT, Words({4})));
    ASSERT_TRUE(Notify(NTF_PLAYER_DETAIL, Words({5})));
    ASSERT_TRUE(Notify(NTF_MATCH_CANCELLED_BY_SYSTEM, {}));
    ASSERT_TRUE(Notify(NTF_MATCH_SIGNED_UP, {}));
    ASSERT_TRUE(Notify(NTF_MATCH_WITHDRAWN, {}));
    // The order matters in this comparison: the eight calls must appear in the order their
    // notifications were sent.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"PlayMatchBegin", "QueueMatchEnd", "QueueMatchResult",
                                                    "ShowTablesPlaying", "OnMatchPlayerInfo",
                                                    "ShowSystemCancelled", "OnSignUpOk", "OnWithdrawn"}));
    EXPECT_EQ(playArea.Codes(), std::vector<u32>{CSidePanelCommands::CMD_PANEL_MATCH_ENTRANTS});
    EXPECT_EQ(playArea.events[0].p1, 77u);
    EXPECT_EQ(panel.Codes(), (std::vector<u32>{CSidePanelCommands::CMD_PANEL_MATCH_ENTRANTS,
                                               CSidePanelCommands::CMD_PANEL_MATCH_CLOCK_STOP}));

    // The boards: a server text, or the default where the text is empty.
    view.boxes.clear();
    // The text sits at byte 16 in the two failure records and at byte 24 in the board record. The
    // first one is empty, so the default sentence is expected.
    ASSERT_TRUE(Notify(NTF_MATCH_SIGN_UP_FAILED, WordsThenText({1}, 16, "")));
    ASSERT_TRUE(Notify(NTF_MATCH_WITHDRAW_FAILED, WordsThenText({1}, 16, "名额已满")));
    ASSERT_TRUE(Notify(NTF_SYSTEM_BOARD, WordsThenText({1}, 24, "比赛即将开始")));
    ASSERT_EQ(view.boxes.size(), 3u);
    EXPECT_EQ(view.boxes[0].text, "报名失败,请重试!");
    EXPECT_EQ(view.boxes[1].text, "名额已满");
    EXPECT_EQ(view.boxes[2].text, "比赛即将开始");
    // The system board has its own style and countdown, unlike the game-over boxes with their
    // style of 1.
    EXPECT_EQ(view.boxes[2].nStyle, 0xFFFFFFu);
    EXPECT_EQ(view.boxes[2].nCountdown, 0x10);
}

TEST_F(GameNotifyHandlerTest, TheAdvertAddressIsKeptAndItsCopyGoesToThePanel)
{
    // 300 characters exceed what is kept: both the stored address and the panel's copy end after
    // 255.
    std::string url(300, 'a');
    ASSERT_TRUE(Notify(NTF_ADVERT_URL, WordsThenText({0}, 32, url)));
    EXPECT_EQ(app.GetAdvertUrlText(), std::string(255, 'a'));
    ASSERT_EQ(panel.Codes(), std::vector<u32>{CSidePanelCommands::CMD_PANEL_ADVERT_URL});
    EXPECT_EQ(panel.texts[0], std::string(255, 'a'));
    // Without a side panel only the address is kept.
    view.SetChildren(&playArea, nullptr);
    ASSERT_TRUE(Notify(NTF_ADVERT_URL, WordsThenText({0}, 32, "http://b")));
    EXPECT_EQ(app.GetAdvertUrlText(), "http://b");
    // Still the one event from the first notification, which shows that the second was stored
    // without reaching the detached panel.
    EXPECT_EQ(panel.events.size(), 1u);
}

TEST_F(GameNotifyHandlerTest, PlayerInfoUpdatesTheUsersWithRecords)
{
    // Word 0 announces two entries after a header of 5 words. An entry is 5 words (user, one
    // unused here, score, silver, level index) and a 32-byte level name, 52 bytes in all.
    std::vector<u8> data = Words({2, 0, 0, 0, 0});
    AppendWords(data, {OTHER, 0, 120, 3000, 4});
    // The name fills its 32 bytes without a terminator, so reading must stop at the field's end.
    // The seat record keeps 15 characters of it.
    data.resize(data.size() + 32, 'L');
    // User 777 has no seat in the fixture; such an entry must be passed over without refusing the
    // record.
    AppendWords(data, {777, 0, 1, 1, 1});
    data.resize(data.size() + 32, 0);
    ASSERT_TRUE(Notify(NTF_PLAYER_INFO, data));
    const PlayerRecord& other = *app.GetSeatRecord(0);
    EXPECT_EQ(other.nScore, 120);
    EXPECT_EQ(other.nSilver, 3000);
    EXPECT_EQ(other.nLevelIndex, 4u);
    EXPECT_EQ(GetTextField(other.szLevelName), std::string(15, 'L'));
}

TEST_F(GameNotifyHandlerTest, ASeatedPlayerTakesHisChairAndOneWhoLeftFreesIt)
{
    // Chair 2 is free in the fixture, so seating user 700 there raises the player count from 2 to
    // 3.
    TablePlayerRecord seated = MakeSeat(700, "新人", 2);
    seated.nTableNo = TABLE;
    ASSERT_TRUE(
        Notify(NTF_PLAYER_SEATED, std::vector<u8>(RecordBytes(seated).begin(), RecordBytes(seated).end())));
    EXPECT_EQ(app.GetTableRecord().nPlayerCount, 3u);
    EXPECT_EQ(app.GetSeatRecord(2)->nUserId, 700u);
    EXPECT_EQ(view.calls, std::vector<std::string>{"OnPlayerEnter 700"});

    // Records that do not match the player's table, chair or seat change nothing.
    for (const std::vector<u8>& wrong :
         {Words({700, 2, 0, 0, 0, 0, 0, TABLE + 1, 0}), Words({700, 3, 0, 0, 0, 0, 0, TABLE, 0}),
          Words({800, 2, 0, 0, 0, 0, 0, TABLE, 0})})
        ASSERT_TRUE(Notify(NTF_PLAYER_LEFT, wrong));
    // The three records differ from the valid one in a single word each: table 4 instead of 3,
    // chair 3 instead of 2, and user 800 instead of 700.
    EXPECT_EQ(app.GetSeatRecord(2)->nUserId, 700u);
    EXPECT_EQ(view.calls.size(), 1u);

    ASSERT_TRUE(Notify(NTF_PLAYER_LEFT, Words({700, 2, 0, 0, 0, 0, 0, TABLE, 0})));
    EXPECT_EQ(view.calls.back(), "OnPlayerLeave 700");
    // A user number of 0 marks the chair as free. The last word of this record was 0, so no box
    // appears either.
    EXPECT_EQ(app.GetSeatRecord(2)->nUserId, 0u);
    EXPECT_EQ(app.GetTableRecord().nPlayerCount, 2u);
    EXPECT_TRUE(view.boxes.empty());

    // My own leave agreed.
    ASSERT_TRUE(Notify(NTF_PLAYER_LEFT, Words({ME, MY_CHAIR, 0, 0, 0, 0, 0, TABLE, 1})));
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, "其他玩家同意您退出游戏！");
    EXPECT_EQ(view.boxes[0].emote, "qvf胜利");

    // While a game runs seats do not change unless the room allows it.
    app.SetGamePlaying();
    // The same player is now sent for chair 3. The record is first ignored because a game is
    // running, then accepted unchanged once the room's configuration holds 0x1000.
    seated.nChair = 3;
    view.calls.clear();
    ASSERT_TRUE(
        Notify(NTF_PLAYER_SEATED, std::vector<u8>(RecordBytes(seated).begin(), RecordBytes(seated).end())));
    EXPECT_EQ(app.GetSeatRecord(3)->nUserId, 0u);
    app.GetRoomRecord().nConfig = 0x1000;
    ASSERT_TRUE(
        Notify(NTF_PLAYER_SEATED, std::vector<u8>(RecordBytes(seated).begin(), RecordBytes(seated).end())));
    EXPECT_EQ(app.GetSeatRecord(3)->nUserId, 700u);
}

TEST_F(GameNotifyHandlerTest, TheResultNoticeSplitsAtItsFirstBar)
{
    // The part before the first bar becomes the text and everything after it the link, so a second
    // bar stays inside the link. Without a bar the whole string is the link and the text is empty.
    ASSERT_TRUE(Notify(NTF_CLOSE_WITH_NOTICE, WordsThenText({0}, 32, "比赛结束|http://a/b|c")));
    ASSERT_TRUE(Notify(NTF_CLOSE_WITH_NOTICE, WordsThenText({0}, 32, "http://only")));
    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes[0].kind, "link");
    EXPECT_EQ(view.boxes[0].text, "比赛结束");
    EXPECT_EQ(view.boxes[0].link, "http://a/b|c");
    EXPECT_EQ(view.boxes[0].nCountdown, 60);
    EXPECT_EQ(view.boxes[1].text, "");
    EXPECT_EQ(view.boxes[1].link, "http://only");
}

TEST_F(GameNotifyHandlerTest, TheMatchListFillsTheRankingAndTheServerRecords)
{
    app.bMatchMode = true;
    *app.GetServerRecord(0) = MakeServerPlayer(OTHER, "对手");
    // The header is 6 words with the count in word 1. An entry takes 64 bytes: user, three values
    // and 48 further bytes.
    std::vector<u8> data = Words({1, 2, 0, 0, 0, 0});
    for (const u32 nUser : {OTHER, 900u})
    {
        // User 900 has no server record here but still counts in the ranking, which is why the
        // count below is 2 while just one server record is checked.
        AppendWords(data, {nUser, 11, 22, 33});
        data.resize(data.size() + 48);
    }
    ASSERT_TRUE(Notify(NTF_MATCH_LIST, data));
    EXPECT_EQ(app.GetMatchRanking().head.nCount, 2u);
    EXPECT_EQ(app.GetServerRecord(0)->nListValue1, 11u);
    EXPECT_EQ(app.GetServerRecord(0)->nSilver, 22);
    EXPECT_EQ(app.GetServerRecord(0)->nListValue3, 33u);
}

// Every notification that announces more than it holds is refused whole.
TEST_F(GameNotifyHandlerTest, TruncatedNotificationsChangeNothing)
{
    // Two entries are announced but one is present: 72 bytes where 124 are needed.
    std::vector<u8> info = Words({2, 0, 0, 0, 0});
    AppendWords(info, {OTHER, 0, 120, 3000, 4});
    info.resize(info.size() + 32);
    std::vector<u8> seats = Words({0, TABLE, 3});
    // Room for two seats of 136 bytes after a 64-byte header, although word 2 announces three.
    seats.resize(64 + 136 * 2);
    std::vector<u8> list = Words({1, 3, 0, 0, 0, 0});
    list.resize(24 + 64 * 2);
    std::vector<u8> closing = Words({0, 0, 3});
    // Three periods need their last end time in word 17, which takes 18 words. With 17 the record
    // is a single word short.
    closing.resize(17 * 4);
    // Several cases sit right at the limit: the leave answer lacks just its answer word, the
    // player records lack one byte, and the text records end before the byte where their text
    // would start.
    const std::pair<u32, std::vector<u8>> cases[] = {
        {NTF_PLAYER_CALLED, Words({OTHER, 0, 0, 0})},
        {NTF_LEAVE_ANSWERED, Words({OTHER, 0, 0, 0, ME})},
        {NTF_PLAYER_INFO, info},
        {NTF_RANDOM_TABLE_ASSIGNED, seats},
        {NTF_MATCH_LIST, list},
        {NTF_GAME_OVER_CLOSING_TIME, closing},
        {NTF_GAME_OVER_TEXT, Words({1})},
        {NTF_GAME_OVER_SILVER_SHORT, {}},
        {NTF_GAME_OVER_PLAYER_BOUTS, Words({OTHER, 0, 0})},
        {NTF_ADVERT_URL, Words({1, 2, 3})},
        {NTF_CLOSE_WITH_NOTICE, Words({1})},
        {NTF_SYSTEM_BOARD, Words({1, 2, 3, 4, 5})},
        {NTF_PLAYER_LEFT, WithoutLast(Words({ME, MY_CHAIR, 0, 0, 0, 0, 0, TABLE, 1}))},
        {NTF_PLAYER_SEATED, WithoutLast(std::vector<u8>(136))},
        {NTF_IDLE_BOUTS_KICK, Words({ME, MY_CHAIR})},
        {NTF_MATCH_ENTRANT_COUNT, Words({0, 0})},
        {NTF_HALL_FORWARD, {}},
        {NTF_ONLOOKER_LEFT, {}},
    };
    for (const auto& [nCode, data] : cases)
    {
        // A refused record still counts as handled, so true is expected here and the refusal shows
        // in the checks that follow.
        ASSERT_TRUE(Notify(nCode, data)) << nCode;
        EXPECT_TRUE(NothingHappened()) << nCode;
    }
    // The first entry of the player info was complete and carried a score of 120. A score of 0
    // shows that the length is checked before any entry is applied, not entry by entry.
    EXPECT_EQ(app.GetSeatRecord(0)->nScore, 0);
    EXPECT_EQ(app.GetSeatRecord(1)->nUserId, ME);
    EXPECT_EQ(app.GetTableRecord().nPlayerCount, 2u);
    EXPECT_EQ(app.GetMatchRanking().head.nCount, 0u);
    EXPECT_TRUE(app.GetAdvertUrlText().empty());
}

TEST_F(GameNotifyHandlerTest, AfterNotifyKeepsTheLastCodeAndLength)
{
    // Called directly, without a notification before it. The length is kept in bytes, so two words
    // give 8, and neither of the values 1 and 2 turns up as the last word.
    app.handler.AfterNotify(211999, Words({1, 2}));
    EXPECT_EQ(app.handler.GetLastCode(), 211999u);
    EXPECT_EQ(app.handler.GetLastLength(), 8u);
    EXPECT_EQ(app.handler.GetLastWord(), 0u);
}

} // namespace
