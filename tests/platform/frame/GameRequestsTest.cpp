/*
 * Drives a CGameConnection against a test server and checks both directions of the traffic: the
 * bytes a request puts on the wire, and what a reply does to the application's records, the
 * returned text and the recorded view calls. SetUpTable fills the application records from which
 * the requests are built, so it runs before anything is sent. RequestRecordTest walks one table of
 * cases and compares received records with records written field by field through Expect.
 * RequestResultTest queues a prepared answer first, makes the call, then looks at the return value
 * and the state left behind. UnawaitedSendTest works mostly without a connection and reads the day
 * log to see which failed sends leave a line there.
 */
#include "host/ByteWriter.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/MachineId.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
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

// These values all differ from one another, so a record with two of these fields swapped cannot
// compare equal to the expected bytes.
constexpr u32 ME = 501;
constexpr u32 OTHER = 600;
constexpr u32 MY_CHAIR = 2;
constexpr u32 TABLE = 7;
constexpr u32 ROOM = 33;
constexpr u32 GAME = 12;
// Login's record carries the word at 76 but not the one at 74, while EnterGame's carries both, one
// after the other. Two distinct values show which of them was written.
constexpr u32 ROOM_WORD_74 = 0x7474;
constexpr u32 ROOM_WORD_76 = 0x7676;
// Expected in EnterGame's record between the game and the room, and in MatchBeginAck's record
// between the user and the room.
constexpr u32 ENTER_FIELD_1 = 0x1111;
constexpr i32 MY_SILVER = 8000;

enum class Place
{
    Seated,
    Onlooker
};

// The table as every request case sees it: me at chair 2 of table 7 in room 33, seated or
// looking on, and another player at chair 0.
class RequestFixture : public ConnectionFixture
{
protected:
    // Must run before a request is made, because the requests take their ids, chair and look-on
    // state from the records filled here. Seated, my record goes to seat 2. As an onlooker it goes
    // to onlooker slot 4, and seat 2 belongs to someone else, so a request that took its player
    // from the seat would carry the wrong user.
    void SetUpTable(Place place)
    {
        HallCommandLine& line = app.GetCommandLineFields();
        line.nGameId = GAME;
        line.nUserId = ME;
        line.nChair = MY_CHAIR;
        line.nLookOn = place == Place::Onlooker ? 1 : 0;
        SetTextField(line.szGameName, "四川麻将");
        RoomRecord& room = app.GetRoomRecord();
        room.nRoomId = ROOM;
        // SafeBoxSave and SafeBoxTake depend on the room options: with nOptions at 0 they return
        // false without sending anything.
        room.nOptions = ROOM_OPTION_SILVER;
        // Several cases rest on this configuration. CheckSilverLimitRoom refuses locally when it
        // finds ROOM_CONFIG_2 alone, and Login sends its head without my player record when the
        // whole configuration is 0.
        room.nConfig = ROOM_CONFIG_2 | ROOM_CONFIG_64 | ROOM_CONFIG_128 | ROOM_CONFIG_1000000;
        room.nWord74 = ROOM_WORD_74;
        room.nWord76 = ROOM_WORD_76;
        app.GetTableRecord().nTableNo = TABLE;
        app.bQuickCatch = true;
        app.SetEnterField1(ENTER_FIELD_1);

        PlayerRecord me = MakePlayer(ME, "我自己", "VIP", MY_CHAIR);
        // The member values from here on reappear as literals in the Login case, so a change here
        // needs the same change there. The wire order is not the order of these assignments: the
        // net speed 40, for one, is sent before the character id 0xC.
        me.nFlags = 0x1001;
        me.nKind = 3;
        me.nTableNo = TABLE;
        me.nSex = 0xA;
        me.nCarriedValue = 0xB;
        me.nCharacterId = 0xC;
        me.nNetSpeed = 40;
        me.nSilver = MY_SILVER;
        me.nLevelIndex = 5;
        me.nScore = -12;
        me.nDisconnections = 1;
        me.nWon = 20;
        me.nLost = 21;
        me.nDrawn = 22;
        me.nPlayed = 63;
        me.nRawExperience = 3600;
        me.nLookOn = line.nLookOn;
        *(place == Place::Seated ? app.GetSeatRecord(MY_CHAIR) : app.GetOnlookerRecord(4)) = me;
        *app.GetSeatRecord(0) = MakePlayer(OTHER, "other", "", 0);
        // The watched chair is taken by user 700, who is also the user named in the
        // SetLookOnPermission case.
        if (place == Place::Onlooker)
            *app.GetSeatRecord(MY_CHAIR) = MakePlayer(700, "watched", "", MY_CHAIR);
        // Keeps a copy that later changes to the application's records don't touch. The Login case
        // takes the expected nickname from it.
        m_myRecord = me;
    }

    // The next request that reached the server.
    TestGameServer::Request Next()
    {
        // A timeout is reported with EXPECT and not ASSERT, because the ASSERT macros return
        // without a value and can't be used in a function that returns one. The caller then goes
        // on with a request nobody filled, so its own checks fail too.
        TestGameServer::Request request;
        EXPECT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
        return request;
    }

    [[nodiscard]] bool IsOnlooker() const { return app.GetCommandLineFields().nLookOn != 0; }

    PlayerRecord m_myRecord;
};

// Expected records, written field by field from the tables of the protocol.
class Expect
{
public:
    // The writer appends to m_bytes, which is why m_bytes is declared ahead of m_writer: members
    // are constructed in the order of their declaration, whatever the initializer list says.
    Expect() : m_writer(m_bytes) {}
    Expect& U32(u32 nValue)
    {
        m_writer.WriteU32(nValue);
        return *this;
    }
    Expect& Zeros(std::size_t nBytes)
    {
        m_writer.WriteZeros(nBytes);
        return *this;
    }
    // The field takes nField bytes on the wire whatever the length of the text, so the fields
    // behind it keep their offsets.
    Expect& Text(std::string_view text, std::size_t nField)
    {
        m_writer.WriteFixedText(text, nField);
        return *this;
    }
    // The id belongs to the computer the test runs on and can't be a literal. It is asked for
    // through GetMachineId at the moment the record is built and takes 32 bytes.
    Expect& MachineId()
    {
        char szId[32] = {};
        GetMachineId(szId);
        return Text(szId, 32);
    }
    // The 16 bytes that open most table requests, in this order: user, room, table, chair.
    Expect& TableHead() { return U32(ME).U32(ROOM).U32(TABLE).U32(MY_CHAIR); }
    // Returns a copy, since the chains are built on a temporary Expect that is gone at the end of
    // the full expression.
    [[nodiscard]] std::vector<u8> Bytes() const { return m_bytes; }

private:
    std::vector<u8> m_bytes;
    host::ByteWriter m_writer;
};

// A head of 16 bytes and 16 zero bytes, 32 in all. Seven of the request cases share exactly this
// record, so on the wire they differ in the request code alone.
std::vector<u8> TableRequestBytes()
{
    return Expect().TableHead().Zeros(16).Bytes();
}

// Names the user the report is about first and the reporter, me, behind it. The fifth word is 1
// when the two differ. For user 600 at chair 0 the words are 600, 33, 7, 0, 1, 7, 2, 501; for
// myself they are 501, 33, 7, 2, 0, 7, 2, 501. With the machine id and 32 zero bytes the record
// has 96 bytes.
std::vector<u8> PlayerExitBytes(u32 nUser, u32 nChair)
{
    return Expect()
        .U32(nUser)
        .U32(ROOM)
        .U32(TABLE)
        .U32(nChair)
        .U32(nUser != ME ? 1 : 0)
        .U32(TABLE)
        .U32(MY_CHAIR)
        .U32(ME)
        .MachineId()
        .Zeros(32)
        .Bytes();
}

// Three words, the machine id and 32 zero bytes: 12 + 32 + 32 = 76 bytes. Opening the box and
// asking for its key both send this.
std::vector<u8> SafeBoxQueryBytes()
{
    return Expect().U32(ME).U32(GAME).U32(0).MachineId().Zeros(32).Bytes();
}

// Taking and saving share one layout of 112 bytes and are told apart by the request code and by
// nSave, 0 for a take and 1 for a save. A save carries 0 where a take carries its key. My carried
// silver, 8000, goes along behind the machine id.
std::vector<u8> SafeBoxTransferBytes(i32 nAmount, u32 nKey, u32 nSave, bool bSeated)
{
    return Expect()
        .U32(ME)
        .U32(GAME)
        .U32(ROOM)
        .U32(TABLE)
        .U32(MY_CHAIR)
        .U32(static_cast<u32>(nAmount))
        .U32(nKey)
        .Zeros(20)
        .MachineId()
        .U32(bSeated ? static_cast<u32>(MY_SILVER) : 0)
        .U32(nSave)
        .Zeros(24)
        .Bytes();
}

struct RequestCase
{
    // Becomes part of a GoogleTest name, so it must be unique in the table and consist of letters,
    // digits and underscores.
    const char* pszName;
    u32 nCode;
    bool bSeatedOnly; // onlookers never send it
    std::function<void(CGameConnection&)> send;
    std::function<std::vector<u8>(const PlayerRecord& me, bool bOnlooker)> expected;
};

// Makes texts that run past a limit. In the chat cases below 100 x's arrive as 61 in an 80-byte
// field. 60 y's followed by two Chinese characters arrive as the 60 y's alone, because a
// multi-byte character that doesn't fit whole is dropped instead of being split.
std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

// The table is a local static, built on the first call, so it is ready whenever the instantiation
// below asks for its size, with no dependence on the order in which globals are initialized. The
// test parameters are indexes into it.
const std::vector<RequestCase>& RequestCases()
{
    static const std::vector<RequestCase> cases = {
        {"QueryTableState", REQ_QUERY_GAME_RUNNING, false,
         [](CGameConnection& c) { (void)c.QueryTableState(); },
         [](const PlayerRecord&, bool) { return TableRequestBytes(); }},
        {"GetTableData", REQ_GET_TABLE_DATA, false, [](CGameConnection& c) { (void)c.GetTableData(); },
         [](const PlayerRecord&, bool) { return TableRequestBytes(); }},
        {"CheckSilverLimit", REQ_CHECK_SILVER_LIMIT, false,
         [](CGameConnection& c)
         {
             // The text and the return value are ignored in these cases, which look at the
             // outgoing bytes alone. RequestResultTest checks what comes back.
             std::string text;
             (void)c.CheckSilverLimit(text);
         },
         [](const PlayerRecord&, bool) { return TableRequestBytes(); }},
        {"CheckSilverLimitRoom", REQ_CHECK_SILVER_LIMIT_ROOM, true,
         [](CGameConnection& c)
         {
             std::string text;
             (void)c.CheckSilverLimitRoom(text);
         },
         [](const PlayerRecord&, bool) { return TableRequestBytes(); }},
        {"Ready", REQ_READY, false,
         [](CGameConnection& c)
         {
             std::string text;
             (void)c.Ready(text);
         },
         [](const PlayerRecord&, bool) { return TableRequestBytes(); }},
        {"MatchRoundReady", REQ_MATCH_ROUND_READY, false,
         [](CGameConnection& c)
         {
             std::string text;
             (void)c.MatchRoundReady(text);
         },
         [](const PlayerRecord&, bool) { return TableRequestBytes(); }},
        {"ChangeTable", REQ_CHANGE_TABLE, true,
         [](CGameConnection& c)
         {
             std::string text;
             (void)c.ChangeTable(text);
         },
         [](const PlayerRecord&, bool) { return TableRequestBytes(); }},
        {"Login", REQ_ENTER_TABLE_GAME, false,
         [](CGameConnection& c)
         {
             std::string text;
             (void)c.Login(text);
         },
         [](const PlayerRecord& me, bool bOnlooker)
         {
             // The head is 108 bytes: six words, the 32-byte machine id, then 52 bytes with the
             // look-on word, a 1 and the room's word at 76 among zeros. My own record of 136 bytes
             // follows, so the request has 244. The score of -12 travels as its two's complement,
             // 0xFFFFFFF4.
             return Expect()
                 .U32(ME)
                 .U32(0x1001)
                 .U32(GAME)
                 .U32(ROOM)
                 .U32(TABLE)
                 .U32(MY_CHAIR)
                 .MachineId()
                 .U32(bOnlooker ? 1 : 0)
                 .Zeros(12)
                 .U32(1)
                 .Zeros(12)
                 .U32(ROOM_WORD_76)
                 .Zeros(16)
                 // My own record in the table layout.
                 .U32(ME)
                 .U32(0x1001)
                 .U32(3)
                 .U32(TABLE)
                 .U32(MY_CHAIR)
                 .U32(0xA)
                 .U32(0xB)
                 .U32(40)
                 .U32(0xC)
                 .Text(GetTextField(me.szNickname), 32)
                 .Text("VIP", 16)
                 .U32(static_cast<u32>(MY_SILVER))
                 .U32(5)
                 .U32(static_cast<u32>(-12))
                 .U32(1)
                 .U32(20)
                 .U32(21)
                 .U32(22)
                 .U32(63)
                 .U32(3600)
                 .Zeros(16)
                 .Bytes();
         }},
        {"EnterGame", REQ_ENTER_MATCH_GAME, false,
         [](CGameConnection& c)
         {
             std::string text;
             (void)c.EnterGame(text);
         },
         [](const PlayerRecord&, bool bOnlooker)
         {
             // Unlike Login, this never appends my player record, yet it still takes the flags
             // 0x1001 from it. The size is 28 + 32 + 12 + 104 = 176 bytes.
             return Expect()
                 .U32(ME)
                 .U32(0x1001)
                 .U32(GAME)
                 .U32(ENTER_FIELD_1)
                 .U32(ROOM)
                 .U32(TABLE)
                 .U32(MY_CHAIR)
                 .MachineId()
                 .U32(bOnlooker ? 1 : 0)
                 .U32(ROOM_WORD_74)
                 .U32(ROOM_WORD_76)
                 .Zeros(104)
                 .Bytes();
         }},
        {"RequestAboutAnotherUser", REQ_REPORT_PLAYER_EXIT, false,
         [](CGameConnection& c) { (void)c.RequestAboutUser(OTHER, 0); },
         [](const PlayerRecord&, bool) { return PlayerExitBytes(OTHER, 0); }},
        {"RequestAboutMyself", REQ_REPORT_PLAYER_EXIT, false,
         [](CGameConnection& c) { (void)c.RequestAboutUser(ME, MY_CHAIR); },
         [](const PlayerRecord&, bool) { return PlayerExitBytes(ME, MY_CHAIR); }},
        {"LeaveTable", REQ_LEAVE_TABLE, false,
         [](CGameConnection& c)
         {
             // LeaveTable sends the same bytes as RequestAboutUser for myself; the request code
             // alone makes it a request to leave.
             std::string text;
             (void)c.LeaveTable(text, ME, MY_CHAIR);
         },
         [](const PlayerRecord&, bool) { return PlayerExitBytes(ME, MY_CHAIR); }},
        {"ChatMessageCutTo61", REQ_CHAT_MESSAGE, false,
         [](CGameConnection& c) { (void)c.ChatMessage(Repeat('x', 100)); },
         [](const PlayerRecord&, bool)
         { return Expect().TableHead().MachineId().Text(Repeat('x', 61), 80).Bytes(); }},
        {"SendChatKeepsWholeCharacters", REQ_SEND_CHAT, false,
         [](CGameConnection& c) { (void)c.SendChat(Repeat('y', 60) + "中文"); },
         [](const PlayerRecord&, bool)
         { return Expect().TableHead().MachineId().Text(Repeat('y', 60), 80).Bytes(); }},
        {"CallPlayer", REQ_CALL_PLAYER, false, [](CGameConnection& c) { (void)c.CallPlayer(OTHER); },
         [](const PlayerRecord&, bool) { return Expect().TableHead().U32(OTHER).U32(0).Zeros(16).Bytes(); }},
        {"SendTableValue", REQ_TABLE_VALUE, false, [](CGameConnection& c) { (void)c.SendTableValue(77); },
         [](const PlayerRecord&, bool) { return Expect().TableHead().U32(77).Zeros(16).Bytes(); }},
        {"ReportNetSpeed", REQ_REPORT_NET_DELAY, false, [](CGameConnection& c) { (void)c.ReportNetSpeed(); },
         [](const PlayerRecord&, bool) { return Expect().U32(ME).U32(0).U32(0).U32(0).Bytes(); }},
        {"MatchBeginAck", REQ_MATCH_BEGIN_ACK, false, [](CGameConnection& c) { (void)c.MatchBeginAck(); },
         [](const PlayerRecord&, bool)
         { return Expect().U32(ME).U32(ENTER_FIELD_1).U32(ROOM).U32(ROOM_WORD_76).Zeros(16).Bytes(); }},
        {"MatchListAction", REQ_MATCH_LIST_ACTION, false,
         [](CGameConnection& c) { (void)c.MatchListAction(5); },
         [](const PlayerRecord&, bool) { return Expect().U32(ROOM).U32(ME).U32(5).Zeros(20).Bytes(); }},
        {"MatchSignUp", REQ_MATCH_SIGN_UP, false, [](CGameConnection& c) { (void)c.MatchSignUp(); },
         [](const PlayerRecord&, bool) { return Expect().U32(ME).U32(GAME).U32(ROOM).Zeros(44).Bytes(); }},
        {"MatchGiveUp", REQ_MATCH_GIVE_UP, false, [](CGameConnection& c) { (void)c.MatchGiveUp(); },
         [](const PlayerRecord&, bool) { return Expect().U32(ME).U32(GAME).U32(ROOM).Zeros(44).Bytes(); }},
        {"AskLeaveWithSeventyBytes", REQ_ASK_LEAVE, false,
         [](CGameConnection& c) { (void)c.AskLeave(Repeat('r', 64) + "tail!!"); },
         [](const PlayerRecord&, bool)
         {
             // The 70 bytes given are cut to 64, so "tail!!" is lost, and the reason ends the
             // record without a terminating zero. The bytes are appended by hand behind the 20
             // bytes of head and zero word, which makes 84.
             const std::string reason = Repeat('r', 64);
             std::vector<u8> bytes = Expect().TableHead().U32(0).Bytes();
             bytes.insert(bytes.end(), reason.begin(), reason.end());
             return bytes;
         }},
        {"AnswerLeaveRequest", REQ_ANSWER_LEAVE, false,
         [](CGameConnection& c) { (void)c.AnswerLeaveRequest(OTHER, 1); },
         [](const PlayerRecord&, bool) { return Expect().TableHead().U32(OTHER).U32(1).Zeros(16).Bytes(); }},
        {"SetLookOnPermission", REQ_SET_VIEW_HAND_PERMISSION, false,
         [](CGameConnection& c) { (void)c.SetLookOnPermission(700, 1); },
         [](const PlayerRecord&, bool) { return Expect().TableHead().U32(700).U32(1).Zeros(16).Bytes(); }},
        {"OpenSafeBox", REQ_OPEN_SAFEBOX, true,
         [](CGameConnection& c)
         {
             // Only a seated player sends this one, although its record is the same as that of the
             // key query below, which an onlooker sends as well.
             std::string text;
             std::array<u32, 8> state{};
             (void)c.OpenSafeBox(text, state);
         },
         [](const PlayerRecord&, bool) { return SafeBoxQueryBytes(); }},
        {"QuerySafeBoxKey", REQ_QUERY_SAFEBOX_KEY, false,
         [](CGameConnection& c)
         {
             std::string text;
             std::array<u32, 6> challenge{};
             u32 nResult = 0;
             (void)c.QuerySafeBoxKey(text, challenge, nResult);
         },
         [](const PlayerRecord&, bool) { return SafeBoxQueryBytes(); }},
        {"SafeBoxTake", REQ_TAKE_SILVER, true,
         [](CGameConnection& c)
         {
             std::string text;
             (void)c.SafeBoxTake(text, 500, 1234);
         },
         [](const PlayerRecord&, bool) { return SafeBoxTransferBytes(500, 1234, 0, true); }},
        {"SafeBoxSave", REQ_SAVE_SILVER, true,
         [](CGameConnection& c)
         {
             std::string text;
             // The amount is a variable because SafeBoxSave takes it by reference and can
             // overwrite it from the reply.
             i32 nAmount = 300;
             u32 nResult = 0;
             (void)c.SafeBoxSave(text, nAmount, nResult);
         },
         [](const PlayerRecord&, bool) { return SafeBoxTransferBytes(300, 0, 1, true); }},
    };
    return cases;
}

// WithParamInterface is mixed in because the fixture already derives from ConnectionFixture. The
// parameter holds a case index and a place, so that the test body and the name generator look up
// the same table entry.
class RequestRecordTest : public RequestFixture,
                          public ::testing::WithParamInterface<std::tuple<std::size_t, Place>>
{
};

// Runs one case at one place. A request that is allowed there must arrive with its code and with
// exactly the expected bytes, length included.
TEST_P(RequestRecordTest, ReachesTheServerByteForByte)
{
    const auto [nCase, place] = GetParam();
    const RequestCase& c = RequestCases()[nCase];
    SetUpTable(place);
    ASSERT_TRUE(Connect());
    c.send(app.connection);
    if (place == Place::Onlooker && c.bSeatedOnly)
    {
        // Refused locally: the next request the server sees is the marker sent after it.
        std::string text;
        (void)app.connection.Ready(text);
        // Ready works as the marker because onlookers may send it. Had the refused request gone
        // out, it would have arrived first and its code would show up here. This proves the
        // absence without waiting for a timeout.
        EXPECT_EQ(Next().nCode, REQ_READY);
        return;
    }
    const TestGameServer::Request request = Next();
    EXPECT_EQ(request.nCode, c.nCode);
    EXPECT_TRUE(request.bKnownLength);
    EXPECT_EQ(request.data, c.expected(m_myRecord, place == Place::Onlooker));
}

// Range excludes its end, so the indexes run from 0 to the last entry, and each is combined with
// both places. An entry added to the table gets its two tests without a change here.
INSTANTIATE_TEST_SUITE_P(EveryRequest, RequestRecordTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, RequestCases().size()),
                                            ::testing::Values(Place::Seated, Place::Onlooker)),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, Place>>& info)
                         {
                             // Gives names such as LoginSeated and LoginOnlooker. GoogleTest needs
                             // them to be unique within the suite.
                             return std::string(RequestCases()[std::get<0>(info.param)].pszName) +
                                    (std::get<1>(info.param) == Place::Seated ? "Seated" : "Onlooker");
                         });

// Starts every test seated and connected, with a recording view attached, so that a test can queue
// an answer, make the call and read the view's calls, boxes and panel texts.
class RequestResultTest : public RequestFixture
{
protected:
    void SetUp() override
    {
        RequestFixture::SetUp();
        SetUpTable(Place::Seated);
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // live connection.
        ASSERT_TRUE(Connect());
        view.SetChildren(&mainGame, &sidePanel);
        app.pView = &view;
    }

    // Call this before the request it answers, since the calls under test evaluate the reply
    // before they return. Without data the reply consists of its result code alone.
    void Queue(u32 nCode, u32 nResult, std::vector<u8> data = {})
    {
        server.QueueAnswer(nCode, TestGameServer::Answer{nResult, std::move(data), 0, false});
    }

    RecordingView view;
    RecordingObject mainGame;
    RecordingObject sidePanel;
};

// Both calls look up my own player record first. With the seat emptied they return false with a
// text, and the server's empty request list shows that they stopped before sending.
TEST_F(RequestResultTest, LoginWithoutMyRecordSendsNothing)
{
    *app.GetSeatRecord(MY_CHAIR) = {};
    std::string text;
    EXPECT_FALSE(app.connection.Login(text));
    EXPECT_EQ(text, "对象不存在。");
    EXPECT_FALSE(app.connection.EnterGame(text));
    EXPECT_EQ(text, "对象不存在。");
    EXPECT_TRUE(server.GetRequests().empty());
}

TEST_F(RequestResultTest, LoginInARoomWithoutBit40SendsTheHeadAlone)
{
    app.GetRoomRecord().nConfig = 0;
    std::string text;
    (void)app.connection.Login(text);
    const TestGameServer::Request request = Next();
    // 24 bytes of ids, 32 of machine id and 52 for the rest of the head. The 136 bytes of my
    // player record are left out.
    EXPECT_EQ(request.data.size(), 108u);
    EXPECT_TRUE(request.bKnownLength);
}

// One connection logs in several times, and the state is carried from step to step: the unchanged
// name and buffer after the refused reply mean something only because the reply before it had set
// them.
TEST_F(RequestResultTest, LoginRepliesFillTheTableDataAndTheFlags)
{
    app.GetRoomRecord().nConfig |= ROOM_CONFIG_8;
    // Four bytes more than bufferA takes: the comparison below expects the first 16 and nothing
    // else.
    std::vector<u8> bytes(20, 0x5A);
    Queue(REQ_ENTER_TABLE_GAME, ERR_ENTERED_IDLE_TABLE, bytes);
    std::string text;
    ASSERT_TRUE(app.connection.Login(text));
    EXPECT_FALSE(app.HasJoinedRunningGame());
    EXPECT_EQ(app.bufferA, (std::vector<u8>{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,
                                            0x5A, 0x5A, 0x5A, 0x5A, 0x5A}));
    EXPECT_FALSE(app.IsGamePlaying());

    // A running game: the seats of the reply, then the game's data behind them.
    std::vector<u8> running = Words({0, 0, 2});
    running.resize(60);
    AppendRecordBytes(running, RecordBytes(MakeSeat(OTHER, "renamed", 0)));
    AppendRecordBytes(running, RecordBytes(MakeSeat(ME, "not me", MY_CHAIR)));
    running.insert(running.end(), {1, 2, 3});
    Queue(REQ_ENTER_TABLE_GAME, ERR_ENTERED_RUNNING_GAME, running);
    ASSERT_TRUE(app.connection.Login(text));
    EXPECT_TRUE(app.HasJoinedRunningGame());
    EXPECT_TRUE(app.IsGamePlaying());
    EXPECT_EQ(app.GetSeatPlayerName(0), "renamed");
    // The three bytes behind the seats land at the front of bufferB, and what follows them is 0.
    EXPECT_EQ(app.bufferB[0], 1);
    EXPECT_EQ(app.bufferB[2], 3);
    EXPECT_EQ(app.bufferB[3], 0);

    // A reply announcing more seats than it holds is refused: nothing is read from it.
    std::vector<u8> lying = Words({0, 0, 5});
    lying.resize(60 + 136 * 4, 0x41);
    Queue(REQ_ENTER_TABLE_GAME, ERR_ENTERED_RUNNING_GAME, lying);
    ASSERT_TRUE(app.connection.Login(text));
    EXPECT_EQ(app.GetSeatPlayerName(0), "renamed");
    EXPECT_EQ(app.bufferB[0], 1);

    // A count beyond the table's eight chairs is taken as eight.
    std::vector<u8> many = Words({0, 0, 1000});
    many.resize(60);
    for (u32 nChair = 0; nChair < 8; ++nChair)
        AppendRecordBytes(many, RecordBytes(MakeSeat(OTHER + nChair, "many", nChair)));
    many.push_back(4);
    Queue(REQ_ENTER_TABLE_GAME, ERR_ENTERED_RUNNING_GAME, many);
    ASSERT_TRUE(app.connection.Login(text));
    EXPECT_EQ(app.GetSeatUserId(7), OTHER + 7);
    EXPECT_EQ(app.bufferB[0], 4);

    // This result has no seats in front: the data goes to bufferB from its first byte. It also
    // takes back the joined flag that an earlier login had set.
    Queue(REQ_ENTER_TABLE_GAME, ERR_ENTERED_RUNNING_GAME_PLAIN, {9, 9});
    ASSERT_TRUE(app.connection.Login(text));
    EXPECT_FALSE(app.HasJoinedRunningGame());
    EXPECT_EQ(app.bufferB[0], 9);

    Queue(REQ_ENTER_TABLE_GAME, ERR_AUTH_FAILED);
    EXPECT_FALSE(app.connection.Login(text));
    EXPECT_EQ(text, "用户认证失败。");
    // Five accepted logins make five calls, the one with the refused seat data among them. The
    // failed authentication adds none.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"OnLoginReply210200", "OnLoginReply210210", "OnLoginReply210210",
                                        "OnLoginReply210210", "OnLoginReply210220"}));
}

TEST_F(RequestResultTest, RunningGameForAnOnlookerDoesNotJoinIt)
{
    // An onlooker's record is looked up among the onlookers, so my record is copied there; without
    // it Login would stop before sending.
    app.GetCommandLineFields().nLookOn = 1;
    *app.GetOnlookerRecord(0) = *app.GetSeatRecord(MY_CHAIR);
    Queue(REQ_ENTER_TABLE_GAME, ERR_ENTERED_RUNNING_GAME);
    std::string text;
    ASSERT_TRUE(app.connection.Login(text));
    EXPECT_FALSE(app.HasJoinedRunningGame());
}

TEST_F(RequestResultTest, MatchEntryRepliesReachTheirScreens)
{
    const std::pair<u32, const char*> replies[] = {
        {ERR_MATCH_NOT_SIGNED_UP, "ShowSignUpFee"},
        {ERR_MATCH_WASHED_OUT, "ShowWashedOut"},
        {ERR_MATCH_ENDED, "ShowMatchEnded"},
        {ERR_MATCH_LATE, "ShowMatchLate"},
        {ERR_MATCH_STARTED, "ShowMatchStarted"},
        {ERR_MATCH_SYSTEM_CANCEL, "ShowSystemCancelled"},
        {ERR_MATCH_SELF_CANCEL, "ShowSelfCancelled"},
        {ERR_MATCH_WAIT_SIGN_UP_CHECK, "ShowWaitSignUpCheck"},
        {ERR_MATCH_SYSTEM_REJECTED, "ShowSystemRejected"},
    };
    std::string text;
    for (const auto& [nResult, pszScreen] : replies)
    {
        view.calls.clear();
        Queue(REQ_ENTER_MATCH_GAME, nResult);
        EXPECT_TRUE(app.connection.EnterGame(text)) << nResult;
        EXPECT_EQ(view.calls, std::vector<std::string>{pszScreen}) << nResult;
    }
    // The refusal's text has no terminator: it ends with the reply.
    const std::string refusal = "比赛已满";
    // The braces pick the vector's iterator constructor, so the data is exactly the bytes of the
    // string, without the zero a C string would end with.
    Queue(REQ_ENTER_MATCH_GAME, ERR_ENTER_REFUSED_TEXT, {refusal.begin(), refusal.end()});
    EXPECT_TRUE(app.connection.EnterGame(text));
    EXPECT_EQ(app.enterFailures, std::vector<std::string>{refusal});

    // An accepted entry shorter than its records is refused by the application.
    view.calls.clear();
    // 100 bytes are too few and 328 are enough. The return value is true both times, so the
    // missing OnEnterGame call is the sign of the refusal.
    Queue(REQ_ENTER_MATCH_GAME, ERR_MATCH_ENTERED, std::vector<u8>(100));
    EXPECT_TRUE(app.connection.EnterGame(text));
    EXPECT_TRUE(view.calls.empty());
    Queue(REQ_ENTER_MATCH_GAME, ERR_MATCH_ENTERED, std::vector<u8>(328));
    EXPECT_TRUE(app.connection.EnterGame(text));
    EXPECT_EQ(view.calls, std::vector<std::string>{"OnEnterGame"});

    Queue(REQ_ENTER_MATCH_GAME, ERR_ENTER_FAILED_2);
    EXPECT_FALSE(app.connection.EnterGame(text));
    EXPECT_EQ(text, "进入游戏失败，请重新开始。");
}

TEST_F(RequestResultTest, SilverLimitAnswersPromptOrStopTheIdleTimer)
{
    // Starts with a leftover text to show that the call empties it.
    std::string text = "old";
    Queue(REQ_CHECK_SILVER_LIMIT, ERR_SILVER_BELOW_ROOM_MIN, Words({0, 0, 10, 500}));
    EXPECT_FALSE(app.connection.CheckSilverLimit(text));
    EXPECT_EQ(text, "");
    // No input bar on this panel: the prompt offers nothing.
    EXPECT_TRUE(view.boxes.empty());
    // With this bit cleared the same kind of answer does bring up a box, so the empty list above
    // comes from the room's configuration and not from the result code.
    app.GetRoomRecord().nConfig &= ~ROOM_CONFIG_1000000;
    Queue(REQ_CHECK_SILVER_LIMIT, ERR_SILVER_ABOVE_ROOM_MAX, Words({0, 0, 10, 500}));
    EXPECT_FALSE(app.connection.CheckSilverLimit(text));
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, "客官，您的银子也太多了，快去存起来吧！");
    Queue(REQ_CHECK_SILVER_LIMIT, ERR_OK);
    EXPECT_TRUE(app.connection.CheckSilverLimit(text));
    EXPECT_EQ(view.CountCalls("StopIdleLeaveTimer"), 1);
    // A result the check doesn't know counts as not passed.
    Queue(REQ_CHECK_SILVER_LIMIT, 4242);
    EXPECT_FALSE(app.connection.CheckSilverLimit(text));

    // The room check needs configuration bits 0x2 and 0x80.
    app.GetRoomRecord().nConfig = ROOM_CONFIG_2;
    EXPECT_FALSE(app.connection.CheckSilverLimitRoom(text));
    // Four requests for the four answered checks above: the room check returned false without
    // adding a fifth.
    EXPECT_EQ(server.GetRequests().size(), 4u);
}

TEST_F(RequestResultTest, LeaveTableRefusalsCarryTheirReasons)
{
    std::string text;
    Queue(REQ_LEAVE_TABLE, ERR_LEAVE_REFUSED_PLAYING);
    EXPECT_TRUE(app.connection.LeaveTable(text, ME, MY_CHAIR));
    EXPECT_EQ(text,
              "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)");
    // The reply's first word is the number of seconds and replaces the placeholder in the text.
    Queue(REQ_LEAVE_TABLE, ERR_LEAVE_WAIT_RANDOM_TABLE, Words({30}));
    EXPECT_TRUE(app.connection.LeaveTable(text, ME, MY_CHAIR));
    EXPECT_EQ(text, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 30 秒钟才能离开。");
    // Without the seconds the placeholder takes 0.
    Queue(REQ_LEAVE_TABLE, ERR_LEAVE_WAIT_RANDOM_TABLE, {1, 2});
    EXPECT_TRUE(app.connection.LeaveTable(text, ME, MY_CHAIR));
    EXPECT_EQ(text, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。");
    Queue(REQ_LEAVE_TABLE, ERR_OK);
    EXPECT_FALSE(app.connection.LeaveTable(text, ME, MY_CHAIR));
    EXPECT_EQ(text, "");
}

TEST_F(RequestResultTest, ChangeTableTooOftenWritesAChatLine)
{
    std::string text;
    Queue(REQ_CHANGE_TABLE, ERR_OK);
    EXPECT_TRUE(app.connection.ChangeTable(text));
    Queue(REQ_CHANGE_TABLE, ERR_CHANGE_TABLE_TOO_OFTEN);
    EXPECT_FALSE(app.connection.ChangeTable(text));
    // ASSERT, because the next two lines index the first entry.
    ASSERT_EQ(sidePanel.texts.size(), 1u);
    EXPECT_EQ(sidePanel.events[0].nCode, CMD_PANEL_ADD_CHAT);
    EXPECT_EQ(sidePanel.texts[0], " <z=kv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n");
}

// The return value says whether a game is running or whether table data came. The room options are
// replaced by the reply's word, 0x4 becoming 0x4004, but a reply of two bytes holds no whole word
// and leaves them alone.
TEST_F(RequestResultTest, QueryAndTableDataTakeWhatTheReplyHolds)
{
    app.GetRoomRecord().nOptions = 0x4;
    Queue(REQ_QUERY_GAME_RUNNING, ERR_GAME_RUNNING, Words({0x4004}));
    EXPECT_TRUE(app.connection.QueryTableState());
    EXPECT_EQ(app.GetRoomOptions(), 0x4004u);
    Queue(REQ_QUERY_GAME_RUNNING, ERR_OK, {1, 2});
    EXPECT_FALSE(app.connection.QueryTableState());
    EXPECT_EQ(app.GetRoomOptions(), 0x4004u);

    Queue(REQ_GET_TABLE_DATA, ERR_OK, std::vector<u8>(40, 7));
    EXPECT_TRUE(app.connection.GetTableData());
    EXPECT_EQ(app.bufferB[15], 7);
    Queue(REQ_GET_TABLE_DATA, ERR_OK);
    EXPECT_FALSE(app.connection.GetTableData());
}

TEST_F(RequestResultTest, SafeBoxOpenAndKeyFillWhatTheReplyHolds)
{
    std::string text;
    std::array<u32, 8> state{};
    // Filled with 99 so that words the reply doesn't cover can be told from words set to 0. Three
    // words arrive, and the last five keep their 99.
    state.fill(99);
    Queue(REQ_OPEN_SAFEBOX, ERR_OK, Words({1, 2, 3}));
    EXPECT_TRUE(app.connection.OpenSafeBox(text, state));
    EXPECT_EQ(state, (std::array<u32, 8>{1, 2, 3, 99, 99, 99, 99, 99}));
    Queue(REQ_OPEN_SAFEBOX, ERR_ROOM_PAUSED);
    EXPECT_FALSE(app.connection.OpenSafeBox(text, state));
    EXPECT_EQ(text, "该房间暂时关闭，请换一个房间。");

    std::array<u32, 6> challenge{};
    u32 nResult = 0;
    // Seven words for six places: the 10 at the end is dropped.
    Queue(REQ_QUERY_SAFEBOX_KEY, ERR_OK, Words({4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(app.connection.QuerySafeBoxKey(text, challenge, nResult));
    EXPECT_EQ(challenge, (std::array<u32, 6>{4, 5, 6, 7, 8, 9}));
    Queue(REQ_QUERY_SAFEBOX_KEY, ERR_OK);
    EXPECT_FALSE(app.connection.QuerySafeBoxKey(text, challenge, nResult));
    EXPECT_EQ(text, "操作失败！");
    // The result code is still ERR_OK although the call failed for want of data, so a caller must
    // go by the return value and not by nResult.
    EXPECT_EQ(nResult, ERR_OK);
}

// A refused transfer: the result code, the words of its reply and the text the player gets. The
// take and save tests both use it.
struct TransferCase
{
    u32 nResult;
    std::vector<u32> words;
    const char* pszText;
};

TEST_F(RequestResultTest, SafeBoxTakeTexts)
{
    // For the daily limit the first word is what was taken today and the second the limit. 40000
    // of 100000 leaves 60000 to name in the text; 100000 of 100000 leaves nothing and selects the
    // other sentence. The game's name comes from the command line fields, and a code without a
    // text of its own ends in the general failure text.
    const TransferCase cases[] = {
        {ERR_SILVER_NOT_ALLOWED, {}, "系统禁止在【四川麻将】里存放银子。"},
        {ERR_SILVER_NOT_ENOUGH, {}, "您的保险箱里的银子不够。"},
        {ERR_INVALID_PARAMETER, {}, "保护密码计算结果错误。"},
        {ERR_SAFEBOX_GAME_PLAYING, {}, "正在玩的游戏不能划帐。"},
        {ERR_SAFEBOX_GAME_READY, {}, "已经准备的游戏不能划帐。"},
        {ERR_ABOVE_ROOM_MAX_SILVER, {90000}, "高于房间最高银子限制【90000两】。"},
        {ERR_KEY_LOCKED, {}, "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。"},
        {ERR_DAILY_TAKE_LIMIT,
         {40000, 100000},
         "系统限定每日划入【四川麻将】不能超过100000两，\r\n今天您最多还可以划入60000两。"},
        {ERR_DAILY_TAKE_LIMIT,
         {100000, 100000},
         "系统限定每日划入【四川麻将】不能超过100000两，\r\n今天您已经超限，到明天才能划银。"},
        {ERR_SERVER_BUSY, {}, "服务器繁忙！"},
        {ERR_WRONG_PASSWORD, {}, "操作失败！"},
    };
    std::string text;
    for (const TransferCase& c : cases)
    {
        std::vector<u8> data;
        for (const u32 nWord : c.words)
            AppendWords(data, {nWord});
        Queue(REQ_TAKE_SILVER, c.nResult, data);
        EXPECT_FALSE(app.connection.SafeBoxTake(text, 100, 1));
        EXPECT_EQ(text, c.pszText) << c.nResult;
    }
    // A successful take reports a text of its own, while a successful save, tested below, leaves
    // the text empty.
    Queue(REQ_TAKE_SILVER, ERR_OK);
    EXPECT_TRUE(app.connection.SafeBoxTake(text, 100, 1));
    EXPECT_EQ(text, "银子已经成功划入您指定的游戏。");
}

TEST_F(RequestResultTest, SafeBoxSaveTextsAndTheAllowedAmount)
{
    const TransferCase cases[] = {
        {ERR_SILVER_NOT_ALLOWED, {}, "系统禁止在【四川麻将】里存放银子。"},
        {ERR_SILVER_NOT_ENOUGH, {}, "您的划帐数额超过现在拥有的金额。"},
        {ERR_SAFEBOX_GAME_PLAYING, {}, "正在玩的游戏不能划帐。"},
        {ERR_SAFEBOX_GAME_READY, {}, "已经准备的游戏不能划帐。"},
        {ERR_BELOW_ROOM_MIN_SILVER, {2000}, "低于房间最低银子限制【2000两】。"},
        {ERR_GIFT_MIN_BOUTS,
         {10},
         "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 10 局才能转出。"},
        {ERR_GIFT_MIN_MINUTES,
         {30},
         "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 30 分钟才能转出。"},
        {ERR_MAINTENANCE, {}, "非常抱歉，系统正在维护中，请稍候再操作。"},
    };
    std::string text;
    u32 nResult = 0;
    for (const TransferCase& c : cases)
    {
        std::vector<u8> data;
        for (const u32 nWord : c.words)
            AppendWords(data, {nWord});
        Queue(REQ_SAVE_SILVER, c.nResult, data);
        // Set anew for each case, since the call may write to it. These refusals must leave it at
        // 100; only the one about silver to keep, below, changes it.
        i32 nAmount = 100;
        EXPECT_FALSE(app.connection.SafeBoxSave(text, nAmount, nResult));
        EXPECT_EQ(text, c.pszText) << c.nResult;
        EXPECT_EQ(nResult, c.nResult);
        EXPECT_EQ(nAmount, 100);
    }

    // The allowed amount is what is held minus what must stay, kept between 0 and the largest i32.
    // 5000 - 2000 gives 3000, and 2000 - 5000 gives 0. In the last case 0xFFFFFFFF is read as -1,
    // so the difference would be 2147483648, one too many for an i32, and 2147483647 is expected.
    struct KeepCase
    {
        u32 nHeld;
        u32 nKeep;
        i32 nAllowed;
    };
    // What must stay above what is held allows nothing, never a negative amount.
    for (const KeepCase& c :
         {KeepCase{5000, 2000, 3000}, KeepCase{2000, 5000, 0}, KeepCase{0x7FFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF}})
    {
        Queue(REQ_SAVE_SILVER, ERR_GIFT_KEEP_SILVER, Words({c.nHeld, c.nKeep}));
        // The call returns false, yet it replaces the 100 with the amount the server would allow,
        // which the text names as well.
        i32 nAmount = 100;
        EXPECT_FALSE(app.connection.SafeBoxSave(text, nAmount, nResult));
        EXPECT_EQ(nAmount, c.nAllowed) << c.nHeld;
        EXPECT_EQ(text, "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出" +
                            std::to_string(c.nAllowed) + "两。(至少保留" +
                            std::to_string(static_cast<i32>(c.nKeep)) + "两)");
    }
    Queue(REQ_SAVE_SILVER, ERR_OK);
    i32 nAmount = 100;
    text = "old";
    EXPECT_TRUE(app.connection.SafeBoxSave(text, nAmount, nResult));
    EXPECT_EQ(text, "");
}

TEST_F(RequestResultTest, TransfersOutsideSafeBoxRoomsAreRefusedLocally)
{
    // Without the silver option both calls return false before anything is sent. They leave the
    // text as it was, so the caller gets no reason.
    app.GetRoomRecord().nOptions = 0;
    std::string text = "untouched";
    i32 nAmount = 5;
    u32 nResult = 0;
    EXPECT_FALSE(app.connection.SafeBoxSave(text, nAmount, nResult));
    EXPECT_FALSE(app.connection.SafeBoxTake(text, 5, 0));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(server.GetRequests().empty());
}

TEST_F(RequestResultTest, NotificationErrorReportCarriesTheHandlersTrace)
{
    // Gives the handler a last notification to remember. The report about 211700 must then name
    // 211011 and its 136 bytes as the one that came before.
    app.handler.AfterNotify(211011, std::vector<u8>(136));
    // Taken before the report so that its tick can be checked as a difference. The unsigned
    // subtraction stays right when the counter wraps, and a tick from before this point would turn
    // into a huge number and fail.
    const u32 nBefore = host::GetTickCount32();
    ASSERT_TRUE(app.connection.ReportNotifyError(211700, std::vector<u8>(10, 1)));
    const TestGameServer::Request request = Next();
    ASSERT_EQ(request.nCode, REQ_REPORT_NOTIFY_ERROR);
    ASSERT_TRUE(request.bKnownLength);
    NotifyErrorReport report;
    std::memcpy(RecordBytes(report).data(), request.data.data(), sizeof(report));
    EXPECT_EQ(report.nUserId, ME);
    EXPECT_EQ(report.nRoomId, ROOM);
    EXPECT_EQ(report.nTableNo, TABLE);
    EXPECT_EQ(report.nTableNoAgain, TABLE);
    EXPECT_EQ(report.nLookOn, 0u);
    EXPECT_EQ(report.nCode, 211700u);
    EXPECT_EQ(report.nLength, 10u);
    EXPECT_LE(report.nTick - nBefore, 60000u);
    EXPECT_EQ(report.nLastCode, 211011u);
    EXPECT_EQ(report.nLastLength, 136u);
    EXPECT_EQ(report.nLastTick, app.handler.GetLastTick());
    // The fields end at byte 52 and the other 76 of the 128 bytes are zero. The ten 1s of the
    // reported notification are not copied there; just their number is sent.
    EXPECT_EQ(std::vector<u8>(request.data.begin() + 52, request.data.end()), std::vector<u8>(76));
}

// A request sent without waiting has no caller that hears of its failure: the connection writes
// it to the day log, one line per request; a waited one tells its caller instead.
class UnawaitedSendTest : public RequestFixture
{
protected:
    // Doesn't connect, so that a test can choose between a failing and a working send. The log is
    // opened after the base fixture is set up and closed before it is torn down, because its file
    // is read from the fixture's folder.
    void SetUp() override
    {
        RequestFixture::SetUp();
        SetUpTable(Place::Seated);
        InitCommLog(LOG_PREFIX, COMMLOG_FLAG_FILE | COMMLOG_FLAG_CRLF);
    }
    void TearDown() override
    {
        FreeCommLog();
        RequestFixture::TearDown();
    }

    // Reads the file anew on each call, which lets a test compare the number of lines before and
    // after a send.
    [[nodiscard]] std::vector<std::string> LogLines() const
    {
        return ReadDayLogLines(folder.GetPath(), LOG_PREFIX);
    }

    static constexpr const char* LOG_PREFIX = "Sends";
};

TEST_F(UnawaitedSendTest, AFailedUnawaitedSendWritesOneLineNamingItsRequest)
{
    struct Case
    {
        u32 nCode;
        std::function<bool(CGameConnection&)> send;
    };
    // Requests whose failed send has to be logged. MatchRoundReady belongs here even though it
    // takes a text like the waited calls do.
    const Case cases[] = {
        {REQ_MATCH_BEGIN_ACK, [](CGameConnection& c) { return c.MatchBeginAck(); }},
        {REQ_SEND_CHAT, [](CGameConnection& c) { return c.SendChat("hi"); }},
        {REQ_CALL_PLAYER, [](CGameConnection& c) { return c.CallPlayer(static_cast<i32>(OTHER)); }},
        {REQ_MATCH_LIST_ACTION, [](CGameConnection& c) { return c.MatchListAction(OTHER); }},
        {REQ_ASK_LEAVE, [](CGameConnection& c) { return c.AskLeave("家里有事"); }},
        {REQ_ANSWER_LEAVE, [](CGameConnection& c) { return c.AnswerLeaveRequest(OTHER, 1); }},
        {REQ_MATCH_SIGN_UP, [](CGameConnection& c) { return c.MatchSignUp(); }},
        {REQ_REPORT_PLAYER_EXIT,
         [](CGameConnection& c) { return c.RequestAboutUser(static_cast<i32>(OTHER), 0); }},
        {REQ_MATCH_ROUND_READY,
         [](CGameConnection& c)
         {
             std::string text;
             return c.MatchRoundReady(text);
         }},
    };
    // Never connected: every send fails at once.
    for (const Case& c : cases)
    {
        // Counted again for each case, so that exactly one new line is demanded per failed send
        // and the last line can be taken as the one it wrote.
        const std::size_t nBefore = LogLines().size();
        EXPECT_FALSE(c.send(app.connection)) << c.nCode;
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), nBefore + 1) << c.nCode;
        EXPECT_NE(
            lines.back().find("request " + std::to_string(c.nCode) + " was not sent: 与服务器连接断开。"),
            std::string::npos)
            << lines.back();
    }

    // A waited request's caller has the text: nothing is logged for it.
    const std::size_t nBefore = LogLines().size();
    std::string text;
    EXPECT_FALSE(app.connection.LeaveTable(text, static_cast<i32>(ME), static_cast<i32>(MY_CHAIR)));
    EXPECT_EQ(text, "与服务器连接断开。");
    EXPECT_EQ(LogLines().size(), nBefore);
}

TEST_F(UnawaitedSendTest, ASentRequestLogsNothing)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(app.connection.MatchBeginAck());
    // Waits until the request has arrived, so the log is read after the send is over. Other lines
    // may be in it; just the failure message must be absent.
    EXPECT_EQ(Next().nCode, REQ_MATCH_BEGIN_ACK);
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find("was not sent"), std::string::npos) << line;
}

} // namespace
