#pragma once
// Benchmark programs print their figures as ratios against a baseline measured in the same
// run, since absolute times on a shared machine say little. This reporter prints the usual
// table and keeps each benchmark's CPU time per iteration for those ratios.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>

namespace vd::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
                realTimes_[run.benchmark_name()] = run.GetAdjustedRealTime();
                for (const auto& [counter, value] : run.counters) counters_[run.benchmark_name() + "/" + counter] = value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // time(name) / time(baseline), or a negative number when either did not run.
    double Ratio(std::string_view name, std::string_view baseline) const { return Of(times_, name, baseline); }
    // The same with wall-clock time, for work done on other threads (a server's io thread).
    double RealTimeRatio(std::string_view name, std::string_view baseline) const {
        return Of(realTimes_, name, baseline);
    }

    // A counter a benchmark reported, or a negative number when it did not run.
    double Counter(std::string_view name, std::string_view counter) const {
        const auto it = counters_.find(std::string(name) + "/" + std::string(counter));
        return it == counters_.end() ? -1 : double(it->second);
    }

private:
    static double Of(const std::map<std::string, double>& times, std::string_view name, std::string_view baseline) {
        const auto a = times.find(std::string(name));
        const auto b = times.find(std::string(baseline));
        if (a == times.end() || b == times.end() || b->second <= 0) return -1;
        return a->second / b->second;
    }
    std::map<std::string, double> times_;
    std::map<std::string, double> realTimes_;
    std::map<std::string, double> counters_;
};

// Runs the benchmarks the command line selects through `reporter`.
inline int RunBenchmarks(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vd::bench
