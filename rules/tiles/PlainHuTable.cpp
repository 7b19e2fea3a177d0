/*
 * Walks every suit pattern once and packs what it splits into, with an index to its first splits,
 * into 16 bits; those splits are stored already turned into record order.
 */
#include "rules/tiles/PlainHuTable.h"

#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"

#include <array>
#include <bit>

namespace
{

// A split of the suit tables (SPLIT_MELD_BITS per meld, in the order taken) as the record lists
// it: the last meld taken first.
u64 RecordOrderOf(u32 split)
{
    const u32 melds = split & SPLIT_MELDS;
    // Rounds the used bits up to whole melds, so the last meld's code must be nonzero to be
    // counted.
    const auto nMelds = static_cast<u32>(std::bit_width(melds) + SPLIT_MELD_BITS - 1) / SPLIT_MELD_BITS;
    u64 codes = 0;
    for (u32 k = 0; k < nMelds; ++k)
    {
        const u32 meld = melds >> (k * SPLIT_MELD_BITS) & SPLIT_MELD_MASK;
        const u64 code =
            (meld >> SPLIT_VALUE_BITS) << PLAIN_CODE_FACE_BITS | (meld & ((1u << SPLIT_VALUE_BITS) - 1));
        // Of three melds, the first taken lands in byte 2 and the last in byte 0.
        codes |= code << ((nMelds - 1 - k) * PLAIN_CODE_BITS);
    }
    return codes | u64{nMelds} << PLAIN_SPLIT_COUNT_SHIFT |
           ((split & SPLIT_HAS_PAIR) != 0 ? PLAIN_SPLIT_HAS_PAIR : 0);
}

} // namespace

PlainHuTable::PlainHuTable() : m_entries(SUIT_PATTERNS)
{
    const SuitSplitLookup& lookup = GetSuitSplitLookup();
    std::array<u32, SUIT_VALUES> digits{};
    u32 nTiles = 0;
    for (u32 pattern = 0; pattern < SUIT_PATTERNS; ++pattern)
    {
        if (pattern > 0)
        {
            // Digits and tile count carry over between steps, so patterns must be visited in order
            // from the empty one.
            NextSuitPattern(digits, nTiles);
        }
        const u8 splits = lookup.SplitsWithKongs(pattern);
        u16 index = UNRECORDED;
        if (splits != 0 && nTiles <= static_cast<u32>(SuitSplitLookup::LISTED_TILES))
        {
            const SuitFirstSplits* pFirst = lookup.Find(pattern);
            // Taken before the push, so it is the new element's position; it must stay below
            // UNRECORDED.
            index = static_cast<u16>(m_splits.size());
            m_splits.push_back({RecordOrderOf(pFirst->any), RecordOrderOf(pFirst->noPair)});
        }
        // Splits 2 with index 5 gives 32773; a pattern without splits gets 16383.
        m_entries[pattern] = static_cast<u16>(splits << INDEX_BITS | index);
    }
}
