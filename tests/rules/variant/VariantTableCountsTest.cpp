/*
 * Checks what a table works out about the seats: kong scores, melds gathered into a hu result,
 * roots, suits, equal melds and the banker's win. CMeldTable writes kongs and runs straight into a
 * seat's lists, so no claim has to be played first. Tests that lay tiles out build the identity
 * wall beforehand, because those tiles are taken from it.
 */
#include "rules/tiles/HuFlags.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <gtest/gtest.h>

namespace
{

// Lays kongs and runs out directly, as the claim steps would.
class CMeldTable : public CTestVariantTable
{
public:
    void AddKong(std::vector<MeldRecord>& list, i32 nSeat, TileFace face, i32 nFrom)
    {
        MeldRecord kong;
        for (int k = 0; k < 4; ++k)
        {
            // The id that TakeTile returns also indexes m_wall, so owner and state are marked on
            // the very tiles the record holds.
            kong.aTiles[k] = TakeTile(face);
            m_wall[static_cast<std::size_t>(kong.aTiles[k])].nOwner = nSeat;
            m_wall[static_cast<std::size_t>(kong.aTiles[k])].nState = TILE_KONG;
        }
        kong.nFrom = nFrom;
        list.push_back(kong);
    }
    // The seat itself stands as the source, since no other seat gave a tile.
    void AddConcealedKong(i32 nSeat, TileFace face) { AddKong(m_aConcealedKongs[nSeat], nSeat, face, nSeat); }
    void AddExposedKong(i32 nSeat, TileFace face, i32 nFrom)
    {
        AddKong(m_aExposedKongs[nSeat], nSeat, face, nFrom);
    }
    // The third tile is stored first, so the run lies unsorted: 14, 12, 13 in the test below,
    // which CollectMelds has to return as 12 to 14.
    void AddRun(i32 nSeat, TileFace third, TileFace first, TileFace second, i32 nFrom)
    {
        MeldRecord run;
        run.aTiles[0] = TakeTile(third);
        run.aTiles[1] = TakeTile(first);
        run.aTiles[2] = TakeTile(second);
        run.nFrom = nFrom;
        m_aRuns[nSeat].push_back(run);
    }
    void SetWinnerCount(i32 n) { m_nWinnerCount = n; }
    void SetEndKind(i32 n) { SetEndKindWord(n); }
};

TEST(VariantCounts, KongTalliesPerSeat)
{
    CMeldTable table;
    table.BuildIdentityWall();
    table.AddConcealedKong(0, 5);
    table.AddExposedKong(1, 7, 2);
    i32 scores[4] = {};
    EXPECT_EQ(table.CalcExtraScores(nullptr, 0, 0, scores), 1);
    // The concealed kong: +8 and -2 for each of the four seats (net +6); the exposed one: +1/-1.
    EXPECT_EQ(scores[0], 6);
    EXPECT_EQ(scores[1], -1);
    // -2 for the concealed kong and -1 as the source of the exposed one; the four scores add up to
    // 0.
    EXPECT_EQ(scores[2], -3);
    EXPECT_EQ(scores[3], -2);
}

TEST(VariantCounts, MeldsRootsAndKongsOfASeat)
{
    CMeldTable table;
    table.BuildIdentityWall();
    table.AddExposedKong(1, 7, 2);
    table.AddPung(1, 3, 0);
    table.AddRun(1, 14, 12, 13, 2);
    table.GiveHand(1, {3, 21, 21});

    HuResult melds;
    ClearHuResult(melds);
    (void)AddMeldToHuResult(melds, HU_MELD_RUN, 26, 24, 25, 0);
    // The run added beforehand keeps index 0 and is counted: 1 + kong + pung + run = 4.
    EXPECT_EQ(table.CollectMelds(1, melds, 7), 4);
    // Kongs first (as pungs), then pungs, then runs sorted; every run entry gets sorted.
    EXPECT_EQ(melds.melds[1].dwKind, HU_MELD_PUNG);
    EXPECT_EQ(melds.melds[1].nFace[0], 7);
    EXPECT_EQ(melds.melds[2].nFace[0], 3);
    EXPECT_EQ(melds.melds[3].dwKind, HU_MELD_RUN);
    EXPECT_EQ(melds.melds[3].nFace[0], 12);
    EXPECT_EQ(melds.melds[3].nFace[2], 14);
    EXPECT_EQ(melds.melds[0].nFace[0], 24);

    // Roots: the 3s (pung and one in the hand); a winning 21 on a discard makes the 21s a root.
    EXPECT_EQ(table.CountRoots(1, CTestVariantTable::Tile(21, 3), nullptr, HU_ON_DISCARD), 1);
    EXPECT_EQ(table.CountKongs(1), 1);
    EXPECT_EQ(table.HoldsAllThreeSuits(1), 1);

    HuMeld a{};
    a.dwKind = HU_MELD_RUN;
    a.nFace[0] = 3;
    a.nFace[1] = 1;
    a.nFace[2] = 2;
    HuMeld b = a;
    b.nFace[0] = 2;
    b.nFace[1] = 3;
    b.nFace[2] = 1;
    // 3-1-2 and 2-3-1 match, so the order of faces does not matter, but the kind does.
    EXPECT_EQ(table.SameMeld(a, b), 1);
    b.dwKind = HU_MELD_PUNG;
    EXPECT_EQ(table.SameMeld(a, b), 0);
}

TEST(VariantCounts, BankerWonTest)
{
    CMeldTable table;
    table.SetBanker(2);
    EXPECT_EQ(table.IsTeammate(0, 0, 0), 0);
    table.SetWinnerCount(1);
    // A winner count alone is not enough while the banker, seat 2, has no fan.
    EXPECT_EQ(table.IsTeammate(0, 0, 0), 0);
    table.SetWinFanOf(2, 3);
    EXPECT_EQ(table.IsTeammate(0, 0, 0), 1);
    table.SetWinFanOf(2, 0);
    table.SetEndKind(END_KIND_DRAW);
    // With the banker's fan back at 0, the end kind is what turns the answer to 1.
    EXPECT_EQ(table.IsTeammate(0, 0, 0), 1);
}

} // namespace
