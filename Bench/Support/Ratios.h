#pragma once
// Runs the registered benchmarks and prints, for each named pair, the ratio of
// their per-item times measured in this same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Ratio {
    std::string measured;
    std::string baseline;
    // Printed beside the ratio, e.g. "at most 2x".
    std::string target;
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            // With --benchmark_repetitions the median of the repetitions counts.
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            // CPU time, like the items-per-second rates (steadier on a busy
            // machine), unless the benchmark asked for real time.
            double perIter = r.run_name.time_type.empty() ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            auto it = r.counters.find("items_per_second");
            double perItem =
                it != r.counters.end() && it->second.value > 0 ? 1.0 / it->second.value : perIter;
            // Repetitions set in code add "/repeats:N" to the name; the pairs name the benchmark.
            benchmark::BenchmarkName runName = r.run_name;
            runName.repetitions.clear();
            std::string name = runName.str();
            if (median || !medians.count(name)) times[name] = perItem;
            if (median) medians.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (per item, same run):\n");
    for (const auto& r : ratios) {
        auto m = reporter.times.find(r.measured);
        auto b = reporter.times.find(r.baseline);
        if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0) {
            std::printf("  %-40s vs %-30s  not measured\n", r.measured.c_str(), r.baseline.c_str());
            continue;
        }
        std::printf("  %-40s vs %-30s  %6.2fx  (%s)\n", r.measured.c_str(), r.baseline.c_str(),
                    m->second / b->second, r.target.c_str());
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
