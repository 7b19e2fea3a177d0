#include "bench/rules/HuAnchors.h"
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

constexpr i32 DRAWN_HANDS = 10000;
constexpr TileFace BASES[] = {0, 10, 20};
constexpr TileFace HONOURS[] = {31, 32, 33, 34, 35, 36, 37};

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

// Hands of each kind the benchmark holds, the same ones every run: ready hands of the three
// suits, with honours and with melds laid out (the views judge the concealed tiles alone),
// seven pairs waiting, and random hands.
enum class Drawn
{
    Ready,
    Honours,
    MeldsLaidOut,
    SevenPairs,
    Random,
};

std::vector<TileCounts> DrawHands(Drawn kind)
{
    HandSampler sampler(2024);
    const std::vector<TileFace> suitFaces = FacesOf(BASES);
    std::vector<TileCounts> hands;
    for (i32 i = 0; i < DRAWN_HANDS; ++i)
    {
        switch (kind)
        {
        case Drawn::Ready:
            hands.push_back(sampler.DrawReadyHand(BASES).counts);
            break;
        case Drawn::Honours:
            hands.push_back(sampler.DrawReadyHand(BASES, 4, HONOURS).counts);
            break;
        case Drawn::MeldsLaidOut:
            hands.push_back(sampler.DrawReadyHand(BASES, sampler.Pick(4)).counts);
            break;
        case Drawn::SevenPairs:
            hands.push_back(sampler.DrawSevenPairsHand(suitFaces).counts);
            break;
        case Drawn::Random:
            hands.push_back(sampler.DrawHand(13, suitFaces));
            break;
        }
    }
    return hands;
}

enum class FindPath
{
    Reference,
    Fast,
    Table,     // the anchors: which suit faces win, from an exact per-suit table
    Recursion, // and from a plain recursion per suit
};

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
    (void)hu_anchor::Table();
    static const std::vector<std::pair<std::string, std::vector<TileCounts>>> sets = {
        {"benchmark hands", BenchmarkHands()},
        {"10000 random ready hands", DrawHands(Drawn::Ready)},
        {"10000 random hands", DrawHands(Drawn::Random)},
        {"10000 random seven pairs", DrawHands(Drawn::SevenPairs)},
        {"10000 ready hands with honours", DrawHands(Drawn::Honours)},
        {"10000 ready hands, melds laid out", DrawHands(Drawn::MeldsLaidOut)},
    };
    constexpr std::pair<const char*, FindPath> PATHS[] = {{"reference", FindPath::Reference},
                                                          {"fast", FindPath::Fast},
                                                          {"table", FindPath::Table},
                                                          {"recursion", FindPath::Recursion}};
    for (const auto& [name, hands] : sets)
    {
        for (const auto& [pszPath, path] : PATHS)
        {
            const std::vector<TileCounts>* pHands = &hands;
            benchmark::RegisterBenchmark(("FindWinningTiles/" + name + "/" + pszPath).c_str(),
                                         [pHands, path](benchmark::State& state)
                                         { FindOnHands(state, *pHands, path); });
        }
    }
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
