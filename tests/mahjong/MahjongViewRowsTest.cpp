/*
 * Checks how the view keeps its tile sprites in rows, wall, thrown and discard places as tiles are
 * taken, moved, sorted, dragged and drawn. Most tests lay out a row with Put or PutHand, run a
 * view operation and read the ids back with RowIds, which covers places from the first up to but
 * not including the last and gives -2 for a place without a sprite. Place 0 is the drawn place and
 * the hand starts at place 1; id 200 is a tile with an unknown face. Moves within a row have to
 * keep each sprite's m_nIndex equal to its place.
 */
#include "engine/core/Rect.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/mahjong/MahjongRowsFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using MahjongViewRowsTest = MahjongRowsFixture;
using Ids = std::vector<i32>;

TEST_F(MahjongViewRowsTest, TakingATileClosesTheRowTowardTheDrawnPlace)
{
    Put(3, 0, 40);
    PutHand(3, {30, 20, 10, 5, 1});
    // An id the row does not hold gives null and leaves the row as it was.
    EXPECT_EQ(View().TakeTileFromSeat(3, 99), nullptr);
    EXPECT_EQ(RowIds(3, 0, 7), (Ids{40, 30, 20, 10, 5, 1, -2}));

    // The 20 stands at place 2, so 10, 5 and 1 move from places 3, 4 and 5 to 2, 3 and 4 and place
    // 5 empties. The drawn 40 is not part of the shift.
    CMahjongTile* pTaken = View().TakeTileFromSeat(3, 20);
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(pTaken->m_nTileId, 20);
    EXPECT_EQ(RowIds(3, 0, 7), (Ids{40, 30, 10, 5, 1, -2, -2}));
    for (i32 i = 1; i <= 4; ++i)
        EXPECT_EQ(View().GetHandTile(3, i)->m_nIndex, i);

    // From the drawn place only that place empties.
    ASSERT_NE(View().TakeTileFromSeat(3, 40), nullptr);
    EXPECT_EQ(RowIds(3, 0, 5), (Ids{-2, 30, 10, 5, 1}));
}

TEST_F(MahjongViewRowsTest, SeatIdsSkipEmptiesAndMissingSprites)
{
    // Sprites stand at places 1, 2, 3 and 5, leaving a hole at 4. The hole is not stepped over
    // when ids are dealt out: 14 is dropped there and 15 does not reach place 5, which keeps its
    // 200.
    PutHand(0, {200, 200, 200});
    Put(0, 5, 200);
    CMahjongView::TileList ids{};
    ids.fill(-1);
    ids[0] = 11;
    ids[1] = -1; // hides place 2's tile, then 12 lands there
    ids[2] = 12;
    ids[3] = 13;
    ids[4] = 14; // place 4 holds no sprite: dropped
    ids[5] = 15;
    View().SetSeatTileIds(0, ids);
    EXPECT_EQ(RowIds(0, 1, 6), (Ids{11, 12, 13, -2, 200}));
    // The -1 had hidden this sprite; the 12 that landed on it must show it again.
    EXPECT_EQ(View().GetHandTile(0, 2)->m_bShown, 1);
    EXPECT_EQ(View().HasTileInSeat(0), 1);

    CMahjongView::TileList out{};
    // Reading closes the hole: four ids come back side by side, an unknown 200 counting as a tile,
    // and the rest of the list is -1.
    EXPECT_EQ(View().GetSeatTileIds(0, out), 4);
    EXPECT_EQ(Ids(out.begin(), out.begin() + 5), (Ids{11, 12, 13, 200, -1}));
    View().HideSeatFaces(0);
    EXPECT_EQ(RowIds(0, 1, 4), (Ids{200, 200, 200}));
    // Sprites are still there, but a row of nothing but 200 counts as having no tile.
    EXPECT_EQ(View().HasTileInSeat(0), 0);
}

TEST_F(MahjongViewRowsTest, MovingAnOwnTileShiftsThePlacesBetween)
{
    struct Case
    {
        i32 nFrom;
        i32 nTo;
        Ids row;
    };
    // The target names the tile to stand in front of. From 1 to 4, the 10 goes before the 40, and
    // as its own place closes up it ends at place 3. From 4 to 2, the 40 takes place 2 and pushes
    // 20 and 30 up. A target of -1 means the row's end, and an empty source such as place 7
    // changes nothing.
    const Case cases[] = {
        {1, 4, Ids{20, 30, 10, 40, 50}},
        {4, 2, Ids{10, 40, 20, 30, 50}},
        {2, -1, Ids{10, 30, 40, 50, 20}},
        {7, 1, Ids{10, 20, 30, 40, 50}},
    };
    for (const Case& c : cases)
    {
        // Empties the rows so each case starts from the same five tiles instead of the previous
        // result.
        View().ResetSeatTiles();
        PutHand(3, {10, 20, 30, 40, 50});
        View().MoveHandTile(c.nFrom, c.nTo);
        EXPECT_EQ(RowIds(3, 1, 6), c.row) << c.nFrom << " -> " << c.nTo;
        for (i32 i = 1; i <= 5; ++i)
            EXPECT_EQ(View().GetHandTile(3, i)->m_nIndex, i);
    }
}

TEST_F(MahjongViewRowsTest, OwnRowRectangleByScreenHeight)
{
    struct Case
    {
        i32 nHeight;
        i32 nMargin;
    };
    // 767 and 768 lie on either side of a step in the bottom margin, and 900 falls under a larger
    // one still.
    for (const Case c : {Case{767, 5}, Case{768, 7}, Case{900, 9}})
    {
        SetScreen(1366, c.nHeight, {0, 0, 1100, c.nHeight - 40});
        engine::Rect row{};
        View().GetOwnRowRect(3, row);
        const engine::Rect area = GetMainGameRect();
        // Fourteen places of 58 plus 12 make 824. Centred in an area 1100 wide, the row starts 550
        // - 412 = 138 from its left edge.
        const i32 nWidth = 14 * 58 + 12;
        EXPECT_EQ(row.left, area.left + ((area.right - area.left) / 2 - nWidth / 2)) << c.nHeight;
        EXPECT_EQ(row.right, row.left + nWidth);
        EXPECT_EQ(row.bottom, area.bottom - c.nMargin - 35) << c.nHeight;
        EXPECT_EQ(row.top, row.bottom - 96);
        // For a seat other than the own one the rectangle is left untouched, so a caller has to
        // fill it beforehand or not rely on it.
        engine::Rect other{1, 2, 3, 4};
        View().GetOwnRowRect(2, other);
        EXPECT_EQ(other.left, 1);
    }
}

TEST_F(MahjongViewRowsTest, HitTestFindsThePlaceUnderTheDraggedTile)
{
    SetScreen(1366, 768, {0, 0, 1100, 728});
    PutHand(3, {10, 20, 30, 40});
    // Gives the sprites their positions; the edges read below mean nothing before it.
    View().RedrawSeatTiles(3);
    const auto leftOf = [&](i32 nPlace)
    { return static_cast<i32>(View().GetHandTile(3, nPlace)->GetLeft()); };
    // Higher places stand further left: place 1 is the rightmost.
    ASSERT_GT(leftOf(1), leftOf(4));
    // The first argument is the place of the dragged tile, which the search skips; the others are
    // the point. Two pixels in from the left edge lies well inside place 3.
    EXPECT_EQ(View().HitTestHandRow(1, leftOf(3) + 2, 5), 3);
    EXPECT_EQ(View().HitTestHandRow(1, leftOf(3) + 2, 58 + 86 + 10), 1)
        << "below the tiles: the skipped place";
    EXPECT_EQ(View().HitTestHandRow(3, leftOf(3) + 2, 5), 3) << "its own place is skipped";
    // The -1 is the same value MoveHandTile takes as the row's end. Although y is far below the
    // tiles, the skipped place is not returned: beyond either end of the row x alone decides.
    EXPECT_EQ(View().HitTestHandRow(2, leftOf(4) - 5, 500), -1) << "past the last tile";
    EXPECT_EQ(View().HitTestHandRow(2, leftOf(1) + 58 + 5, 500), 1) << "before the first";
    Put(3, 0, 60);
    // The new drawn tile needs a position too before its edge can be used.
    View().RedrawSeatTiles(3);
    EXPECT_EQ(View().HitTestHandRow(2, leftOf(0) + 58 + 5, 500), 0) << "before the drawn tile";
}

// A tile the right button lets go of takes the place under it; let go past the row's last tile,
// it goes after that tile, to the row's end.
TEST_F(MahjongViewRowsTest, ATileLetGoPastTheLastTileGoesToTheRowsEnd)
{
    struct Case
    {
        const char* pWhere;
        i32 nDropPlace; // the place whose left edge the tile is let go beside, 0 for far left
        Ids row;
    };
    // Both start by lifting the 10 from place 1. Let go on place 3 it goes in front of the 30, and
    // since its old place closes up it ends at place 2.
    const Case cases[] = {{"past the last tile", 0, {20, 30, 40, 10}}, {"on place 3", 3, {20, 10, 30, 40}}};
    for (const Case& c : cases)
    {
        View().ResetSeatTiles();
        SetScreen(1366, 768, {0, 0, 1100, 728});
        PutHand(3, {10, 20, 30, 40});
        View().RedrawSeatTiles(3);
        CMahjongTile* pTile = View().GetHandTile(3, 1);
        // Higher places stand further left, so 200 pixels left of place 4 is past the row's last
        // tile.
        const double fLeft = c.nDropPlace != 0 ? View().GetHandTile(3, c.nDropPlace)->GetLeft() + 2
                                               : View().GetHandTile(3, 4)->GetLeft() - 200;
        // The position is the sprite's centre, so half the width and height are added to put its
        // left edge at the chosen x and its top at 0.
        pTile->MoveTo(fLeft + pTile->GetWidth() / 2, pTile->GetHeight() / 2);
        View().OnHandTileRightUp(pTile);
        EXPECT_EQ(RowIds(3, 1, 5), c.row) << c.pWhere;
        for (i32 i = 1; i <= 4; ++i)
            EXPECT_EQ(View().GetHandTile(3, i)->m_nIndex, i) << c.pWhere;
    }
}

TEST_F(MahjongViewRowsTest, SameTilesIncludeLyingMeldTiles)
{
    // Ids 0, 9, 18 and 27 share one face; 5 has another rank, and 36 has the same rank in the next
    // group. Matches are appended behind the 99 in place order, 3, 16, 17, and the tile asked
    // about is left out.
    PutHand(3, {0, 5, 9});
    Put(3, 17, 18, 0);
    Put(3, 16, 27, 0);
    Put(3, 15, 36, 0); // another group
    CMahjongView::TileList ids{};
    ids.fill(-1);
    ids[0] = 99;
    View().FindSameTiles(View().GetHandTile(3, 1), ids);
    EXPECT_EQ(Ids(ids.begin(), ids.begin() + 5), (Ids{99, 9, 27, 18, -1}));
}

TEST_F(MahjongViewRowsTest, SelectedIdsAreAppended)
{
    PutHand(3, {3, 4, 5});
    View().GetHandTile(3, 1)->m_bRaisedB = 1;
    View().GetHandTile(3, 3)->m_bRaisedB = 1;
    CMahjongView::TileList ids{};
    ids.fill(-1);
    ids[0] = 70;
    // Returns how many were added, 2, not the list's length, which is 3 with the 70 already there.
    EXPECT_EQ(View().GetSelectedHandTileIds(ids), 2);
    EXPECT_EQ(Ids(ids.begin(), ids.begin() + 4), (Ids{70, 3, 5, -1}));
    EXPECT_EQ(View().CountTileList(ids), 3);
    View().RemoveFromTileList(ids, 3);
    EXPECT_EQ(View().CountTileList(ids), 2);
}

TEST_F(MahjongViewRowsTest, TileCodes)
{
    SetWord(34, -1);
    SetWord(35, -1);
    SetWord(31, 1);
    struct Case
    {
        i32 nId;
        i32 nGroup;
        i32 nRank;
    };
    // The ids sit at the edges of each group. Group 3 has seven faces, so 135 gives (135 - 108)
    // mod 7 + 1 = 7 and the voice number 37. Groups 4 and 5 have eight ranks of one tile each.
    // From 152 on the group is -1 and the rank 0, while id -1 gives 0 for both.
    for (const Case c : {Case{-1, 0, 0}, Case{0, 0, 1}, Case{35, 0, 9}, Case{36, 1, 1}, Case{107, 2, 9},
                         Case{108, 3, 1}, Case{135, 3, 7}, Case{136, 4, 1}, Case{143, 4, 8}, Case{144, 5, 1},
                         Case{151, 5, 8}, Case{152, -1, 0}, Case{200, -1, 0}})
    {
        EXPECT_EQ(View().GetTileGroup(c.nId), c.nGroup) << c.nId;
        EXPECT_EQ(View().GetTileRank(c.nId), c.nRank) << c.nId;
        EXPECT_EQ(View().GetTileVoiceNumber(c.nId), c.nGroup * 10 + c.nRank) << c.nId;
    }
    // The substitute face (37, ids 114, 121, 128, 135) sorts as the first joker unless the table
    // keeps its own.
    SetWord(34, 4);
    EXPECT_EQ(View().GetTileVoiceNumber(135), 37);
    // With word 31 at 0 the substitution applies: the 4 in word 34 makes face 5 the joker, so 135
    // and 121 answer 5 instead of 37. The neighbour 134 keeps its 36.
    SetWord(31, 0);
    EXPECT_EQ(View().GetTileVoiceNumber(135), 5);
    EXPECT_EQ(View().GetTileVoiceNumber(121), 5);
    EXPECT_EQ(View().GetTileVoiceNumber(134), 36);
}

// Three jokers keep their order behind the faces; five backs share one key and all stay.
TEST_F(MahjongViewRowsTest, SortingDealsTheIdsOutByFallingFaceJokersLast)
{
    View().nRuleFlags = RULE_JOKERS;
    SetWord(34, 4);
    SetWord(35, -1);
    PutHand(3, {13, 2, 22, 40, 4, 100});
    // The sort gets a copy of the row's pointers, yet the result is read from the view: ids change
    // hands while the sprites stay at their places.
    std::array<CMahjongTile*, 32> row{};
    for (i32 i = 0; i < 32; ++i)
        row[static_cast<std::size_t>(i)] = View().GetHandTile(3, i);
    View().SortTileRange(row, 1, 6);
    EXPECT_EQ(RowIds(3, 1, 7), (Ids{100, 40, 2, 13, 22, 4}));

    View().ResetSeatTiles();
    PutHand(2, {200, 5, 200, 200, 200, 200});
    // The reset replaced the sprites in play, so the pointers have to be fetched again before
    // sorting.
    for (i32 i = 0; i < 32; ++i)
        row[static_cast<std::size_t>(i)] = View().GetHandTile(2, i);
    View().SortTileRange(row, 1, 6);
    EXPECT_EQ(RowIds(2, 1, 7), (Ids{5, 200, 200, 200, 200, 200}));
    View().SortTileRange(row, 3, 3);
    EXPECT_EQ(RowIds(2, 1, 7), (Ids{5, 200, 200, 200, 200, 200}));
}

TEST_F(MahjongViewRowsTest, DrawnTileTakesTheWallSpriteWithAFaceOnlyInAKnownRow)
{
    View().BuildWall();
    PutHand(3, {1, 2});
    PutHand(0, {200, 200});
    // Looks for the first wall place that holds a sprite, since place 0 need not. With an empty
    // wall it gives -1 and the assertion below ends the test before that is used as an index.
    const i32 nAt = [&]
    {
        for (i32 i = 0; i < 168; ++i)
            if (View().GetWallTile(i) != nullptr)
                return i;
        return -1;
    }();
    ASSERT_GE(nAt, 0);
    // The sprite itself moves from the wall to place 0 of the row. Seat 3 holds known ids, so it
    // receives the face 17.
    CMahjongTile* pOwn = View().PlaceDrawnTile(3, nAt, 17);
    ASSERT_NE(pOwn, nullptr);
    EXPECT_EQ(View().GetWallTile(nAt), nullptr);
    EXPECT_EQ(View().GetHandTile(3, 0), pOwn);
    EXPECT_EQ(pOwn->m_nTileId, 17);
    EXPECT_EQ(View().HasDrawnTile(3), 1);
    EXPECT_EQ(View().PlaceDrawnTile(0, nAt, 18), nullptr) << "the wall place is empty now";
    CMahjongTile* pOther = View().PlaceDrawnTile(0, nAt + 1, 18);
    ASSERT_NE(pOther, nullptr);
    // Seat 0 holds only unknown tiles, so the 18 passed in is not kept: the sprite gets 200 and
    // lies face down.
    EXPECT_EQ(pOther->m_nTileId, 200);
    EXPECT_EQ(pOther->m_bFaceUp, 0);
}

TEST_F(MahjongViewRowsTest, ThrownTileGoesToTheFirstFreeDiscardPlace)
{
    CMahjongTile* pThrown = Put(1, 20, 33);
    // Place 20 served only to obtain a sprite. It is cleared so that the sprite is not held by the
    // row and the thrown place at once.
    View().PutInRow(1, 20, nullptr);
    View().SetThrown(1, pThrown);
    EXPECT_EQ(View().HasThrownTile(1), 1);
    View().MoveThrownToDiscards(1);
    EXPECT_EQ(View().GetThrownTile(1), nullptr);
    EXPECT_EQ(View().GetDiscardTile(1, 0), pThrown);
    EXPECT_EQ(pThrown->m_nState, CMahjongTile::STATE_DISCARD);
    EXPECT_EQ(View().TakeLastDiscard(1), pThrown);
    // The first call removed the only discard, so nothing is left; a seat outside the table gives
    // null as well.
    EXPECT_EQ(View().TakeLastDiscard(1), nullptr);
    EXPECT_EQ(View().TakeLastDiscard(7), nullptr);

    // The table's reset empties the thrown and discard places with the rows.
    View().SetThrown(2, pThrown);
    View().MoveThrownToDiscards(2);
    // A second sprite, so the reset meets one tile among the discards of seat 2 and another still
    // in the thrown place of seat 0.
    View().SetThrown(0, View().GetFreeTile());
    View().ResetSeatTiles();
    EXPECT_EQ(View().GetDiscardTile(2, 0), nullptr);
    EXPECT_EQ(View().GetThrownTile(0), nullptr);
}

} // namespace
