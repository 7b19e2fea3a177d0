/*
 * Checks the lookups that the frame's data object answers from its seat, onlooker, room and match
 * records. The tests write straight into those records through the record getters and then ask the
 * query methods, so raw fields go in and derived answers come out. The fixture places one user in
 * both a seat and an onlooker record, which makes the order of the two searches visible. Other
 * cases cover ids and chairs that match no record, text fields without a terminator, and the
 * limits of the match states.
 */
#include "platform/frame/GameFrameData.h"

#include "platform/frame/RecordFields.h"
#include "tests/platform/frame/FrameTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Seat 1 holds user 7 (a member), onlooker 3 holds user 7 too (privileged) and onlooker 5
// holds user 9, a privileged onlooker with a mark.
class GameFrameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *data.GetSeatRecord(1) = MakePlayer(7, "seated", "", 1);
        data.GetSeatRecord(1)->nFlags = PLAYER_FLAG_MEMBER;
        // The two records of user 7 carry different words, 11 here and 22 for the onlooker, so the
        // value returned tells which record answered.
        data.GetSeatRecord(1)->nAskBlock = 11;
        *data.GetOnlookerRecord(3) = MakePlayer(7, "looking", "", 6);
        data.GetOnlookerRecord(3)->nFlags = PLAYER_FLAG_PRIVILEGED;
        data.GetOnlookerRecord(3)->nAskBlock = 22;
        *data.GetOnlookerRecord(5) = MakePlayer(9, "nine", "VIP", 5);
        data.GetOnlookerRecord(5)->nFlags = PLAYER_FLAG_PRIVILEGED | PLAYER_FLAG_MEMBER;
    }

    // GoogleTest builds a new fixture object for each test, so records changed in one test don't
    // reach the next.
    CGameFrameData data;
};

TEST_F(GameFrameDataTest, SeatedRecordAnswersBeforeTheOnlookerRecordExceptForPrivilege)
{
    EXPECT_TRUE(data.IsSeated(7));
    EXPECT_FALSE(data.IsOnlooker(7));
    EXPECT_EQ(data.FindPlayer(7), data.GetSeatRecord(1));
    EXPECT_EQ(data.GetUserName(7), "seated");
    EXPECT_EQ(data.GetChairOfUser(7), 1);
    EXPECT_EQ(data.GetAskBlockWord(7), 11u);
    // Only the seat record of user 7 has the member flag; an answer taken from onlooker 3 would be
    // false.
    EXPECT_TRUE(data.IsMember(7));
    // Privilege is the hall's word on onlookers: the onlooker record answers.
    EXPECT_TRUE(data.IsPrivileged(7));

    EXPECT_FALSE(data.IsSeated(9));
    EXPECT_TRUE(data.IsOnlooker(9));
    EXPECT_EQ(data.GetChairOfUser(9), 5);
    EXPECT_EQ(data.GetUserDisplayName(9), "nine[VIP]");
    EXPECT_TRUE(data.IsPrivileged(9));
}

TEST_F(GameFrameDataTest, UserIdsOfZeroOrLessFindNothingAmongEmptyRecords)
{
    // Every unused record carries id 0; a lookup of 0 must not find one of them.
    for (const i32 nUserId : {0, -1, -7, 12345})
    {
        // 12345 is a positive id that no record holds, so it takes the ordinary not-found path,
        // unlike 0 and the negative ids.
        EXPECT_EQ(data.FindPlayer(nUserId), nullptr) << nUserId;
        EXPECT_FALSE(data.IsSeated(nUserId)) << nUserId;
        EXPECT_FALSE(data.IsOnlooker(nUserId)) << nUserId;
        EXPECT_EQ(data.FindMatchPlayer(nUserId), nullptr) << nUserId;
        EXPECT_EQ(data.GetChairOfUser(nUserId), -1) << nUserId;
        EXPECT_FALSE(data.IsPrivileged(nUserId)) << nUserId;
        EXPECT_FALSE(data.IsMember(nUserId)) << nUserId;
        EXPECT_EQ(data.GetAskBlockWord(nUserId), 0u) << nUserId;
        EXPECT_EQ(data.GetUserName(nUserId), "") << nUserId;
    }
}

TEST_F(GameFrameDataTest, SeatNamesShowTheMarkOnlyWhenThereIsOne)
{
    *data.GetSeatRecord(2) = MakePlayer(8, "Zhang", "Boss", 2);
    EXPECT_EQ(data.GetSeatPlayerName(2), "Zhang");
    EXPECT_EQ(data.GetSeatDisplayName(2), "Zhang[Boss]");
    // Seat 1 has an empty mark, so the name must come without a trailing "[]".
    EXPECT_EQ(data.GetSeatDisplayName(1), "seated");
    EXPECT_EQ(data.GetSeatUserId(2), 8u);
    for (const i32 nChair : {-1, 8, 100})
    {
        // These chairs have no record, so the getters must give neutral answers instead of
        // following a null pointer.
        EXPECT_EQ(data.GetSeatUserId(nChair), 0u);
        EXPECT_FALSE(data.IsSeatTaken(nChair));
        EXPECT_EQ(data.GetSeatDisplayName(nChair), "");
        EXPECT_EQ(data.GetSeatRecord(nChair), nullptr);
    }
}

TEST_F(GameFrameDataTest, NamesWithoutTerminatorEndAtTheirField)
{
    // A hall record whose nickname and mark fill their fields to the last byte.
    PlayerRecord& record = *data.GetSeatRecord(3);
    record.nUserId = 30;
    std::fill(std::begin(record.szNickname), std::end(record.szNickname), 'n');
    std::fill(std::begin(record.szMark), std::end(record.szMark), 'm');
    // If a read ran past its own field into this one, the x's would show up in the name.
    std::fill(std::begin(record.szLevelName), std::end(record.szLevelName), 'x');
    // 32 n's, 16 m's and two brackets: 50 characters, with nothing lost from either field.
    EXPECT_EQ(data.GetUserDisplayName(30), std::string(32, 'n') + "[" + std::string(16, 'm') + "]");
}

TEST_F(GameFrameDataTest, RoomWordsAndMatchStates)
{
    RoomRecord& room = data.GetRoomRecord();
    room.nOptions = ROOM_OPTION_SILVER | ROOM_OPTION_EARLY_QUIT_FORBIDDEN;
    // Bits 2 and 128 are set while 8 and 64 stay clear, so a query that tested the wrong bit or
    // just a non-zero word would fail.
    room.nConfig = ROOM_CONFIG_2 | ROOM_CONFIG_128;
    SetTextField(room.szAreaName, "area");
    SetTextField(room.szPlaceName, "place");
    EXPECT_TRUE(data.IsSilverRoom());
    EXPECT_TRUE(data.IsEarlyQuitForbidden());
    EXPECT_TRUE(data.IsRoomConfig2());
    EXPECT_FALSE(data.IsRoomConfig8());
    EXPECT_FALSE(data.IsRoomConfig64());
    EXPECT_TRUE(data.IsRoomConfig128());
    EXPECT_EQ(data.GetAreaName(), "area");
    EXPECT_EQ(data.GetPlaceName(), "place");

    struct StateCase
    {
        i32 nState;
        bool bWaiting, bStarted, bOver;
    };
    // The values sit on both sides of each limit: 499 still waits, 500 and 599 are started, and
    // 600 is over while still counting as started.
    for (const StateCase& c : {StateCase{499, true, false, false}, StateCase{500, false, true, false},
                               StateCase{599, false, true, false}, StateCase{600, false, true, true}})
    {
        data.GetMatchRecord().nState = c.nState;
        EXPECT_EQ(data.IsMatchWaiting(), c.bWaiting) << c.nState;
        EXPECT_EQ(data.IsMatchStarted(), c.bStarted) << c.nState;
        EXPECT_EQ(data.IsMatchOver(), c.bOver) << c.nState;
    }
}

} // namespace
