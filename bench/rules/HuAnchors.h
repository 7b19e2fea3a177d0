#pragma once

#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/TileTypes.h"

#include <array>
#include <cstddef>
#include <vector>

// The two simple ways of judging a hand without jokers that the hu checks are measured
// against, written here on their own so that the rule library's speed work cannot flatter
// them: an exact per-suit table, one byte per suit pattern built at start-up, and a plain
// recursion over each suit's counts. Both answer only whether a hand wins, a split into melds
// and one pair or seven pairs, which is the least that the hu checks work out.

namespace hu_anchor
{

inline constexpr std::size_t SUITS = 3;
inline constexpr TileFace HONOUR_FIRST = 31;
inline constexpr TileFace HONOUR_LAST = 37;
inline constexpr i32 FULL_HAND = 14;
// The rules read six pairs, a hand two tiles short, as seven pairs too.
inline constexpr i32 HAND_LESS_PAIR = 12;

// Which melds a split may use: the tile library's decomposition makes kongs, the variant's hu
// search does not.
enum class Melds
{
    WithKongs,
    WithoutKongs,
};

// What a suit (or an honour's count) makes: melds alone, melds and the pair.
inline constexpr u8 NO_PAIR = 0x1;
inline constexpr u8 ONE_PAIR = 0x2;

// One byte per pattern and per set of melds: bits 0-1 with kongs, bits 2-3 without.
class ExactSuitTable
{
public:
    ExactSuitTable() : m_entries(SUIT_PATTERNS)
    {
        m_entries[0] = NO_PAIR | NO_PAIR << 2;
        std::array<u32, SUIT_VALUES> digits{};
        for (u32 index = 1; index < SUIT_PATTERNS; ++index)
        {
            for (std::size_t v = 0; ++digits[v] == SUIT_COUNT_BASE; ++v)
                digits[v] = 0;
            m_entries[index] = Judge(digits, index);
        }
    }

    [[nodiscard]] u8 Get(u32 pattern, Melds melds) const
    {
        return melds == Melds::WithKongs ? m_entries[pattern] & 0x3 : m_entries[pattern] >> 2;
    }

private:
    // The lowest tile is in a kong, a pung, the pair or a run from it; every smaller pattern is
    // judged already.
    [[nodiscard]] u8 Judge(const std::array<u32, SUIT_VALUES>& digits, u32 index) const
    {
        std::size_t low = 0;
        while (digits[low] == 0)
            ++low;
        const u32 unit = SUIT_DIGIT_UNITS[low];
        u8 bits = 0;
        if (digits[low] == 4)
            bits |= m_entries[index - 4 * unit] & 0x3;
        if (digits[low] >= 3)
            bits |= m_entries[index - 3 * unit];
        if (digits[low] >= 2)
            bits |= (m_entries[index - 2 * unit] & (NO_PAIR | NO_PAIR << 2)) << 1;
        if (low + 2 < SUIT_VALUES && digits[low + 1] > 0 && digits[low + 2] > 0)
            bits |= m_entries[index - unit - SUIT_DIGIT_UNITS[low + 1] - SUIT_DIGIT_UNITS[low + 2]];
        return bits;
    }

    std::vector<u8> m_entries;
};

inline const ExactSuitTable& Table()
{
    static const ExactSuitTable table;
    return table;
}

// What an honour's count makes: none, a pung, a kong (with kongs) or the pair.
[[nodiscard]] constexpr u8 HonourSplits(i32 n, Melds melds)
{
    switch (n)
    {
    case 0:
    case 3:
        return NO_PAIR;
    case 2:
        return ONE_PAIR;
    case 4:
        return melds == Melds::WithKongs ? NO_PAIR : 0;
    default:
        return 0;
    }
}

// Folds one part's splits into the hand's so far: bit 0 every part without the pair, bit 1
// exactly one with it.
[[nodiscard]] constexpr u8 Combine(u8 hand, u8 part)
{
    const u8 noPair = hand & part & NO_PAIR;
    const bool bOnePair = ((hand & NO_PAIR) != 0 && (part & ONE_PAIR) != 0) ||
                          ((hand & ONE_PAIR) != 0 && (part & NO_PAIR) != 0);
    return static_cast<u8>(noPair | (bOnePair ? ONE_PAIR : 0));
}

[[nodiscard]] inline i32 CountTiles(const TileCounts& counts)
{
    i32 nTiles = 0;
    for (const i32 n : counts)
        nTiles += n;
    return nTiles;
}

[[nodiscard]] constexpr bool IsSevenPairsSize(i32 nTiles)
{
    return nTiles == FULL_HAND || nTiles == HAND_LESS_PAIR;
}

// Seven pairs: every count even (a four of a kind is two pairs).
[[nodiscard]] inline bool IsSevenPairs(const TileCounts& counts, i32 nTiles)
{
    u32 nOdd = 0;
    for (const i32 n : counts)
        nOdd |= static_cast<u32>(n) & 1;
    return IsSevenPairsSize(nTiles) && nOdd == 0;
}

[[nodiscard]] inline u8 HonoursSplits(const TileCounts& counts, Melds melds)
{
    u8 hand = NO_PAIR;
    for (TileFace face = HONOUR_FIRST; face <= HONOUR_LAST; ++face)
        hand = Combine(hand, HonourSplits(counts[static_cast<std::size_t>(face)], melds));
    return hand;
}

// A hand of suit and honour tiles, at most four of a face, with the winning tile in it.
[[nodiscard]] inline bool IsWinByTable(const TileCounts& counts, Melds melds)
{
    const ExactSuitTable& table = Table();
    u8 hand = HonoursSplits(counts, melds);
    for (std::size_t suit = 0; suit < SUITS; ++suit)
        hand = Combine(hand, table.Get(SuitPatternOf(counts, static_cast<TileFace>(suit * 10)), melds));
    return (hand & ONE_PAIR) != 0 || IsSevenPairs(counts, CountTiles(counts));
}

// Whether the counts of one suit (values 1-9 at digits[1..9]) split, the lowest tile first.
[[nodiscard]] inline bool SplitsByRecursion(std::array<i32, SUIT_VALUES + 3>& digits, std::size_t low,
                                            bool bPair, Melds melds)
{
    while (low <= static_cast<std::size_t>(SUIT_VALUES) && digits[low] == 0)
        ++low;
    if (low > static_cast<std::size_t>(SUIT_VALUES))
        return !bPair;
    bool bSplits = false;
    const auto tryTaking = [&](std::size_t value, i32 n, bool bPairLeft)
    {
        digits[value] -= n;
        bSplits = SplitsByRecursion(digits, low, bPairLeft, melds);
        digits[value] += n;
        return bSplits;
    };
    if (melds == Melds::WithKongs && digits[low] == 4 && tryTaking(low, 4, bPair))
        return true;
    if (digits[low] >= 3 && tryTaking(low, 3, bPair))
        return true;
    if (bPair && digits[low] >= 2 && tryTaking(low, 2, false))
        return true;
    if (digits[low + 1] > 0 && digits[low + 2] > 0)
    {
        --digits[low];
        --digits[low + 1];
        --digits[low + 2];
        bSplits = SplitsByRecursion(digits, low, bPair, melds);
        ++digits[low];
        ++digits[low + 1];
        ++digits[low + 2];
    }
    return bSplits;
}

[[nodiscard]] inline u8 SuitSplitsByRecursion(const TileCounts& counts, std::size_t suit, Melds melds)
{
    std::array<i32, SUIT_VALUES + 3> digits{};
    for (std::size_t v = 1; v <= static_cast<std::size_t>(SUIT_VALUES); ++v)
        digits[v] = counts[suit * 10 + v];
    u8 bits = 0;
    bits |= SplitsByRecursion(digits, 1, false, melds) ? NO_PAIR : 0;
    bits |= SplitsByRecursion(digits, 1, true, melds) ? ONE_PAIR : 0;
    return bits;
}

[[nodiscard]] inline bool IsWinByRecursion(const TileCounts& counts, Melds melds)
{
    u8 hand = HonoursSplits(counts, melds);
    for (std::size_t suit = 0; suit < SUITS; ++suit)
        hand = Combine(hand, SuitSplitsByRecursion(counts, suit, melds));
    return (hand & ONE_PAIR) != 0 || IsSevenPairs(counts, CountTiles(counts));
}

// The winning-tile question as these two answer it: which of the 27 suit faces, added to a
// hand, make it win without kongs; bit i for the i-th suit face in face order. A face the hand
// holds four of is no candidate: there is no fifth tile.
enum class Judge
{
    Table,
    Recursion,
};

[[nodiscard]] inline u32 WinningFaces(const TileCounts& hand, Judge judge)
{
    constexpr Melds MELDS = Melds::WithoutKongs;
    const i32 nTiles = CountTiles(hand) + 1;
    // Each suit judged as it is, so that a candidate judges its own suit only.
    std::array<u32, SUITS> patterns{};
    std::array<u8, SUITS> splits{};
    for (std::size_t suit = 0; suit < SUITS; ++suit)
    {
        patterns[suit] = SuitPatternOf(hand, static_cast<TileFace>(suit * 10));
        splits[suit] = judge == Judge::Table ? Table().Get(patterns[suit], MELDS)
                                             : SuitSplitsByRecursion(hand, suit, MELDS);
    }
    const u8 honours = HonoursSplits(hand, MELDS);
    u32 nOdd = 0;
    for (const i32 n : hand)
        nOdd += static_cast<u32>(n) & 1;
    u32 faces = 0;
    TileCounts counts = hand;
    for (std::size_t suit = 0; suit < SUITS; ++suit)
    {
        u8 others = honours;
        for (std::size_t other = 0; other < SUITS; ++other)
            others = other == suit ? others : Combine(others, splits[other]);
        for (i32 v = 1; v <= SUIT_VALUES; ++v)
        {
            const std::size_t face = suit * 10 + static_cast<std::size_t>(v);
            if (hand[face] >= 4)
                continue;
            u8 part = 0;
            if (judge == Judge::Table)
            {
                part = Table().Get(patterns[suit] + SuitUnit(v), MELDS);
            }
            else
            {
                ++counts[face];
                part = SuitSplitsByRecursion(counts, suit, MELDS);
                --counts[face];
            }
            // Seven pairs: the candidate evens the hand's one odd face.
            const bool bSevenPairs = IsSevenPairsSize(nTiles) && nOdd == 1 && (hand[face] & 1) != 0;
            if ((Combine(others, part) & ONE_PAIR) != 0 || bSevenPairs)
                faces |= 1u << (suit * SUIT_VALUES + static_cast<std::size_t>(v) - 1);
        }
    }
    return faces;
}

} // namespace hu_anchor
