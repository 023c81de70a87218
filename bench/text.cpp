// Text drawing speed: glyphs a second drawn from the cache by the text
// service for the default 8x16 font and for 12x24 faces (goal for 8x16: at
// least 5 million a second), and the bitmap font's four-glyph pass (goal: at
// least 20 million glyphs a second) against drawing the same glyphs one at
// a time (goal: the four-glyph pass faster).
#include "bench_ratio.h"

#include "fonts/bitmap_font.h"
#include "platform/text.h"
#include "support/scratch_dir.h"

#include <string>
#include <vector>

namespace {

// A line of 80 bytes mixing letters, digits, spaces and code-page 437
// accents and boxes, as an article's row would.
const std::string kLine =
    "Tavrik 2: the quick brown fox jumps over the lazy dog, \x84\x94\x81\x82 \xC9\xCD\xBB "
    "0123456789 ok";

std::vector<uint16_t> g_canvas(640 * 480, 0);

void DrawFromCache(benchmark::State& state, int32_t height, int32_t width, int32_t weight,
                   int32_t italic, const char* face) {
  Text_SetCodePage(437);
  TextFont* font = Text_CreateFont(height, width, weight, italic, 0, face);
  TextContext* c = Text_CreateContext();
  Text_SetTarget(c, g_canvas.data(), 640, 480);
  Text_SelectFont(c, font);
  Text_SetColor(c, 0xFFFFFF);
  int32_t length = int32_t(kLine.size());
  Text_Out(c, 0, 0, kLine.data(), length);  // every glyph rendered once, up front
  int32_t y = 0;
  for (auto _ : state) {
    Text_Out(c, 0, y, kLine.data(), length);
    y = (y + height) % (480 - height);
  }
  benchmark::DoNotOptimize(g_canvas.data());
  state.SetItemsProcessed(state.iterations() * length);
  Text_DeleteContext(c);
  Text_DeleteFont(font);
}

void BM_TextOut_Default8x16BoldItalic(benchmark::State& state) {
  DrawFromCache(state, 16, 8, 700, 1, "");
}
void BM_TextOut_Default12x24(benchmark::State& state) { DrawFromCache(state, 24, 12, 400, 0, ""); }
void BM_TextOut_Arial12x24(benchmark::State& state) {
  DrawFromCache(state, 24, 12, 400, 0, "Arial");
}

void BM_TextGetExtent_Default8x16(benchmark::State& state) {
  TextFont* font = Text_CreateFont(16, 8, 700, 1, 0, "");
  TextContext* c = Text_CreateContext();
  Text_SelectFont(c, font);
  int32_t cx = 0, cy = 0;
  for (auto _ : state) {
    Text_GetExtent(c, kLine.data(), int32_t(kLine.size()), &cx, &cy);
    benchmark::DoNotOptimize(cx);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
  Text_DeleteContext(c);
  Text_DeleteFont(font);
}

// Making a font, as the parser does at each style tag: a face already
// chosen and read, a new FreeType size, no glyphs yet.
void BM_TextCreateFont(benchmark::State& state) {
  Text_DeleteFont(Text_CreateFont(16, 8, 400, 0, 0, "Arial"));
  for (auto _ : state) {
    TextFont* font = Text_CreateFont(16, 8, 400, 0, 0, "Arial");
    benchmark::DoNotOptimize(font);
    Text_DeleteFont(font);
  }
}

BitmapFont* LoadedBitmapFont() {
  static BitmapFont* font = [] {
    static ScratchDir dir;  // kept until the program ends: the archive is read once
    std::vector<uint8_t> fnt(4096);
    for (size_t i = 0; i < fnt.size(); i++) fnt[i] = uint8_t(i * 37 + (i >> 4));
    dir.WriteArchive({{"DATA/font1.fnt", fnt}});
    auto* f = new BitmapFont{};
    BitmapFont_Init(f, "DATA/font1.fnt", 8, 16);
    return f;
  }();
  return font;
}

void BM_BitmapFont_FourGlyphPass(benchmark::State& state) {
  BitmapFont* font = LoadedBitmapFont();
  Picture target{640, 480, g_canvas.data()};
  for (auto _ : state) {
    BitmapFont_DrawText(font, target, kLine.c_str(), 0x7FFF, 0, 100);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
}

void BM_BitmapFont_OneGlyphPass(benchmark::State& state) {
  BitmapFont* font = LoadedBitmapFont();
  Picture target{640, 480, g_canvas.data()};
  for (auto _ : state) {
    int32_t x = 0;
    for (char ch : kLine) {
      BitmapFont_DrawChar(font, target, uint8_t(ch), 0x7FFF, x, 100);
      x += 8;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
}

}  // namespace

BENCHMARK(BM_TextOut_Default8x16BoldItalic);
BENCHMARK(BM_TextOut_Default12x24);
BENCHMARK(BM_TextOut_Arial12x24);
BENCHMARK(BM_TextGetExtent_Default8x16);
BENCHMARK(BM_TextCreateFont);
BENCHMARK(BM_BitmapFont_FourGlyphPass);
BENCHMARK(BM_BitmapFont_OneGlyphPass);

int main(int argc, char** argv) {
  const char* million = "1e6 glyphs a second";
  return RunWithRatios(
      argc, argv,
      {{"BM_BitmapFont_FourGlyphPass", "BM_BitmapFont_OneGlyphPass", "below 1.0"},
       {"BM_BitmapFont_FourGlyphPass", million, "at least 20", "items_per_second", 1e6},
       {"BM_BitmapFont_OneGlyphPass", million, "reported", "items_per_second", 1e6},
       {"BM_TextOut_Default8x16BoldItalic", million, "at least 5", "items_per_second", 1e6},
       {"BM_TextOut_Default12x24", million, "reported", "items_per_second", 1e6},
       {"BM_TextOut_Arial12x24", million, "reported", "items_per_second", 1e6}});
}
