// A main for benchmark programs that judge their goals in the same run:
// after the usual table, one line per goal gives a ratio in one form,
//   ratio A / B = r (goal: at most g) met
// either of two benchmarks' times per iteration, or of a counter of one
// benchmark (items_per_second, x_realtime, ...) against a fixed figure, and
// says whether the goal was met, so that one reading of make bench shows
// every goal met or missed. A goal "reported" is only shown.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) {
        times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        for (const auto& [name, counter] : r.counters)
          counters_[r.benchmark_name() + " " + name] = counter.value;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // time(ours) / time(reference); negative when either did not run.
  double Ratio(const std::string& ours, const std::string& reference) const {
    auto a = times_.find(ours), b = times_.find(reference);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return -1;
    return a->second / b->second;
  }
  // A counter of a benchmark ("BM_X items_per_second"); negative when it
  // did not run.
  double Counter(const std::string& key) const {
    auto a = counters_.find(key);
    return a == counters_.end() ? -1 : a->second;
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;
};

// With counter empty: time(ours) / time(reference). With a counter: that
// counter of ours divided by per (the reference names the figure, "1e6").
struct BenchRatio {
  const char* ours;
  const char* reference;
  const char* goal;  // "at most 2.0", "at least 100", "below 1.0" or "reported"
  const char* counter = nullptr;
  double per = 1;
};

// "met" or "missed" for a goal of the forms above, "" for any other.
inline const char* BenchVerdict(double r, const char* goal) {
  struct Form {
    const char* words;
    bool (*holds)(double r, double g);
  } forms[] = {{"at most ", [](double r, double g) { return r <= g; }},
               {"at least ", [](double r, double g) { return r >= g; }},
               {"below ", [](double r, double g) { return r < g; }},
               {"above ", [](double r, double g) { return r > g; }}};
  for (const Form& f : forms) {
    size_t n = std::strlen(f.words);
    if (std::strncmp(goal, f.words, n) != 0) continue;
    char* end = nullptr;
    double g = std::strtod(goal + n, &end);
    if (end == goal + n) return "";
    return f.holds(r, g) ? " met" : " MISSED";
  }
  return "";
}

inline int RunWithRatios(int argc, char** argv, const std::vector<BenchRatio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const BenchRatio& r : ratios) {
    double x = -1;
    std::string a = r.ours;
    if (r.counter) {
      double c = reporter.Counter(std::string(r.ours) + " " + r.counter);
      if (c >= 0 && r.per > 0) x = c / r.per;
      a += std::string(" ") + r.counter;
    } else {
      x = reporter.Ratio(r.ours, r.reference);
    }
    if (x >= 0)
      std::printf("ratio %s / %s = %.2f (goal: %s)%s\n", a.c_str(), r.reference, x, r.goal,
                  BenchVerdict(x, r.goal));
  }
  benchmark::Shutdown();
  return 0;
}
