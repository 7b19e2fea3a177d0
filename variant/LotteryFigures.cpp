/*
 * Turns the counts words into the board's figures, working in 64 bits and clamping on the way out.
 */
#include "variant/LotteryFigures.h"

#include <algorithm>
#include <limits>

namespace
{

// The words of a counts block.
constexpr int GRANTED = 2;
constexpr int COST = 3;
constexpr int COLLECTED = 5;
constexpr int USED = 6;

[[nodiscard]] i32 Held(i64 nValue)
{
    return static_cast<i32>(
        std::clamp<i64>(nValue, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()));
}

} // namespace

LotteryFigures DeriveLotteryFigures(const LotteryCountsRecord& counts)
{
    const auto word = [&](int nIndex) { return static_cast<i64>(counts.aWords[nIndex]); };
    const i64 nRemaining = word(GRANTED) - word(USED);
    const i64 nCost = word(COST);
    // Cost 10, granted 5, used 2, collected 45: 45 - 20 = 25 is under the cap of 30, so 25 is
    // available and pays for 2 draws.
    const i64 nAvailable = std::min(word(COLLECTED) - nCost * word(USED), nCost * nRemaining);
    LotteryFigures figures;
    figures.nRemaining = Held(nRemaining);
    figures.nAvailable = Held(nAvailable);
    figures.nCost = counts.aWords[COST];
    // Guards the division; otherwise the defaults stand.
    if (nCost > 0)
    {
        figures.nDrawsNow = Held(nAvailable / nCost);
        figures.bReady = nAvailable >= nCost;
    }
    return figures;
}
