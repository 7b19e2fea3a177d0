#pragma once

#include "host/Types.h"
#include "platform/comm/LevelTitleMap.h"

#include <array>

// Levels come from scores through a fixed threshold table; the stake from levels or silver.
constexpr int LEVEL_COUNT = 20;

// The score a level needs, before the table's level unit multiplies it.
constexpr std::array<i32, LEVEL_COUNT> LEVEL_SCORE_THRESHOLDS = {
    0,    10,   30,   60,    100,   200,   400,   640,   920,   1240,
    2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};

constexpr std::array<i32, LEVEL_COUNT> LEVEL_STAKE_MULTIPLIERS = {
    1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

// 0 for a score below 1; else the highest level whose threshold times unit the score reaches.
[[nodiscard]] int GetScoreLevel(i32 nScore, i32 nUnit);

// The stake multiplier of the level of the lowest of the n values.
[[nodiscard]] int GetStakeMultiplier(const i32* pValues, int nUnused, int n, i32 nUnit);

// 2^floor(log2 x) * (arg / 10 + 1), x being 1 when the lowest value is at most 100, else
// lowest / 100.
[[nodiscard]] int CalcStakeFromMinimum(const i32* pValues, int nArg, int n);

// Copies the title of the key to dst when the map holds it; 1 then, else 0 and dst untouched.
int LookupMapText(const LevelTitleMap& titles, i32 nKey, char (&szDest)[32]);
