#include "rules/tiles/SuitSplits.h"

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitDecompositions.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr i32 MAX_PLAIN_COUNT = 4;
constexpr i32 KONG_TILES = 4;
constexpr i32 PUNG_TILES = 3;
constexpr i32 PAIR_TILES = 2;

// What one pattern allows, with and without kongs, with no pair and with exactly one.
constexpr u8 SETS_NO_PAIR = 0x1;
constexpr u8 SETS_ONE_PAIR = 0x2;
constexpr u8 MELDS_NO_PAIR = 0x4;
constexpr u8 MELDS_ONE_PAIR = 0x8;

// One nibble per pattern, under a megabyte, built once on first use; the build itself is a
// pass in pattern order, since taking tiles away always gives a smaller pattern.
class SuitSplitTable
{
public:
    SuitSplitTable() : m_entries((SUIT_PATTERNS + 1) / 2)
    {
        Set(0, SETS_NO_PAIR | MELDS_NO_PAIR);
        std::array<u32, SUIT_VALUES> digits{};
        for (u32 index = 1; index < SUIT_PATTERNS; ++index)
        {
            for (std::size_t v = 0; ++digits[v] == SUIT_COUNT_BASE; ++v)
            {
                digits[v] = 0;
            }
            Set(index, Judge(digits, index));
        }
    }

    [[nodiscard]] u8 Get(u32 index) const { return (m_entries[index / 2] >> ((index % 2) * 4)) & 0xF; }
    [[nodiscard]] std::span<const u8> Entries() const { return m_entries; }

private:
    void Set(u32 index, u8 bits) { m_entries[index / 2] |= static_cast<u8>(bits << ((index % 2) * 4)); }

    // The lowest tile of the pattern is in a kong, a pung, the pair or a run from it.
    [[nodiscard]] u8 Judge(const std::array<u32, SUIT_VALUES>& digits, u32 index) const
    {
        std::size_t low = 0;
        while (digits[low] == 0)
        {
            ++low;
        }
        const u32 n = digits[low];
        const u32 unit = SUIT_DIGIT_UNITS[low];
        u8 bits = 0;
        if (n == 4)
        {
            bits |= Get(index - 4 * unit) & (SETS_NO_PAIR | SETS_ONE_PAIR);
        }
        if (n >= 3)
        {
            bits |= Get(index - 3 * unit);
        }
        if (n >= 2)
        {
            const u8 rest = Get(index - 2 * unit);
            bits |= (rest & SETS_NO_PAIR) != 0 ? SETS_ONE_PAIR : 0;
            bits |= (rest & MELDS_NO_PAIR) != 0 ? MELDS_ONE_PAIR : 0;
        }
        if (low + 2 < SUIT_VALUES && digits[low + 1] > 0 && digits[low + 2] > 0)
        {
            bits |= Get(index - unit - SUIT_DIGIT_UNITS[low + 1] - SUIT_DIGIT_UNITS[low + 2]);
        }
        return bits;
    }

    std::vector<u8> m_entries;
};

const SuitSplitTable& Table()
{
    static const SuitSplitTable table;
    return table;
}

// The first splits with kongs of every pattern of at most SuitSplitLookup::LISTED_TILES tiles
// that splits, built in pattern order: a meld from the lowest value leaves a smaller pattern,
// whose first splits are found already.
class SuitFirstSplitTable
{
public:
    SuitFirstSplitTable() : m_slots(std::size_t{1} << SuitSplitLookup::SLOT_BITS)
    {
        for (SuitFirstSplits& slot : m_slots)
        {
            slot.key = SuitSplitLookup::EMPTY_SLOT;
        }
        const SuitSplitTable& table = Table();
        Insert({SUIT_SPLITS_NO_PAIR << SuitFirstSplits::PATTERN_BITS, 0, 0});
        std::array<u32, SUIT_VALUES> digits{};
        i32 nTiles = 0;
        for (u32 pattern = 1; pattern < SUIT_PATTERNS; ++pattern)
        {
            NextSuitPattern(digits, nTiles);
            if (nTiles <= SuitSplitLookup::LISTED_TILES &&
                (table.Get(pattern) & (SETS_NO_PAIR | SETS_ONE_PAIR)) != 0)
            {
                Insert(FirstSplitsOf(table, pattern));
            }
        }
    }

    [[nodiscard]] SuitSplitLookup Lookup() const { return SuitSplitLookup(Table().Entries(), m_slots); }

private:
    static constexpr u32 RUN_INDEX = 0;
    static constexpr u32 PUNG_INDEX = 1;
    static constexpr u32 PAIR_INDEX = 2;
    static constexpr u32 KONG_INDEX = 3;

    [[nodiscard]] const SuitFirstSplits& Find(u32 pattern) const
    {
        return *SuitSplitLookup(Table().Entries(), m_slots).Find(pattern);
    }

    // The meld in front of the rest's split.
    static u32 Prefix(u32 kindIndex, std::size_t value, u32 rest, bool bPair)
    {
        const u32 meld = kindIndex << SPLIT_VALUE_BITS | static_cast<u32>(value + 1);
        return meld | (rest & SPLIT_MELDS) << SPLIT_MELD_BITS | (rest & SPLIT_HAS_PAIR) |
               (bPair ? SPLIT_HAS_PAIR : 0);
    }

    // The lowest tile goes into a kong, a pung, the pair or a run from it, the first whose rest
    // still splits as asked; the pair only where one may be.
    [[nodiscard]] SuitFirstSplits FirstSplitsOf(const SuitSplitTable& table, u32 pattern) const
    {
        std::size_t low = 0;
        while (SuitDigit(pattern, static_cast<i32>(low) + 1) == 0)
        {
            ++low;
        }
        const i32 n = SuitDigit(pattern, static_cast<i32>(low) + 1);
        const u32 unit = SUIT_DIGIT_UNITS[low];
        const bool bRun = low + 2 < SUIT_VALUES && SuitDigit(pattern, static_cast<i32>(low) + 2) > 0 &&
                          SuitDigit(pattern, static_cast<i32>(low) + 3) > 0;
        const u32 runRest = bRun ? pattern - unit - SUIT_DIGIT_UNITS[low + 1] - SUIT_DIGIT_UNITS[low + 2] : 0;
        struct Try
        {
            bool bHeld;
            u32 kindIndex;
            u32 rest;
        };
        const Try tries[] = {{n == KONG_TILES, KONG_INDEX, pattern - KONG_TILES * unit},
                             {n >= PUNG_TILES, PUNG_INDEX, pattern - PUNG_TILES * unit},
                             {n >= PAIR_TILES, PAIR_INDEX, pattern - PAIR_TILES * unit},
                             {bRun, RUN_INDEX, runRest}};
        const u8 bits = table.Get(pattern);
        const u32 splits = ((bits & SETS_NO_PAIR) != 0 ? SUIT_SPLITS_NO_PAIR : 0) |
                           ((bits & SETS_ONE_PAIR) != 0 ? SUIT_SPLITS_ONE_PAIR : 0);
        SuitFirstSplits first{pattern | splits << SuitFirstSplits::PATTERN_BITS, 0, 0};
        bool bAny = false;
        bool bNoPair = false;
        for (const Try& t : tries)
        {
            if (!t.bHeld)
            {
                continue;
            }
            const u8 rest = table.Get(t.rest);
            if (t.kindIndex == PAIR_INDEX)
            {
                if (!bAny && (rest & SETS_NO_PAIR) != 0)
                {
                    first.any = Prefix(t.kindIndex, low, Find(t.rest).noPair, true);
                    bAny = true;
                }
                continue;
            }
            if (!bAny && (rest & (SETS_NO_PAIR | SETS_ONE_PAIR)) != 0)
            {
                first.any = Prefix(t.kindIndex, low, Find(t.rest).any, false);
                bAny = true;
            }
            if (!bNoPair && (rest & SETS_NO_PAIR) != 0)
            {
                first.noPair = Prefix(t.kindIndex, low, Find(t.rest).noPair, false);
                bNoPair = true;
            }
        }
        return first;
    }

    void Insert(const SuitFirstSplits& entry)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = SuitSplitLookup::SlotOf(entry.Pattern()) & mask;
        while (m_slots[slot].key != SuitSplitLookup::EMPTY_SLOT)
        {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = entry;
    }

    std::vector<SuitFirstSplits> m_slots;
};

const SuitFirstSplitTable& FirstSplitTable()
{
    static const SuitFirstSplitTable table;
    return table;
}

// The most tiles a plain hand holds of each face.
constexpr std::array<i32, TILE_FACE_SLOTS> PLAIN_MAXIMA = []
{
    std::array<i32, TILE_FACE_SLOTS> maxima{};
    for (TileFace face = 1; face <= FACE_DRAGON_LAST; ++face)
    {
        const bool bSuit = face % 10 != 0 && face < FACE_HONOUR_FIRST;
        maxima[static_cast<std::size_t>(face)] = bSuit || face >= FACE_WIND_FIRST ? MAX_PLAIN_COUNT : 0;
    }
    return maxima;
}();

// What one tile of a face weighs in its part's pattern.
constexpr u32 UnitOf(TileFace face)
{
    return face < FACE_HONOUR_FIRST ? SuitUnit(face % 10) : 1;
}

// What a table entry allows with the melds given: a split without the pair, one with it.
struct PatternSplits
{
    bool bNoPair = false;
    bool bOnePair = false;
};

PatternSplits SplitsOf(u8 bits, SplitMelds melds)
{
    const bool bKongs = melds == SplitMelds::WithKongs;
    return {(bits & (bKongs ? SETS_NO_PAIR : MELDS_NO_PAIR)) != 0,
            (bits & (bKongs ? SETS_ONE_PAIR : MELDS_ONE_PAIR)) != 0};
}

} // namespace

void BuildSuitSplitTables()
{
    (void)Table();
    (void)GetSuitSplitLookup();
    (void)GetSuitDecompositions(0);
}

const SuitSplitLookup& GetSuitSplitLookup()
{
    static const SuitSplitLookup lookup = FirstSplitTable().Lookup();
    return lookup;
}

bool CanSuitPatternSplit(u32 pattern, SplitMelds melds, SplitPair pair)
{
    const PatternSplits splits = SplitsOf(Table().Get(pattern), melds);
    switch (pair)
    {
    case SplitPair::None:
        return splits.bNoPair;
    case SplitPair::AtMostOne:
        return splits.bNoPair || splits.bOnePair;
    case SplitPair::ExactlyOne:
        return splits.bOnePair;
    }
    return false;
}

TileFace PlainHandSplits::FirstFaceOf(int nPart)
{
    return nPart < SUITS ? nPart * 10 + 1 : FACE_WIND_FIRST + nPart - SUITS;
}

int PlainHandSplits::PartOf(TileFace face)
{
    return face < FACE_HONOUR_FIRST ? face / 10 : SUITS + face - FACE_WIND_FIRST;
}

bool PlainHandSplits::IsTableFace(TileFace face)
{
    return IsCountsFace(face) && PLAIN_MAXIMA[static_cast<std::size_t>(face)] > 0;
}

bool PlainHandSplits::AreOnePart(std::span<const TileFace> faces)
{
    int nPart = -1;
    for (const TileFace face : faces)
    {
        if (face == FACE_NONE)
        {
            continue;
        }
        if (!IsTableFace(face) || (nPart >= 0 && PartOf(face) != nPart))
        {
            return false;
        }
        nPart = PartOf(face);
    }
    return true;
}

std::optional<PlainHandSplits> PlainHandSplits::Of(const TileCounts& counts, SplitMelds melds)
{
    // Counted without a branch per face, so that the loop runs on vectors: most hands asked
    // about are plain. A negative count compares as a large one.
    u32 nOutside = 0;
    u32 nTiles = 0;
    u32 nOdd = 0;
    for (std::size_t face = 0; face < counts.size(); ++face)
    {
        const auto n = static_cast<u32>(counts[face]);
        nOutside += n > static_cast<u32>(PLAIN_MAXIMA[face]) ? 1 : 0;
        nTiles += n;
        nOdd += n & 1;
    }
    if (nOutside != 0)
    {
        return std::nullopt;
    }
    PlainHandSplits splits(melds);
    splits.m_nTiles = static_cast<i32>(nTiles);
    splits.m_nOddFaces = static_cast<i32>(nOdd);
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
    {
        splits.m_aPattern[nSuit] = SuitPatternOf(counts, nSuit * 10);
    }
    // An honour makes no run: its face alone is a suit of one value.
    for (int nPart = SUITS; nPart < PARTS; ++nPart)
    {
        splits.m_aPattern[nPart] =
            static_cast<u32>(counts[static_cast<std::size_t>(FACE_WIND_FIRST + nPart - SUITS)]);
    }
    const SuitSplitTable& table = Table();
    for (int nPart = 0; nPart < PARTS; ++nPart)
    {
        splits.m_aSplits[nPart] = table.Get(splits.m_aPattern[nPart]);
        splits.m_tally.Add(splits.KindOf(splits.m_aSplits[nPart]));
    }
    return splits;
}

bool PlainHandSplits::CanSplit(SplitPair pair) const
{
    return Judge(m_tally, pair);
}

bool PlainHandSplits::CanSplitWith(TileFace face, SplitPair pair) const
{
    const int nPart = PartOf(face);
    Tally tally = m_tally;
    tally.Remove(KindOf(m_aSplits[nPart]));
    tally.Add(KindOf(Table().Get(m_aPattern[nPart] + UnitOf(face))));
    return Judge(tally, pair);
}

PlainHandSplits::PartState PlainHandSplits::Take(TileFace face, i32 n)
{
    const int nPart = PartOf(face);
    return SetPattern(nPart, m_aPattern[nPart] - static_cast<u32>(n) * UnitOf(face));
}

PlainHandSplits::PartState PlainHandSplits::Take(std::span<const TileFace> faces)
{
    int nPart = 0;
    u32 taken = 0;
    for (const TileFace face : faces)
    {
        if (face != FACE_NONE)
        {
            nPart = PartOf(face);
            taken += UnitOf(face);
        }
    }
    return SetPattern(nPart, m_aPattern[nPart] - taken);
}

void PlainHandSplits::Restore(const PartState& state)
{
    m_tally.Remove(KindOf(m_aSplits[state.nPart]));
    m_tally.Add(KindOf(state.splits));
    m_aPattern[state.nPart] = state.pattern;
    m_aSplits[state.nPart] = state.splits;
}

PlainHandSplits::PartState PlainHandSplits::SetPattern(int nPart, u32 pattern)
{
    const PartState before{nPart, m_aPattern[nPart], m_aSplits[nPart]};
    m_aPattern[nPart] = pattern;
    m_aSplits[nPart] = Table().Get(pattern);
    m_tally.Remove(KindOf(before.splits));
    m_tally.Add(KindOf(m_aSplits[nPart]));
    return before;
}

i32 PlainHandSplits::FirstSplit(std::span<SplitMeld> melds) const
{
    if (!CanSplit(SplitPair::AtMostOne))
    {
        return -1;
    }
    // What the parts from each on can make: all of them without the pair, or with exactly one.
    std::array<bool, PARTS + 1> abNoPair{};
    std::array<bool, PARTS + 1> abOnePair{};
    abNoPair[PARTS] = true;
    for (int nPart = PARTS - 1; nPart >= 0; --nPart)
    {
        const PatternSplits part = SplitsOf(m_aSplits[nPart], m_melds);
        abNoPair[nPart] = part.bNoPair && abNoPair[nPart + 1];
        abOnePair[nPart] = (part.bOnePair && abNoPair[nPart + 1]) || (part.bNoPair && abOnePair[nPart + 1]);
    }
    // Whether what is left of a part, and the parts after it, still split as the pair stands.
    const auto restSplits = [&](int nPart, const PatternSplits& part, bool bPairOpen)
    {
        const bool bNoPairAfter = abNoPair[static_cast<std::size_t>(nPart + 1)];
        const bool bOnePairAfter = abOnePair[static_cast<std::size_t>(nPart + 1)];
        if (!bPairOpen)
        {
            return part.bNoPair && bNoPairAfter;
        }
        return (part.bNoPair && (bNoPairAfter || bOnePairAfter)) || (part.bOnePair && bNoPairAfter);
    };
    SplitWalk walk{melds};
    walk.bPairOpen = true;
    for (int nPart = 0; nPart < PARTS; ++nPart)
    {
        const u32 pattern = m_aPattern[nPart];
        if (pattern == 0)
        {
            continue;
        }
        const auto partRestSplits = [&](u32 rest, bool bPairOpen)
        { return restSplits(nPart, SplitsOf(Table().Get(rest), m_melds), bPairOpen); };
        const auto emptyRestSplits = [&](bool bPairOpen) {
            return restSplits(nPart, PatternSplits{true, false}, bPairOpen);
        };
        if (!WalkListed(walk, nPart, pattern, emptyRestSplits) &&
            !WalkPart(walk, nPart, pattern, partRestSplits))
        {
            return -1;
        }
    }
    return walk.nMelds <= melds.size() ? static_cast<i32>(walk.nMelds) : -1;
}

void PlainHandSplits::SplitWalk::Add(u32 kind, TileFace face)
{
    if (nMelds < melds.size())
    {
        melds[nMelds] = {kind, face};
    }
    ++nMelds;
}

template <typename RestSplits>
bool PlainHandSplits::WalkListed(SplitWalk& walk, int nPart, u32 pattern, RestSplits restSplits) const
{
    // The first split whose pair leaves the other parts a split. The lists are a search's
    // without kongs, which meets a part's splits in the same order when it holds no four of a
    // value; they give none else, nor for a part of more tiles than are listed.
    for (const SuitDecomposition& split : GetSuitDecompositions(pattern, m_melds))
    {
        if (split.HasPair() && !walk.bPairOpen)
        {
            continue;
        }
        if (!restSplits(walk.bPairOpen && !split.HasPair()))
        {
            continue;
        }
        for (i32 i = 0; i < split.nMelds; ++i)
        {
            walk.Add(split.aKinds[i], FirstFaceOf(nPart) + split.aValues[i] - 1);
        }
        walk.bPairOpen = walk.bPairOpen && !split.HasPair();
        return true;
    }
    return false;
}

template <typename RestSplits>
bool PlainHandSplits::WalkPart(SplitWalk& walk, int nPart, u32 pattern, RestSplits restSplits) const
{
    // The counts as digits, one division by the constant base each.
    std::array<i32, SUIT_VALUES + 2> digits{};
    for (u32 rest = pattern, v = 0; rest != 0; rest /= SUIT_COUNT_BASE, ++v)
    {
        digits[v] = static_cast<i32>(rest % SUIT_COUNT_BASE);
    }
    for (std::size_t v = 0; pattern != 0; ++v)
    {
        const TileFace face = FirstFaceOf(nPart) + static_cast<TileFace>(v);
        const u32 unit = SUIT_DIGIT_UNITS[v];
        while (digits[v] > 0)
        {
            const i32 nHeld = digits[v];
            const u32 run =
                v + 2 < SUIT_VALUES ? unit + SUIT_DIGIT_UNITS[v + 1] + SUIT_DIGIT_UNITS[v + 2] : 0;
            if (m_melds == SplitMelds::WithKongs && nHeld == KONG_TILES &&
                restSplits(pattern - KONG_TILES * unit, walk.bPairOpen))
            {
                walk.Add(HU_MELD_KONG, face);
                digits[v] -= KONG_TILES;
                pattern -= KONG_TILES * unit;
            }
            else if (nHeld >= PUNG_TILES && restSplits(pattern - PUNG_TILES * unit, walk.bPairOpen))
            {
                walk.Add(HU_MELD_PUNG, face);
                digits[v] -= PUNG_TILES;
                pattern -= PUNG_TILES * unit;
            }
            else if (walk.bPairOpen && nHeld >= PAIR_TILES && restSplits(pattern - PAIR_TILES * unit, false))
            {
                walk.Add(HU_MELD_PAIR, face);
                digits[v] -= PAIR_TILES;
                pattern -= PAIR_TILES * unit;
                walk.bPairOpen = false;
            }
            else if (run != 0 && digits[v + 1] > 0 && digits[v + 2] > 0 &&
                     restSplits(pattern - run, walk.bPairOpen))
            {
                walk.Add(HU_MELD_RUN, face);
                --digits[v];
                --digits[v + 1];
                --digits[v + 2];
                pattern -= run;
            }
            else
            {
                return false;
            }
        }
    }
    return true;
}

PlainHandSplits::PartKind PlainHandSplits::KindOf(u8 splits) const
{
    // Per set of melds, what each of the 16 values of a table entry makes of its part.
    static constexpr auto KINDS = []
    {
        std::array<std::array<PartKind, 16>, 2> kinds{};
        for (u8 bits = 0; bits < 16; ++bits)
        {
            for (std::size_t nSet = 0; nSet < 2; ++nSet)
            {
                const bool bNoPair = (bits & (nSet == 0 ? SETS_NO_PAIR : MELDS_NO_PAIR)) != 0;
                const bool bOnePair = (bits & (nSet == 0 ? SETS_ONE_PAIR : MELDS_ONE_PAIR)) != 0;
                kinds[nSet][bits] = bNoPair ? (bOnePair ? PartKind::Either : PartKind::NoPairOnly)
                                            : (bOnePair ? PartKind::PairOnly : PartKind::NoSplit);
            }
        }
        return kinds;
    }();
    return KINDS[m_melds == SplitMelds::WithKongs ? 0 : 1][splits & 0xF];
}

// Every part splits, at most one of them only with the pair; exactly one pair needs such a
// part, or one that splits either way.
bool PlainHandSplits::Judge(const Tally& tally, SplitPair pair)
{
    const i32 nPairOnly = tally.Count(PartKind::PairOnly);
    if (tally.Count(PartKind::NoSplit) != 0 || nPairOnly > 1)
    {
        return false;
    }
    switch (pair)
    {
    case SplitPair::None:
        return nPairOnly == 0;
    case SplitPair::AtMostOne:
        return true;
    case SplitPair::ExactlyOne:
        return nPairOnly == 1 || tally.Count(PartKind::Either) > 0;
    }
    return false;
}
