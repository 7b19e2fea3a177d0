/*
 * Checks where a mahjong tile puts itself: body size, centre and depth for each kind of place on
 * the table. The tables hold one row per place, Lay turns a row into the tile's fields and runs
 * UpdateLayout, and ExpectPlaces compares the outcome. The results depend on the screen size, the
 * play area's rectangle, the side panel and the tile metrics, so a test sets these before it lays
 * out a tile. The last test covers the inputs for which the tile has to hide.
 */
#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "mahjong/MahjongTile.h"
#include "tests/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Names the rows' placements in fewer words than the tile's own fields: Hand and Laid are both the
// hand state and differ in the laid-down flag. Failure labels print the number, so Wall shows as 0
// and Flight as 5.
enum class Kind
{
    Wall,
    Hand,
    Laid, // a laid-down hand tile of a meld, turned towards the next side
    Discard,
    Shown,
    Flight
};

// One tile's place: its kind, side, index and row count (or group), the meld layout, then the
// body's size it takes from its picture and the centre and depth it must get (-1: the view's).
struct PlaceCase
{
    Kind kind;
    i32 nSide;
    // Counts from 0 in the order of the side's row. Wall tiles come in stacks of two: on the small
    // area bottom tiles 0 and 1 share x 560 and lie 10 apart in y, and tile 25, in stack 12, is at
    // 560 - 12 * 26 = 248. Bottom discards break after 12 and again after 10 more, so index 12
    // starts the second row and 22 the third.
    i32 nIndex;
    // The row's tile count for walls, hands and shown tiles. Laid tiles use it as the group number
    // instead: on the small area a group further along the bottom moves a tile by 78.
    i32 nCount;
    i32 nLayout;
    i32 w;
    i32 h;
    // The centre, not the left edge. For the own hand on the small area index 0 stands apart from
    // the rest: it is at 735 and index 1 at 673, 62 away, while the next ones follow 50 apart,
    // down to 673 - 12 * 50 = 73 for index 13.
    i32 x;
    i32 y;
    // Decides which of two overlapping tiles is drawn in front. The own hand counts down from
    // 2800, so index 13 has 2787, while the top hand counts up from 2400, so index 5 has 2405. A
    // laid tile with index 3 lies on its group, which is why at the bottom it has 2800 while index
    // 2 has 2798. A tile in flight has 3000, above all the other depths in the tables.
    i32 z;
};

// A play area of 800 x 600 at (4, 25) on an 800 x 600 screen with the side panel hidden (no
// shrinking), small metrics: margins A 15, B 0, C 3, D 3, E 50.
const std::vector<PlaceCase> CASES_800 = {
    {Kind::Wall, 3, 0, 26, 0, 26, 38, 560, 449, -1},     {Kind::Wall, 3, 1, 26, 0, 26, 38, 560, 459, -1},
    {Kind::Wall, 3, 25, 26, 0, 26, 38, 248, 459, -1},    {Kind::Wall, 1, 0, 26, 0, 26, 38, 248, 120, -1},
    {Kind::Wall, 1, 7, 26, 0, 26, 38, 326, 130, -1},     {Kind::Wall, 0, 0, 26, 0, 36, 30, 111, 385, -1},
    {Kind::Wall, 0, 5, 26, 0, 36, 30, 111, 355, -1},     {Kind::Wall, 2, 0, 26, 0, 36, 30, 697, 145, -1},
    {Kind::Wall, 2, 9, 26, 0, 36, 30, 697, 235, -1},     {Kind::Hand, 3, 0, 14, 0, 50, 72, 735, 554, 2800},
    {Kind::Hand, 3, 1, 14, 0, 50, 72, 673, 554, 2799},   {Kind::Hand, 3, 13, 14, 0, 50, 72, 73, 554, 2787},
    {Kind::Hand, 1, 0, 14, 0, 26, 29, 230, 74, 2400},    {Kind::Hand, 1, 5, 14, 0, 26, 29, 370, 74, 2405},
    {Kind::Hand, 0, 0, 14, 0, 22, 42, 65, 393, 2400},    {Kind::Hand, 0, 4, 14, 0, 22, 42, 65, 321, 2396},
    {Kind::Hand, 2, 0, 14, 0, 22, 42, 743, 187, 2400},   {Kind::Hand, 2, 13, 14, 0, 22, 42, 743, 394, 2413},
    {Kind::Laid, 3, 0, 0, 0, 36, 30, 66, 575, 2800},     {Kind::Laid, 3, 2, 1, 0, 36, 30, 216, 575, 2798},
    {Kind::Laid, 3, 3, 1, 0, 36, 30, 190, 565, 2800},    {Kind::Laid, 3, 3, 2, 1, 36, 30, 268, 565, 2800},
    {Kind::Laid, 1, 1, 0, 0, 36, 30, 617, 75, 2401},     {Kind::Laid, 1, 3, 3, 0, 36, 30, 353, 65, 2403},
    {Kind::Laid, 0, 0, 0, 0, 26, 38, 67, 77, 2400},      {Kind::Laid, 0, 3, 1, 0, 26, 38, 67, 163, 2406},
    {Kind::Laid, 0, 2, 2, 2, 26, 38, 67, 253, 2408},     {Kind::Laid, 2, 1, 0, 0, 26, 38, 741, 470, 2399},
    {Kind::Laid, 2, 3, 2, 0, 26, 38, 741, 324, 2400},    {Kind::Laid, 2, 2, 1, 1, 26, 38, 741, 390, 2395},
    {Kind::Discard, 3, 0, 0, 0, 26, 38, 261, 408, 200},  {Kind::Discard, 3, 11, 0, 0, 26, 38, 547, 408, 200},
    {Kind::Discard, 3, 12, 0, 0, 26, 38, 287, 380, 100}, {Kind::Discard, 3, 21, 0, 0, 26, 38, 521, 380, 100},
    {Kind::Discard, 3, 22, 0, 0, 26, 38, 300, 389, 300}, {Kind::Discard, 3, 29, 0, 0, 26, 38, 482, 389, 300},
    {Kind::Discard, 1, 0, 0, 0, 26, 38, 547, 171, 100},  {Kind::Discard, 1, 12, 0, 0, 26, 38, 521, 199, 200},
    {Kind::Discard, 1, 23, 0, 0, 26, 38, 482, 190, 300}, {Kind::Discard, 0, 0, 0, 0, 36, 30, 152, 200, 100},
    {Kind::Discard, 0, 10, 0, 0, 36, 30, 188, 220, 200}, {Kind::Discard, 0, 18, 0, 0, 36, 30, 170, 230, 300},
    {Kind::Discard, 2, 0, 0, 0, 36, 30, 656, 370, 100},  {Kind::Discard, 2, 9, 0, 0, 36, 30, 656, 190, 91},
    {Kind::Discard, 2, 10, 0, 0, 36, 30, 620, 350, 200}, {Kind::Discard, 2, 20, 0, 0, 36, 30, 638, 290, 280},
    {Kind::Shown, 3, 0, 14, 0, 26, 38, 577, 571, 2800},  {Kind::Shown, 3, 1, 14, 0, 26, 38, 543, 571, 2799},
    {Kind::Shown, 1, 0, 14, 0, 26, 38, 231, 79, 2400},   {Kind::Shown, 1, 3, 14, 0, 26, 38, 317, 79, 2403},
    {Kind::Shown, 0, 0, 14, 0, 36, 30, 72, 459, 2400},   {Kind::Shown, 0, 6, 14, 0, 36, 30, 72, 331, 2394},
    {Kind::Shown, 2, 0, 14, 0, 36, 30, 736, 191, 2400},  {Kind::Shown, 2, 13, 14, 0, 36, 30, 736, 459, 2413},
    {Kind::Flight, 0, 0, 0, 0, 50, 72, 120, 290, 3000},  {Kind::Flight, 1, 0, 0, 0, 50, 72, 404, 137, 3000},
    {Kind::Flight, 2, 0, 0, 0, 50, 72, 687, 290, 3000},  {Kind::Flight, 3, 0, 0, 0, 50, 72, 404, 446, 3000},
};

// A play area of 1366 x 768 at (4, 25) on a 1024 x 768 screen (the 1024 pictures and their
// small faces of the 1366 set), the 1024 metrics: margins B 7, E 65.
const std::vector<PlaceCase> CASES_1366 = {
    {Kind::Wall, 3, 2, 26, 0, 26, 38, 817, 589, -1},      {Kind::Wall, 1, 3, 26, 0, 26, 38, 557, 145, -1},
    {Kind::Wall, 0, 4, 28, 0, 36, 30, 119, 439, -1},      {Kind::Wall, 2, 7, 28, 0, 36, 30, 1255, 289, -1},
    {Kind::Hand, 3, 0, 14, 0, 54, 78, 1044, 712, 2800},   {Kind::Hand, 3, 6, 14, 0, 54, 78, 708, 712, 2794},
    {Kind::Hand, 1, 2, 14, 0, 32, 36, 548, 85, 2402},     {Kind::Hand, 0, 3, 14, 0, 26, 52, 67, 431, 2397},
    {Kind::Hand, 2, 3, 14, 0, 26, 52, 1307, 317, 2403},   {Kind::Laid, 3, 1, 0, 0, 44, 36, 369, 733, 2799},
    {Kind::Laid, 3, 3, 3, 0, 44, 36, 693, 722, 2800},     {Kind::Laid, 1, 2, 1, 0, 44, 36, 798, 85, 2402},
    {Kind::Laid, 0, 1, 2, 0, 32, 46, 70, 314, 2407},      {Kind::Laid, 2, 0, 1, 0, 32, 46, 1304, 555, 2397},
    {Kind::Laid, 2, 3, 0, 1, 32, 46, 1304, 604, 2400},    {Kind::Discard, 3, 5, 0, 0, 32, 46, 671, 544, 200},
    {Kind::Discard, 3, 15, 0, 0, 32, 46, 639, 509, 100},  {Kind::Discard, 3, 25, 0, 0, 32, 46, 655, 521, 300},
    {Kind::Discard, 1, 3, 0, 0, 32, 46, 767, 190, 100},   {Kind::Discard, 0, 12, 0, 0, 44, 36, 208, 336, 202},
    {Kind::Discard, 0, 20, 0, 0, 44, 36, 186, 349, 302},  {Kind::Discard, 2, 4, 0, 0, 44, 36, 1210, 375, 96},
    {Kind::Discard, 2, 19, 0, 0, 44, 36, 1188, 402, 281}, {Kind::Shown, 3, 2, 14, 0, 32, 46, 827, 728, 2798},
    {Kind::Shown, 1, 2, 14, 0, 32, 46, 547, 90, 2402},    {Kind::Shown, 0, 2, 14, 0, 44, 36, 76, 517, 2398},
    {Kind::Shown, 2, 2, 14, 0, 44, 36, 1298, 300, 2402},  {Kind::Flight, 0, 0, 0, 0, 54, 78, 129, 374, 3000},
    {Kind::Flight, 1, 0, 0, 0, 54, 78, 687, 148, 3000},   {Kind::Flight, 2, 0, 0, 0, 54, 78, 1245, 374, 3000},
    {Kind::Flight, 3, 0, 0, 0, 54, 78, 687, 602, 3000},
};

// A play area of 20 x 20 at (0, 0): negative sums truncate toward zero (-96.7 gives -96, the
// top wall's -177.5 gives -177).
const std::vector<PlaceCase> CASES_TINY = {
    {Kind::Flight, 0, 0, 0, 0, 50, 72, 116, -25, 3000}, {Kind::Flight, 2, 0, 0, 0, 50, 72, -96, -25, 3000},
    {Kind::Wall, 1, 0, 27, 0, 26, 38, -152, 95, -1},    {Kind::Wall, 1, 2, 27, 0, 26, 38, -126, 95, -1},
    {Kind::Wall, 0, 0, 26, 0, 36, 30, 107, 95, -1},     {Kind::Discard, 2, 0, 0, 0, 36, 30, -128, 55, 100},
};

class MahjongTilePlacementTest : public MahjongTableFixture
{
protected:
    // The view owns the tile, so a test only keeps a reference. The check is EXPECT_NE because the
    // ASSERT forms return without a value and cannot be used in a function that returns one.
    CMahjongTile& MakeTile()
    {
        auto* pTile = GetView().AddObject(std::make_unique<CMahjongTile>());
        EXPECT_NE(pTile, nullptr);
        return *pTile;
    }

    // The tile set up for the case and laid out.
    void Lay(CMahjongTile& tile, const PlaceCase& c)
    {
        // One tile serves all rows of a table, so the laid-down flag or meld side of the row
        // before has to go first.
        tile.Reset();
        tile.m_nSide = c.nSide;
        tile.m_nIndex = c.nIndex;
        tile.m_nRowCount = c.nCount;
        tile.m_nMeldLayout = c.nLayout;
        // Id 0 has a face. A discard without one would keep the picture of the row before, and
        // with it the wrong body size.
        tile.m_nTileId = 0;
        tile.m_bFaceUp = c.kind == Kind::Wall ? 0 : 1;
        tile.m_bShown = 1;
        // Reset leaves 0 here. The wall rows expect depth -1, while the other kinds expect depths
        // of their own whatever this field holds.
        tile.m_nZOrder = -1;
        switch (c.kind)
        {
        case Kind::Wall:
            tile.m_nState = CMahjongTile::STATE_WALL;
            break;
        case Kind::Hand:
            tile.m_nState = CMahjongTile::STATE_HAND;
            tile.m_bOccupied = 1;
            break;
        case Kind::Laid:
            tile.m_nState = CMahjongTile::STATE_HAND;
            tile.m_bLaidDown = 1;
            // Any side but the tile's own will do, since a tile turned towards its own side keeps
            // its old picture and thus an unrelated size. Side 3 gives (3 + 1) % 4 = 0.
            tile.m_nMeldSide = (c.nSide + 1) % 4;
            break;
        case Kind::Discard:
            tile.m_nState = CMahjongTile::STATE_DISCARD;
            break;
        case Kind::Shown:
            tile.m_nState = CMahjongTile::STATE_SHOWN;
            break;
        case Kind::Flight:
            tile.m_nState = CMahjongTile::STATE_FLIGHT;
            break;
        }
        // Comes last, because the layout is worked out from the fields set above.
        tile.UpdateLayout();
    }

    void ExpectPlaces(const std::vector<PlaceCase>& cases)
    {
        CMahjongTile& tile = MakeTile();
        for (const PlaceCase& c : cases)
        {
            Lay(tile, c);
            // Built after the layout, so that a failure also names the picture that gave the body
            // its size.
            const std::string label = "kind " + std::to_string(static_cast<int>(c.kind)) + " side " +
                                      std::to_string(c.nSide) + " index " + std::to_string(c.nIndex) + " " +
                                      tile.GetPictureName();
            EXPECT_TRUE(tile.IsShown()) << label;
            EXPECT_EQ(tile.GetWidth(), c.w) << label;
            EXPECT_EQ(tile.GetHeight(), c.h) << label;
            EXPECT_EQ(tile.GetX(), c.x) << label;
            EXPECT_EQ(tile.GetY(), c.y) << label;
            EXPECT_EQ(tile.GetZ(), c.z) << label;
        }
    }
};

TEST_F(MahjongTilePlacementTest, PlacesEveryKindSideAndIndexOnASmallPlayArea)
{
    // The rectangle is left, top, right, bottom. With the side panel shown, a screen this narrow
    // would shrink the own tiles from 50 to 37.5 wide, and the table's sizes would not hold.
    SetScreen(800, 600, {4, 25, 804, 625}, false);
    GetView().SetTileMetricWords(SMALL_METRICS);
    ExpectPlaces(CASES_800);
}

TEST_F(MahjongTilePlacementTest, PlacesEveryKindOnAWidePlayAreaWithTheLargerMetrics)
{
    // The panel may stay shown here, since own tiles are not shrunk from a screen width of 1024
    // on. The play area is wider than the screen: the screen picks the 54 x 78 own tile, the area
    // the positions.
    SetScreen(1024, 768, {4, 25, 1370, 793});
    GetView().SetTileMetricWords(METRICS_1024);
    ExpectPlaces(CASES_1366);
}

// On an area this small the margins exceed the width, so coordinates fall below 0. Rounding down
// instead of towards zero would give -97 for the right flight tile where the table wants -96.
TEST_F(MahjongTilePlacementTest, NegativeSumsTruncateTowardZero)
{
    SetScreen(800, 600, {0, 0, 20, 20}, false);
    GetView().SetTileMetricWords(SMALL_METRICS);
    ExpectPlaces(CASES_TINY);
}

TEST_F(MahjongTilePlacementTest, TilesWithoutAPlaceAreHidden)
{
    SetScreen(800, 600, {4, 25, 804, 625}, false);
    GetView().SetTileMetricWords(SMALL_METRICS);
    CMahjongTile& tile = MakeTile();
    // A fifth place of a group has no offset in either layout.
    for (i32 nLayout : {0, 1})
    {
        // A valid place is laid out first and must show, so the hidden result after it comes from
        // the index and not from the tile's earlier state. The trailing zeros are expected values
        // that this test does not read.
        Lay(tile, {Kind::Laid, 3, 1, 0, nLayout, 0, 0, 0, 0, 0});
        ASSERT_TRUE(tile.IsShown());
        Lay(tile, {Kind::Laid, 3, 4, 0, nLayout, 0, 0, 0, 0, 0});
        EXPECT_FALSE(tile.IsShown()) << nLayout;
        Lay(tile, {Kind::Laid, 3, -1, 0, nLayout, 0, 0, 0, 0, 0});
        EXPECT_FALSE(tile.IsShown()) << nLayout;
    }
    // No side, a hand or flight tile off the table, a pool tile.
    for (Kind kind : {Kind::Wall, Kind::Hand, Kind::Discard, Kind::Shown, Kind::Flight})
    {
        Lay(tile, {kind, -1, 0, 14, 0, 0, 0, 0, 0, 0});
        EXPECT_FALSE(tile.IsShown()) << static_cast<int>(kind);
    }
    Lay(tile, {Kind::Hand, 3, 0, 14, 0, 0, 0, 0, 0, 0});
    // Only this flag changes before the next layout, with no Reset between, so it alone must hide
    // a tile that has a valid place.
    tile.m_bShown = 0;
    tile.UpdateLayout();
    EXPECT_FALSE(tile.IsShown());
    Lay(tile, {Kind::Flight, 3, 0, 0, 0, 0, 0, 0, 0, 0});
    // The background shown behind a tile in flight is an object of its own and has to disappear
    // together with the tile.
    ASSERT_TRUE(tile.GetThrowBack()->IsShown());
    tile.m_bShown = 0;
    tile.UpdateLayout();
    EXPECT_FALSE(tile.IsShown());
    EXPECT_FALSE(tile.GetThrowBack()->IsShown());
    // After Reset the tile is in the pool state with no side or index, and a layout must leave it
    // hidden.
    tile.Reset();
    tile.UpdateLayout();
    EXPECT_FALSE(tile.IsShown());
}

} // namespace
