#include "bench/rules/PathRatios.h"
#include "rules/variant/VariantTable.h"
#include "tests/rules/tiles/HandSamples.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Path = CVariantTable::HuSearchPath;

// 13-tile hands as the views judge them: ready with one, two and nine waits, seven pairs
// waiting, and hands that are not ready.
const std::vector<std::vector<TileFace>> HANDS = {
    {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29},  {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 29, 29},
    {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9},         {2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8},
    {1, 3, 5, 7, 9, 11, 13, 15, 21, 23, 25, 27, 29}, {11, 12, 13, 13, 14, 15, 15, 16, 17, 21, 21, 22, 23},
    {1, 1, 2, 2, 3, 3, 14, 14, 15, 15, 16, 16, 29},  {2, 3, 4, 4, 5, 6, 12, 12, 12, 13, 14, 27, 28},
};

constexpr i32 READY_HANDS = 10000;

std::vector<TileCounts> BenchmarkHands()
{
    std::vector<TileCounts> hands;
    for (const auto& hand : HANDS)
    {
        TileCounts counts{};
        for (TileFace face : hand)
            ++counts[static_cast<std::size_t>(face)];
        hands.push_back(counts);
    }
    return hands;
}

// Ready hands of the three suits, the same ones every run.
std::vector<TileCounts> RandomReadyHands()
{
    constexpr TileFace BASES[] = {0, 10, 20};
    HandSampler sampler(2024);
    std::vector<TileCounts> hands;
    for (i32 i = 0; i < READY_HANDS; ++i)
        hands.push_back(sampler.DrawReadyHand(BASES).counts);
    return hands;
}

void SetUpTemporary(CVariantTable& table, Path path)
{
    table.SetFanMinimum(0);
    table.SetFanCap(CVariantTable::FAN_CAP_VIEWS);
    table.SetHuSearchPath(path);
}

// One call per hand per pass on the views' temporary table (fan minimum 0, cap 20).
void FindOnHands(benchmark::State& state, const std::vector<TileCounts>& hands, Path path)
{
    CVariantTable table;
    SetUpTemporary(table, path);
    std::vector<TileId> tiles;
    i64 nCalls = 0;
    for (auto _ : state)
    {
        const TileCounts& counts = hands[static_cast<std::size_t>(nCalls++ % static_cast<i64>(hands.size()))];
        table.SetSeatCounts(0, counts);
        tiles.clear();
        HuResult best;
        benchmark::DoNotOptimize(table.FindWinningTiles(0, &best, &tiles, 0));
        benchmark::DoNotOptimize(tiles.data());
    }
    CountPerSecond(state, static_cast<double>(nCalls));
}

// The same with a temporary built for every call, as the views do.
void FindOnFreshTable(benchmark::State& state, const TileCounts& counts, Path path)
{
    for (auto _ : state)
    {
        CVariantTable table;
        SetUpTemporary(table, path);
        table.SetSeatCounts(0, counts);
        std::vector<TileId> tiles;
        HuResult best;
        benchmark::DoNotOptimize(table.FindWinningTiles(0, &best, &tiles, 0));
    }
    CountPerSecond(state, static_cast<double>(state.iterations()));
}

void RegisterPairs()
{
    static const std::vector<TileCounts> benchmarkHands = BenchmarkHands();
    static const std::vector<TileCounts> readyHands = RandomReadyHands();
    for (const auto& [pszPath, path] :
         {std::pair{"reference", Path::Reference}, std::pair{"fast", Path::Fast}})
    {
        const std::string suffix = std::string("/") + pszPath;
        benchmark::RegisterBenchmark(("FindWinningTiles/benchmark hands" + suffix).c_str(),
                                     [path](benchmark::State& state)
                                     { FindOnHands(state, benchmarkHands, path); });
        benchmark::RegisterBenchmark(("FindWinningTiles/10000 random ready hands" + suffix).c_str(),
                                     [path](benchmark::State& state)
                                     { FindOnHands(state, readyHands, path); });
        benchmark::RegisterBenchmark(("FindWinningTiles/fresh table, two waits" + suffix).c_str(),
                                     [path](benchmark::State& state)
                                     { FindOnFreshTable(state, benchmarkHands[1], path); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterPairs();
    return RunWithPathRatios(argc, argv);
}
