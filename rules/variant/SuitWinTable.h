#pragma once

#include "host/Types.h"

#include <array>
#include <span>
#include <vector>

// What the plain winning-tile search needs to know of one suit, looked up by the suit's pattern
// (SuitPatterns.h) rather than worked out from its splits: what the suit makes as it stands, and
// what it makes with each of its nine values added, a fifth tile of a value too. So a hand's
// winning tiles and their fans take one look-up per suit.
//
// A split is seen as the fan rows see it: whether it holds the pair, and three marks, its shape
// (SUIT_SHAPE_*); every mark set costs a row, so a split with fewer marks scores at least as
// much. A suit's splits are kept as a set of shapes with every shape above one of them added (a
// bit per shape, 8 bits): the sets of two suits then meet as an AND, and the best of a set is
// read from its lowest shapes. For a suit with the winning tile, the splits are kept per wait
// row they give that tile (SUIT_WAIT_*), as the table's wait rows read that suit alone.

// The marks of a shape.
inline constexpr u32 SUIT_SHAPE_RUNS = 0x1;               // a run
inline constexpr u32 SUIT_SHAPE_OFF_TWO_FIVE_EIGHT = 0x2; // a pung or pair off 2, 5 and 8
inline constexpr u32 SUIT_SHAPE_OFF_TERMINALS = 0x4;      // a meld without a 1 or a 9
inline constexpr u32 SUIT_SHAPES = 8;

// The wait rows the winning tile may give its suit's split: none, closed, edge, the pair's.
inline constexpr u32 SUIT_WAIT_NONE = 0;
inline constexpr u32 SUIT_WAIT_CLOSED = 1;
inline constexpr u32 SUIT_WAIT_EDGE = 2;
inline constexpr u32 SUIT_WAIT_PAIR = 3;
inline constexpr u32 SUIT_WAITS = 4;

// The shape of a split of a suit from the values its runs start from and of its pungs and pair
// (bit v for value v).
[[nodiscard]] constexpr u32 SuitShapeOf(u32 runStarts, u32 setValues)
{
    constexpr u32 TERMINAL_RUN_STARTS = 1u << 1 | 1u << 7;
    constexpr u32 TERMINAL_VALUES = 1u << 1 | 1u << 9;
    constexpr u32 TWO_FIVE_EIGHT_VALUES = 1u << 2 | 1u << 5 | 1u << 8;
    u32 shape = runStarts != 0 ? SUIT_SHAPE_RUNS : 0;
    shape |= (setValues & ~TWO_FIVE_EIGHT_VALUES) != 0 ? SUIT_SHAPE_OFF_TWO_FIVE_EIGHT : 0;
    shape |= (runStarts & ~TERMINAL_RUN_STARTS) != 0 || (setValues & ~TERMINAL_VALUES) != 0
                 ? SUIT_SHAPE_OFF_TERMINALS
                 : 0;
    return shape;
}

// The wait row a tile of the value (1-9) gives a split of its suit, as the table's wait rows
// judge it: in the middle of a run, at the inner end of a run from 1 or from 7, or completing
// the pair (of value nPairValue, 0 for none).
[[nodiscard]] constexpr u32 SuitWaitOf(u32 runStarts, i32 nPairValue, i32 nValue)
{
    constexpr u32 RUN_FROM_ONE = 1u << 1;
    constexpr u32 RUN_FROM_SEVEN = 1u << 7;
    if ((runStarts & 1u << (nValue - 1)) != 0)
        return SUIT_WAIT_CLOSED;
    if ((nValue == 7 && (runStarts & RUN_FROM_SEVEN) != 0) ||
        (nValue == 3 && (runStarts & RUN_FROM_ONE) != 0))
        return SUIT_WAIT_EDGE;
    return nPairValue == nValue ? SUIT_WAIT_PAIR : SUIT_WAIT_NONE;
}

// The sets of shapes of one suit: byte 0 the splits without the pair, byte 1 those with it.
using SuitShapeSets = u16;
// The same per wait row of the winning tile: bits 16w..16w+15 for wait row w.
using SuitWaitShapeSets = u64;

class SuitWinTable
{
public:
    // The values of a suit.
    static constexpr std::size_t VALUES = 9;

    // A pattern of a hand's suit: its own sets, and an index into the winning sets per value
    // added (0 for none that splits). A hundred or so winning sets are all there are; four
    // entries share a cache line.
    struct alignas(16) Entry
    {
        // The pattern, and above it a bit per value whose winning sets are not empty.
        u32 key = 0;
        SuitShapeSets own = 0;
        std::array<u8, VALUES> aAdded{};

        [[nodiscard]] u32 AddedValues() const { return key >> PATTERN_BITS; }
    };

    SuitWinTable();

    // The entry of a pattern of at most 13 tiles; one that neither splits nor splits with any
    // tile added has the empty entry.
    [[nodiscard]] const Entry& Find(u32 pattern) const
    {
        for (std::size_t slot = SlotOf(pattern);; slot = (slot + 1) & m_nMask)
        {
            const Entry& entry = m_entries[slot];
            if ((entry.key & PATTERN_MASK) == pattern)
                return entry;
            if (entry.key == EMPTY_SLOT)
                return m_empty;
        }
    }

    // Starts loading the slot where Find begins, so that the look-ups of three suits wait for
    // memory together.
    void Prefetch(u32 pattern) const { __builtin_prefetch(&m_entries[SlotOf(pattern)]); }

    [[nodiscard]] SuitWaitShapeSets Added(u8 nIndex) const { return m_added[nIndex]; }

    // The entries and the distinct winning sets, for a test of the table's size.
    [[nodiscard]] std::size_t GetEntryCount() const { return m_nEntries; }
    [[nodiscard]] std::size_t GetAddedCount() const { return m_added.size(); }

private:
    static constexpr u32 PATTERN_BITS = 21;
    static constexpr u32 PATTERN_MASK = (1u << PATTERN_BITS) - 1;
    static constexpr u32 EMPTY_SLOT = 0xFFFFFFFF;

    [[nodiscard]] std::size_t SlotOf(u32 pattern) const
    {
        return static_cast<std::size_t>((pattern * 2654435761u) >> m_nShift);
    }

    std::vector<Entry> m_entries;
    std::vector<SuitWaitShapeSets> m_added;
    Entry m_empty;
    std::size_t m_nMask = 0;
    u32 m_nShift = 32;
    std::size_t m_nEntries = 0;
};

// The table of this process, built on first use.
[[nodiscard]] const SuitWinTable& GetSuitWinTable();
