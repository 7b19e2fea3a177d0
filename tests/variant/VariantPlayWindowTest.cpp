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
#include "tests/variant/VariantStageFixture.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/ResultDialog.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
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

class VariantPlayWindowTest : public VariantStageFixture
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
        app.SitAt(Config{}, m_nMyChair, ROOM, TABLE);
        m_pView = OpenVariantStage<DealingView>(nWidth, nHeight);
        ASSERT_NE(m_pView, nullptr);
        ASSERT_TRUE(ConnectToServer());
    }

    void StartHand(Config config)
    {
        if (m_pTable)
            m_pTable->Detach();
        config.nRoomId = ROOM;
        config.nTableNumber = TABLE;
        config.nClientChair = m_nMyChair;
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
        ASSERT_TRUE(PassUntil([&] { return CountStanding() == m_pTable->GetHeldTiles(m_nMyChair).size(); }))
            << "my row never held my hand";
        for (int i = 0; i < 10; ++i)
            Pass();
        if (IsEnabled(CMahjongView::BTN_HU))
        {
            ClickButton(CMahjongView::BTN_HU);
            ASSERT_TRUE(PassUntil([&] { return !m_pTable->IsClientToAct(); }));
            return;
        }
        const i32 nTile = m_pTable->SuggestThrow(m_nMyChair);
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

    // The player's moves until his turn to throw a drawn tile, the row holding his hand.
    void PlayToOwnThrow()
    {
        for (int i = 0; i < HAND_MOVES && !(m_pTable->IsClientToAct() && !m_pTable->IsClientToDraw() &&
                                            !m_pTable->IsClientToAnswer() && !m_pTable->IsClientToRepeat());
             ++i)
            ASSERT_TRUE(Advance());
        ASSERT_TRUE(PassUntil([&] { return CountStanding() == m_pTable->GetHeldTiles(m_nMyChair).size(); }));
    }

    // The client drops as a broken connection leaves it (the table cleared), connects again over
    // a new socket and enters the table: the running game's snapshot rebuilds it.
    void DropAndReturn()
    {
        m_pView->ClearTable();
        CGameConnection& connection = *app.GetConnection();
        connection.Close();
        Pass();
        connection.InitCrypt();
        u32 nProxyFailed = 0;
        ASSERT_TRUE(connection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed));
        std::string text;
        ASSERT_TRUE(connection.Login(text)) << text;
        ASSERT_TRUE(app.HasJoinedRunningGame());
        Deliver();
        Pass();
    }

    int nThrowsClicked = 0;
    // The chair I sit at, set before the window opens.
    i32 m_nMyChair = MY_CHAIR;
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
    ASSERT_TRUE(PassUntil([&] { return CountStanding() == m_pTable->GetHeldTiles(m_nMyChair).size(); }));
    const i32 nTile = m_pTable->SuggestThrow(m_nMyChair);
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
        EXPECT_EQ(CountStanding(), m_pTable->GetHeldTiles(m_nMyChair).size());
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

// Back at the table on my turn with a drawn tile, past the tian-jiao phase: the restored hand's
// first playable tile goes to the server without a click, and the hand plays on.
TEST_F(VariantPlayWindowTest, ReturningOnTheOwnDrawnTurnThrowsWithoutAClick)
{
    Open(1366, 768);
    Config config;
    config.nSeed = 1;
    StartHand(config);
    ASSERT_FALSE(HasFatalFailure());
    PlayToOwnThrow();
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t nHeld = m_pTable->GetHeldTiles(m_nMyChair).size();
    const int nClicked = nThrowsClicked;
    DropAndReturn();
    ASSERT_FALSE(HasFatalFailure());
    // The throw went as the snapshot was restored, long before the countdown could throw.
    ASSERT_FALSE(m_pTable->IsClientToAct()) << "nothing thrown";
    Deliver();
    Pass();
    EXPECT_EQ(nThrowsClicked, nClicked);
    EXPECT_EQ(m_pTable->GetHeldTiles(m_nMyChair).size(), nHeld - 1);
    ASSERT_NE(m_pView->GetThrownTile(CMahjongView::OWN_SEAT), nullptr);
    EXPECT_EQ(m_pView->GetThrownTile(CMahjongView::OWN_SEAT)->m_nTileId, m_pTable->GetLastThrown());
    EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
    EXPECT_EQ(m_pTable->GetRefusedCount(), 0u);
    PlayHand();
}

// What the table shows of the declarations and the winners, read from the view and the screen:
// each chair's state, board icons, laid-open and shown tiles with the colour at their centres,
// and my tiles with their dimming.
struct TableLook
{
    using Place = std::tuple<i32, i32, i32, u32>; // tile id, face up, dimmed, centre colour
    std::vector<i32> huStates;
    std::vector<i32> nextChairs;
    std::vector<std::array<bool, 3>> icons; // tian jiao, sing, dance
    std::map<i32, std::vector<Place>> laidOpen;
    std::map<i32, std::vector<std::tuple<i32, i32>>> shown;
    std::vector<std::tuple<i32, i32>> mine; // id, dimmed, in id order
};

class VariantReturnWindowTest : public VariantPlayWindowTest
{
protected:
    static constexpr i32 WINNER = 1;
    static constexpr i32 TIAN_JIAO_CHAIR = 2;
    static constexpr i32 DANCER = 3;

    [[nodiscard]] TableLook Look()
    {
        CVariantMainView& view = *m_pView;
        TableLook look;
        for (i32 nChair = 0; nChair < TestMahjongTable::CHAIRS; ++nChair)
        {
            look.huStates.push_back(view.GetChairHuState(nChair));
            look.nextChairs.push_back(view.GetNextChair(nChair));
            const auto* pBoard =
                dynamic_cast<const CVariantPlayerBoard*>(view.GetBoard(view.ChairToSeat(nChair)));
            const auto isShown = [](const engine::EngineNode* pNode)
            { return pNode != nullptr && pNode->IsShown(); };
            look.icons.push_back({pBoard != nullptr && isShown(pBoard->GetTianJiaoIcon()),
                                  pBoard != nullptr && isShown(pBoard->GetSingIcon()),
                                  pBoard != nullptr && isShown(pBoard->GetDanceIcon())});
            const i32 nSeat = view.ChairToSeat(nChair);
            for (i32 nPlace = 0; nPlace < CMahjongView::ROW_PLACES; ++nPlace)
            {
                const CMahjongTile* pTile = view.GetHandTile(nSeat, nPlace);
                if (pTile == nullptr || !pTile->IsShown())
                    continue;
                if (view.GetChairHuState(nChair) != 0 && pTile->m_nState == CMahjongTile::STATE_SHOWN)
                    look.laidOpen[nChair].emplace_back(
                        pTile->m_nTileId, pTile->m_bFaceUp, pTile->m_bDimmed,
                        ScreenPixel(static_cast<i32>(pTile->GetX()), static_cast<i32>(pTile->GetY())));
                if (pTile->m_nMeldKind == CVariantMainView::MELD_KIND_SHOWN &&
                    nSeat != CMahjongView::OWN_SEAT)
                    look.shown[nChair].emplace_back(pTile->m_nTileId, pTile->m_bFaceUp);
                if (nSeat == CMahjongView::OWN_SEAT && pTile->m_nState == CMahjongTile::STATE_HAND)
                    look.mine.emplace_back(pTile->m_nTileId, pTile->m_bDimmed);
            }
        }
        std::ranges::sort(look.mine);
        return look;
    }

    // The hand of the seed, chair 2 dealt a hand ready on 15; none when chair 2 deals.
    [[nodiscard]] static bool MakeConfig(u32 nSeed, Config& config)
    {
        config = Config{};
        config.nSeed = nSeed;
        config.nRoomId = ROOM;
        config.nTableNumber = TABLE;
        config.declarations[TIAN_JIAO_CHAIR] = TestMahjongTable::Declaration::TianJiao;
        config.declarations[DANCER] = TestMahjongTable::Declaration::Dance;
        if (TestMahjongTable::DealtBanker(config) == TIAN_JIAO_CHAIR)
            return false;
        std::array<std::vector<i32>, TestMahjongTable::CHAIRS> hands{};
        for (const i32 nFace : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15})
            hands[TIAN_JIAO_CHAIR].push_back((nFace / 10) * 36 + nFace % 10 - 1);
        config.wall = TestMahjongTable::DealingWall(config, hands, {});
        return !config.wall.empty();
    }

    // The hand played until chair 1 has won while chair 2 has declared tian jiao and chair 3 has
    // danced, with a computer seat to move; false when the hand ended first.
    bool PlayUntilTheDeclaredWin()
    {
        for (int i = 0; i < HAND_MOVES && Advance(); ++i)
        {
            const std::vector<i32> winners = m_pTable->GetWinners();
            if (std::ranges::find(winners, WINNER) != winners.end() &&
                m_pTable->GetDeclared(DANCER).nDance != 0 &&
                m_pTable->GetDeclared(TIAN_JIAO_CHAIR).nTianJiao != 0 && !m_pTable->IsClientToAct() &&
                !m_pTable->IsHandOver())
                return true;
        }
        return false;
    }

    // Long enough for the win effects to have played out.
    void Settle()
    {
        for (int i = 0; i < 48; ++i)
            Pass(LONG_STEP_MS);
    }
};

// A client drops after chair 1 has won, chair 2 declared tian jiao and chair 3 danced, and comes
// back: its table shows what it showed while it followed the hand, the laid-open hand with its
// winning tile, the play order past chair 1, the board icons, the dancer's shown tiles face up
// and my tiles of the faces he waits on dimmed, down to the colours at their centres.
TEST_F(VariantReturnWindowTest, AReturningClientShowsTheTableItFollowed)
{
    m_nMyChair = 0;
    Open(1366, 768);
    bool bSeen = false;
    for (u32 nSeed = 1; nSeed <= 40 && !bSeen; ++nSeed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << nSeed);
        Config config;
        if (!MakeConfig(nSeed, config))
            continue;
        StartHand(config);
        ASSERT_FALSE(HasFatalFailure());
        if (!PlayUntilTheDeclaredWin())
        {
            ASSERT_FALSE(HasFatalFailure());
            if (m_pView->GetResultDialog() != nullptr && m_pView->GetResultDialog()->IsShown())
                ClickCentre(*m_pView->GetResultDialog()->GetOkButton());
            Settle();
            continue;
        }
        bSeen = true;
        Settle();
        TableLook followed = Look();
        EXPECT_NE(followed.huStates[WINNER], 0);
        EXPECT_EQ(followed.nextChairs[2], 0) << "the turn after chair 2 passes chair 1 by";
        EXPECT_TRUE(followed.icons[TIAN_JIAO_CHAIR][0]);
        EXPECT_TRUE(followed.icons[DANCER][2]);
        ASSERT_FALSE(followed.laidOpen[WINNER].empty());
        EXPECT_EQ(std::get<0>(followed.laidOpen[WINNER].front()), m_pView->GetChairHuTile(WINNER));
        EXPECT_FALSE(followed.shown[DANCER].empty());
        for (const auto& [nId, bFaceUp] : followed.shown[DANCER])
            EXPECT_EQ(bFaceUp, 1) << nId;
        DropAndReturn();
        ASSERT_FALSE(HasFatalFailure());
        Settle();
        const TableLook returned = Look();
        EXPECT_EQ(returned.huStates, followed.huStates);
        EXPECT_EQ(returned.nextChairs, followed.nextChairs);
        EXPECT_EQ(returned.icons, followed.icons);
        EXPECT_EQ(returned.laidOpen, followed.laidOpen);
        EXPECT_EQ(returned.shown, followed.shown);
        EXPECT_EQ(returned.mine, followed.mine);
        EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
    }
    EXPECT_TRUE(bSeen) << "no hand had the declared win";
}

} // namespace
} // namespace variant_play_window
