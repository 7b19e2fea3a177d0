/*
 * Checks how the mahjong view offers claims (peng, gang, chi, hu, pass) and what it does when time
 * runs out. The tests write game-state words, lay tiles with Put or Throw, call one step of the
 * view, then read back buttons, tile marks, claim options and the log of calls. Button state is
 * shared by nearly all of these steps: HideClaimButtons, ShowClaimButton and CancelPendingClaim
 * set it directly, and the expiry and turn-change handlers recompute it. Inputs must therefore be
 * in place before the step runs, and table-driven tests reset the view before each case.
 */
#include "engine/core/Picture.h"
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "tests/mahjong/MahjongClaimViewFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using ExpiryCalls = std::vector<std::string>;

// Game-state words the claim parts read.
constexpr std::size_t WORD_TURN_CHAIR = 13;
// Only zero or non-zero matters in these tests: 8 makes the turn change offer the hu, 0 withdraws
// it.
constexpr std::size_t WORD_BANKER_WINS = 15;
constexpr std::size_t WORD_THROW_WAIT = 18;
constexpr std::size_t WORD_CHI_ALLOWED = 28;
// The full countdown a draw restarts. It differs from 0, the value the expiry test starts from, so
// a restarted countdown can be told from an untouched one.
constexpr i32 EXPIRY_THROW_WAIT = 20;
// Tile ids: the four copies of the 5 of the first suit, another suit's tiles, a flower.
constexpr i32 FIVE_A = 4;
// Copies of a face lie 9 ids apart: 4, 13, 22, 31. The kong tests rely on this step when they
// build further copies from OTHER_TILE.
constexpr i32 FIVE_B = 13;
constexpr i32 FIVE_C = 22;
constexpr i32 FIVE_D = 31;
constexpr i32 OTHER_TILE = 50;
// The expiry test asserts that the view itself counts this id as a flower, since the choice
// between replacing and discarding depends on it.
constexpr i32 FLOWER_TILE = 136;

// Adds readers for button pictures and enabled claims to the shared fixture, and starts every test
// with runs allowed and a known throw wait.
class MahjongViewCountdownTest : public MahjongClaimViewFixture
{
protected:
    void SetUp() override
    {
        // The fixture is set up first and the words are written over its state; a test that needs
        // other values overwrites them again.
        MahjongClaimViewFixture::SetUp();
        SetWord(WORD_THROW_WAIT, EXPIRY_THROW_WAIT);
        SetWord(WORD_CHI_ALLOWED, 1);
    }

    // Compares the image behind the button's current picture with the image of the named resource.
    // The button's displayed frame is not part of the comparison, so a disabled button at frame 3
    // still matches its picture; a button without an image answers false.
    [[nodiscard]] bool IsPicture(CMahjongView::ViewButton button, const char* pName)
    {
        engine::ImagePrimitive* pBody = ButtonOf(button).GetImage();
        return pBody != nullptr && pBody->GetPicture()->GetRecord().image == FindResource(pName, 0).image;
    }
    [[nodiscard]] engine::ResourceRecord FindResource(const char* pName, i32 nFrame)
    {
        return View().FindResource(pName, nFrame);
    }
    // Asks the view for each claim kind in ascending order, so expected lists must be sorted. The
    // numbers follow the pending claims: 1 peng, 2 gang, 3 chi, 4 hu. Being enabled is separate
    // from being shown, which IsShown tells.
    [[nodiscard]] std::vector<i32> EnabledKinds()
    {
        std::vector<i32> kinds;
        for (i32 nKind = 1; nKind <= 5; ++nKind)
            if (View().IsClaimButtonEnabled(nKind) != 0)
                kinds.push_back(nKind);
        return kinds;
    }
};

TEST_F(MahjongViewCountdownTest, ClaimRowAndClockStandWhereTheScreenAndTheRunRulePutThem)
{
    // The expected centres below hold only for this button size. Without the chi button the row
    // starts at 631 instead of 593, which is 38 or half a button width further right.
    ASSERT_EQ(ButtonOf(CMahjongView::BTN_PASS).GetWidth(), 76.0);
    ASSERT_EQ(ButtonOf(CMahjongView::BTN_PASS).GetHeight(), 60.0);
    struct Case
    {
        const char* pName;
        i32 nScreenWidth;
        i32 nScreenHeight;
        engine::Rect area;
        i32 bChi;
        // Pass, hu, gang, peng, chi centres; the row's height.
        std::vector<i32> xs;
        i32 y;
    };
    // The tile height is 86 on the wide screen, 72 on the small one.
    const Case cases[] = {
        {"five buttons", 1366, 768, {0, 0, 1000, 700}, 1, {593, 679, 755, 831, 907}, 534},
        {"no runs: four, centred for four", 1366, 768, {0, 0, 1000, 700}, 0, {631, 717, 793, 869}, 534},
        {"a 600 high screen: no margin, a small gap",
         800,
         600,
         {0, 0, 800, 600},
         1,
         {433, 519, 595, 671, 747},
         458},
        {"a narrow area halves toward zero", 800, 600, {10, 0, 612, 600}, 1, {295, 381, 457, 533, 609}, 458},
    };
    // Must keep the order of the xs lists. Chi comes last so that a four-entry list simply stops
    // before it.
    const CMahjongView::ViewButton order[] = {CMahjongView::BTN_PASS, CMahjongView::BTN_HU,
                                              CMahjongView::BTN_GANG, CMahjongView::BTN_PENG,
                                              CMahjongView::BTN_CHI};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        SetWord(WORD_CHI_ALLOWED, c.bChi);
        // Parks the chi button at a place no layout gives it. A four-button layout must leave it
        // there, and a position from the previous case cannot pass for a new one.
        ButtonOf(CMahjongView::BTN_CHI).MoveTo(-1, -1);
        SetScreen(c.nScreenWidth, c.nScreenHeight, c.area);
        for (std::size_t i = 0; i < c.xs.size(); ++i)
        {
            EXPECT_EQ(ButtonOf(order[i]).GetX(), c.xs[i]) << i;
            EXPECT_EQ(ButtonOf(order[i]).GetY(), c.y) << i;
        }
        if (c.bChi == 0)
        {
            EXPECT_EQ(ButtonOf(CMahjongView::BTN_CHI).GetX(), -1) << "the chi button is left where it was";
        }
    }
    // The clock: hand and digits half the hand's width left of the centre, 35 above it.
    SetScreen(1366, 768, {0, 0, 1000, 700});
    // The clock's numbers depend on this width: the centre of the 1000 by 700 area is 500, 350, so
    // the hand stands at 500 - 32 = 468 and 350 - 35 = 315.
    ASSERT_EQ(View().GetClockHand()->GetWidth(), 64.0);
    EXPECT_EQ(View().GetClockHand()->GetX(), 468);
    EXPECT_EQ(View().GetClockHand()->GetY(), 315);
    EXPECT_EQ(View().GetClockText()->GetX(), 469);
    EXPECT_EQ(View().GetClockText()->GetY(), 315);
}

TEST_F(MahjongViewCountdownTest, DisablingTheGangOrChiButtonPutsItsOwnPictureBack)
{
    // Gives both buttons a foreign picture, so that a later match with their own picture can only
    // come from the view restoring it.
    for (CMahjongView::ViewButton button : {CMahjongView::BTN_GANG, CMahjongView::BTN_CHI})
        ButtonOf(button).SetPicture(FindResource("btn_Xiao_big", 0),
                                    engine::ImagePrimitive::SizeMode::FromRecord);
    View().SetButtonFlags(0, 0);
    // Despite its name, this call with 1 enables all five claim buttons, and with 0 it disables
    // them. Other tests use it the same way to get a known start.
    View().HideClaimButtons(1);
    EXPECT_EQ(EnabledKinds(), (std::vector<i32>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(IsPicture(CMahjongView::BTN_GANG, "btn_Xiao_big")) << "enabling keeps the choice's picture";
    EXPECT_EQ(View().IsGangButtonGang(), 0);

    // Disabling one kind restores that button's picture and flag only; the chi button keeps the
    // foreign picture until it is disabled itself.
    View().ShowClaimButton(CMahjongView::CLAIM_GANG, 0);
    EXPECT_EQ(EnabledKinds(), (std::vector<i32>{1, 3, 4, 5}));
    EXPECT_TRUE(IsPicture(CMahjongView::BTN_GANG, "btn_Gang_big"));
    EXPECT_EQ(View().IsGangButtonGang(), 1);
    EXPECT_EQ(ButtonOf(CMahjongView::BTN_GANG).GetFrame(), 3) << "the restored picture shows disabled";
    EXPECT_TRUE(IsPicture(CMahjongView::BTN_CHI, "btn_Xiao_big"));

    View().HideClaimButtons(0);
    EXPECT_TRUE(EnabledKinds().empty());
    EXPECT_TRUE(IsPicture(CMahjongView::BTN_CHI, "btn_Chi_big"));
    EXPECT_EQ(View().IsChiButtonChi(), 1);
    EXPECT_EQ(ButtonOf(CMahjongView::BTN_CHI).GetFrame(), 3);

    // A kind outside 1 to 5 must be ignored when set, and kind 0 must read as disabled.
    View().ShowClaimButton(7, 1);
    EXPECT_TRUE(EnabledKinds().empty()) << "a kind without a button";
    EXPECT_EQ(View().IsClaimButtonEnabled(0), 0);
}

TEST_F(MahjongViewCountdownTest, AnOnlookerNeverSeesTheClaimButtons)
{
    // Enabled while still a player, so the empty answer below comes from looking on and not from
    // the buttons' stored state.
    View().HideClaimButtons(1);
    View().ShowClaimBar(1);
    app.SitAt(ME, 0, engine::Toggle::On);
    EXPECT_TRUE(EnabledKinds().empty()) << "every claim button answers disabled";
    // Has no effect for an onlooker. Back in the seat, all five kinds are still enabled.
    View().HideClaimButtons(0);
    app.SitAt(ME, 0);
    EXPECT_EQ(EnabledKinds(), (std::vector<i32>{1, 2, 3, 4, 5})) << "nothing was disabled while looking on";

    app.SitAt(ME, 0, engine::Toggle::On);
    View().ShowClaimBar(1);
    for (auto button : {CMahjongView::BTN_PASS, CMahjongView::BTN_HU, CMahjongView::BTN_GANG,
                        CMahjongView::BTN_PENG, CMahjongView::BTN_CHI})
        EXPECT_FALSE(ButtonOf(button).IsShown()) << button;
}

TEST_F(MahjongViewCountdownTest, ClaimBarShowsChiOnlyWhenRunsMayBeClaimed)
{
    View().ShowClaimBar(1);
    for (auto button : {CMahjongView::BTN_PASS, CMahjongView::BTN_HU, CMahjongView::BTN_GANG,
                        CMahjongView::BTN_PENG, CMahjongView::BTN_CHI})
        EXPECT_TRUE(ButtonOf(button).IsShown()) << button;
    // The word is read again at each showing: the second call must take down the chi button that
    // the first one put up.
    SetWord(WORD_CHI_ALLOWED, 0);
    View().ShowClaimBar(1);
    EXPECT_TRUE(ButtonOf(CMahjongView::BTN_PENG).IsShown());
    EXPECT_FALSE(ButtonOf(CMahjongView::BTN_CHI).IsShown());
    View().ShowClaimBar(0);
    EXPECT_FALSE(ButtonOf(CMahjongView::BTN_PASS).IsShown());
}

TEST_F(MahjongViewCountdownTest, CancellingDropsTheChoiceTheServerOvertook)
{
    CMahjongTile* pTile = Put(3, 1, FIVE_A);
    Put(3, 2, OTHER_TILE);
    // Gives one tile both marks of an open choice. Cancelling must clear them along with the
    // pending claim, where 0 means none.
    pTile->m_bDimmed = 1;
    pTile->m_bRaisedB = 1;
    View().SetPendingClaim(CMahjongView::CLAIM_CHI);
    View().HideClaimButtons(1);
    View().CancelPendingClaim();
    EXPECT_TRUE(EnabledKinds().empty());
    EXPECT_EQ(View().GetPendingClaim(), 0);
    EXPECT_EQ(pTile->m_bDimmed, 0);
    EXPECT_EQ(pTile->m_bRaisedB, 0);
}

TEST_F(MahjongViewCountdownTest, ExpiryCarriesOutThePendingChoiceOrTheDefault)
{
    // One expiry: the state before it, the answers the view's chi and added-kong steps give, and
    // what must hold afterwards. The defaults describe a player with nothing awaited, pending or
    // drawn, so each case names only what differs.
    struct Case
    {
        const char* pName;
        bool bLookOn = false;
        i32 bAwaiting = 0;
        i32 nPending = 0;
        i32 nDirection = 0;
        // The drawn tile's id, -1 for none.
        i32 nDrawn = -1;
        // A selected own 5 whose three others lie in an exposed peng.
        bool bPengAndSelected = false;
        // The seat whose thrown tile is shown, -1 for none.
        i32 nThrownSeat = -1;
        // Non-zero means the step went through. A refused chi falls back to a draw, while a
        // refused added kong only ends the waiting.
        i32 nChiAnswer = 1;
        i32 nBuGangAnswer = 1;
        ExpiryCalls calls{};
        i32 bAwaitingAfter = 0;
        i32 nPendingAfter = 0;
        bool bDrew = false;
        bool bMarksCleared = false;
    };
    // An awaited claim goes by its pending kind. Otherwise direction 6, the own turn, decides: a
    // drawn tile is thrown or, if a flower, replaced, and auto-play starts; with no drawn tile, a
    // throw by seat 0 leads to a draw. Example: pending 2, direction 6 and a selected tile with id
    // 4 log "bu gang 4"; pending 2 without awaiting drops the kong and logs "discard 0", the drawn
    // tile's place.
    const Case cases[] = {
        {.pName = "looking on",
         .bLookOn = true,
         .bAwaiting = 1,
         .nPending = 1,
         .nDirection = 6,
         .nDrawn = OTHER_TILE,
         .bAwaitingAfter = 1},
        {.pName = "peng awaited", .bAwaiting = 1, .nPending = 1, .calls = {"peng"}, .bAwaitingAfter = 1},
        {.pName = "exposed kong awaited", .bAwaiting = 1, .nPending = 2, .calls = {"ming gang"}},
        {.pName = "added kong awaited",
         .bAwaiting = 1,
         .nPending = 2,
         .nDirection = 6,
         .nDrawn = OTHER_TILE,
         .bPengAndSelected = true,
         .calls = {"bu gang 4"},
         .bAwaitingAfter = 1},
        {.pName = "added kong refused",
         .bAwaiting = 1,
         .nPending = 2,
         .nDirection = 6,
         .nDrawn = OTHER_TILE,
         .bPengAndSelected = true,
         .nBuGangAnswer = 0,
         .calls = {"bu gang 4"}},
        {.pName = "kong from the hand with nothing selected",
         .bAwaiting = 1,
         .nPending = 2,
         .nDirection = 6,
         .nDrawn = OTHER_TILE},
        {.pName = "chi awaited",
         .bAwaiting = 1,
         .nPending = 3,
         .calls = {"chi"},
         .bAwaitingAfter = 1,
         .nPendingAfter = 3},
        {.pName = "chi no longer possible: a draw instead",
         .bAwaiting = 1,
         .nPending = 3,
         .nChiAnswer = 0,
         .calls = {"chi", "draw"},
         .bDrew = true,
         .bMarksCleared = true},
        {.pName = "hu awaited", .bAwaiting = 1, .nPending = 4, .calls = {"hu"}},
        {.pName = "own turn, a plain tile drawn",
         .nDirection = 6,
         .nDrawn = OTHER_TILE,
         .calls = {"discard 0", "auto play"},
         .bMarksCleared = true},
        {.pName = "own turn, a flower drawn",
         .nDirection = 6,
         .nDrawn = FLOWER_TILE,
         .calls = {"flower 0", "auto play"},
         .bMarksCleared = true},
        {.pName = "own kong choice dropped, the tile thrown",
         .nPending = 2,
         .nDirection = 6,
         .nDrawn = OTHER_TILE,
         .calls = {"discard 0", "auto play"},
         .bMarksCleared = true},
        {.pName = "own turn after seat 0's throw",
         .nDirection = 6,
         .nThrownSeat = 0,
         .calls = {"draw"},
         .bDrew = true},
        {.pName = "own turn, chi choice open, seat 0's throw",
         .nPending = 3,
         .nDirection = 6,
         .nThrownSeat = 0,
         .calls = {"draw"},
         .bDrew = true,
         .bMarksCleared = true},
        {.pName = "own turn, another seat's throw", .nDirection = 6, .nThrownSeat = 2},
        {.pName = "another seat's turn after seat 0's throw", .nDirection = 0, .nThrownSeat = 0},
    };
    ASSERT_NE(View().IsFlowerTile(FLOWER_TILE), 0);
    ASSERT_EQ(View().IsFlowerTile(OTHER_TILE), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // All cases share one view, so tiles, log and countdown are reset first. With the
        // countdown at 0, a later 20 can only come from the draw.
        View().ClearTable();
        View().calls.clear();
        View().StartCountdown(0);
        app.SitAt(ME, 0, c.bLookOn ? engine::Toggle::On : engine::Toggle::Off);
        View().SetClockDirection(c.nDirection);
        if (c.nDrawn >= 0)
            Put(3, 0, c.nDrawn);
        // Dimmed in every case, so the check at the end can tell whether the expiry cleared the
        // marks. It stands at place 1 because place 0 belongs to the drawn tile.
        CMahjongTile* pOwn = Put(3, 1, FIVE_A);
        pOwn->m_bDimmed = 1;
        if (c.bPengAndSelected)
        {
            pOwn->m_bRaisedB = 1;
            // The last two arguments are standing and meld kind: 0 and 1 make a lying tile of a
            // peng. With the selected tile these three complete the four copies.
            Put(3, 11, FIVE_B, 0, 1);
            Put(3, 12, FIVE_C, 0, 1);
            Put(3, 13, FIVE_D, 0, 1);
        }
        if (c.nThrownSeat >= 0)
            Throw(c.nThrownSeat, OTHER_TILE);
        View().nChiAnswer = c.nChiAnswer;
        View().nBuGangAnswer = c.nBuGangAnswer;
        View().SetAwaiting(c.bAwaiting);
        View().SetPendingClaim(c.nPending);
        // Enables everything before the expiry, otherwise the check that all claims end up
        // disabled would prove nothing.
        View().HideClaimButtons(1);

        View().OnCountdownExpired();

        EXPECT_EQ(View().calls, c.calls);
        EXPECT_EQ(View().IsAwaiting(), c.bAwaitingAfter);
        if (c.bLookOn)
        {
            EXPECT_EQ(View().GetPendingClaim(), c.nPending);
            // The remaining checks describe a player's expiry. For an onlooker the claim buttons
            // read as disabled whatever their state, so that check would say nothing.
            continue;
        }
        EXPECT_TRUE(EnabledKinds().empty()) << "every claim button disabled first";
        EXPECT_EQ(View().GetPendingClaim(), c.nPendingAfter);
        EXPECT_EQ(View().IsJustDrew(), c.bDrew ? 1 : 0);
        EXPECT_EQ(View().GetCountdown(), c.bDrew ? EXPIRY_THROW_WAIT : 0);
        EXPECT_EQ(pOwn->m_bDimmed, c.bMarksCleared ? 0 : 1) << "an open choice's marks";
    }
}

TEST_F(MahjongViewCountdownTest, OwnHandOffersAKongOnlyWithADrawnTileAndFourTilesOfAFaceOutsideKongsAndRuns)
{
    // Arguments for one Put on the own seat. Meld kind 0 is a free tile, 1 a peng, 2 a kong, 3 a
    // run.
    struct Tile
    {
        i32 nPlace;
        i32 nId;
        i32 bStanding;
        i32 nMeldKind;
    };
    struct Case
    {
        const char* pName;
        std::vector<Tile> tiles;
        i32 bOffered;
        i32 nCandidates;
    };
    // Place 0 holds the drawn tile, which need not belong to the kong: a drawn tile of another
    // suit still allows the four fives at places 1 to 4. Tiles in a kong or run do not count, so a
    // drawn five beside three fives in a run leaves one candidate face short of four and nothing
    // is offered.
    const Case cases[] = {
        {"four standing", {{0, FIVE_A, 1, 0}, {1, FIVE_B, 1, 0}, {2, FIVE_C, 1, 0}, {3, FIVE_D, 1, 0}}, 1, 4},
        {"no drawn tile",
         {{1, FIVE_A, 1, 0}, {2, FIVE_B, 1, 0}, {3, FIVE_C, 1, 0}, {4, FIVE_D, 1, 0}},
         -1,
         0},
        {"the drawn fourth of an exposed peng",
         {{0, FIVE_A, 1, 0},
          {1, OTHER_TILE, 1, 0},
          {11, FIVE_B, 0, 1},
          {12, FIVE_C, 0, 1},
          {13, FIVE_D, 0, 1}},
         1,
         4},
        {"the lying candidates first: the count shrinks below the index",
         {{0, OTHER_TILE, 1, 0}, {1, FIVE_A, 1, 0}, {2, FIVE_B, 0, 1}, {3, FIVE_C, 0, 1}, {4, FIVE_D, 0, 1}},
         1,
         4},
        {"a kong already made",
         {{0, OTHER_TILE, 1, 0},
          {10, FIVE_A, 0, 2},
          {11, FIVE_B, 0, 2},
          {12, FIVE_C, 0, 2},
          {13, FIVE_D, 0, 2}},
         0,
         0},
        {"three of them in a run",
         {{0, FIVE_A, 1, 0}, {11, FIVE_B, 0, 3}, {12, FIVE_C, 0, 3}, {13, FIVE_D, 0, 3}},
         0,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        View().ClearTable();
        View().HideClaimButtons(0);
        View().ClaimBlock(1) = {};
        // A marker the check never writes itself: -1 afterwards means it stopped before touching
        // the block, as without a drawn tile, while 0 means it looked and found no kong.
        View().ClaimBlock(1).bOffered = -1;
        for (const Tile& t : c.tiles)
            Put(3, t.nPlace, t.nId, t.bStanding, t.nMeldKind);
        View().CheckOwnHandOptions();
        // Claim blocks are indexed one below the claim kind: gang is kind 2 and block 1, hu is
        // kind 4 and block 3.
        const CMahjongView::ClaimOption& gang = View().GetClaimOption(1);
        EXPECT_EQ(gang.bOffered, c.bOffered);
        EXPECT_EQ(gang.nCandidateCount, c.nCandidates);
        EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_GANG), c.bOffered == 1 ? 1 : 0);
    }
}

TEST_F(MahjongViewCountdownTest, KongGroupsSelectATileOnlyWhenOneFaceIsHeldFourTimes)
{
    // A drawn tile outside the group, to show that the selection goes to the first standing tile
    // of the four and not to place 0.
    Put(3, 0, OTHER_TILE);
    CMahjongTile* pFirst = Put(3, 1, FIVE_A);
    Put(3, 2, FIVE_B);
    Put(3, 11, FIVE_C, 0, 1);
    Put(3, 12, FIVE_D, 0, 1);
    EXPECT_EQ(View().CountKongGroups(), 1) << "a peng counts with the standing two";
    EXPECT_EQ(pFirst->m_bRaisedB, 1);
    EXPECT_EQ(View().GetHandTile(3, 0)->m_bRaisedB, 0);

    // Removes the mark of the first count, so the loop below sees only what the second one sets.
    pFirst->m_bRaisedB = 0;
    // With the drawn 50 these become 41, 50, 59 and 68, four copies of a second face. Two groups
    // leave the choice open, so the count is 2 and no tile is selected.
    Put(3, 3, OTHER_TILE - 9);
    Put(3, 4, OTHER_TILE + 9);
    Put(3, 5, OTHER_TILE + 18);
    EXPECT_EQ(View().CountKongGroups(), 2);
    for (i32 i = 0; i < 14; ++i)
    {
        // Empty places answer null and are skipped.
        if (const CMahjongTile* pTile = View().GetHandTile(3, i))
        {
            EXPECT_EQ(pTile->m_bRaisedB, 0) << i;
        }
    }
}

TEST_F(MahjongViewCountdownTest, TurnChangeOffersTheOwnKongAndTheBankersWin)
{
    Put(3, 0, FIVE_A);
    Put(3, 1, FIVE_B);
    Put(3, 2, FIVE_C);
    Put(3, 3, FIVE_D);
    SetWord(WORD_TURN_CHAIR, 0);
    SetWord(WORD_BANKER_WINS, 8);
    // Starts with everything enabled, so the result {2, 4} also proves that the turn change
    // disables peng, chi and pass.
    View().HideClaimButtons(1);
    View().OnTurnChanged();
    EXPECT_EQ(EnabledKinds(), (std::vector<i32>{2, 4}));
    EXPECT_EQ(View().GetClaimOption(3).nTile, FIVE_A) << "the hu block offers the drawn tile";
    EXPECT_TRUE(ButtonOf(CMahjongView::BTN_CHI).IsShown());

    SetWord(WORD_BANKER_WINS, 0);
    View().OnTurnChanged();
    EXPECT_EQ(EnabledKinds(), (std::vector<i32>{2}));

    // The same four fives are still in the hand; only the chair differs, so the kong offer must
    // depend on whose turn it is.
    SetWord(WORD_TURN_CHAIR, 1);
    View().OnTurnChanged();
    EXPECT_TRUE(EnabledKinds().empty()) << "another chair's turn offers nothing";
    EXPECT_TRUE(ButtonOf(CMahjongView::BTN_PASS).IsShown());

    app.SitAt(ME, 0, engine::Toggle::On);
    SetWord(WORD_TURN_CHAIR, 0);
    View().OnTurnChanged();
    EXPECT_FALSE(ButtonOf(CMahjongView::BTN_PASS).IsShown()) << "an onlooker's bar is hidden";
}

TEST_F(MahjongViewCountdownTest, ClockTicksOnceASecondAndItsStartAndStopEndMyOwnAutoPlayOnly)
{
    // Marks all four seats, so that clearing the own board, seat 3, can be told from clearing
    // every board.
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        Board(nSeat).SetAutoPlay(1);
    View().SetAutoPlayFlag(1);
    View().StartCountdown(10);
    View().StartClock();
    View().StartClock();
    EXPECT_TRUE(View().GetClockHand()->IsShown());
    EXPECT_TRUE(View().GetClockText()->IsShown());
    EXPECT_EQ(View().IsAutoPlay(), 0);
    EXPECT_EQ(Board(3).bAutoPlayMark, 0) << "my own board's mark";
    EXPECT_EQ(Board(0).bAutoPlayMark, 1) << "seat 0 is another player's";
    const u32 nStart = Now();
    // Stops between two ticks: after 3.5 seconds one timer has ticked three times, 10 to 7, while
    // two would have brought it to 4.
    RunUntil(nStart + 3500);
    EXPECT_EQ(View().GetCountdown(), 7) << "a clock started twice still ticks once a second";

    // Starting the clock has already ended auto-play, so it is switched on again to test the stop
    // by itself.
    Board(3).SetAutoPlay(1);
    View().SetAutoPlayFlag(1);
    View().StopClock();
    EXPECT_FALSE(View().GetClockHand()->IsShown());
    EXPECT_FALSE(View().GetClockText()->IsShown());
    EXPECT_EQ(View().IsAutoPlay(), 0);
    EXPECT_EQ(Board(3).bAutoPlayMark, 0);
    EXPECT_EQ(Board(0).bAutoPlayMark, 1);
    // Long enough for two more ticks; the countdown staying at 7 shows that the stop ended the
    // timer and did not just hide the clock.
    RunUntil(Now() + 2500);
    EXPECT_EQ(View().GetCountdown(), 7);
}

} // namespace
