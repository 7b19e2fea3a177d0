// Whole hands of the variant played by a seated client in a real window with the generated
// skins, inside the mahjong stage, against three computer seats of the test server over real
// sockets: the player's throws and claims are clicks through the window system, the draws come
// with the countdown's end and the turn after a win, and a hand goes on after each win until
// three chairs are out or the wall is empty.
#include "engine/objects/widgets/Button.h"
#include "host/Types.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/mahjong/MahjongScreenFixture.h"
#include "tests/mahjong/OwnRowLook.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/ResultDialog.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace variant_play_window
{
namespace
{

using Config = TestMahjongTable::Config;
constexpr u32 ROOM = 33;
constexpr u32 TABLE = 7;
constexpr i32 MY_CHAIR = 1;
constexpr int HAND_MOVES = 600;
// Engine time the view may take to act on its own: the deal, a countdown's end.
constexpr u32 ACT_WAIT_MS = 12000;
constexpr u32 LONG_STEP_MS = 250;

// The variant's view with the deals counted.
class DealingView : public CVariantMainView
{
public:
    [[nodiscard]] CResultDialog* GetResultDialog() const { return m_pResultDialog; }
    void PlaySound(std::string_view name) override
    {
        sounds.emplace_back(name);
        CVariantMainView::PlaySound(name);
    }

    std::vector<std::string> sounds;
    void ResetControls() override
    {
        CVariantMainView::ResetControls();
        ++nDealsDone;
    }

    int nDealsDone = 0;
    // The hand is sorted after the deal and again as tian jiao is offered.
    [[nodiscard]] bool IsSorting() const { return m_sortRunning != 0; }
};

class VariantPlayWindowTest : public MahjongScreenFixtureOf<VariantWindowApp>
{
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        MahjongScreenFixtureOf::TearDown();
    }

    void Open(i32 nWidth, i32 nHeight)
    {
        app.SitAt(Config{}, MY_CHAIR, ROOM, TABLE);
        MahjongTestStage& stage = StartStageOf(
            nWidth, nHeight,
            std::make_unique<MahjongTestStage>(TestStageOptions{.packages = {}, .bGameSkins = true}));
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        stage.SetMainGame(std::make_unique<DealingView>());
        m_pView = stage.FindChildNamed<DealingView>(FRAME_NAME_MAIN_GAME);
        ASSERT_NE(m_pView, nullptr);
        app.pMainGame = m_pView;
        stage.Layout();
        Pass();
        ASSERT_TRUE(ConnectToServer());
    }

    void StartHand(Config config)
    {
        if (m_pTable)
            m_pTable->Detach();
        config.nRoomId = ROOM;
        config.nTableNumber = TABLE;
        config.nClientChair = MY_CHAIR;
        config.bTianJiao = true;
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        m_nDelivered = 0;
        ASSERT_TRUE(m_pTable->StartHand());
        Deliver();
        const int nDeals = m_pView->nDealsDone;
        // A ready deal is offered tian jiao: the player lets it pass.
        ASSERT_TRUE(PassUntil(
            [&]
            {
                if (IsPressable(m_pView->GetDeclareButton(CVariantMainView::DECLARE_TIAN_JIAO_PASS)))
                    ClickCentre(*m_pView->GetDeclareButton(CVariantMainView::DECLARE_TIAN_JIAO_PASS));
                return m_pView->nDealsDone > nDeals && m_pView->IsTianJiaoDone() != 0 &&
                       !m_pView->IsSorting();
            }))
            << "the deal did not end";
    }

    void Deliver()
    {
        ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
    }

    // Engine passes until the condition holds, the notifications delivered after each; past the
    // engine time the view may still wait for what it sent to come back over the sockets.
    template <class Condition>
    bool PassUntil(Condition condition, u32 nWaitMs = ACT_WAIT_MS, u32 nStepMs = PASS_MS)
    {
        return PassDelivering(*m_pTable, m_nDelivered, condition, nWaitMs, nStepMs);
    }

    [[nodiscard]] bool IsEnabled(CMahjongView::ViewButton button) const
    {
        return IsButtonEnabled(*m_pView, button);
    }

    void ClickButton(CMahjongView::ViewButton button)
    {
        ClickCentre(*m_pView->GetButton(button));
        Deliver();
    }

    [[nodiscard]] CMahjongTile* FindOwnStanding(i32 nTileId) const { return FindOwnTile(*m_pView, nTileId); }

    [[nodiscard]] std::size_t CountStanding() const { return CountOwnStanding(*m_pView); }

    // The player takes a win the view offers, else passes.
    void AnswerOffer()
    {
        ASSERT_TRUE(
            PassUntil([&] { return IsEnabled(CMahjongView::BTN_PASS) || IsEnabled(CMahjongView::BTN_HU); },
                      2 * PASS_MS))
            << "no button on the offer";
        const bool bHu = IsEnabled(CMahjongView::BTN_HU);
        ClickButton(bHu ? CMahjongView::BTN_HU : CMahjongView::BTN_PASS);
        ASSERT_TRUE(PassUntil([&] { return !m_pTable->IsClientToAnswer(); })) << "the answer did not go";
    }

    // On the own turn the player wins when the view offers it, else throws the tile a computer
    // seat would by a click on its centre; the view shows it thrown before the server tells.
    void PlayTurn()
    {
        ASSERT_TRUE(PassUntil([&] { return CountStanding() == m_pTable->GetHeldTiles(MY_CHAIR).size(); }))
            << "my row never held my hand";
        for (int i = 0; i < 10; ++i)
            Pass();
        if (IsEnabled(CMahjongView::BTN_HU))
        {
            ClickButton(CMahjongView::BTN_HU);
            ASSERT_TRUE(PassUntil([&] { return !m_pTable->IsClientToAct(); }));
            return;
        }
        const i32 nTile = m_pTable->SuggestThrow(MY_CHAIR);
        CMahjongTile* pTile = FindOwnStanding(nTile);
        ASSERT_NE(pTile, nullptr) << "no own tile " << nTile;
        const std::size_t nSent = m_pTable->GetSentCount();
        ClickCentre(*pTile);
        Deliver();
        ASSERT_TRUE(PassUntil([&] { return m_pTable->GetSentCount() > nSent; }))
            << "tile " << nTile << " not thrown";
        EXPECT_EQ(m_pView->GetThrownTile(CMahjongView::OWN_SEAT), pTile);
        ++nThrowsClicked;
    }

    // One move of the hand: the player's when the table waits for him, else a computer seat's.
    bool Advance()
    {
        Deliver();
        if (m_pTable->IsHandOver())
            return false;
        if (!m_pTable->IsClientToAct())
        {
            if (!m_pTable->Step())
                return false;
            Deliver();
            Pass();
            return true;
        }
        if (m_pTable->IsClientToDraw() || m_pTable->IsClientToRepeat())
        {
            // The view draws by itself: at the countdown's end, or as the turn comes after a win.
            const bool bDraw = m_pTable->IsClientToDraw();
            EXPECT_TRUE(PassUntil(
                [&]
                {
                    return m_pTable->IsHandOver() || (bDraw && !m_pTable->IsClientToDraw()) ||
                           (!bDraw && !m_pTable->IsClientToRepeat());
                },
                ACT_WAIT_MS, LONG_STEP_MS))
                << "the view did not act: draw " << bDraw;
            return true;
        }
        if (m_pTable->IsClientToAnswer())
            AnswerOffer();
        else
            PlayTurn();
        return !HasFatalFailure();
    }

    // The hand played out; each win, while the others play on, seen out on the screen.
    void PlayHand()
    {
        std::size_t nWinnersSeen = 0;
        for (int i = 0; i < HAND_MOVES && Advance(); ++i)
        {
            const std::vector<i32> winners = m_pTable->GetWinners();
            if (winners.size() > nWinnersSeen && !m_pTable->IsHandOver())
                ExpectOut(std::span(winners).subspan(nWinnersSeen));
            nWinnersSeen = winners.size();
        }
        Deliver();
        Pass();
        EXPECT_TRUE(m_pTable->IsHandOver());
    }

    // The chairs the server took out are out on the screen too, each with its winning tile laid
    // in place 0 of its row.
    void ExpectOut(std::span<const i32> chairs)
    {
        for (i32 nChair : chairs)
        {
            SCOPED_TRACE(testing::Message() << "winner " << nChair);
            EXPECT_NE(m_pView->GetChairHuState(nChair), 0);
            const CMahjongTile* pWinning = m_pView->GetHandTile(m_pView->ChairToSeat(nChair), 0);
            ASSERT_NE(pWinning, nullptr);
            EXPECT_EQ(pWinning->m_nTileId, m_pView->GetChairHuTile(nChair));
            EXPECT_EQ(pWinning->m_nState, CMahjongTile::STATE_SHOWN);
        }
    }

    // The hand's result over the table: each seat's row holds the silver the server's scores
    // gave it.
    void ExpectTheResult()
    {
        CResultDialog* pDialog = m_pView->GetResultDialog();
        ASSERT_NE(pDialog, nullptr);
        ASSERT_TRUE(pDialog->IsShown());
        ASSERT_NE(pDialog->GetUserList(), nullptr);
        const std::array<i32, TestMahjongTable::CHAIRS> totals = m_pTable->GetEndTotals();
        for (i32 nSeat = 0; nSeat < TestMahjongTable::CHAIRS; ++nSeat)
        {
            const CResultListItem* pRow = pDialog->GetUserList()->GetRowObject(nSeat);
            ASSERT_NE(pRow, nullptr) << nSeat;
            EXPECT_EQ(pRow->GetPlayerLine().nTotal, totals[static_cast<std::size_t>(nSeat)]) << nSeat;
        }
    }

    int nThrowsClicked = 0;
    DealingView* m_pView = nullptr; // owned by the object module
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nDelivered = 0;
};

// Hands played by clicks go on past their wins: among the seeds a hand has two winners and more,
// and one ends with the wall empty; every request the client sent was whole and taken.
TEST_F(VariantPlayWindowTest, HandsGoOnPastTheirWinsUntilTheTableEndsThem)
{
    Open(1366, 768);
    std::size_t nMostWinners = 0;
    bool bWallEmptied = false;
    for (u32 nSeed = 1; nSeed <= 20 && !(nMostWinners >= 2 && bWallEmptied); ++nSeed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << nSeed);
        Config config;
        config.nSeed = nSeed;
        config.bSilver = true;
        StartHand(config);
        ASSERT_FALSE(HasFatalFailure());
        PlayHand();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
        EXPECT_EQ(m_pTable->GetRefusedCount(), 0u);
        nMostWinners = std::max(nMostWinners, m_pTable->GetWinners().size());
        bWallEmptied = bWallEmptied || m_pTable->WasWallEmptied();
        ExpectTheResult();
        // The player's OK: the next hand is prepared.
        const engine::EngineNode* pOk = m_pView->GetResultDialog()->GetOkButton();
        ASSERT_NE(pOk, nullptr);
        ClickCentre(*pOk);
        ASSERT_TRUE(PassUntil([&] { return !m_pView->GetResultDialog()->IsShown(); })) << "OK did not close";
        EXPECT_TRUE(m_pView->GetButton(CMahjongView::BTN_START)->IsShown());
        for (int i = 0; i < 8; ++i)
            Pass(LONG_STEP_MS);
    }
    EXPECT_GE(nMostWinners, 2u);
    EXPECT_TRUE(bWallEmptied);
    EXPECT_GT(nThrowsClicked, 0);
}

// A throw the server refuses, and one it never answers (the request times out after its five
// seconds), leave my hand as it was: nothing is thrown, no throw sounds, no dance is pending; the
// throw the server then takes is shown.
TEST_F(VariantPlayWindowTest, OnlyAThrowTheServerTakesLeavesTheHand)
{
    Open(1366, 768);
    Config config;
    config.nSeed = 1;
    StartHand(config);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < HAND_MOVES && !(m_pTable->IsClientToAct() && !m_pTable->IsClientToDraw() &&
                                        !m_pTable->IsClientToAnswer() && !m_pTable->IsClientToRepeat());
         ++i)
        ASSERT_TRUE(Advance());
    ASSERT_TRUE(PassUntil([&] { return CountStanding() == m_pTable->GetHeldTiles(MY_CHAIR).size(); }));
    const i32 nTile = m_pTable->SuggestThrow(MY_CHAIR);
    for (const TestGameServer::Answer& answer :
         {TestGameServer::Answer{229450, {}, 0, false}, TestGameServer::Answer{10, {}, 0, true}})
    {
        SCOPED_TRACE(testing::Message() << "answer " << answer.nResult << " silent " << answer.bSilent);
        m_pTable->QueueScriptedAnswer(REQ_THROW_TILES, answer);
        m_pView->sounds.clear();
        CMahjongTile* pTile = FindOwnStanding(nTile);
        ASSERT_NE(pTile, nullptr);
        ClickCentre(*pTile);
        Deliver();
        for (int i = 0; i < 10; ++i)
            Pass();
        EXPECT_EQ(m_pView->GetThrownTile(CMahjongView::OWN_SEAT), nullptr);
        EXPECT_EQ(FindOwnStanding(nTile), pTile);
        EXPECT_EQ(CountStanding(), m_pTable->GetHeldTiles(MY_CHAIR).size());
        EXPECT_EQ(std::ranges::count(m_pView->sounds, "SndThrow"), 0);
        EXPECT_EQ(m_pView->GetDanceTile(), -1);
        EXPECT_TRUE(m_pTable->IsClientToAct());
    }
    // The throw goes now, by my click or, past the time the wait took, by the countdown.
    if (CMahjongTile* pTile = FindOwnStanding(nTile); pTile != nullptr && m_pTable->IsClientToAct())
        ClickCentre(*pTile);
    Deliver();
    ASSERT_TRUE(PassUntil([&] { return !m_pTable->IsClientToAct(); }));
    ASSERT_NE(m_pView->GetThrownTile(CMahjongView::OWN_SEAT), nullptr);
    EXPECT_EQ(m_pView->GetThrownTile(CMahjongView::OWN_SEAT)->m_nTileId, m_pTable->GetLastThrown());
    EXPECT_EQ(std::ranges::count(m_pView->sounds, "SndThrow"), 1);
}

} // namespace
} // namespace variant_play_window
