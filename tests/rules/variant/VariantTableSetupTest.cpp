/*
 * Checks what a table of the variant has before and around play: its default settings, wall,
 * waiting times from the rule file, search for winning tiles and binary records. Settings and wall
 * tests build a table and read it back, and the rule file tests point the program folder to a
 * scratch folder first. The search tests set only the tile counts of a seat, so they need no wall
 * or deal, and compare the tiles found with the waits worked out by hand. The record tests fill
 * plain buffers and read them by byte offset, so a change in a record's layout shows up here as a
 * wrong word or size.
 */
#include "host/Files.h"
#include "host/Paths.h"
#include "rules/variant/FanTable.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{

TEST(VariantSetup, ConstructionValuesAndTheViewsTemporary)
{
    CVariantTable table;
    EXPECT_EQ(table.GetFanMinimum(), 0);
    EXPECT_EQ(table.GetFanCap(), 6);
    EXPECT_EQ(table.GetOptions(), MJ_OPTIONS_VARIANT);
    EXPECT_EQ(table.GetSeatCount(), 4);
    EXPECT_EQ(table.GetThrowWait(), 20);
    EXPECT_EQ(table.GetClaimWait(), 10);
    EXPECT_EQ(table.GetTianJiaoWait(), 10);
    EXPECT_EQ(GetTileCallbacks().pfnGetTileShape, &VariantGetTileShape);
    EXPECT_EQ(GetTileCallbacks().pfnGetTileValue, &VariantGetTileValue);
    // The ids include 35 and 36, on either side of a suit boundary, and the first and last ids of
    // the 108 tiles.
    for (TileId tile : {0, 35, 36, 80, 107})
    {
        EXPECT_EQ(VariantGetTileShape(tile, 0), GetTileShape(tile, 0));
        EXPECT_EQ(VariantGetTileValue(tile, 0), GetTileValue(tile, 0));
    }
}

TEST(VariantSetup, WallStartFromTheDice)
{
    struct Case
    {
        i32 d1, d2, nBanker, nExpected;
    };
    const Case cases[] = {{1, 2, 2, 34}, {6, 6, 3, 106}, {3, 4, 0, 96}};
    for (const Case& c : cases)
    {
        CTestVariantTable table;
        table.SetDice(c.d1, c.d2);
        table.SetBanker(c.nBanker);
        EXPECT_EQ(table.CalcWallStartPosition(), c.nExpected) << c.d1 << "+" << c.d2;
    }
}

TEST(VariantSetup, ShuffleGivesEveryTileOnce)
{
    std::vector<i32> order;
    EXPECT_EQ(ShuffleTiles(order, 108, 7, 0), 1);
    ASSERT_EQ(order.size(), 108u);
    // No id may repeat. Given 108 different ids from 0 up with 107 as the largest, none can be
    // missing.
    EXPECT_EQ(std::set<i32>(order.begin(), order.end()).size(), 108u);
    EXPECT_EQ(*std::max_element(order.begin(), order.end()), 107);
}

TEST(VariantSetup, WallCheck)
{
    CTestVariantTable good;
    good.BuildIdentityWall();
    EXPECT_EQ(good.CheckWall(), 1);

    // The wall still has 108 tiles, so its size alone would pass; only counting the copies of each
    // face reveals the fault.
    CTestVariantTable bad;
    std::vector<i32> order(108);
    for (i32 i = 0; i < 108; ++i)
        order[static_cast<std::size_t>(i)] = i == 5 ? 4 : i; // face 6 three times, face 5 five times
    bad.BuildWall(order);
    EXPECT_EQ(bad.CheckWall(), 0);
}

TEST(VariantSetup, TailDrawsFromTheWallsEnd)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    table.SetWallStart(0);
    // Peeking takes nothing, so the draw that follows gets the same tile. The tail goes by pairs
    // from the end, the lower position of a pair first: 106, 107, then 104.
    EXPECT_EQ(table.PeekTailTile(0), 106);
    EXPECT_EQ(table.DrawTileFromTail(0), 106);
    EXPECT_EQ(table.DrawTileFromTail(0), 107);
    EXPECT_EQ(table.DrawTileFromTail(0), 104);
    EXPECT_EQ(table.CountHandTiles(0), 3);
    // 105 tiles from the front and the three from the tail make 108, so nothing is left to draw or
    // to peek at.
    table.SetFrontDraws(105);
    EXPECT_EQ(table.DrawTileFromTail(0), -1);
    EXPECT_EQ(table.PeekTailTile(0), -1);
}

// Each test gets its own program folder, so the rule file it reads is the one it wrote, or none.
// The previous folder is put back in TearDown, which also runs after a failed assertion, while the
// scratch folder still exists.
class VariantServerRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = host::GetProgramFolder();
        host::SetProgramFolder(m_folder.GetPath());
    }
    void TearDown() override { host::SetProgramFolder(m_saved); }

    ScratchFolder m_folder;
    std::string m_saved;
};

TEST_F(VariantServerRules, WaitsByTableNumberWithDefaults)
{
    // Each section holds one waiting time by table number. For table 7 the 15 is taken, while 999
    // and 0 are out of range and fall back to 20 and 10. Table 8 has an entry in the last section
    // only and gets the default for the others.
    const std::string text =
        "[pgchwaittime]\r\n7=15\r\n[throwwaittime]\r\n7=999\r\n[tianjiaowaittime]\r\n7=0\r\n"
        "8=30\r\n";
    ASSERT_TRUE(host::WriteWholeFile(GetServerRulePath(), std::vector<u8>(text.begin(), text.end())));
    CTestVariantTable seven(7);
    seven.PrepareRound();
    EXPECT_EQ(seven.GetClaimWait(), 15);
    EXPECT_EQ(seven.GetThrowWait(), 20); // out of range
    EXPECT_EQ(seven.GetTianJiaoWait(), 10);
    CTestVariantTable eight(8);
    eight.PrepareRound();
    EXPECT_EQ(eight.GetClaimWait(), 10);
    EXPECT_EQ(eight.GetTianJiaoWait(), 30);
    EXPECT_EQ(eight.GetWall().size(), 108u);
    EXPECT_EQ(eight.CheckWall(), 1);
}

TEST_F(VariantServerRules, MissingFileGivesTheDefaults)
{
    CTestVariantTable table(3);
    table.PrepareRound();
    EXPECT_EQ(table.GetThrowWait(), 20);
    EXPECT_EQ(table.GetClaimWait(), 10);
    EXPECT_EQ(table.GetTianJiaoWait(), 10);
}

// ---------------------------------------------------------------------------------------------
// Winning tiles on the views' temporary table

struct WaitCase
{
    const char* pszName;
    std::vector<TileFace> hand;
    std::vector<TileId> expected;
};

TEST(VariantWinningTiles, TemporaryTableListsTheWaits)
{
    // The expected values are ids of the first copy of a face: 0 to 8 stand for faces 1 to 9, and
    // 80 for face 29. In the second case 7-8 is completed by 6 or 9, which are ids 5 and 8.
    const std::vector<WaitCase> cases = {
        {"one wait", {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29}, {80}},
        {"two waits", {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 29, 29}, {5, 8}},
        {"nine waits", {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"not ready", {1, 3, 5, 7, 9, 11, 13, 15, 21, 23, 25, 27, 29}, {}},
        {"no tiles", {}, {}},
    };
    for (const WaitCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CVariantTable temporary;
        temporary.SetFanMinimum(0);
        // The default cap is 6 fans; it is raised to 20 so that it does not cut the values
        // compared here.
        temporary.SetFanCap(20);
        temporary.SetSeatCounts(0, CountsOf(c.hand));
        std::vector<TileId> tiles;
        HuResult best;
        const i32 nValue = temporary.FindWinningTiles(0, &best, &tiles, 0);
        EXPECT_EQ(tiles, c.expected);
        EXPECT_EQ(nValue > 0, !c.expected.empty());
        HuResult again;
        // The search for the best value alone must agree with the one that also lists the tiles,
        // including 0 for a hand that waits for nothing.
        EXPECT_EQ(temporary.CalcBestWinValue(0, &again), nValue);
    }
}

TEST(VariantWinningTiles, ValueOfTheBestWait)
{
    CVariantTable temporary;
    temporary.SetFanCap(20);
    // The 9 of one wait is a pair wait: two fans, value 2.
    temporary.SetSeatCounts(0, CountsOf({1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29}));
    HuResult best;
    // The tile list is optional; with a null pointer only the value and the best result are given.
    EXPECT_EQ(temporary.FindWinningTiles(0, &best, nullptr, 0), 2);
    EXPECT_EQ(best.nFan[FAN_ROW_PAIR_WAIT], 1);
}

TEST(VariantWinningTiles, TemporaryTableNeverScoresTheHeavenlyHand)
{
    // No discards and banker 0 after the reset: without a game there is no banker.
    CVariantTable temporary;
    temporary.SetFanCap(20);
    temporary.SetSeatCounts(0, CountsOf({1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29}));
    HuResult best;
    temporary.FindWinningTiles(0, &best, nullptr, 0);
    EXPECT_EQ(best.nFan[FAN_ROW_HEAVENLY], 0);

    // The same hand on a table that is in play does score the row, which shows that the 0 above
    // comes from the missing game and not from the tiles.
    CTestVariantTable playing;
    playing.SetFanCap(20);
    playing.SetSeatCounts(0, CountsOf({1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29}));
    playing.MarkPlaying();
    HuResult banker;
    playing.FindWinningTiles(0, &banker, nullptr, 0);
    EXPECT_EQ(banker.nFan[FAN_ROW_HEAVENLY], 5);
}

// A dancer's shown tiles fix his hand: a win uses them and the winning tile as melds, so a
// selection that leaves out what the wait needs wins on nothing.
TEST(VariantWinningTiles, ReadyCountsFixTheShownTiles)
{
    // Three runs and a pair, waiting on 3 or 6 of the first suit with 4-5.
    const std::vector<TileFace> hand = {4, 5, 11, 12, 13, 21, 22, 23, 17, 18, 19, 29, 29};
    struct ShownCase
    {
        const char* pszName;
        std::vector<TileFace> shown;
        std::vector<TileId> expected;
    };
    // The shown tiles and the winning tile have to form melds among themselves. Shown 4-5 with a 3
    // makes 3-4-5, and the whole hand works out too. With 11-12-13 shown the 3 is left over, and a
    // lone 4 with the 3 is no complete run, so both give no wait.
    const std::vector<ShownCase> cases = {
        {"nothing fixed", {}, {2, 5}},          {"the wait shown", {4, 5}, {2, 5}},
        {"the whole hand shown", hand, {2, 5}}, {"a run without the wait", {11, 12, 13}, {}},
        {"half of the wait", {4}, {}},
    };
    for (const ShownCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CVariantTable temporary;
        temporary.SetFanMinimum(0);
        temporary.SetFanCap(20);
        temporary.SetSeatCounts(0, CountsOf(hand));
        temporary.SetSeatReadyCounts(0, CountsOf(c.shown));
        std::vector<TileId> tiles;
        HuResult best;
        EXPECT_EQ(temporary.FindWinningTiles(0, &best, &tiles, 0) > 0, !c.expected.empty());
        EXPECT_EQ(tiles, c.expected);
        HuResult again;
        EXPECT_EQ(temporary.CalcBestWinValue(0, &again) > 0, !c.expected.empty());
    }
    // A seat outside the table fixes nothing and harms nothing.
    CVariantTable temporary;
    temporary.SetSeatReadyCounts(-1, CountsOf({1}));
    temporary.SetSeatReadyCounts(4, CountsOf({1}));
}

TEST(VariantWinningTiles, ReadyAfterDiscard)
{
    CTestVariantTable table;
    table.BuildIdentityWall();
    const std::vector<TileId> hand = table.GiveHand(1, {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 29, 29, 19});
    // Without the 19 the hand waits for 6 or 9 with 7-8. Throwing the 1 instead breaks the first
    // run and leaves the 19 alone, so no single tile completes it.
    EXPECT_EQ(table.IsReadyAfterDiscard(1, hand[13]), 1);
    EXPECT_EQ(table.IsReadyAfterDiscard(1, hand[0]), 0);

    CTestVariantTable single;
    single.BuildIdentityWall();
    const std::vector<TileId> two = single.GiveHand(2, {5, 17});
    // Throwing the 17 leaves one tile, which counts as ready because a second 5 would make the
    // pair.
    EXPECT_EQ(single.IsReadyAfterDiscard(2, two[1]), 1);
}

TEST(VariantWinningTiles, SevenPairsOrSplitTakesTheHigherTotal)
{
    CVariantTable temporary;
    temporary.SetFanCap(20);
    temporary.SetSeatCounts(0, CountsOf({2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8}));
    HuResult result;
    // Tile id 7 is the fourteenth tile, a second 8. The hand can then be read as seven pairs, or
    // as the runs 2-3-4 and 5-6-7 twice each with a pair of 8s. The pairs reading must win, with 2
    // fans for its shape and 2 for the single suit.
    const i32 nFan = temporary.EvaluateHu(0, 7, &result, HU_ON_DISCARD | HU_ACCEPT_ONE_FAN);
    EXPECT_GT(nFan, 0);
    EXPECT_NE(result.dwShape & HU_SEVEN_PAIRS, 0u);
    EXPECT_EQ(result.nFan[FAN_ROW_SEVEN_PAIRS], 2);
    EXPECT_EQ(result.nFan[FAN_ROW_ONE_SUIT], 2);
}

// Watches every frame of the hu search: a meld may only take tiles the hand still holds.
class CCountWatchingTable : public CVariantTable
{
public:
    i32 m_nFrames = 0;
    i32 m_nNegativeFrames = 0;

    // Counts the frame and then hands the state to the base search unchanged, so watching does not
    // alter the result.
    i32 SearchHuDecomposition(HuSearchState& state, HuResult& work) override
    {
        ++m_nFrames;
        if (std::any_of(state.counts.begin(), state.counts.end(), [](i32 n) { return n < 0; }))
            ++m_nNegativeFrames;
        return CVariantTable::SearchHuDecomposition(state, work);
    }
};

TEST(VariantHuSearch, MeldsNeverTakeMoreTilesThanTheHandHolds)
{
    const std::vector<std::vector<TileFace>> hands = {
        {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29},
        {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9},
        {1, 3, 5, 7, 9, 11, 13, 15, 21, 23, 25, 27, 29},
    };
    for (const auto& hand : hands)
    {
        CCountWatchingTable table;
        // The search as written, on every candidate: the fast path searches winning tiles only.
        table.SetHuSearchPath(CVariantTable::HuSearchPath::Reference);
        table.SetFanCap(20);
        table.SetSeatCounts(0, CountsOf(hand));
        HuResult best;
        (void)table.FindWinningTiles(0, &best, nullptr, 0);
        // Without this check the test would also pass if the search never came through the
        // override, as no negative frame would then be seen.
        EXPECT_GT(table.m_nFrames, 0);
        EXPECT_EQ(table.m_nNegativeFrames, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Records

TEST(VariantRecords, SizesAndTheFanNames)
{
    CTestVariantTable table;
    EXPECT_EQ(table.GetGameStartSize(), 2316);
    EXPECT_EQ(table.GetGameStateSize(), 7476);
    EXPECT_EQ(table.GetGameEndSize(), 2964);
    std::vector<i32> words(2964 / 4, 0);
    table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(words.data()), 2964, 0, 0);
    // The fan names are one text at byte 1216 of the record, joined by "|". The whole length is
    // checked, but only the first three names are compared.
    const char* pszNames = reinterpret_cast<const char*>(words.data()) + 1216;
    EXPECT_EQ(std::strlen(pszNames), 169u);
    const std::string head = std::string(FAN_TABLE.aNames[0].data()) + "|" + FAN_TABLE.aNames[1].data() +
                             "|" + FAN_TABLE.aNames[2].data() + "|";
    EXPECT_EQ(std::string(pszNames, head.size()), head);
    EXPECT_EQ(words[560], 0);
    // Nobody won: four entries with win order 0 and no counters.
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
    {
        // The entries start at byte 2276 and take 172 bytes or 43 words each, so the last one
        // starts at 2792 and ends at 2964, the size of the record. In an entry, word 0 is the
        // seat, words 3 to 34 are the counters and word 38 is the win order.
        const std::size_t nEntry = (2276 + 172 * static_cast<std::size_t>(nSeat)) / 4;
        EXPECT_EQ(words[nEntry], nSeat);
        EXPECT_EQ(words[nEntry + 38], 0);
        for (int nRow = 0; nRow < 32; ++nRow)
            EXPECT_EQ(words[nEntry + 3 + static_cast<std::size_t>(nRow)], 0);
    }
    EXPECT_EQ(2276 + 172 * 3, 2792);
}

TEST(VariantRecords, EndRecordWritesOnlyTheEntriesTheBufferHolds)
{
    CTestVariantTable table;
    constexpr int SHORT = 2276 + 172 * 2;
    // Room for a third entry follows the stated size of 2620 bytes and is filled with a pattern,
    // so that any write past that size shows.
    std::vector<u8> bytes(SHORT + 172, 0xAB);
    table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(bytes.data()), SHORT, 0, 0);
    i32 nSeat = -1;
    std::memcpy(&nSeat, bytes.data() + 2276 + 172, 4);
    EXPECT_EQ(nSeat, 1);
    EXPECT_TRUE(std::all_of(bytes.begin() + SHORT, bytes.end(), [](u8 b) { return b == 0xAB; }));
    // 2000 bytes do not even hold the part before the entries, which needs 2276, so the call
    // reports 0.
    EXPECT_EQ(table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(bytes.data()), 2000, 0, 0), 0);
}

TEST(VariantRecords, StartAndStateRecordsForASeatAndALookerOn)
{
    CTestVariantTable empty;
    // The buffers start with 7 in every word, so a 0 or -1 found later must have been written by
    // the table. With no wall built, the start record gets 0 in its wall words, while the state
    // record gets -1 for two of them and 0 for the third.
    std::vector<i32> start(2316 / 4, 7);
    EXPECT_EQ(empty.FillGameStart(start.data(), 2316, 1, 0), 0);
    EXPECT_EQ(start[241], 0);
    EXPECT_EQ(start[242], 0);
    std::vector<i32> state(7476 / 4, 7);
    empty.FillGameState(state.data(), 7476, 1, 0);
    EXPECT_EQ(state[1526], -1);
    EXPECT_EQ(state[1527], -1);
    EXPECT_EQ(state[1528], 0);

    CTestVariantTable table;
    table.BuildIdentityWall();
    const std::vector<TileId> hand = table.GiveHand(1, {1, 2, 3});
    table.FillGameState(state.data(), 7476, 1, 0);
    EXPECT_EQ(state[4868 / 4], hand[0]);
    EXPECT_EQ(state[4868 / 4 + 3], -1);
    EXPECT_EQ(state[4852 / 4 + 1], 3);
    EXPECT_EQ(state[1526], 106);
    EXPECT_EQ(state[1527], 106);
    EXPECT_EQ(state[1528], 108);
    EXPECT_EQ(state[6148 / 4], -1);
    EXPECT_EQ(state[164 / 4], 10);
    // The last argument marks a looker-on. The buffer still holds the hand from the call before,
    // so all 32 places must be overwritten with -1 to keep the tiles hidden.
    table.FillGameState(state.data(), 7476, 1, 1);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(state[4868 / 4 + i], -1);

    table.FillGameStart(start.data(), 2316, 1, 0);
    EXPECT_EQ(start[212 / 4], hand[0]);
    EXPECT_EQ(start[241], 106);
    EXPECT_EQ(start[1036 / 4], -1);
    EXPECT_EQ(start[1292 / 4], 0);
    table.FillGameStart(start.data(), 2316, 1, 1);
    EXPECT_EQ(start[212 / 4], -1);
}

TEST(VariantRecords, NextBanker)
{
    // No winner, seats 0, 1 and 3 ready: seat 2 deals next.
    CTestVariantTable three;
    three.SetBanker(1);
    for (i32 nSeat : {0, 1, 3})
        three.SetWinStateOf(nSeat, CVariantTable::WIN_STATE_READY);
    std::vector<i32> words(2964 / 4, 0);
    three.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(words.data()), 2964, 0, 0);
    // Word 137 names the next dealer. PickDealStartSeat, asked after the record is filled, must
    // give the same seat.
    EXPECT_EQ(words[137], 2);
    EXPECT_EQ(three.PickDealStartSeat(), 2);

    // Two ready seats: the banker stays.
    CTestVariantTable two;
    two.SetBanker(1);
    two.SetWinStateOf(0, CVariantTable::WIN_STATE_READY);
    two.SetWinStateOf(3, CVariantTable::WIN_STATE_READY);
    // Cleared because word 137 still holds the 2 of the first table.
    std::fill(words.begin(), words.end(), 0);
    two.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(words.data()), 2964, 0, 0);
    EXPECT_EQ(words[137], 1);
}

} // namespace
