/*
 * Checks the wall from building through dealing to the last draw, then the joker indicator and the
 * fixed deals of test.ini. With an identity wall each slot number is also its tile id, so a
 * returned tile tells which slot was taken. Front draws walk up from the wall start and tail draws
 * walk back from it two slots per stack, both modulo 108, and the two draw counters together
 * decide when the wall is spent. A deal runs in the order BuildWall, wall start and first seat,
 * DealHands, FinishDeal.
 */
#include "host/Files.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "tests/rules/mahjong/MahjongTableFixture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(MahjongTableWallTest, BuiltWallHoldsEveryTileInTheWall)
{
    CTestMahjongTable table;
    table.BuildWall(IdentityPermutation());
    ASSERT_EQ(table.GetWall().size(), 108u);
    for (std::size_t i = 0; i < 108; ++i)
    {
        const WallSlot& slot = table.GetWall()[i];
        EXPECT_EQ(slot.nTile, static_cast<i32>(i));
        EXPECT_EQ(slot.nState, TILE_IN_WALL);
        EXPECT_EQ(slot.nOwner, -1);
        EXPECT_EQ(slot.nReserved1, -1);
    }
    EXPECT_EQ(table.GetWall()[40].nShape, 1);
    EXPECT_EQ(table.GetWall()[40].nValue, 5);
    // The table's face helpers ask for honour faces too, which a 108-tile wall does not have.
    EXPECT_EQ(table.CheckWall(), 0);
}

TEST(MahjongTableWallTest, WallStartFollowsBankerAndDice)
{
    const struct
    {
        // The start is (banker - total % 4 + 4) * 27 plus twice the dice total, modulo 108. Adding
        // 4 keeps the first factor from going negative. Banker 0 with 3 and 4 gives 1 * 27 + 14 =
        // 41; banker 2 with two sixes gives 6 * 27 + 24 = 186, which wraps to 78.
        i32 nBanker, nDie1, nDie2, nStart;
    } cases[] = {{0, 3, 4, 41},
                 {2, 6, 6, 78},
                 {1, 1, 1, (1 - 2 + 4) * 27 + 4},
                 {3, 6, 5, (3 - 3 + 4) * 27 % 108 + 22}};
    for (const auto& row : cases)
    {
        CTestMahjongTable table;
        table.SetBanker(row.nBanker);
        table.SetDice(row.nDie1, row.nDie2);
        EXPECT_EQ(table.CalcWallStartPosition(), row.nStart % 108) << row.nBanker << " " << row.nDie1;
    }
}

TEST(MahjongTableWallTest, DealGivesFourTilesPerTurnThenTheBankersPairAndOneEach)
{
    CTestMahjongTable table;
    table.BuildWall(IdentityPermutation());
    table.SetBanker(0);
    table.SetDice(3, 4);
    table.SetWallStart(table.CalcWallStartPosition());
    table.SetDealStartSeat(0);
    table.DealHands();
    ASSERT_EQ(table.FinishDeal(), 1);

    const auto seats = DealSeatsFromStart();
    for (std::size_t k = 0; k < seats.size(); ++k)
    {
        const WallSlot& slot = table.GetWall()[(41 + k) % 108];
        EXPECT_EQ(slot.nState, TILE_HELD) << k;
        EXPECT_EQ(slot.nOwner, seats[k]) << k;
    }
    for (std::size_t i = 0; i < 108; ++i)
    {
        if (i < 41 || i >= 41 + 53)
        {
            EXPECT_EQ(table.GetWall()[i].nState, TILE_IN_WALL) << i;
        }
    }
    EXPECT_EQ(table.CountHandTiles(0), 14);
    for (int nSeat = 1; nSeat < 4; ++nSeat)
        EXPECT_EQ(table.CountHandTiles(nSeat), 13);
    EXPECT_EQ(table.GetFrontDraws(), 53);
    EXPECT_EQ(table.GetFrontPos(), 94);
}

TEST(MahjongTableWallTest, DealWrapsAroundTheEndOfTheWall)
{
    CTestMahjongTable table;
    table.BuildWall(IdentityPermutation());
    // From slot 78 the deal takes the 30 slots up to 107 and then 23 more, 0 to 22, so slot 23 is
    // the first one left.
    table.SetWallStart(78);
    table.SetDealStartSeat(2);
    table.DealHands();
    table.FinishDeal();
    EXPECT_EQ(table.GetWall()[78].nOwner, 2);
    EXPECT_EQ(table.GetWall()[107].nState, TILE_HELD);
    EXPECT_EQ(table.GetWall()[22].nState, TILE_HELD);
    EXPECT_EQ(table.GetWall()[23].nState, TILE_IN_WALL);
    EXPECT_EQ(table.CountHandTiles(2), 14);
    EXPECT_EQ(table.GetFrontPos(), (78 + 53) % 108);
}

TEST(MahjongTableWallTest, SixteenTileHandsDealFourRoundsAndOneMore)
{
    CTestMahjongTable table(RULE_SIXTEEN_TILES);
    table.BuildWall(IdentityPermutation());
    table.SetDealStartSeat(1);
    table.DealHands();
    // Four rounds give 16 tiles to each seat and the starting seat takes one more: 64 + 1 = 65
    // front draws. The hands are complete before FinishDeal runs.
    EXPECT_EQ(table.CountHandTiles(1), 17);
    EXPECT_EQ(table.CountHandTiles(0), 16);
    table.FinishDeal();
    EXPECT_EQ(table.GetFrontDraws(), 65);
}

class DealtTable : public ::testing::Test
{
protected:
    void SetUp() override { DealFromFirstSlot(m_table, IdentityPermutation()); }

    CTestMahjongTable m_table;
};

TEST_F(DealtTable, FrontDrawsTakeTheNextTilesAndSkipATakenSlotOnce)
{
    EXPECT_EQ(m_table.DrawTileFromFront(3), 53);
    EXPECT_EQ(m_table.GetWallTile(53), 53);
    EXPECT_TRUE(m_table.IsTileHeldBy(3, 53));
    EXPECT_EQ(m_table.GetDrawCount(3), 1);
    EXPECT_EQ(m_table.GetFrontDraws(), 54);

    // SetTileState answers the slot's previous state. Slot 54 now counts as taken, so the draw
    // moves on to 55 and leaves the front at 56.
    EXPECT_EQ(m_table.SetTileState(54, TILE_DISCARDED), TILE_IN_WALL);
    EXPECT_EQ(m_table.DrawTileFromFront(2), 55);
    EXPECT_EQ(m_table.GetFrontPos(), 56);
    // BurnFrontTile answers the position after the tile it discarded, so burning slot 56 gives 57.
    EXPECT_EQ(m_table.BurnFrontTile(), 57);
    EXPECT_EQ(m_table.GetWall()[56].nState, TILE_DISCARDED);
}

TEST_F(DealtTable, TailDrawsTakeTwoPerStackBackwards)
{
    // The wall starts at slot 0, so the last stack is 106 and 107; within a stack the lower slot
    // goes first.
    const i32 expected[] = {106, 107, 104, 105};
    for (i32 nIndex : expected)
    {
        EXPECT_EQ(m_table.DrawTileFromTail(1), nIndex);
        EXPECT_EQ(m_table.GetTileOwner(nIndex), 1);
    }
    EXPECT_EQ(m_table.GetTailDraws(), 4);
    EXPECT_EQ(m_table.GetDrawCount(1), 4);
    EXPECT_EQ(m_table.CountHandTiles(1), 17);
}

TEST_F(DealtTable, TailDrawPastATakenLastSlotWrapsToTheFirst)
{
    // The tail reaches index 107 and finds it taken: the next slot is index 0, not 108.
    m_table.SetTailDraws(1);
    EXPECT_EQ(m_table.SetTileState(107, TILE_DISCARDED), TILE_IN_WALL);
    // Slot 0 was dealt to seat 0 and has to be put back before the tail can draw it.
    m_table.SetTileState(0, TILE_IN_WALL);
    EXPECT_EQ(m_table.DrawTileFromTail(2), 0);
    // A taken slot behind the taken one is not handed out again.
    m_table.SetTailDraws(1);
    EXPECT_EQ(m_table.DrawTileFromTail(2), -1);
    EXPECT_EQ(m_table.GetTileOwner(0), 2);
}

TEST_F(DealtTable, TheWallIsExhaustedWhenFrontAndTailTookEveryTile)
{
    m_table.SetFrontDraws(100);
    m_table.SetTailDraws(8);
    // The counters decide this, 100 + 8 = 108: slots from 53 on are still marked as in the wall,
    // yet neither end hands out a tile.
    EXPECT_TRUE(m_table.IsWallExhausted(0));
    EXPECT_EQ(m_table.DrawTileFromFront(3), -1);
    EXPECT_EQ(m_table.DrawTileFromTail(3), -1);
    m_table.SetTailDraws(7);
    EXPECT_FALSE(m_table.IsWallExhausted(0));
}

TEST_F(DealtTable, NextSeatWithTilesWalksTheTurnOrder)
{
    EXPECT_EQ(m_table.GetNextSeatWithTiles(0), 3);
    CTestMahjongTable empty;
    EXPECT_EQ(empty.GetNextSeatWithTiles(0), -1);
}

TEST(MahjongTableJokerTest, TheIndicatorNamesTheJokerAndStaysInTheWall)
{
    CTestMahjongTable table(RULE_JOKERS | RULE_NEXT_TILE_JOKER);
    table.BuildWall(IdentityPermutation());
    table.SetDice(3, 4);
    table.SetWallStart(41);
    table.SetJokerIndicatorPos(table.CalcJokerIndicatorPosition());
    // 27 is twice the dice total of 7 back from the wall start at 41.
    EXPECT_EQ(table.GetJokerIndicatorPos(), 27);
    EXPECT_EQ(table.GetJokerTile(), 28); // the tile after the indicator's face
    // Ids step up by one inside a block of 36, so 8 goes to 9 and 35 back to 0. The ids from 108
    // up wrap in two groups instead, one returning to 108 and the other to 112.
    EXPECT_EQ(table.GetNextTileId(8), 9);
    EXPECT_EQ(table.GetNextTileId(35), 0);
    EXPECT_EQ(table.GetNextTileId(132), 108);
    EXPECT_EQ(table.GetNextTileId(135), 112);

    // A front draw that reaches the indicator steps over it instead of handing it out.
    table.SetFrontDraws(60);
    table.SetFrontPos(27);
    EXPECT_EQ(table.DrawTileFromFront(0), 28);
    EXPECT_EQ(table.GetWall()[27].nState, TILE_IN_WALL);
    EXPECT_EQ(table.GetFrontPos(), 29);
    // So does one that skips a taken slot and lands on the indicator.
    table.SetFrontPos(26);
    table.SetTileState(26, TILE_DISCARDED);
    table.SetTileState(28, TILE_IN_WALL);
    EXPECT_EQ(table.DrawTileFromFront(1), 28);
    EXPECT_EQ(table.GetWall()[27].nState, TILE_IN_WALL);
    EXPECT_EQ(table.GetTileOwner(28), 1);
    // A tail draw past a taken slot steps over the indicator too.
    CTestMahjongTable tail(RULE_JOKERS);
    tail.BuildWall(IdentityPermutation());
    tail.SetWallStart(41);
    tail.SetJokerIndicatorPos(40);
    tail.SetTileState(39, TILE_DISCARDED); // the first tail slot
    // The draw takes two steps here, one past the taken slot 39 and one past the indicator at 40.
    EXPECT_EQ(tail.DrawTileFromTail(2), 41);
    EXPECT_EQ(tail.GetWall()[40].nState, TILE_IN_WALL);

    CTestMahjongTable plain;
    plain.BuildWall(IdentityPermutation());
    EXPECT_EQ(plain.CalcJokerIndicatorPosition(), -1);
    EXPECT_EQ(plain.GetJokerTile(), -1);
}

class TestIniTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedFolder = host::GetProgramFolder();
        // test.ini is looked up in the program folder, so this keeps each test's file apart;
        // TearDown must restore the old path for later tests.
        host::SetProgramFolder(m_folder.GetPath());
    }
    void TearDown() override { host::SetProgramFolder(m_savedFolder); }

    void WriteIni(const std::string& text)
    {
        ASSERT_TRUE(host::WriteWholeFile("test.ini",
                                         std::span(reinterpret_cast<const u8*>(text.data()), text.size())));
    }

    ScratchFolder m_folder;
    std::string m_savedFolder;
    CTestMahjongTable m_table;
};

TEST_F(TestIniTable, WithoutAFixedDealTheShuffleIsWrittenOutAndKept)
{
    std::vector<i32> permutation = IdentityPermutation();
    std::reverse(permutation.begin(), permutation.end());
    const std::vector<i32> shuffled = permutation;
    m_table.LoadTestWall(permutation);
    EXPECT_EQ(permutation, shuffled);
    const std::string total = host::GetProfileString("Card", "Total", "", "test.ini");
    EXPECT_EQ(std::count(total.begin(), total.end(), '|'), 108);
    EXPECT_EQ(total.substr(0, 8), "107|106|");
    EXPECT_EQ(total.substr(total.size() - 2), "0|");
}

TEST_F(TestIniTable, AFixedDealReplacesTheShuffle)
{
    std::string total;
    for (int i = 107; i >= 0; --i)
        total += std::to_string(i) + "|";
    // Made=1 marks the deal as fixed: the list is then read instead of written.
    WriteIni("[Card]\r\nMade=1\r\nTotal=" + total + "\r\nDice=9\r\n");
    std::vector<i32> permutation = IdentityPermutation();
    m_table.LoadTestWall(permutation);
    EXPECT_EQ(permutation[0], 107);
    EXPECT_EQ(permutation[107], 0);

    i32 nValue = 3;
    EXPECT_EQ(m_table.TestIniValue("Dice", nValue), 9);
    EXPECT_EQ(nValue, 9);
}

TEST_F(TestIniTable, AShortFixedDealReplacesOnlyItsFields)
{
    WriteIni("[Card]\r\nMade=1\r\nTotal=1|0|\r\n");
    std::vector<i32> permutation = IdentityPermutation();
    m_table.LoadTestWall(permutation);
    EXPECT_EQ(permutation[0], 1);
    EXPECT_EQ(permutation[1], 0);
    // Slots past the two given fields keep the shuffle; the result is still a permutation because
    // 0 and 1 merely change places.
    EXPECT_EQ(permutation[2], 2);
}

TEST_F(TestIniTable, ABrokenFixedDealLeavesTheShuffleAsItWas)
{
    // A list is taken whole or not at all. These fail by a repeated tile, an id above 107, a
    // negative id, a field that is no number, and a valid id that clashes with the part of the
    // shuffle left in place.
    const char* totals[] = {"5|5|", "108|", "-1|", "abc|1|", "0|"};
    for (const char* pszTotal : totals)
    {
        WriteIni(std::string("[Card]\r\nMade=1\r\nTotal=") + pszTotal + "\r\n");
        std::vector<i32> permutation = IdentityPermutation();
        // After the swap slot 5 holds 0, so writing 0 to slot 0 would give that tile twice; on a
        // plain identity order the last case would change nothing.
        std::swap(permutation[0], permutation[5]);
        const std::vector<i32> shuffled = permutation;
        m_table.LoadTestWall(permutation);
        EXPECT_EQ(permutation, shuffled) << pszTotal;
    }
}

TEST_F(TestIniTable, TestValuesAreWrittenWhileNoDealIsFixed)
{
    i32 nValue = 42;
    // Without Made=1 the call runs the other way: it stores the caller's 42 in the file and
    // returns it unchanged.
    EXPECT_EQ(m_table.TestIniValue("Seat", nValue), 42);
    EXPECT_EQ(host::GetProfileInt("Card", "Seat", 0, "test.ini"), 42);
}

} // namespace
