/*
 * Feeds byte records to the variant's notify handler and compares what the view, the game data and
 * the message boxes hold afterwards with what each record should cause. Most cases go through one
 * fixture helper that empties the view's call log, sends a single record and returns the log, so
 * an expected list describes that record alone. State in the app and its data does carry over
 * between records of one test, which is why the playing flag is set or cleared by hand where it
 * matters.
 */
#include "variant/VariantNotifyHandler.h"

#include "mahjong/MahjongRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "tests/variant/VariantTestApp.h"
#include "variant/VariantRecords.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

class VariantNotifyHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { app.SitAt(3); }

    Calls Notify(u32 nCode, const std::vector<u8>& record)
    {
        app.view.calls.clear();
        // The handler's return value is left out of account; the tests judge a record by its
        // effects.
        static_cast<void>(app.GetNotifyHandler()->OnNotify(nCode, record));
        return app.view.calls;
    }

    TestVariantApp app;
    // Bound from app, so it has to stay declared after it: members are initialised in declaration
    // order.
    CVariantGameData& data = app.GetVariantData();
};

// A zero-filled record of an exact length, for cases where only the size matters or where zero
// fields are the expected input.
std::vector<u8> Sized(std::size_t nSize)
{
    return std::vector<u8>(nSize);
}

TEST_F(VariantNotifyHandlerTest, EachCodeReachesItsOwnReactionOnly)
{
    std::vector<u8> gang(sizeof(VariantGangRecord));
    // PutWord counts in four-byte words, so word 19 covers bytes 76 to 79. A record of 79 bytes
    // cuts into it, and the short-record test expects that one to be dropped.
    PutWord(gang, 19, static_cast<u32>(-6));
    std::vector<u8> box(sizeof(LotteryBoxRecord));
    PutWord(box, 13, 500);
    std::vector<u8> state(sizeof(LotteryStateRecord));
    PutWord(state, 3, static_cast<u32>(-1));
    std::vector<u8> counts(sizeof(LotteryCountsRecord));
    PutWord(counts, 6, 8);
    struct Row
    {
        u32 nCode;
        std::vector<u8> record;
        Calls expected;
    };
    const std::vector<Row> rows = {
        {NTF_HU_DONE, Sized(HU_DONE_BYTES), {"hu 284"}},
        {NTF_TIAN_JIAO_CHANCE, Sized(TIAN_JIAO_CHANCE_BYTES), {"tianjiao 40"}},
        {NTF_MING_GANG_DONE, gang, {"gang 229195 -6"}},
        {NTF_AN_GANG_DONE, gang, {"gang 229197 -6"}},
        {NTF_BU_GANG_DONE, gang, {"gang 229199 -6"}},
        {NTF_LOTTERY_DRAW, WordBytes({3}), {"draws 3"}},
        {NTF_LOTTERY_BOX, box, {"box 500"}},
        {NTF_LOTTERY_STATE, state, {"state -1"}},
        {NTF_LOTTERY_COUNTS, counts, {"counts 8"}},
        {NTF_BUFFERED_RECORD, Sized(20), {}},
        {NTF_QR_CODE_TEXT, Sized(30), {"qr 30"}},
        // The neighbours go to the mahjong dispatcher.
        {NTF_TILE_DRAWN, WordBytes({2, 40, 0}), {"drawn 2"}},
        {NTF_PLAYER_READY, Sized(sizeof(PlayerReadyNotice)), {"ready 0"}},
        {211041, Sized(40), {}},
        {19840347, Sized(40), {}},
    };
    // The whole list is compared, so a code that sets off a second reaction fails just as one that
    // sets off none. An empty list means the view must not be called.
    for (const Row& row : rows)
        EXPECT_EQ(Notify(row.nCode, row.record), row.expected) << row.nCode;
}

TEST_F(VariantNotifyHandlerTest, GameStartEndAndSnapshotReachTheDataAndTheViewInOrder)
{
    std::vector<u8> start(GAME_START_BYTES);
    PutWord(start, 8, 6);
    EXPECT_EQ(Notify(NTF_GAME_START, start), Calls({"start"}));
    EXPECT_TRUE(app.IsGamePlaying());
    EXPECT_EQ(data.GetRound(), 6);

    std::vector<u8> end(GAME_END_BYTES + 2 * SEAT_RESULT_BYTES);
    // The count has to agree with the two seat results appended to the fixed part of the record
    // above.
    PutWord(end, CVariantGameData::END_WORD_SEAT_RESULTS, 2);
    EXPECT_EQ(Notify(NTF_GAME_END, end), Calls({"end 2620"}));
    EXPECT_FALSE(app.IsGamePlaying());
    EXPECT_EQ(data.GetSeatResults().size(), 2u);

    std::vector<u8> snapshot(GAME_STATE_BYTES + 12);
    PutWord(snapshot, 8, 9);
    // The order counts: the view is reset before the snapshot is restored into it.
    EXPECT_EQ(Notify(NTF_TABLE_SNAPSHOT, snapshot), Calls({"reset", "restore"}));
    EXPECT_EQ(data.GetRound(), 9);

    // The start inside a random-table assignment is a game start.
    app.ClearGamePlaying();
    // The direct call below bypasses Notify, so the log is emptied here; otherwise the snapshot's
    // calls would still be in it.
    app.view.calls.clear();
    PutWord(start, 8, 7);
    static_cast<CVariantNotifyHandler*>(app.GetNotifyHandler())->OnRandomTableStartData(start);
    EXPECT_EQ(app.view.calls, Calls({"start"}));
    EXPECT_EQ(data.GetRound(), 7);
}

TEST_F(VariantNotifyHandlerTest, ShortRecordsAreDroppedUnread)
{
    std::vector<u8> danceThrow(DANCE_THROWN_BYTES - 1);
    PutWord(danceThrow, offsetof(ThrownNotice, nThrowKind) / 4, THROW_KIND_TIAOWU);
    // A sing throw is complete at the plain notice's size, while a dance throw needs
    // DANCE_THROWN_BYTES. The length required thus depends on the kind inside the record.
    std::vector<u8> singThrow(sizeof(ThrownNotice));
    PutWord(singThrow, offsetof(ThrownNotice, nThrowKind) / 4, THROW_KIND_SING);
    PutWord(singThrow, offsetof(ThrownNotice, nTileCount) / 4, 1);
    struct Row
    {
        u32 nCode;
        std::size_t nSize;
    };
    for (const Row row : {Row{NTF_GAME_START, GAME_START_BYTES - 1}, Row{NTF_GAME_END, GAME_END_BYTES - 1},
                          Row{NTF_TABLE_SNAPSHOT, GAME_STATE_BYTES - 1}, Row{NTF_HU_DONE, HU_DONE_BYTES - 1},
                          Row{NTF_TIAN_JIAO_CHANCE, TIAN_JIAO_CHANCE_BYTES - 1}, Row{NTF_MING_GANG_DONE, 79},
                          Row{NTF_AN_GANG_DONE, 64}, Row{NTF_BU_GANG_DONE, 0}, Row{NTF_LOTTERY_DRAW, 3},
                          Row{NTF_LOTTERY_BOX, 83}, Row{NTF_LOTTERY_STATE, 15}, Row{NTF_LOTTERY_COUNTS, 27}})
    {
        // Heap copies of the exact length, so that the sanitizer sees any read past it.
        EXPECT_EQ(Notify(row.nCode, Sized(row.nSize)), Calls{}) << row.nCode;
    }
    // A short game start must not set the playing flag either, even though the view saw nothing.
    EXPECT_FALSE(app.IsGamePlaying());
    EXPECT_EQ(Notify(NTF_TILES_THROWN, danceThrow), Calls{});
    // Growing the vector keeps the kind already written, so the one missing byte is all that
    // separates the dropped record from the accepted one.
    danceThrow.resize(DANCE_THROWN_BYTES);
    EXPECT_EQ(Notify(NTF_TILES_THROWN, danceThrow), Calls({"thrown 8"}));
    EXPECT_EQ(Notify(NTF_TILES_THROWN, singThrow), Calls({"thrown 7"}));
}

TEST_F(VariantNotifyHandlerTest, TheBufferedRecordKeepsAtMost512Bytes)
{
    std::vector<u8> record(600);
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<u8>(i);
    EXPECT_EQ(Notify(NTF_BUFFERED_RECORD, record), Calls{});
    ASSERT_EQ(data.GetBufferedRecord().size(), 512u);
    // Byte i holds i mod 256, so index 511 must read 255: the first 512 bytes are kept and the
    // tail is cut off.
    EXPECT_EQ(data.GetBufferedRecord()[511], 511 % 256);
    // A shorter record replaces the longer one whole, leaving 12 bytes and no remainder of the
    // 512.
    EXPECT_EQ(Notify(NTF_BUFFERED_RECORD, Sized(12)), Calls{});
    EXPECT_EQ(data.GetBufferedRecord().size(), 12u);
}

TEST_F(VariantNotifyHandlerTest, APlayersLeaveNamesHimAndForAForcedExitWhatHeLost)
{
    app.Seat(1, 77, "老<b>王");
    // The third word tells a forced exit from a plain one. The losses arrive negative, -20 and
    // -3000, and are shown as positive amounts.
    Notify(NTF_GAME_OVER_PLAYER_LEFT,
           WordBytes({77, 1, 1, 0, 0, static_cast<u32>(-20), static_cast<u32>(-3000)}));
    Notify(NTF_GAME_OVER_PLAYER_LEFT, WordBytes({77, 1, 0, 0, 0, 0, 0}));
    // Three words are too few for this notice, so the three notices open only two boxes.
    Notify(NTF_GAME_OVER_PLAYER_LEFT, WordBytes({77, 1, 1}));
    ASSERT_EQ(app.boxView.boxes.size(), 2u);
    EXPECT_EQ(app.boxView.boxes[0].text, "老<<//>b>王 已经强行退出，游戏结束。(扣除3000两,20分)");
    EXPECT_EQ(app.boxView.boxes[0].nCountdown, 10);
    EXPECT_EQ(app.boxView.boxes[0].nStyle, 0x30u);
    EXPECT_EQ(app.boxView.boxes[0].emote, "qvf抱歉");
    EXPECT_EQ(app.boxView.boxes[1].text, "老<<//>b>王 已经离开，游戏结束。");
}

TEST_F(VariantNotifyHandlerTest, ATableChangeDuringAGameChangesNothing)
{
    std::vector<u8> record(68 + sizeof(TablePlayerRecord));
    PutWord(record, 2, TestVariantApp::TABLE);
    PutWord(record, 3, 3);
    PutWord(record, 4, 1);
    TablePlayerRecord seat;
    seat.nUserId = 88;
    seat.nChair = 0;
    std::memcpy(record.data() + 68, &seat, sizeof(seat));
    app.SetGamePlaying();
    // The same bytes are sent twice with only the playing flag changed, so the flag alone decides
    // whether the seat is filled.
    EXPECT_EQ(Notify(NTF_TABLE_CHANGED, record), Calls{});
    EXPECT_EQ(app.GetSeatUserId(0), 0u);
    app.ClearGamePlaying();
    EXPECT_EQ(Notify(NTF_TABLE_CHANGED, record), Calls({"table " + std::to_string(record.size())}));
    EXPECT_EQ(app.GetSeatUserId(0), 88u);
}

} // namespace
