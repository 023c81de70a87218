// The document engine's speed: parsing and laying out a 1 MB article with a
// realistic mix of tags (goal: at least 150 MB/s, its fonts made and
// measured on demand), and each scroll step on a document of 10,000 rows
// deep down in it against its top (goal: at most 1.5 times).
#include "document/document.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/text.h"
#include "platform/text_faces.h"
#include "resources/archive_pack.h"
#include "resources/picture_cache.h"
#include "support/document_world.h"
#include "support/png_build.h"

#include <png.h>
#include "bench_ratio.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kWords[] = {
    "the",         "party",    "was",    "held",     "in",    "a",      "sports",   "hall",
    "and",         "for",      "three",  "days",     "demo",  "music",  "graphics", "scene",
    "competition", "winner",   "people", "came",     "from",  "abroad", "with",     "their",
    "machines",    "sleeping", "bags",   "monitors", "cables"};

// About size bytes of an article: paragraphs of 60 to 75 column lines, a
// justified block now and then, colour and style changes inside lines, links
// over one or two lines, a few headings in another face and size, a line of
// bitmap-font text and a picture every so often.
std::string MakeArticle(size_t size) {
  std::string s;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  int line = 0;
  while (s.size() < size) {
    if (line % 40 == 0) {
      s += "<#FTNM Times New Roman#><#FTSZ 11, 24#><#FTPE BOLD#><#COLR FFE080#>   Heading " +
           std::to_string(line / 40) +
           "\r\n<#FTNM Arial#><#FTSZ 7, 16#><#FTPE NORM#><#COLR FFFFFF#>\r\n";
    }
    if (line % 40 == 2) s += "<#JUST#>";
    if (line % 40 == 12) s += "<#JEND#>";
    if (line % 25 == 7)
      s += "<#ICON DATA/pic" + std::to_string(line % 3) + ".png*DATA/hover.png*ART:ARTS/p.TK2#>";
    if (line % 30 == 19) s += "<#FTPE BITS#><#COLR 40FF40#>";
    std::string text = "   ";
    while (text.size() < 60 + next() % 15) {
      unsigned r = next() % 100;
      if (r < 3) text += "<#COLR " + std::string(r ? "80C0FF" : "FF8000") + "#>";
      if (r == 4) text += "<#FTPE ITAL#>";
      if (r == 5) text += "<#FTPE NORM#>";
      if (r == 6) text += "<#SELC URL:http://example.org/" + std::to_string(next()) + "#>";
      if (r == 7) text += "<#ENDS#>";
      text += kWords[next() % (sizeof kWords / sizeof kWords[0])];
      text += ' ';
    }
    s += text + "\r\n";
    if (line % 30 == 19) s += "<#FTPE NORM#><#COLR FFFFFF#>";
    if (line % 9 == 8) s += "\r\n";
    line++;
  }
  return s;
}

void EnterWorld(const std::string& article, const std::string& rows) {
  static bool entered = false;
  if (entered) return;
  entered = true;
  std::vector<uint8_t> rgb(16 * 16 * 3, 0x70);
  std::vector<uint8_t> png = Png_FromRgb(16, 16, rgb, {PNG_COLOR_TYPE_RGB, 8});
  std::vector<ResPackEntry> entries = {
      {"DATA/font1.fnt", DocumentWorld_FontFile()},
      {"DATA/pic0.png", png},
      {"DATA/pic1.png", png},
      {"DATA/pic2.png", png},
      {"DATA/hover.png", png},
      {"ARTS/article.TK2", {article.begin(), article.end()}},
      {"ARTS/rows.TK2", {rows.begin(), rows.end()}},
  };
  std::string error;
  if (!ResPack_Write("tavrik.rs", entries, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  Text_SetCodePage(437);
  CreatePageCanvas();
  g_bitmapFont = new BitmapFont;
  BitmapFont_Init(g_bitmapFont, "DATA/font1.fnt", 8, 16);
}

const std::string& Article() {
  static const std::string a = MakeArticle(1 << 20);
  return a;
}

const std::string& Rows() {
  static const std::string r = [] {
    std::string s;
    for (int i = 0; i < 10000; i++)
      s += (i % 5 == 0 ? "<#COLR FF8000#>row " : "row ") + std::to_string(i) +
           (i % 3 == 0 ? " <#SELC ART:x#>link<#ENDS#> and more\r\n" : " of plain text\r\n");
    return s;
  }();
  return r;
}

// With kept 1 every parse makes its fonts and measures the bytes it lays
// out in them, as the first document that uses a style does (goal: at least
// 150 MB/s); with kept 0 it also fits each face's sizes afresh, as the first
// document of a run does; with kept 2 the fonts of the parse before are
// still there to share, as for a page opened again or one in the same styles.
void BM_ParseAndLayout1MB(benchmark::State& state) {
  EnterWorld(Article(), Rows());
  uint32_t runs = 0;
  int32_t fonts = 0;
  int64_t kept = state.range(0);
  for (auto _ : state) {
    if (kept < 2) TextFaces_ForgetMeasures(kept == 0);
    Document* d = new Document;
    Document_Parse(d, "ARTS/article.TK2");
    runs = d->runCount;
    fonts = d->fontCount;
    benchmark::DoNotOptimize(d->runs);
    Document_Destroy(d);
    delete d;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Article().size()));
  state.counters["runs"] = runs;
  state.counters["fonts"] = fonts;
  int64_t tags = 0, lines = 0;
  for (size_t i = 0; i + 1 < Article().size(); i++) {
    tags += Article()[i] == '<' && Article()[i + 1] == '#';
    lines += Article()[i] == '\n';
  }
  state.counters["tags"] = double(tags);
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ParseAndLayout1MB)
    ->ArgName("kept")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// Each step from the row arg, set again before every step: the first
// visible run is found from the start of the document each time.
Document* RowsDocument() {
  static Document* d = [] {
    Document* doc = new Document;
    Document_Parse(doc, "ARTS/rows.TK2");
    return doc;
  }();
  return d;
}

template <int Step>
void BM_Scroll(benchmark::State& state) {
  EnterWorld(Article(), Rows());
  Document* d = RowsDocument();
  int32_t from = int32_t(state.range(0));
  for (auto _ : state) {
    Document_SetTopRow(d, from);
    switch (Step) {
      case 0: Document_LineDown(d, 292); break;
      case 1: Document_LineUp(d); break;
      case 2: Document_PageDown(d, 292); break;
      case 3: Document_PageUp(d, 292); break;
      case 4: benchmark::DoNotOptimize(FindFirstVisibleRun(d)); break;
    }
    benchmark::DoNotOptimize(d->topRow);
  }
}
BENCHMARK_TEMPLATE(BM_Scroll, 0)
    ->Name("BM_LineDown")
    ->Arg(0)
    ->Arg(5000)
    ->Arg(9980)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Scroll, 1)->Name("BM_LineUp")->Arg(9980)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Scroll, 2)
    ->Name("BM_PageDown")
    ->Arg(0)
    ->Arg(5000)
    ->Arg(9980)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Scroll, 3)
    ->Name("BM_PageUp")
    ->Arg(18)
    ->Arg(5000)
    ->Arg(9999)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Scroll, 4)
    ->Name("BM_FindFirstVisibleRun")
    ->Arg(1)
    ->Arg(9999)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const char* mb = "1e6 bytes a second";
  return RunWithRatios(
      argc, argv,
      {{"BM_ParseAndLayout1MB/kept:1", mb, "at least 150", "bytes_per_second", 1e6},
       {"BM_ParseAndLayout1MB/kept:0", mb, "reported", "bytes_per_second", 1e6},
       {"BM_ParseAndLayout1MB/kept:2", mb, "reported", "bytes_per_second", 1e6},
       {"BM_FindFirstVisibleRun/9999", "BM_FindFirstVisibleRun/1", "at most 1.5"},
       {"BM_LineDown/9980", "BM_LineDown/0", "at most 1.5"},
       {"BM_PageDown/9980", "BM_PageDown/0", "at most 1.5"},
       {"BM_PageUp/9999", "BM_PageUp/18", "at most 1.5"}});
}
