/*
 * Builds, once per process, a hash table from a suit pattern to the few splits worth trying. The
 * constructor steps through the patterns in order, drops a split that brings no new kind for the
 * suit as it stands or for a value held, and passes the rest to Insert. Insert may grow the list
 * and move its elements, so it runs only during construction; afterwards nothing changes, and the
 * spans Find hands out stay valid.
 */
#include "rules/variant/SuitSplitFirsts.h"

#include "rules/tiles/SuitDecompositions.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"
#include "rules/variant/SuitWinTable.h"

#include <algorithm>

namespace
{

constexpr i32 MOST_LISTED_TILES = 14;

// What tells a split apart for the rows, with the winning tile's value (0 for none): the pair,
// the shape and the wait row; a bit per kind.
u32 KindOf(const SuitDecomposition& split, i32 nValue)
{
    // The number stays below 64, so it can serve as a bit of a u64: the pair's wait (3) with a
    // pair and all three marks gives (3 * 2 + 1) * 8 + 7 = 63.
    const u32 wait = nValue == 0 ? SUIT_WAIT_NONE : SuitWaitOf(split.runStarts, split.nPairValue, nValue);
    return (wait * 2 + (split.HasPair() ? 1 : 0)) * SUIT_SHAPES +
           SuitShapeOf(split.runStarts, split.setValues);
}

SuitSplitFirsts::Split RecordOf(const SuitDecomposition& split)
{
    SuitSplitFirsts::Split record;
    // Counts down so that value 1 is shifted in last and ends in the lowest two bits, where WaitOf
    // looks for it.
    for (i32 nValue = SUIT_VALUES; nValue >= 1; --nValue)
        record.waits = record.waits << 2 | SuitWaitOf(split.runStarts, split.nPairValue, nValue);
    record.shape = static_cast<u8>(SuitShapeOf(split.runStarts, split.setValues));
    record.bPair = split.HasPair() ? 1 : 0;
    u32 word = 0;
    // Last meld first, for the same reason: meld 0 must end in the low six bits.
    for (i32 i = split.nMelds - 1; i >= 0; --i)
    {
        const auto kind = static_cast<u32>(
            std::find(std::begin(KIND_OF_SPLIT_MELD), std::end(KIND_OF_SPLIT_MELD), split.aKinds[i]) -
            std::begin(KIND_OF_SPLIT_MELD));
        word = word << SPLIT_MELD_BITS | (kind << SPLIT_VALUE_BITS | split.aValues[i]);
    }
    record.melds = word;
    return record;
}

} // namespace

SuitSplitFirsts::SuitSplitFirsts() : m_slots(std::size_t{1} << SLOT_BITS, Slot{EMPTY_SLOT, {}})
{
    m_nMask = m_slots.size() - 1;
    const SuitSplitLookup& lookup = GetSuitSplitLookup();
    // The patterns in order, their digits counted up as they go.
    std::array<i32, SUIT_VALUES> digits{};
    i32 nTiles = 0;
    std::vector<Split> kept;
    for (u32 pattern = 0; pattern < SUIT_PATTERNS; ++pattern)
    {
        if (pattern != 0)
        {
            // Must run for each pattern, before the skips below, or the digits and the tile count
            // fall out of step with the pattern number.
            NextSuitPattern(digits, nTiles);
        }
        if (nTiles > MOST_LISTED_TILES || lookup.SplitsWithoutKongs(pattern) == 0)
            continue;
        // The kinds seen so far, per winning value (0 for none).
        std::array<u64, SUIT_VALUES + 1> seen{};
        kept.clear();
        for (const SuitDecomposition& split : GetSuitDecompositions(pattern))
        {
            bool bFirst = false;
            for (i32 nValue = 0; nValue <= SUIT_VALUES; ++nValue)
            {
                if (nValue != 0 && digits[static_cast<std::size_t>(nValue - 1)] == 0)
                    continue;
                const u64 kind = u64{1} << KindOf(split, nValue);
                // One new kind for one winning value is enough to keep the split. The loop still
                // runs to the end, since every kind must be marked as seen for the splits that
                // follow.
                bFirst = bFirst || (seen[static_cast<std::size_t>(nValue)] & kind) == 0;
                seen[static_cast<std::size_t>(nValue)] |= kind;
            }
            if (bFirst)
                kept.push_back(RecordOf(split));
        }
        Insert(pattern, kept);
    }
}

void SuitSplitFirsts::Insert(u32 pattern, std::span<const Split> splits)
{
    Slot entry{pattern | static_cast<u32>(splits.size()) << PATTERN_BITS, {}};
    if (splits.size() == 1)
    {
        entry.split = splits[0];
    }
    else
    {
        // The index is taken before the append, so it points at the first split added.
        entry.split.melds = static_cast<u32>(m_more.size());
        m_more.insert(m_more.end(), splits.begin(), splits.end());
    }
    std::size_t slot = SlotOf(pattern);
    // Linear probing, with the same step as Find; it ends only because free slots remain.
    while (m_slots[slot].key != EMPTY_SLOT)
        slot = (slot + 1) & m_nMask;
    m_slots[slot] = entry;
}

const SuitSplitFirsts& GetSuitSplitFirsts()
{
    static const SuitSplitFirsts table;
    return table;
}
