// The overlays drawn over a presented frame: the notice line, and the
// question before a link's address leaves the reader.
#include "shell/overlay.h"

#include "base/magazine.h"
#include "base/notice.h"
#include "fonts/bitmap_font.h"
#include "shell/address_confirm.h"
#include "shell/convert565.h"
#include "shell/finder.h"

#include <cstring>
#include <string>
#include <vector>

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

// The question before a link's address leaves the reader: a box in the
// notice's colours over the middle of the text area, the whole address in
// it, cut into lines of the box's width, and the two answers.
constexpr int32_t kConfirmLeft = 40;
constexpr int32_t kConfirmWidth = kScreenWidth - 2 * kConfirmLeft;
constexpr int32_t kConfirmPad = 8;
constexpr int32_t kConfirmBorder = 2;
constexpr uint16_t kConfirmAddressInk = Rgb555(248, 248, 240);

void FillRect(uint16_t* frame, int32_t left, int32_t top, int32_t width, int32_t height,
              uint16_t colour) {
  for (int32_t y = top; y < top + height; y++)
    for (int32_t x = left; x < left + width; x++) frame[y * kScreenWidth + x] = colour;
}

void DrawAddressConfirm(uint16_t* frame, bool is565) {
  bool mail = false;
  const char* shown = AddressConfirm_Shown(&mail);
  if (!shown) return;
  const int32_t cell = g_bitmapFont->width, row = g_bitmapFont->height;
  const size_t perLine = size_t((kConfirmWidth - 2 * kConfirmPad) / cell);
  std::string address = shown;
  std::vector<std::string> lines;
  for (size_t at = 0; at < address.size(); at += perLine)
    lines.push_back(address.substr(at, perLine));
  const char* title =
      mail ? "This link writes a mail to:" : "This link leaves the magazine for the web:";
  const char* answers = "Enter opens it      Esc stays here";
  // The title, a free row, the address, a free row, the answers.
  int32_t height = 2 * kConfirmPad + int32_t(lines.size() + 4) * row;
  int32_t top = kTextTop + (kTextHeight - height) / 2;
  if (top < 0) top = 0;
  if (top + height > kScreenHeight) height = kScreenHeight - top;

  FillRect(frame, kConfirmLeft, top, kConfirmWidth, height, OnScreen(kNoticeRule, is565));
  FillRect(frame, kConfirmLeft + kConfirmBorder, top + kConfirmBorder,
           kConfirmWidth - 2 * kConfirmBorder, height - 2 * kConfirmBorder,
           OnScreen(kNoticeGround, is565));
  Picture target = {kScreenWidth, kScreenHeight, frame};
  int32_t x = kConfirmLeft + kConfirmPad, y = top + kConfirmPad;
  BitmapFont_DrawText(g_bitmapFont, target, title, OnScreen(kNoticeInk, is565), x, y);
  y += 2 * row;
  for (const std::string& line : lines) {
    BitmapFont_DrawText(g_bitmapFont, target, line.c_str(), OnScreen(kConfirmAddressInk, is565), x,
                        y);
    y += row;
  }
  y += row;
  int32_t width = int32_t(std::strlen(answers)) * cell;
  BitmapFont_DrawText(g_bitmapFont, target, answers, OnScreen(kNoticeInk, is565),
                      kConfirmLeft + (kConfirmWidth - width) / 2, y);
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
  DrawAddressConfirm(frame, is565);
}
