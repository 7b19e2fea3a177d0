#pragma once

#include "rules/tiles/TileTypes.h"

#include <span>
#include <vector>

// The per-suit table the plain hu check reads: for every suit pattern (SuitPatterns.h) one
// 16-bit entry, what it splits into with kongs and, for a pattern the check records, its first
// splits already in the hu record's order, so that judging a suit is one load and recording it
// one more, with no search and no probing.

// A suit's first split as the record lists it: byte i the code of its i-th meld from the last
// taken, (kind index << 6) | value, the kind index that of KIND_OF_SPLIT_MELD (SuitSplitLookup.h);
// the number of melds from bit PLAIN_SPLIT_COUNT_SHIFT, and PLAIN_SPLIT_HAS_PAIR when one of them
// is the pair.
inline constexpr u32 PLAIN_CODE_BITS = 8;
inline constexpr u32 PLAIN_CODE_FACE_BITS = 6;
inline constexpr u32 PLAIN_SPLIT_COUNT_SHIFT = 56;
inline constexpr u64 PLAIN_SPLIT_CODES = (u64{1} << PLAIN_SPLIT_COUNT_SHIFT) - 1;
inline constexpr u64 PLAIN_SPLIT_HAS_PAIR = u64{1} << 63;

// A pattern's first splits: the first of all, whose melds may hold the pair, and the first
// without it.
struct PlainSuitSplits
{
    u64 any = 0;
    u64 noPair = 0;
};

class PlainHuTable
{
public:
    // An entry's low bits index its first splits; its top two are SUIT_SPLITS_NO_PAIR and
    // SUIT_SPLITS_ONE_PAIR (SuitSplitLookup.h).
    static constexpr u32 INDEX_BITS = 14;
    static constexpr u16 INDEX_MASK = (1u << INDEX_BITS) - 1;
    // The index of a pattern that splits but holds more tiles than are recorded: no suit of a
    // plain hand that wins holds so many.
    static constexpr u16 UNRECORDED = INDEX_MASK;

    PlainHuTable();

    [[nodiscard]] u16 Entry(u32 pattern) const { return m_entries[pattern]; }
    [[nodiscard]] static u8 SplitsOf(u16 entry) { return static_cast<u8>(entry >> INDEX_BITS); }
    [[nodiscard]] static bool IsRecorded(u16 entry) { return (entry & INDEX_MASK) != UNRECORDED; }
    // The first splits of a recorded pattern that splits.
    [[nodiscard]] const PlainSuitSplits& SplitsFor(u16 entry) const { return m_splits[entry & INDEX_MASK]; }

private:
    std::vector<u16> m_entries;
    std::vector<PlainSuitSplits> m_splits;
};

// The table of this process, built on first use (safely from any thread); inline, so that the
// check that reads it pays a test of the guard, not a call.
[[nodiscard]] inline const PlainHuTable& GetPlainHuTable()
{
    static const PlainHuTable table;
    return table;
}
