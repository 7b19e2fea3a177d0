#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The rule benchmarks come in sets, "<what>/reference" (the algorithm as written out),
// "<what>/fast", and the anchors the fast path is held to, "<what>/table" (an exact per-suit
// table) and "<what>/recursion" (a plain per-suit recursion), each counting what it judged in
// the counter "per_second" (per second of CPU time). After the console table this prints every
// set's rates and the fast path's ratio to each of the others, from the medians when the runs
// are repeated.
class PathRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const auto counter = run.counters.find("per_second");
            if (run.error_occurred || counter == run.counters.end())
                continue;
            const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !bMedian)
                continue;
            const std::string name = run.run_name.str();
            const std::size_t nSlash = name.rfind('/');
            if (nSlash == std::string::npos)
                continue;
            Rate& rate = m_rates[name.substr(0, nSlash)][name.substr(nSlash + 1)];
            // A median stands for all the repetitions; without one the last run does.
            if (bMedian || !rate.bMedian)
                rate = {counter->second.value, bMedian};
        }
    }

    void PrintRatios() const
    {
        std::printf("\n%-52s %13s %13s %13s %13s %9s %9s %9s\n", "per second, fast over", "reference",
                    "table", "recursion", "fast", "/ref", "/table", "/recur");
        for (const auto& [what, rates] : m_rates)
        {
            const auto fast = rates.find("fast");
            if (fast == rates.end())
                continue;
            const double fFast = fast->second.fValue;
            std::printf("%-52s", what.c_str());
            for (const char* pszPath : PATHS)
                PrintRate(rates, pszPath);
            std::printf(" %13.0f", fFast);
            for (const char* pszPath : PATHS)
                PrintRatio(rates, pszPath, fFast);
            std::printf("\n");
        }
    }

private:
    struct Rate
    {
        double fValue = 0;
        bool bMedian = false;
    };
    using Rates = std::map<std::string, Rate>;

    static constexpr const char* PATHS[] = {"reference", "table", "recursion"};

    static void PrintRate(const Rates& rates, const char* pszPath)
    {
        const auto rate = rates.find(pszPath);
        if (rate == rates.end())
            std::printf(" %13s", "-");
        else
            std::printf(" %13.0f", rate->second.fValue);
    }

    static void PrintRatio(const Rates& rates, const char* pszPath, double fFast)
    {
        const auto rate = rates.find(pszPath);
        if (rate == rates.end() || rate->second.fValue <= 0)
            std::printf(" %9s", "-");
        else
            std::printf(" %8.2fx", fFast / rate->second.fValue);
    }

    std::map<std::string, Rates> m_rates;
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
