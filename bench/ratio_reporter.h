// Prints the usual benchmark table, then every benchmark's time as a ratio
// to a baseline benchmark measured in the same run. Unless the command line
// sets its own repetitions, each benchmark runs nine times, interleaved at
// random with the others, and the ratios are of the medians.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") medians_[name] = r.GetAdjustedRealTime();
      } else {
        singles_[name] = r.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::map<std::string, double> times = singles_;
    for (const auto& [name, t] : medians_) times[name] = t;
    const auto base = times.find(baseline_);
    if (base == times.end() || base->second <= 0) return;
    std::printf("\nRatio to %s (same run%s):\n", baseline_.c_str(), medians_.empty() ? "" : ", medians");
    for (const auto& [name, t] : times) std::printf("  %-24s %7.3f\n", name.c_str(), t / base->second);
  }

 private:
  std::string baseline_;
  std::map<std::string, double> singles_, medians_;
};

// Runs the benchmarks named on the command line with the ratio table.
inline int RunWithRatios(int argc, char** argv, const std::string& baseline) {
  std::vector<char*> args(argv, argv + argc);
  bool own_repetitions = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) own_repetitions = true;
  static char repetitions[] = "--benchmark_repetitions=9";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (!own_repetitions) args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  RatioReporter reporter(baseline);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
