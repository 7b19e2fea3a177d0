/*
 * Draws share one engine, built and seeded on first use and used under its lock, so concurrent
 * callers take turns on a single sequence. The early returns come before the engine is touched.
 * The lock is not recursive, so code holding it must not call RandomBelow or another drawing
 * function.
 */
#include "rules/table/TableRandom.h"

#include "host/Clock.h"
#include "host/Random.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <random>
#include <span>

namespace
{

struct TableRandomSource
{
    TableRandomSource()
    {
        u32 seeds[8] = {};
        if (!host::FillRandomBytes(std::span<u8>(reinterpret_cast<u8*>(seeds), sizeof seeds)))
        {
            // The clock values replace only the first three words; the seed sequence then spreads
            // all eight over the engine's much larger state.
            seeds[0] = host::GetTickCount32();
            seeds[1] = static_cast<u32>(host::GetUnixTime());
            seeds[2] = static_cast<u32>(host::GetPerformanceCounter());
        }
        std::seed_seq sequence(std::begin(seeds), std::end(seeds));
        engine.seed(sequence);
    }

    std::mutex lock;
    std::mt19937 engine;
};

TableRandomSource& GetSource()
{
    static TableRandomSource source;
    return source;
}

} // namespace

int RandomBelow(int n)
{
    if (n < 1)
        return 0;
    TableRandomSource& source = GetSource();
    const std::lock_guard guard(source.lock);
    return std::uniform_int_distribution<int>(0, n - 1)(source.engine);
}

int RandomInRange(int lo, int hi)
{
    if (lo == hi)
        return hi;
    // The distribution needs its lower bound first, so (6, 1) draws from 1 to 6.
    if (hi < lo)
        std::swap(lo, hi);
    TableRandomSource& source = GetSource();
    const std::lock_guard guard(source.lock);
    return std::uniform_int_distribution<int>(lo, hi)(source.engine);
}

int RollDice(int& nDie1, int& nDie2, int /*nSeed*/)
{
    nDie1 = RandomBelow(6) + 1;
    nDie2 = RandomBelow(6) + 1;
    return 1;
}

int RandomPermutation(i32* pValues, int n, int /*nSeed*/)
{
    if (pValues == nullptr || n < 1)
        return 1;
    const std::span<i32> values(pValues, static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 0);
    TableRandomSource& source = GetSource();
    // Held for the whole shuffle, which draws from the engine repeatedly.
    const std::lock_guard guard(source.lock);
    std::shuffle(values.begin(), values.end(), source.engine);
    return 1;
}
