// Composing a full page against memcpy of two 614400-byte canvases: 18 rows
// of text in three faces with a justified block and a bitmap-font row,
// three pictures, a lit link, a hovered panel button and the indicator,
// presented on the memory display. Parts of it are timed alone to show
// where the time goes. A frame costs the same wherever it is in a document:
// the bottom of a document of a million rows against its top, and a page
// with 5,000 pictures, 10 of them in view, against a page of those 10.
#include "bench_ratio.h"
#include "bench_scratch.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document.h"
#include "document/document_rows.h"
#include "document/picture_draw.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/display_memory.h"
#include "platform/text.h"
#include "shell/compose.h"
#include "shell/display.h"
#include "shell/setup.h"
#include "support/document_world.h"
#include "support/panel_art.h"
#include "support/png_build.h"

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Picture(int w, int h, int seed) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      bool ground = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) > (h / 2) * (h / 2);
      rgb.push_back(ground ? 0 : uint8_t(40 + (x * 3 + seed * 50) % 200));
      rgb.push_back(ground ? 0 : uint8_t(60 + y * 4 % 180));
      rgb.push_back(ground ? 0 : uint8_t(100 + seed * 50));
    }
  return Png_FromRgb(w, h, rgb, {PNG_COLOR_TYPE_RGB, 8});
}

// Eighteen rows of 16 pixels: three faces, a link whose target is empty (so
// it is lit in every frame, as a hovered link is), a justified block of
// three rows, a bitmap-font row and three pictures.
std::string FullPage() {
  const char* faces[] = {"", "Arial", "Times New Roman"};
  std::string m = "<#FTSZ 0, 16#>";
  for (int row = 0; row < 10; row++) {
    m += std::string("<#FTNM ") + faces[row % 3] + "#><#COLR 0xE0E0E0#>";
    if (row == 2) m += "<#SELC #>";
    m += "Row " + std::to_string(row) + " of the page: the quick brown fox jumps over the dog";
    if (row == 2) m += "<#ENDS#>";
    if (row == 4) m += "<#ICON p1.png#>";
    if (row == 6) m += "<#ICON p2.png*p3.png*ART:x.TK2#>";
    m += "\r\n";
  }
  m += "<#FTNM Arial#><#JUST#>A justified block spreads each of its rows to the right edge\r\n"
       "of the screen, the leading runs with the extra spacing and the last\r\n"
       "one in four pieces around its middle, pushed to both of the edges.\r\n<#JEND#>";
  m += "<#FTPE BITS#><#COLR 0x80FF80#>BITMAP FONT ROW OF THE PAGE 0123456789 ABCDEFGHIJKLMN\r\n";
  m += "<#FTPE NORM#><#FTNM Times New Roman#><#ICON p3.png#>";
  for (int row = 14; row < 18; row++)
    m += "Row " + std::to_string(row) + " at the foot of the page, in a third face\r\n";
  return m;
}

template <typename T>
T* Copy(const std::vector<T>& v) {
  auto* p = static_cast<T*>(AllocOrDie(int32_t(v.size() * sizeof(T))));
  std::memcpy(p, v.data(), v.size() * sizeof(T));
  return p;
}

// rows lines of two letters.
std::string Rows(int rows) {
  std::string m;
  m.reserve(size_t(rows) * 4);
  for (int i = 0; i < rows; i++) m += "ab\r\n";
  return m;
}

constexpr int kPictureNames = 100;

// rows rows of text, every second one with a picture at its start (of 100
// pictures, in turn).
std::string RowsWithPictures(int rows) {
  std::string m;
  for (int i = 0; i < rows; i++) {
    if (i % 2 == 0) m += "<#ICON pic" + std::to_string(i / 2 % kPictureNames) + ".png#>";
    m += "    row " + std::to_string(i) + " beside a picture\r\n";
  }
  return m;
}

struct World {
  Document full{}, empty{}, million{}, pictures5000{}, pictures10{};
  World() {
    Text_SetCodePage(437);
    std::vector<ResPackEntry> entries = {{"ARTS/full.TK2", Bytes(FullPage())},
                                         {"ARTS/empty.TK2", {}},
                                         {"ARTS/million.TK2", Bytes(Rows(1000000))},
                                         {"ARTS/pictures5000.TK2", Bytes(RowsWithPictures(10000))},
                                         {"ARTS/pictures10.TK2", Bytes(RowsWithPictures(20))},
                                         {"p1.png", Picture(64, 48, 0)},
                                         {"p2.png", Picture(80, 60, 1)},
                                         {"p3.png", Picture(96, 40, 2)}};
    for (int i = 0; i < kPictureNames; i++)
      entries.push_back({"pic" + std::to_string(i) + ".png", Picture(24, 14, i % 3)});
    Bench_WriteArchive(PanelArt_Entries(entries));
    CreatePageCanvas();
    g_bitmapFont = new BitmapFont;
    BitmapFont_Init(g_bitmapFont, "DATA/font1.fnt", 8, 16);
    std::vector<uint8_t> map = PanelArt_HitMap();
    g_panel = {640, 480, Copy(PanelArt_Panel())};
    g_flow = {kFlowWidth, kFlowHeight, Copy(PanelArt_Flow())};
    g_hitMap = {640, 480, Copy(map)};
    for (int code = 1; code <= 7; code++) {
      std::vector<uint16_t> w = PanelArt_Button(code, PanelArt_ButtonPixels(map, code));
      g_buttonImages[code - 1] = {reinterpret_cast<uint8_t*>(Copy(w)), int32_t(w.size() * 2)};
    }
    DisplayMemory_Reset();
    DisplayMemory_Settings().recordFrames = false;
    DisplayMemory_Settings().recordCalls = false;
    OpenDisplay(nullptr);
    g_setup = SetupRecord{0, 0, 1, 0, 600, 107};
    Document_Parse(&full, "ARTS/full.TK2");
    Document_Parse(&empty, "ARTS/empty.TK2");
    Document_Parse(&million, "ARTS/million.TK2");
    Document_Parse(&pictures5000, "ARTS/pictures5000.TK2");
    Document_Parse(&pictures10, "ARTS/pictures10.TK2");
    // Ten pictures in view: the rows 5,000 to 5,017 of the long page, the
    // whole of the short one.
    Document_SetTopRow(&pictures5000, 5000);
    PanelPoint on = PanelArt_PointOn(3);
    InputState.mouseX = on.x;
    InputState.mouseY = on.y;
  }
};

World& TheWorld() {
  static World* w = new World;  // lives to the end of the program
  return *w;
}

void BM_ComposeFullPage(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) Document_ComposePage(&w.full, g_panel, 60, 292);
}
BENCHMARK(BM_ComposeFullPage);

// What every frame costs whatever it shows: both panel copies, the button
// hover, the indicator and the copy to the back buffer.
void BM_ComposeEmptyPage(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) Document_ComposePage(&w.empty, g_panel, 60, 292);
}
BENCHMARK(BM_ComposeEmptyPage);

// The text rows alone, as composition draws them.
void BM_DrawTextRows(benchmark::State& state) {
  World& w = TheWorld();
  Document& d = w.full;
  for (auto _ : state) {
    g_selectedFont = nullptr;
    std::memset(g_hoverTarget, 0, sizeof g_hoverTarget);
    FindHoverTarget(&d, 0, 0, 60, 292);
    for (uint32_t i = 0; i < d.runCount && d.runs[i].y < 292;) {
      uint32_t end = i + 1;
      while (end < d.runCount && d.runs[end].y == d.runs[i].y) end++;
      DrawTextRow(g_pageCanvas, &d.runs[i], 0, 60, int32_t(end - i));
      i = end;
    }
  }
}
BENCHMARK(BM_DrawTextRows);

void BM_DrawPictures(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) DrawDocumentPictures(g_pageCanvas, 60, 292, &w.full, 0);
}
BENCHMARK(BM_DrawPictures);

// The first and the last page of a million rows.
void BM_ComposeTopOfMillionRows(benchmark::State& state) {
  World& w = TheWorld();
  Document_SetTopRow(&w.million, 0);
  for (auto _ : state) Document_ComposePage(&w.million, g_panel, 60, 292);
}
BENCHMARK(BM_ComposeTopOfMillionRows);

void BM_ComposeBottomOfMillionRows(benchmark::State& state) {
  World& w = TheWorld();
  Document_SetTopRow(&w.million, Document_LastTopRow(&w.million) - 17);
  for (auto _ : state) Document_ComposePage(&w.million, g_panel, 60, 292);
}
BENCHMARK(BM_ComposeBottomOfMillionRows);

// A step down and the frame after it, at the bottom: the reader's scrolling.
void BM_LineDownAndComposeAtTheBottom(benchmark::State& state) {
  World& w = TheWorld();
  int32_t bottom = Document_LastTopRow(&w.million) - 40;
  for (auto _ : state) {
    Document_SetTopRow(&w.million, bottom);
    Document_LineDown(&w.million, 292);
    Document_ComposePage(&w.million, g_panel, 60, 292);
  }
}
BENCHMARK(BM_LineDownAndComposeAtTheBottom);

void BM_ComposeTenOf5000Pictures(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) Document_ComposePage(&w.pictures5000, g_panel, 60, 292);
}
BENCHMARK(BM_ComposeTenOf5000Pictures);

void BM_ComposeTenPictures(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) Document_ComposePage(&w.pictures10, g_panel, 60, 292);
}
BENCHMARK(BM_ComposeTenPictures);

void BM_MemcpyTwoCanvases(benchmark::State& state) {
  std::vector<uint16_t> a(640 * 480, 0x1234), b(640 * 480), c(640 * 480);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), 614400);
    std::memcpy(c.data(), b.data(), 614400);
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyTwoCanvases);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(
      argc, argv,
      {{"BM_ComposeFullPage", "BM_MemcpyTwoCanvases", "at most 4"},
       {"BM_ComposeEmptyPage", "BM_MemcpyTwoCanvases", "reported"},
       {"BM_DrawTextRows", "BM_MemcpyTwoCanvases", "reported"},
       {"BM_DrawPictures", "BM_MemcpyTwoCanvases", "reported"},
       {"BM_ComposeBottomOfMillionRows", "BM_ComposeTopOfMillionRows", "at most 1.5"},
       {"BM_LineDownAndComposeAtTheBottom", "BM_ComposeTopOfMillionRows", "at most 1.5"},
       {"BM_ComposeTenOf5000Pictures", "BM_ComposeTenPictures", "at most 2"}});
}
