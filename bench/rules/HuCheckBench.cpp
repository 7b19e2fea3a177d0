/*
 * Times the hu check on written and drawn hands along the four paths, and the shape check and the
 * decomposition on their own. Both kinds of hand pass through PrepareDrawn, which puts them into
 * the form the checks take before any timing starts. The path benchmarks judge one hand per
 * iteration and feed the ratio table; the BM_ ones judge a whole set per iteration and report
 * counters of their own. main registers the path sets before it hands over to the runner.
 */
#include "bench/rules/HuAnchors.h"
#include "bench/rules/HuBenchSets.h"
#include "bench/rules/PathRatios.h"
#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HandDecomposition.h"
#include "rules/tiles/HuCheck.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileFunctions.h"
#include "tests/rules/tiles/HandSamples.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A 13-tile hand written as faces and the tile that comes to it.
struct BenchHand
{
    std::vector<TileFace> hand;
    TileFace winning;
};

// The values travel as benchmark arguments and come back through state.range(0) as plain numbers;
// HandsOf takes any number but the first two for seven pairs.
enum HandSet
{
    SET_WINS = 0,
    SET_NON_WINS = 1,
    SET_SEVEN_PAIRS = 2,
};

// The hand 1112345678999 stands here with five of its waits: with a 1 it splits into 111, 123,
// 456, 789 and the pair 99.
const std::vector<BenchHand> WINS = {
    {{1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, 25}, 25},
    {{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 1},
    {{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 3},
    {{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 4},
    {{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 6},
    {{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 9},
    {{1, 1, 2, 3, 14, 15, 16, 24, 25, 26, 28, 28, 28}, 4},
    {{1, 2, 5, 5, 14, 15, 16, 24, 25, 26, 28, 28, 28}, 3},
    {{4, 6, 1, 1, 14, 15, 16, 24, 25, 26, 28, 28, 28}, 5},
    {{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5}, 5},
    {{2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 8, 8, 9}, 9},
    {{11, 12, 13, 13, 14, 15, 15, 16, 17, 21, 21, 22, 23}, 24},
};

// Some are near misses: the fifth hand with its 9 splits into 123, 123, 456, 456 but leaves 8 and
// 9, and as pairs it stops at six.
const std::vector<BenchHand> NON_WINS = {
    {{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 11},
    {{1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, 25}, 24},
    {{1, 1, 2, 3, 14, 15, 16, 24, 25, 26, 28, 28, 28}, 9},
    {{1, 3, 5, 7, 9, 12, 14, 16, 18, 22, 24, 26, 28}, 29},
    {{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 8}, 9},
    {{1, 1, 4, 4, 7, 7, 12, 12, 15, 15, 18, 19, 29}, 29},
    {{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 25}, 5},
    {{11, 12, 13, 13, 14, 15, 15, 16, 17, 21, 21, 22, 27}, 24},
};

// A four stands for two pairs: the first hand ends as 1111 and five pairs. The third also splits
// into 123, 123, 456, 456 and the pair 77.
const std::vector<BenchHand> SEVEN_PAIRS = {
    {{1, 1, 1, 4, 4, 7, 7, 12, 12, 15, 15, 18, 18}, 1},
    {{1, 1, 3, 3, 5, 5, 12, 12, 17, 17, 23, 23, 29}, 29},
    {{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7}, 7},
    {{2, 2, 2, 2, 6, 6, 9, 9, 14, 14, 21, 21, 27}, 27},
};

const std::vector<BenchHand>& HandsOf(int set)
{
    switch (set)
    {
    case SET_WINS:
        return WINS;
    case SET_NON_WINS:
        return NON_WINS;
    default:
        return SEVEN_PAIRS;
    }
}

struct PreparedHand
{
    TileCounts counts{};
    // The counts with the winning tile added, for DecomposeHand and the anchors, which take the
    // whole hand at once.
    TileCounts withTile{};
    TileId tile = TILE_NONE;
};

void ReportHands(benchmark::State& state, std::size_t nHands, i64 nWins)
{
    const auto nProcessed = static_cast<i64>(state.iterations()) * static_cast<i64>(nHands);
    state.SetItemsProcessed(nProcessed);
    state.counters["hands_per_second"] =
        benchmark::Counter(static_cast<double>(nProcessed), benchmark::Counter::kIsRate);
    // nWins adds up over the whole run, so dividing by the passes gives one pass: 12 if every hand
    // of WINS is judged a win.
    state.counters["wins_per_pass"] = static_cast<double>(nWins) / static_cast<double>(state.iterations());
}

using hu_bench::Path;

PreparedHand PrepareDrawn(const HandSampler::ReadyHand& ready)
{
    PreparedHand p;
    p.counts = ready.counts;
    p.tile = FindTileOfFace(ready.winning, 0);
    p.withTile = p.counts;
    ++p.withTile[static_cast<std::size_t>(ready.winning)];
    return p;
}

std::vector<PreparedHand> Prepare(int set)
{
    std::vector<PreparedHand> prepared;
    for (const BenchHand& hand : HandsOf(set))
    {
        HandSampler::ReadyHand ready;
        ready.winning = hand.winning;
        // Each listed face adds one, so 12, 12, 12 becomes a 3 at index 12; the counts must start
        // at zero.
        for (const TileFace f : hand.hand)
            ++ready.counts[static_cast<std::size_t>(f)];
        prepared.push_back(PrepareDrawn(ready));
    }
    return prepared;
}

// Random hands come from every face, honours too.
std::vector<PreparedHand> DrawHands(hu_bench::Drawn kind)
{
    const std::vector<TileFace> faces = FacesOf(hu_bench::BASES, hu_bench::HONOURS);
    std::vector<PreparedHand> hands;
    for (const HandSampler::ReadyHand& ready : hu_bench::DrawHands(kind, faces))
        hands.push_back(PrepareDrawn(ready));
    return hands;
}

// The reference and the fast path get the same arguments, so they differ in the algorithm alone.
// The anchors answer yes or no, turned into MJ_HU or 0 to compare with CheckHu, and leave result
// untouched.
i32 CheckOnPath(const PreparedHand& hand, Path path, HuResult& result)
{
    switch (path)
    {
    case Path::Reference:
        return CheckHuInTurn(hand.counts, hand.tile, TILE_NONE, TILE_NONE, MJ_OPTIONS_VARIANT,
                             MJ_FAN_OPTIONS_VARIANT, result, HU_SELF_DRAWN, 0);
    case Path::Fast:
        return CheckHu(hand.counts, hand.tile, TILE_NONE, TILE_NONE, MJ_OPTIONS_VARIANT,
                       MJ_FAN_OPTIONS_VARIANT, result, HU_SELF_DRAWN, 0);
    case Path::Table:
        return hu_anchor::IsWinByTable(hand.withTile, hu_anchor::Melds::WithKongs) ? MJ_HU : 0;
    case Path::Recursion:
        return hu_anchor::IsWinByRecursion(hand.withTile, hu_anchor::Melds::WithKongs) ? MJ_HU : 0;
    }
    return 0;
}

// One hand per iteration, round the set. The anchors must answer as CheckHu does, or they
// measure another question.
void CheckHuOn(benchmark::State& state, const std::vector<PreparedHand>& hands, Path path)
{
    HuResult result;
    // Done before the timed loop, so it does not count in the rate. Only the return values are
    // compared, as the anchors fill no result.
    for (const PreparedHand& hand : hands)
    {
        if (CheckOnPath(hand, path, result) != CheckOnPath(hand, Path::Fast, result))
        {
            state.SkipWithError(("answers otherwise than CheckHu on" + FacesText(hand.withTile)).c_str());
            return;
        }
    }
    i64 nHands = 0;
    for (auto _ : state)
    {
        // Wraps round the set: with 12 hands the 13th iteration takes the first again. An empty
        // set would make the divisor zero.
        const PreparedHand& hand = hands[static_cast<std::size_t>(nHands++ % static_cast<i64>(hands.size()))];
        const i32 nAnswer = CheckOnPath(hand, path, result);
        benchmark::DoNotOptimize(nAnswer);
        benchmark::DoNotOptimize(result);
    }
    CountPerSecond(state, static_cast<double>(nHands));
}

void RegisterCheckHuSets()
{
    (void)hu_anchor::Table();
    // Static because the registered lambdas keep pointers to these hands and run only after this
    // function has returned.
    static const std::vector<std::pair<std::string, std::vector<PreparedHand>>> sets = []
    {
        std::vector<std::pair<std::string, std::vector<PreparedHand>>> all = {
            {"wins", Prepare(SET_WINS)},
            {"non-wins", Prepare(SET_NON_WINS)},
            {"seven pairs", Prepare(SET_SEVEN_PAIRS)},
        };
        for (const auto& [pszName, kind] : hu_bench::DRAWN_SETS)
            all.emplace_back(pszName, DrawHands(kind));
        return all;
    }();
    // Gives names such as CheckHu/wins/fast, whose last part PathRatioReporter cuts off to find
    // the path.
    hu_bench::RegisterPathSets("CheckHu", sets, CheckHuOn);
}

void BM_CheckHuShape(benchmark::State& state)
{
    const std::vector<PreparedHand> hands = Prepare(static_cast<int>(state.range(0)));
    HuResult result;
    i64 nWins = 0;
    for (auto _ : state)
    {
        for (const PreparedHand& hand : hands)
        {
            const i32 nAnswer = CheckHuShape(hand.counts, hand.tile, TILE_NONE, TILE_NONE, MJ_OPTIONS_VARIANT,
                                             MJ_FAN_OPTIONS_VARIANT, result, HU_SELF_DRAWN);
            nWins += nAnswer == MJ_HU ? 1 : 0;
            benchmark::DoNotOptimize(result);
        }
    }
    ReportHands(state, hands.size(), nWins);
}

void BM_DecomposeHand(benchmark::State& state)
{
    const std::vector<PreparedHand> hands = Prepare(static_cast<int>(state.range(0)));
    HuResult result;
    i64 nWins = 0;
    for (auto _ : state)
    {
        for (const PreparedHand& hand : hands)
        {
            // The winning tile is already in these counts, where CheckHuShape gets hand and tile
            // apart.
            const i32 nAnswer = DecomposeHand(hand.withTile, 0, 0, TILE_NONE, TILE_NONE, 0,
                                              MJ_OPTIONS_VARIANT, MJ_FAN_OPTIONS_VARIANT, result, 0);
            nWins += nAnswer == MJ_HU ? 1 : 0;
            benchmark::DoNotOptimize(result);
        }
    }
    ReportHands(state, hands.size(), nWins);
}

// Arguments: 0 wins, 1 non-wins, 2 seven pairs.
BENCHMARK(BM_CheckHuShape)->Arg(SET_WINS)->Arg(SET_NON_WINS)->Arg(SET_SEVEN_PAIRS);
BENCHMARK(BM_DecomposeHand)->Arg(SET_WINS)->Arg(SET_NON_WINS)->Arg(SET_SEVEN_PAIRS);

} // namespace

int main(int argc, char** argv)
{
    RegisterCheckHuSets();
    return RunWithPathRatios(argc, argv);
}
