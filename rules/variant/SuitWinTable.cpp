#include "rules/variant/SuitWinTable.h"

#include "rules/tiles/SuitPatterns.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace
{

// A suit of a hand holds at most four melds and the pair; a hand at most 13 tiles before its
// winning tile.
constexpr int MAX_SUIT_MELDS = 4;
constexpr i32 TILES_BEFORE_WIN = 13;
constexpr i32 FACE_COPIES = 4;
// The melds a split is made of: the runs from 1 to 7, then the pungs of 1 to 9.
constexpr int RUN_KINDS = 7;
constexpr int MELD_KINDS = RUN_KINDS + SUIT_VALUES;

// One split as the rows read it: the counts per value (1-9) it takes, the values its runs start
// from and of its pungs and pair (bit v), and the pair's value (0 for none).
struct Split
{
    std::array<i32, SUIT_VALUES + 1> anCounts{};
    u32 runStarts = 0;
    u32 setValues = 0;
    i32 nPairValue = 0;
};

// Every shape above one of a set's, in each byte of the word at once.
constexpr u64 UpClosed(u64 sets)
{
    sets |= (sets & 0x5555555555555555ull) << 1;
    sets |= (sets & 0x3333333333333333ull) << 2;
    sets |= (sets & 0x0F0F0F0F0F0F0F0Full) << 4;
    return sets;
}

// What the builder gathers per pattern before the sets are closed and shared.
struct Gathered
{
    u32 pattern = 0;
    u64 own = 0;
    std::array<u64, SuitWinTable::VALUES> aAdded{};
};

class CTableBuilder
{
public:
    // Every split of at most four melds and one pair, each once: the melds in rising order of
    // kind.
    std::vector<Gathered> Gather()
    {
        m_slots.assign(GATHER_SLOTS, {NONE, 0});
        m_gathered.reserve(GATHER_SLOTS * 3 / 5);
        Split split;
        AddMelds(split, 0, 0);
        return std::move(m_gathered);
    }

private:
    static constexpr u32 NONE = 0xFFFFFFFF;
    // Slots for the patterns gathered, some seventy thousand; an array over all patterns would
    // cost more to clear than the gathering.
    static constexpr u32 GATHER_SLOT_BITS = 17;
    static constexpr std::size_t GATHER_SLOTS = std::size_t{1} << GATHER_SLOT_BITS;

    struct Slot
    {
        u32 pattern;
        u32 nIndex;
    };

    Gathered& At(u32 pattern)
    {
        std::size_t slot = (pattern * 2654435761u) >> (32 - GATHER_SLOT_BITS);
        while (m_slots[slot].pattern != pattern && m_slots[slot].pattern != NONE)
            slot = (slot + 1) % GATHER_SLOTS;
        if (m_slots[slot].pattern == NONE)
        {
            m_slots[slot] = {pattern, static_cast<u32>(m_gathered.size())};
            m_gathered.push_back({pattern});
        }
        return m_gathered[m_slots[slot].nIndex];
    }

    void AddMelds(Split& split, int nFirstKind, int nMelds)
    {
        Record(split);
        if (nMelds == MAX_SUIT_MELDS)
            return;
        for (int nKind = nFirstKind; nKind < MELD_KINDS; ++nKind)
        {
            Split more = split;
            if (nKind < RUN_KINDS)
            {
                for (int i = 0; i < 3; ++i)
                    ++more.anCounts[static_cast<std::size_t>(nKind + 1 + i)];
                more.runStarts |= 1u << (nKind + 1);
            }
            else
            {
                more.anCounts[static_cast<std::size_t>(nKind - RUN_KINDS + 1)] += 3;
                more.setValues |= 1u << (nKind - RUN_KINDS + 1);
            }
            AddMelds(more, nKind, nMelds + 1);
        }
    }

    // The melds alone, and with each pair.
    void Record(const Split& melds)
    {
        RecordSplit(melds);
        for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
        {
            Split split = melds;
            split.anCounts[static_cast<std::size_t>(nValue)] += 2;
            split.setValues |= 1u << nValue;
            split.nPairValue = nValue;
            RecordSplit(split);
        }
    }

    // The split is the suit's own when it holds at most four of a value, and the winning tile's
    // of each value it holds, taken off; with five of a value, only a tile of that value is
    // the fifth.
    void RecordSplit(const Split& split)
    {
        i32 nTiles = 0;
        int nFives = 0;
        i32 nFiveValue = 0;
        for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
        {
            const i32 n = split.anCounts[static_cast<std::size_t>(nValue)];
            if (n > FACE_COPIES + 1)
                return;
            nTiles += n;
            nFives += n > FACE_COPIES ? 1 : 0;
            nFiveValue = n > FACE_COPIES ? nValue : nFiveValue;
        }
        if (nFives > 1)
            return;
        const u32 shape = SuitShapeOf(split.runStarts, split.setValues);
        const u32 pairLane = split.nPairValue != 0 ? 8 : 0;
        // Five of a value have no pattern; their digit carries into the next value.
        u32 pattern = 0;
        for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
            pattern += static_cast<u32>(split.anCounts[static_cast<std::size_t>(nValue)]) * SuitUnit(nValue);
        if (nFives == 0 && nTiles <= TILES_BEFORE_WIN)
            At(pattern).own |= u64{1} << (pairLane + shape);
        for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
        {
            if (split.anCounts[static_cast<std::size_t>(nValue)] == 0 ||
                (nFives != 0 && nValue != nFiveValue))
                continue;
            const u32 lane = SuitWaitOf(split.runStarts, split.nPairValue, nValue) * 16 + pairLane;
            At(pattern - SuitUnit(nValue)).aAdded[static_cast<std::size_t>(nValue - 1)] |= u64{1}
                                                                                           << (lane + shape);
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Gathered> m_gathered;
};

} // namespace

SuitWinTable::SuitWinTable()
{
    const std::vector<Gathered> gathered = CTableBuilder().Gather();
    // Not quite half the slots free, so that a probe seldom leaves its cache line.
    const std::size_t nSlots = std::bit_ceil(gathered.size() + gathered.size() / 2);
    m_nMask = nSlots - 1;
    m_nShift = 32 - static_cast<u32>(std::countr_zero(nSlots));
    m_entries.assign(nSlots, Entry{EMPTY_SLOT, 0, {}});
    static_assert(SUIT_PATTERNS <= PATTERN_MASK);
    m_nEntries = gathered.size();
    // No pattern is all ones, and the empty entry wins with no value.
    m_empty.key = PATTERN_MASK;
    // The winning sets shared, index 0 the empty one.
    m_added.push_back(0);
    for (const Gathered& sets : gathered)
    {
        Entry entry;
        entry.key = sets.pattern;
        entry.own = static_cast<SuitShapeSets>(UpClosed(sets.own));
        for (std::size_t v = 0; v < VALUES; ++v)
        {
            const u64 added = UpClosed(sets.aAdded[v]);
            auto it = std::find(m_added.begin(), m_added.end(), added);
            if (it == m_added.end())
                it = m_added.insert(it, added);
            entry.aAdded[v] = static_cast<u8>(it - m_added.begin());
            entry.key |= added != 0 ? 1u << (PATTERN_BITS + v) : 0;
        }
        std::size_t slot = SlotOf(sets.pattern);
        while (m_entries[slot].key != EMPTY_SLOT)
            slot = (slot + 1) & m_nMask;
        m_entries[slot] = entry;
    }
}

const SuitWinTable& GetSuitWinTable()
{
    static const SuitWinTable table;
    return table;
}
