/*
 * Drives the view's claim and turn handling through its methods and reads the result back from the
 * tiles, the turn state and the bound click commands. The clock direction and the pending claim
 * are shared state: together they decide what a click on an own hand tile sends. Tests move time
 * on with RunUntil, so the pointer can be sampled between two steps. In a row, place 0 holds the
 * drawn tile and the hand starts at place 1.
 */
#include "rules/tiles/TileFunctions.h"
#include "tests/mahjong/MahjongRowsFixture.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{

class MahjongViewClaimsTest : public MahjongRowsFixture
{
protected:
    void SetUp() override
    {
        // GoogleTest calls just this override, so the base setup has to be called here, before the
        // view is used.
        MahjongRowsFixture::SetUp();
        View().MakeClock();
        View().SetClockDirection(0);
    }
};

TEST_F(MahjongViewClaimsTest, PointerTurnsStepByStepTowardEvenDirections)
{
    struct Case
    {
        i32 nFrom;
        i32 nTo;
        std::vector<i32> steps;
    };
    // The pointer counts down and wraps from 0 to 7: from 2 to 6 it shows 1, 0, 7, 6.
    const Case cases[] = {
        {2, 6, {1, 0, 7, 6}}, {6, 2, {5, 4, 3, 2}}, {0, 6, {7, 6}}, {6, 0, {7, 0}}, {4, 2, {3, 2}},
    };
    for (const Case& c : cases)
    {
        View().SetClockDirection(c.nFrom);
        View().RotateClockHand(c.nFrom, c.nTo);
        // The target is stored at once, before the pointer has made a step.
        EXPECT_EQ(View().GetClockDirection(), c.nTo);
        std::vector<i32> shown;
        const u32 nStart = Now();
        for (std::size_t k = 0; k < c.steps.size(); ++k)
        {
            // Samples at 150, 250 and so on, halfway between steps that are 100 apart.
            RunUntil(nStart + 100 * static_cast<u32>(k + 1) + 50);
            shown.push_back(View().GetTurnState().nClockShown);
        }
        EXPECT_EQ(shown, c.steps) << c.nFrom << " -> " << c.nTo;
        EXPECT_EQ(View().GetClockHand()->GetFrame(), c.nTo);
        RunUntil(Now() + 500);
        EXPECT_EQ(View().GetTurnState().nClockShown, c.nTo) << "no step after the last";
    }
}

TEST_F(MahjongViewClaimsTest, NewRotationReplacesTheRunningOne)
{
    View().SetClockDirection(2);
    View().RotateClockHand(2, 6);
    const u32 nStart = Now();
    RunUntil(nStart + 150);
    EXPECT_EQ(View().GetTurnState().nClockShown, 1);
    View().RotateClockHand(6, 2);
    // The second turn starts from its argument 6, not from the 1 on show, so 5 comes first. A
    // leftover step of the first turn would put 0 or 7 into the list.
    const u32 nSecond = Now();
    std::vector<i32> shown;
    for (u32 k = 1; k <= 6; ++k)
    {
        RunUntil(nSecond + 100 * k + 50);
        shown.push_back(View().GetTurnState().nClockShown);
    }
    EXPECT_EQ(shown, (std::vector<i32>{5, 4, 3, 2, 2, 2}));
}

TEST_F(MahjongViewClaimsTest, OddTargetIsOnlyStoredAndForeignStepListsAreIgnored)
{
    View().SetClockDirection(2);
    View().RotateClockHand(2, 5);
    EXPECT_EQ(View().GetClockDirection(), 5);
    RunUntil(Now() + 1000);
    EXPECT_EQ(View().GetTurnState().nClockShown, 2);
    std::array<i32, 10> other{4, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The step list travels as an integer holding its address. This one is not the view's own, so
    // its first entry must stay 4.
    View().StepClockHand(reinterpret_cast<std::intptr_t>(other.data()));
    View().StepClockHand(0);
    EXPECT_EQ(View().GetTurnState().nClockShown, 2);
    EXPECT_EQ(other[0], 4);
}

TEST_F(MahjongViewClaimsTest, TileClickFollowsTurnPendingClaimAndDrawnTile)
{
    struct Case
    {
        i32 nDirection;
        i32 nPending;
        bool bDrawn;
        u32 nCommand;
    };
    // With the turn elsewhere the claim does not matter; at direction 6 claims 1 to 3 pick the
    // command, and claim 0 leaves it to the drawn tile.
    const Case cases[] = {
        {2, 0, true, 80001119}, {6, 1, false, 80001112}, {6, 2, false, 80001113}, {6, 3, true, 80001114},
        {6, 0, true, 80001115}, {6, 0, false, 80001119}, {6, 4, true, 80001001},
    };
    CMahjongTile* pTile = Put(3, 1, 5);
    for (const Case& c : cases)
    {
        if (c.bDrawn)
            Put(3, 0, 7);
        // A marker command: claim 4 binds nothing new, so the last case still finds it.
        pTile->BindViewEvents(80001001);
        View().SetClockDirection(c.nDirection);
        View().SetPendingClaim(c.nPending);
        // Needed where the claim stays the same, as between the two rows with claim 0: setting it
        // again refreshes nothing.
        View().RefreshHandTileActions();
        EXPECT_EQ(BoundCommand(*pTile), c.nCommand) << c.nDirection << " " << c.nPending << " " << c.bDrawn;
        if (CMahjongTile* pDrawn = View().GetHandTile(3, 0))
        {
            // Empties the drawn place, or the next case without a drawn tile would still find one.
            pDrawn->Reset();
            View().PutInRow(3, 0, nullptr);
        }
    }
}

TEST_F(MahjongViewClaimsTest, PendingClaimRefreshesTheClicksOnlyOnAChange)
{
    CMahjongTile* pTile = Put(3, 1, 5);
    View().SetClockDirection(6);
    View().SetPendingClaim(1);
    EXPECT_EQ(BoundCommand(*pTile), 80001112U);
    pTile->BindViewEvents(80001001);
    View().SetPendingClaim(1);
    EXPECT_EQ(BoundCommand(*pTile), 80001001U);
    // A rotation from or to the own seat refreshes them, also between equal directions.
    View().RotateClockHand(6, 6);
    EXPECT_EQ(BoundCommand(*pTile), 80001112U);
}

TEST_F(MahjongViewClaimsTest, HighlightsDimAllButTheCandidates)
{
    PutHand(3, {3, 5, 7, 8});
    auto& chi = View().ClaimBlock(2);
    chi.nCandidateCount = 2;
    chi.candidates.fill(-1);
    chi.candidates[0] = 3;
    // Ids 3 and 5 lie within the count of 2 and stay bright; 7 is listed third and is dimmed like
    // 8.
    chi.candidates[1] = 5;
    chi.candidates[2] = 7; // past the count
    View().HighlightChiCandidates();
    std::vector<i32> dimmed;
    for (i32 i = 1; i <= 4; ++i)
        dimmed.push_back(View().GetHandTile(3, i)->m_bDimmed);
    EXPECT_EQ(dimmed, (std::vector<i32>{0, 0, 1, 1}));
    EXPECT_EQ(View().HasMarkedHandTile(), 1);
    View().ClearHandMarks();
    EXPECT_EQ(View().HasMarkedHandTile(), 0);

    // Four of face 1 in the hand; a peng of the face of 1 with its fourth in the hand; a chi and
    // a kong whose faces do not count.
    View().ResetSeatTiles();
    PutHand(3, {0, 9, 18, 27, 28, 30});
    // Ids nine apart share a face: places 17, 16 and 15 get 1, 10 and 19, so hand tile 28 is the
    // fourth.
    for (i32 nPlace : {17, 16, 15})
        Put(3, nPlace, 1 + 9 * (17 - nPlace), 0)->m_nMeldKind = 1;
    // This group is 3, 12 and 21; its kind 3 does not spare hand tile 30, the one dimmed below.
    for (i32 nPlace : {13, 12, 11})
        Put(3, nPlace, 3 + 9 * (13 - nPlace), 0)->m_nMeldKind = 3;
    View().HighlightConcealedKongs();
    dimmed.clear();
    for (i32 i = 1; i <= 6; ++i)
        dimmed.push_back(View().GetHandTile(3, i)->m_bDimmed);
    EXPECT_EQ(dimmed, (std::vector<i32>{0, 0, 0, 0, 0, 1}));
}

TEST_F(MahjongViewClaimsTest, HandFlowersAloneStayPlayable)
{
    i32 nFlower = -1;
    for (i32 nId = 0; nId < 152 && nFlower < 0; ++nId)
        if (View().IsFlowerTile(nId) != 0)
            nFlower = nId;
    // Without a flower the id would still be -1 and go into the hand as a tile.
    ASSERT_GE(nFlower, 0);
    PutHand(3, {2, nFlower, 4});
    View().GetHandTile(3, 1)->m_bRaisedB = 1;
    EXPECT_EQ(View().CheckHandFlowers(), 1);
    EXPECT_EQ(View().GetHandTile(3, 1)->m_bDimmed, 1);
    EXPECT_EQ(View().GetHandTile(3, 1)->m_bRaisedB, 0);
    EXPECT_EQ(View().GetHandTile(3, 2)->m_bDimmed, 0);
    EXPECT_EQ(View().CountHandFlowers(), 1);
    EXPECT_EQ(View().FindFirstHandFlower(), 2);
    // With the flower gone, the check must also take back the dimming it set before.
    View().GetHandTile(3, 2)->m_nTileId = 6;
    EXPECT_EQ(View().CheckHandFlowers(), 0);
    EXPECT_EQ(View().HasMarkedHandTile(), 0);
    EXPECT_EQ(View().FindFirstHandFlower(), 0) << "none";
    // Place 1 holds a flower too, but the drawn place wins. A result of 0 can thus mean either
    // none or the drawn place.
    View().GetHandTile(3, 1)->m_nTileId = nFlower;
    Put(3, 0, nFlower);
    EXPECT_EQ(View().FindFirstHandFlower(), 0) << "in the drawn place";
}

TEST_F(MahjongViewClaimsTest, CountdownAndRestoredClock)
{
    View().StartCountdown(12);
    EXPECT_EQ(View().GetCountdown(), 12);
    // A negative time is ignored and the running 12 stays; -1 is what a stopped countdown reads.
    View().StartCountdown(-1);
    EXPECT_EQ(View().GetCountdown(), 12);
    View().StopCountdown();
    EXPECT_EQ(View().GetCountdown(), -1);

    // Chair 2 sits opposite: direction 2; it holds its drawn tile, so the throw wait runs.
    SetWord(13, 2);
    SetWord(14, 0x100);
    SetWord(18, 15);
    SetWord(39, 10);
    View().RestoreClock();
    EXPECT_EQ(View().GetCountdown(), 15);
    EXPECT_EQ(View().GetClockDirection(), 2);
    EXPECT_EQ(View().GetTurnState().nClockShown, 2);
    EXPECT_EQ(View().IsJustDrew(), 1);
    EXPECT_EQ(View().GetTurnState().bRestored, 1);
    EXPECT_EQ(View().GetTurnState().bRestoredClock, 1);
    // Back to chair 0, the own seat at direction 6. With word 14 cleared the time comes from word
    // 39, not word 18.
    SetWord(13, 0);
    SetWord(14, 0);
    View().RestoreClock();
    EXPECT_EQ(View().GetCountdown(), 10);
    EXPECT_EQ(View().GetClockDirection(), 6);
    View().ClearTurnState();
    EXPECT_EQ(View().IsJustDrew(), 0);
    EXPECT_EQ(View().GetClockDirection(), 0);
}

} // namespace
