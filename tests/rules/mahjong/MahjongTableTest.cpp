/*
 * Exercises the table's records of who holds which tile, on a 108-tile wall whose slot numbers
 * equal the tile ids. From that fixed deal the expected owners and faces can be worked out by
 * hand: the ids fall in suits of 36, and a face is ten times the suit plus id modulo 9 plus 1. The
 * cases check refused lookups, moves between seats, face counting and picking, and what the two
 * resets keep. One case shows that the tile callbacks are shared by all tables, so the table built
 * last sets them.
 */
#include "tests/rules/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>

namespace
{

// Puts every wall tile in suit 0, so tile 40 changes from face 15 to face 5 and a swap of
// callbacks shows.
TileShape AllFirstSuit(TileId id, u32 /*ruleFlags*/)
{
    return id >= 0 && id < 108 ? 0 : -1;
}

TEST(MahjongTableTest, TheLastTableBuiltDecidesTheCallbacksOfEveryTable)
{
    CTestMahjongTable first;
    EXPECT_EQ(first.GetTileShape(40), 1);
    {
        CMahjongTable other(-1, -1, 1, 4, 0, 0, 3, 108, 4, 32, 0, 49, 10, 49, 0, 20, 0, 2, 400, 0, 100, 10,
                            100, 0, 0, AllFirstSuit, ::GetTileValue, ::IsFlowerFace, ::IsHonourFace,
                            ::IsJokerFace, ::DefaultJokerSubstituteFace);
        EXPECT_EQ(first.GetTileShape(40), 0);
        EXPECT_EQ(first.GetFaceOfTile(40), 5);
    }
    // Building a standard table again puts the usual callbacks back; without it, tables built
    // earlier would go on using AllFirstSuit although the table that brought it is gone.
    CTestMahjongTable restored;
    EXPECT_EQ(first.GetTileShape(40), 1);
    EXPECT_EQ(first.GetFaceOfTile(40), 15);
}

class BookkeepingTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Seat 0 holds 0-3, 16-19, 32-35, 48 and 49; seat 2 holds 8-11, 24-27, 40-43 and 51.
        DealFromFirstSlot(m_table, IdentityPermutation());
    }

    CTestMahjongTable m_table;
};

TEST_F(BookkeepingTable, LookupsOfTilesOutsideTheWallFindNothing)
{
    for (TileId tile : {-1, 108, 500})
    {
        EXPECT_EQ(m_table.FindWallIndexOfTile(tile), -1) << tile;
        EXPECT_EQ(m_table.GetTileOwner(tile), -1) << tile;
        EXPECT_EQ(m_table.GetTileState(tile), TILE_STATE_NOT_FOUND) << tile;
        EXPECT_EQ(m_table.SetTileState(tile, TILE_DISCARDED), 0) << tile;
        EXPECT_EQ(m_table.SetTileOwner(tile, 2), 0) << tile;
        EXPECT_EQ(m_table.MoveHeldTile(tile, 2), 0) << tile;
        EXPECT_EQ(m_table.RemoveTileFromHand(0, tile), 0) << tile;
        EXPECT_EQ(m_table.AddTileToHand(0, tile), 0) << tile;
        EXPECT_FALSE(m_table.IsTileHeldBy(0, tile)) << tile;
    }
    EXPECT_EQ(m_table.GetWallTile(108), -1);
    EXPECT_EQ(m_table.CountHandTiles(0), 14);
}

TEST_F(BookkeepingTable, HeldTilesMoveBetweenSeatsWithTheirCounts)
{
    EXPECT_EQ(m_table.MoveHeldTile(16, 0), 0);  // already seat 0's
    EXPECT_EQ(m_table.MoveHeldTile(100, 1), 0); // still in the wall
    // A move shifts the face counts along with the tile: 14 and 13 tiles become 13 and 14.
    EXPECT_EQ(m_table.MoveHeldTile(16, 2), 1);
    EXPECT_EQ(m_table.CountHandTiles(0), 13);
    EXPECT_EQ(m_table.CountHandTiles(2), 14);
    EXPECT_EQ(m_table.GetCounts(2)[8], 2); // its own 8 (id 25) and seat 0's (id 16)
    EXPECT_EQ(m_table.GetFirstTileHeldBy(0), 0);
    EXPECT_EQ(m_table.GetFirstTileHeldBy(7), -1);

    std::array<TileId, 4> few{};
    // Seat 0 holds 13 tiles, yet the result stops at the four the buffer can take.
    EXPECT_EQ(m_table.GetHeldTiles(0, few), 4);
    EXPECT_EQ(few[3], 3);
    // Entries of -1 are skipped, but at least one real tile must be present, and a tile named
    // twice fails because the seat holds one copy of each id.
    const std::array<TileId, 3> held = {0, -1, 17};
    EXPECT_TRUE(m_table.AreTilesHeldBy(0, held));
    const std::array<TileId, 3> twice = {0, 0, -1};
    EXPECT_FALSE(m_table.AreTilesHeldBy(0, twice));
    const std::array<TileId, 2> none = {-1, -1};
    EXPECT_FALSE(m_table.AreTilesHeldBy(0, none));
    const std::array<TileId, 2> other = {0, 4};
    EXPECT_FALSE(m_table.AreTilesHeldBy(0, other));
}

TEST_F(BookkeepingTable, FaceHelpersSortAndPickBySeat)
{
    TileCounts counts{};
    const std::array<TileId, 5> tiles = {40, 4, -1, 13, 36};
    // The faces of the input are 15, 5, none, 5 and 11; the -1 is not counted.
    EXPECT_EQ(m_table.TilesToCounts(tiles, counts), 4);
    EXPECT_EQ(counts[5], 2);
    EXPECT_EQ(counts[11], 1);
    EXPECT_EQ(counts[15], 1);
    EXPECT_EQ(m_table.CountFacesPresent(counts), 3);
    EXPECT_EQ(m_table.SumFaceCounts(counts), 4);
    EXPECT_EQ(m_table.FindFirstFacePresent(counts), 5);
    EXPECT_EQ(m_table.FindFirstFacePresent2(TileCounts{}), -1);

    std::array<TileId, 5> sorted{};
    EXPECT_EQ(m_table.SortTilesByFace(counts, tiles, sorted), 4);
    // Tiles 4 and 13 share face 5, then come 36 with face 11 and 40 with face 15; the unused place
    // ends as -1.
    const std::array<TileId, 5> expected = {4, 13, 36, 40, -1};
    EXPECT_EQ(sorted, expected);

    // Of seat 0's tiles, ids 0 and 18 are 1s and id 3 is its only 4.
    TileCounts wanted{};
    wanted[1] = 2;
    wanted[4] = 3;
    std::array<TileId, 64> picked{};
    // Five tiles are wanted but three are in the hand, so a short pick is reported by its count,
    // not refused.
    EXPECT_EQ(m_table.PickHeldTilesForCounts(wanted, picked, 0), 3);
    EXPECT_EQ(picked[0], 0);
    EXPECT_EQ(picked[1], 18);
    EXPECT_EQ(picked[2], 3);
    EXPECT_EQ(picked[3], -1);
    // The working copy is the table's own wall untouched.
    EXPECT_EQ(m_table.GetTileState(0), TILE_HELD);
    EXPECT_EQ(m_table.FindTileIdOfFace(15), 40);
    EXPECT_EQ(m_table.FindTileIdOfFace(31), -1);
}

TEST(MahjongTableTest, ResetsEmptyTheHandButKeepTheHistoryUnlessFull)
{
    CTestMahjongTable table;
    table.BuildWall(IdentityPermutation());
    table.DealHands();
    table.SetRound(1);
    std::vector<u8> end(688, 0);
    reinterpret_cast<GameEndRecordBase*>(end.data())->nScoreResults[0] = 12;
    table.AddRoundToHistory(reinterpret_cast<GameEndRecordBase*>(end.data()), 688);
    table.ResetTable(0);
    EXPECT_TRUE(table.GetWall().empty());
    EXPECT_EQ(table.CountHandTiles(0), 0);
    EXPECT_EQ(table.GetHistory().aTotals[0], 12);
    EXPECT_EQ(table.GetCurrentBid(), 100);
    EXPECT_EQ(table.ResetGame(), 0);
    EXPECT_EQ(table.GetHistory().aTotals[0], 0);
    EXPECT_EQ(table.GetBankerRepeat(), 1);
}

} // namespace
