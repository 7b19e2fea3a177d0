#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileFunctions.h"
#include "rules/variant/DiscardHeuristic.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <numeric>
#include <random>
#include <vector>

namespace
{

constexpr std::size_t HANDS = 256;
constexpr std::size_t HAND_TILES = 14;
// Tiles of the other seats the player has seen by the middle of a hand: discards and melds.
constexpr std::size_t SEEN_ELSEWHERE = 24;
constexpr i32 WALL_TILES = 108;

// 14-tile hands dealt from shuffled walls as a declared seat's or auto-play's turn sees them: the
// own tiles and a part of the table seen.
std::vector<DiscardInputs> DealHands()
{
    std::mt19937 random(20261216);
    std::vector<i32> wall(WALL_TILES);
    std::vector<DiscardInputs> hands(HANDS);
    for (DiscardInputs& inputs : hands)
    {
        std::iota(wall.begin(), wall.end(), 0);
        std::shuffle(wall.begin(), wall.end(), random);
        for (std::size_t i = 0; i < HAND_TILES + SEEN_ELSEWHERE; ++i)
        {
            if (i < HAND_TILES)
                inputs.candidates[i] = wall[i];
            inputs.SeeFace(GetTileFace(wall[i], MJ_OPTIONS_VARIANT));
        }
    }
    return hands;
}

void ChooseOn14TileHands(benchmark::State& state)
{
    const std::vector<DiscardInputs> hands = DealHands();
    const DiscardWeights weights;
    std::size_t nCalls = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ChooseDiscardSlot(hands[nCalls++ % hands.size()], weights, MJ_OPTIONS_VARIANT));
    state.counters["calls_per_second"] =
        benchmark::Counter(static_cast<double>(nCalls), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(ChooseOn14TileHands);
