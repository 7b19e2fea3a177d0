/*
 * Pins down the numbering that the tile functions share: how an id gives a shape and a value, how
 * these make a face, and how a face leads back to its lowest id. The counting and collecting
 * functions are then checked on short lists that mix real tiles with ids that are none. Such ids
 * must be skipped without touching memory outside the counts or the output.
 */
#include "rules/tiles/TileFunctions.h"

#include "tests/rules/tiles/TestHands.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

struct IdCase
{
    TileId id;
    TileShape shape;
    i32 value;
    TileFace face;
};

TEST(TileFunctionsTest, IdsMapToShapeValueAndFace)
{
    // A face is ten times the shape plus the value: id 71 has shape 1 and value 9, so face 19.
    // Copies in a suit lie 9 ids apart and honours 7 apart, so 9 is face 1 again and 115 is 31
    // again. An id that is no tile has shape -1 and value 0, which gives -10.
    const IdCase cases[] = {
        {0, 0, 1, 1},      {8, 0, 9, 9},     {9, 0, 1, 1},       {35, 0, 9, 9},        {36, 1, 1, 11},
        {71, 1, 9, 19},    {72, 2, 1, 21},   {107, 2, 9, 29},    {108, 3, 1, 31},      {114, 3, 7, 37},
        {115, 3, 1, 31},   {135, 3, 7, 37},  {136, 4, 1, 41},    {151, 4, 16, 56},     {152, -1, 0, -10},
        {167, -1, 0, -10}, {-1, -1, 0, -10}, {-200, -1, 0, -10}, {100000, -1, 0, -10},
    };
    for (const IdCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetTileShape(c.id, 0), c.shape);
        EXPECT_EQ(GetTileValue(c.id, 0), c.value);
        EXPECT_EQ(GetTileFace(c.id, 0), c.face);
    }
}

TEST(TileFunctionsTest, FindTileOfFaceGivesTheLowestCopy)
{
    const std::pair<TileFace, TileId> cases[] = {
        {5, 4},    {15, 40}, {29, 80}, {31, 108}, {37, 114}, {41, 136},
        {56, 151}, {0, -1},  {10, -1}, {57, -1},  {-10, 152}}; // the first id past the real tiles
    for (const auto& [face, id] : cases)
    {
        EXPECT_EQ(FindTileOfFace(face, 0), id) << face;
    }
}

TEST(TileFunctionsTest, MakeFaceNeedsShapeAndValue)
{
    // MakeFace answers 0 when either part is missing, unlike GetTileFace, which gives -10 for an
    // id that is no tile.
    EXPECT_EQ(MakeFace(3, 0), 0);
    EXPECT_EQ(MakeFace(-1, 5), 0);
    EXPECT_EQ(MakeFace(2, 9), 29);
    EXPECT_EQ(MakeFace(0, 1), 1);
    EXPECT_EQ(MakeFace(4, 16), 56);
}

TEST(TileFunctionsTest, IsSameFaceComparesKindsNotCopies)
{
    // Id 27 is the fourth copy of face 1, three steps of 9 after id 0. Id 36 shares the value 1
    // but belongs to the next suit.
    EXPECT_EQ(IsSameFace(0, 27, 0), 1);
    EXPECT_EQ(IsSameFace(108, 115, 0), 1);
    EXPECT_EQ(IsSameFace(0, 36, 0), 0);
}

TEST(TileFunctionsTest, CountFacesAddsWithoutClearing)
{
    TileCounts counts{};
    counts[1] = 1;
    const TileId tiles[] = {0, 9, -1, 35};
    // The result is the number of tiles added, not the total held. Ids 0 and 9 are both face 1 and
    // raise its count from 1 to 3, and the -1 must not end up in slot 0.
    EXPECT_EQ(CountFaces(tiles, counts, 0), 3);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(counts[9], 1);
    EXPECT_EQ(counts[0], 0);
}

TEST(TileFunctionsTest, CountFacesSkipsIdsThatAreNoTile)
{
    auto guarded = std::make_unique<GuardedCounts>();
    // Used as an index, the face -10 of an id without a tile would land in the guard words before
    // the counts. Only id 4, face 5, may be counted.
    const TileId tiles[] = {152, -1, 200, 100000, -7, 4};
    EXPECT_EQ(CountFaces(tiles, guarded->counts, 0), 1);
    EXPECT_EQ(guarded->counts[5], 1);
    EXPECT_TRUE(guarded->AreGuardsIntact());
}

TEST(TileFunctionsTest, CollectStopsAtTheOutputSize)
{
    // Ids 4, 13, 22 and 31 are the four copies of face 5, and 40 is face 15. The 99s mark output
    // slots that have not been written.
    const TileId tiles[] = {4, -1, 13, 40, 22, 31};
    std::vector<TileId> out(6, 99);
    // Matches come in the order of the list: with room for two, 4 and 13 are written although 31
    // was the tile asked about.
    EXPECT_EQ(CollectSameFaceTiles(tiles, 31, std::span(out).first(2), 0), 2);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(out[2], 99);

    // The tile asked about is counted along with its other copies, which makes four.
    EXPECT_EQ(CollectSameFaceTiles(tiles, 4, std::span(out).first(6), 0), 4);
    EXPECT_EQ(out[3], 31);
    EXPECT_EQ(CollectTilesOfFace(tiles, 15, out, 0), 1);
    EXPECT_EQ(out[0], 40);

    out.assign(6, 99);
    EXPECT_EQ(CollectSameFaceTiles(tiles, 4, std::span(out).first(0), 0), 0);
    EXPECT_EQ(out[0], 99);
}

TEST(TileFunctionsTest, ClearMeldTilesEmptiesAllFourSlots)
{
    TileId slots[4] = {1, 2, 3, 4};
    ClearMeldTiles(slots);
    for (const TileId id : slots)
    {
        EXPECT_EQ(id, TILE_NONE);
    }
}

// The wind and dragon columns are faces, not flags: those functions return the face itself when it
// belongs to the class and 0 otherwise.
struct FaceClassCase
{
    TileFace face;
    i32 flower;
    i32 honour;
    TileFace wind;
    TileFace dragon;
    i32 is258;
};

TEST(TileFunctionsTest, FaceClasses)
{
    // Value 2, 5 or 8 counts only within a suit: 12 and 28 qualify, while the honours 32 and 35 do
    // not. Face 38 lies between the honours and the flowers and belongs to no class.
    const FaceClassCase cases[] = {
        {0, 0, 0, 0, 0, 0},   {1, 0, 0, 0, 0, 0},   {2, 0, 0, 0, 0, 1},   {5, 0, 0, 0, 0, 1},
        {8, 0, 0, 0, 0, 1},   {12, 0, 0, 0, 0, 1},  {28, 0, 0, 0, 0, 1},  {29, 0, 0, 0, 0, 0},
        {31, 0, 1, 31, 0, 0}, {34, 0, 1, 34, 0, 0}, {35, 0, 1, 0, 35, 0}, {37, 0, 1, 0, 37, 0},
        {32, 0, 1, 32, 0, 0}, {38, 0, 0, 0, 0, 0},  {41, 1, 0, 0, 0, 0},  {56, 1, 0, 0, 0, 0},
        {-10, 0, 0, 0, 0, 0},
    };
    for (const FaceClassCase& c : cases)
    {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(IsFlowerFace(c.face, -1, -1, 0), c.flower);
        EXPECT_EQ(IsHonourFace(c.face, -1, -1, 0), c.honour);
        EXPECT_EQ(IsWindFace(c.face, 0), c.wind);
        EXPECT_EQ(IsDragonFace(c.face, 0), c.dragon);
        EXPECT_EQ(Is258Face(c.face), c.is258);
    }
}

TEST(TileFunctionsTest, FlowersAreCountedByFace)
{
    EXPECT_EQ(IsFlowerTile(136, -1, -1, 0), 1);
    EXPECT_EQ(IsFlowerTile(135, -1, -1, 0), 0);
    EXPECT_EQ(IsFlowerTile(-1, -1, -1, 0), 0);
    // Copies are counted, not distinct faces: 41 twice and 56 once give 3.
    EXPECT_EQ(CountFlowersInCounts(CountsOf({1, 2, 41, 41, 56, 37}), -1, -1, 0), 3);
    EXPECT_EQ(CountFlowersInCounts(CountsOf({1, 2, 37}), -1, -1, 0), 0);
}

} // namespace
