// The variant's auto-play on its own view: the [AI] weights from the game ini, the discard
// heuristic fed from the sprites, and the step that answers offers in the variant's order or
// throws the first playable tile.
#include "engine/objects/widgets/Button.h"
#include "host/Files.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/mahjong/TilePlacingView.h"
#include "tests/support/stage/StageFixture.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Named apart: the suite's unity batches share their anonymous namespace.
namespace auto_play_test
{

using Lines = std::vector<std::string>;

// A tile id of a face (suit face / 10, value face % 10) and copy.
constexpr i32 Tile(i32 nFace, i32 nCopy)
{
    return (nFace / 10) * 36 + nCopy * 9 + nFace % 10 - 1;
}

// The view with what auto-play presses written down, and the heuristic's inputs kept as the
// scoring saw them; scripted scores by excluded slot replace the scoring when given.
class AutoView : public TilePlacingView<CVariantMainView>
{
public:
    void OnHuButton() override { pressed.emplace_back("hu"); }
    void OnGangButton() override { pressed.emplace_back("gang"); }
    void OnPassButton() override { pressed.emplace_back("pass"); }
    i32 AutoKong() override
    {
        pressed.emplace_back("autokong");
        return bAutoKongStarts ? 1 : 0;
    }
    i32 DiscardTile(i32 nPlace) override
    {
        pressed.push_back("discard " + std::to_string(nPlace));
        return 1;
    }
    void SendTianJiao(i32 nChoice) override { pressed.push_back("tianjiao " + std::to_string(nChoice)); }
    void ClearShowSelection() override { pressed.emplace_back("clear"); }
    void OnSingButton() override { pressed.emplace_back("sing"); }
    void OnDeclarePass() override { pressed.emplace_back("decline"); }
    i32 ScoreRemainingHand(std::span<const i32, DISCARD_SLOTS> candidates,
                           std::span<const i32, DISCARD_FACES> unseen,
                           std::span<const i32, DISCARD_MELD_SUITS> meldSuits, i32 nExcluded) override
    {
        seenCandidates.assign(candidates.begin(), candidates.end());
        seenUnseen.assign(unseen.begin(), unseen.end());
        seenMeldSuits.assign(meldSuits.begin(), meldSuits.end());
        if (scripted)
            return (*scripted)[static_cast<std::size_t>(nExcluded)];
        return CVariantMainView::ScoreRemainingHand(candidates, unseen, meldSuits, nExcluded);
    }

    void SetClock(i32 nDirection) { m_turnState.nClockDirection = nDirection; }
    void SetPending(i32 nKind) { m_turnState.nPendingClaim = nKind; }
    // The declarations' buttons, which the declarations make.
    void MakeDeclarationButtons()
    {
        const engine::EngineEvent none{};
        m_pTianJiaoButton = CreateButton("btn_tianjiao", none, nullptr, 0, 0, 0);
        m_pSingButton = CreateButton("btn_changge", none, nullptr, 0, 0, 0);
        m_pDeclarePassButton = CreateButton("btn_guo", none, nullptr, 0, 0, 0);
    }
    [[nodiscard]] engine::Button* TianJiaoButton() const { return m_pTianJiaoButton; }
    [[nodiscard]] engine::Button* SingButton() const { return m_pSingButton; }
    [[nodiscard]] engine::Button* DeclarePassButton() const { return m_pDeclarePassButton; }

    Lines pressed;
    bool bAutoKongStarts = false;
    std::optional<std::array<i32, DISCARD_SLOTS>> scripted;
    std::vector<i32> seenCandidates;
    std::vector<i32> seenUnseen;
    std::vector<i32> seenMeldSuits;
};

class AutoPlayApp : public TestAppOf<CVariantApp>
{
};

// Me at chair 1: chair 2 sits left (seat 0), chair 3 top (1), chair 0 right (2).
constexpr i32 ME = 1;

class VariantAutoPlayTest : public StageFixtureOf<AutoPlayApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        ScreenStage& stage = StartScreen();
        app.GetCommandLineFields().nChair = ME;
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<AutoView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        View().HideClaimButtons(0);
    }

    [[nodiscard]] AutoView& View() { return *m_pView; }

    // My hand from place 0, the drawn tile first.
    void DealMe(const std::vector<i32>& tiles)
    {
        for (std::size_t i = 0; i < tiles.size(); ++i)
            View().PutFaceUp(CMahjongView::OWN_SEAT, static_cast<i32>(i), tiles[i]);
    }
    // The step as the timer runs it: the first tick counts, the second acts.
    Lines TwoTicks()
    {
        View().pressed.clear();
        View().AutoPlayStep();
        EXPECT_TRUE(View().pressed.empty()) << "the first tick only counts";
        View().AutoPlayStep();
        return View().pressed;
    }

private:
    AutoView* m_pView = nullptr; // owned by the object module
};

TEST_F(VariantAutoPlayTest, TheWeightsComeFromTheIniAsLeadingIntegersOrTheirDefaults)
{
    ProgramFolderScope folder;
    View().LoadAIWeights();
    const DiscardWeights defaults = View().GetAIWeights();
    EXPECT_EQ(
        std::vector<i32>({defaults.nShape, defaults.nShun, defaults.nJiang, defaults.nPnPn, defaults.nUse}),
        std::vector<i32>({1, 50, 100, 200, 5}))
        << "no ini";

    const std::string text = "[AI]\r\nweight_shape=7x\r\nweight_Shun=abc\r\nweight_Jiang=-3\r\n";
    ASSERT_TRUE(
        host::WriteWholeFile(app.GetGameIniPath(), {reinterpret_cast<const u8*>(text.data()), text.size()}));
    View().LoadAIWeights();
    const DiscardWeights read = View().GetAIWeights();
    EXPECT_EQ(std::vector<i32>({read.nShape, read.nShun, read.nJiang, read.nPnPn, read.nUse}),
              std::vector<i32>({7, 0, -3, 200, 5}));
}

// The scores by excluded slot decide: the best slot, the earliest of equal ones.
TEST_F(VariantAutoPlayTest, TheHighestScoreChoosesTheSlotAndTiesTheLowest)
{
    std::vector<i32> hand;
    for (i32 nValue = 1; nValue <= 9; ++nValue)
        hand.push_back(Tile(nValue, 0));
    for (i32 nValue = 1; nValue <= 5; ++nValue)
        hand.push_back(Tile(10 + nValue, 0));
    DealMe(hand);
    std::array<i32, DISCARD_SLOTS> scores{4, 4, 54};
    View().scripted = scores;
    EXPECT_EQ(View().ChooseDiscardSlot(), 2);
    scores.fill(0);
    std::fill_n(scores.begin(), 14, 4);
    View().scripted = scores;
    EXPECT_EQ(View().ChooseDiscardSlot(), 0);
}

// The worked hand read from the sprites: the lone nine of the third suit goes.
TEST_F(VariantAutoPlayTest, TheHeuristicThrowsTheWorkedHandsLoneNine)
{
    DealMe({Tile(29, 0), Tile(1, 0), Tile(1, 1), Tile(2, 0), Tile(3, 0), Tile(4, 0), Tile(5, 0), Tile(5, 1),
            Tile(17, 0), Tile(18, 0), Tile(19, 0), Tile(23, 0), Tile(23, 1), Tile(23, 2)});
    EXPECT_EQ(View().ChooseDiscardSlot(), 0);
    EXPECT_EQ(View().seenUnseen[1], 2);
    EXPECT_EQ(View().seenUnseen[23], 1);
}

// What the player sees lowers the unseen counts: the own standing tiles, every seat's face-up
// discards and laid-down tiles; a face-down discard or hidden meld tile does not. The own
// laid-down tiles fix their suits.
TEST_F(VariantAutoPlayTest, TheHeuristicCountsWhatThePlayerSees)
{
    DealMe({Tile(2, 0), Tile(2, 1), Tile(7, 0)});
    View().PutFaceUp(CMahjongView::OWN_SEAT, 14, Tile(14, 0), false);
    View().PutFaceUp(CMahjongView::OWN_SEAT, 15, Tile(14, 1), false);
    View().PutFaceUp(0, 14, Tile(2, 2), false);
    View().PutFaceUp(1, 14, CMahjongTile::NO_TILE, false);
    View().PutFaceUp(2, 3, Tile(25, 0));
    View().PutDiscard(1, 0, Tile(7, 1), true);
    View().PutDiscard(2, 4, Tile(7, 2), false);
    static_cast<void>(View().ChooseDiscardSlot());

    ASSERT_EQ(View().seenUnseen.size(), DISCARD_FACES);
    EXPECT_EQ(View().seenUnseen[2], 1) << "two own, one in a meld";
    EXPECT_EQ(View().seenUnseen[7], 2) << "one own, one face-up discard";
    EXPECT_EQ(View().seenUnseen[14], 2) << "the own meld";
    EXPECT_EQ(View().seenUnseen[25], 4) << "another seat's standing tile";
    EXPECT_EQ(View().seenMeldSuits, std::vector<i32>({0, 2, 0, 0, 0}));
    EXPECT_EQ(std::vector<i32>(View().seenCandidates.begin(), View().seenCandidates.begin() + 4),
              std::vector<i32>({Tile(2, 0), Tile(2, 1), Tile(7, 0), -1}));
}

struct StepCase
{
    const char* pszWhat;
    std::vector<i32> enabled; // claim kinds
    bool bOwnTurn;
    Lines expected;
    bool bAutoKongStarts = false;
};

// The order of the answers: a win before a kong or a pass, a kong of a discard before its pass, a
// kong of the own turn by AutoKong first; peng is never claimed.
TEST_F(VariantAutoPlayTest, TheStepTakesAWinBeforeAKongOrAPass)
{
    using M = CMahjongView;
    const std::vector<StepCase> cases = {
        {"hu, gang and pass", {M::CLAIM_HU, M::CLAIM_GANG, M::CLAIM_PASS}, false, {"hu"}},
        {"gang and pass on a discard", {M::CLAIM_GANG, M::CLAIM_PASS, M::CLAIM_PENG}, false, {"gang"}},
        {"a kong of the own turn", {M::CLAIM_GANG}, true, {"autokong", "gang"}},
        {"one of several kongs", {M::CLAIM_GANG}, true, {"autokong"}, true},
        {"peng and pass", {M::CLAIM_PENG, M::CLAIM_PASS}, false, {"pass"}},
        {"hu on the own turn", {M::CLAIM_HU, M::CLAIM_GANG}, true, {"hu"}},
    };
    DealMe({Tile(5, 0), Tile(6, 0)});
    for (const StepCase& c : cases)
    {
        View().HideClaimButtons(0);
        for (const i32 nKind : c.enabled)
            View().ShowClaimButton(nKind, 1);
        View().SetClock(c.bOwnTurn ? CMahjongView::OWN_DIRECTION : 2);
        View().bAutoKongStarts = c.bAutoKongStarts;
        EXPECT_EQ(TwoTicks(), c.expected) << c.pszWhat;
    }
}

// Nothing to answer on another seat's turn: the ticks do not even count.
TEST_F(VariantAutoPlayTest, WithNothingToAnswerTheTicksWait)
{
    DealMe({Tile(5, 0)});
    View().SetClock(2);
    for (int i = 0; i < 5; ++i)
        View().AutoPlayStep();
    EXPECT_TRUE(View().pressed.empty());
    View().ShowClaimButton(CMahjongView::CLAIM_PASS, 1);
    EXPECT_EQ(TwoTicks(), Lines{"pass"});
}

// The own turn throws the first tile that is standing, placed and not greyed.
TEST_F(VariantAutoPlayTest, TheOwnTurnThrowsTheFirstTileNotGreyed)
{
    DealMe({Tile(5, 0), Tile(6, 0), Tile(7, 0), Tile(8, 0)});
    View().GetHandTile(CMahjongView::OWN_SEAT, 0)->m_bDimmed = 1;
    View().GetHandTile(CMahjongView::OWN_SEAT, 1)->m_bDimmed = 1;
    View().SetClock(CMahjongView::OWN_DIRECTION);
    EXPECT_EQ(TwoTicks(), Lines{"discard 2"});
    for (i32 i = 2; i < 4; ++i)
        View().GetHandTile(CMahjongView::OWN_SEAT, i)->m_bDimmed = 1;
    EXPECT_EQ(TwoTicks(), Lines{"discard 0"}) << "all greyed: the drawn tile";
}

// The declarations' offers come first: the tian-jiao offer is declined (and nothing else is
// done while it is open), the sing-or-dance offer is answered with a sing when the sing button
// takes input, else declined.
TEST_F(VariantAutoPlayTest, TheDeclarationOffersAreAnsweredFirst)
{
    View().MakeDeclarationButtons();
    ASSERT_NE(View().DeclarePassButton(), nullptr);
    DealMe({Tile(5, 0)});
    View().SetClock(CMahjongView::OWN_DIRECTION);
    View().ShowClaimButton(CMahjongView::CLAIM_HU, 1);
    View().SetPending(CVariantMainView::PENDING_TIAN_JIAO);
    View().TianJiaoButton()->Show();
    EXPECT_EQ(TwoTicks(), Lines{"tianjiao 0"});
    View().TianJiaoButton()->Hide();
    EXPECT_EQ(TwoTicks(), Lines{});

    View().SetPending(0);
    View().HideClaimButtons(0);
    View().DeclarePassButton()->Show();
    View().DeclarePassButton()->Enable(engine::Toggle::On);
    View().SingButton()->Show();
    View().SingButton()->Enable(engine::Toggle::On);
    EXPECT_EQ(TwoTicks(), Lines({"clear", "sing"}));
    View().SingButton()->Enable(engine::Toggle::Off);
    EXPECT_EQ(TwoTicks(), Lines({"clear", "decline"}));
}

} // namespace auto_play_test
