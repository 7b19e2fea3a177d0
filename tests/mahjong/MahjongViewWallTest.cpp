#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "tests/mahjong/MahjongViewFixture.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TestMahjongTable.h"

#include <array>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr i32 WALL = 108;
constexpr std::size_t FULL_POOL = CMahjongView::POOL_SIZE;
constexpr std::size_t STATE_WORDS = StandInTableData::STATE_BYTES / 4;

// The game-state words the wall is refreshed from.
struct WallState
{
    i32 nStart = 0;
    i32 nIndicatorAt = 0;
    i32 nIndicatorTile = -1;
    i32 nTailDraws = 0;
    i32 nHead = 0;
};

// A board that counts its counters' resets.
class CountingBoard : public CMahjongPlayerBoard
{
public:
    void ResetCounters() override { ++nResets; }
    int nResets = 0;
};

// The view's hand for the deal: a tile in the drawn place of the banker's row, as the game's
// restore gives the banker his fourteenth, and one in the row of the seat that plays after him.
class DealingView : public OpenMahjongView
{
public:
    void RestoreHand() override
    {
        for (i32 nSeat : {nBankerSeat, GetPrevSeat(nBankerSeat)})
        {
            CMahjongTile* pTile = GetFreeTile();
            if (pTile == nullptr)
                continue;
            pTile->m_nState = CMahjongTile::STATE_HAND;
            pTile->m_bOccupied = 1;
            PutInRow(nSeat, 0, pTile);
        }
    }
    i32 nBankerSeat = 0;
};

class MahjongViewWallTest : public MahjongViewFixture
{
protected:
    void SetUp() override
    {
        MahjongViewFixture::SetUp();
        SetScreen(1024, 768, {4, 25, 1004, 725});
    }

    // Four chairs, the game's wall, mine the chair given, the pool of that many sprites.
    void StartTable(i32 nMine = 0, std::size_t nPool = FULL_POOL)
    {
        GetView().SetTable(4, 4);
        SetMyChair(nMine);
        GetView().MakeTiles(nPool);
    }

    void SetState(const WallState& state)
    {
        const std::span<u32> words = app.gameData.GetGameState();
        ASSERT_EQ(words.size(), STATE_WORDS);
        words[32] = static_cast<u32>(state.nStart);
        words[33] = static_cast<u32>(state.nIndicatorAt);
        words[36] = static_cast<u32>(state.nIndicatorTile);
        words[37] = static_cast<u32>(state.nTailDraws);
        words[38] = static_cast<u32>(state.nHead);
    }

    [[nodiscard]] i32 WallTilesLeft()
    {
        i32 n = 0;
        for (i32 i = 0; i < GetView().nWallTiles; ++i)
            n += GetView().GetWallTile(i) != nullptr ? 1 : 0;
        return n;
    }

    [[nodiscard]] i32 FreeTiles()
    {
        i32 n = 0;
        for (CMahjongTile* pTile : GetView().GetTilePool())
            n += pTile != nullptr && pTile->m_nState == CMahjongTile::STATE_POOL ? 1 : 0;
        return n;
    }
};

// The stacks of each wall side for the wall sizes and side counts of the table; an odd rest or
// another count of sides leaves the counts alone.
TEST_F(MahjongViewWallTest, TheWallSplitsIntoSidesOfStacks)
{
    struct Case
    {
        i32 nTiles;
        i32 nSides;
        std::array<i32, 4> counts;
    };
    const Case cases[] = {
        {104, 4, {13, 13, 13, 13}}, {106, 4, {14, 13, 13, 13}}, {108, 4, {14, 13, 14, 13}},
        {110, 4, {14, 14, 14, 13}}, {152, 4, {19, 19, 19, 19}}, {108, 3, {18, 18, 0, 18}},
        {110, 3, {19, 18, 0, 18}},  {112, 3, {19, 18, 0, 19}},  {107, 4, {-7, -7, -7, -7}},
        {109, 3, {-7, -7, -7, -7}}, {108, 5, {-7, -7, -7, -7}}, {108, 0, {-7, -7, -7, -7}},
        {-8, 4, {-7, -7, -7, -7}},
    };
    for (const Case& c : cases)
    {
        GetView().nWallTiles = c.nTiles;
        GetView().SetTable(4, c.nSides);
        std::array<i32, 4> counts{-7, -7, -7, -7};
        GetView().SplitWall(counts);
        EXPECT_EQ(counts, c.counts) << c.nTiles << " tiles on " << c.nSides << " sides";
    }
}

// The wall side in front of each screen side: turned by my chair at four chairs; at three the
// opposite screen side faces the empty wall side, and a chair the table does not have gets
// nothing.
TEST_F(MahjongViewWallTest, EachScreenSideFacesItsWallSide)
{
    struct Case
    {
        i32 nChairs;
        i32 nMine;
        std::array<i32, 4> stacks; // by screen side
        std::array<i32, 4> starts;
    };
    const Case cases[] = {
        // 108 tiles on four sides: 14, 13, 14, 13 stacks from wall index 0, 28, 54 and 82.
        {4, 0, {14, 13, 14, 13}, {0, 28, 54, 82}},
        {4, 1, {13, 14, 13, 14}, {28, 54, 82, 0}},
        {4, 2, {14, 13, 14, 13}, {54, 82, 0, 28}},
        {4, 3, {13, 14, 13, 14}, {82, 0, 28, 54}},
        {4, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // 112 tiles on three sides: 19, 18, none and 19 stacks from wall index 0, 38 and 74.
        {3, 0, {19, 0, 18, 19}, {0, 0, 38, 74}},
        {3, 1, {18, 0, 19, 19}, {38, 0, 74, 0}},
        {3, 2, {19, 0, 19, 18}, {74, 0, 0, 38}},
        {3, 3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        GetView().nWallTiles = c.nChairs == 4 ? 108 : 112;
        GetView().SetTable(c.nChairs, c.nChairs);
        SetMyChair(c.nMine);
        for (i32 nSide = 0; nSide < 4; ++nSide)
        {
            const std::size_t s = static_cast<std::size_t>(nSide);
            EXPECT_EQ(GetView().GetSideStackCount(nSide), c.stacks[s])
                << c.nChairs << " chairs, mine " << c.nMine << ", side " << nSide;
            EXPECT_EQ(GetView().GetSideWallStart(nSide), c.starts[s])
                << c.nChairs << " chairs, mine " << c.nMine << ", side " << nSide;
        }
        for (i32 nSide : {-1, 4})
        {
            EXPECT_EQ(GetView().GetSideStackCount(nSide), 0) << nSide;
            EXPECT_EQ(GetView().GetSideWallStart(nSide), 0) << nSide;
        }
    }
}

// Every stack of the wall on its side with its index, the side's length and its depths: the
// left side going back with the wall index, the right side coming forward, top and bottom flat.
TEST_F(MahjongViewWallTest, TheWallStandsOnItsSidesWithTheirDepths)
{
    StartTable();
    GetView().BuildWall();
    struct Expected
    {
        i32 nEntry;
        i32 nSide;
        i32 nIndex;
        i32 nLength;
        i32 nDepth;
    };
    const Expected entries[] = {
        {0, 0, 0, 28, 1400},   {1, 0, 1, 28, 1200},   {26, 0, 26, 28, 1374},  {27, 0, 27, 28, 1174},
        {28, 1, 0, 26, 1200},  {53, 1, 25, 26, 1000}, {54, 2, 0, 28, 1454},   {55, 2, 1, 28, 1254},
        {81, 2, 27, 28, 1280}, {82, 3, 0, 26, 1600},  {107, 3, 25, 26, 1400},
    };
    for (const Expected& e : entries)
    {
        const CMahjongTile* pTile = GetView().GetWallTile(e.nEntry);
        ASSERT_NE(pTile, nullptr) << e.nEntry;
        EXPECT_EQ(pTile->m_nState, CMahjongTile::STATE_WALL) << e.nEntry;
        EXPECT_EQ(pTile->m_nSide, e.nSide) << e.nEntry;
        EXPECT_EQ(pTile->m_nIndex, e.nIndex) << e.nEntry;
        EXPECT_EQ(pTile->m_nRowCount, e.nLength) << e.nEntry;
        EXPECT_EQ(pTile->m_nZOrder, e.nDepth) << e.nEntry;
        EXPECT_EQ(pTile->GetBodyImage()->GetZ(), e.nDepth) << e.nEntry << ": laid out";
        EXPECT_TRUE(pTile->IsShown()) << e.nEntry;
    }
    EXPECT_EQ(WallTilesLeft(), WALL);
    EXPECT_EQ(FreeTiles(), static_cast<i32>(FULL_POOL) - WALL);
    EXPECT_EQ(GetView().GetWallTile(WALL), nullptr);

    // Seen from chair 1 the first wall side lies in front of the own seat.
    for (CMahjongTile* pTile : GetView().GetTilePool())
        pTile->Reset();
    SetMyChair(1);
    GetView().BuildWall();
    EXPECT_EQ(GetView().GetWallTile(0)->m_nSide, 3);
    EXPECT_EQ(GetView().GetWallTile(0)->m_nZOrder, 1600);
    EXPECT_EQ(GetView().GetWallTile(28)->m_nSide, 0);
    EXPECT_EQ(GetView().GetWallTile(28)->m_nZOrder, 1400 - 28);

    GetView().ShowWall(0);
    EXPECT_EQ(GetView().GetWallTile(5)->m_bShown, 0);
    EXPECT_FALSE(GetView().GetWallTile(5)->IsShown());
    GetView().ShowWall(1);
    EXPECT_EQ(GetView().GetWallTile(5)->m_bShown, 1);
    EXPECT_TRUE(GetView().GetWallTile(5)->IsShown());
}

// A pool that runs out in the middle of a stack stops the wall there: the upper tile of that
// stack was taken, nothing after it.
TEST_F(MahjongViewWallTest, AnExhaustedPoolStopsTheWallAtOnce)
{
    StartTable(0, 31);
    GetView().BuildWall();
    EXPECT_EQ(FreeTiles(), 0);
    EXPECT_EQ(WallTilesLeft(), 31);
    for (i32 i = 0; i < 31; ++i)
        EXPECT_NE(GetView().GetWallTile(i), nullptr) << i;
    EXPECT_EQ(GetView().GetWallTile(30)->m_nState, CMahjongTile::STATE_WALL);
    EXPECT_EQ(GetView().GetWallTile(31), nullptr);
    EXPECT_EQ(GetView().GetWallTile(54), nullptr) << "the later sides are not laid out";
    GetView().ShowWall(1);

    // The rows then take what is free, and find nothing.
    GetView().BuildHandRows();
    for (i32 j = 0; j < 14; ++j)
        EXPECT_EQ(GetView().GetHandTile(0, j), nullptr);
}

// The wall of a snapshot the test server sends in the middle of a hand, with kongs drawn from
// the tail: the head's draws from the start on and the tail's behind it are gone, the rest stays.
TEST_F(MahjongViewWallTest, ASnapshotTakesTheDrawnTilesOutOfTheWall)
{
    StartTable();
    TestMahjongTable::Config config;
    config.nLookOnChair = 0;
    config.play = TestMahjongTable::ComputerPlay::Claiming;
    std::optional<TestMahjongTable::Notice> snapshot;
    i32 nTailDraws = 0;
    for (u32 nSeed = 1; nSeed < 40 && nTailDraws == 0; ++nSeed)
    {
        config.nSeed = nSeed;
        TestMahjongTable table(config);
        table.SetSender(
            [&](const TestMahjongTable::Notice& notice)
            {
                if (notice.nCode == mahjong_wire::TABLE_SNAPSHOT)
                    snapshot = notice;
            });
        ASSERT_TRUE(table.StartHand());
        while (!table.IsHandOver() && table.Step())
        {
            table.SendSnapshot();
            ASSERT_TRUE(snapshot.has_value());
            app.gameData.OnTableSnapshot(snapshot->data);
            nTailDraws = static_cast<i32>(app.gameData.GetGameState()[37]);
            if (nTailDraws > 0)
                break;
        }
    }
    ASSERT_GT(nTailDraws, 0) << "no hand drew from the tail";
    const std::span<u32> words = app.gameData.GetGameState();
    const i32 nStart = static_cast<i32>(words[32]);
    const i32 nHead = static_cast<i32>(words[38]);
    ASSERT_EQ(static_cast<i32>(words[36]), -1) << "the game shows no joker indicator";
    const i32 nHeadDraws = (nHead - nStart + WALL) % WALL;

    GetView().BuildWall();
    GetView().RefreshWall();
    EXPECT_EQ(WallTilesLeft(), WALL - nHeadDraws - nTailDraws);
    EXPECT_EQ(FreeTiles(), static_cast<i32>(FULL_POOL) - WallTilesLeft()) << "taken out back to the pool";
    for (i32 i = 0; i < nHeadDraws; ++i)
        EXPECT_EQ(GetView().GetWallTile((nStart + i) % WALL), nullptr) << "head draw " << i;
    EXPECT_NE(GetView().GetWallTile(nHead), nullptr) << "the head's next tile";
    EXPECT_EQ(GetView().GetWallTile((nStart + WALL - 2) % WALL), nullptr) << "the tail's first tile";
}

// The indicator's entry turns face up with its tile and is stepped over by the tail draws,
// which take the tile under it instead.
TEST_F(MahjongViewWallTest, TheJokerIndicatorStaysFaceUpAndIsSteppedOver)
{
    StartTable();
    SetState({.nStart = 20, .nIndicatorAt = 18, .nIndicatorTile = 5, .nTailDraws = 3, .nHead = 30});
    GetView().BuildWall();
    GetView().RefreshWall();
    const CMahjongTile* pIndicator = GetView().GetWallTile(18);
    ASSERT_NE(pIndicator, nullptr);
    EXPECT_EQ(pIndicator->m_bFaceUp, 1);
    EXPECT_EQ(pIndicator->m_nTileId, 5);
    EXPECT_EQ(pIndicator->GetPictureName(), "800_middle0") << "laid out with its face";
    EXPECT_EQ(GetView().GetWallTile(19), nullptr);
    EXPECT_EQ(GetView().GetWallTile(16), nullptr);
    EXPECT_NE(GetView().GetWallTile(17), nullptr);
    for (i32 i = 20; i < 30; ++i)
        EXPECT_EQ(GetView().GetWallTile(i), nullptr) << i;
    EXPECT_NE(GetView().GetWallTile(30), nullptr);
    EXPECT_EQ(WallTilesLeft(), WALL - 10 - 2);
}

// Positions the server got wrong: a start outside the wall locates nothing, an indicator
// outside it turns nothing, a tail count beyond the wall takes at most the whole wall, a head
// that never comes takes the wall from the start on.
TEST_F(MahjongViewWallTest, DamagedPositionsTakeOutNoMoreThanTheWall)
{
    struct Case
    {
        const char* pWhat;
        WallState state;
        i32 nLeft;
    };
    const Case cases[] = {
        {"negative start", {-5, 10, 7, 3, 0}, WALL},
        {"start at the count", {WALL, 10, -1, 3, 0}, WALL},
        {"extreme words", {INT_MIN, INT_MIN, 5, INT_MAX, INT_MIN}, WALL},
        {"indicator before the wall", {20, -1, 7, 3, 30}, WALL - 10 - 3},
        {"indicator beyond the wall", {20, WALL, 7, 0, 30}, WALL - 10},
        {"tail count beyond the wall", {20, -1, -1, 1000, 30}, 0},
        {"tail count of the wall", {20, -1, -1, WALL, 30}, 0},
        {"largest tail count", {20, -1, -1, INT_MAX, 30}, 0},
        {"negative tail count", {20, -1, -1, -3, 30}, WALL - 10},
        {"negative head", {20, -1, -1, 0, -1}, 0},
        {"head beyond the wall", {20, -1, -1, 0, 200}, 0},
        {"head at the start", {20, -1, -1, 0, 20}, 0},
        {"tail round the wall's end", {0, -1, -1, 2, 5}, WALL - 5 - 2},
    };
    StartTable();
    for (const Case& c : cases)
    {
        for (CMahjongTile* pTile : GetView().GetTilePool())
            pTile->Reset();
        GetView().BuildWall();
        SetState(c.state);
        GetView().RefreshWall();
        EXPECT_EQ(WallTilesLeft(), c.nLeft) << c.pWhat;
        EXPECT_EQ(FreeTiles(), static_cast<i32>(FULL_POOL) - c.nLeft) << c.pWhat;
    }
    EXPECT_EQ(GetView().GetWallTile(107), nullptr) << "the tail's first tile before start 0";
    EXPECT_EQ(GetView().GetWallTile(106), nullptr);
    EXPECT_NE(GetView().GetWallTile(105), nullptr);
}

// Each seat's row gets places 1 to 13, standing and hidden, as long as sprites are free; the
// drawn place stays empty.
TEST_F(MahjongViewWallTest, HandRowsTakeTheFreeSpritesSeatBySeat)
{
    StartTable(0, 20);
    GetView().BuildHandRows();
    for (i32 j = 1; j < 14; ++j)
    {
        const CMahjongTile* pTile = GetView().GetHandTile(0, j);
        ASSERT_NE(pTile, nullptr) << j;
        EXPECT_EQ(pTile->m_nState, CMahjongTile::STATE_HAND);
        EXPECT_EQ(pTile->m_bOccupied, 1);
        EXPECT_EQ(pTile->m_nSide, 0);
        EXPECT_EQ(pTile->m_nIndex, j);
        EXPECT_EQ(pTile->m_nRowCount, 14);
        EXPECT_EQ(pTile->m_bShown, 0);
    }
    EXPECT_EQ(GetView().GetHandTile(0, 0), nullptr);
    for (i32 j = 1; j < 8; ++j)
        EXPECT_NE(GetView().GetHandTile(1, j), nullptr) << j;
    for (i32 j = 8; j < 14; ++j)
        EXPECT_EQ(GetView().GetHandTile(1, j), nullptr) << j;
    EXPECT_EQ(GetView().GetHandTile(2, 1), nullptr);
    EXPECT_EQ(FreeTiles(), 0);
}

// The last standing tile that shows, whether a drawn tile shows, and a row laid out again.
TEST_F(MahjongViewWallTest, RowsAnswerTheirLastTileAndTheirDrawnPlace)
{
    StartTable(0, 9);
    OpenMahjongView& view = GetView();
    auto place = [&](std::size_t nTile, i32 nIndex, i32 bStanding, i32 bShown)
    {
        CMahjongTile* pTile = view.GetPoolTile(nTile);
        pTile->m_nState = CMahjongTile::STATE_HAND;
        pTile->m_nSide = 3;
        pTile->m_nIndex = nIndex;
        pTile->m_nRowCount = 14;
        pTile->m_bOccupied = bStanding;
        pTile->m_bShown = bShown;
        view.PutInRow(3, nIndex, pTile);
    };
    for (i32 i = 1; i <= 5; ++i)
        place(static_cast<std::size_t>(i), i, 1, 1);
    place(6, 9, 0, 1);  // a laid-down meld tile
    place(7, 10, 1, 0); // not shown
    EXPECT_EQ(view.GetLastRowIndex(3), 5);
    EXPECT_EQ(view.HasDrawnTile(3), 0);
    place(0, 0, 1, 1);
    EXPECT_EQ(view.HasDrawnTile(3), 1);
    place(8, 20, 1, 1);
    EXPECT_EQ(view.GetLastRowIndex(3), 5) << "only the hand's 18 slots count";
    for (i32 nSeat : {-1, 0, 4})
    {
        EXPECT_EQ(view.GetLastRowIndex(nSeat), -1) << nSeat;
        EXPECT_EQ(view.HasDrawnTile(nSeat), 0) << nSeat;
        view.RedrawSeatTiles(nSeat);
    }

    view.PlayThrowAndRedraw(3);
    EXPECT_TRUE(view.GetPoolTile(1)->IsShown());
    EXPECT_EQ(view.GetPoolTile(1)->GetPictureName(), "1024_largecard");
    EXPECT_FALSE(view.GetPoolTile(7)->IsShown()) << "place 10 hidden as it was marked";
    EXPECT_FALSE(view.GetPoolTile(8)->IsShown()) << "place 20 lies beyond the hand's slots";
}

// The deal reveals the banker's seat at once, then each previous seat 500 ms after the one
// before, and is done a step after the last: the rows show, the banker's drawn place too.
TEST_F(MahjongViewWallTest, TheDealRevealsTheSeatsFromTheBankersOneAfterTheOther)
{
    struct Case
    {
        i32 nChairs;
        i32 nMine;
        i32 nBanker;
        std::vector<i32> order;
    };
    const Case cases[] = {
        {4, 0, 2, {1, 0, 3, 2}},
        {4, 3, 3, {3, 2, 1, 0}},
        {3, 0, 0, {3, 2, 0}},
        {3, 1, 0, {2, 0, 3}},
    };
    for (const Case& c : cases)
    {
        if (engine::EngineNode* pOld = GetStage().FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        auto* pView = AddScreen(std::make_unique<DealingView>());
        ASSERT_NE(pView, nullptr);
        pView->SetName(FRAME_NAME_MAIN_GAME);
        GetScreenStage().SetMainGame(pView);
        app.pMainGame = pView;
        pView->SetRect({4, 25, 1004, 725});
        pView->SetTable(c.nChairs, c.nChairs);
        SetMyChair(c.nMine);
        pView->MakeTiles(FULL_POOL);
        pView->BuildWall();
        app.gameData.GetGameState()[11] = static_cast<u32>(c.nBanker);
        SetState({.nStart = 0, .nIndicatorAt = -1, .nIndicatorTile = -1, .nTailDraws = 0, .nHead = 52});
        pView->nBankerSeat = c.order.front();
        const std::string label = std::to_string(c.nChairs) + " chairs, banker " + std::to_string(c.nBanker);

        const u32 nStart = Now();
        pView->ArrangeDealtHands();
        for (i32 nSeat : c.order)
        {
            for (i32 j = 1; j < 14; ++j)
                ASSERT_EQ(pView->GetHandTile(nSeat, j)->m_bShown, 1) << label << ", seat " << nSeat;
        }
        EXPECT_EQ(pView->GetHandTile(c.order.front(), 0)->m_bShown, 1) << label;
        EXPECT_EQ(pView->GetHandTile(c.order.front(), 0)->m_nSide, c.order.front()) << label;
        EXPECT_EQ(pView->GetHandTile(c.order[1], 0)->m_bShown, 0) << label << ": not the banker's";
        if (c.nChairs == 3)
        {
            EXPECT_EQ(pView->GetHandTile(1, 1)->m_bShown, 0) << label << ": the empty seat";
        }

        while (pView->arrivals.size() < c.order.size() + 1 && Now() < nStart + 5000)
            Pass();
        ASSERT_EQ(pView->arrivals.size(), c.order.size() + 1) << label;
        const u32 nFirst = pView->arrivals.front().nTime;
        EXPECT_LE(nFirst - nStart, 2 * PASS_MS) << label;
        for (std::size_t i = 0; i < c.order.size(); ++i)
        {
            const OpenMahjongView::Arrival& a = pView->arrivals[i];
            EXPECT_EQ(a.nCode, CMahjongView::CMD_MJ_DEAL_SEAT) << label << ", step " << i;
            EXPECT_EQ(static_cast<i32>(a.p1), c.order[i]) << label << ", step " << i;
            EXPECT_EQ(a.nTime - nFirst, i * CMahjongView::DEAL_STEP_MS) << label << ", step " << i;
        }
        EXPECT_EQ(pView->arrivals.back().nCode, CMahjongView::CMD_MJ_DEAL_DONE) << label;
        EXPECT_EQ(pView->arrivals.back().nTime - nFirst, c.order.size() * CMahjongView::DEAL_STEP_MS)
            << label;
        EXPECT_EQ(pView->GetWallTile(0), nullptr) << label << ": the dealt tiles left the wall";
        RunUntil(Now() + 1000);
        EXPECT_EQ(pView->arrivals.size(), c.order.size() + 1) << label << ": nothing more";
    }
}

// The reset of the seats: every seated chair's board counters, the clock's action stopped, the
// rows emptied while their sprites stay where they were; the wall's reset builds and shows it.
TEST_F(MahjongViewWallTest, ResetsEmptyTheRowsAndBuildTheWallAgain)
{
    OpenMahjongView& view = GetView();
    StartTable(0, FULL_POOL);
    view.SetTable(3, 3);
    view.nWallTiles = 112;
    std::array<CountingBoard*, 4> boards{};
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
    {
        boards[static_cast<std::size_t>(nSeat)] = view.AddObject(std::make_unique<CountingBoard>());
        view.SetBoard(nSeat, boards[static_cast<std::size_t>(nSeat)]);
    }
    view.BuildHandRows();
    CMahjongTile* pRowTile = view.GetHandTile(2, 1);
    ASSERT_NE(pRowTile, nullptr);
    const engine::EngineEvent tick = engine::MakeEngineEvent(view.GetId(), CMahjongView::CMD_MJ_DICE_DONE);
    view.SetClockActionKey(view.StartEventRepeat(100, 0, &tick));
    RunUntil(Now() + 250);
    const std::size_t nTicks = view.arrivals.size();
    ASSERT_GT(nTicks, 0u);

    view.ResetSeatTiles();
    EXPECT_EQ(boards[0]->nResets, 1);
    EXPECT_EQ(boards[1]->nResets, 0) << "no chair sits opposite at three chairs";
    EXPECT_EQ(boards[2]->nResets, 1);
    EXPECT_EQ(boards[3]->nResets, 1);
    EXPECT_EQ(view.GetClockActionKey(), 0u);
    RunUntil(Now() + 500);
    EXPECT_LE(view.arrivals.size(), nTicks + 1) << "the clock's action stopped";
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        for (i32 j = 0; j < 14; ++j)
            EXPECT_EQ(view.GetHandTile(nSeat, j), nullptr);
    EXPECT_EQ(pRowTile->m_nState, CMahjongTile::STATE_HAND) << "the sprites are not returned";

    view.ResetWall();
    EXPECT_EQ(WallTilesLeft(), 112);
    const CMahjongTile* pLast = view.GetWallTile(111);
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(pLast->m_bShown, 1);
    EXPECT_TRUE(pLast->IsShown());
}

} // namespace
