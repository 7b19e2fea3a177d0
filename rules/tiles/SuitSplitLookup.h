#pragma once

#include "rules/tiles/HuResult.h"

#include <span>

// The per-suit tables of SuitSplits.h read inline: for a suit's pattern (SuitPatterns.h) whether
// it splits, one load in the table of all patterns, and, listed for the patterns that split, the
// first split a search that makes kongs meets, so that judging a hand takes a load per suit and
// recording its split a look-up per suit, with no search.

// What a pattern splits into: melds alone, melds and exactly one pair.
inline constexpr u8 SUIT_SPLITS_NO_PAIR = 0x1;
inline constexpr u8 SUIT_SPLITS_ONE_PAIR = 0x2;

// One suit's split in a word, its melds in the order a search takes them: meld k in bits
// 6k..6k+5, its kind's index (KIND_OF_SPLIT_MELD) times 16 plus the value it starts from, 0
// past the last; SPLIT_HAS_PAIR when one of them is the pair.
inline constexpr u32 SPLIT_MELD_BITS = 6;
inline constexpr u32 SPLIT_MELD_MASK = (1u << SPLIT_MELD_BITS) - 1;
inline constexpr u32 SPLIT_VALUE_BITS = 4;
inline constexpr u32 SPLIT_HAS_PAIR = 1u << 30;
inline constexpr u32 SPLIT_MELDS = SPLIT_HAS_PAIR - 1;
inline constexpr u32 KIND_OF_SPLIT_MELD[] = {HU_MELD_RUN, HU_MELD_PUNG, HU_MELD_PAIR, HU_MELD_KONG};

// A pattern's splits and its first splits: the first of all, whose melds may hold the pair, and
// the first without it; 0 holds no meld, the empty pattern's split or none at all.
struct SuitFirstSplits
{
    static constexpr u32 PATTERN_BITS = 24;
    static constexpr u32 PATTERN_MASK = (1u << PATTERN_BITS) - 1;

    // The pattern, and above it SUIT_SPLITS_NO_PAIR and SUIT_SPLITS_ONE_PAIR.
    u32 key = 0;
    u32 any = 0;
    u32 noPair = 0;

    [[nodiscard]] u32 Pattern() const { return key & PATTERN_MASK; }
    [[nodiscard]] u8 Splits() const { return static_cast<u8>(key >> PATTERN_BITS); }
};

class SuitSplitLookup
{
public:
    // The patterns listed hold at most this many tiles: a suit of a hand of 13 that wins with
    // another suit's tile, so that the list stays in a core's cache.
    static constexpr i32 LISTED_TILES = 12;
    // The patterns are found by open addressing among this many slots, about half of them taken;
    // no key is EMPTY_SLOT, the mark of a slot not taken.
    static constexpr u32 SLOT_BITS = 15;
    static constexpr u32 EMPTY_SLOT = 0xFFFFFFFF;

    SuitSplitLookup(std::span<const u8> nibbles, std::span<const SuitFirstSplits> slots)
        : m_nibbles(nibbles), m_slots(slots)
    {
    }

    // SUIT_SPLITS_NO_PAIR and SUIT_SPLITS_ONE_PAIR of any pattern, from the table of them all.
    [[nodiscard]] u8 SplitsWithKongs(u32 pattern) const { return Nibble(pattern) & 0x3; }
    // The same with runs and pungs alone, as the variant's hu search splits.
    [[nodiscard]] u8 SplitsWithoutKongs(u32 pattern) const { return Nibble(pattern) >> 2; }

    // The splits of a pattern of at most LISTED_TILES tiles that splits, with four of a value a
    // meld and one pair at most; null for one that does not split.
    [[nodiscard]] const SuitFirstSplits* Find(u32 pattern) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = SlotOf(pattern) & mask;; slot = (slot + 1) & mask)
        {
            const SuitFirstSplits& entry = m_slots[slot];
            if (entry.Pattern() == pattern)
            {
                return &entry;
            }
            if (entry.key == EMPTY_SLOT)
            {
                return nullptr;
            }
        }
    }

    // Starts loading the slot where Find begins its probe for pattern, so that a Find that
    // follows other work does not wait for memory.
    void PrefetchFind(u32 pattern) const
    {
        __builtin_prefetch(&m_slots[SlotOf(pattern) & (m_slots.size() - 1)]);
    }

    [[nodiscard]] static std::size_t SlotOf(u32 pattern)
    {
        return (pattern * 2654435761u) >> (32 - SLOT_BITS);
    }

private:
    [[nodiscard]] u8 Nibble(u32 pattern) const
    {
        return static_cast<u8>(m_nibbles[pattern / 2] >> (pattern % 2 * 4)) & 0xF;
    }

    std::span<const u8> m_nibbles;
    std::span<const SuitFirstSplits> m_slots;
};

// The splits of this process, built on first use as BuildSuitSplitTables builds them.
[[nodiscard]] const SuitSplitLookup& GetSuitSplitLookup();
