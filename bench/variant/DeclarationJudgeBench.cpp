// The hand judgements of the declarations on hard hands, each a full rule table built and asked
// as the view asks it on a player's click: the tiles a sung hand may throw, the tiles a dancer
// shows, and whether a declared player's kong keeps his waits. Microseconds per call, against the
// reaction a click is held to.
#include "bench/Budgets.h"
#include "variant/HandJudge.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace
{

constexpr TileId Tile(TileFace face, i32 nCopy = 0)
{
    return (face / 10) * 36 + nCopy * 9 + face % 10 - 1;
}

std::vector<TileId> Tiles(const std::vector<std::pair<TileFace, i32>>& faces)
{
    std::vector<TileId> tiles;
    for (const auto& [face, nCopies] : faces)
        for (i32 nCopy = 0; nCopy < nCopies; ++nCopy)
            tiles.push_back(Tile(face, nCopy));
    return tiles;
}

// Fourteen tiles after the draw: nine waits of one suit with a spare, seven pairs with a four,
// and runs that overlap.
const std::vector<std::vector<TileId>> SING_HANDS = {
    Tiles({{1, 3}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 3}, {15, 1}}),
    Tiles({{1, 4}, {3, 2}, {5, 2}, {7, 2}, {9, 2}, {12, 1}, {13, 1}}),
    Tiles({{2, 1}, {3, 2}, {4, 3}, {5, 2}, {6, 1}, {12, 3}, {13, 1}, {14, 1}}),
};

// Thirteen tiles after the dance's throw.
const std::vector<std::vector<TileId>> DANCE_HANDS = {
    Tiles({{1, 3}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 3}}),
    Tiles({{1, 4}, {3, 2}, {5, 2}, {7, 2}, {9, 2}, {12, 1}}),
    Tiles({{11, 1},
           {12, 1},
           {13, 1},
           {14, 1},
           {15, 1},
           {16, 1},
           {17, 1},
           {18, 1},
           {19, 1},
           {29, 2},
           {23, 1},
           {24, 1}}),
};

void MarkSingableTiles(benchmark::State& state)
{
    const std::vector<TileId>& hand = SING_HANDS[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state)
    {
        CHandJudge judge(1);
        benchmark::DoNotOptimize(judge.FindSingableTiles(hand));
    }
    state.counters["of a click"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(MarkSingableTiles)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void AutoSelectShownTiles(benchmark::State& state)
{
    const TileCounts hand = CHandJudge::CountsOf(DANCE_HANDS[static_cast<std::size_t>(state.range(0))]);
    for (auto _ : state)
    {
        CHandJudge judge(1);
        benchmark::DoNotOptimize(judge.ChooseShownFaces(hand));
    }
    state.counters["of a click"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(AutoSelectShownTiles)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void KongKeepsWaits(benchmark::State& state)
{
    // Four 1s beside 2-3-4 ... 9-9-9, and four 5s in the middle of a run of one suit.
    const std::vector<std::vector<TileId>> hands = {
        Tiles({{1, 4}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 3}}),
        Tiles({{3, 1}, {4, 1}, {5, 4}, {6, 1}, {7, 1}, {12, 3}, {13, 1}, {14, 1}, {15, 1}}),
    };
    const std::vector<TileFace> faces = {1, 5};
    const auto nCase = static_cast<std::size_t>(state.range(0));
    const TileCounts hand = CHandJudge::CountsOf(hands[nCase]);
    for (auto _ : state)
    {
        CHandJudge judge(1);
        benchmark::DoNotOptimize(judge.KongKeepsWaits(hand, {}, faces[nCase]));
    }
    state.counters["of a click"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(KongKeepsWaits)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace
