#pragma once

#include "rules/tiles/TileTypes.h"

#include <array>

// A suit's tiles as one number, the index of the suit tables: the count (0 to 4) of value v is
// its digit v - 1 in base 5. An honour face is a suit of one value: its pattern is its count.

inline constexpr i32 SUIT_VALUES = 9;
inline constexpr u32 SUIT_COUNT_BASE = 5;
inline constexpr u32 SUIT_PATTERNS = 1953125; // 5^9
inline constexpr std::array<u32, SUIT_VALUES> SUIT_DIGIT_UNITS = {1,    5,     25,    125,   625,
                                                                  3125, 15625, 78125, 390625};

// What one tile of a value (1-9) weighs in its suit's pattern.
[[nodiscard]] constexpr u32 SuitUnit(i32 nValue)
{
    return SUIT_DIGIT_UNITS[static_cast<std::size_t>(nValue - 1)];
}

// The count of a value (1-9) in a pattern.
[[nodiscard]] constexpr i32 SuitDigit(u32 pattern, i32 nValue)
{
    return static_cast<i32>(pattern / SuitUnit(nValue) % SUIT_COUNT_BASE);
}

// Steps a pattern's counts (value v's at digits[v - 1]) on to the next pattern's, and nTiles,
// their sum, with them: the tables' builders walk every pattern so, not dividing each index.
template <typename Digit, typename Count>
constexpr void NextSuitPattern(std::array<Digit, SUIT_VALUES>& digits, Count& nTiles)
{
    constexpr auto MOST = static_cast<Digit>(SUIT_COUNT_BASE - 1);
    for (Digit& digit : digits)
    {
        if (digit < MOST)
        {
            ++digit;
            ++nTiles;
            return;
        }
        digit = 0;
        nTiles -= static_cast<Count>(MOST);
    }
}

// The lowest value (1-9) a pattern holds, 0 for the empty one.
[[nodiscard]] constexpr i32 LowestSuitValue(u32 pattern)
{
    for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
    {
        if (SuitDigit(pattern, nValue) != 0)
        {
            return nValue;
        }
    }
    return 0;
}

// The pattern of the suit whose faces follow base (0, 10, 20); counts outside 0 to 4 are the
// caller's to refuse first.
[[nodiscard]] constexpr u32 SuitPatternOf(const TileCounts& counts, TileFace base)
{
    u32 pattern = 0;
    for (i32 nValue = 1; nValue <= SUIT_VALUES; ++nValue)
    {
        pattern += static_cast<u32>(counts[static_cast<std::size_t>(base + nValue)]) * SuitUnit(nValue);
    }
    return pattern;
}
