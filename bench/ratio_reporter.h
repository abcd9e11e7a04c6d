#pragma once
// Benchmark programs print their figures as ratios against a baseline measured in the same
// run, since absolute times on a shared machine say little. This reporter prints the usual
// table and keeps each benchmark's CPU time per iteration for those ratios: with
// --benchmark_repetitions, every repetition's, and a ratio is the ratio of the medians.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vd::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                times_[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
                realTimes_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
                for (const auto& [counter, value] : run.counters)
                    counters_[run.benchmark_name() + "/" + counter].push_back(double(value));
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // median time(name) / median time(baseline), or a negative number when either did not run.
    double Ratio(std::string_view name, std::string_view baseline) const { return Of(times_, name, baseline); }
    // The same with wall-clock time, for work done on other threads (a server's io thread).
    double RealTimeRatio(std::string_view name, std::string_view baseline) const {
        return Of(realTimes_, name, baseline);
    }

    // The median of a counter a benchmark reported, or a negative number when it did not run.
    double Counter(std::string_view name, std::string_view counter) const {
        const auto it = counters_.find(std::string(name) + "/" + std::string(counter));
        return it == counters_.end() ? -1 : Median(it->second);
    }
    // The median CPU time per iteration, in the benchmark's time unit; negative when it did not run.
    double Time(std::string_view name) const {
        const auto it = times_.find(std::string(name));
        return it == times_.end() ? -1 : Median(it->second);
    }

private:
    using Samples = std::map<std::string, std::vector<double>>;
    static double Median(std::vector<double> v) {
        if (v.empty()) return -1;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    static double Of(const Samples& times, std::string_view name, std::string_view baseline) {
        const auto a = times.find(std::string(name));
        const auto b = times.find(std::string(baseline));
        if (a == times.end() || b == times.end()) return -1;
        const double base = Median(b->second);
        if (base <= 0) return -1;
        return Median(a->second) / base;
    }
    Samples times_;
    Samples realTimes_;
    Samples counters_;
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
