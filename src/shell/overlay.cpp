// The overlays drawn over a presented frame: the notice line.
#include "shell/overlay.h"

#include "base/magazine.h"
#include "base/notice.h"
#include "fonts/bitmap_font.h"
#include "shell/convert565.h"
#include "shell/finder.h"

#include <cstring>

uint32_t g_overlayClock = 0;

namespace {

// The notice's band: the panel's bottom hint line, its rows 462 to 479, the
// width of the screen, so no word of the hint shows beside it.
constexpr int32_t kNoticeTop = kScreenHeight - 18;
// Gold on the panel's deep blue, under a thin rule of darker gold: the
// magazine's own colours, in RGB555.
constexpr uint16_t Rgb555(int r, int g, int b) {
  return uint16_t(r / 8 << 10 | g / 8 << 5 | b / 8);
}
constexpr uint16_t kNoticeGround = Rgb555(8, 16, 40);
constexpr uint16_t kNoticeRule = Rgb555(120, 92, 48);
constexpr uint16_t kNoticeInk = Rgb555(240, 192, 96);

uint16_t OnScreen(uint16_t rgb555, bool is565) {
  return is565 ? uint16_t(Convert565_Word(rgb555)) : rgb555;
}

void FillRows(uint16_t* frame, int32_t top, int32_t bottom, uint16_t colour) {
  for (int32_t i = top * kScreenWidth; i < bottom * kScreenWidth; i++) frame[i] = colour;
}

// The notice of the last two seconds, when there is one, centred in its band.
void DrawNotice(uint16_t* frame, bool is565) {
  char text[kNoticeSize];
  if (!Notice_Current(g_overlayClock, text, sizeof text)) return;
  // As many characters as the band holds, with a cell free at each end.
  size_t fits = size_t(kScreenWidth / kBitmapFontWidth - 2);
  if (std::strlen(text) > fits) text[fits] = 0;
  int32_t width = int32_t(std::strlen(text)) * g_bitmapFont->width;

  FillRows(frame, kNoticeTop, kScreenHeight, OnScreen(kNoticeGround, is565));
  FillRows(frame, kNoticeTop, kNoticeTop + 1, OnScreen(kNoticeRule, is565));
  Picture target = {kScreenWidth, kScreenHeight, frame};
  BitmapFont_DrawText(g_bitmapFont, target, text, OnScreen(kNoticeInk, is565),
                      (kScreenWidth - width) / 2, kNoticeTop + 1);
}

}  // namespace

// DIVERGES(saved-notice): the original gave no sign on the screen that S
// had saved the page (or, here, that F12 had saved the screen), so a reader
// could not tell whether anything was written, or where; the name of the
// file written shows for two seconds over the panel's bottom hint line,
// drawn only into the presented frame, never into the page canvas.
void Overlay_Draw(void* surface, bool is565) {
  if (!surface || !g_bitmapFont || !g_bitmapFont->loaded) return;
  auto* frame = static_cast<uint16_t*>(surface);
  Finder_Draw(frame, is565);
  DrawNotice(frame, is565);
}
