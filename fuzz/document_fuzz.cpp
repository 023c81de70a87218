// The document engine over any markup: parse and layout, a few scroll steps
// each way, the plain-text export, and release. Input: the document's bytes.
// The archive also holds the bitmap font and two small pictures, "a.gif"
// and "b.gif", so that ICON tags can load something.
#include "fuzz_support.h"

#include "document/document.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "resources/archive_pack.h"
#include "resources/picture_cache.h"
#include "shell/fatal.h"

#include <cstdlib>
#include <string>
#include <vector>

// LeakSanitizer's scope controls, present only in sanitized builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

// A 2 by 2 GIF: grey with a white and a black pixel, one graphic control
// extension, four colours.
const std::vector<uint8_t> kGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00,
                                   0xf1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0xff,
                                   0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                                   0x02, 0x00, 0x00, 0x02, 0x03, 0x54, 0x02, 0x05, 0x00, 0x3b};

std::vector<ResPackEntry> g_fixedEntries;

void EnterWorld() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  Fuzz_EnterScratchFolder();
  Text_SetCodePage(437);
  std::vector<uint8_t> font(256 * 16);
  for (size_t i = 0; i < font.size(); i++) font[i] = uint8_t(i / 16);
  g_fixedEntries = {{"DATA/font1.fnt", font}, {"a.gif", kGif}, {"b.gif", kGif}};
  std::string error;
  if (!ResPack_Write("tavrik.rs", g_fixedEntries, &error)) std::abort();
  // Loading its configuration, fontconfig keeps blocks that LeakSanitizer
  // cannot see it still holds; they are made once, here, and are no leak of
  // an input's.
  if (__lsan_disable) __lsan_disable();
  CreatePageCanvas();
  if (__lsan_enable) __lsan_enable();
  g_bitmapFont = new BitmapFont;
  BitmapFont_Init(g_bitmapFont, "DATA/font1.fnt", 8, 16);
}

}  // namespace

// libFuzzer calls this before the first input, so that what the font
// libraries set up once for the process is not taken for a leak of one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterWorld();
  std::vector<ResPackEntry> entries = g_fixedEntries;
  entries.push_back({"ARTS/fuzz.TK2", std::vector<uint8_t>(data, data + size)});
  std::string error;
  if (!ResPack_Write("tavrik.rs", entries, &error)) std::abort();

  Document* doc = nullptr;
  // A picture that does not load ends the "process": an expected outcome.
  // The document is whole by then, so it is released all the same.
  SysMemory_CatchExit([&] {
    doc = new Document;
    Document_Parse(doc, "ARTS/fuzz.TK2");
    for (int i = 0; i < 3; i++) Document_PageDown(doc, 292);
    for (int i = 0; i < 3; i++) Document_LineDown(doc, 292);
    Document_PageUp(doc, 292);
    Document_LineUp(doc);
    FindFirstVisibleRun(doc);
    Document_SetTopRow(doc, doc->lineCount + 5);
    Document_PageUp(doc, 292);
    Document_LineUp(doc);
    // One export file at a time: the export never replaces a file.
    Sys_FileRemove("art-0.txt");
    g_exportCounter = 0;
    Document_ExportText(doc);
  });
  if (doc) {
    Document_Destroy(doc);
    delete doc;
  }
  FreePictureCache();
  // The boxes the fatal ends recorded go again, so that an input hands back
  // what it took and the leak check is not run for them.
  SysMemory_Reset();
  return 0;
}
