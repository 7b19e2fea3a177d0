/*
 * Feeds byte records built here to the CVariantGameData of a test app and checks what it keeps and
 * reports. The helpers build start, ready and end records, the Apply and Set calls take them in,
 * and the getters and Format calls are compared with literal results. Some tests write state words
 * directly instead, because the formatted lines and tile counts are read from those same words.
 * The fixture is built anew for each test, so nothing carries over between them.
 */
#include "variant/VariantGameData.h"

#include "mahjong/MahjongRecords.h"
#include "tests/variant/VariantTestApp.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ios>
#include <span>
#include <string>
#include <vector>

namespace
{

// Indexes into the u32 view of the game state, so the byte offset is four times the value: the
// status word 14 starts at byte 56.
constexpr std::size_t WORD_ROUND = 8;
constexpr std::size_t WORD_BASE_SILVER = 9;
constexpr std::size_t WORD_BASE_SCORE = 10;
constexpr std::size_t WORD_BANKER = 11;
constexpr std::size_t WORD_STATUS = 14;
constexpr std::size_t WORD_SILVER_MODE = 21;

// Bytes that tell their offset, so that a piece copied to the wrong place shows.
std::vector<u8> Pattern(std::size_t nSize, u8 nSalt)
{
    std::vector<u8> bytes(nSize);
    // The values repeat only every 251 bytes, so a piece displaced by a round distance such as 256
    // still differs: 256 * 7 % 251 is 35, not 0.
    for (std::size_t i = 0; i < nSize; ++i)
        bytes[i] = static_cast<u8>((i * 7 + nSalt) % 251);
    return bytes;
}

std::vector<u8> ReadyRecord(u32 nChair)
{
    PlayerReadyNotice notice;
    notice.head.nChair = nChair;
    // The notice is local, so its bytes are copied into a vector that outlives this call.
    const auto bytes = RecordBytes(notice);
    return {bytes.begin(), bytes.end()};
}

class VariantGameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.Seat(0, 10, "东家");
        // The angle brackets in this name are there to show that a player's name is escaped when
        // it goes into a marked-up chat line.
        app.Seat(1, 11, "南<c=255>家");
        app.Seat(2, 12, "西家");
        app.Seat(3, 13, "北家");
    }

    [[nodiscard]] std::vector<u8> StateBytes()
    {
        // Returns a copy, so a later change to the game state does not alter what a test already
        // holds.
        const std::span<u8> bytes = data.GetGameStateBytes();
        return {bytes.begin(), bytes.end()};
    }

    void SetState(std::size_t nWord, u32 nValue) { data.GetGameState()[nWord] = nValue; }

    // A game end whose word 129 + chair marks the winners, with the seat entries' win orders.
    [[nodiscard]] static std::vector<u8> EndRecord(std::initializer_list<i32> wins,
                                                   std::initializer_list<i32> orders, u32 nAnnounced,
                                                   std::size_t nEntriesSent)
    {
        // The buffer starts zeroed, so an empty win list means nobody won. Its size follows the
        // entries really sent, while the announced count is written separately and may disagree
        // with it.
        std::vector<u8> record(GAME_END_BYTES + nEntriesSent * SEAT_RESULT_BYTES);
        std::size_t c = 0;
        for (const i32 nWin : wins)
            PutWord(record, CVariantGameData::END_WORD_WINS + c++, static_cast<u32>(nWin));
        PutWord(record, CVariantGameData::END_WORD_SEAT_RESULTS, nAnnounced);
        std::size_t i = 0;
        for (const i32 nOrder : orders)
        {
            // Orders beyond the entries sent are skipped, as writing them would run past the
            // buffer: with four entries sent, the fifth order is dropped.
            if (i < nEntriesSent)
                std::memcpy(record.data() + GAME_END_BYTES + i * SEAT_RESULT_BYTES +
                                CVariantGameData::SEAT_RESULT_WIN_ORDER,
                            &nOrder, sizeof(nOrder));
            ++i;
        }
        return record;
    }

    TestVariantApp app;
    // Bound from app, so it must stay declared after it.
    CVariantGameData& data = app.GetVariantData();
};

TEST_F(VariantGameDataTest, AGameStartCopiesItsPiecesAndKeepsTheRestOfTheState)
{
    // The salts 3 and 101 make the two patterns differ at every shared offset, so a kept byte
    // cannot pass for a copied one.
    const std::vector<u8> snapshot = Pattern(GAME_STATE_BYTES, 3);
    ASSERT_TRUE(data.ApplySnapshot(snapshot));
    data.SetSeatReady(ReadyRecord(2));
    data.SetSeatReady(ReadyRecord(7));
    const std::vector<u8> start = Pattern(GAME_START_BYTES, 101);
    ASSERT_TRUE(data.ApplyGameStart(start));
    const std::vector<u8> state = StateBytes();

    struct Piece
    {
        std::size_t nFrom, nTo, nLength;
    };
    // Offsets are in bytes. The 8 bytes that land at 0x17D8, which is 6104, are the two words the
    // view shows as its wall tile.
    for (const Piece piece : {Piece{0x000, 0x0000, 196}, Piece{0x0C4, 0x12F4, 16}, Piece{0x154, 0x1084, 576},
                              Piece{0x3C4, 0x17D8, 8}, Piece{0x50C, 0x1934, 1024}})
        EXPECT_TRUE(std::equal(start.begin() + piece.nFrom, start.begin() + piece.nFrom + piece.nLength,
                               state.begin() + piece.nTo))
            << "start 0x" << std::hex << piece.nFrom;
    // Both ends are inclusive, hence the + 1 below. The first range runs from 196, just after the
    // first piece, to 4227, just before the piece copied to 0x1084, which is 4228.
    struct Range
    {
        std::size_t nFirst, nLast;
    };
    // The meld block, the history and the hu restrictions stay the snapshot's.
    for (const Range range : {Range{196, 4227}, Range{5016, 6055}, Range{6148, 6163}})
        EXPECT_TRUE(std::equal(snapshot.begin() + range.nFirst, snapshot.begin() + range.nLast + 1,
                               state.begin() + range.nFirst))
            << range.nFirst;
    for (i32 nChair = 0; nChair < 8; ++nChair)
        EXPECT_FALSE(data.IsChairReady(nChair)) << nChair;
}

// The leave flow's two fields are the frame's: a game start clears only the ready marks, so a
// player who used up his forced-exit requests cannot ask again at the next game.
TEST_F(VariantGameDataTest, AGameStartAndATableResetLeaveTheLeaveFlowAlone)
{
    data.SetForcedExitRequests(2);
    data.SetLastLeaveTick(1234);
    data.SetSeatReady(ReadyRecord(1));
    ASSERT_TRUE(data.ApplyGameStart(Pattern(GAME_START_BYTES, 5)));
    EXPECT_FALSE(data.IsChairReady(1));
    // The start has just cleared the marks, so a new one is set to give the reset something to
    // clear.
    data.SetSeatReady(ReadyRecord(6));
    EXPECT_EQ(data.ResetTableState(), 0);
    EXPECT_FALSE(data.IsChairReady(6));
    EXPECT_EQ(data.GetForcedExitRequests(), 2u);
    EXPECT_EQ(data.GetLastLeaveTick(), 1234u);
}

TEST_F(VariantGameDataTest, ShortRecordsChangeNothing)
{
    const std::vector<u8> snapshot = Pattern(GAME_STATE_BYTES, 9);
    ASSERT_TRUE(data.ApplySnapshot(snapshot));
    data.SetSeatReady(ReadyRecord(1));
    // Each record is one byte under its minimum. A start that was accepted would also clear chair
    // 1's ready mark, so that mark is checked along with the state.
    EXPECT_FALSE(data.ApplyGameStart(Pattern(GAME_START_BYTES - 1, 1)));
    EXPECT_FALSE(data.ApplySnapshot(Pattern(GAME_STATE_BYTES - 1, 2)));
    EXPECT_FALSE(data.ApplyGameEnd(Pattern(GAME_END_BYTES - 1, 4)));
    EXPECT_EQ(StateBytes(), snapshot);
    EXPECT_TRUE(data.IsChairReady(1));
}

TEST_F(VariantGameDataTest, ReadyMarksAreOneBitOfEachChairsStatusWord)
{
    // A view of the live table, so the calls below show through it without fetching it again.
    std::span<u8> table = data.GetTableInfoBytes();
    ASSERT_EQ(table.size(), 1096u);
    table[4 * 8] = 0x41; // chair 3's status word holds other bits
    data.SetSeatReady(ReadyRecord(3));
    data.SetSeatReady(ReadyRecord(7));
    // Chair 8 is past the last chair, 7, and must be ignored, as must the two out-of-range clears
    // below.
    data.SetSeatReady(ReadyRecord(8));
    // Ready is bit 0x02: 0x41 | 0x02 gives 0x43, and clearing it brings back 0x41.
    EXPECT_EQ(table[4 * 8], 0x43);
    EXPECT_TRUE(data.IsChairReady(7));
    data.ClearChairReady(8);
    data.ClearChairReady(-1);
    EXPECT_TRUE(data.IsChairReady(3));
    data.ClearChairReady(3);
    EXPECT_FALSE(data.IsChairReady(3));
    EXPECT_EQ(table[4 * 8], 0x41);
    EXPECT_FALSE(data.IsChairReady(8));
}

TEST_F(VariantGameDataTest, AGameEndKeepsTheSeatEntriesThatCame)
{
    struct Row
    {
        u32 nAnnounced;
        std::size_t nSent;
        std::size_t nKept;
    };
    // The number kept is the smallest of announced, sent and four: 9 announced with 5 sent keeps
    // 4, while 3 announced with 2 sent keeps 2.
    for (const Row row : {Row{9, 4, 4}, Row{9, 5, 4}, Row{3, 2, 2}, Row{2, 4, 2}, Row{0, 4, 0}})
    {
        // Set again for each row, since the previous row's game end has already stopped the game.
        SetState(WORD_STATUS, 1);
        ASSERT_TRUE(data.ApplyGameEnd(EndRecord({}, {1, 2, 3, 4, 5}, row.nAnnounced, row.nSent)));
        EXPECT_EQ(data.GetSeatResults().size(), row.nKept) << row.nAnnounced << " " << row.nSent;
        EXPECT_FALSE(data.IsGameRunning());
    }
}

TEST_F(VariantGameDataTest, TheBankerLineNamesTheBankerAndTheStake)
{
    SetState(WORD_ROUND, 3);
    SetState(WORD_BANKER, 1);
    SetState(WORD_BASE_SILVER, 200);
    SetState(WORD_BASE_SCORE, 5);
    EXPECT_EQ(data.FormatRoundHistory(),
              "【第3局】庄：<c=255>南#<c=255#>家 <>\r\n     基础分：<c=255>5<> 分\r\n");
    // A nonzero mode word swaps the base score of 5 for the base silver of 200; the rest of the
    // line stays.
    SetState(WORD_SILVER_MODE, 1);
    EXPECT_EQ(data.FormatRoundHistory(),
              "【第3局】庄：<c=255>南#<c=255#>家 <>\r\n     基础银：<c=255>200<> 两\r\n");
}

TEST_F(VariantGameDataTest, TheOutcomeLineNamesTheWinnersInTheirOrder)
{
    SetState(WORD_ROUND, 4);
    ASSERT_TRUE(data.ApplyGameEnd(EndRecord({0, 0, 0, 0}, {0, 0, 0, 0}, 4, 4)));
    EXPECT_EQ(data.FormatRoundResult(), "【第4局】流局！<>\r\n");
    // Chair 2 won first, chair 0 second; chair 3's entry claims an order, but it did not win.
    ASSERT_TRUE(data.ApplyGameEnd(EndRecord({1, 0, 2, 0}, {2, 0, 1, 0}, 4, 4)));
    // Win words 1 and 2 both count as won. Names go by ascending win order, so chair 2 with order
    // 1 precedes chair 0 with order 2.
    EXPECT_EQ(data.FormatRoundResult(), "【第4局】胡：<c=16711680>西家,东家 <>\r\n");
}

TEST_F(VariantGameDataTest, HandsCountUpToTheirFirstEmptySlot)
{
    std::array<i32, 32> tiles{};
    // Thirteen ids, 4 to 16, then -1 for empty, so the last tile is at index 12 with id 16.
    for (std::size_t i = 0; i < 32; ++i)
        SetState(CVariantGameData::STATE_WORD_OWN_TILES + i, static_cast<u32>(i < 13 ? i + 4 : -1));
    EXPECT_EQ(data.GetOwnTiles(tiles), 13);
    EXPECT_EQ(tiles[12], 16);
    // Counting stops at the first -1, so the hand is empty although slots 1 to 12 still hold
    // tiles.
    SetState(CVariantGameData::STATE_WORD_OWN_TILES, static_cast<u32>(-1));
    EXPECT_EQ(data.GetOwnTiles(tiles), 0);
    // With no -1 to stop at, the count ends at the 32 slots.
    for (std::size_t i = 0; i < 32; ++i)
        SetState(CVariantGameData::STATE_WORD_OWN_TILES + i, 5);
    EXPECT_EQ(data.GetOwnTiles(tiles), 32);

    std::vector<u8> end(GAME_END_BYTES);
    // Hands lie 32 words apart by chair, so chair 3 starts 96 words in.
    for (std::size_t i = 0; i < 32; ++i)
        PutWord(end, CVariantGameData::END_WORD_HANDS + 32 * 3 + i, static_cast<u32>(i < 2 ? 40 + i : -1));
    ASSERT_TRUE(data.ApplyGameEnd(end));
    EXPECT_EQ(data.GetSeatTiles(3, tiles), 2);
    EXPECT_EQ(tiles[1], 41);
    EXPECT_EQ(data.GetSeatTiles(4, tiles), 0);
    // This count is read from the chair's own start-value word, not counted from a hand; a chair
    // out of range gives 0.
    SetState(CVariantGameData::STATE_WORD_START_VALUES + 2, 9);
    EXPECT_EQ(data.GetSeatTileCount(2), 9);
    EXPECT_EQ(data.GetSeatTileCount(-1), 0);
}

} // namespace
