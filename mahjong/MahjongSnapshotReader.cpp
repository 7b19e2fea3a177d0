/*
 * Decodes the meld, discard and flower lists from a snapshot's raw byte block. The public getters
 * check the chair, work out the byte offsets of its list and count from the constants below, and
 * fetch the values through Word, which gives 0 past the end of the block. Each count stands behind
 * its list, so a block cut short loses the count first and yields an empty list, not a row of
 * tiles with id 0. Bad counts and tile ids are logged, and the valid entries are still returned in
 * their order.
 */
#include "mahjong/MahjongSnapshotReader.h"

#include "platform/comm/CommLog.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::size_t MELD_BYTES = 28;
constexpr std::size_t MELD_LIST_BYTES = MELD_BYTES * CMahjongSnapshotReader::MELDS;
constexpr std::size_t TILE_LIST_BYTES = 4 * CMahjongSnapshotReader::TILE_LIST;
// Each meld list: the four chairs' lists, then their four counts.
constexpr std::size_t MELD_SECTION_BYTES = 4 * MELD_LIST_BYTES + 16;
// A meld section takes 4 * 168 + 16 = 688 bytes, so the discards start at 5 * 688 = 3440 and the
// flowers at 3440 + 576 + 16 = 4032.
constexpr std::size_t DISCARDS_AT = 5 * MELD_SECTION_BYTES;
constexpr std::size_t FLOWERS_AT = DISCARDS_AT + 4 * TILE_LIST_BYTES + 16;
static_assert(FLOWERS_AT + 4 * TILE_LIST_BYTES + 16 == CMahjongSnapshotReader::BLOCK_BYTES);

bool IsRecordChair(i32 nChair)
{
    return nChair >= 0 && nChair < CMahjongSnapshotReader::CHAIRS;
}

} // namespace

CMahjongSnapshotReader::CMahjongSnapshotReader(const MeldBlock* pBlock, i32 nTileIds)
    : m_nTileIds(std::clamp(nTileIds, 0, TILE_ID_END))
{
    // A non-null pointer must have all 4624 bytes readable behind it, as no length comes with it.
    // With null the span stays empty, so the counts read 0.
    if (pBlock != nullptr)
        m_block = {reinterpret_cast<const u8*>(pBlock), BLOCK_BYTES};
}

i32 CMahjongSnapshotReader::Word(std::size_t nOffset) const
{
    i32 nWord = 0;
    if (nOffset + sizeof(nWord) <= m_block.size())
        std::memcpy(&nWord, m_block.data() + nOffset, sizeof(nWord));
    return nWord;
}

std::vector<CMahjongSnapshotReader::Meld> CMahjongSnapshotReader::GetMelds(MeldList list, i32 nChair) const
{
    if (!IsRecordChair(nChair))
        return {};
    const auto c = static_cast<std::size_t>(nChair);
    const std::size_t nSection = static_cast<std::size_t>(list) * MELD_SECTION_BYTES;
    // The enumerator's value picks the section, so MeldList must keep the block's order. For Runs
    // (1) and chair 2 the count is at 688 + 672 + 8 = 1368 and the first meld at 688 + 336 = 1024.
    const i32 nCount = Word(nSection + 4 * MELD_LIST_BYTES + 4 * c);
    const i32 nKept = std::clamp(nCount, 0, MELDS);
    if (nKept != nCount)
        CommLog("snapshot: chair %d names %d melds of list %d: %d read", nChair, nCount,
                static_cast<int>(list), nKept);
    std::vector<Meld> melds;
    for (std::size_t i = 0; i < static_cast<std::size_t>(nKept); ++i)
    {
        const std::size_t nAt = nSection + c * MELD_LIST_BYTES + i * MELD_BYTES;
        Meld meld;
        for (std::size_t t = 0; t < meld.tiles.size(); ++t)
            meld.tiles[t] = Word(nAt + 4 * t);
        // The source chair is the meld's fifth word; its last 8 bytes are not read.
        meld.nFrom = Word(nAt + 16);
        // A meld is laid with sprites of its tiles: one naming no tile is left out whole.
        if (std::ranges::any_of(meld.tiles, [this](i32 nTile) { return nTile < -1 || nTile >= m_nTileIds; }))
        {
            CommLog("snapshot: chair %d has meld %zu of list %d with a tile outside the tiles: skipped",
                    nChair, i, static_cast<int>(list));
            continue;
        }
        melds.push_back(meld);
    }
    return melds;
}

std::vector<i32> CMahjongSnapshotReader::GetDiscards(i32 nChair) const
{
    if (!IsRecordChair(nChair))
        return {};
    const auto c = static_cast<std::size_t>(nChair);
    return ReadTileList(DISCARDS_AT + c * TILE_LIST_BYTES, DISCARDS_AT + 4 * TILE_LIST_BYTES + 4 * c,
                        "discards", nChair);
}

std::vector<i32> CMahjongSnapshotReader::GetFlowers(i32 nChair) const
{
    if (!IsRecordChair(nChair))
        return {};
    const auto c = static_cast<std::size_t>(nChair);
    return ReadTileList(FLOWERS_AT + c * TILE_LIST_BYTES, FLOWERS_AT + 4 * TILE_LIST_BYTES + 4 * c, "flowers",
                        nChair);
}

std::vector<i32> CMahjongSnapshotReader::ReadTileList(std::size_t nList, std::size_t nCount,
                                                      const char* pWhat, i32 nChair) const
{
    const i32 nNamed = Word(nCount);
    const i32 nKept = std::clamp(nNamed, 0, TILE_LIST);
    if (nKept != nNamed)
        CommLog("snapshot: chair %d names %d %s: %d read", nChair, nNamed, pWhat, nKept);
    std::vector<i32> ids;
    for (i32 i = 0; i < nKept; ++i)
    {
        const i32 nTile = Word(nList + 4 * static_cast<std::size_t>(i));
        // The end mark has to be tested before the range check, which would otherwise skip it as a
        // bad id and read on. With a count of 4, the entries 5, 200, 7, -1 give 5 and 7.
        if (nTile == -1)
            break;
        if (nTile < 0 || nTile >= m_nTileIds)
        {
            CommLog("snapshot: chair %d has %s entry %d of tile %d: skipped", nChair, pWhat, i, nTile);
            continue;
        }
        ids.push_back(nTile);
    }
    return ids;
}
