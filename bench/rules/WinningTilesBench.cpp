#include "rules/variant/VariantTable.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{

// 13-tile hands as the views judge them: ready with one, two and nine waits, seven pairs
// waiting, and hands that are not ready.
const std::vector<std::vector<TileFace>> HANDS = {
    {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29},  {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 29, 29},
    {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9},         {2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8},
    {1, 3, 5, 7, 9, 11, 13, 15, 21, 23, 25, 27, 29}, {11, 12, 13, 13, 14, 15, 15, 16, 17, 21, 21, 22, 23},
    {1, 1, 2, 2, 3, 3, 14, 14, 15, 15, 16, 16, 29},  {2, 3, 4, 4, 5, 6, 12, 12, 12, 13, 14, 27, 28},
};

TileCounts CountsOf(const std::vector<TileFace>& faces)
{
    TileCounts counts{};
    for (TileFace face : faces)
        ++counts[static_cast<std::size_t>(face)];
    return counts;
}

// One call per hand per pass on the views' temporary table (fan minimum 0, cap 20).
void BM_FindWinningTiles(benchmark::State& state)
{
    CVariantTable table;
    table.SetFanMinimum(0);
    table.SetFanCap(CVariantTable::FAN_CAP_VIEWS);
    std::vector<TileCounts> hands;
    for (const auto& hand : HANDS)
        hands.push_back(CountsOf(hand));
    std::vector<TileId> tiles;
    i64 nWaits = 0;
    for (auto _ : state)
    {
        for (const TileCounts& counts : hands)
        {
            table.SetSeatCounts(0, counts);
            tiles.clear();
            HuResult best;
            benchmark::DoNotOptimize(table.FindWinningTiles(0, &best, &tiles, 0));
            nWaits += static_cast<i64>(tiles.size());
        }
    }
    const auto nCalls = static_cast<i64>(state.iterations()) * static_cast<i64>(hands.size());
    state.SetItemsProcessed(nCalls);
    state.counters["calls_per_second"] =
        benchmark::Counter(static_cast<double>(nCalls), benchmark::Counter::kIsRate);
    state.counters["waits_per_pass"] = static_cast<double>(nWaits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindWinningTiles);

// The same with a temporary built for every call, as the views do.
void BM_FindWinningTilesFreshTable(benchmark::State& state)
{
    const TileCounts counts = CountsOf(HANDS[1]);
    for (auto _ : state)
    {
        CVariantTable table;
        table.SetFanMinimum(0);
        table.SetFanCap(CVariantTable::FAN_CAP_VIEWS);
        table.SetSeatCounts(0, counts);
        std::vector<TileId> tiles;
        HuResult best;
        benchmark::DoNotOptimize(table.FindWinningTiles(0, &best, &tiles, 0));
    }
    state.counters["calls_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindWinningTilesFreshTable);

} // namespace
