// The search index and its query: the index of the demo issue as this build
// made it (goal: under 50 ms) and a query over it (goal: under 1 ms), and
// the same for a generated magazine of 1,000 documents, for scale. After
// the usual table, one line per goal gives the figure and the goal.
#include "document/search_index.h"
#include "platform/system_memory.h"
#include "resources/archive_pack.h"
#include "shell/search_build.h"

#include "bench_scratch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The second, default-constructed iterator marks the end of the stream, so the whole file is
// copied byte for byte. A file that cannot be opened gives an empty vector, with no error raised
// at this point.
std::vector<uint8_t> DemoArchive() {
  std::ifstream in(std::string(TAVRIK_DEMO_DIR) + "/tavrik.rs", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 1,000 documents of about 4 KB each: prose of a few hundred words with
// colours, sizes, links and accented letters of code page 850, under ARTS/.
std::vector<ResPackEntry> ThousandDocuments() {
  // The escapes are code page 850 bytes: 0x82 is é and 0x8B is ï. A hex escape swallows every hex
  // digit after it, so a new word with a letter from a to f right behind one needs its literal
  // split in two.
  static const char* const kWords[] = {
      "harbour",  "lantern",  "keeper",       "mole",  "north",  "tide",    "ship",
      "caf\x82",  "na\x8bve", "r\x82sum\x82", "stone", "light",  "evening", "wind",
      "the",      "a",        "of",           "and",   "to",     "in",      "over",
      "magazine", "page",     "tune",         "disk",  "reader", "night",   "sea"};
  // With a fixed seed and a plain modulo instead of a library distribution, each run gets the same
  // text, which keeps timings comparable.
  std::mt19937 random(2);
  std::vector<ResPackEntry> entries;
  std::string menu = "Contents\r\n";
  for (int d = 0; d < 1000; d++) {
    std::string name = "ARTS/d" + std::to_string(d) + ".TK2";
    menu += "<#SELC ART:" + name + "#>page " + std::to_string(d) + "<#ENDS#>\r\n";
    std::string text = "<#COLR FFFF00#>Story number " + std::to_string(d) + "\r\n<#COLR FFFFFF#>";
    // Sixty lines of ten words, at about 5.4 bytes a word with its space, make some 3,260 bytes.
    // Five size tags, nine links back, the line ends and the heading add about 580, which gives
    // the 4 KB.
    for (int line = 0; line < 60; line++) {
      if (line % 12 == 0) text += "<#FTSZ 8, 16#>";
      for (int w = 0; w < 10; w++) {
        text += kWords[random() % (sizeof kWords / sizeof *kWords)];
        text += ' ';
      }
      if (line % 7 == 0) text += "<#SELC ART:ARTS/menu.TK2#>back<#ENDS#>";
      text += "\r\n";
    }
    entries.push_back({name, {text.begin(), text.end()}});
  }
  // The menu goes in last because its text gains a link on each pass of the loop, yet it stands
  // first in the archive, which then has 1,001 entries.
  entries.insert(entries.begin(), {"ARTS/menu.TK2", {menu.begin(), menu.end()}});
  return entries;
}

// The memory folder is shared by all benchmarks here, so the archive left by the one before is
// removed first. This runs outside the timed loop, again each time the library calls the benchmark
// function.
void UseDemo() {
  SysMemory_RemoveAllFiles();
  SysMemory_PutFile("tavrik.rs", DemoArchive());
}

void UseThousand() {
  SysMemory_RemoveAllFiles();
  Bench_WriteArchive(ThousandDocuments());
}

void Index(benchmark::State& state) {
  size_t documents = 0, bytes = 0;
  for (auto _ : state) {
    // A new index for each iteration, so the time covers building it from nothing and releasing
    // it.
    SearchIndex index;
    if (!SearchBuild_Read(false, 850, nullptr, &index)) state.SkipWithError("no magazine");
    documents = index.documents.size();
    bytes = index.folded.size();
    benchmark::DoNotOptimize(index.folded.data());
  }
  state.counters["documents"] = double(documents);
  state.counters["folded_bytes"] = double(bytes);
}

void Query(benchmark::State& state, const std::u32string& typed) {
  SearchIndex index;
  // An error set before the loop makes it run no iterations, so the counter then reports 0.
  if (!SearchBuild_Read(false, 850, nullptr, &index)) state.SkipWithError("no magazine");
  // Folded once, ahead of the loop: the figure is for the search alone, without the cost of
  // preparing the typed text.
  std::string folded = Search_FoldQuery(typed);
  std::vector<SearchHit> hits;
  int32_t total = 0;
  for (auto _ : state) {
    total = SearchIndex_Find(index, folded, 500, &hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["lines_hit"] = total;
}

void BM_IndexOfTheDemo(benchmark::State& state) {
  UseDemo();
  Index(state);
}
BENCHMARK(BM_IndexOfTheDemo)->Unit(benchmark::kMillisecond);

// A word of the demo's pages, and one letter (every line holds it: the
// most hits a query can have, the list cut at 500).
void BM_QueryTheDemo(benchmark::State& state) {
  UseDemo();
  Query(state, U"harbour");
}
BENCHMARK(BM_QueryTheDemo)->Unit(benchmark::kMicrosecond);

void BM_QueryTheDemoOneLetter(benchmark::State& state) {
  UseDemo();
  Query(state, U"e");
}
BENCHMARK(BM_QueryTheDemoOneLetter)->Unit(benchmark::kMicrosecond);

void BM_IndexOfAThousandDocuments(benchmark::State& state) {
  UseThousand();
  Index(state);
}
BENCHMARK(BM_IndexOfAThousandDocuments)->Unit(benchmark::kMillisecond);

void BM_QueryAThousandDocuments(benchmark::State& state) {
  UseThousand();
  // Typed as Unicode here, while the generated pages hold the é as byte 0x82; Query passes 850 as
  // the code page when it reads them.
  Query(state, U"café");
}
BENCHMARK(BM_QueryAThousandDocuments)->Unit(benchmark::kMicrosecond);

void BM_QueryAThousandDocumentsNoHit(benchmark::State& state) {
  UseThousand();
  // The word list has "light" but no "lighthouse", and a space follows each word, so no page
  // contains it. A new word must not change that.
  Query(state, U"lighthouse");
}
BENCHMARK(BM_QueryAThousandDocumentsNoHit)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration, in milliseconds.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Aggregate rows such as means are left out, and a name seen twice keeps its last time. The
    // multiplier is the number of units in a second: 250 microseconds become 250 * 1000 /
    // 1,000,000 = 0.25 ms.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        ms_[r.benchmark_name()] =
            r.GetAdjustedRealTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  void Line(const char* name, const char* what, double goalMs) const {
    // A benchmark that did not run, for instance because a filter left it out, has no entry and
    // prints nothing. The name must match the registered one exactly, or its line vanishes just as
    // silently.
    auto it = ms_.find(name);
    if (it == ms_.end()) return;
    // A goal of 0 stands for none. The comparison is strict: exactly 50 ms against a goal of 50 is
    // "NOT MET".
    if (goalMs > 0)
      std::printf("%s: %.3f ms (goal: under %g ms) %s\n", what, it->second, goalMs,
                  it->second < goalMs ? "met" : "NOT MET");
    else
      std::printf("%s: %.3f ms (for scale, no goal)\n", what, it->second);
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the library's own flags out of argv, so whatever is left for the next check
  // is unknown.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Entered before any benchmark runs, since their setup writes the archives there.
  SysMemory_EnterFreshFolder();
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // These lines need the times gathered during the run, so they come after it. A missed goal shows
  // only in the text; the exit code stays 0.
  reporter.Line("BM_IndexOfTheDemo", "index of the demo issue", 50);
  reporter.Line("BM_QueryTheDemo", "query \"harbour\" over the demo issue", 1);
  reporter.Line("BM_QueryTheDemoOneLetter", "query \"e\" over the demo issue", 1);
  reporter.Line("BM_IndexOfAThousandDocuments", "index of 1,000 documents", 0);
  reporter.Line("BM_QueryAThousandDocuments", "query \"cafe\" over 1,000 documents", 0);
  reporter.Line("BM_QueryAThousandDocumentsNoHit", "query \"lighthouse\" over 1,000 documents", 0);
  SysMemory_LeaveFolder();
  benchmark::Shutdown();
  return 0;
}
