#include "fuzz_support.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/text.h"

#include "platform/system_memory.h"

#include <vector>

void Fuzz_EnterScratchFolder() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  SysMemory_EnterFreshFolder();
}

void Fuzz_WriteArchive(const uint8_t* data, size_t size) {
  SysMemory_PutFile("tavrik.rs", std::vector<uint8_t>(data, data + size));
}

namespace {

// A 2 by 2 GIF: grey with a white and a black pixel, one graphic control
// extension, four colours.
const std::vector<uint8_t> kGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00,
                                   0xf1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0xff,
                                   0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                                   0x02, 0x00, 0x00, 0x02, 0x03, 0x54, 0x02, 0x05, 0x00, 0x3b};

}  // namespace

// LeakSanitizer's scope controls, present only in sanitized builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

const std::vector<ResPackEntry>& Fuzz_EnterDocumentWorld() {
  static std::vector<ResPackEntry> fixed;
  if (!fixed.empty()) return fixed;
  Fuzz_EnterScratchFolder();
  Text_SetCodePage(437);
  std::vector<uint8_t> font(256 * 16);
  for (size_t i = 0; i < font.size(); i++) font[i] = uint8_t(i / 16);
  fixed = {{"DATA/font1.fnt", font}, {"a.gif", kGif}, {"b.gif", kGif}};
  std::string error;
  if (!ResPack_Write("tavrik.rs", fixed, &error)) std::abort();
  // Loading its configuration, fontconfig keeps blocks that LeakSanitizer
  // cannot see it still holds; they are made once, here, and are no leak of
  // an input's.
  if (__lsan_disable) __lsan_disable();
  CreatePageCanvas();
  if (__lsan_enable) __lsan_enable();
  g_bitmapFont = new BitmapFont;
  BitmapFont_Init(g_bitmapFont, "DATA/font1.fnt", 8, 16);
  return fixed;
}
