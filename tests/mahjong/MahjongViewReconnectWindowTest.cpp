/*
 * Plays hands between computer seats on a test table until one has a peng, the three sorts of kong
 * and a fresh throw, then sends the onlooking client a snapshot and checks the table rebuilt from
 * it. PlayUntilMelds searches seed by seed, and DeliverSent passes the server's notices on to the
 * client after each step. The bare table's pixels are copied before Restore runs. The tiles in the
 * view are then compared with the records in the snapshot, and the screen with the bare copy.
 */
#include "mahjong/MahjongSnapshotReader.h"
#include "mahjong/MahjongTableData.h"
#include "tests/mahjong/MahjongRowsFixture.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace
{

using Config = TestMahjongTable::Config;
using Reader = CMahjongSnapshotReader;
// Upper limit on the steps of one hand, so that a seed whose hand does not end is given up and the
// next one tried.
constexpr int HAND_STEPS = 1000;
// Melds are counted down from the end of a seat's row, four slots to a group. Group m has its
// three tiles at G - 1 - 4 * m and the two slots below, and its fourth at G - 4 - 4 * m: slots 17,
// 16, 15 and 14 for group 0, then 13, 12, 11 and 10 for group 1.
constexpr i32 G = 18;

// The rows view as the play area of a client that enters a running game: the snapshot is kept,
// and the test runs the restore itself.
class ReconnectView : public RowsView
{
public:
    void OnGameStart() override {}
    void RestoreSeats() override {}
};

// A hand of computer seats that claim whenever the rules allow, at the test server's table over
// real sockets; the client looks on at chair 0 and receives a snapshot mid-hand, just after a
// throw, with pengs and kongs on the table.
class MahjongViewReconnectWindowTest : public StageFixtureOf<StandInMahjongApp>
{
protected:
    void TearDown() override
    {
        // The table is a member and outlives the base TearDown, so it is detached by hand first.
        // It is still null when the test stopped before any hand was set up.
        if (m_pTable)
            m_pTable->Detach();
        StageFixtureOf::TearDown();
    }

    void Open()
    {
        ScreenStage& stage = StartScreen();
        // The new view takes over this name, so an object already holding it must give it up
        // first, or a search by name could find the old one.
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<ReconnectView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        m_pView->SetTable(4, 4);
        m_pView->MakeTiles(CMahjongView::POOL_SIZE);
        m_pView->MakeClock();
        ResizeTo(1366, 768);
        m_pView->SetRect(GetMainGameRect());
        m_pView->SetTileMetrics(1366, 768);
        ASSERT_TRUE(ConnectToServer());
    }

    void DeliverSent()
    {
        // m_nDelivered is kept between calls and belongs to the notices of one table, which is why
        // PlayUntilMelds sets it to 0 along with each new table.
        ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
        Pass();
    }

    // Steps the computer seats until a peng and a kong were made and a tile was just thrown.
    bool PlayUntilMelds(u32 nSeed)
    {
        // The table of the previous seed leaves the server before a new one is attached to it.
        if (m_pTable)
            m_pTable->Detach();
        Config config;
        config.nRoomId = StandInMahjongApp::ROOM;
        config.nTableNumber = StandInMahjongApp::TABLE;
        config.nLookOnChair = 0;
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        config.nSeed = nSeed;
        app.SitAt(config.nOnlookerUserId, 0, engine::Toggle::On);
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        m_nDelivered = 0;
        if (!m_pTable->StartHand())
        {
            // ASSERT macros return without a value and cannot be used in a function returning
            // bool, so the failure is recorded and false returned by hand.
            ADD_FAILURE() << "the hand of seed " << nSeed << " did not start";
            return false;
        }
        DeliverSent();
        bool bPeng = false;
        bool bExposed = false;
        bool bConcealed = false;
        bool bAdded = false;
        // Leaving this loop, by the end of the hand or by the step limit, is no failure: false
        // only tells the caller to try another seed.
        for (int i = 0; i < HAND_STEPS && !m_pTable->IsHandOver(); ++i)
        {
            if (!m_pTable->Step())
            {
                ADD_FAILURE() << "no computer move due at step " << i << " of seed " << nSeed;
                return false;
            }
            DeliverSent();
            // The move last told: a throw nobody has answered with a draw or a claim yet.
            u32 nLastMove = 0;
            for (const auto& notice : m_pTable->GetSentNotices())
            {
                using namespace mahjong_wire;
                const u32 c = notice.nCode;
                // The four flags stay set once seen, so the melds may come in any order and at any
                // step of the hand.
                bPeng = bPeng || c == PENG_DONE;
                bExposed = bExposed || c == MING_GANG_DONE;
                bConcealed = bConcealed || c == AN_GANG_DONE;
                bAdded = bAdded || c == BU_GANG_DONE;
                // Only these six codes count as moves. Other notices are passed over, so one that
                // follows a throw does not hide it.
                if (c == TILES_THROWN || c == TILE_DRAWN || c == PENG_DONE || c == MING_GANG_DONE ||
                    c == AN_GANG_DONE || c == BU_GANG_DONE)
                    nLastMove = c;
            }
            // Before anyone has won, so that the seat before the one to move threw the tile.
            if (bPeng && bExposed && bConcealed && bAdded && nLastMove == mahjong_wire::TILES_THROWN &&
                m_pTable->GetWinners().empty())
                return true;
        }
        return false;
    }

    void Restore()
    {
        ReconnectView& view = *m_pView;
        // With the view's own hooks empty, this sequence is what puts the snapshot on the table.
        // The rows are built before the hand and the melds are put in them, and the four seats are
        // redrawn once everything is in place.
        view.BuildWall();
        view.ShowWall(1);
        view.RefreshWall();
        view.RestoreDiscards();
        view.RestoreLastDiscard();
        view.RestoreFlowers();
        view.BuildHandRows();
        view.RestoreHand();
        view.RestoreMelds();
        view.RestoreClock();
        for (i32 s = 0; s < 4; ++s)
            view.RedrawSeatTiles(s);
        Pass();
    }

    // The group of the seat's row holding these three ids, or -1.
    [[nodiscard]] i32 FindGroup(i32 nSeat, std::array<i32, 3> ids) const
    {
        // A multiset ignores the order of the tiles but still counts equal ids, so three equal ids
        // are not matched by a single tile.
        const std::multiset<i32> wanted(ids.begin(), ids.end());
        // The condition tests the slot of the fourth tile, 14 - 4 * m, which allows groups 0 to 3.
        // For group 3 that slot is 2.
        for (i32 m = 0; G - 1 - 4 * m - 3 > 0; ++m)
        {
            std::multiset<i32> found;
            // The fourth slot is left out, so a pung and the first three tiles of a kong are found
            // alike. An empty slot adds nothing, and the set is then too small to match.
            for (i32 j = 0; j < 3; ++j)
                if (const CMahjongTile* pTile = m_pView->GetHandTile(nSeat, G - 1 - 4 * m - j))
                    found.insert(pTile->m_nTileId);
            if (found == wanted)
                return m;
        }
        return -1;
    }

    ReconnectView* m_pView = nullptr; // owned by the object module
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nDelivered = 0;
};

TEST_F(MahjongViewReconnectWindowTest, SnapshotOfARunningHandIsRebuiltOnTheTable)
{
    // A failed ASSERT inside Open returns from Open alone, so the test has to look for it before
    // going on.
    Open();
    if (HasFatalFailure())
        return;
    u32 nSeed = 1;
    // Seeds 1 to 399 are tried. The loop stops with the table of the successful seed still
    // attached, or at 400, which the check below reports.
    while (nSeed < 400 && !PlayUntilMelds(nSeed))
        ++nSeed;
    ASSERT_LT(nSeed, 400U) << "no seed gave a peng and the three kongs before a throw";
    // The thrower and the tile are taken from the server's table, so that the client's restored
    // state is later measured against an independent source.
    const i32 nThrower = m_pTable->GetThrower();
    const i32 nThrown = m_pTable->GetLastThrown();
    m_pTable->SendSnapshot();
    DeliverSent();
    ASSERT_EQ(app.gameData.GetSnapshot().size(), StandInTableData::STATE_BYTES);
    // The bare table, before any tile is restored.
    std::vector<u32> bare(static_cast<std::size_t>(1366 * 768));
    const host::PixelSection& before = Present();
    for (i32 y = 0; y < 768; ++y)
        for (i32 x = 0; x < 1366; ++x)
        {
            const u8* p = before.GetPixels() +
                          (static_cast<std::size_t>(y) * before.GetWidth() + static_cast<std::size_t>(x)) * 4;
            // The first three bytes of a pixel are packed with the third one highest: bytes 0x10,
            // 0x20, 0x30 give 0x302010. The copy is indexed by y * 1366 + x, so the pixel at x 10,
            // y 2 is entry 2742.
            bare[static_cast<std::size_t>(y * 1366 + x)] = (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
        }
    Restore();

    const CMahjongTableData& data = app.gameData;
    const Reader reader(data.GetMeldRecords());
    std::array<std::size_t, 5> kinds{};
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        SCOPED_TRACE(testing::Message() << "seed " << nSeed << " chair " << nChair);
        // Records are kept by chair and tiles by seat of the view, so each chair is translated
        // before a tile is looked up.
        const i32 nSeat = m_pView->ChairToSeat(nChair);
        ASSERT_GE(nSeat, 0);
        const i32 nOwnFacing = (nSeat + 2) % 4;
        for (const auto& pung : reader.GetMelds(Reader::MeldList::Pungs, nChair))
        {
            ++kinds[0];
            const i32 m = FindGroup(nSeat, {pung.tiles[0], pung.tiles[1], pung.tiles[2]});
            ASSERT_GE(m, 0) << "pung of " << pung.tiles[2];
            const i32 nSource = m_pView->ChairToSeat(pung.nFrom);
            // Steps from this seat to the one that threw the tile. Adding 4 keeps the result from
            // going negative: source 0 and seat 3 give -3, then 1. A claim comes from another
            // seat, so r is 1, 2 or 3.
            const i32 r = ((nSource - nSeat) % 4 + 4) % 4;
            // The claimed tile's place in the group tells whom it came from: in group 0, r of 1, 2
            // or 3 means slot 17, 16 or 15.
            const CMahjongTile* pClaimed = m_pView->GetHandTile(nSeat, G - 1 - 4 * m - (r - 1));
            ASSERT_NE(pClaimed, nullptr);
            EXPECT_EQ(pClaimed->m_nTileId, pung.tiles[2]);
            EXPECT_EQ(pClaimed->m_nMeldSide, r == 2 ? nOwnFacing : nSource);
            EXPECT_EQ(pClaimed->m_nMeldLayout, r - 1);
            EXPECT_EQ(pClaimed->m_nRowCount, m);
            EXPECT_EQ(pClaimed->m_bFaceUp, 1);
        }
        for (const auto& kong : reader.GetMelds(Reader::MeldList::AddedKongs, nChair))
        {
            ++kinds[4];
            // An added kong keeps the three tiles of its pung as a group, and the tile added
            // later, tiles[3], sits in the fourth slot.
            const i32 m = FindGroup(nSeat, {kong.tiles[0], kong.tiles[1], kong.tiles[2]});
            ASSERT_GE(m, 0) << "added kong of " << kong.tiles[3];
            const CMahjongTile* pFourth = m_pView->GetHandTile(nSeat, G - 4 - 4 * m);
            ASSERT_NE(pFourth, nullptr);
            EXPECT_EQ(pFourth->m_nTileId, kong.tiles[3]);
            EXPECT_EQ(pFourth->m_nMeldKind, 2);
        }
        for (const auto& kong : reader.GetMelds(Reader::MeldList::ExposedKongs, nChair))
        {
            ++kinds[2];
            const i32 nSource = m_pView->ChairToSeat(kong.nFrom);
            const i32 r = ((nSource - nSeat) % 4 + 4) % 4;
            // The claimed tile, tiles[3], lies among the first three, and tiles[2] goes to the
            // fourth slot instead. With r 3 in group 0, slot 15 holds tiles[3] and slot 14 holds
            // tiles[2].
            std::array<i32, 3> three{kong.tiles[0], kong.tiles[1], kong.tiles[3]};
            const i32 m = FindGroup(nSeat, three);
            ASSERT_GE(m, 0) << "exposed kong of " << kong.tiles[3];
            EXPECT_EQ(m_pView->GetHandTile(nSeat, G - 1 - 4 * m - (r - 1))->m_nTileId, kong.tiles[3]);
            EXPECT_EQ(m_pView->GetHandTile(nSeat, G - 4 - 4 * m)->m_nTileId, kong.tiles[2]);
        }
        for (const auto& kong : reader.GetMelds(Reader::MeldList::ConcealedKongs, nChair))
        {
            ++kinds[3];
            bool bFound = false;
            // This kong is looked up by its fourth tile, through slots 14, 10, 6 and 2. No seat is
            // worked out, since nobody threw a tile for it; what is checked is which tiles lie
            // face up.
            for (i32 m = 0; G - 4 - 4 * m > 0; ++m)
                if (const CMahjongTile* pFourth = m_pView->GetHandTile(nSeat, G - 4 - 4 * m);
                    pFourth != nullptr && pFourth->m_nTileId == kong.tiles[3] && pFourth->m_nMeldKind == 2)
                {
                    bFound = true;
                    EXPECT_EQ(m_pView->GetHandTile(nSeat, G - 1 - 4 * m)->m_bFaceUp, 0);
                    EXPECT_EQ(pFourth->m_bFaceUp, data.GetStateWord29() != 0 ? 1 : 0);
                }
            EXPECT_TRUE(bFound) << "concealed kong of " << kong.tiles[3];
        }
        // The discards, but for the one still claimable, lie in the seat's row.
        std::vector<i32> discards = reader.GetDiscards(nChair);
        const i32 nThrowerSeat = m_pView->ChairToSeat(nThrower);
        // The latest throw is shown as the large thrown tile and not yet in the row, so the
        // thrower's list is compared without its last entry.
        if (nSeat == nThrowerSeat && !discards.empty())
            discards.pop_back();
        // Tiles are gathered in slot order with empty slots skipped, so the comparison covers both
        // the ids and their order.
        std::vector<i32> shown;
        for (i32 i = 0; i < 36; ++i)
            if (const CMahjongTile* pTile = m_pView->GetDiscardTile(nSeat, i))
                shown.push_back(pTile->m_nTileId);
        EXPECT_EQ(shown, discards);
    }
    // Every kind but the chi, which this game never allows.
    EXPECT_GT(kinds[0], 0U);
    // The loops above pass without checking anything when a list is empty; these counts prove that
    // each kind was really met.
    EXPECT_GT(kinds[2], 0U);
    EXPECT_GT(kinds[3], 0U);
    EXPECT_GT(kinds[4], 0U);

    // The last discard shown large again, and the pointer at the seat to move.
    const CMahjongTile* pThrown = m_pView->GetThrownTile(m_pView->ChairToSeat(nThrower));
    ASSERT_NE(pThrown, nullptr);
    EXPECT_EQ(pThrown->m_nTileId, nThrown);
    EXPECT_EQ(pThrown->m_nState, CMahjongTile::STATE_FLIGHT);
    // Directions go up by two per seat: seats 0 to 3 give 0, 2, 4 and 6, and the hand's frame has
    // the same number.
    const i32 nDirection = m_pView->ChairToSeat(data.GetCurrentChair()) * 2;
    EXPECT_EQ(m_pView->GetClockDirection(), nDirection);
    EXPECT_EQ(m_pView->GetClockHand()->GetFrame(), nDirection);

    // On screen at 1366 x 768: the enlarged discard and every meld tile are drawn where the bare
    // table showed before.
    std::vector<const CMahjongTile*> shown{pThrown};
    for (i32 s = 0; s < 4; ++s)
        for (i32 i = 1; i < G; ++i)
            if (const CMahjongTile* pTile = m_pView->GetHandTile(s, i);
                pTile != nullptr && pTile->m_bLaidDown != 0)
                shown.push_back(pTile);
    // Keeps the pixel check from passing on next to nothing: the thrown tile and at least six
    // laid-down tiles must be there.
    ASSERT_GE(shown.size(), 7U);
    for (const CMahjongTile* pTile : shown)
    {
        const i32 x = static_cast<i32>(pTile->GetX());
        const i32 y = static_cast<i32>(pTile->GetY());
        // The position is also the index into the bare copy, so a tile outside the picture must
        // end the test before that read.
        ASSERT_TRUE(x >= 0 && x < 1366 && y >= 0 && y < 768) << pTile->m_nTileId;
        // One pixel per tile is compared. A difference shows that something was drawn there; which
        // tile it is was checked above through the ids.
        EXPECT_NE(PresentedPixel(x, y), bare[static_cast<std::size_t>(y * 1366 + x)])
            << "tile " << pTile->m_nTileId << " at " << x << ", " << y;
    }
}

} // namespace
