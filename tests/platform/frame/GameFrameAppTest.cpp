/*
 * Feeds server records and replies straight into the application and checks the state they leave,
 * without a connection or a main window. Byte records are built word by word, given to an Apply or
 * On call, and read back through the seat, server and round-history getters. The application also
 * reports changes to a recording view and to recording objects found through the engine's module,
 * so the tests compare the exact calls and event codes. Records that are too short must be refused
 * with the state unchanged, and many tests cut a good record to show it. Match mode sends results
 * to the server records, while ordinary games send them to the seat records.
 */
#include "platform/frame/GameFrameApp.h"

#include "engine/objects/ObjectModule.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/MessageTarget.h"
#include "platform/frame/AdvertBarCommands.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/InputBarCommands.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SidePanelCommands.h"
#include "platform/frame/UserListBarCommands.h"
#include "tests/engine/objects/ObjectTestFixture.h"
#include "tests/platform/frame/FrameTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// The application takes a seat with this id as its own, which is how records can move it to
// another chair.
constexpr i32 MY_USER_ID = 501;

// The application with a view whose play area and side panel are registered objects, and the
// side panel's bars that the updates talk to.
class GameFrameAppTest : public engine::test::ObjectModuleFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as AddNamed needs the module it provides.
        ObjectModuleFixture::SetUp();
        pPanel = AddNamed("SubSystem");
        pMainGame = AddNamed("MainGame");
        pAdvertBar = AddNamed("AdvertBar");
        pUserList = AddNamed("UserListBar");
        view.SetChildren(pMainGame, pPanel);
        app.pView = &view;
        // Set for each test, since the calls that look for the player's own seat compare ids with
        // this field.
        app.GetCommandLineFields().nUserId = MY_USER_ID;
    }

    // The module takes ownership of the new object, and the returned pointer is only borrowed. The
    // cast holds because the object was created as a RecordingObject in the same statement.
    RecordingObject* AddNamed(std::string_view name)
    {
        auto* pObject =
            static_cast<RecordingObject*>(pModule->AddObject(std::make_unique<RecordingObject>(), nullptr));
        pObject->SetName(name);
        return pObject;
    }

    // Returns the event codes in the order they arrived, so comparing the vectors checks count and
    // order as well as the codes.
    static std::vector<u32> Codes(const RecordingObject& object)
    {
        std::vector<u32> codes;
        for (const engine::EngineEvent& event : object.events)
            codes.push_back(event.nCode);
        return codes;
    }

    TestFrameApp app;
    RecordingView view;
    // Borrowed from the module. They must not be deleted here.
    RecordingObject* pPanel = nullptr;
    RecordingObject* pMainGame = nullptr;
    RecordingObject* pAdvertBar = nullptr;
    RecordingObject* pUserList = nullptr;
};

// The counters that lie close together get different values (10, 11, 12 and 33), so two fields
// copied into each other's place would show.
TEST_F(GameFrameAppTest, ConversionACarriesEveryTableField)
{
    PlayerRecord player = MakePlayer(44, "nick", "mark", 3);
    player.nFlags = 0x1001;
    player.nKind = 12;
    player.nTableNo = 9;
    player.nSex = 100;
    player.nCarriedValue = 101;
    player.nCharacterId = 102;
    player.nNetSpeed = 55;
    player.nSilver = -7;
    player.nLevelIndex = 4;
    player.nScore = -300;
    player.nDisconnections = 2;
    player.nWon = 10;
    player.nLost = 11;
    player.nDrawn = 12;
    player.nPlayed = 33;
    player.nRawExperience = 600;
    player.nExperience = 999; // no field of the table layout
    TablePlayerRecord table;
    // The filler is there to be found again at the end: the conversion must write only the fields
    // it knows and must not clear the target first.
    std::fill(std::begin(table.unused120), std::end(table.unused120), u8{0xEE});
    app.ConvertPlayerRecordA(table, player);

    EXPECT_EQ(table.nUserId, 44u);
    EXPECT_EQ(table.nFlags, 0x1001u);
    EXPECT_EQ(table.nKind, 12u);
    EXPECT_EQ(table.nTableNo, 9u);
    EXPECT_EQ(table.nChair, 3u);
    EXPECT_EQ(table.nSex, 100u);
    EXPECT_EQ(table.nCarriedValue, 101u);
    EXPECT_EQ(table.nNetSpeed, 55u);
    EXPECT_EQ(table.nCharacterId, 102u);
    EXPECT_EQ(GetTextField(table.szNickname), "nick");
    EXPECT_EQ(GetTextField(table.szMark), "mark");
    EXPECT_EQ(table.nSilver, -7);
    EXPECT_EQ(table.nLevelIndex, 4u);
    EXPECT_EQ(table.nScore, -300);
    EXPECT_EQ(table.nDisconnections, 2u);
    EXPECT_EQ(table.nWon, 10u);
    EXPECT_EQ(table.nLost, 11u);
    EXPECT_EQ(table.nDrawn, 12u);
    EXPECT_EQ(table.nPlayed, 33u);
    EXPECT_EQ(table.nRawExperience, 600u);
    // Fields not named keep their value.
    EXPECT_EQ(table.unused120[0], 0xEE);
}

// Experience is the raw value divided by 60 as a signed number, with the fraction dropped: 119
// gives 1, 60 gives 1 and 59 gives 0. 0xFFFFFF88 is -120 and gives -2, where an unsigned division
// would give 71582786. The level name is looked up by index in the list texts, and index 6, which
// has none, gives an empty name.
TEST_F(GameFrameAppTest, ConversionBNamesTheLevelAndDerivesExperience)
{
    app.SetListText(5, "Master");
    struct Case
    {
        u32 nLevelIndex;
        u32 nRawExperience;
        const char* pszLevelName;
        i32 nExperience;
    };
    for (const Case& c : {Case{5, 119, "Master", 1}, Case{6, 60, "", 1}, Case{5, 59, "Master", 0},
                          Case{5, 0xFFFFFF88u, "Master", -2}})
    {
        TablePlayerRecord table = MakeSeat(44, "nick", 2);
        // Nineteen characters, longer than the field, so the text is already cut when it is stored
        // in the table record.
        SetTextField(table.szMark, "0123456789abcdefXYZ");
        table.nLevelIndex = c.nLevelIndex;
        table.nRawExperience = c.nRawExperience;
        table.nSilver = 1234;
        PlayerRecord player;
        // The table layout has no such field, so the 77 must outlive the conversion.
        player.nAskBlock = 77;
        app.ConvertPlayerRecordB(player, table);
        EXPECT_EQ(GetTextField(player.szLevelName), c.pszLevelName) << c.nLevelIndex;
        EXPECT_EQ(player.nExperience, c.nExperience) << c.nRawExperience;
        EXPECT_EQ(player.nUserId, 44u);
        EXPECT_EQ(player.nChair, 2u);
        EXPECT_EQ(player.nSilver, 1234);
        EXPECT_EQ(player.nRawExperience, c.nRawExperience);
        // The table layout's mark field holds 15 characters and its terminator.
        EXPECT_EQ(GetTextField(player.szMark), "0123456789abcde");
        EXPECT_EQ(player.nAskBlock, 77u);
    }
}

// The compact record brings its own level name, so no list text is needed. Experience keeps its
// old 9, although conversion B would make 2 of the raw value 120.
TEST_F(GameFrameAppTest, ConversionCCopiesTheLevelNameAndLeavesExperience)
{
    CompactPlayerRecord compact;
    compact.nUserId = 12;
    compact.nChair = 1;
    compact.nCharacterId = 3;
    SetTextField(compact.szNickname, "c");
    SetTextField(compact.szLevelName, "Lv");
    compact.nScore = 40;
    compact.nPlayed = 4;
    compact.nRawExperience = 120;
    PlayerRecord player;
    player.nExperience = 9;
    app.ConvertPlayerRecordC(player, compact);
    EXPECT_EQ(player.nUserId, 12u);
    EXPECT_EQ(player.nChair, 1u);
    EXPECT_EQ(player.nCharacterId, 3u);
    EXPECT_EQ(GetTextField(player.szLevelName), "Lv");
    EXPECT_EQ(player.nScore, 40);
    EXPECT_EQ(player.nPlayed, 4u);
    EXPECT_EQ(player.nRawExperience, 120u);
    EXPECT_EQ(player.nExperience, 9);
}

// A match round record: the enter record and n server records behind it.
std::vector<u8> MakeRoundRecord(u32 nRoom, u32 nField1, u32 nTable, u32 nCount,
                                const std::vector<ServerPlayerRecord>& servers)
{
    EnterRecord enter;
    enter.nRoomId = nRoom;
    enter.nField1 = nField1;
    enter.nTableNo = nTable;
    // The count is written as given and need not match the number of records appended, which lets
    // the tests build records that promise more players than they carry.
    enter.nPlayerCount = nCount;
    enter.nEliminationRound = 3;
    std::vector<u8> bytes;
    AppendRecordBytes(bytes, RecordBytes(enter));
    for (const ServerPlayerRecord& server : servers)
        AppendRecordBytes(bytes, RecordBytes(server));
    return bytes;
}

TEST_F(GameFrameAppTest, MatchRoundFillsTheSeatsFromItsServerRecords)
{
    *app.GetSeatRecord(3) = MakePlayer(99, "stale");
    ServerPlayerRecord other = MakeServerPlayer(600, "other");
    other.nSilver = 5000;
    other.nWon = 3;
    ServerPlayerRecord me = MakeServerPlayer(MY_USER_ID, "me");
    ASSERT_TRUE(app.SetEnterRecord(MakeRoundRecord(31, 77, 12, 2, {other, me})));

    EXPECT_EQ(app.GetRoomId(), 31u);
    EXPECT_EQ(app.GetEnterField1(), 77u);
    EXPECT_EQ(app.GetTableNo(), 12u);
    EXPECT_EQ(app.GetTablePlayerCount(), 2u);
    EXPECT_EQ(app.GetEnterRecord().nEliminationRound, 3u);
    EXPECT_EQ(app.GetServerRecord(1)->nUserId, static_cast<u32>(MY_USER_ID));
    EXPECT_EQ(app.GetUserName(600), "other");
    EXPECT_EQ(app.FindPlayer(600)->nSilver, 5000);
    EXPECT_EQ(app.FindPlayer(600)->nTableNo, 12u);
    EXPECT_EQ(app.FindPlayer(600)->nWon, 3u);
    EXPECT_FALSE(app.IsSeatTaken(3));
    // My own server record moves me to its chair and table.
    EXPECT_EQ(app.GetMyChair(), 1);
    EXPECT_EQ(app.GetCommandLineFields().nTableNo, 12);
}

// A count of 0 is valid with no server records at all, and it still clears the seats left from
// before.
TEST_F(GameFrameAppTest, MatchRoundWithoutPlayersEmptiesEverySeat)
{
    for (i32 nChair = 0; nChair < 4; ++nChair)
        *app.GetSeatRecord(nChair) = MakePlayer(10 + nChair, "x");
    ASSERT_TRUE(app.SetEnterRecord(MakeRoundRecord(1, 0, 2, 0, {})));
    for (i32 nChair = 0; nChair < 8; ++nChair)
        EXPECT_FALSE(app.IsSeatTaken(nChair)) << nChair;
}

TEST_F(GameFrameAppTest, ShortServerRecordsAreRefusedAndChangeNothing)
{
    *app.GetSeatRecord(0) = MakePlayer(10, "kept");
    app.GetRoomRecord().nRoomId = 5;
    const ServerPlayerRecord one = MakeServerPlayer(600, "one");
    // Each record is too short in its own way: an empty one; 243 zero bytes, whose count of 0 asks
    // for no players, so the enter record itself is incomplete; two players promised and one sent;
    // and eight needed but seven sent.
    const std::vector<std::vector<u8>> refused = {
        {},
        std::vector<u8>(243),
        MakeRoundRecord(31, 0, 12, 2, {one}),
        // A count beyond the seats is taken as 8: eight records must follow.
        MakeRoundRecord(31, 0, 12, 1000, {one, one, one, one, one, one, one}),
    };
    for (const std::vector<u8>& record : refused)
    {
        // The length is checked before anything is stored, so the room number and the seated
        // player outlast each refusal.
        EXPECT_FALSE(app.SetEnterRecord(record)) << record.size();
        EXPECT_EQ(app.GetRoomId(), 5u);
        EXPECT_EQ(app.GetUserName(10), "kept");
    }
    // The same count of 1000 passes once eight records follow, and the old player is then gone
    // from the table.
    EXPECT_TRUE(
        app.SetEnterRecord(MakeRoundRecord(31, 0, 12, 1000, std::vector<ServerPlayerRecord>(8, one))));
    EXPECT_EQ(app.GetUserName(10), "");
}

TEST_F(GameFrameAppTest, MatchRoundCountsNoMorePlayersThanSeats)
{
    const ServerPlayerRecord one = MakeServerPlayer(600, "one");
    ASSERT_TRUE(app.SetEnterRecord(MakeRoundRecord(31, 0, 12, 9, std::vector<ServerPlayerRecord>(8, one))));
    EXPECT_EQ(app.GetTablePlayerCount(), 8u);
    // The enter record itself keeps the server's word.
    EXPECT_EQ(app.GetEnterRecord().nPlayerCount, 9u);
}

// Notification 211028: word 1 table, word 2 count, the ids from word 3, the seats from byte 64.
std::vector<u8> MakeSeatList(u32 nTable, const std::vector<TablePlayerRecord>& seats, u32 nCount)
{
    // Three words take 12 bytes, so the ids start at byte 12.
    std::vector<u8> bytes = Words({0, nTable, nCount});
    for (const TablePlayerRecord& seat : seats)
        AppendWords(bytes, {seat.nUserId});
    // Pads with zeros up to the first seat. The gap from byte 12 to 64 has room for 13 ids, and
    // further ones would be cut off here.
    bytes.resize(64);
    for (const TablePlayerRecord& seat : seats)
        AppendRecordBytes(bytes, RecordBytes(seat));
    return bytes;
}

TEST_F(GameFrameAppTest, SeatListReplacesTheTableAndFindsMyChair)
{
    app.SetListText(2, "Gold");
    *app.GetSeatRecord(3) = MakePlayer(99, "stale");
    TablePlayerRecord first = MakeSeat(600, "first", 0);
    TablePlayerRecord mine = MakeSeat(MY_USER_ID, "me", 1);
    mine.nLevelIndex = 2;
    std::vector<u8> record = MakeSeatList(17, {first, mine}, 2);
    // Bytes behind the last seat do not make the record invalid. Only missing ones do, as the
    // shortened record below shows.
    record.insert(record.end(), {1, 2, 3}); // the game's start data
    ASSERT_TRUE(app.ApplySeatList(record));
    EXPECT_EQ(app.GetMyChair(), 1);
    EXPECT_EQ(app.GetCommandLineFields().nTableNo, 17);
    EXPECT_EQ(app.GetTableNo(), 17u);
    EXPECT_EQ(app.GetTablePlayerCount(), 2u);
    EXPECT_EQ(app.GetSeatPlayerName(0), "first");
    // The seats pass through the conversion that turns a level index into its list text, here
    // index 2.
    EXPECT_EQ(GetTextField(app.GetSeatRecord(1)->szLevelName), "Gold");
    EXPECT_FALSE(app.IsSeatTaken(3));

    std::vector<u8> shortRecord = MakeSeatList(18, {first, mine}, 2);
    // One byte missing from the second seat refuses the whole record, and table 17 stays in place
    // of 18.
    shortRecord.resize(shortRecord.size() - 1);
    EXPECT_FALSE(app.ApplySeatList(shortRecord));
    EXPECT_EQ(app.GetTableNo(), 17u);
    // Two words end before the count, so there is nothing to measure the rest against.
    EXPECT_FALSE(app.ApplySeatList(Words({0, 18})));
}

TEST_F(GameFrameAppTest, SeatEntriesSkipTheEntryOfMyOwnChair)
{
    // The chair is set by hand because this record is tested for what it leaves alone, not for
    // finding my seat.
    app.GetCommandLineFields().nChair = 1;
    *app.GetSeatRecord(1) = MakePlayer(MY_USER_ID, "as I was");
    std::vector<u8> record = Words({0, 0, 2});
    // The seats start at byte 60 in this record, not at 64 as in the seat list. The count is again
    // word 2.
    record.resize(60);
    AppendRecordBytes(record, RecordBytes(MakeSeat(600, "other", 0)));
    AppendRecordBytes(record, RecordBytes(MakeSeat(MY_USER_ID, "as the server says", 1)));
    ASSERT_TRUE(app.ApplySeatEntries(record));
    EXPECT_EQ(app.GetSeatPlayerName(0), "other");
    EXPECT_EQ(app.GetSeatPlayerName(1), "as I was");
    record.pop_back();
    EXPECT_FALSE(app.ApplySeatEntries(record));
}

TEST_F(GameFrameAppTest, TableUpdatePutsEachSeatAtItsOwnChair)
{
    *app.GetSeatRecord(0) = MakePlayer(99, "stale");
    // Word 2 is the table, 23, and word 4 the count, 3.
    std::vector<u8> record = Words({0, 0, 23, 2, 3});
    // Seats begin at byte 68 here.
    record.resize(68);
    AppendRecordBytes(record, RecordBytes(MakeSeat(600, "at three", 3)));
    // Chair 9 lies outside the table. The entry is passed over without refusing the record, though
    // the player count still includes it and stays 3.
    AppendRecordBytes(record, RecordBytes(MakeSeat(601, "nowhere", 9)));
    AppendRecordBytes(record, RecordBytes(MakeSeat(MY_USER_ID, "me", 2)));
    ASSERT_TRUE(app.ApplyTableUpdate(record));
    EXPECT_EQ(app.GetMyChair(), 2);
    EXPECT_EQ(app.GetTableNo(), 23u);
    EXPECT_EQ(app.GetCommandLineFields().nTableNo, 23);
    EXPECT_EQ(app.GetTablePlayerCount(), 3u);
    // The chair comes from the seat's own field and not from its place in the list: the first
    // entry sits at 3 and the last at 2.
    EXPECT_EQ(app.GetSeatPlayerName(3), "at three");
    EXPECT_EQ(app.GetSeatPlayerName(2), "me");
    EXPECT_FALSE(app.IsSeatTaken(0));
    EXPECT_EQ(app.FindPlayer(601), nullptr);

    // Leaves two seats of 136 bytes where the count says three, so the update is refused and the
    // seats of the last good one stay.
    record.resize(68 + 136 * 2);
    EXPECT_FALSE(app.ApplyTableUpdate(record));
    EXPECT_EQ(app.GetSeatPlayerName(3), "at three");
}

// The accepted reply carries the first 260 bytes (65 words) of my server record, followed directly
// by the match record.
TEST_F(GameFrameAppTest, AcceptedMatchEntryFillsMyServerRecordAndSeat)
{
    app.GetCommandLineFields().nTableNo = 4;
    ServerPlayerRecord server = MakeServerPlayer(MY_USER_ID, "me");
    server.nRankLevel = 6;
    server.nShownAfterRating = 111; // beyond the first 65 words: not sent
    MatchRecord match;
    match.nState = 100;
    match.nNextRankPoints = 2500;
    // Both iterators must point into the same bytes. This works because RecordBytes gives a view
    // of the record and not a copy of it.
    std::vector<u8> data(RecordBytes(server).begin(), RecordBytes(server).begin() + 260);
    AppendRecordBytes(data, RecordBytes(match));

    // With the last byte of the match record missing, nothing may happen: no chair is taken and
    // the view is not told.
    EXPECT_FALSE(app.OnEnterAccepted(std::span<const u8>(data).first(data.size() - 1)));
    EXPECT_EQ(app.GetMyChair(), -1);
    EXPECT_TRUE(view.calls.empty());

    ASSERT_TRUE(app.OnEnterAccepted(data));
    EXPECT_EQ(app.GetMyChair(), 0);
    EXPECT_EQ(app.GetServerRecord(0)->nRankLevel, 6u);
    // This field lies beyond the part that was sent. It is filled from the match record's
    // nNextRankPoints, so it reads 2500 and not the 111 set above.
    EXPECT_EQ(app.GetServerRecord(0)->nShownAfterRating, 2500u);
    EXPECT_EQ(app.GetMatchRecord().nState, 100);
    EXPECT_TRUE(app.IsMatchWaiting());
    EXPECT_EQ(app.GetSeatPlayerName(0), "me");
    // The reply names no table, so the seat takes the number from the command line fields.
    EXPECT_EQ(app.GetSeatRecord(0)->nTableNo, 4u);
    EXPECT_EQ(view.calls, std::vector<std::string>{"OnEnterGame"});
}

// New amounts are the record's base plus its change, whatever the seat held before: chair 0 gets
// 100 + 30 = 130 points although it had 999, and 1000 - 30 = 970 silver. In this room the sign of
// the score change decides the outcome, so 30 is a win, -10 a loss and 0 a draw.
TEST_F(GameFrameAppTest, GameResultSkipsMaskedChairsButRecordsTheirRound)
{
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        *app.GetSeatRecord(nChair) = MakePlayer(10 + nChair, "p");
        app.GetSeatRecord(nChair)->nScore = 999;
    }
    GameResultRecord result;
    const i32 scoreChange[4] = {30, -10, 5, 0};
    for (u32 s = 0; s < 4; ++s)
    {
        result.nScoreBase[s] = 100;
        result.nSilverBase[s] = 1000;
        result.nScoreChange[s] = scoreChange[s];
        // Silver moves against the score, so judging the round by the wrong one would swap wins
        // and losses.
        result.nSilverChange[s] = -scoreChange[s];
        result.nLevelIndex[s] = 7 + s;
        SetTextField(result.szLevelName[s], "after");
    }
    // Bit n of the mask stands for chair n, so this keeps chair 2, and the stored mask reads 4
    // below.
    result.nKeepMask = 1u << 2;
    ASSERT_TRUE(app.OnGameResult(RecordBytes(result)));

    const PlayerRecord& winner = *app.GetSeatRecord(0);
    EXPECT_EQ(winner.nScore, 130);
    EXPECT_EQ(winner.nSilver, 970);
    EXPECT_EQ(winner.nLevelIndex, 7u);
    EXPECT_EQ(GetTextField(winner.szLevelName), "after");
    EXPECT_EQ(winner.nPlayed, 1u);
    EXPECT_EQ(winner.nWon, 1u);
    EXPECT_EQ(app.GetSeatRecord(1)->nLost, 1u);
    EXPECT_EQ(app.GetSeatRecord(3)->nDrawn, 1u);
    // Chair 2 is masked: its record stays as it was, its round is still recorded.
    EXPECT_EQ(app.GetSeatRecord(2)->nScore, 999);
    EXPECT_EQ(app.GetSeatRecord(2)->nPlayed, 0u);
    EXPECT_EQ(app.GetRoundHistory().nScores[2][0], 5);
    EXPECT_EQ(app.GetRoundHistory().nTotals[0], 30);
    EXPECT_EQ(app.GetRoundHistory().nGameCount, 1u);
    EXPECT_EQ(app.GetGameResult().nKeepMask, 4u);

    // The exact event lists show that each bar is told once for the whole result, not once for
    // each seat.
    EXPECT_EQ(Codes(*pAdvertBar), std::vector<u32>{CAdvertBarCommands::CMD_ADVERT_REFRESH_SCORES});
    EXPECT_EQ(Codes(*pUserList), (std::vector<u32>{CUserListBarCommands::CMD_USERLIST_REFRESH,
                                                   CUserListBarCommands::CMD_USERLIST_CLEAR_LOOKON}));
    EXPECT_EQ(view.calls, std::vector<std::string>{"OpenBoardUser"});

    // A record cut to 431 bytes is refused.
    EXPECT_FALSE(app.OnGameResult(std::span<const u8>(RecordBytes(result)).first(431)));
}

TEST_F(GameFrameAppTest, GameResultJudgesSilverRoomsBySilverAndMatchesByServerRecords)
{
    *app.GetSeatRecord(0) = MakePlayer(10, "p");
    // With this option the silver change decides the outcome: the score rises by 50, but the 20
    // silver lost make it a loss, and -20 is what the round history records.
    app.GetRoomRecord().nOptions = ROOM_OPTION_SILVER;
    GameResultRecord result;
    result.nScoreChange[0] = 50;
    result.nSilverChange[0] = -20;
    result.nScoreBase[0] = 2147483600; // sums wrap as the server's words do
    ASSERT_TRUE(app.OnGameResult(RecordBytes(result)));
    EXPECT_EQ(app.GetSeatRecord(0)->nLost, 1u);
    // 2147483600 + 50 is 2147483650, which is past the largest signed 32-bit value and comes out
    // as -2147483646.
    EXPECT_EQ(app.GetSeatRecord(0)->nScore, static_cast<i32>(2147483650u));
    EXPECT_EQ(app.GetRoundHistory().nScores[0][0], -20);

    // From here on the result goes to the server record, where the score becomes 1000 + 7 = 1007.
    // The seat's count of games stays at the 1 it got from the first result.
    app.bMatchMode = true;
    result.nEntryCount = 1;
    result.nScoreBase[0] = 1000;
    result.nScoreChange[0] = 7;
    result.nSilverChange[0] = 3;
    ASSERT_TRUE(app.OnGameResult(RecordBytes(result)));
    EXPECT_EQ(app.GetServerRecord(0)->nListValue1, 1007u);
    EXPECT_EQ(app.GetServerRecord(0)->nSilver, 1003);
    EXPECT_EQ(app.GetSeatRecord(0)->nPlayed, 1u);
}

// The history has 30 columns for each seat. The 31st game goes to column (31 - 1) mod 30 = 0 and
// replaces the first, while column 29 still holds game 30. The totals keep the game that was
// overwritten: 1 + 2 + ... + 31 = 496.
TEST_F(GameFrameAppTest, RoundHistoryWrapsAfterThirtyGames)
{
    std::array<i32, MAX_SEATS> scores{};
    for (i32 nGame = 0; nGame < 31; ++nGame)
    {
        scores.fill(nGame + 1);
        app.AddRoundScores(scores);
    }
    const RoundHistory& history = app.GetRoundHistory();
    EXPECT_EQ(history.nGameCount, 31u);
    EXPECT_EQ(history.nScores[0][0], 31);
    EXPECT_EQ(history.nScores[3][29], 30);
    EXPECT_EQ(history.nTotals[3], 31 * 32 / 2);
    // Only the seats of the game are kept.
    EXPECT_EQ(history.nScores[4][0], 0);
    app.ResetRoundHistory();
    EXPECT_EQ(app.GetRoundHistory().nGameCount, 0u);
    EXPECT_EQ(app.GetRoundHistory().nTotals[0], 0);
}

TEST_F(GameFrameAppTest, RankingExchangeSortPutsMyEntryFirstThenThePromoted)
{
    struct Case
    {
        std::vector<u32> ranks;
        std::vector<u32> users; // list order in, by user id
        // Takes effect only when nZone is not 0. The last two cases differ in the zone alone: with
        // 1 the first two listed lead, with 0 the rank decides by itself.
        u32 nPromoted;
        u32 nZone;
        std::vector<u32> expected; // user ids after the sort
    };
    // In the first case users 2 and 3 share rank 2. User 4 changes places with the entry at the
    // front, and the later exchanges leave 3 ahead of 2, where a stable sort would give 4, 2, 3,
    // 1. In the third case my entry leads in spite of having the worst rank, 6.
    const std::vector<Case> cases = {
        // Equal keys are never exchanged, yet the order of the 2s is not kept.
        {{3, 2, 2, 1}, {1, 2, 3, 4}, 0, 0, {4, 3, 2, 1}},
        {{1, 2, 2, 3}, {1, 2, 3, 4}, 0, 0, {1, 2, 3, 4}},
        {{5, 6, 1, 2}, {1, MY_USER_ID, 3, 4}, 0, 0, {MY_USER_ID, 3, 4, 1}},
        // The first two listed are promoted; they come before the rest.
        {{9, 8, 1, 2}, {1, 2, 3, 4}, 2, 1, {2, 1, 3, 4}},
        {{9, 8, 1, 2}, {1, 2, 3, 4}, 2, 0, {3, 4, 2, 1}},
    };
    for (const Case& c : cases)
    {
        // A reference into the application, so the sort works on these very entries and the new
        // order can be read back through it.
        MatchRanking& ranking = app.GetMatchRanking();
        ranking = {};
        ranking.head.nCount = static_cast<u32>(c.ranks.size());
        ranking.head.nPromoted = c.nPromoted;
        ranking.head.nPromotionZone = c.nZone;
        for (std::size_t i = 0; i < c.ranks.size(); ++i)
        {
            ranking.entries[i].nUserId = c.users[i];
            ranking.entries[i].nRank = c.ranks[i];
        }
        app.RefreshMatchRanking();
        std::vector<u32> order;
        for (std::size_t i = 0; i < c.ranks.size(); ++i)
            order.push_back(ranking.entries[i].nUserId);
        EXPECT_EQ(order, c.expected);
    }
    // Each refresh sends one event to the side panel and one to the play area, even when the order
    // did not change.
    EXPECT_EQ(Codes(*pPanel), std::vector<u32>(cases.size(), CSidePanelCommands::CMD_PANEL_MATCH_RANKING));
    EXPECT_EQ(Codes(*pMainGame), std::vector<u32>(cases.size(), CSidePanelCommands::CMD_PANEL_MATCH_RANKING));

    // An empty ranking sends nothing, so the number of events stays where the cases left it.
    app.GetMatchRanking().head.nCount = 0;
    app.RefreshMatchRanking();
    EXPECT_EQ(pPanel->events.size(), cases.size());
}

TEST_F(GameFrameAppTest, SilverPromptsOfferATransferOnlyWhereTheSafeBoxMayBeUsed)
{
    auto* pInputBar = AddNamed("InputBar");
    // Word 2 is the silver carried, 300, and word 3 the room's limit, 1000. The low prompt
    // therefore names 1000 - 300 = 700 missing. The same reply serves the high prompt, which shows
    // 300 - 1000 = -700 as the excess.
    const std::vector<u8> reply = Words({0, 0, 300, 1000});
    struct Case
    {
        bool bLow;
        u32 nConfig;
        const char* pszKind;
        const char* pszText;
        const char* pszEmote;
    };
    // The room's config bit decides between the two boxes: without it a plain notice appears, with
    // it a question whose OK leads to the transfer.
    const Case cases[] = {
        {true, 0, "gameover", "对不起，您的银子不够啦！", "qvf没钱"},
        {false, 0, "gameover", "客官，您的银子也太多了，快去存起来吧！", "qvf财神"},
        {true, ROOM_CONFIG_1000000, "confirm",
         "本房间最少需携带银子1000两\r\n您只携带了300两\r\n仍少了700两,是否从保险箱划银？", "qvf财神"},
        {false, ROOM_CONFIG_1000000, "confirm",
         "本房间最多可携带银子1000两\r\n您携带了300两\r\n仍超了-700两,是否将银子存入保险箱？", "qvf财神"},
    };
    app.GetRoomRecord().nOptions = ROOM_OPTION_SILVER;
    for (const Case& c : cases)
    {
        // The view collects boxes, so the list is emptied to let each case count its own.
        view.boxes.clear();
        app.GetRoomRecord().nConfig = c.nConfig;
        if (c.bLow)
            app.PromptCarrySilverLow(reply);
        else
            app.PromptCarrySilverHigh(reply);
        ASSERT_EQ(view.boxes.size(), 1u) << c.pszText;
        const ShownBox& box = view.boxes[0];
        EXPECT_EQ(box.kind, c.pszKind);
        EXPECT_EQ(box.text, c.pszText);
        EXPECT_EQ(box.emote, c.pszEmote);
        EXPECT_EQ(box.nCountdown, 10);
        EXPECT_FALSE(box.cancelEvent.has_value());
        if (box.kind == "confirm")
        {
            EXPECT_EQ(box.nStyle, 0x35u);
            // A fatal check, because the lines below read the event and must not do so when there
            // is none.
            ASSERT_TRUE(box.okEvent.has_value());
            EXPECT_EQ(box.okEvent->nTarget, pInputBar->GetId());
            EXPECT_EQ(box.okEvent->nCode, CInputBarCommands::CMD_INPUTBAR_SILVER_PROMPT);
            // The event carries the limit of 1000, not the difference of 700.
            EXPECT_EQ(box.okEvent->p1, 1000u);
        }
        else
        {
            EXPECT_EQ(box.nStyle, 0x30u);
        }
    }

    // An onlooker may not use the safe box: the plain box again.
    view.boxes.clear();
    // The config bit is still set from the last case, so only the onlooker flag can account for
    // the plain box.
    app.GetCommandLineFields().nLookOn = 1;
    app.PromptCarrySilverLow(reply);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].kind, "gameover");
}

TEST_F(GameFrameAppTest, SeatResultAndSeatValueUpdateTheSeatOfTheirChair)
{
    *app.GetSeatRecord(1) = MakePlayer(600, "p");
    // Word 1 is the chair and word 11 the level index. Words 6 and 8 add up to the score, 20 + 100
    // = 120, and words 7 and 9 to the silver, 300 + 1000 = 1300. None of these four is negative,
    // yet the game counts as lost, so the outcome is not read from their sign.
    std::vector<u8> result = Words({0, 1, 0, 0, 0, 0, 20, 300, 100, 1000, 0, 6});
    std::vector<u8> levelName(16, 'L'); // no terminator: the field's size ends it
    AppendRecordBytes(result, levelName);
    ASSERT_TRUE(app.ApplySeatResult(result));
    const PlayerRecord& seat = *app.GetSeatRecord(1);
    EXPECT_EQ(seat.nScore, 120);
    EXPECT_EQ(seat.nSilver, 1300);
    EXPECT_EQ(seat.nLevelIndex, 6u);
    // Sixteen letters fill the field with no room for a terminator, so the stored name is cut to
    // 15.
    EXPECT_EQ(GetTextField(seat.szLevelName), std::string(15, 'L'));
    EXPECT_EQ(seat.nPlayed, 1u);
    EXPECT_EQ(seat.nLost, 1u);
    // The twelve words need 48 bytes, so 47 are refused.
    EXPECT_FALSE(app.ApplySeatResult(std::span<const u8>(result).first(47)));
    // An empty chair, or one outside the table, changes nothing.
    EXPECT_TRUE(app.ApplySeatResult(Words({0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    // The chair arrives as an unsigned word from the server, and this value would be -1 if read as
    // signed. It must be caught before it is used as an index.
    EXPECT_TRUE(app.ApplySeatResult(Words({0, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(app.GetSeatRecord(1)->nPlayed, 1u);

    // Word 1 is the chair and word 4 the new silver, which replaces the old amount and is not
    // added to it.
    const std::vector<u8> value = Words({0, 1, 1, 0, 4321});
    ASSERT_TRUE(app.ApplySeatValue(value));
    EXPECT_EQ(app.GetSeatRecord(1)->nSilver, 4321);
    EXPECT_EQ(view.CountCalls("OnSafeBoxNotice"), 1);
    // The view receives the record as it came and can read further words from it.
    EXPECT_EQ(view.records.back(), value);
    app.bMatchMode = true;
    ASSERT_TRUE(app.ApplySeatValue(Words({0, 1, 1, 0, 55})));
    // In match mode the amount goes to the server record, and the seat keeps its 4321.
    EXPECT_EQ(app.GetServerRecord(1)->nSilver, 55);
    EXPECT_EQ(app.GetSeatRecord(1)->nSilver, 4321);
    ASSERT_TRUE(app.ApplySeatValue(Words({0, 1, 0, 0, 66}))); // word 2 = 0: nothing
    EXPECT_EQ(app.GetServerRecord(1)->nSilver, 55);
    EXPECT_FALSE(app.ApplySeatValue(Words({0, 1, 1, 0})));
    // Two notices for four calls: neither the record with a 0 in word 2 nor the short one reaches
    // the view.
    EXPECT_EQ(view.CountCalls("OnSafeBoxNotice"), 2);
}

TEST_F(GameFrameAppTest, SeatNicknamesRenameTakenSeatsAsFarAsTheRecordGoes)
{
    *app.GetSeatRecord(0) = MakePlayer(600, "old0");
    *app.GetSeatRecord(2) = MakePlayer(602, "old2");
    // Each chair has 52 bytes. The record holds two full names and ten bytes of a third, which is
    // used as far as it goes.
    std::vector<u8> names(52 * 2 + 10, 0);
    std::fill(names.begin(), names.begin() + 52, 'a');      // 52 bytes, no terminator
    std::fill(names.begin() + 52, names.begin() + 60, 'b'); // chair 1 is empty
    std::fill(names.begin() + 104, names.end(), 'c');       // chair 2 ends with the record
    app.ApplyAllSeats(names);
    // The seat's nickname field keeps 31 characters and a terminator, so the 52 letters are cut.
    EXPECT_EQ(app.GetSeatPlayerName(0), std::string(31, 'a'));
    EXPECT_FALSE(app.IsSeatTaken(1));
    EXPECT_EQ(app.GetSeatPlayerName(2), std::string(10, 'c'));
    EXPECT_EQ(view.CountCalls("BroadcastSeatNicknames"), 1);
    app.ApplyAllSeats({});
    // Even an empty record leads to a broadcast, although it renames nobody.
    EXPECT_EQ(view.CountCalls("BroadcastSeatNicknames"), 2);
}

TEST_F(GameFrameAppTest, LoginRepliesMarkTheGameAndTellTheView)
{
    app.OnLoginReply210200({});
    // The reply gives me chair 0 when none has been set.
    EXPECT_EQ(app.GetMyChair(), 0);
    EXPECT_FALSE(app.IsGamePlaying());
    // A chair that is already known must not be reset to 0 by the next reply.
    app.GetCommandLineFields().nChair = 3;
    app.OnLoginReply210210({});
    EXPECT_EQ(app.GetMyChair(), 3);
    EXPECT_TRUE(app.IsGamePlaying());
    // Cleared first, so that the flag checked below can only come from the third reply.
    app.ClearGamePlaying();
    app.OnLoginReply210220({});
    EXPECT_TRUE(app.IsGamePlaying());
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"OnLoginReply210200", "OnLoginReply210210", "OnLoginReply210220"}));
}

TEST_F(GameFrameAppTest, ChatAndBoxesGoToTheViewAndNowhereWithoutOne)
{
    EXPECT_EQ(app.AddChatMessage(" <c=255>hello\r\n"), 1);
    ASSERT_EQ(pPanel->events.size(), 1u);
    EXPECT_EQ(pPanel->events[0].nCode, CSidePanelCommands::CMD_PANEL_ADD_CHAT);
    // The text reaches the panel unchanged, with its leading space, colour tag and line end.
    EXPECT_EQ(pPanel->texts[0], " <c=255>hello\r\n");
    EXPECT_EQ(app.ShowQuestionBox8("t", "l", 1, 60, 1, "", "a", "b"), 1);
    EXPECT_EQ(view.boxes.back().kind, "link");

    // Without a view the calls return 0 and must not reach through the null pointer. The panel
    // still exists in the module, and its single event shows that nothing was sent to it by
    // another way.
    app.pView = nullptr;
    EXPECT_EQ(app.AddChatMessage("x"), 0);
    EXPECT_EQ(app.ShowConfirmBox("t", nullptr, nullptr, 5, 0, ""), 0);
    EXPECT_EQ(app.ShowMessageBox("t", 5, 0, ""), 0);
    EXPECT_EQ(app.GetMainGame(), nullptr);
    app.RefreshMatchRanking();
    app.RefreshUserList();
    EXPECT_EQ(pPanel->events.size(), 1u);
}

TEST_F(GameFrameAppTest, MatchSeatValueOnlyForChairsThatTakePart)
{
    app.GetServerRecord(2)->nTakesPart = 1;
    app.GetServerRecord(2)->nRankLevel = 14;
    // The chair takes part, but outside match mode the answer is still -1.
    EXPECT_EQ(app.GetMatchSeatValue(2), -1);
    app.bMatchMode = true;
    EXPECT_EQ(app.GetMatchSeatValue(2), 14);
    // Chair 1 exists but does not take part, and chair 8 is beyond the last seat. Both give the
    // same -1.
    EXPECT_EQ(app.GetMatchSeatValue(1), -1);
    EXPECT_EQ(app.GetMatchSeatValue(8), -1);
}

// The communication thread as a test sees it: it keeps the wait texts and frees their copies.
class WaitTextTarget final : public IMessageTarget
{
public:
    // wParam carries the address of a heap copy of the text. Returning true takes it over, so the
    // unique_ptr frees it here after the string has been copied. On a refusal the pointer is left
    // untouched and still belongs to the sender.
    bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam, host::MessageRelease) override
    {
        if (bRefusing)
            return false;
        std::unique_ptr<char[]> pText(reinterpret_cast<char*>(wParam));
        // A null wParam is the request to hide the tip. It is recorded as "(hide)" to tell it from
        // an empty text.
        posts.push_back({nMessage, pText ? std::string(pText.get()) : std::string("(hide)"), lParam});
        return true;
    }

    struct Post
    {
        u32 nMessage;
        std::string text;
        uintptr_t lParam;
    };
    std::vector<Post> posts;
    bool bRefusing = false;
};

TEST_F(GameFrameAppTest, StatusTipsGoToTheCommunicationThreadAsCopies)
{
    // No thread is set yet, so this tip is dropped and must not show up among the posts.
    app.ShowStatusTip("nobody listens", engine::Toggle::On);
    WaitTextTarget thread;
    CGameFrameApp::SetCommThread(&thread);
    app.ShowStatusTip("正在连接", engine::Toggle::On);
    app.ShowStatusTip("ignored", engine::Toggle::Off);
    app.ShowTip("十五秒", 15);
    thread.bRefusing = true;
    app.ShowStatusTip("refused copies are freed", engine::Toggle::On);
    // The pointer is static and the target is local to this test, so it has to be cleared before
    // the target goes away.
    CGameFrameApp::SetCommThread(nullptr);
    // Five tips were asked for and three arrived: the one before the thread was set and the
    // refused one are missing.
    ASSERT_EQ(thread.posts.size(), 3u);
    EXPECT_EQ(thread.posts[0].nMessage, WM_COMMTHREAD_WAIT_TEXT);
    EXPECT_EQ(thread.posts[0].text, "正在连接");
    // lParam carries the seconds of a timed tip. A status tip has no such limit and sends 0, while
    // the 15 passed to ShowTip arrives below.
    EXPECT_EQ(thread.posts[0].lParam, 0u);
    EXPECT_EQ(thread.posts[1].text, "(hide)");
    EXPECT_EQ(thread.posts[2].text, "十五秒");
    EXPECT_EQ(thread.posts[2].lParam, 15u);
}

TEST_F(GameFrameAppTest, ForcedExitIsOfferedTwiceAGameAndNeverInRoomsWithBit2)
{
    CGameTableData tableData;
    // Without table data there is no count to check, and the request is allowed.
    EXPECT_TRUE(app.CanRequestForcedExit());
    app.pTableData = &tableData;
    for (const u32 nMade : {0u, 1u, 2u, 5u})
    {
        tableData.SetForcedExitRequests(nMade);
        // Requests already made are compared with 2: 0 and 1 leave one to offer, 2 and 5 do not.
        EXPECT_EQ(app.CanRequestForcedExit(), nMade < 2) << nMade;
    }
    // Back to 0, so that the refusal below can come only from the room's config bit.
    tableData.SetForcedExitRequests(0);
    app.GetRoomRecord().nConfig = ROOM_CONFIG_2;
    EXPECT_FALSE(app.CanRequestForcedExit());
}

TEST_F(GameFrameAppTest, ReplayModeIsStandAloneAndUploadsNoReplay)
{
    app.GetEnterRecord().nReplayUpload = 1;
    EXPECT_TRUE(app.IsReplayUploadEnabled());
    app.SetReplayMode(engine::Toggle::On);
    EXPECT_TRUE(app.IsReplayMode());
    EXPECT_TRUE(app.IsStandAlone());
    // The enter record still asks for the upload, but replay mode overrides it.
    EXPECT_FALSE(app.IsReplayUploadEnabled());
    app.SetReplayMode(engine::Toggle::Off);
    EXPECT_FALSE(app.IsReplayMode());
    // Turning replay mode on also sets stand-alone mode, and turning it off does not take that
    // back.
    EXPECT_TRUE(app.IsStandAlone());
}

TEST_F(GameFrameAppTest, TheApplicationIsReachedThroughOnePointer)
{
    // Nothing in the test registers the application: constructing the fixture's member is enough
    // to make it the one that GetFrameApp returns, and its connection already points back to it.
    EXPECT_EQ(GetFrameApp(), &app);
    EXPECT_EQ(app.connection.GetApp(), &app);
}

} // namespace
