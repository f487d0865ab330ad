// Prints the usual benchmark table, then every benchmark's time as a ratio
// to a baseline benchmark measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::string baseline) : baseline_(std::move(baseline)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto base = times_.find(baseline_);
    if (base == times_.end() || base->second <= 0) return;
    std::printf("\nRatio to %s (same run):\n", baseline_.c_str());
    for (const auto& [name, t] : times_) std::printf("  %-24s %7.3f\n", name.c_str(), t / base->second);
  }

 private:
  std::string baseline_;
  std::map<std::string, double> times_;
};

// Runs the benchmarks named on the command line with the ratio table.
inline int RunWithRatios(int argc, char** argv, const std::string& baseline) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(baseline);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
