#pragma once

#include "bench/rules/PathRatios.h"
#include "tests/rules/tiles/HandSamples.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <utility>
#include <vector>

// The hands both hu benchmarks hold, drawn the same every run, and the four paths they measure
// each set on: the reference, the fast path and the two anchors of HuAnchors.h.

namespace hu_bench
{

inline constexpr i32 DRAWN_HANDS = 10000;
inline constexpr TileFace BASES[] = {0, 10, 20};
inline constexpr TileFace HONOURS[] = {31, 32, 33, 34, 35, 36, 37};

enum class Path
{
    Reference,
    Fast,
    Table,     // whether the hand wins, from an exact per-suit table
    Recursion, // the same from a plain recursion per suit
};

inline constexpr std::pair<const char*, Path> PATHS[] = {{"reference", Path::Reference},
                                                         {"fast", Path::Fast},
                                                         {"table", Path::Table},
                                                         {"recursion", Path::Recursion}};

// The kinds of drawn hands: ready hands of the three suits, with honours and with melds laid
// out (a shorter hand), seven pairs waiting, and random hands, whose tile is one they hold.
enum class Drawn
{
    Ready,
    Honours,
    MeldsLaidOut,
    SevenPairs,
    Random,
};

inline constexpr std::pair<const char*, Drawn> DRAWN_SETS[] = {
    {"10000 random ready hands", Drawn::Ready},
    {"10000 random hands", Drawn::Random},
    {"10000 random seven pairs", Drawn::SevenPairs},
    {"10000 ready hands with honours", Drawn::Honours},
    {"10000 ready hands, melds laid out", Drawn::MeldsLaidOut},
};

// DRAWN_HANDS hands of a kind; random hands are drawn from randomFaces.
inline std::vector<HandSampler::ReadyHand> DrawHands(Drawn kind, std::span<const TileFace> randomFaces)
{
    HandSampler sampler(2024);
    const std::vector<TileFace> suitFaces = FacesOf(BASES);
    std::vector<HandSampler::ReadyHand> hands;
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
            ready.counts = sampler.DrawHand(14, randomFaces);
            for (const TileFace face : randomFaces)
            {
                if (ready.counts[static_cast<std::size_t>(face)] > 0)
                    ready.winning = face;
            }
            --ready.counts[static_cast<std::size_t>(ready.winning)];
            break;
        }
        hands.push_back(ready);
    }
    return hands;
}

// Registers "<what>/<set>/<path>" for every set and path: run(state, hands, path).
template <typename Hands, typename Run>
void RegisterPathSets(const std::string& what, const std::vector<std::pair<std::string, Hands>>& sets,
                      Run run)
{
    for (const auto& [name, hands] : sets)
    {
        for (const auto& [pszPath, path] : PATHS)
        {
            const Hands* pHands = &hands;
            benchmark::RegisterBenchmark((what + "/" + name + "/" + pszPath).c_str(),
                                         [pHands, path, run](benchmark::State& state)
                                         { run(state, *pHands, path); });
        }
    }
}

} // namespace hu_bench
