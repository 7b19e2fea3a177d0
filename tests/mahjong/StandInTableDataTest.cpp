#include "tests/support/mahjong/StandInTableData.h"

#include "rules/variant/VariantRecords.h"
#include "tests/support/WireWords.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The stand-in keeps each record at the variant's size.
static_assert(StandInTableData::START_BYTES == sizeof(VariantStartRecord));
static_assert(StandInTableData::STATE_BYTES == sizeof(VariantStateRecord));
static_assert(StandInTableData::END_BYTES == sizeof(VariantEndRecord));
static_assert(StandInTableData::SEAT_RESULT_BYTES == sizeof(SeatResultEntry));
static_assert(StandInTableData::END_WORD_SEAT_RESULTS * 4 == offsetof(VariantEndRecord, nSeatCount));

// Longer records are cut to their sizes, shorter ones kept as they came with the rest of the
// state zero; a game end keeps at most four seat entries, and only whole ones.
TEST(StandInTableDataTest, RecordsAreKeptWithinTheirSizes)
{
    StandInTableData data;
    std::vector<u8> start(StandInTableData::START_BYTES + 40, 7);
    SetWordAt(start, 14 * 4, 1);
    data.OnGameStart(start);
    EXPECT_EQ(data.GetStartRecord().size(), StandInTableData::START_BYTES);
    EXPECT_TRUE(data.IsGameRunning()) << "the start's game head is the state's";
    EXPECT_EQ(data.GetGameState()[StandInTableData::HEAD_BYTES / 4], 0u);

    data.OnTableSnapshot(std::vector<u8>(8, 0xFF));
    EXPECT_EQ(data.GetSnapshot().size(), 8u);
    EXPECT_EQ(data.GetGameState()[1], 0xFFFFFFFFu);
    EXPECT_EQ(data.GetGameState()[2], 0u);
    data.OnTableSnapshot(std::vector<u8>(StandInTableData::STATE_BYTES + 4, 1));
    EXPECT_EQ(data.GetSnapshot().size(), StandInTableData::STATE_BYTES);

    struct Case
    {
        u32 nAnnounced;
        std::size_t nSent;
        std::size_t nKept;
    };
    for (const Case& c : {Case{6, 6, 4}, Case{2, 4, 2}, Case{4, 3, 3}, Case{0xFFFFFFFF, 1, 1}})
    {
        std::vector<u8> end(StandInTableData::END_BYTES + c.nSent * StandInTableData::SEAT_RESULT_BYTES - 1);
        SetWordAt(end, StandInTableData::END_WORD_SEAT_RESULTS * 4, c.nAnnounced);
        data.OnGameEnd(end);
        EXPECT_EQ(data.GetEndRecord().size(), StandInTableData::END_BYTES);
        EXPECT_EQ(data.GetSeatResults().size(), std::min(c.nKept, c.nSent - 1)) << c.nAnnounced;
        EXPECT_FALSE(data.IsGameRunning());
    }
    data.OnGameEnd(std::vector<u8>(12));
    EXPECT_EQ(data.GetEndRecord().size(), 12u);
    EXPECT_TRUE(data.GetSeatResults().empty());
}

// A start gives the state the chairs' hand counts and my dealt tiles, where the snapshot keeps
// them, and leaves the words no piece of it covers; a short start gives what it holds.
TEST(StandInTableDataTest, TheStartsHandCountsAndOwnTilesBecomeTheStates)
{
    StandInTableData data;
    data.GetGameState()[StandInTableData::HEAD_BYTES / 4] = 5;
    std::vector<u8> start(StandInTableData::START_BYTES, 0);
    SetWordAt(start, 0x0C4 + 4, 13);
    SetWordAt(start, 0x0D4, 104);
    SetWordAt(start, 0x0D4 + 4, 4);
    for (std::size_t nSlot = 2; nSlot < 32; ++nSlot)
        SetWordAt(start, 0x0D4 + 4 * nSlot, 0xFFFFFFFF);
    data.OnGameStart(start);
    EXPECT_EQ(data.GetSeatTileCount(1), 13);
    std::array<i32, 32> own{};
    EXPECT_EQ(data.GetOwnTiles(own), 2);
    EXPECT_EQ(own[0], 104);
    EXPECT_EQ(own[1], 4);
    EXPECT_EQ(data.GetGameState()[StandInTableData::HEAD_BYTES / 4], 5u);

    data.OnGameStart(std::vector<u8>(0x0C4 + 8, 0));
    EXPECT_EQ(data.GetSeatTileCount(1), 0);
    EXPECT_EQ(data.GetOwnTiles(own), 2) << "beyond the short start the tiles stay";
}

} // namespace
