#pragma once

#include <benchmark/benchmark.h>

// The times a player's eye holds the client to, which the benchmarks without an anchor of
// their own measure against.
namespace bench
{

// One frame at 60 Hz.
inline constexpr double FRAME_MS = 16.7;
// An input's reaction: a click, a key, a refresh the player waits for.
inline constexpr double INPUT_REACTION_MS = 1.0;

// The time an iteration took, by the benchmark's own timer (CPU time unless it uses real or
// manual time), as a share of that many milliseconds. The console marks such an inverted rate
// with an "s" and a unit prefix: "0.42s" is 0.42 of the budget, "5.9ms" 0.0059.
[[nodiscard]] inline benchmark::Counter ShareOf(const benchmark::State& state, double fMilliseconds)
{
    return benchmark::Counter(static_cast<double>(state.iterations()) * fMilliseconds * 1e-3,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace bench
