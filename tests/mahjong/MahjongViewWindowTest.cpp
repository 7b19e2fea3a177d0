// The stand-in game's main view inside the mahjong stage and side panel, in a real window with
// the generated skins, at the test server's table over real sockets: the dealt hand's dice and
// rows as the screen shows them, the game-info panel's two sizes and the buttons under the mouse.
#include "engine/core/ResourceRecord.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/TextFormat.h"
#include "host/Types.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "tests/mahjong/MahjongScreenFixture.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/mahjong/StandInMahjongApp.h"
#include "tests/support/mahjong/StandInMainView.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace mahjong_view_window
{
namespace
{

constexpr i32 DEALT_CHAIR = 1;
constexpr u32 DICE_PAUSE_MS = 1000;
constexpr u32 DEAL_WAIT_MS = 10000;
// The start record's dice, from its word 23.
constexpr std::size_t START_WORD_DICE = 23;
constexpr std::size_t START_WORD_BANKER = 11;

// The stand-in's main view, keeping the operations the buttons reach: start runs as well (it hides
// the button and its slogan and asks the server to start), the others, of later parts, do not;
// and the time the deal ended, whose reset of the controls (a later part's) is left out, so that
// the rows stay as dealt.
class WindowView : public StandInMainView
{
public:
    void OnStartGame() override
    {
        calls.emplace_back("start");
        StandInMainView::OnStartGame();
    }
    void AskToViewHand() override { calls.emplace_back("ask to view"); }
    void ToggleAutoPlay() override { calls.emplace_back("autoplay"); }
    void ToggleVolumePanel() override { calls.emplace_back("volume panel"); }
    void SortHand() override { calls.emplace_back("sort"); }
    void SlideSkillPanel(i32 bShow) override { calls.push_back("slide " + std::to_string(bShow)); }
    void ResetControls() override { nDealDoneAt = GetTime(); }

    std::vector<std::string> calls;
    u32 nDealDoneAt = 0;
};

class MahjongViewWindowTest : public MahjongScreenFixture
{
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        MahjongScreenFixture::TearDown();
    }

    // Me at the chair, seated or looking on; the mahjong stage of that size with the game's skins
    // and the view as its play area; the client connected to a table of the server.
    WindowView& StartTable(i32 nWidth, i32 nHeight, engine::Toggle lookOn = engine::Toggle::Off,
                           bool bSecondDice = false)
    {
        const bool bLookOn = lookOn == engine::Toggle::On;
        m_config.nRoomId = StandInMahjongApp::ROOM;
        m_config.nTableNumber = StandInMahjongApp::TABLE;
        m_config.nClientChair = bLookOn ? -1 : DEALT_CHAIR;
        m_config.nLookOnChair = bLookOn ? DEALT_CHAIR : -1;
        m_config.bSecondDice = bSecondDice;
        app.SitAt(bLookOn ? m_config.nOnlookerUserId : m_config.userIds[DEALT_CHAIR], DEALT_CHAIR, lookOn);
        MahjongTestStage& stage = StartStageOf(
            nWidth, nHeight,
            std::make_unique<MahjongTestStage>(TestStageOptions{.packages = {}, .bGameSkins = true}));
        m_pView = MakeStandInMainGame(stage, app, std::make_unique<WindowView>());
        EXPECT_NE(m_pView, nullptr);
        stage.Layout();
        Pass();
        EXPECT_TRUE(ConnectToServer());
        m_pTable = std::make_unique<TestMahjongTable>(m_config);
        m_pTable->Attach(server);
        return *m_pView;
    }

    // The server deals; its start goes through the handler chain as the frame window hands it on.
    void Deal()
    {
        ASSERT_TRUE(m_pTable->StartHand());
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        ASSERT_EQ(delivery.pRecord->head.nCode, mahjong_wire::GAME_START);
        m_start.assign(delivery.pRecord->pData.get(),
                       delivery.pRecord->pData.get() + delivery.pRecord->nLength);
        CGameNotifyHandler& handler = *app.GetNotifyHandler();
        (void)handler.OnNotify(mahjong_wire::GAME_START, m_start);
        handler.AfterNotify(mahjong_wire::GAME_START, m_start);
    }

    [[nodiscard]] i32 StartWord(std::size_t nWord) const
    {
        return static_cast<i32>(GetWordAt(m_start, 4 * nWord));
    }

    // The face the die shows for the server's value at that place.
    [[nodiscard]] engine::ResourceRecord DieFace(i32 nDie, i32 nFrame)
    {
        const char* pFormat = nDie % 2 == 0 ? "dice%d_00" : "dice%d_01";
        return GetRoot().FindResource(host::FormatText(pFormat, StartWord(START_WORD_DICE + nDie)), nFrame);
    }

    bool ExpectShows(const std::string& what, const engine::EngineNode& node,
                     const engine::ResourceRecord& picture)
    {
        return MahjongScreenFixture::ExpectShows(what, *m_pView, node, picture);
    }

    // Each hand row shows its tiles' pictures, the wall its stacks'.
    void ExpectTheDealtTable()
    {
        const WindowView& view = *m_pView;
        for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
        {
            int nSeen = 0;
            for (i32 i = 0; i < static_cast<i32>(CMahjongView::ROW_SIZE); ++i)
            {
                const CMahjongTile* pTile = view.GetHandTile(nSeat, i);
                if (pTile != nullptr && pTile->IsShown() &&
                    ExpectShows("seat " + std::to_string(nSeat) + " tile " + std::to_string(i), *pTile,
                                TilePicture(*pTile)))
                    ++nSeen;
            }
            EXPECT_GE(nSeen, 13) << "seat " << nSeat;
        }
        // The upper tiles of the stacks on every side that has some left.
        std::array<int, 4> shown{};
        std::array<int, 4> seen{};
        for (i32 i = 0; i < view.GetWallTileCount(); ++i)
        {
            const CMahjongTile* pTile = view.GetWallTile(i);
            if (pTile == nullptr || !pTile->IsShown() || pTile->m_nSide < 0 || pTile->m_nSide > 3)
                continue;
            ++shown[static_cast<std::size_t>(pTile->m_nSide)];
            if (ExpectShows("wall " + std::to_string(i), *pTile, TilePicture(*pTile)))
                ++seen[static_cast<std::size_t>(pTile->m_nSide)];
        }
        for (std::size_t nSide = 0; nSide < shown.size(); ++nSide)
            EXPECT_EQ(seen[nSide] > 0, shown[nSide] > 0) << "wall side " << nSide;
    }

    // The button, shown, under a click reaches its operation.
    void ExpectClickReaches(CMahjongView::ViewButton button, const std::string& call)
    {
        SCOPED_TRACE(call);
        engine::Button* pButton = m_pView->GetButton(button);
        ASSERT_NE(pButton, nullptr);
        ASSERT_TRUE(pButton->IsShown());
        m_pView->calls.clear();
        ClickCentre(*pButton);
        Pass();
        EXPECT_EQ(m_pView->calls, std::vector<std::string>{call});
    }

    TestMahjongTable::Config m_config;
    std::unique_ptr<TestMahjongTable> m_pTable;
    WindowView* m_pView = nullptr; // owned by the object module
    std::vector<u8> m_start;
};

// The dice the server threw roll, a pause after each pair's frames; then the rows appear from the
// banker's seat on, each previous seat 500 ms later, and the deal ends one step after the last.
class MahjongViewDealWindowTest : public MahjongViewWindowTest, public testing::WithParamInterface<bool>
{
};

TEST_P(MahjongViewDealWindowTest, TheServersDiceRollThenTheRowsAppearSeatBySeat)
{
    const bool bTwoThrows = GetParam();
    WindowView& view = StartTable(1024, 768, engine::Toggle::Off, bTwoThrows);
    const u32 nThrown = Now();
    Deal();
    ASSERT_FALSE(HasFatalFailure());
    for (i32 i = 0; i < 4; ++i)
    {
        const i32 nValue = StartWord(START_WORD_DICE + i);
        ASSERT_EQ(nValue >= 1 && nValue <= 6, i < 2 || bTwoThrows) << i << ": " << nValue;
        if (nValue > 0)
        {
            EXPECT_EQ(view.GetDie(i)->GetPicture()->GetImage(), DieFace(i, 0).image) << i;
        }
    }
    Pass();
    EXPECT_TRUE(view.GetDie(0)->IsShown());
    EXPECT_TRUE(view.GetDie(1)->IsShown());
    EXPECT_FALSE(view.GetDie(2)->IsShown());

    std::array<u32, CMahjongView::SEAT_COUNT> shownAt{};
    u32 nSecondPairAt = 0;
    while (view.nDealDoneAt == 0 && Now() - nThrown < DEAL_WAIT_MS)
    {
        Pass();
        if (nSecondPairAt == 0 && view.GetDie(2)->IsShown())
        {
            nSecondPairAt = Now();
            EXPECT_FALSE(view.GetDie(0)->IsShown()) << "the first pair goes as the second rolls";
        }
        for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
        {
            const CMahjongTile* pTile = view.GetHandTile(nSeat, 1);
            if (shownAt[static_cast<std::size_t>(nSeat)] == 0 && pTile != nullptr && pTile->IsShown())
                shownAt[static_cast<std::size_t>(nSeat)] = Now();
        }
    }
    ASSERT_NE(view.nDealDoneAt, 0u) << "the deal did not end";
    EXPECT_EQ(nSecondPairAt != 0, bTwoThrows);
    if (bTwoThrows)
    {
        EXPECT_GE(nSecondPairAt - nThrown, DICE_PAUSE_MS);
    }

    const u32 nThrows = bTwoThrows ? 2 : 1;
    const i32 nBanker = view.ChairToSeat(StartWord(START_WORD_BANKER));
    ASSERT_GE(nBanker, 0);
    const u32 nFirst = shownAt[static_cast<std::size_t>(nBanker)];
    const u32 nFrames = view.GetDie(0)->GetTotalDuration();
    EXPECT_GE(nFirst - nThrown, DICE_PAUSE_MS * nThrows);
    EXPECT_LE(nFirst - nThrown, (DICE_PAUSE_MS + nFrames) * nThrows + 3 * PASS_MS);
    i32 nSeat = nBanker;
    for (u32 nStep = 0; nStep < CMahjongView::SEAT_COUNT; ++nStep)
    {
        SCOPED_TRACE(testing::Message() << "step " << nStep << ", seat " << nSeat);
        const u32 nAt = shownAt[static_cast<std::size_t>(nSeat)];
        ASSERT_NE(nAt, 0u) << "the row never appeared";
        EXPECT_NEAR(static_cast<double>(nAt - nFirst), nStep * CMahjongView::DEAL_STEP_MS, PASS_MS);
        nSeat = view.GetPrevSeat(nSeat);
    }
    EXPECT_NEAR(static_cast<double>(view.nDealDoneAt - nFirst), 4 * CMahjongView::DEAL_STEP_MS, PASS_MS);
    for (i32 i = 0; i < 4; ++i)
        EXPECT_FALSE(view.GetDie(i)->IsShown()) << i;
}

INSTANTIATE_TEST_SUITE_P(Throws, MahjongViewDealWindowTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "TwoThrows" : "OneThrow"; });

// The start button, the rolling dice, every hand row and the wall read back from the screen, at
// the smallest screen of the full tiles and at the next class.
class MahjongViewShotWindowTest : public MahjongViewWindowTest, public testing::WithParamInterface<i32>
{
};

TEST_P(MahjongViewShotWindowTest, TheScreenShowsTheButtonTheDiceTheRowsAndTheWall)
{
    WindowView& view = StartTable(GetParam(), 768);
    view.UpdatePlayerBoards();
    Pass();
    const engine::Button* pStart = view.GetButton(CMahjongView::BTN_START);
    ASSERT_NE(pStart, nullptr);
    ASSERT_TRUE(pStart->IsShown());
    EXPECT_TRUE(ExpectShows("start button", *pStart, GetRoot().FindResource("btn_StartGame", 0)));
    // Started, the button and its slogan leave the table to the hand.
    ClickCentre(*pStart);
    Pass();
    ASSERT_EQ(view.calls, std::vector<std::string>{"start"});
    EXPECT_FALSE(pStart->IsShown());

    Deal();
    ASSERT_FALSE(HasFatalFailure());
    Pass();
    for (i32 i = 0; i < 2; ++i)
    {
        const engine::ImagePrimitive* pDie = view.GetDie(i);
        ASSERT_TRUE(pDie->IsShown());
        EXPECT_TRUE(ExpectShows("die " + std::to_string(i), *pDie, DieFace(i, pDie->GetFrame())));
    }
    const u32 nThrown = Now();
    while (view.nDealDoneAt == 0 && Now() - nThrown < DEAL_WAIT_MS)
        Pass();
    ASSERT_NE(view.nDealDoneAt, 0u);
    Pass();
    ExpectTheDealtTable();
}

INSTANTIATE_TEST_SUITE_P(Screens, MahjongViewShotWindowTest, testing::Values(1024, 1366));

// Both dice pictures have every face in the skins: the server's values pick them by name (a name
// the skins lack fails the test as it is looked up).
TEST_F(MahjongViewWindowTest, EveryFaceOfBothDicePicturesIsInTheSkins)
{
    WindowView& view = StartTable(1024, 768);
    const std::span<u32> state = app.gameData.GetGameState();
    for (u32 nFace = 1; nFace <= 6; ++nFace)
    {
        std::fill_n(state.begin() + START_WORD_DICE, 4, nFace);
        view.ShowDice();
        for (i32 i = 0; i < 4; ++i)
        {
            const engine::ResourceRecord face =
                GetRoot().FindResource(host::FormatText(i % 2 == 0 ? "dice%d_00" : "dice%d_01", nFace), 0);
            ASSERT_NE(face.image, nullptr) << nFace << " " << i;
            EXPECT_EQ(view.GetDie(i)->GetPicture()->GetImage(), face.image) << nFace << " " << i;
        }
    }
}

// Up to 600 pixels high the panel is the small one, above it the big one, laid out again as the
// window grows; on the screen it shows what it drew.
TEST_F(MahjongViewWindowTest, TheGameInfoPanelIsSmallAt600PixelsHighAndBigAt601)
{
    WindowView& view = StartTable(1024, 600);
    Deal();
    ASSERT_FALSE(HasFatalFailure());
    view.ShowGameInfoPanel(1);
    for (const auto& [nHeight, pBackground] : {std::pair{600, "gameinfo_bk_small"}, {601, "gameinfo_bk_big"}})
    {
        SCOPED_TRACE(nHeight);
        ResizeTo(1024, nHeight);
        Pass();
        ASSERT_EQ(GetRoot().GetScreenHeight(), nHeight);
        engine::TextPrimitive* pPanel = view.GetInfoPanel();
        ASSERT_NE(pPanel, nullptr);
        const u32 nStart = Now();
        while (pPanel->GetAlpha() < 1.0 && Now() - nStart < DEAL_WAIT_MS)
            Pass();
        const engine::ResourceRecord background = GetRoot().FindResource(pBackground, 0);
        EXPECT_EQ(pPanel->GetCanvasWidth(), background.width);
        EXPECT_EQ(pPanel->GetCanvasHeight(), background.height);
        EXPECT_TRUE(ExpectShows("panel", *pPanel, background));
    }
}

// A click on each button of a seated player reaches its operation: the start button on an idle
// table, then the skill panel's, which the panel's slide (a later part) leaves open.
TEST_F(MahjongViewWindowTest, ClicksOnTheButtonsReachTheirOperations)
{
    WindowView& view = StartTable(1024, 768);
    view.UpdatePlayerBoards();
    Pass();
    ExpectClickReaches(CMahjongView::BTN_START, "start");

    view.calls.clear();
    view.ShowSkillPanel();
    EXPECT_EQ(view.calls, std::vector<std::string>{"slide 1"});
    view.Layout();
    Pass();
    ExpectClickReaches(CMahjongView::BTN_SHOW_SKILL, "slide 1");

    view.GetButton(CMahjongView::BTN_SHOW_SKILL)->Hide();
    view.GetButton(CMahjongView::BTN_HIDE_SKILL)->Show();
    view.Layout();
    Pass();
    ExpectClickReaches(CMahjongView::BTN_AUTOPLAY, "autoplay");
    ExpectClickReaches(CMahjongView::BTN_VOLUME, "volume panel");
    ExpectClickReaches(CMahjongView::BTN_SORT, "sort");
    ExpectClickReaches(CMahjongView::BTN_HIDE_SKILL, "slide 0");
}

TEST_F(MahjongViewWindowTest, AnOnlookersClickOnTheAskButtonAsksToSeeTheHand)
{
    WindowView& view = StartTable(1024, 768, engine::Toggle::On);
    view.ShowSkillPanel();
    Pass();
    EXPECT_FALSE(view.GetSkillPanel()->IsShown()) << "an onlooker has no skills";
    ExpectClickReaches(CMahjongView::BTN_ASK_CARD_VIEW, "ask to view");
}

} // namespace
} // namespace mahjong_view_window
