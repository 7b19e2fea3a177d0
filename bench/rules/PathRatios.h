#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The rule benchmarks come in pairs, "<what>/reference" (the algorithm as written out) and
// "<what>/fast", each counting what it judged in the counter "per_second". After the console
// table this prints every pair's rates and their ratio, fast over reference.
class PathRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const auto counter = run.counters.find("per_second");
            if (run.run_type != Run::RT_Iteration || run.error_occurred || counter == run.counters.end())
                continue;
            const std::string name = run.benchmark_name();
            const std::size_t nSlash = name.rfind('/');
            if (nSlash == std::string::npos)
                continue;
            m_rates[name.substr(0, nSlash)][name.substr(nSlash + 1)] = counter->second.value;
        }
    }

    void PrintRatios() const
    {
        std::printf("\n%-44s %16s %16s %9s\n", "reference vs fast", "reference /s", "fast /s", "ratio");
        for (const auto& [what, rates] : m_rates)
        {
            const auto reference = rates.find("reference");
            const auto fast = rates.find("fast");
            if (reference == rates.end() || fast == rates.end() || reference->second <= 0)
                continue;
            std::printf("%-44s %16.0f %16.0f %8.1fx\n", what.c_str(), reference->second, fast->second,
                        fast->second / reference->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_rates;
};

inline void CountPerSecond(benchmark::State& state, double fItems)
{
    state.counters["per_second"] = benchmark::Counter(fItems, benchmark::Counter::kIsRate);
}

inline int RunWithPathRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PathRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
