// Whole hands played by a seated client in a real window with the generated skins, inside the
// mahjong stage and side panel, against three computer seats of the test server over real
// sockets: the player's throws and claims are clicks through the window system, or the
// countdown and auto-play act for him as engine time runs.
#include "engine/core/ResourceRecord.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/Types.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/MahjongScreenFixture.h"
#include "tests/mahjong/OwnRowLook.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/mahjong/StandInMahjongApp.h"
#include "tests/support/mahjong/StandInMainView.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace mahjong_play_window
{
namespace
{

using Config = TestMahjongTable::Config;
constexpr i32 MY_CHAIR = 1;
constexpr int HAND_MOVES = 400;
// Engine time the view may take to act on its own: the deal, a countdown's end, two auto-play
// ticks.
constexpr u32 ACT_WAIT_MS = 12000;

// What the screen shows of one sprite of the table: its face, picture and place, and the pixel at
// its centre.
struct ShownTile
{
    i32 nTileId = 0;
    std::string picture;
    i32 nFrame = 0;
    i32 x = 0;
    i32 y = 0;
    u32 nPixel = 0;
    // One of my standing tiles, which the rebuilt row holds sorted.
    bool bOwnStanding = false;
};

std::ostream& operator<<(std::ostream& out, const ShownTile& tile)
{
    return out << tile.nTileId << " " << tile.picture << "#" << tile.nFrame << " at " << tile.x << ","
               << tile.y << " 0x" << std::hex << tile.nPixel << std::dec;
}

// The stand-in's main view, its clock's pointer reached and the end of each deal counted.
class PlayView : public StandInMainView
{
public:
    void ResetControls() override
    {
        StandInMainView::ResetControls();
        ++nDealsDone;
    }
    [[nodiscard]] engine::ImagePrimitive* GetClockHand() const { return m_pClockHand; }

    int nDealsDone = 0;
};

class MahjongPlayWindowTest : public MahjongScreenFixture
{
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        MahjongScreenFixture::TearDown();
    }

    PlayView& Open(i32 nWidth, i32 nHeight, TestStageOptions options = {.packages = {}, .bGameSkins = true})
    {
        app.SitAt(Config{}.userIds[MY_CHAIR], MY_CHAIR);
        MahjongTestStage& stage =
            StartStageOf(nWidth, nHeight, std::make_unique<MahjongTestStage>(std::move(options)));
        m_pView = MakeStandInMainGame(stage, app, std::make_unique<PlayView>());
        EXPECT_NE(m_pView, nullptr);
        stage.Layout();
        Pass();
        EXPECT_TRUE(ConnectToServer());
        return *m_pView;
    }

    void StartHand(Config config)
    {
        if (m_pTable)
            m_pTable->Detach();
        config.nRoomId = StandInMahjongApp::ROOM;
        config.nTableNumber = StandInMahjongApp::TABLE;
        config.nClientChair = MY_CHAIR;
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        m_nDelivered = 0;
        ASSERT_TRUE(m_pTable->StartHand());
        Deliver();
        // The dice, the deal seat by seat and the clock started.
        const int nDeals = m_pView->nDealsDone;
        ASSERT_TRUE(PassUntil([&] { return m_pView->nDealsDone > nDeals; }));
    }

    void Deliver()
    {
        ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
    }

    // Engine passes until the condition holds, the notifications delivered after each; when the
    // view has had its engine time, what it sent may still be on its way to the server and back.
    template <class Condition>
    bool PassUntil(Condition condition, u32 nWaitMs = ACT_WAIT_MS, u32 nStepMs = PASS_MS)
    {
        return PassDelivering(*m_pTable, m_nDelivered, condition, nWaitMs, nStepMs);
    }

    // Engine time in steps this long while the view acts on its own, so that countdowns of
    // seconds run out in few frames.
    static constexpr u32 LONG_STEP_MS = 250;

    template <class Condition>
    bool RunLongUntil(Condition condition)
    {
        return PassUntil(condition, ACT_WAIT_MS, LONG_STEP_MS);
    }

    [[nodiscard]] bool IsEnabled(CMahjongView::ViewButton button) const
    {
        return IsButtonEnabled(*m_pView, button);
    }

    void ClickButton(CMahjongView::ViewButton button)
    {
        clicked.push_back(button);
        ClickCentre(*m_pView->GetButton(button));
        Deliver();
    }

    [[nodiscard]] CMahjongTile* FindOwnTile(i32 nTileId, bool bStanding = true) const
    {
        return ::FindOwnTile(*m_pView, nTileId, bStanding);
    }

    // The player answers an offer with the best button the view enables: a win, a kong, a peng,
    // else the pass.
    void AnswerOffer()
    {
        ASSERT_TRUE(PassUntil([&] { return IsEnabled(CMahjongView::BTN_PASS); }, 2 * PASS_MS))
            << "no pass button on the offer";
        // One meld a hand is enough; later offers but wins are passed.
        const bool bMelded = !m_pTable->GetPungs(MY_CHAIR).empty();
        for (const CMahjongView::ViewButton button :
             {CMahjongView::BTN_HU, CMahjongView::BTN_GANG, CMahjongView::BTN_PENG, CMahjongView::BTN_PASS})
            if (IsEnabled(button) &&
                !(bMelded && (button == CMahjongView::BTN_GANG || button == CMahjongView::BTN_PENG)))
            {
                ClickButton(button);
                break;
            }
        ASSERT_TRUE(PassUntil([&] { return !m_pTable->IsClientToAnswer(); })) << "the answer did not go";
    }

    bool ExpectShowsAt(const std::string& what, const engine::EngineNode& node, double cx, double cy,
                       const engine::ResourceRecord& picture)
    {
        return MahjongScreenFixture::ExpectShowsAt(what, *m_pView, node, cx, cy, picture);
    }

    bool ExpectShows(const std::string& what, const engine::EngineNode& node,
                     const engine::ResourceRecord& picture)
    {
        return MahjongScreenFixture::ExpectShows(what, *m_pView, node, picture);
    }

    bool ExpectTileShown(const std::string& what, const CMahjongTile& tile)
    {
        return ExpectShows(what + " " + std::to_string(tile.m_nTileId), tile, TilePicture(tile));
    }

    // Every shown sprite of the rows, the discards and the thrown places, seat by seat.
    [[nodiscard]] std::vector<ShownTile> ShownTable()
    {
        std::vector<ShownTile> shown;
        const auto add = [&](const CMahjongTile* pTile, bool bOwnRow)
        {
            if (pTile == nullptr || !pTile->IsShown() || pTile->GetBodyImage() == nullptr)
                return;
            const i32 x = static_cast<i32>(pTile->GetX());
            const i32 y = static_cast<i32>(pTile->GetY());
            shown.push_back({pTile->m_nTileId, std::string(pTile->GetPictureName()),
                             pTile->GetBodyImage()->GetFrame(), x, y, ScreenPixel(x, y),
                             bOwnRow && pTile->m_bOccupied != 0});
        };
        for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
        {
            for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
                add(m_pView->GetHandTile(nSeat, i), nSeat == CMahjongView::OWN_SEAT);
            for (i32 i = 0; i < CMahjongView::DISCARD_COUNT; ++i)
                add(m_pView->GetDiscardTile(nSeat, i), false);
            add(m_pView->GetThrownTile(nSeat), false);
        }
        return shown;
    }

    [[nodiscard]] std::size_t CountStanding() const { return CountOwnStanding(*m_pView); }

    // What the view holds agrees with the server: my standing tiles are my hand there, and each
    // of my pengs lies in my row, on the screen too.
    void ExpectOwnRowAgrees()
    {
        CMahjongView::TileList ids{};
        m_pView->ClearTileList(ids);
        const i32 nCount = m_pView->GetSeatTileIds(CMahjongView::OWN_SEAT, ids);
        std::vector<i32> shown(ids.begin(), ids.begin() + std::clamp(nCount, 0, CMahjongView::ROW_PLACES));
        std::vector<i32> held = m_pTable->GetHeldTiles(MY_CHAIR);
        std::ranges::sort(shown);
        std::ranges::sort(held);
        EXPECT_EQ(shown, held);
        for (const auto& pung : m_pTable->GetPungs(MY_CHAIR))
            for (const i32 nTile : pung)
            {
                const CMahjongTile* pTile = FindOwnTile(nTile, false);
                ASSERT_NE(pTile, nullptr) << "peng tile " << nTile << " not in my row";
                EXPECT_EQ(pTile->m_nMeldKind, 1) << nTile;
                EXPECT_TRUE(ExpectTileShown("peng tile", *pTile)) << nTile;
                bPengShown = true;
            }
    }

    // The pointer turned to my side and the countdown's digits, on the screen.
    void ExpectOwnClock()
    {
        engine::ImagePrimitive* pHand = m_pView->GetClockHand();
        ASSERT_NE(pHand, nullptr);
        ASSERT_TRUE(PassUntil([&] { return pHand->GetFrame() == CMahjongView::OWN_DIRECTION; }, 2000))
            << "the pointer stays at " << pHand->GetFrame();
        EXPECT_TRUE(pHand->IsShown());
        EXPECT_TRUE(
            ExpectShows("pointer", *pHand, GetRoot().FindResource("clock_hand_big", pHand->GetFrame())));
        const CMahjongClockText* pText = m_pView->GetClockText();
        ASSERT_NE(pText, nullptr);
        const i32 nValue = m_pView->GetCountdown();
        ASSERT_GT(nValue, 0);
        ASSERT_LT(nValue, 100);
        const engine::ResourceRecord first = GetRoot().FindResource("digit_Clock_big", 0);
        for (i32 i = 0; i < 2; ++i)
        {
            const i32 nDigit = i == 0 ? nValue / 10 : nValue % 10;
            const double cx = pText->GetLeft() + i * first.width + first.width / 2.0;
            const double cy = pText->GetTop() + first.height / 2.0;
            EXPECT_TRUE(ExpectShowsAt("digit " + std::to_string(i) + " of " + std::to_string(nValue), *pText,
                                      cx, cy, GetRoot().FindResource("digit_Clock_big", nDigit)));
        }
    }

    // On the own turn the player wins when the view offers it, else throws the tile a computer
    // seat would by a click on its centre.
    void PlayTurn()
    {
        // The drawn tile lands first, and a kong's replacement tile comes its delay later.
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
        ExpectOwnRowAgrees();
        ExpectOwnClock();
        const i32 nTile = m_pTable->SuggestThrow(MY_CHAIR);
        CMahjongTile* pTile = FindOwnTile(nTile);
        ASSERT_NE(pTile, nullptr) << "no own tile " << nTile;
        const std::size_t nSent = m_pTable->GetSentCount();
        ClickCentre(*pTile);
        Deliver();
        ASSERT_TRUE(PassUntil([&] { return m_pTable->GetSentCount() > nSent; }))
            << "tile " << nTile << " not thrown";
        ASSERT_EQ(m_pView->GetThrownTile(CMahjongView::OWN_SEAT), pTile);
        Pass();
        EXPECT_TRUE(ExpectTileShown("thrown tile", *pTile));
        ++nThrowsClicked;
    }

    // One move of the hand: the player's when the table waits for him, else a computer seat's.
    // False when the hand is over or nothing moves.
    bool Advance(bool bByClicks)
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
        if (!bByClicks || m_pTable->IsClientToDraw() || m_pTable->IsClientToRepeat())
        {
            // The view acts alone: its countdown's end draws or asks a held claim again, and
            // auto-play throws and passes.
            const bool bDraw = m_pTable->IsClientToDraw();
            const bool bRepeat = m_pTable->IsClientToRepeat();
            const std::size_t nSent = m_pTable->GetSentCount();
            EXPECT_TRUE(RunLongUntil(
                [&]
                {
                    return m_pTable->IsHandOver() || (bDraw && !m_pTable->IsClientToDraw()) ||
                           (bRepeat && !m_pTable->IsClientToRepeat()) ||
                           (!bDraw && !bRepeat &&
                            (!m_pTable->IsClientToAct() || m_pTable->GetSentCount() > nSent));
                }))
                << "the view did not act: draw " << bDraw << ", repeat " << bRepeat;
            return true;
        }
        if (m_pTable->IsClientToAnswer())
            AnswerOffer();
        else
            PlayTurn();
        return !HasFatalFailure();
    }

    // Until the hand is over or its first win: a win passes the turn past the chairs between
    // and takes the winner out, which the game's view follows and the base view's order of four
    // seats does not.
    void PlayHand(bool bByClicks)
    {
        for (int i = 0; i < HAND_MOVES && m_pTable->GetWinners().empty() && Advance(bByClicks); ++i)
        {
        }
        Deliver();
        EXPECT_TRUE(m_pTable->IsHandOver() || !m_pTable->GetWinners().empty());
    }

    // The table made ready for the next hand: reset after a game end, cleared after a win.
    void EndHand()
    {
        if (m_pTable->IsHandOver())
            m_pView->ResetAfterGame();
        else
            m_pView->ClearTable();
        for (int i = 0; i < 8; ++i)
            Pass(LONG_STEP_MS);
    }

    std::vector<CMahjongView::ViewButton> clicked;
    int nThrowsClicked = 0;
    bool bPengShown = false;

protected:
    PlayView* m_pView = nullptr; // owned by the object module
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nDelivered = 0;
};

// Hands played by clicks: my throws on my tiles' centres, the claim buttons the view enables
// (a win, a kong, a peng, else the pass) and my draws by the countdown's end. My row holds what the
// server says I hold, my pengs lie in it, and the screen shows them, my thrown tile, the pointer
// and the countdown. Among the seeds some hands end in a win and one in the empty wall.
TEST_F(MahjongPlayWindowTest, HandsPlayedByClicksEndInWinsAndInTheEmptyWall)
{
    Open(1366, 768);
    bool bWon = false;
    bool bWallEmptied = false;
    for (u32 nSeed = 1; nSeed <= 30 && !(bWon && bWallEmptied && bPengShown); ++nSeed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << nSeed);
        Config config;
        config.nSeed = nSeed;
        StartHand(config);
        ASSERT_FALSE(HasFatalFailure());
        PlayHand(true);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
        EXPECT_EQ(m_pTable->GetRefusedCount(), 0u);
        bWon = bWon || !m_pTable->GetWinners().empty();
        bWallEmptied = bWallEmptied || m_pTable->WasWallEmptied();
        EndHand();
    }
    EXPECT_TRUE(bWon);
    EXPECT_TRUE(bWallEmptied);
    EXPECT_TRUE(bPengShown) << "no peng of mine in these hands";
    EXPECT_GT(nThrowsClicked, 0);
    EXPECT_NE(std::ranges::find(clicked, CMahjongView::BTN_PASS), clicked.end());
}

constexpr u32 HANDS = 20;

// What the engine holds once a hand is over and its table reset.
struct Footprint
{
    u32 nObjects = 0;
    u32 nActions = 0;
    std::size_t nEventBlocks = 0;
};

// Twenty hands played by auto-play alone (my draws by the countdown's end, my throws and passes
// by the auto-play step, every second tick) leave as many engine objects, actions and event
// blocks behind as the first.
TEST_F(MahjongPlayWindowTest, TwentyAutoPlayedHandsLeaveNoMoreBehindThanTheFirst)
{
    // A plain side panel: the chat keeps its lines and their pictures, up to its own limit, and
    // what is left behind is the table's alone.
    Open(1024, 768, {.packages = {}, .bGameSkins = true, .makeSidePanel = MakePlainSidePanel});
    const auto playOne = [&](u32 nSeed)
    {
        Config config;
        config.nSeed = nSeed;
        StartHand(config);
        ASSERT_FALSE(HasFatalFailure());
        // As the auto-play button asks it: the server tells the whole table.
        const std::vector<u8> chair = LittleWords({static_cast<u32>(MY_CHAIR)});
        ASSERT_NE(m_pView->SendGameMessage(GAME_MESSAGE_AUTO_PLAY_ON, chair, 0), ERR_SEND_FAILED);
        ASSERT_TRUE(PassUntil([&] { return m_pView->IsAutoPlay() != 0; }));
        PlayHand(false);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
        EndHand();
        m_pTable->Detach();
        m_pTable.reset();
    };
    const auto footprint = [&]
    {
        Pass();
        return Footprint{GetObjects().GetObjectCount(), GetObjects().GetActionCount(),
                         GetObjects().GetEventBlockCount()};
    };

    playOne(1);
    const Footprint first = footprint();
    for (u32 nSeed = 2; nSeed <= HANDS; ++nSeed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << nSeed);
        playOne(nSeed);
        if (HasFatalFailure())
            return;
    }
    const Footprint last = footprint();
    EXPECT_EQ(last.nObjects, first.nObjects);
    EXPECT_EQ(last.nActions, first.nActions);
    EXPECT_EQ(last.nEventBlocks, first.nEventBlocks);
}

// A client that enters mid-hand, its table clear, is rebuilt from the table's snapshot: its rows,
// my peng, the discards and the thrown tile are the sprites, at the places and with the pixels, of
// the client that followed the hand, as many of the pool in use, and it holds the same tiles (my
// standing ones sorted).
TEST_F(MahjongPlayWindowTest, ASnapshotMidHandRebuildsTheTableAsItWasFollowed)
{
    Open(1366, 768);
    // Right after another seat's throw that I may not claim, with my peng on the table.
    const auto isSnapshotPoint = [&]
    {
        using namespace mahjong_wire;
        u32 nLastMove = 0;
        for (const TestMahjongTable::Notice& notice : m_pTable->GetSentNotices())
            if (notice.nCode == TILES_THROWN || notice.nCode == TILE_DRAWN || notice.nCode == PENG_DONE ||
                notice.nCode == MING_GANG_DONE || notice.nCode == AN_GANG_DONE ||
                notice.nCode == BU_GANG_DONE)
                nLastMove = notice.nCode;
        return nLastMove == TILES_THROWN && m_pTable->GetThrower() != MY_CHAIR &&
               m_pTable->GetWinners().empty() && !m_pTable->IsClientToAnswer() &&
               !m_pTable->GetPungs(MY_CHAIR).empty();
    };
    bool bFound = false;
    for (u32 nSeed = 1; nSeed <= 40 && !bFound; ++nSeed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << nSeed);
        Config config;
        config.nSeed = nSeed;
        StartHand(config);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < HAND_MOVES && m_pTable->GetWinners().empty() && !bFound; ++i)
        {
            if (!Advance(true))
                break;
            bFound = isSnapshotPoint();
        }
        ASSERT_FALSE(HasFatalFailure());
        if (!bFound)
            EndHand();
    }
    ASSERT_TRUE(bFound) << "no seed gave my peng and another seat's throw after it";
    for (int i = 0; i < 10; ++i)
        Pass();
    const std::vector<ShownTile> followed = ShownTable();
    const auto inUse =
        std::ranges::count_if(m_pView->GetTilePool(), [](const CMahjongTile* pTile)
                              { return pTile != nullptr && pTile->m_nState != CMahjongTile::STATE_POOL; });

    // The entering client's table is a clear one: every sprite in the pool.
    m_pView->ClearTable();
    m_pTable->SendSnapshot();
    Deliver();
    for (int i = 0; i < 10; ++i)
        Pass();
    const std::vector<ShownTile> rebuilt = ShownTable();
    EXPECT_EQ(
        std::ranges::count_if(m_pView->GetTilePool(), [](const CMahjongTile* pTile)
                              { return pTile != nullptr && pTile->m_nState != CMahjongTile::STATE_POOL; }),
        inUse);
    ASSERT_EQ(rebuilt.size(), followed.size());
    std::vector<i32> ownRebuilt;
    std::vector<i32> ownFollowed;
    for (std::size_t i = 0; i < rebuilt.size(); ++i)
    {
        const ShownTile& a = rebuilt[i];
        const ShownTile& b = followed[i];
        SCOPED_TRACE(testing::Message() << "sprite " << i << ": " << a << " for " << b);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.bOwnStanding, b.bOwnStanding);
        if (a.bOwnStanding)
        {
            ownRebuilt.push_back(a.nTileId);
            ownFollowed.push_back(b.nTileId);
            continue;
        }
        EXPECT_EQ(a.nTileId, b.nTileId);
        EXPECT_EQ(a.picture, b.picture);
        EXPECT_EQ(a.nFrame, b.nFrame);
        // A neighbour's shadow may blend in a unit or two apart.
        EXPECT_TRUE(IsNearWithin(a.nPixel, b.nPixel, 3));
    }
    std::ranges::sort(ownRebuilt);
    std::ranges::sort(ownFollowed);
    EXPECT_EQ(ownRebuilt, ownFollowed);
    ExpectOwnRowAgrees();
}

} // namespace
} // namespace mahjong_play_window
