#pragma once

#include "host/Types.h"

#include <type_traits>

// The result of one game and the history of the last rounds' scores.

constexpr u32 MAX_SEATS = 8;

// 108 words; the arrays are indexed by chair.
struct GameResultRecord
{
    u32 nUnused0[2] = {};
    u32 nEntryCount = 0; // match mode: the server records it covers
    u32 nUnused3[21] = {};
    i32 nScoreBase[MAX_SEATS] = {};
    i32 nSilverBase[MAX_SEATS] = {};
    i32 nScoreChange[MAX_SEATS] = {};
    i32 nSilverChange[MAX_SEATS] = {};
    u32 nUnused56[8] = {};
    u32 nLevelIndex[MAX_SEATS] = {};
    char szLevelName[MAX_SEATS][16] = {};
    u32 nUnused104 = 0;
    u32 nKeepMask = 0; // bit n: leave chair n unchanged
    u32 nUnused106[2] = {};
};
static_assert(sizeof(GameResultRecord) == 108 * 4 && std::is_trivially_copyable_v<GameResultRecord>);

constexpr u32 ROUND_HISTORY_GAMES = 30;

// The scores of the last 30 games per chair (slot = game count mod 30) and the running totals.
struct RoundHistory
{
    i32 nScores[MAX_SEATS][ROUND_HISTORY_GAMES] = {};
    i32 nTotals[MAX_SEATS] = {};
    u32 nGameCount = 0;
};
static_assert(std::is_trivially_copyable_v<RoundHistory>);
