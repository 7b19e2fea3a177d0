// The variant's deal on its view, engine time driven by the test: the seat rows shown seat after
// seat in play order from the banker's, the drawn places, the own hand from the table data, and
// the own hand's order after a restore.
#include "engine/core/EngineEvent.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace variant_deal_test
{
namespace
{

constexpr u32 DEAL_USER = 501;
// Game-state words: the banker, the chair to move, the status, each chair's tile count and my
// tiles.
constexpr std::size_t STATE_BANKER = 11;
constexpr std::size_t STATE_TURN = 13;
constexpr std::size_t STATE_STATUS = 14;
constexpr std::size_t STATE_TILE_COUNTS = 1213;
constexpr std::size_t STATE_OWN_TILES = 1217;
constexpr u32 STATUS_RUNNING = 0x1;
constexpr u32 STATUS_DRAWN = 0x100;
constexpr u32 STATUS_NO_DRAWN_PLACE = 0x10;
constexpr u32 DEAL_WAIT_MS = 3000;

// The view that keeps the deal's events with the engine time each came at, and its rows open.
class DealView : public CVariantMainView
{
public:
    struct Step
    {
        u32 nCode = 0;
        i32 nSeat = 0;
        u32 nTime = 0;
        bool operator==(const Step&) const = default;
    };

    int OnActionEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CMD_MJ_DEAL_SEAT || event.nCode == CMD_MJ_DEAL_DONE)
            steps.push_back({event.nCode, static_cast<i32>(event.p1), GetTime()});
        return CVariantMainView::OnActionEvent(event);
    }

    void SetWon(i32 nChair, i32 nKind, i32 nTile)
    {
        m_nChairHuState.at(static_cast<std::size_t>(nChair)) = nKind;
        m_nChairHuTile.at(static_cast<std::size_t>(nChair)) = nTile;
    }
    // A standing own tile of that id at the place.
    void PutOwnTile(i32 nPlace, i32 nTileId)
    {
        CMahjongTile* pTile = FillEmptyPlace(OWN_SEAT, nPlace);
        ASSERT_NE(pTile, nullptr);
        pTile->m_nTileId = nTileId;
        pTile->m_bFaceUp = 1;
    }

    std::vector<Step> steps;
};

// The game's view on four chairs, me at chair 0 unless a test sits elsewhere.
class VariantDealTest : public StageFixtureOf<VariantWindowApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        ScreenStage& stage = StartScreen();
        SitAt(0, false);
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<DealView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        app.SetStandAloneFlag(engine::Toggle::Off);
        Pass();
    }

    void SitAt(i32 nChair, bool bLookOn)
    {
        HallCommandLine& line = app.GetCommandLineFields();
        line.nUserId = DEAL_USER;
        line.nChair = nChair;
        line.nLookOn = bLookOn ? 1 : 0;
    }
    [[nodiscard]] DealView& View() { return *m_pView; }
    [[nodiscard]] std::span<u32> State() { return app.GetVariantData().GetGameState(); }

    // A game state of the deal: the banker holds 14 tiles, the others 13, my tiles 10, 11, ...
    void DealState(i32 nBanker, u32 nStatus)
    {
        State()[STATE_BANKER] = static_cast<u32>(nBanker);
        State()[STATE_TURN] = static_cast<u32>(nBanker);
        State()[STATE_STATUS] = nStatus;
        for (i32 nChair = 0; nChair < 4; ++nChair)
            State()[STATE_TILE_COUNTS + static_cast<std::size_t>(nChair)] = nChair == nBanker ? 14 : 13;
        const i32 nMine = nBanker == app.GetMyChair() ? 14 : 13;
        for (i32 k = 0; k < 32; ++k)
            State()[STATE_OWN_TILES + static_cast<std::size_t>(k)] =
                static_cast<u32>(k < nMine ? 10 + 5 * k : -1);
    }

    // The own places that stand shown with their ids, from place 0 to the last.
    [[nodiscard]] std::vector<i32> OwnIds()
    {
        std::vector<i32> ids;
        for (i32 nPlace = 0; nPlace < CMahjongView::ROW_PLACES; ++nPlace)
        {
            const CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, nPlace);
            ids.push_back(pTile != nullptr && pTile->m_bShown != 0 ? pTile->m_nTileId : -1);
        }
        while (!ids.empty() && ids.back() == -1)
            ids.pop_back();
        return ids;
    }

private:
    DealView* m_pView = nullptr; // owned by the object module
};

using Step = DealView::Step;

// Banker chair 2 with me at chair 0 is seat 1: the seats follow in play order every 500 ms from
// it, and the deal ends 500 ms after the last; only the banker's row has a drawn place.
TEST_F(VariantDealTest, SeatsAreDealtInPlayOrderFromTheBankersEvery500Ms)
{
    DealState(2, STATUS_RUNNING | STATUS_DRAWN);
    View().ArrangeDealtHands();
    // As dealt, before the deal's end sorts them.
    std::vector<i32> mine = {-1};
    for (i32 k = 0; k < 13; ++k)
        mine.push_back(10 + 5 * k);
    EXPECT_EQ(OwnIds(), mine);
    const u32 nArranged = Now();
    RunUntil(nArranged + DEAL_WAIT_MS);
    const std::vector<Step>& steps = View().steps;
    ASSERT_EQ(steps.size(), 5u);
    const u32 t = steps[0].nTime;
    EXPECT_LE(t - nArranged, PASS_MS);
    const std::vector<Step> expected = {{CMahjongView::CMD_MJ_DEAL_SEAT, 1, t},
                                        {CMahjongView::CMD_MJ_DEAL_SEAT, 0, t + 500},
                                        {CMahjongView::CMD_MJ_DEAL_SEAT, 3, t + 1000},
                                        {CMahjongView::CMD_MJ_DEAL_SEAT, 2, t + 1500},
                                        {CMahjongView::CMD_MJ_DEAL_DONE, 0, t + 2000}};
    EXPECT_EQ(steps, expected);
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
    {
        SCOPED_TRACE(nSeat);
        const CMahjongTile* pDrawn = View().GetHandTile(nSeat, 0);
        EXPECT_EQ(pDrawn != nullptr && pDrawn->m_bShown != 0, nSeat == 1);
        for (i32 nPlace = 1; nPlace < 14; ++nPlace)
        {
            const CMahjongTile* pTile = View().GetHandTile(nSeat, nPlace);
            ASSERT_NE(pTile, nullptr) << nPlace;
            EXPECT_EQ(pTile->m_bShown, 1) << nPlace;
        }
    }
    const CMahjongTile* pBankers = View().GetHandTile(1, 0);
    ASSERT_NE(pBankers, nullptr);
    EXPECT_EQ(pBankers->m_nSide, 1);
}

// The own hand's first place: the drawn place when I am the banker, unless bit 0x10 of the
// state word is set, under which no drawn place is dealt and the banker alone starts at place 0.
TEST_F(VariantDealTest, TheFirstOwnPlaceFollowsTheDrawnPlaceOrUnderBit0x10TheBanker)
{
    struct Case
    {
        const char* pszName;
        i32 nBanker;
        u32 nStatus;
        i32 nDrawnSeat; // the seat with a drawn place, -1 none
        i32 nFirst;
    };
    const Case cases[] = {
        {"another banker", 2, STATUS_RUNNING | STATUS_DRAWN, 1, 1},
        {"I am the banker", 0, STATUS_RUNNING | STATUS_DRAWN, CMahjongView::OWN_SEAT, 0},
        {"another banker, bit 0x10", 2, STATUS_RUNNING | STATUS_DRAWN | STATUS_NO_DRAWN_PLACE, -1, 1},
        {"I am the banker, bit 0x10", 0, STATUS_RUNNING | STATUS_DRAWN | STATUS_NO_DRAWN_PLACE, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        View().ClearTable();
        View().ResetSeatTiles();
        DealState(c.nBanker, c.nStatus);
        View().ArrangeDealtHands();
        for (i32 nSeat = 0; nSeat < 3; ++nSeat)
            EXPECT_EQ(View().HasDrawnTile(nSeat), nSeat == c.nDrawnSeat ? 1 : 0) << nSeat;
        const i32 nMine = c.nBanker == 0 ? 14 : 13;
        std::vector<i32> mine(static_cast<std::size_t>(c.nFirst), -1);
        for (i32 k = 0; k < nMine; ++k)
            mine.push_back(10 + 5 * k);
        EXPECT_EQ(OwnIds(), mine);
        RunUntil(Now() + DEAL_WAIT_MS);
    }
}

// An onlooker's row is dealt face down; a seated player's face up.
TEST_F(VariantDealTest, AnOnlookersRowIsDealtFaceDown)
{
    SitAt(0, true);
    DealState(2, STATUS_RUNNING | STATUS_DRAWN);
    View().ArrangeDealtHands();
    for (i32 nPlace = 1; nPlace < 14; ++nPlace)
    {
        const CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, nPlace);
        ASSERT_NE(pTile, nullptr) << nPlace;
        EXPECT_EQ(pTile->m_nTileId, CMahjongTile::NO_TILE) << nPlace;
        EXPECT_EQ(pTile->m_bFaceUp, 0) << nPlace;
    }
}

// My self-drawn win: the count is one less and only the first entry of the winning tile leaves
// the list, so 13 tiles stand from place 1 with the second copy of the id kept; a count beyond
// the row is cut to its places.
TEST_F(VariantDealTest, ASelfDrawnWinnersHandLeavesOutOnlyTheFirstWinningEntry)
{
    DealState(2, STATUS_RUNNING);
    View().SetWon(0, HuDoneRecord::HU_SELF_DRAWN, 25);
    State()[STATE_TILE_COUNTS] = 14;
    const std::vector<i32> list = {10, 25, 40, 25, 55, 60, 61, 62, 63, 64, 65, 66, 67, 68};
    for (std::size_t k = 0; k < 32; ++k)
        State()[STATE_OWN_TILES + k] = static_cast<u32>(k < list.size() ? list[k] : -1);
    View().BuildHandRows();
    View().RestoreHand();
    const std::vector<i32> expected = {-1, 10, 40, 25, 55, 60, 61, 62, 63, 64, 65, 66, 67, 68};
    const std::vector<i32> seen = OwnIds();
    ASSERT_GE(seen.size(), 1u);
    // Place 0 is the winner's drawn place, taken but without a tile of the list.
    EXPECT_EQ(std::vector<i32>(seen.begin() + 1, seen.end()),
              std::vector<i32>(expected.begin() + 1, expected.end()));
    EXPECT_EQ(View().HasDrawnTile(CMahjongView::OWN_SEAT), 1);

    View().ClearTable();
    View().ResetSeatTiles();
    DealState(2, STATUS_RUNNING);
    State()[STATE_TILE_COUNTS] = 500;
    View().BuildHandRows();
    View().RestoreHand();
    for (i32 nPlace = 1; nPlace < CVariantMainView::HAND_SLOTS; ++nPlace)
    {
        const CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, nPlace);
        EXPECT_TRUE(pTile != nullptr && pTile->m_bShown != 0) << nPlace;
    }
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, CVariantMainView::HAND_SLOTS), nullptr);
}

// The own hand sorted after a restore, the faces falling from the first place: a self-drawn
// winner's winning tile at place 14 goes to the drawn place and the hand moves up behind it;
// otherwise the drawn place takes part only for a player who holds a drawn tile and has not won.
TEST_F(VariantDealTest, TheOwnHandIsSortedAndASelfDrawnWinningTileGoesToTheDrawnPlace)
{
    DealState(2, STATUS_RUNNING);
    struct Case
    {
        const char* pszName;
        i32 nHuState;
        std::vector<i32> before; // from place 0, -1 empty
        std::vector<i32> after;
    };
    const Case cases[] = {
        {"winning tile at place 14",
         HuDoneRecord::HU_SELF_DRAWN,
         {5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 101, 102, 103, 44},
         {44, 80, 103, 102, 101, 100, 90, 70, 60, 50, 40, 5, 30, 20, 10}},
        {"self-drawn, row to place 13", HuDoneRecord::HU_SELF_DRAWN, {7, 10, 100, 20}, {7, 100, 20, 10}},
        {"playing with a drawn tile", 0, {10, 100, 20}, {100, 20, 10}},
        {"playing without a drawn tile", 0, {-1, 10, 100, 20}, {-1, 100, 20, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        View().ClearTable();
        View().ResetSeatTiles();
        View().SetWon(0, c.nHuState, 44);
        for (std::size_t nPlace = 0; nPlace < c.before.size(); ++nPlace)
            if (c.before[nPlace] >= 0)
                View().PutOwnTile(static_cast<i32>(nPlace), c.before[nPlace]);
        View().RestoreOwnHandOrder();
        EXPECT_EQ(OwnIds(), c.after);
    }
}

// A snapshot over a view that followed the hand hands the sprites of its rows and discards back
// to the pool first: it uses as many as one over a cleared table, however often it comes.
TEST_F(VariantDealTest, ASnapshotOverAFollowedHandUsesEachSpriteOnce)
{
    DealState(2, STATUS_RUNNING | STATUS_DRAWN);
    // Each chair has thrown four tiles.
    constexpr std::size_t DISCARDS = (196 + 3440) / 4;
    constexpr std::size_t DISCARD_COUNTS = (196 + 4016) / 4;
    for (std::size_t nChair = 0; nChair < 4; ++nChair)
    {
        for (std::size_t k = 0; k < 36; ++k)
            State()[DISCARDS + 36 * nChair + k] = static_cast<u32>(k < 4 ? 80 + 4 * nChair + k : -1);
        State()[DISCARD_COUNTS + nChair] = 4;
    }
    const std::vector<u8> snapshot(app.GetVariantData().GetGameStateBytes().begin(),
                                   app.GetVariantData().GetGameStateBytes().end());
    const auto inUse = [&]
    {
        return std::ranges::count_if(
            View().GetTilePool(), [](const CMahjongTile* pTile)
            { return pTile != nullptr && pTile->m_nState != CMahjongTile::STATE_POOL; });
    };
    View().ClearTable();
    static_cast<void>(app.GetNotifyHandler()->OnNotify(NTF_TABLE_SNAPSHOT, snapshot));
    const auto nOnce = inUse();
    // The next game dealt and followed.
    View().ResetSeatTiles();
    View().ArrangeDealtHands();
    RunUntil(Now() + DEAL_WAIT_MS);
    for (int i = 0; i < 2; ++i)
    {
        static_cast<void>(app.GetNotifyHandler()->OnNotify(NTF_TABLE_SNAPSHOT, snapshot));
        EXPECT_EQ(inUse(), nOnce) << i;
    }
}

} // namespace
} // namespace variant_deal_test
