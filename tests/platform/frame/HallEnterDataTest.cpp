/*
 * Checks how the application takes in the binary data the hall sends for a table or a match. Build
 * packs the room, the table, the player records and the list into one payload, and
 * StoreHallTableData unpacks it into what the getters return; match data is one fixed record with
 * its own store call. Tests change the room or the command-line fields before they build or store,
 * because the result depends on both.
 */
#include "host/TextFormat.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/platform/frame/FrameTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr u32 ME = 501;
constexpr u32 MY_CHAIR = 1;

PlayerRecord Seated(u32 nUserId, u32 nChair, u32 nKind = 0)
{
    PlayerRecord record = MakePlayer(nUserId, host::FormatText("p%u", nUserId), "", nChair);
    record.nKind = nKind;
    return record;
}

class HallEnterDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Table data is checked against these two fields; without them the payloads built here
        // would be refused for lacking the user's own record.
        app.GetCommandLineFields().nUserId = static_cast<i32>(ME);
        app.GetCommandLineFields().nChair = static_cast<i32>(MY_CHAIR);
        room.nRoomId = 44;
        table.nTableNo = 12;
    }

    [[nodiscard]] std::vector<u8> Build(std::span<const PlayerRecord> seated,
                                        std::span<const PlayerRecord> onlookers = {},
                                        std::string_view list = {}) const
    {
        return TestHall::BuildTableEnterData(room, table, seated, onlookers, list);
    }

    TestFrameApp app;
    RoomRecord room;
    TableRecord table;
};

TEST_F(HallEnterDataTest, TheTableTheSeatsAndTheOnlookersAreStored)
{
    // Chair 9 lies past the last seat, so three records come in and two are kept. Seats are
    // indexed by chair but onlookers by their place in the payload: 700 has chair 2 and is found
    // at 0.
    const PlayerRecord seated[] = {Seated(ME, MY_CHAIR), Seated(600, 0), Seated(601, 9)};
    const PlayerRecord onlookers[] = {Seated(700, 2), Seated(701, 3)};
    ASSERT_TRUE(app.StoreHallTableData(Build(seated, onlookers)));
    EXPECT_EQ(app.GetRoomId(), 44u);
    EXPECT_EQ(app.GetTableNo(), 12u);
    EXPECT_EQ(app.GetSeatRecord(1)->nUserId, ME);
    EXPECT_EQ(app.GetSeatRecord(0)->nUserId, 600u);
    // A chair outside 0-7 is no seat; the count is of the records kept.
    EXPECT_EQ(app.GetTablePlayerCount(), 2u);
    EXPECT_EQ(app.GetOnlookerRecord(0)->nUserId, 700u);
    EXPECT_EQ(app.GetOnlookerRecord(1)->nUserId, 701u);
    EXPECT_EQ(app.GetTableRecord().nOnlookerCount, 2u);
}

TEST_F(HallEnterDataTest, HiddenPlayersAreDroppedInRoomsThatHideThem)
{
    const PlayerRecord seated[] = {Seated(ME, MY_CHAIR, PLAYER_KIND_HIDDEN),
                                   Seated(600, 0, PLAYER_KIND_HIDDEN), Seated(602, 2)};
    struct Case
    {
        u32 nConfig;
        u32 nKept;
    };
    // Two of the three players are hidden. ROOM_CONFIG_64 by itself drops 600 but spares 501, the
    // user's own record, which leaves 2. With ROOM_CONFIG_2 beside it, or with neither flag,
    // nobody is dropped and 3 remain.
    for (const Case test : {Case{ROOM_CONFIG_64, 2}, Case{ROOM_CONFIG_64 | ROOM_CONFIG_2, 3}, Case{0, 3}})
    {
        TestFrameApp fresh;
        fresh.GetCommandLineFields().nUserId = static_cast<i32>(ME);
        fresh.GetCommandLineFields().nChair = static_cast<i32>(MY_CHAIR);
        room.nConfig = test.nConfig;
        ASSERT_TRUE(fresh.StoreHallTableData(Build(seated))) << test.nConfig;
        EXPECT_EQ(fresh.GetTablePlayerCount(), test.nKept) << test.nConfig;
        // My own record stays whatever its kind.
        EXPECT_EQ(fresh.GetSeatRecord(1)->nUserId, ME);
        EXPECT_EQ(fresh.GetSeatRecord(0)->nUserId, test.nKept == 2 ? 0u : 600u) << test.nConfig;
    }
}

TEST_F(HallEnterDataTest, TheHallListIsTerminatedBeforeItIsSplit)
{
    room.nHasHallList = 1;
    const PlayerRecord seated[] = {Seated(ME, MY_CHAIR)};
    // 360 bytes without a terminator: the last field ends at the list's end.
    std::string list = "新手|熟手||ignored";
    std::vector<u8> data = Build(seated, {}, list);
    ASSERT_TRUE(app.StoreHallTableData(data));
    EXPECT_EQ(app.GetListText(0), "新手");
    EXPECT_EQ(app.GetListText(1), "熟手");
    EXPECT_EQ(app.GetListText(2), "");
    // The empty third field ends the list, so the text after it is not taken as a fourth.
    EXPECT_EQ(app.GetListText(3), "");

    // 350 letters, a bar and nine more letters fill the 360 bytes, so the j is cut off and the
    // second text is abcdefghi.
    list = std::string(350, 'x') + "|abcdefghij";
    data = Build(seated, {}, list);
    ASSERT_EQ(data.size(), HALL_TABLE_HEAD_SIZE + 320 + HALL_LIST_SIZE);
    ASSERT_TRUE(app.StoreHallTableData(data));
    EXPECT_EQ(app.GetListText(0), std::string(350, 'x'));
    EXPECT_EQ(app.GetListText(1), "abcdefghi");
}

TEST_F(HallEnterDataTest, DataShorterThanItAnnouncesIsRefusedWhole)
{
    // This flag makes the list part of the announced size, so the head and all three 320-byte
    // records without a list are still too short.
    room.nHasHallList = 1;
    const PlayerRecord seated[] = {Seated(ME, MY_CHAIR), Seated(600, 0)};
    const PlayerRecord onlookers[] = {Seated(700, 2)};
    const std::vector<u8> whole = Build(seated, onlookers, "a|b");
    for (const std::size_t nSize : {whole.size() - 1, HALL_TABLE_HEAD_SIZE + 320 * 3, HALL_TABLE_HEAD_SIZE,
                                    std::size_t{443}, std::size_t{0}})
    {
        EXPECT_FALSE(app.StoreHallTableData(std::span(whole).first(nSize))) << nSize;
        EXPECT_EQ(app.GetRoomId(), 0u);
        EXPECT_EQ(app.GetSeatRecord(1)->nUserId, 0u);
        EXPECT_EQ(app.GetOnlookerRecord(0)->nUserId, 0u);
        EXPECT_EQ(app.GetListText(0), "");
    }
    // Counts that no payload can hold.
    std::vector<u8> huge = whole;
    // At 320 bytes a record this count needs 687194767040 bytes. A signed 32-bit product would
    // wrap to -320 and slip past a plain size comparison.
    const u32 nHuge = 0x7FFFFFFF;
    std::memcpy(huge.data() + sizeof(RoomRecord) + 8, &nHuge, 4);
    EXPECT_FALSE(app.StoreHallTableData(huge));
    EXPECT_TRUE(app.StoreHallTableData(whole));
}

TEST_F(HallEnterDataTest, MyRecordMustBeThereAsTheCommandLineSaysIAm)
{
    const PlayerRecord without[] = {Seated(600, 0)};
    EXPECT_FALSE(app.StoreHallTableData(Build(without)));
    const PlayerRecord otherChair[] = {Seated(ME, 2)};
    EXPECT_FALSE(app.StoreHallTableData(Build(otherChair)));
    // The right id and chair are not enough: the onlooking mark in the record has to equal the one
    // on the command line, so the payload refused here is accepted once nLookOn is 1.
    PlayerRecord onlooking = Seated(ME, MY_CHAIR);
    onlooking.nLookOn = 1;
    EXPECT_FALSE(app.StoreHallTableData(Build(std::span(&onlooking, 1))));
    app.GetCommandLineFields().nLookOn = 1;
    EXPECT_TRUE(app.StoreHallTableData(Build(std::span(&onlooking, 1))));
}

TEST_F(HallEnterDataTest, TextsThatFillTheirFieldsAreEndedInsideThem)
{
    PlayerRecord me = Seated(ME, MY_CHAIR);
    // 31 single bytes and the lead byte of a character: no terminator anywhere.
    std::memset(me.szNickname, 'n', sizeof(me.szNickname));
    // The terminator takes the last byte of the field and so removes the lone lead byte too,
    // leaving 31 whole letters.
    me.szNickname[31] = static_cast<char>(0xB0);
    std::memset(me.szMark, 'm', sizeof(me.szMark));
    ASSERT_TRUE(app.StoreHallTableData(Build(std::span(&me, 1))));
    EXPECT_EQ(GetTextField(app.GetSeatRecord(1)->szNickname), std::string(31, 'n'));
    EXPECT_EQ(GetTextField(app.GetSeatRecord(1)->szMark), std::string(15, 'm'));
    EXPECT_EQ(app.GetSeatRecord(1)->szNickname[31], '\0');
}

TEST_F(HallEnterDataTest, MatchDataPutsMeAtChairZero)
{
    HallMatchData match;
    match.room.nRoomId = 8;
    match.table.nTableNo = 5;
    // The record says chair 3 and the fixture's command line says chair 1, yet in a match the user
    // is stored at seat 0 and GetMyChair answers 0.
    match.me = Seated(ME, 3);
    SetTextField(match.extension.szRoomName, "周末赛");
    const std::vector<u8> data(RecordBytes(match).begin(), RecordBytes(match).end());
    ASSERT_FALSE(app.StoreHallMatchData(std::span(data).first(data.size() - 1)));
    EXPECT_EQ(app.GetRoomId(), 0u);
    ASSERT_TRUE(app.StoreHallMatchData(data));
    EXPECT_EQ(app.GetRoomId(), 8u);
    EXPECT_EQ(app.GetTableNo(), 5u);
    EXPECT_EQ(app.GetSeatRecord(0)->nUserId, ME);
    EXPECT_EQ(app.GetMyChair(), 0);
    EXPECT_EQ(GetTextField(app.GetMatchExtension().szRoomName), "周末赛");
}

} // namespace
