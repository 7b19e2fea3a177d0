/*
 * Checks that the view's tile queries give the same answers as the free rule functions. Each query
 * is run on the view and, where the two are compared, on the global function of the same name with
 * the rule inputs spelled out. The view takes those inputs from its rule flags and the game-state
 * words, so tests set these before they ask.
 */
#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileFunctions.h"
#include "tests/mahjong/MahjongRowsFixture.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace
{

class MahjongViewRulesTest : public MahjongRowsFixture
{
protected:
    static CMahjongView::TileList Hand(std::initializer_list<i32> ids)
    {
        CMahjongView::TileList hand{};
        // -1 marks an empty slot; the ids fill the front and must not outnumber the list's slots.
        hand.fill(-1);
        std::copy(ids.begin(), ids.end(), hand.begin());
        return hand;
    }
};

// Ids 0, 9, 18 and 27 are the four copies of one face; 1 and 2 run on from 0.
TEST_F(MahjongViewRulesTest, ClaimChecksAnswerTheLandedRulesBitAsZeroOrOne)
{
    struct Case
    {
        CMahjongView::TileList hand;
        i32 nTile;
        i32 nPeng;
        i32 nGang;
        i32 nChi;
    };
    // Three copies in hand allow both peng and gang, two only peng; 0 and 1 with tile 2 make a
    // run.
    const Case cases[] = {
        {Hand({0, 9, 18, 40, 50}), 27, 1, 1, 0},
        {Hand({0, 9, 40, 50}), 18, 1, 0, 0},
        {Hand({0, 1, 40}), 2, 0, 0, 1},
        {Hand({}), 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const auto check = [&](auto viewCheck, auto rulesCheck, i32 nBit, i32 nExpected, const char* pName)
        {
            CMahjongView::TileList viewOut{};
            CMahjongView::TileList rulesOut{};
            // Both lists start from the same odd value, so a slot written by only one side shows
            // up as a difference.
            viewOut.fill(77);
            rulesOut.fill(77);
            const i32 nAnswer = viewCheck(viewOut);
            const i32 nBits = rulesCheck(rulesOut);
            EXPECT_EQ(nAnswer, nExpected) << pName << " of " << c.nTile;
            EXPECT_EQ(nAnswer, (nBits & nBit) != 0 ? 1 : 0) << pName;
            // What the rules wrote stays, whatever the answer.
            EXPECT_EQ(viewOut, rulesOut) << pName << " of " << c.nTile;
        };
        check([&](auto& out) { return View().CanPeng(c.hand, c.nTile, out); },
              [&](auto& out) { return ::CanPeng(c.hand, c.nTile, -1, -1, 0, out); }, MJ_PENG, c.nPeng,
              "peng");
        check([&](auto& out) { return View().CanMingGang(c.hand, c.nTile, out); },
              [&](auto& out) { return ::CanMingGang(c.hand, c.nTile, -1, -1, 0, out); }, MJ_GANG, c.nGang,
              "gang");
        check([&](auto& out) { return View().CanChi(c.hand, c.nTile, out); },
              [&](auto& out) { return ::CanChi(c.hand, c.nTile, -1, -1, 0, out); }, MJ_CHI, c.nChi, "chi");
    }
}

TEST_F(MahjongViewRulesTest, ChiIsNeverOfferedUnderTheGamesRuleWord)
{
    View().nRuleFlags = MJ_OPTIONS_VARIANT;
    CMahjongView::TileList out{};
    // The same hand and tile give 1 in the first test; the peng below shows that other claims
    // survive the flag.
    EXPECT_EQ(View().CanChi(Hand({0, 1, 40}), 2, out), 0);
    EXPECT_EQ(View().CanPeng(Hand({0, 9, 40}), 18, out), 1);
}

// The jokers are read from the game state at every call: a change is seen at the next one.
TEST_F(MahjongViewRulesTest, JokerChecksFollowTheGameStateAndTheRuleWord)
{
    // Tile 13 is 9 + 4, a copy of face 4, so it matches this word; 14 matches once the word is 5.
    SetWord(34, 4);
    SetWord(35, -1);
    EXPECT_EQ(View().IsJokerTile(13), 0) << "no joker without RULE_JOKERS";
    View().nRuleFlags = RULE_JOKERS;
    EXPECT_EQ(View().IsJokerTile(13), 1);
    EXPECT_EQ(View().IsJokerTile(-1), 0);
    SetWord(34, 5);
    EXPECT_EQ(View().IsJokerTile(13), 0);
    EXPECT_EQ(View().IsJokerTile(14), 1);
    // The literals 5 and -1 repeat words 34 and 35 as last set, and must change with them.
    for (i32 nId = 0; nId < 152; ++nId)
        EXPECT_EQ(View().IsJokerSubstituteTile(nId), ::IsJokerSubstituteTile(nId, 5, -1, RULE_JOKERS)) << nId;
}

TEST_F(MahjongViewRulesTest, FlowerCheckIsTheRulesOnEveryTile)
{
    i32 nFlowers = 0;
    for (i32 nId = 0; nId < 152; ++nId)
    {
        EXPECT_EQ(View().IsFlowerTile(nId), ::IsFlowerTile(nId, -1, -1, 0)) << nId;
        nFlowers += View().IsFlowerTile(nId) != 0 ? 1 : 0;
    }
    // Without this, two checks that always answer 0 would pass the loop.
    EXPECT_GT(nFlowers, 0);
    EXPECT_EQ(View().IsFlowerTile(0), 0);
}

} // namespace
