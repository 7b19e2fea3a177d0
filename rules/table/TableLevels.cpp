/*
 * GetStakeMultiplier and CalcStakeFromMinimum both let the lowest of the given values decide, one
 * through the level tables, the other through a power of two; a null or empty list counts as 0.
 */
#include "rules/table/TableLevels.h"

#include "platform/comm/CommUtils.h"

#include <algorithm>
#include <cstring>

namespace
{

i32 LowestOf(const i32* pValues, int n)
{
    if (pValues == nullptr || n < 1)
        return 0;
    return *std::min_element(pValues, pValues + n);
}

} // namespace

int GetScoreLevel(i32 nScore, i32 nUnit)
{
    if (nScore < 1)
        return 0;
    // The product is taken in 64 bits so it cannot overflow; score 250 with unit 2 misses 400 but
    // reaches 200, level 4.
    for (int nLevel = LEVEL_COUNT - 1; nLevel >= 0; --nLevel)
    {
        if (i64{nScore} >= i64{LEVEL_SCORE_THRESHOLDS[static_cast<std::size_t>(nLevel)]} * nUnit)
            return nLevel;
    }
    return 0;
}

int GetStakeMultiplier(const i32* pValues, int /*nUnused*/, int n, i32 nUnit)
{
    return LEVEL_STAKE_MULTIPLIERS[static_cast<std::size_t>(GetScoreLevel(LowestOf(pValues, n), nUnit))];
}

int CalcStakeFromMinimum(const i32* pValues, int nArg, int n)
{
    const i32 nLowest = LowestOf(pValues, n);
    const int x = nLowest <= 100 ? 1 : nLowest / 100;
    // Lowest 750 gives x = 7, rounded down to 4; with nArg 25 the result is 4 * 3 = 12.
    return IntPow2(IntLog2(x)) * (nArg / 10 + 1);
}

int LookupMapText(const LevelTitleMap& titles, i32 nKey, char (&szDest)[32])
{
    const auto found = titles.find(nKey);
    if (found == titles.end())
        return 0;
    std::memcpy(szDest, found->second.szTitle, sizeof szDest);
    szDest[sizeof szDest - 1] = '\0';
    return 1;
}
