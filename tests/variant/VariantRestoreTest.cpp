// The variant's table rebuilt from snapshots built field by field, through the handler as the
// server's record arrives: the seats' states on their boards, the winners' hands laid open, an
// onlooker's face-down row, the round history, damaged entries, and the own turn taken up without
// a click once every chair has answered tian jiao.
#include "engine/objects/ImagePrimitive.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/ResultCodes.h"
#include "rules/variant/VariantRecords.h"
#include "tests/variant/VariantViewFixture.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace variant_restore_test
{
namespace
{

constexpr i32 STATUS_RUNNING = 0x1;
constexpr i32 STATUS_DRAWN = 0x100;

// The view that keeps the throws it sends and counts the turn's refreshes.
class RestoreView : public CVariantMainView
{
public:
    u32 SendThrowRecord(i32 nTileId) override
    {
        thrown.push_back(nTileId);
        return ERR_OK;
    }
    void OnTurnChanged() override
    {
        ++nTurnRefreshes;
        CVariantMainView::OnTurnChanged();
    }

    std::vector<i32> thrown;
    int nTurnRefreshes = 0;
};

// A running game of four chairs, the banker chair 2 and chair 3 to move without a drawn tile,
// every chair 13 tiles, mine 10, 14, 18, ..., nobody out, every tian jiao answered no.
[[nodiscard]] VariantStateRecord RunningGame()
{
    VariantStateRecord record{};
    record.head.nRound = 6;
    record.head.nBanker = 2;
    record.head.nCurrentSeat = 3;
    record.head.nStatus = STATUS_RUNNING;
    // 53 tiles dealt from the wall's head at 0.
    record.head.nWallStart = 0;
    record.head.nFrontPos = 53;
    record.head.nJokerIndicatorPos = -1;
    std::ranges::fill(record.aOwnHand, -1);
    for (i32 nChair = 0; nChair < VARIANT_SEATS; ++nChair)
        record.aHandSizes[nChair] = 13;
    for (i32 k = 0; k < 13; ++k)
        record.aOwnHand[k] = 10 + 4 * k;
    std::ranges::fill(record.aWinTile, -1);
    record.nTailIndex = -1;
    record.nTailTile = -1;
    std::ranges::fill(record.aProtectedTiles, -1);
    return record;
}

class VariantRestoreTest : public VariantViewFixture<RestoreView>
{
protected:
    // The record as the server sends it, through the variant's handler.
    void Restore(const VariantStateRecord& record)
    {
        std::vector<u8> bytes(sizeof(record));
        std::memcpy(bytes.data(), &record, sizeof(record));
        ASSERT_TRUE(app.GetNotifyHandler()->OnNotify(NTF_TABLE_SNAPSHOT, bytes));
        Pass();
    }

    [[nodiscard]] RestoreView& View() { return GetView(); }
    [[nodiscard]] CVariantPlayerBoard& Board(i32 nChair)
    {
        auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(View().GetBoard(View().ChairToSeat(nChair)));
        EXPECT_NE(pBoard, nullptr) << nChair;
        return *pBoard;
    }
};

// The seats' flag words: away (0x20 or 0x8) before auto-play (0x10) for every chair but my own
// seated one, whose word is the server's view of the connection I just made again; an onlooker
// sees all four.
TEST_F(VariantRestoreTest, TheSeatsFlagWordsMarkTheBoardsButMySeatedOne)
{
    struct Case
    {
        const char* pszName;
        bool bLookOn;
    };
    for (const Case c : {Case{"seated", false}, Case{"looking on", true}})
    {
        SCOPED_TRACE(c.pszName);
        SitAt(0, c.bLookOn);
        VariantStateRecord record = RunningGame();
        record.aSeatFlags[0] = 0x18;
        record.aSeatFlags[1] = 0x18;
        record.aSeatFlags[2] = 0x10;
        record.aSeatFlags[3] = 0x04;
        Restore(record);
        EXPECT_EQ(Board(0).IsOffline(), c.bLookOn ? 1 : 0);
        EXPECT_EQ(Board(1).IsOffline(), 1);
        EXPECT_EQ(Board(2).IsOffline(), 0);
        ASSERT_NE(Board(2).GetBadge(), nullptr);
        EXPECT_TRUE(Board(2).GetBadge()->IsShown());
        EXPECT_EQ(Board(3).IsOffline(), 0);
        EXPECT_FALSE(Board(3).GetBadge()->IsShown());
        if (!c.bLookOn)
        {
            EXPECT_FALSE(Board(0).GetBadge()->IsShown());
        }
        for (i32 nChair = 0; nChair < 4; ++nChair)
            Board(nChair).SetOffline(0);
    }
}

// My self-drawn win: 13 tiles from place 1 without the first entry of the winning tile (its
// second copy stays in the hand), the winning tile in place 0; chair 1's win on a discard lies
// open at its seat with its winning tile, and the play order passes it by. The boards show the
// declarations: a sing before a dance, tian jiao beside either.
TEST_F(VariantRestoreTest, WinnersAreLaidOpenWithTheirWinningTilesAndTheBoardsShowTheDeclarations)
{
    VariantStateRecord record = RunningGame();
    record.aWinState[0] = HuDoneRecord::HU_SELF_DRAWN;
    record.aWinTile[0] = 26;
    record.aWinState[1] = HuDoneRecord::HU_ON_DISCARD;
    record.aWinTile[1] = 77;
    record.aHandSizes[0] = 14;
    const std::vector<i32> list = {10, 26, 40, 26, 52, 60, 61, 62, 63, 64, 65, 66, 67, 68};
    std::ranges::copy(list, record.aOwnHand);
    record.aSing[2] = 1;
    record.aDance[2] = 1;
    record.aDance[3] = 1;
    record.aTianJiao[3] = 1;
    Restore(record);

    EXPECT_EQ(View().GetChairHuState(0), HuDoneRecord::HU_SELF_DRAWN);
    const std::vector<i32> mine = SeatIds(CMahjongView::OWN_SEAT);
    ASSERT_EQ(mine.size(), 14u);
    EXPECT_EQ(mine[0], 26);
    std::vector<i32> hand(mine.begin() + 1, mine.end());
    std::vector<i32> expected = {10, 40, 26, 52, 60, 61, 62, 63, 64, 65, 66, 67, 68};
    std::ranges::sort(hand);
    std::ranges::sort(expected);
    EXPECT_EQ(hand, expected);
    for (i32 nPlace = 0; nPlace < 14; ++nPlace)
        EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, nPlace)->m_nState, CMahjongTile::STATE_SHOWN)
            << nPlace;

    const i32 nSeat1 = View().ChairToSeat(1);
    const CMahjongTile* pWinning = View().GetHandTile(nSeat1, 0);
    ASSERT_NE(pWinning, nullptr);
    EXPECT_EQ(pWinning->m_nTileId, 77);
    EXPECT_EQ(pWinning->m_bShown, 1);
    EXPECT_EQ(View().GetHandTile(nSeat1, 1)->m_nState, CMahjongTile::STATE_SHOWN);
    EXPECT_EQ(View().GetNextChair(2), 3);
    EXPECT_EQ(View().GetNextChair(0), 3) << "chair 0 won too";
    EXPECT_EQ(View().GetChairBefore(2), 3);

    EXPECT_TRUE(Board(2).GetSingIcon()->IsShown());
    EXPECT_FALSE(Board(2).GetDanceIcon()->IsShown());
    EXPECT_TRUE(Board(3).GetDanceIcon()->IsShown());
    EXPECT_TRUE(Board(3).GetTianJiaoIcon()->IsShown());
    EXPECT_FALSE(Board(1).GetTianJiaoIcon()->IsShown());
}

// An onlooker's own row stands face down with the hidden id, whatever the snapshot's list holds,
// but for the shown tiles of a watched dancer.
TEST_F(VariantRestoreTest, AnOnlookersRowIsRestoredFaceDown)
{
    SitAt(0, true);
    Restore(RunningGame());
    for (i32 nPlace = 1; nPlace < 14; ++nPlace)
    {
        const CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, nPlace);
        ASSERT_NE(pTile, nullptr) << nPlace;
        EXPECT_EQ(pTile->m_nTileId, CMahjongTile::NO_TILE) << nPlace;
        EXPECT_EQ(pTile->m_bFaceUp, 0) << nPlace;
    }
    EXPECT_TRUE(View().thrown.empty());

    // The watched chair danced: its shown faces stand face up, a face that is none of the game's
    // is not shown.
    VariantStateRecord record = RunningGame();
    record.aDance[0] = 1;
    record.aReadyCounts[0][15] = 1;
    record.aReadyCounts[0][38] = 2;
    Restore(record);
    const CMahjongTile* pShown = View().GetHandTile(CMahjongView::OWN_SEAT, 1);
    ASSERT_NE(pShown, nullptr);
    EXPECT_EQ(pShown->m_nTileId, CVariantMainView::FaceToTileId(15));
    EXPECT_EQ(pShown->m_bFaceUp, 1);
    for (const i32 nId : SeatIds(CMahjongView::OWN_SEAT))
        EXPECT_TRUE(nId == CMahjongTile::NO_TILE || (nId >= -1 && nId < CVariantMainView::TILE_IDS)) << nId;
}

// Back on my turn with a drawn tile once every chair has answered tian jiao: the turn shown and
// the first playable tile thrown without a click; while a chair has not answered, or on another
// chair's turn, nothing is thrown, and the turn is refreshed only past the tian-jiao phase.
TEST_F(VariantRestoreTest, TheOwnDrawnTurnIsThrownOnlyPastTheTianJiaoPhase)
{
    struct Case
    {
        const char* pszName;
        i32 nCurrent;
        i32 nUndecided; // a chair whose answer is missing, -1 none
        bool bThrown;
        bool bTurnRefreshed;
    };
    const Case cases[] = {
        {"my turn, every chair answered", 0, -1, true, true},
        {"my turn, chair 2 undecided", 0, 2, false, false},
        {"chair 1's turn, every chair answered", 1, -1, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        View().thrown.clear();
        View().nTurnRefreshes = 0;
        VariantStateRecord record = RunningGame();
        record.head.nCurrentSeat = c.nCurrent;
        record.head.nStatus = STATUS_RUNNING | STATUS_DRAWN;
        record.aHandSizes[c.nCurrent] = 14;
        if (c.nCurrent == 0)
        {
            record.aOwnHand[13] = 90;
        }
        if (c.nUndecided >= 0)
            record.aHuRestriction[c.nUndecided] = -1;
        Restore(record);
        EXPECT_EQ(View().IsTianJiaoDone(), c.nUndecided < 0 ? 1 : 0);
        EXPECT_EQ(View().nTurnRefreshes > 0, c.bTurnRefreshed);
        if (!c.bThrown)
        {
            EXPECT_TRUE(View().thrown.empty());
            continue;
        }
        // The hand sorted by falling face: the drawn 90 leads it.
        EXPECT_EQ(View().thrown, std::vector<i32>{90});
    }
}

// The round history of the snapshot goes to the application for the advert bar, the games
// counted as those finished before this one.
TEST_F(VariantRestoreTest, TheRoundHistoryGoesToTheApplication)
{
    VariantStateRecord record = RunningGame();
    record.aHistory[0][0] = 40;
    record.aHistory[3][4] = -25;
    record.aHistory[7][29] = 9;
    record.aHistoryTotals[3] = -25;
    Restore(record);
    const RoundHistory& history = app.GetRoundHistory();
    EXPECT_EQ(history.nGameCount, 5u);
    EXPECT_EQ(history.nScores[0][0], 40);
    EXPECT_EQ(history.nScores[3][4], -25);
    EXPECT_EQ(history.nScores[7][29], 9);
    EXPECT_EQ(history.nTotals[3], -25);

    record.head.nRound = 0;
    Restore(record);
    EXPECT_EQ(app.GetRoundHistory().nGameCount, 0u);
}

// Damaged entries are skipped: a win of an unknown kind or with a tile outside the 108, an own
// tile, a meld or a discard outside them, a shown wall tile outside the wall or of no real tile. What is
// sound around them is restored.
TEST_F(VariantRestoreTest, DamagedEntriesAreSkipped)
{
    VariantStateRecord record = RunningGame();
    record.aWinState[1] = 3;
    record.aWinTile[1] = 20;
    record.aWinState[2] = HuDoneRecord::HU_ON_DISCARD;
    record.aWinTile[2] = 108;
    record.aWinState[3] = HuDoneRecord::HU_SELF_DRAWN;
    record.aWinTile[3] = -5;
    record.nTailIndex = 500;
    record.nTailTile = 30;
    record.aOwnHand[2] = 5000;
    record.aOwnHand[3] = -9;
    // I danced: my shown tiles are placed again over the places left empty.
    record.aDance[0] = 1;
    record.aReadyCounts[0][11] = 1;
    // A pung and a discard of ids other games have.
    record.melds.aPungs[1][0] = MeldRecord{{120, 121, 122, -1}, 2, {0, 0}};
    record.melds.aPungCounts[1] = 1;
    record.melds.aDiscards[2][0] = 130;
    record.melds.aDiscards[2][1] = 7;
    record.melds.aDiscardCounts[2] = 2;
    Restore(record);
    const std::vector<i32> mine = SeatIds(CMahjongView::OWN_SEAT);
    for (const i32 nId : mine)
        EXPECT_TRUE(nId >= -1 && nId < CVariantMainView::TILE_IDS) << nId;
    // The other eleven of my tiles stand in the row.
    EXPECT_EQ(std::ranges::count_if(mine, [](i32 nId) { return nId >= 0; }), 11);
    for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
    {
        for (const i32 nId : SeatIds(nSeat))
            EXPECT_NE(nId, 120) << nSeat;
        for (i32 i = 0; i < CMahjongView::DISCARD_COUNT; ++i)
        {
            if (const CMahjongTile* pDiscard = View().GetDiscardTile(nSeat, i))
            {
                EXPECT_LT(pDiscard->m_nTileId, CVariantMainView::TILE_IDS) << nSeat;
            }
        }
    }
    // The sound discard is kept: chair 2 threw last before chair 3's turn, so it stands as the
    // tile still to be claimed.
    const i32 nThrower = View().ChairToSeat(2);
    EXPECT_EQ(View().GetDiscardTile(nThrower, 0), nullptr);
    const CMahjongTile* pKept = View().GetThrownTile(nThrower);
    ASSERT_NE(pKept, nullptr) << "the sound discard is kept";
    EXPECT_EQ(pKept->m_nTileId, 7);
    for (i32 nChair = 1; nChair < 4; ++nChair)
    {
        EXPECT_EQ(View().GetChairHuState(nChair), 0) << nChair;
        EXPECT_EQ(View().GetChairHuTile(nChair), -1) << nChair;
    }

    // A wall index inside the wall with a tile outside the 108 leaves that wall tile face down.
    record = RunningGame();
    record.nTailIndex = 100;
    record.nTailTile = 900;
    Restore(record);
    const CMahjongTile* pWall = View().GetWallTile(100);
    ASSERT_NE(pWall, nullptr);
    EXPECT_NE(pWall->m_nTileId, 900);

    // The same index with a real tile turns it up.
    record.nTailTile = 33;
    Restore(record);
    EXPECT_EQ(View().GetWallTile(100)->m_nTileId, 33);
    EXPECT_EQ(View().GetWallTile(100)->m_bFaceUp, 1);
}

} // namespace
} // namespace variant_restore_test
