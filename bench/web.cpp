// The web edition of the demo issue as the build made it: the whole site
// (nine pages, their pictures, the index, the modules) and, for scale, the
// tall picture of the longest page alone.
#include "headless/headless.h"
#include "platform/text.h"
#include "web/web_site.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

fs::path Demo() { return fs::path(TAVRIK_DEMO_DIR); }

void BM_WebEditionOfTheDemo(benchmark::State& state) {
  WebOptions options;
  options.magazine = Demo() / "tavrik.rs";
  options.moduleFolder = Demo();
  options.outDir = fs::temp_directory_path() / ("tavrik-bench-web-" + std::to_string(getpid()));
  for (auto _ : state) {
    WebResult r = Web_WriteSite(options);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.pages.data());
  }
  std::error_code ec;
  fs::remove_all(options.outDir, ec);
}
BENCHMARK(BM_WebEditionOfTheDemo)->Unit(benchmark::kMillisecond);

void BM_FullPageOfTheMarkupGuide(benchmark::State& state) {
  Text_SetCodePage(437);
  std::ifstream in(Demo() / "tavrik.rs", std::ios::binary);
  HeadlessRequest request;
  request.quiet = true;
  request.document = "ARTS/markup.TK2";
  request.magazine.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    HeadlessFullPage page = Headless_RenderFullPage(request);
    if (!page.ok) state.SkipWithError(page.error.c_str());
    benchmark::DoNotOptimize(page.pixels.data());
  }
}
BENCHMARK(BM_FullPageOfTheMarkupGuide)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
