#pragma once

#include "host/Types.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

struct MeldBlock;

// The snapshot's meld block as the restore reads it, by the block's byte layout: every count is
// checked against its list before the list is read, so that a damaged snapshot restores what is
// valid and nothing beyond.
class CMahjongSnapshotReader
{
public:
    enum class MeldList
    {
        Pungs,
        Runs,
        ExposedKongs,
        ConcealedKongs,
        AddedKongs
    };
    // One meld: its four tiles (-1 unused) and the chair the claimed tile came from.
    struct Meld
    {
        std::array<i32, 4> tiles{-1, -1, -1, -1};
        i32 nFrom = -1;
    };
    static constexpr std::size_t BLOCK_BYTES = 4624;
    static constexpr i32 CHAIRS = 4;
    static constexpr i32 MELDS = 6;
    static constexpr i32 TILE_LIST = 36;
    // The ids a tile can have.
    static constexpr i32 TILE_ID_END = 152;

    // Over the table data's block, the ids of the game's tiles below nTileIds (at most
    // TILE_ID_END); without a block every list is empty.
    explicit CMahjongSnapshotReader(const MeldBlock* pBlock, i32 nTileIds = TILE_ID_END);
    // Over the block's bytes; a shorter span is read as far as it goes.
    explicit CMahjongSnapshotReader(std::span<const u8> block) : m_block(block) {}

    // The chair's melds of that list, its count clamped to the six places, a meld naming an id
    // outside the tiles left out; none for a chair outside the record.
    [[nodiscard]] std::vector<Meld> GetMelds(MeldList list, i32 nChair) const;
    // The chair's discards or flowers: up to the count clamped to the 36 places or the first -1,
    // ids outside the tiles skipped.
    [[nodiscard]] std::vector<i32> GetDiscards(i32 nChair) const;
    [[nodiscard]] std::vector<i32> GetFlowers(i32 nChair) const;

private:
    [[nodiscard]] i32 Word(std::size_t nOffset) const;
    [[nodiscard]] std::vector<i32> ReadTileList(std::size_t nList, std::size_t nCount, const char* pWhat,
                                                i32 nChair) const;

    std::span<const u8> m_block; // the table data's, which outlives the reader
    i32 m_nTileIds = TILE_ID_END;
};
