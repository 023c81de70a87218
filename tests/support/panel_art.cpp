/*
 * Builds each picture and image word by arithmetic, so a test can compute what any pixel should
 * hold. The button rectangles feed the hit map; the map in turn decides which panel pixels are
 * painted as buttons and how many words each hover image gets. PanelArt_Entries packs the same
 * arrays into archive files, so the pixel and file forms agree.
 */
#include "support/panel_art.h"

#include "support/document_world.h"
#include "support/gif_build.h"
#include "support/png_build.h"

#include <png.h>

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

struct ButtonRect {
  int code, left, right, top, bottom;  // [left, right) x [top, bottom)
};
const ButtonRect kButtons[] = {
    {1, 105, 195, 380, 400}, {2, 105, 195, 402, 422}, {3, 110, 190, 424, 444},
    {4, 105, 195, 446, 466}, {5, 305, 370, 380, 400}, {6, 305, 370, 402, 422},
    {7, 305, 370, 424, 444},
};

uint16_t Rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

std::vector<uint8_t> Rgb888(const std::vector<uint16_t>& pixels) {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (uint16_t p : pixels)
    for (int shift : {10, 5, 0}) {
      // Copying the top bits into the low ones spreads 0 to 31 over 0 to 255: 31 gives 248 | 7 =
      // 255, 16 gives 128 | 4 = 132.
      int c = (p >> shift) & 31;
      rgb.push_back(uint8_t(c << 3 | c >> 2));
    }
  return rgb;
}

std::vector<uint8_t> Words(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  // Low byte first: 0x1005 is stored as 05 10.
  for (uint16_t w : words) bytes.push_back(uint8_t(w)), bytes.push_back(uint8_t(w >> 8));
  return bytes;
}

}  // namespace

std::vector<uint16_t> PanelArt_Panel() {
  std::vector<uint8_t> map = PanelArt_HitMap();
  std::vector<uint16_t> p(size_t(kW) * kH);
  for (int y = 0; y < kH; y++)
    for (int x = 0; x < kW; x++) {
      // Later tests override earlier ones, so the button colour must stay last; it also paints the
      // hit map's two stray pixels.
      uint16_t v = Rgb(6, 7, 9 + (x & 3));  // the frame, with a weave a copy must keep
      if (y >= 56 && y < 356 && x >= 4 && x < 636) v = Rgb(2, 3, 5 + (y & 1));  // text area
      if (y >= 4 && y < 28 && x >= 11 && x < 200) v = Rgb(1, 1, 2);             // indicator slot
      if (map[size_t(y) * kW + size_t(x)]) v = Rgb(12, 14, 18);                 // a button
      p[size_t(y) * kW + size_t(x)] = v;
    }
  return p;
}

std::vector<uint16_t> PanelArt_Flow() {
  // x + 1 reaches 370, which fits in the ten bits below the row part, so the two never mix; rows
  // repeat every four.
  std::vector<uint16_t> f(size_t(kFlowWidth) * kFlowHeight);
  for (int y = 0; y < kFlowHeight; y++)
    for (int x = 0; x < kFlowWidth; x++)
      f[size_t(y) * kFlowWidth + size_t(x)] = uint16_t((y & 3) << 10 | (x + 1));
  return f;
}

std::vector<uint8_t> PanelArt_HitMap() {
  std::vector<uint8_t> m(size_t(kW) * kH, 0);
  for (const ButtonRect& b : kButtons)
    for (int y = b.top; y < b.bottom; y++)
      for (int x = b.left; x < b.right; x++) m[size_t(y) * kW + size_t(x)] = uint8_t(b.code);
  m[size_t(430) * kW + 250] = 3;
  m[size_t(370) * kW + 150] = 3;
  return m;
}

int PanelArt_ButtonPixels(const std::vector<uint8_t>& hitMap, int code) {
  // The bounds are the hover window, not the rectangle, which keeps the strays out of the count:
  // code 3 gives 80 x 20 = 1600.
  int left = code <= 4 ? 100 : 300, right = code <= 4 ? 200 : 375, n = 0;
  for (int y = 376; y < kH; y++)
    for (int x = left; x < right; x++) n += hitMap[size_t(y) * kW + size_t(x)] == code;
  return n;
}

std::vector<uint16_t> PanelArt_Button(int code, int words) {
  std::vector<uint16_t> image(static_cast<size_t>(words));
  // The code sits in the top four bits and the index wraps at 4096; the longest image here has 90
  // x 20 = 1800 words, so its words are all distinct.
  for (int i = 0; i < words; i++) image[size_t(i)] = uint16_t(0x1000 * code + (i & 0xFFF));
  return image;
}

PanelPoint PanelArt_PointOn(int code) {
  // Three pixels in from the corner: code 1 gives (108, 383).
  for (const ButtonRect& b : kButtons)
    if (b.code == code) return {uint32_t(b.left + 3), uint32_t(b.top + 3)};
  return {600, 10};  // code 0: nothing there
}

std::vector<ResPackEntry> PanelArt_Entries(const std::vector<ResPackEntry>& documents) {
  std::vector<uint8_t> map = PanelArt_HitMap();
  GiflibImage gif;
  gif.width = kW;
  gif.height = kH;
  // Codes 0 to 7 are used directly as palette indices, so eight colours are just enough; a higher
  // code needs a larger table.
  gif.colours = 8;
  gif.palette = Gif_TestPalette(8);
  gif.indices = map;
  std::vector<ResPackEntry> e = {
      {"DATA/panel.png", Png_FromRgb(kW, kH, Rgb888(PanelArt_Panel()), {PNG_COLOR_TYPE_RGB, 8})},
      {"DATA/flow.png",
       Png_FromRgb(kFlowWidth, kFlowHeight, Rgb888(PanelArt_Flow()), {PNG_COLOR_TYPE_RGB, 8})},
      {"DATA/font1.fnt", DocumentWorld_FontFile()},
      {"DATA/pmap.gif", Giflib_Encode(gif)},
  };
  for (int code = 1; code <= 7; code++)
    e.push_back({"DATA/but_" + std::to_string(code) + ".dat",
                 Words(PanelArt_Button(code, PanelArt_ButtonPixels(map, code)))});
  e.insert(e.end(), documents.begin(), documents.end());
  return e;
}
