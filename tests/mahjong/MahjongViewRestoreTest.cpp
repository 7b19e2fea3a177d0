#include "mahjong/MahjongPlayerBoard.h"
#include "tests/mahjong/MahjongRowsFixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{

using Ids = std::vector<i32>;

class FlowerBoard : public CMahjongPlayerBoard
{
public:
    void AddFlower() override { ++nFlowers; }
    i32 nFlowers = 0;
};

// The snapshot written word by word into the stand-in's game state: the meld block behind the
// 49-word game head, the hand counts at word 1213, my tiles at word 1217. Me at chair 0; chair c
// sits at seat (c + 3) mod 4.
class MahjongViewRestoreTest : public MahjongRowsFixture
{
protected:
    static constexpr std::size_t HEAD = 49;
    enum List : std::size_t
    {
        PUNGS = 0,
        RUNS = 1,
        EXPOSED = 2,
        CONCEALED = 3,
        ADDED = 4
    };

    void SetUp() override
    {
        MahjongRowsFixture::SetUp();
        for (i32 s = 0; s < 4; ++s)
        {
            m_boards[static_cast<std::size_t>(s)] = View().AddObject(std::make_unique<FlowerBoard>());
            View().SetBoard(s, m_boards[static_cast<std::size_t>(s)]);
        }
    }

    void SetMeld(List list, i32 nChair, i32 nIndex, std::array<i32, 4> tiles, i32 nFrom)
    {
        const std::size_t nAt =
            HEAD + list * 172 + static_cast<std::size_t>(nChair) * 42 + static_cast<std::size_t>(nIndex) * 7;
        for (std::size_t t = 0; t < 4; ++t)
            SetWord(nAt + t, tiles[t]);
        SetWord(nAt + 4, nFrom);
    }
    void SetMeldCount(List list, i32 nChair, i32 nCount)
    {
        SetWord(HEAD + list * 172 + 168 + static_cast<std::size_t>(nChair), nCount);
    }
    // Discards (list 0) or flowers (list 1) of a chair with the count the record names.
    void SetTiles(std::size_t nList, i32 nChair, std::initializer_list<i32> ids, i32 nCount)
    {
        const std::size_t nBase = HEAD + 860 + nList * 148;
        std::size_t i = 0;
        for (const i32 nId : ids)
            SetWord(nBase + static_cast<std::size_t>(nChair) * 36 + i++, nId);
        SetWord(nBase + 144 + static_cast<std::size_t>(nChair), nCount);
    }
    void SetOwnHand(std::initializer_list<i32> ids)
    {
        for (std::size_t i = 0; i < 32; ++i)
            SetWord(1217 + i, -1);
        std::size_t i = 0;
        for (const i32 nId : ids)
            SetWord(1217 + i++, nId);
        SetWord(1213, static_cast<i32>(ids.size()));
    }
    // The table refresh's order.
    void Restore()
    {
        View().RestoreDiscards();
        View().RestoreLastDiscard();
        View().RestoreFlowers();
        View().BuildHandRows();
        View().RestoreHand();
        View().RestoreMelds();
        View().RestoreClock();
    }
    [[nodiscard]] Ids DiscardIds(i32 nSeat) const
    {
        Ids ids;
        for (i32 i = 0; i < 36; ++i)
            if (const CMahjongTile* pTile = m_pViewDiscard(nSeat, i))
                ids.push_back(pTile->m_nTileId);
        return ids;
    }
    [[nodiscard]] const CMahjongTile* m_pViewDiscard(i32 nSeat, i32 nIndex) const
    {
        return const_cast<MahjongViewRestoreTest*>(this)->View().GetDiscardTile(nSeat, nIndex);
    }

    std::array<FlowerBoard*, 4> m_boards{};
};

TEST_F(MahjongViewRestoreTest, SnapshotRebuildsHandsMeldsDiscardsAndTheLastDiscard)
{
    // Chair 1 (seat 0) is to move and has not drawn: chair 2's last discard may still be claimed.
    SetWord(13, 1);
    SetWord(14, 0);
    SetWord(39, 10);
    SetTiles(0, 2, {5, 6, 7}, 3);
    SetTiles(0, 0, {10, 11}, 2);
    SetTiles(1, 1, {140, 141}, 2);
    SetOwnHand({40, 31, 22, 13, 4, 3, 2});
    // Chair 1: a pung from chair 2 and a concealed kong; me: an exposed kong from chair 3 and a chi.
    SetMeld(PUNGS, 1, 0, {20, 29, 38, -1}, 2);
    SetMeldCount(PUNGS, 1, 1);
    SetMeld(CONCEALED, 1, 0, {41, 50, 59, 68}, 1);
    SetMeldCount(CONCEALED, 1, 1);
    SetMeld(EXPOSED, 0, 0, {1, 10, 19, 28}, 3);
    SetMeldCount(EXPOSED, 0, 1);
    SetMeld(RUNS, 0, 0, {45, 46, 47, -1}, 1);
    SetMeldCount(RUNS, 0, 1);
    Restore();

    EXPECT_EQ(DiscardIds(1), (Ids{5, 6}));
    ASSERT_NE(View().GetThrownTile(1), nullptr);
    EXPECT_EQ(View().GetThrownTile(1)->m_nTileId, 7);
    EXPECT_EQ(View().GetThrownTile(1)->m_nState, CMahjongTile::STATE_FLIGHT);
    EXPECT_EQ(DiscardIds(3), (Ids{10, 11}));
    EXPECT_EQ(m_boards[0]->nFlowers, 2);

    EXPECT_EQ(RowIds(3, 1, 8), (Ids{40, 31, 22, 13, 4, 3, 2}));
    EXPECT_EQ(View().GetHandTile(3, 1)->m_bFaceUp, 1);
    // My chi (claimed from seat 0, the seat before mine: first) and the kong from seat 2.
    EXPECT_EQ(RowIds(3, 10, 18), (Ids{19, 28, 10, 1, -2, 46, 45, 47}));
    EXPECT_EQ(View().GetHandTile(3, 17)->m_nMeldSide, 0);
    EXPECT_EQ(View().GetHandTile(3, 15)->m_nMeldKind, 3);
    EXPECT_EQ(View().GetHandTile(3, 11)->m_nMeldSide, 2);
    EXPECT_EQ(View().GetHandTile(3, 10)->m_nIndex, 3);

    // Seat 0: the pung from seat 1, claimed first; then the concealed kong's backs and its fourth.
    EXPECT_EQ(RowIds(0, 15, 18), (Ids{29, 20, 38}));
    EXPECT_EQ(View().GetHandTile(0, 17)->m_nMeldSide, 1);
    for (i32 nPlace : {13, 12, 11})
        EXPECT_EQ(View().GetHandTile(0, nPlace)->m_bFaceUp, 0);
    EXPECT_EQ(View().GetHandTile(0, 10)->m_nTileId, 68);

    EXPECT_EQ(View().GetCountdown(), 0) << "no clock digits on this view";
    EXPECT_EQ(View().GetClockDirection(), 0);
}

// Counts past their lists, negative counts, a -1 inside a list, ids outside the tiles, a source
// chair outside the table and a turn chair outside it restore only what is valid.
TEST_F(MahjongViewRestoreTest, DamagedSnapshotRestoresWhatIsValid)
{
    SetWord(13, 5);
    SetWord(14, 0x100);
    std::initializer_list<i32> many = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                       12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                       24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
    SetTiles(0, 1, many, 37);
    SetTiles(0, 2, {3, 500, -7, 4, -1, 6}, 6);
    SetTiles(0, 3, {9}, -4);
    SetTiles(1, 2, {140, -1}, 99);
    for (i32 i = 0; i < 6; ++i)
        SetMeld(PUNGS, 2, i, {i, i + 9, i + 18, -1}, 3);
    SetMeldCount(PUNGS, 2, 7);
    SetMeld(RUNS, 3, 0, {40, 41, 42, -1}, 5);
    SetMeldCount(RUNS, 3, 1);
    SetMeldCount(ADDED, 1, -3);
    // A kong naming no tile is left out whole.
    constexpr i32 NO_SUCH_TILE = 16777216;
    SetMeld(EXPOSED, 1, 0, {NO_SUCH_TILE, 5, 14, 23}, 2);
    SetMeldCount(EXPOSED, 1, 1);
    SetOwnHand({40, 31, 22});
    SetWord(1213, 40);
    Restore();

    EXPECT_EQ(DiscardIds(0).size(), 36U);
    EXPECT_EQ(DiscardIds(1), (Ids{3, 4}));
    EXPECT_TRUE(DiscardIds(2).empty());
    EXPECT_EQ(m_boards[1]->nFlowers, 1);
    // Seat 1 had 13 tiles: four pengs fit its row, the fifth and sixth find no room.
    for (i32 g = 0; g < 4; ++g)
        EXPECT_EQ(View().GetHandTile(1, 17 - 4 * g)->m_nRowCount, g) << g;
    EXPECT_EQ(View().GetHandTile(1, 1), nullptr);
    // The chi from chair 5 is refused: seat 2's row keeps its backs.
    EXPECT_EQ(View().GetHandTile(2, 17), nullptr);
    EXPECT_EQ(View().GetLastRowIndex(2), 13);
    // My count of 40 is cut at the hand places.
    EXPECT_EQ(RowIds(3, 1, 4), (Ids{40, 31, 22}));
    EXPECT_EQ(View().GetHandTile(3, 4)->m_nTileId, -1);
    EXPECT_EQ(View().GetHandTile(3, 0), nullptr) << "no drawn place for a chair outside the table";
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        for (i32 nPlace = 0; nPlace < CMahjongView::ROW_PLACES; ++nPlace)
            if (const CMahjongTile* pTile = View().GetHandTile(nSeat, nPlace))
            {
                EXPECT_NE(pTile->m_nTileId, NO_SUCH_TILE) << nSeat << " " << nPlace;
            }
}

} // namespace
