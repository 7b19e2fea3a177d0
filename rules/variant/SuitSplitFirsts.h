#pragma once

#include "host/Types.h"

#include <array>
#include <span>
#include <vector>

// For every pattern of a suit (SuitPatterns.h) of at most 14 tiles that splits without kongs,
// the splits the plain winning-tile search may keep, in the hu search's order: the first of each
// kind the fan rows tell apart, by the pair, the shape and the wait row each value held gives it
// (SuitWinTable.h). A split of a later kind-mate never scores more, so the search walks these
// alone. Almost every pattern has one, kept beside the pattern so that finding it reads one
// place; those of the others are in a list of their own.

class SuitSplitFirsts
{
public:
    // One split: its melds, and what the rows read of it worked out.
    struct Split
    {
        // In the form of SuitSplitLookup.h: meld k in bits 6k..6k+5, its kind's index
        // (KIND_OF_SPLIT_MELD) times 16 plus the value it starts from, 0 past the last.
        u32 melds = 0;
        // The wait row (SUIT_WAIT_*) a tile of each value gives it: value v in bits 2v-2..2v-1.
        u32 waits = 0;
        u8 shape = 0; // SUIT_SHAPE_* marks
        u8 bPair = 0;
        u16 spare = 0;

        [[nodiscard]] u32 WaitOf(i32 nValue) const { return waits >> (2 * (nValue - 1)) & 0x3; }
    };

    struct alignas(16) Slot
    {
        // The pattern, and above it the number of splits.
        u32 key = 0;
        // The split, or with more than one the index of the first in the list (in melds).
        Split split;
    };

    SuitSplitFirsts();

    // The splits of a pattern that splits; none for another.
    [[nodiscard]] std::span<const Split> Find(u32 pattern) const
    {
        for (std::size_t slot = SlotOf(pattern);; slot = (slot + 1) & m_nMask)
        {
            const Slot& entry = m_slots[slot];
            if ((entry.key & PATTERN_MASK) == pattern)
            {
                const std::size_t nSplits = entry.key >> PATTERN_BITS;
                if (nSplits == 1)
                    return {&entry.split, 1};
                return std::span(m_more).subspan(entry.split.melds, nSplits);
            }
            if (entry.key == EMPTY_SLOT)
                return {};
        }
    }

    void Prefetch(u32 pattern) const { __builtin_prefetch(&m_slots[SlotOf(pattern)]); }

private:
    static constexpr u32 PATTERN_BITS = 21;
    static constexpr u32 PATTERN_MASK = (1u << PATTERN_BITS) - 1;
    static constexpr u32 EMPTY_SLOT = 0xFFFFFFFF;
    // The patterns that split, some twenty thousand, in two thirds of the slots.
    static constexpr u32 SLOT_BITS = 15;

    [[nodiscard]] static std::size_t SlotOf(u32 pattern)
    {
        return static_cast<std::size_t>((pattern * 2654435761u) >> (32 - SLOT_BITS));
    }

    void Insert(u32 pattern, std::span<const Split> splits);

    std::vector<Slot> m_slots;
    std::vector<Split> m_more;
    std::size_t m_nMask = 0;
};

// The table of this process, built on first use.
[[nodiscard]] const SuitSplitFirsts& GetSuitSplitFirsts();
