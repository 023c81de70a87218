// The panel's parts of a frame: the hit map under the pointer, the hover
// image of the panel button there, and the scroll indicator.
#include "shell/panel.h"
#include "base/magazine.h"

#include "base/fatal.h"
#include "fonts/page_canvas.h"
#include "resources/archive.h"
#include "shell/compose.h"

Picture g_panel = {0, 0, nullptr};
Picture g_flow = {0, 0, nullptr};
GifImage g_hitMap = {0, 0, nullptr};
ButtonImage g_buttonImages[kButtonCount] = {};

namespace {

// The button window of a code: columns [left, right).
struct ButtonWindow {
  int32_t left;
  int32_t right;
};
ButtonWindow WindowOf(uint8_t code) {
  return code <= 4 ? ButtonWindow{100, 200} : ButtonWindow{300, 375};
}

constexpr int32_t kIndicatorX = 13;
constexpr int32_t kIndicatorY = 6;
constexpr int32_t kIndicatorWidth = 185;
constexpr int32_t kIndicatorRange = 185;
constexpr int32_t kIndicatorMiddle = 92;
constexpr int32_t kLinesOnScreen = 19;

}  // namespace

// DIVERGES(hit-map-bounds): the original read the byte at y * 640 + x for
// any position, past the end of the map for a pointer outside the screen
// (or a map smaller than the screen); we give no code outside the screen
// or outside the map.
void Panel_LoadButtonImages() {
  for (int32_t code = 1; code <= kButtonCount; code++) {
    int32_t length = 0;
    uint8_t* data = LoadBinary(kButtonImageFiles[code - 1], &length);
    g_buttonImages[code - 1] = {data, length};
  }
}

void Panel_FreeButtonImages() {
  for (ButtonImage& b : g_buttonImages) {
    Heap_Free(b.data);
    b = {nullptr, 0};
  }
}

void Panel_FreePictures() {
  Heap_Free(g_panel.pixels);
  Heap_Free(g_hitMap.pixels);
  Heap_Free(g_flow.pixels);
  g_panel = {0, 0, nullptr};
  g_hitMap = {0, 0, nullptr};
  g_flow = {0, 0, nullptr};
}

uint8_t HitMap_CodeAt(const GifImage* map, uint32_t x, uint32_t y) {
  if (!map || !map->pixels || map->width <= 0 || map->height <= 0) return 0;
  if (x >= uint32_t(kScreenWidth) || y >= uint32_t(kScreenHeight)) return 0;
  uint64_t index = uint64_t(y) * kScreenWidth + x;
  if (index >= uint64_t(map->width) * uint64_t(map->height)) return 0;
  return map->pixels[index];
}

void Panel_DrawButtonHover(uint16_t* canvas, uint32_t pointerX, uint32_t pointerY) {
  uint8_t code = HitMap_CodeAt(&g_hitMap, pointerX, pointerY);
  if (code < 1 || code > kButtonCount) return;
  const ButtonImage& image = g_buttonImages[code - 1];
  if (!image.data) return;
  // The image is taken in walking order and never rewound; it ends where
  // its file ends.
  int32_t words = image.length / 2;
  int32_t next = 0;
  ButtonWindow w = WindowOf(code);
  for (int32_t y = kButtonTop; y < kScreenHeight; y++) {
    for (int32_t x = w.left; x < w.right; x++) {
      if (HitMap_CodeAt(&g_hitMap, uint32_t(x), uint32_t(y)) != code) continue;
      if (next >= words) return;
      const uint8_t* p = image.data + 2 * next++;
      canvas[y * kScreenWidth + x] = uint16_t(p[0] | p[1] << 8);
    }
  }
}

int32_t Panel_ScrollIndicatorOffset(int32_t lineCount, int32_t topRow) {
  if (lineCount <= kLinesOnScreen) return kIndicatorMiddle;
  int64_t below = int64_t(lineCount) - kLinesOnScreen - topRow;
  if (below < 0) return 0;
  double o = double(below) / double(int64_t(lineCount) - kLinesOnScreen) * double(kIndicatorRange);
  if (o > kIndicatorRange) return kIndicatorRange;
  return o < 0 ? 0 : static_cast<int32_t>(o);  // truncated toward zero
}

void Panel_DrawScrollIndicator(uint16_t* canvas, int32_t offset) {
  if (!g_flow.pixels || g_flow.width <= 0) return;
  // DIVERGES(flow-strip-bounds): the original copied 185 pixels from column
  // offset of every row of the strip whatever its size, reading past a strip
  // narrower than 370 and writing past the canvas for one taller than 474
  // rows; we copy only what lies inside both.
  int32_t n = kIndicatorWidth;
  if (offset + n > g_flow.width) n = g_flow.width - offset;
  if (n <= 0) return;
  for (int32_t r = 0; r < g_flow.height && kIndicatorY + r < kPageCanvasHeight; r++) {
    const uint16_t* from = g_flow.pixels + int64_t(r) * g_flow.width + offset;
    uint16_t* to = canvas + (kIndicatorY + r) * kPageCanvasWidth + kIndicatorX;
    for (int32_t i = 0; i < n; i++) to[i] = from[i];
  }
}
