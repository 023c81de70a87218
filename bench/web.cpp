// The web edition of the demo issue as the build made it: the whole site
// (its pages, their pictures, the index, the modules, the player) and, for
// scale, the tall picture of the longest page alone; and that picture
// written as a PNG both ways, libpng's defaults and the fast form the site
// uses, with the bytes each gives.
#include "headless/headless.h"
#include "platform/text.h"
#include "web/web_site.h"

#include "bench_ratio.h"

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

HeadlessRequest LargestPage() {
  Text_SetCodePage(437);
  std::ifstream in(Demo() / "tavrik.rs", std::ios::binary);
  HeadlessRequest request;
  request.quiet = true;
  request.document = "ARTS/markup.TK2";
  request.magazine.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return request;
}

void BM_FullPageOfTheMarkupGuide(benchmark::State& state) {
  HeadlessRequest request = LargestPage();
  for (auto _ : state) {
    HeadlessFullPage page = Headless_RenderFullPage(request);
    if (!page.ok) state.SkipWithError(page.error.c_str());
    benchmark::DoNotOptimize(page.pixels.data());
  }
}
BENCHMARK(BM_FullPageOfTheMarkupGuide)->Unit(benchmark::kMillisecond);

// The tall picture of the longest page written as the web edition writes
// it (fast) or with libpng's defaults; its size in the counter "bytes".
void WritePicture(benchmark::State& state, bool fast) {
  HeadlessFullPage page = Headless_RenderFullPage(LargestPage());
  if (!page.ok) {
    state.SkipWithError(page.error.c_str());
    return;
  }
  fs::path out =
      fs::temp_directory_path() / ("tavrik-bench-png-" + std::to_string(getpid()) + ".png");
  std::string error;
  for (auto _ : state)
    if (!Headless_WritePixelsPng(page.pixels, 640, page.height, page.rgb565, out.string(), &error,
                                 fast))
      state.SkipWithError(error.c_str());
  std::error_code ec;
  state.counters["bytes"] = double(fs::file_size(out, ec));
  state.counters["rows"] = page.height;
  fs::remove(out, ec);
}
void BM_PagePngFast(benchmark::State& state) { WritePicture(state, true); }
void BM_PagePngDefault(benchmark::State& state) { WritePicture(state, false); }
BENCHMARK(BM_PagePngFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagePngDefault)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_PagePngFast", "BM_PagePngDefault", "at most 0.5"}});
}
