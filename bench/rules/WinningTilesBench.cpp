#include "bench/rules/HuAnchors.h"
#include "bench/rules/HuBenchSets.h"
#include "bench/rules/PathRatios.h"
#include "rules/tiles/SuitSplits.h"
#include "rules/variant/PlainWinSearch.h"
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

// Random hands come from the suits alone, as the variant deals them.
std::vector<TileCounts> DrawHands(hu_bench::Drawn kind)
{
    std::vector<TileCounts> hands;
    for (const HandSampler::ReadyHand& ready : hu_bench::DrawHands(kind, FacesOf(hu_bench::BASES)))
        hands.push_back(ready.counts);
    return hands;
}

using FindPath = hu_bench::Path;

void SetUpTemporary(CVariantTable& table, Path path)
{
    table.SetFanMinimum(0);
    table.SetFanCap(CVariantTable::FAN_CAP_VIEWS);
    table.SetHuSearchPath(path);
}

// The faces of the tiles the table's search finds, as the anchors give them: bit i for the
// i-th suit face, none the hand holds four of.
u32 FacesOfTiles(const std::vector<TileId>& tiles, const TileCounts& counts)
{
    u32 faces = 0;
    for (const TileId tile : tiles)
    {
        // The candidates are the first tiles of each suit, one per value.
        const TileFace face = tile / 36 * 10 + tile % 36 + 1;
        if (counts[static_cast<std::size_t>(face)] < 4)
            faces |= 1u << ((face / 10) * SUIT_SIZE + face % 10 - 1);
    }
    return faces;
}

u32 FastFaces(CVariantTable& table, const TileCounts& counts)
{
    table.SetSeatCounts(0, counts);
    std::vector<TileId> tiles;
    HuResult best;
    (void)table.FindWinningTiles(0, &best, &tiles, 0);
    return FacesOfTiles(tiles, counts);
}

// One call per hand per pass on the views' temporary table (fan minimum 0, cap 20). The anchors
// must find the tiles the search finds, or they measure another question.
void FindOnHands(benchmark::State& state, const std::vector<TileCounts>& hands, FindPath path)
{
    CVariantTable table;
    SetUpTemporary(table, path == FindPath::Reference ? Path::Reference : Path::Fast);
    if (path == FindPath::Table || path == FindPath::Recursion)
    {
        const hu_anchor::Judge judge =
            path == FindPath::Table ? hu_anchor::Judge::Table : hu_anchor::Judge::Recursion;
        for (const TileCounts& counts : hands)
        {
            if (hu_anchor::WinningFaces(counts, judge) != FastFaces(table, counts))
            {
                state.SkipWithError(("finds other tiles than the search on" + FacesText(counts)).c_str());
                return;
            }
        }
        i64 nCalls = 0;
        for (auto _ : state)
        {
            const TileCounts& counts =
                hands[static_cast<std::size_t>(nCalls++ % static_cast<i64>(hands.size()))];
            benchmark::DoNotOptimize(hu_anchor::WinningFaces(counts, judge));
        }
        CountPerSecond(state, static_cast<double>(nCalls));
        return;
    }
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

void RegisterSets()
{
    // Every path's tables built before any is timed.
    (void)hu_anchor::Table();
    BuildSuitSplitTables();
    PlainWinSearch::BuildTables();
    static const std::vector<std::pair<std::string, std::vector<TileCounts>>> sets = []
    {
        std::vector<std::pair<std::string, std::vector<TileCounts>>> all = {
            {"benchmark hands", BenchmarkHands()}};
        for (const auto& [pszName, kind] : hu_bench::DRAWN_SETS)
            all.emplace_back(pszName, DrawHands(kind));
        return all;
    }();
    hu_bench::RegisterPathSets("FindWinningTiles", sets, FindOnHands);
    for (const auto& [pszPath, path] :
         {std::pair{"reference", Path::Reference}, std::pair{"fast", Path::Fast}})
    {
        benchmark::RegisterBenchmark(
            (std::string("FindWinningTiles/fresh table, two waits/") + pszPath).c_str(),
            [path](benchmark::State& state) { FindOnFreshTable(state, sets[0].second[1], path); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterSets();
    return RunWithPathRatios(argc, argv);
}
