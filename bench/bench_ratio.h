// A main for benchmark programs that compare ours against a reference in
// the same run: after the usual table, one line per pair gives the ratio of
// their times per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // time(ours) / time(reference); negative when either did not run.
  double Ratio(const std::string& ours, const std::string& reference) const {
    auto a = times_.find(ours), b = times_.find(reference);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return -1;
    return a->second / b->second;
  }

 private:
  std::map<std::string, double> times_;
};

struct BenchRatio {
  const char* ours;
  const char* reference;
  const char* goal;  // how the ratio is judged, e.g. "at most 2.0"
};

inline int RunWithRatios(int argc, char** argv, const std::vector<BenchRatio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const BenchRatio& r : ratios) {
    double x = reporter.Ratio(r.ours, r.reference);
    if (x >= 0) std::printf("ratio %s / %s = %.2f (goal: %s)\n", r.ours, r.reference, x, r.goal);
  }
  benchmark::Shutdown();
  return 0;
}
