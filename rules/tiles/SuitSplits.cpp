#include "rules/tiles/SuitSplits.h"

#include <array>
#include <vector>

namespace
{

constexpr i32 SUIT_VALUES = 9;
// A suit's tiles as a number: the count of value v (0 to 4) is its digit v - 1 in base 5.
constexpr u32 COUNT_BASE = 5;
constexpr u32 SUIT_PATTERNS = 1953125; // 5^9
constexpr std::array<u32, SUIT_VALUES> DIGIT_UNITS = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
constexpr i32 MAX_PLAIN_COUNT = 4;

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
            for (std::size_t v = 0; ++digits[v] == COUNT_BASE; ++v)
            {
                digits[v] = 0;
            }
            Set(index, Judge(digits, index));
        }
    }

    [[nodiscard]] u8 Get(u32 index) const { return (m_entries[index / 2] >> ((index % 2) * 4)) & 0xF; }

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
        const u32 unit = DIGIT_UNITS[low];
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
            bits |= Get(index - unit - DIGIT_UNITS[low + 1] - DIGIT_UNITS[low + 2]);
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
    return face < FACE_HONOUR_FIRST ? DIGIT_UNITS[static_cast<std::size_t>(face % 10 - 1)] : 1;
}

} // namespace

void BuildSuitSplitTables()
{
    (void)Table();
}

int PlainHandSplits::PartOf(TileFace face)
{
    return face < FACE_HONOUR_FIRST ? face / 10 : SUITS + face - FACE_WIND_FIRST;
}

std::optional<PlainHandSplits> PlainHandSplits::Of(const TileCounts& counts, SplitMelds melds)
{
    // Counted without a branch per face, so that the loop runs on vectors: most hands asked
    // about are plain. A negative count compares as a large one.
    u32 nOutside = 0;
    for (std::size_t face = 0; face < counts.size(); ++face)
    {
        nOutside += static_cast<u32>(counts[face]) > static_cast<u32>(PLAIN_MAXIMA[face]) ? 1 : 0;
    }
    if (nOutside != 0)
    {
        return std::nullopt;
    }
    PlainHandSplits splits(melds);
    for (int nSuit = 0; nSuit < SUITS; ++nSuit)
    {
        u32 pattern = 0;
        for (std::size_t v = 0; v < SUIT_VALUES; ++v)
        {
            pattern +=
                static_cast<u32>(counts[static_cast<std::size_t>(nSuit * 10) + v + 1]) * DIGIT_UNITS[v];
        }
        splits.m_aPattern[nSuit] = pattern;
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
        ++splits.m_tally.anParts[static_cast<int>(splits.KindOf(splits.m_aSplits[nPart]))];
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
    --tally.anParts[static_cast<int>(KindOf(m_aSplits[nPart]))];
    ++tally.anParts[static_cast<int>(KindOf(Table().Get(m_aPattern[nPart] + UnitOf(face))))];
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
    --m_tally.anParts[static_cast<int>(KindOf(m_aSplits[state.nPart]))];
    ++m_tally.anParts[static_cast<int>(KindOf(state.splits))];
    m_aPattern[state.nPart] = state.pattern;
    m_aSplits[state.nPart] = state.splits;
}

PlainHandSplits::PartState PlainHandSplits::SetPattern(int nPart, u32 pattern)
{
    const PartState before{nPart, m_aPattern[nPart], m_aSplits[nPart]};
    m_aPattern[nPart] = pattern;
    m_aSplits[nPart] = Table().Get(pattern);
    --m_tally.anParts[static_cast<int>(KindOf(before.splits))];
    ++m_tally.anParts[static_cast<int>(KindOf(m_aSplits[nPart]))];
    return before;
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
    const i32 nPairOnly = tally.anParts[static_cast<int>(PartKind::PairOnly)];
    if (tally.anParts[static_cast<int>(PartKind::NoSplit)] != 0 || nPairOnly > 1)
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
        return nPairOnly == 1 || tally.anParts[static_cast<int>(PartKind::Either)] > 0;
    }
    return false;
}
