/*
 * Checks the mahjong table data's seat arithmetic, panel sizes, history text and record getters
 * through an app whose game records are plain vectors the tests write. Seats are places on the
 * screen: 3 is the own one, 0 the next chair, 1 across and 2 the previous. Chairs are the server's
 * numbers, so the mapping between the two depends on the chair count and the own chair, which a
 * test sets before it asks.
 */
#include "host/media/HostWindow.h"
#include "tests/mahjong/MahjongTestApp.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{

// Word positions in the game-state record. The history test writes through them into
// app.data.state, so they must match the words the table data reads.
constexpr std::size_t GS_ROUND = 8;
constexpr std::size_t GS_BASE_SILVER = 9;
constexpr std::size_t GS_BASE_SCORE = 10;
constexpr std::size_t GS_BANKER = 11;
constexpr std::size_t GS_SILVER_GAME = 21;

// Every own chair at four and at three chairs: each seat's chair and back.
TEST(MahjongTableDataTest, SeatsAndChairsMapBothWaysForEveryOwnChair)
{
    TestMahjongApp app;
    for (const i32 nChairs : {4, 3})
    {
        app.data.SetChairCount(nChairs);
        for (i32 nMine = 0; nMine < nChairs; ++nMine)
        {
            app.SitAt(nMine);
            const i32 nNext = (nMine + 1) % nChairs;
            const i32 nPrev = (nMine + nChairs - 1) % nChairs;
            EXPECT_EQ(app.data.SeatToChair(3), nMine);
            EXPECT_EQ(app.data.SeatToChair(0), nNext);
            EXPECT_EQ(app.data.SeatToChair(2), nPrev);
            EXPECT_EQ(app.data.SeatToChair(1), (nMine + 2) % 4);
            EXPECT_EQ(app.data.SeatToChair(4), -1);
            EXPECT_EQ(app.data.ChairToSeat(nMine), 3);
            EXPECT_EQ(app.data.ChairToSeat(nNext), 0) << nChairs << " chairs, mine " << nMine;
            EXPECT_EQ(app.data.ChairToSeat(nPrev), nChairs == 3 && nPrev == nNext ? 0 : 2);
            // The way back is checked at four chairs only. At three, own chair 0 makes (0 + 2) % 4
            // chair 2, which is the previous chair and belongs to seat 2.
            if (nChairs == 4)
            {
                EXPECT_EQ(app.data.ChairToSeat((nMine + 2) % 4), 1);
            }
            EXPECT_EQ(app.data.ChairToSeat(7), -1);
        }
    }
    // Chair 2 at four: chairs 3, 0, 1 are seats 0, 1, 2.
    app.data.SetChairCount(4);
    app.SitAt(2);
    EXPECT_EQ(app.data.ChairToSeat(3), 0);
    EXPECT_EQ(app.data.ChairToSeat(0), 1);
    EXPECT_EQ(app.data.ChairToSeat(1), 2);
}

// My chair as the server names it may be any 32-bit value: at either end of the range the seats
// step round without overflowing (INT32_MAX counts as chair 3).
TEST(MahjongTableDataTest, ChairsAtTheEndsOfTheirRangeMapWithoutOverflow)
{
    TestMahjongApp app;
    app.data.SetChairCount(4);
    // INT32_MAX leaves 3 when divided by 4, hence chairs 0, 1 and 2 for the next seats. Adding a
    // step before taking the remainder would overflow a signed value.
    app.SitAt(std::numeric_limits<i32>::max());
    EXPECT_EQ(app.data.SeatToChair(0), 0);
    EXPECT_EQ(app.data.SeatToChair(1), 1);
    EXPECT_EQ(app.data.SeatToChair(2), 2);
    EXPECT_EQ(app.data.ChairToSeat(1), 1);
    // A C++ remainder keeps the sign of the dividend. INT32_MIN is a multiple of 4, so one step on
    // gives -3 and three steps give -1, and chair 0 finds no seat.
    app.SitAt(std::numeric_limits<i32>::min());
    EXPECT_EQ(app.data.SeatToChair(0), -3) << "a chair below 0 stays below 0";
    EXPECT_EQ(app.data.SeatToChair(2), -1);
    EXPECT_EQ(app.data.ChairToSeat(0), -1);
}

// Seat 1 drops out of the walk at three chairs: the seat after 0 is 2 and the one before 2 is 0.
// Asked about seat 1 itself, the data still answers 2 and 0.
TEST(MahjongTableDataTest, SeatsAroundTheTableSkipTheEmptyTopAtThreeChairs)
{
    TestMahjongApp app;
    struct Case
    {
        i32 nChairs;
        i32 next[4];
        i32 prev[4];
        i32 neighbours[4][2];
        i32 others[3][2];
    };
    const Case cases[] = {
        {4, {1, 2, 3, 0}, {3, 0, 1, 2}, {{1, 3}, {0, 2}, {1, 3}, {0, 2}}, {{2, 1}, {0, 2}, {0, 1}}},
        {3, {2, 2, 3, 0}, {3, 0, 0, 2}, {{2, 3}, {0, 2}, {0, 3}, {0, 2}}, {{2, 1}, {0, 2}, {0, 1}}},
    };
    for (const Case& c : cases)
    {
        app.data.SetChairCount(c.nChairs);
        for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        {
            EXPECT_EQ(app.data.GetNextSeat(nSeat), c.next[nSeat]) << c.nChairs << " " << nSeat;
            EXPECT_EQ(app.data.GetPrevSeat(nSeat), c.prev[nSeat]) << c.nChairs << " " << nSeat;
            // No expected seat is 9, so an output left unwritten fails the comparison.
            i32 a = 9;
            i32 b = 9;
            app.data.GetNeighbourSeats(nSeat, a, b);
            EXPECT_EQ(a, c.neighbours[nSeat][0]);
            EXPECT_EQ(b, c.neighbours[nSeat][1]);
        }
        for (i32 nSeat = 0; nSeat < 3; ++nSeat)
        {
            i32 a = 9;
            i32 b = 9;
            app.data.GetOtherSeats(nSeat, a, b);
            EXPECT_EQ(a, c.others[nSeat][0]);
            EXPECT_EQ(b, c.others[nSeat][1]);
        }
    }
    // At three chairs the empty top seat comes second.
    app.data.SetChairCount(3);
    i32 a = 9;
    i32 b = 9;
    app.data.GetOtherSeats(0, a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    app.data.GetOtherSeats(3, a, b);
    EXPECT_EQ(a, 2);
    app.data.SetChairCount(5);
    app.data.GetNeighbourSeats(0, a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

// The metrics are set before each app is made, and each app ends with its block before they
// change. A sixth of the height is 768 / 6 = 128 or 600 / 6 = 100; list and table heights hold one
// row per chair.
TEST(MahjongTableDataTest, PanelSizesFollowTheScreenAndItsSmallFlag)
{
    host::SetScreenMetrics({1024, 768});
    {
        TestMahjongApp app;
        ASSERT_FALSE(app.IsSmallScreen());
        EXPECT_EQ(app.data.GetWideWidth(), 796);
        EXPECT_EQ(app.data.GetSixthHeight(), 128);
        EXPECT_EQ(app.data.GetHeaderHeight(), 36);
        EXPECT_EQ(app.data.GetListHeight(), 4 * 32 + 72);
        EXPECT_EQ(app.data.GetTableHeight(), 4 * 24 + 68);
        app.data.SetLayoutMode(2);
        EXPECT_EQ(app.data.GetHeaderHeight(), 36);
        EXPECT_EQ(app.data.GetPanelWidth(), 250);
        EXPECT_EQ(app.data.GetRowHeight(), 24);
    }
    host::SetScreenMetrics({800, 600});
    {
        TestMahjongApp app;
        ASSERT_TRUE(app.IsSmallScreen());
        EXPECT_EQ(app.data.GetWideWidth(), 612);
        EXPECT_EQ(app.data.GetSixthHeight(), 100);
        EXPECT_EQ(app.data.GetHeaderHeight(), 36);
        app.data.SetLayoutMode(2);
        EXPECT_EQ(app.data.GetHeaderHeight(), 72);
        app.data.SetChairCount(3);
        EXPECT_EQ(app.data.GetListHeight(), 3 * 16 + 56);
        EXPECT_EQ(app.data.GetTableHeight(), 3 * 16 + 68);
    }
    // The metrics belong to the host, not to an app, so 800 x 600 would otherwise stay in force
    // for tests that run later.
    host::SetScreenMetrics({0, 0});
}

// Angle brackets in a nickname come out as #< and #>, so its <c=1> is printed as text and cannot
// replace the colour 255 opened around the name.
TEST(MahjongTableDataTest, RoundHistoryLineNamesTheBankerAsTextAndTheStakeOfTheGame)
{
    TestMahjongApp app;
    app.SitAt(0);
    app.Seat(2, 77, "<c=1>庄家");
    app.data.state[GS_ROUND] = 5;
    app.data.state[GS_BANKER] = 2;
    app.data.state[GS_BASE_SILVER] = 300;
    app.data.state[GS_BASE_SCORE] = 4;

    EXPECT_EQ(app.data.GetBaseLabel(), "基础分");
    EXPECT_EQ(app.data.FormatRoundHistory(),
              "【第5局】庄：<c=255>#<c=1#>庄家 <>\r\n         基础分：<c=255>4<> 分\r\n");
    app.data.state[GS_SILVER_GAME] = 1;
    EXPECT_EQ(app.data.GetBaseLabel(), "基础银");
    EXPECT_EQ(app.data.FormatRoundHistory(),
              "【第5局】庄：<c=255>#<c=1#>庄家 <>\r\n         基础银：<c=255>300<> 两\r\n");
}

TEST(MahjongTableDataTest, GettersReadTheirWordsAndAMissingRecordReadsZero)
{
    TestMahjongApp app;
    // Each word holds 1000 plus its index, so a result tells which word was read: 1013 is word 13,
    // and the dice start at word 23.
    for (std::size_t i = 0; i < app.data.state.size(); ++i)
        app.data.state[i] = static_cast<u32>(1000 + i);
    app.data.state[14] = 0x101;
    EXPECT_TRUE(app.data.IsGameRunning());
    EXPECT_TRUE(app.data.HasStatusFlag100());
    EXPECT_EQ(app.data.GetStateWord22(), 1022);
    EXPECT_EQ(app.data.GetCurrentChair(), 1013);
    EXPECT_EQ(app.data.GetThrowWaitSeconds(), 1018);
    EXPECT_EQ(app.data.GetClaimWaitSeconds(), 1039);
    EXPECT_EQ(app.data.GetJokerTile2(), 1035);
    i32 dice[4] = {};
    app.data.GetDice(dice);
    EXPECT_EQ(dice[0], 1023);
    EXPECT_EQ(dice[3], 1026);
    app.data.SetCurrentChair(3);
    // The status is replaced and not merged; otherwise the 0x101 written above would keep the game
    // running.
    app.data.SetStatus(0x10);
    EXPECT_EQ(app.data.state[13], 3u);
    EXPECT_FALSE(app.data.IsGameRunning());
    EXPECT_EQ(app.data.GetGameStateWords().size(), TestMahjongTableData::STATE_WORDS);
    app.data.end[0] = 0x2000002;
    app.data.end[134] = 9;
    EXPECT_TRUE(app.data.HasEndFlag2());
    EXPECT_TRUE(app.data.HasEndFlag2000000());
    EXPECT_FALSE(app.data.HasEndFlag1000000());
    EXPECT_EQ(app.data.GetEndWord134(), 9);

    // An empty vector acts as the missing record: getters give 0 or false, and the setter drops
    // its value, so 0 is read after chair 2 was set.
    app.data.state.clear();
    app.data.end.clear();
    EXPECT_EQ(app.data.GetRound(), 0);
    EXPECT_FALSE(app.data.HasEndFlag2());
    EXPECT_EQ(app.data.GetEndWord134(), 0);
    app.data.SetCurrentChair(2);
    EXPECT_EQ(app.data.GetCurrentChair(), 0);
}

// The fields get non-zero values first, so that a reset that did nothing would show.
TEST(MahjongTableDataTest, ResetClearsTheLeaveFlowFields)
{
    TestMahjongApp app;
    EXPECT_EQ(app.data.GetForcedExitRequests(), 0u);
    app.data.SetForcedExitRequests(2);
    app.data.SetLastLeaveTick(1234);
    EXPECT_EQ(app.data.ResetTableState(), 0);
    EXPECT_EQ(app.data.GetForcedExitRequests(), 0u);
    EXPECT_EQ(app.data.GetLastLeaveTick(), 0u);
}

} // namespace
