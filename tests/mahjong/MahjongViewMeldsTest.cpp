/*
 * Checks how the view rearranges a seat's row when tiles are claimed, drawn or laid down. The
 * tests put tiles in a row, hand the view a claim record or id list, then read back ids and tile
 * fields by place. Place 0 is the drawn tile's, the standing hand runs up from place 1, and melds
 * fill the row downward from its last place, so both ends share one array. In the expected rows -2
 * marks an empty place. Source chairs in the records are converted from screen seats.
 */
#include "mahjong/MahjongRecords.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/mahjong/MahjongRowsFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using Ids = std::vector<i32>;

class MahjongViewMeldsTest : public MahjongRowsFixture
{
protected:
    // Chair of a screen seat, me at chair 0.
    static i32 ChairOf(i32 nSeat) { return (nSeat + 1) % 4; }

    // Builds a claim as the view receives it: the source goes in as a chair, not a seat, so tests
    // can name seats throughout. A d of -1 means no third hand tile; only the kongs that take
    // three tiles from the hand pass one.
    static ClaimRecord Claim(i32 nSourceSeat, i32 nTile, i32 a, i32 b, i32 d = -1)
    {
        ClaimRecord record{};
        record.nSourceChair = ChairOf(nSourceSeat);
        record.nTile = nTile;
        record.aHandTiles[0] = a;
        record.aHandTiles[1] = b;
        record.aHandTiles[2] = d;
        return record;
    }
    // The thrown tile of the source seat, as the throw left it.
    void Throw(i32 nSeat, i32 nTile)
    {
        // Place 31 is only a stopover: the row entry is cleared again, so afterwards the tile is
        // reached through the seat's thrown tile and not through its row.
        CMahjongTile* pTile = Put(nSeat, 31, nTile);
        View().PutInRow(nSeat, 31, nullptr);
        pTile->m_nState = CMahjongTile::STATE_FLIGHT;
        View().SetThrown(nSeat, pTile);
    }
    // Places in a row. Group g has its tile j at G - 1 - 4g - j, so the first group starts at 17
    // and the second at 13.
    static constexpr i32 G = 18;
};

// For every seat and every source: the claimed tile's place, its turn toward the source, the
// group's fields, and the spare tile another seat now holds.
TEST_F(MahjongViewMeldsTest, PengPlacesTheClaimedTileByItsSource)
{
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        for (i32 r = 1; r <= 3; ++r)
        {
            // The same view serves all twelve combinations, so the last round's group must be gone
            // before the next is drawn.
            View().ResetSeatTiles();
            const i32 nSource = (nSeat + r) % 4;
            PutHand(nSeat, {0, 9, 40, 50, 60});
            Throw(nSource, 18);
            View().DrawMeld(nSeat, 1, Claim(nSource, 18, 0, 9), 0);
            // Unturned meld tiles carry the number of the seat opposite their owner. With r = 2
            // the source is that very seat, so the claimed tile looks unturned; seat 0 claiming
            // from seat 1 gives the claimed tile side 1 and the others side 2.
            const i32 nOwn = (nSeat + 2) % 4;
            for (i32 j = 0; j < 3; ++j)
            {
                const CMahjongTile* pTile = View().GetHandTile(nSeat, G - 1 - j);
                ASSERT_NE(pTile, nullptr) << nSeat << " " << r << " " << j;
                const bool bClaimed = j == r - 1;
                EXPECT_EQ(pTile->m_nTileId == 18, bClaimed) << nSeat << " " << r << " " << j;
                EXPECT_EQ(pTile->m_nMeldSide, bClaimed && r != 2 ? nSource : nOwn)
                    << nSeat << " " << r << " " << j;
                EXPECT_EQ(pTile->m_nMeldLayout, r - 1);
                EXPECT_EQ(pTile->m_nMeldKind, 1);
                EXPECT_EQ(pTile->m_nRowCount, 0);
                EXPECT_EQ(pTile->m_nIndex, j);
                EXPECT_EQ(pTile->m_bOccupied, 0);
                EXPECT_EQ(pTile->m_nSide, nSeat);
            }
            EXPECT_EQ(View().GetThrownTile(nSource), nullptr);
            EXPECT_EQ(View().HasDrawnTile(nSeat), 1) << "a spare tile to throw, seat " << nSeat;
        }
}

TEST_F(MahjongViewMeldsTest, SecondMeldStartsFourPlacesLowerAndAnAddedKongFindsItsPeng)
{
    // None of the claimed ids is in this row, yet the melds show them: for another seat's hand the
    // ids come from the record.
    PutHand(0, {200, 200, 200, 200, 200, 200, 200, 200});
    View().DrawMeld(0, 3, Claim(1, 2, 0, 1), 1);
    View().DrawMeld(0, 1, Claim(2, 23, 5, 14), 1);
    // The chi fills 17 to 15 and leaves 14 free for a fourth tile, which is why the peng starts at
    // 13.
    EXPECT_EQ(View().GetHandTile(0, G - 4), nullptr);
    for (i32 j = 0; j < 3; ++j)
    {
        EXPECT_EQ(View().GetHandTile(0, G - 5 - j)->m_nRowCount, 1);
        EXPECT_EQ(View().GetHandTile(0, G - 5 - j)->m_nMeldKind, 1);
    }
    EXPECT_EQ(View().GetHandTile(0, G - 6)->m_nTileId, 23) << "from the seat opposite: the middle";

    // The fourth tile of face 6 (id 32) found by its face in the second group.
    View().DrawBuGang(0, Claim(0, 32, -1, -1), 1);
    // The peng lies at 13 to 11, so its fourth tile belongs at 10. It keeps the group's number 1
    // and the peng's layout 1, while the kind of the three others changes from 1 to 2.
    const CMahjongTile* pFourth = View().GetHandTile(0, G - 8);
    ASSERT_NE(pFourth, nullptr);
    EXPECT_EQ(pFourth->m_nTileId, 32);
    EXPECT_EQ(pFourth->m_nIndex, 3);
    EXPECT_EQ(pFourth->m_nRowCount, 1);
    EXPECT_EQ(pFourth->m_nMeldLayout, 1);
    for (i32 j = 0; j < 3; ++j)
        EXPECT_EQ(View().GetHandTile(0, G - 5 - j)->m_nMeldKind, 2);
    EXPECT_EQ(View().GetHandTile(0, G - 1)->m_nMeldKind, 3) << "the chi stays";
}

TEST_F(MahjongViewMeldsTest, MeldFromTheSeatItselfIsRefused)
{
    PutHand(0, {0, 9, 40});
    Throw(0, 18);
    View().DrawMeld(0, 1, Claim(0, 18, 0, 9), 0);
    View().DrawMingGang(0, Claim(0, 18, 0, 9, 27), 1);
    // Nothing has moved: the hand still stands at 1 to 3, and the thrown tile below is still the
    // seat's.
    EXPECT_EQ(RowIds(0, 0, G), (Ids{-2, 0, 9, 40, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2}));
    EXPECT_NE(View().GetThrownTile(0), nullptr);
    // A seat outside 0 to 3 has no row; the call only has to return.
    View().DrawMeld(7, 1, Claim(1, 18, 0, 9), 0);
}

TEST_F(MahjongViewMeldsTest, ExposedKongKeepsTheLastHandTileFourth)
{
    PutHand(2, {200, 200, 200, 200, 200});
    Throw(1, 27);
    View().DrawMingGang(2, Claim(1, 27, 0, 9, 18), 0);
    // From the seat after it: the claimed tile third, turned to its source.
    EXPECT_EQ(RowIds(2, G - 4, G), (Ids{18, 27, 9, 0}));
    // Seat 1 is three steps after seat 2, hence the third tile, at 15. The others point to seat 0,
    // opposite the owner.
    EXPECT_EQ(View().GetHandTile(2, G - 3)->m_nMeldSide, 1);
    EXPECT_EQ(View().GetHandTile(2, G - 1)->m_nMeldSide, 0);
    EXPECT_EQ(View().GetHandTile(2, G - 4)->m_nIndex, 3);
}

TEST_F(MahjongViewMeldsTest, ConcealedKongsLieFaceDownWithTheFourthByTheGameState)
{
    struct Case
    {
        i32 nSeat;
        bool bLookOn;
        i32 nShown;
        i32 nFourthFaceUp;
    };
    // Seat 0 is another player's, whose fourth tile follows word 29. Seat 3 is the own seat: its
    // player sees the fourth tile, an onlooker does not while the word is 0.
    for (const Case c :
         {Case{0, false, 0, 0}, Case{0, false, 1, 1}, Case{3, false, 0, 1}, Case{3, true, 0, 0}})
    {
        View().ResetSeatTiles();
        app.SitAt(ME, 0, c.bLookOn ? engine::Toggle::On : engine::Toggle::Off);
        SetWord(29, c.nShown);
        PutHand(c.nSeat, {200, 200, 200, 200, 200});
        View().DrawAnGang(c.nSeat, Claim(c.nSeat, 27, 0, 9, 18), 1);
        for (i32 j = 0; j < 3; ++j)
        {
            const CMahjongTile* pTile = View().GetHandTile(c.nSeat, G - 1 - j);
            ASSERT_NE(pTile, nullptr);
            EXPECT_EQ(pTile->m_bFaceUp, 0);
            EXPECT_EQ(pTile->m_nMeldLayout, 1);
            EXPECT_EQ(pTile->m_nMeldSide, (c.nSeat + 2) % 4);
        }
        const CMahjongTile* pFourth = View().GetHandTile(c.nSeat, G - 4);
        ASSERT_NE(pFourth, nullptr);
        EXPECT_EQ(pFourth->m_nTileId, 27);
        EXPECT_EQ(pFourth->m_bFaceUp, c.nFourthFaceUp) << c.nSeat << " " << c.bLookOn << " " << c.nShown;
    }
}

// Face numbers: 50 -> 16, 40 -> 15, 8 -> 9, 6 -> 7, 5 -> 6, 3 -> 4, 2 -> 3.
TEST_F(MahjongViewMeldsTest, DrawnTileIsSortedInAndAJokerGoesLast)
{
    PutHand(3, {40, 8, 6, 3, 2});
    Put(3, 0, 5);
    View().InsertDrawnTile(3);
    // Id 5 has face 6, so it stops between id 6 (face 7) and id 3 (face 4), and place 0 is empty
    // again.
    EXPECT_EQ(RowIds(3, 0, 7), (Ids{-2, 40, 8, 6, 5, 3, 2}));
    Put(3, 0, 50);
    View().InsertDrawnTile(3);
    EXPECT_EQ(RowIds(3, 0, 8), (Ids{-2, 50, 40, 8, 6, 5, 3, 2}));

    // Id 18 has the face of the joker tile 0.
    View().nRuleFlags = RULE_JOKERS;
    SetWord(34, 0);
    SetWord(35, -1);
    Put(3, 0, 18);
    View().InsertDrawnTile(3);
    EXPECT_EQ(RowIds(3, 0, 9), (Ids{-2, 50, 40, 8, 6, 5, 3, 2, 18}));
    EXPECT_EQ(View().GetHandTile(3, 8)->m_bAlpha07, 1);
    // Behind the joker nothing passes it: a low tile stops before it.
    Put(3, 0, 1);
    // Id 1 has face 2, lower than the rest of the hand, so it would go last; it takes place 8 and
    // the joker moves on to 9.
    View().InsertDrawnTile(3);
    EXPECT_EQ(RowIds(3, 0, 10), (Ids{-2, 50, 40, 8, 6, 5, 3, 2, 1, 18}));
    // Each insertion shifts tiles, and their stored index has to follow the place they now stand
    // in.
    for (i32 i = 1; i <= 9; ++i)
        EXPECT_EQ(View().GetHandTile(3, i)->m_nIndex, i);

    // Jokers sorted as the others when the table says so.
    SetWord(30, 1);
    Put(3, 0, 27);
    View().InsertDrawnTile(3);
    EXPECT_EQ(RowIds(3, 1, 4), (Ids{50, 40, 8}));
    // Ten tiles now fill places 1 to 10.
    EXPECT_EQ(View().GetHandTile(3, 11), nullptr);

    static_cast<void>(View().TakeTileFromSeat(3, 50));
    View().ShiftHandIntoDrawnPlace(3);
    // With 50 gone the hand closes up into the drawn place, so 40 stands at 0 with its index
    // rewritten to match.
    EXPECT_EQ(RowIds(3, 0, 3), (Ids{40, 8, 6}));
    EXPECT_EQ(View().GetHandTile(3, 0)->m_nIndex, 0);
}

TEST_F(MahjongViewMeldsTest, LaidDownHands)
{
    // The -1 entries end the list, so it names three tiles.
    CMahjongView::TileList ids{};
    ids.fill(-1);
    ids[0] = 3;
    ids[1] = 40;
    ids[2] = 20;
    PutHand(2, {200, 200, 200, 200});
    Put(2, 0, 200);
    View().ShowHandWithWinningTile(2, 40, ids);
    // The winning tile in place 0, the rest by falling face (3 -> 4, 20 -> 3).
    EXPECT_EQ(RowIds(2, 0, 3), (Ids{40, 3, 20}));
    for (i32 i = 0; i < 3; ++i)
    {
        const CMahjongTile* pTile = View().GetHandTile(2, i);
        EXPECT_EQ(pTile->m_nState, CMahjongTile::STATE_SHOWN);
        EXPECT_EQ(pTile->m_bFaceUp, 1);
        EXPECT_EQ(pTile->m_nIndex, i);
        EXPECT_EQ(pTile->m_nRowCount, 14);
        EXPECT_EQ(pTile->m_nMeldSide, 0);
    }
    // The list is shorter than the row: the tile beyond its three ids stays standing.
    EXPECT_EQ(View().GetHandTile(2, 3)->m_nState, CMahjongTile::STATE_HAND);

    View().ResetSeatTiles();
    PutHand(1, {200, 200, 200});
    EXPECT_EQ(View().WriteSeatTileIds(1, 1, ids), 0) << "place 0 holds no sprite";
    View().ShowHandTiles(1, ids);
    // Without a drawn tile the sorted ids start at place 1 and place 0 stays empty, until the
    // winning tile is shown there.
    EXPECT_EQ(RowIds(1, 0, 4), (Ids{-2, 40, 3, 20}));
    View().ShowWinningTile(1, 7);
    EXPECT_EQ(View().GetHandTile(1, 0)->m_nTileId, 7);
    EXPECT_EQ(View().GetHandTile(1, 0)->m_nState, CMahjongTile::STATE_SHOWN);

    View().ResetSeatTiles();
    Put(0, 0, 200);
    PutHand(0, {200, 200});
    View().ShowHandTilesWithDrawn(0, ids);
    // With a drawn tile the sorted ids start at place 0 instead: faces 15, 4 and 3.
    EXPECT_EQ(RowIds(0, 0, 3), (Ids{40, 3, 20}));
}

} // namespace
