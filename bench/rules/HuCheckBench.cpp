#include "bench/rules/HuAnchors.h"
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

enum HandSet
{
    SET_WINS = 0,
    SET_NON_WINS = 1,
    SET_SEVEN_PAIRS = 2,
};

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
    TileCounts withTile{};
    TileId tile = TILE_NONE;
};

std::vector<PreparedHand> Prepare(int set)
{
    std::vector<PreparedHand> prepared;
    for (const BenchHand& hand : HandsOf(set))
    {
        PreparedHand p;
        for (const TileFace f : hand.hand)
        {
            ++p.counts[static_cast<std::size_t>(f)];
        }
        p.tile = FindTileOfFace(hand.winning, 0);
        p.withTile = p.counts;
        ++p.withTile[static_cast<std::size_t>(hand.winning)];
        prepared.push_back(p);
    }
    return prepared;
}

void ReportHands(benchmark::State& state, std::size_t nHands, i64 nWins)
{
    const auto nProcessed = static_cast<i64>(state.iterations()) * static_cast<i64>(nHands);
    state.SetItemsProcessed(nProcessed);
    state.counters["hands_per_second"] =
        benchmark::Counter(static_cast<double>(nProcessed), benchmark::Counter::kIsRate);
    state.counters["wins_per_pass"] = static_cast<double>(nWins) / static_cast<double>(state.iterations());
}

constexpr i32 DRAWN_HANDS = 10000;
constexpr TileFace BASES[] = {0, 10, 20};
constexpr TileFace HONOURS[] = {31, 32, 33, 34, 35, 36, 37};

PreparedHand PrepareDrawn(const TileCounts& counts, TileFace winning)
{
    PreparedHand p;
    p.counts = counts;
    p.tile = FindTileOfFace(winning, 0);
    p.withTile = p.counts;
    ++p.withTile[static_cast<std::size_t>(winning)];
    return p;
}

// Hands of each kind the benchmark holds, the same ones every run: ready hands of the three
// suits, with honours and with melds laid out, seven pairs, and random hands with a random tile.
enum class Drawn
{
    Ready,
    Honours,
    MeldsLaidOut,
    SevenPairs,
    Random,
};

std::vector<PreparedHand> DrawHands(Drawn kind)
{
    HandSampler sampler(2024);
    const std::vector<TileFace> suitFaces = FacesOf(BASES);
    const std::vector<TileFace> allFaces = FacesOf(BASES, HONOURS);
    std::vector<PreparedHand> prepared;
    for (i32 i = 0; i < DRAWN_HANDS; ++i)
    {
        HandSampler::ReadyHand ready;
        switch (kind)
        {
        case Drawn::Ready:
            ready = sampler.DrawReadyHand(BASES);
            break;
        case Drawn::Honours:
            ready = sampler.DrawReadyHand(BASES, 4, HONOURS);
            break;
        case Drawn::MeldsLaidOut:
            ready = sampler.DrawReadyHand(BASES, sampler.Pick(4));
            break;
        case Drawn::SevenPairs:
            ready = sampler.DrawSevenPairsHand(suitFaces);
            break;
        case Drawn::Random:
            ready.counts = sampler.DrawHand(14, allFaces);
            for (const TileFace face : allFaces)
            {
                if (ready.counts[static_cast<std::size_t>(face)] > 0)
                    ready.winning = face;
            }
            --ready.counts[static_cast<std::size_t>(ready.winning)];
            break;
        }
        prepared.push_back(PrepareDrawn(ready.counts, ready.winning));
    }
    return prepared;
}

enum class CheckPath
{
    Reference, // every checker in turn, each with its own shape check
    Fast,
    Table,     // the anchors: whether the hand wins, from an exact per-suit table
    Recursion, // and from a plain recursion per suit
};

i32 CheckOnPath(const PreparedHand& hand, CheckPath path, HuResult& result)
{
    switch (path)
    {
    case CheckPath::Reference:
        return CheckHuInTurn(hand.counts, hand.tile, TILE_NONE, TILE_NONE, MJ_OPTIONS_VARIANT,
                             MJ_FAN_OPTIONS_VARIANT, result, HU_SELF_DRAWN, 0);
    case CheckPath::Fast:
        return CheckHu(hand.counts, hand.tile, TILE_NONE, TILE_NONE, MJ_OPTIONS_VARIANT,
                       MJ_FAN_OPTIONS_VARIANT, result, HU_SELF_DRAWN, 0);
    case CheckPath::Table:
        return hu_anchor::IsWinByTable(hand.withTile, hu_anchor::Melds::WithKongs) ? MJ_HU : 0;
    case CheckPath::Recursion:
        return hu_anchor::IsWinByRecursion(hand.withTile, hu_anchor::Melds::WithKongs) ? MJ_HU : 0;
    }
    return 0;
}

// One hand per iteration, round the set. The anchors must answer as CheckHu does, or they
// measure another question.
void CheckHuOn(benchmark::State& state, const std::vector<PreparedHand>& hands, CheckPath path)
{
    HuResult result;
    for (const PreparedHand& hand : hands)
    {
        if (CheckOnPath(hand, path, result) != CheckOnPath(hand, CheckPath::Fast, result))
        {
            state.SkipWithError(("answers otherwise than CheckHu on" + FacesText(hand.withTile)).c_str());
            return;
        }
    }
    i64 nHands = 0;
    for (auto _ : state)
    {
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
    static const std::vector<std::pair<std::string, std::vector<PreparedHand>>> sets = {
        {"wins", Prepare(SET_WINS)},
        {"non-wins", Prepare(SET_NON_WINS)},
        {"seven pairs", Prepare(SET_SEVEN_PAIRS)},
        {"10000 random ready hands", DrawHands(Drawn::Ready)},
        {"10000 random hands", DrawHands(Drawn::Random)},
        {"10000 random seven pairs", DrawHands(Drawn::SevenPairs)},
        {"10000 ready hands with honours", DrawHands(Drawn::Honours)},
        {"10000 ready hands, melds laid out", DrawHands(Drawn::MeldsLaidOut)},
    };
    constexpr std::pair<const char*, CheckPath> PATHS[] = {{"reference", CheckPath::Reference},
                                                           {"fast", CheckPath::Fast},
                                                           {"table", CheckPath::Table},
                                                           {"recursion", CheckPath::Recursion}};
    for (const auto& [name, hands] : sets)
    {
        for (const auto& [pszPath, path] : PATHS)
        {
            const std::vector<PreparedHand>* pHands = &hands;
            benchmark::RegisterBenchmark(("CheckHu/" + name + "/" + pszPath).c_str(),
                                         [pHands, path](benchmark::State& state)
                                         { CheckHuOn(state, *pHands, path); });
        }
    }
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
