/*
 * Lists in advance the ways one suit's tiles split into pungs, runs and at most one pair, so that
 * a look-up replaces a search. The constructor walks the patterns upwards and builds each one's
 * splits by putting a meld in front of the splits already stored for the smaller rest. A hash
 * table maps a pattern to its stretch of one shared list, and the same look-up serves both the
 * build and later callers. The table is built on the first call and not changed afterwards.
 */
#include "rules/tiles/SuitDecompositions.h"

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplits.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr i32 PUNG_TILES = 3;
constexpr i32 PAIR_TILES = 2;
constexpr i32 MAX_DIGIT = 4;

// The patterns that split, a few ten thousand, found by open addressing in a table of this many
// slots (a third of them used).
constexpr u32 SLOT_BITS = 16;
constexpr u32 SLOTS = 1u << SLOT_BITS;
constexpr u32 NO_PATTERN = 0xFFFFFFFF;
// A slot's splits: their first index into the list, shifted, whether the pattern holds four of
// a value, and their number (at most ten).
constexpr u32 COUNT_BITS = 4;
constexpr u32 COUNT_MASK = (1u << COUNT_BITS) - 1;
constexpr u32 FOUR_BIT = 1u << COUNT_BITS;
constexpr u32 FIRST_SHIFT = COUNT_BITS + 1;

class SuitDecompositionTable
{
public:
    // One pass in pattern order: the tiles a meld takes leave a smaller pattern, listed before.
    SuitDecompositionTable() : m_slots(SLOTS)
    {
        // The empty suit's one split, without melds, is where every chain of melds ends; without
        // it no rest would yield anything to extend.
        m_decompositions.emplace_back();
        Insert(0, 0, 1, false);
        std::array<i32, SUIT_VALUES> digits{};
        i32 nTiles = 0;
        for (u32 pattern = 1; pattern < SUIT_PATTERNS; ++pattern)
        {
            NextSuitPattern(digits, nTiles);
            if (nTiles <= MAX_LISTED_SUIT_TILES &&
                CanSuitPatternSplit(pattern, SplitMelds::WithoutKongs, SplitPair::AtMostOne))
            {
                List(pattern, std::find(digits.begin(), digits.end(), MAX_DIGIT) != digits.end());
            }
        }
    }

    [[nodiscard]] std::span<const SuitDecomposition> Get(u32 pattern, SplitMelds melds) const
    {
        for (u32 slot = SlotOf(pattern);; slot = (slot + 1) % SLOTS)
        {
            const Slot& entry = m_slots[slot];
            if (entry.pattern == pattern)
            {
                // The flag is tested here, not when listing, because the build itself needs the
                // splits of patterns with four of a value.
                if (melds == SplitMelds::WithKongs && (entry.splits & FOUR_BIT) != 0)
                {
                    return {};
                }
                // With first index 7, two splits and no four, the word is 7 << 5 | 2 = 226, which
                // unpacks to offset 7 and length 2.
                return std::span(m_decompositions)
                    .subspan(entry.splits >> FIRST_SHIFT, entry.splits & COUNT_MASK);
            }
            if (entry.pattern == NO_PATTERN)
            {
                return {};
            }
        }
    }

private:
    // A pattern beside its splits, so that a look-up reads one place.
    struct Slot
    {
        // The largest real pattern is 1953124, so the mark for an empty slot can't be mistaken for
        // one.
        u32 pattern = NO_PATTERN;
        u32 splits = 0;
    };

    // The product wraps at 32 bits and its top 16 bits are the slot, so the result is below SLOTS.
    static u32 SlotOf(u32 pattern) { return (pattern * 2654435761u) >> (32 - SLOT_BITS); }

    void Insert(u32 pattern, std::size_t nFirst, std::size_t nCount, bool bFour)
    {
        u32 slot = SlotOf(pattern);
        while (m_slots[slot].pattern != NO_PATTERN)
        {
            slot = (slot + 1) % SLOTS;
        }
        m_slots[slot] = {pattern, static_cast<u32>(nFirst << FIRST_SHIFT | (bFour ? FOUR_BIT : 0) | nCount)};
    }

    // The splits of pattern: those of the rest after each meld from the lowest value, in the
    // search's order, the meld in front.
    void List(u32 pattern, bool bFour)
    {
        // For three each of values 1, 2 and 3 (pattern 93) this lists pungs of 1, 2 and 3, then
        // three runs from 1; taking the pair of 1 first leaves a rest that only splits with a
        // second pair, so it adds nothing.
        const i32 nValue = LowestSuitValue(pattern);
        const i32 nHeld = SuitDigit(pattern, nValue);
        const u32 unit = SuitUnit(nValue);
        const std::size_t nFirst = m_decompositions.size();
        if (nHeld >= PUNG_TILES)
        {
            Prefix(HU_MELD_PUNG, nValue, pattern - PUNG_TILES * unit);
        }
        if (nHeld >= PAIR_TILES)
        {
            Prefix(HU_MELD_PAIR, nValue, pattern - PAIR_TILES * unit);
        }
        if (nValue <= SUIT_VALUES - 2 && SuitDigit(pattern, nValue + 1) > 0 &&
            SuitDigit(pattern, nValue + 2) > 0)
        {
            Prefix(HU_MELD_RUN, nValue, pattern - unit - SuitUnit(nValue + 1) - SuitUnit(nValue + 2));
        }
        if (m_decompositions.size() > nFirst)
        {
            Insert(pattern, nFirst, m_decompositions.size() - nFirst, bFour);
        }
    }

    void Prefix(u32 kind, i32 nValue, u32 rest)
    {
        const bool bPair = kind == HU_MELD_PAIR;
        const std::span<const SuitDecomposition> after = Get(rest, SplitMelds::WithoutKongs);
        // Kept as an index because push_back below may move the list's storage and leave the
        // span's pointer dangling; its size stays usable.
        const std::size_t nFrom =
            after.empty() ? 0 : static_cast<std::size_t>(after.data() - m_decompositions.data());
        for (std::size_t i = nFrom; i < nFrom + after.size(); ++i)
        {
            SuitDecomposition decomposition = m_decompositions[i];
            if (bPair && decomposition.HasPair())
            {
                continue;
            }
            // Shifts from the back so that no meld is overwritten before it is copied. At most 14
            // tiles with one pair make five melds, so the rest has at most four and index k stays
            // in the arrays.
            for (i32 k = decomposition.nMelds; k > 0; --k)
            {
                decomposition.aKinds[k] = decomposition.aKinds[k - 1];
                decomposition.aValues[k] = decomposition.aValues[k - 1];
            }
            decomposition.aKinds[0] = static_cast<u8>(kind);
            decomposition.aValues[0] = static_cast<u8>(nValue);
            ++decomposition.nMelds;
            // Repeated runs share a bit: three runs from 1 give runStarts 0x2 while nMelds is 3.
            const auto bit = static_cast<u16>(1u << nValue);
            if (kind == HU_MELD_RUN)
            {
                decomposition.runStarts |= bit;
            }
            else
            {
                decomposition.setValues |= bit;
            }
            if (bPair)
            {
                decomposition.nPairValue = nValue;
            }
            m_decompositions.push_back(decomposition);
        }
    }

    std::vector<Slot> m_slots;
    // Splits of one pattern lie side by side, since List finishes one pattern before the next
    // begins; Get relies on this.
    std::vector<SuitDecomposition> m_decompositions;
};

const SuitDecompositionTable& Table()
{
    // Building calls CanSuitPatternSplit, which must not call back into this table while it is
    // being initialised.
    static const SuitDecompositionTable table;
    return table;
}

} // namespace

// The span points into the static table, so it stays valid after the call.
std::span<const SuitDecomposition> GetSuitDecompositions(u32 pattern, SplitMelds melds)
{
    return Table().Get(pattern, melds);
}
