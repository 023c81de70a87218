// Page composition of any document at any pointer position over the memory
// display. Input: a 10-byte header, then the document's bytes.
//   0-1  mouseX, 2-3 mouseY (little-endian, 0 to 65535)
//   4    buttons
//   5    flags: 1 a 5-6-5 display (the 15-bit display open for all
//        inputs converting as a 16-bit one makes it), 2 a cross-fade, 4 a hit map of 640 x 100,
//        8 wait for the retrace, 16 the wide conversion loop, 32 lost
//        surfaces, 64 a failed lock (128: in the middle of the fade)
//   6-7  topRow (signed)
//   8    lines to scroll down before composing
//   9    a second frame at the pointer moved by this many pixels (0: none)
// The archive also holds the bitmap font and two small pictures, "a.gif"
// and "b.gif", so that ICON tags can draw and hover something.
#include "fuzz_support.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document.h"
#include "document/document_links.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/display_memory.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "resources/picture_cache.h"
#include "shell/compose.h"
#include "shell/display.h"
#include "shell/setup.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

GifImage g_fullMap, g_smallMap;

template <typename T>
T* Block(size_t n) {
  return static_cast<T*>(AllocOrDie(int32_t(n * sizeof(T))));
}

// The panel, the strip, two hit maps and the seven button images, made once.
void MakePanel() {
  g_panel = {640, 480, Block<uint16_t>(640 * 480)};
  for (int i = 0; i < 640 * 480; i++) g_panel.pixels[i] = uint16_t(0x0421 * (1 + i % 4));
  g_flow = {370, 20, Block<uint16_t>(370 * 20)};
  for (int i = 0; i < 370 * 20; i++) g_flow.pixels[i] = uint16_t(i % 370 + 1);
  g_fullMap = {640, 480, Block<uint8_t>(640 * 480)};
  for (int y = 376; y < 480; y++)
    for (int x = 0; x < 640; x++) {
      int code = x >= 100 && x < 200   ? 1 + (y - 376) / 26
                 : x >= 300 && x < 375 ? 5 + (y - 376) / 35
                                       : 0;
      g_fullMap.pixels[y * 640 + x] = uint8_t(code);
    }
  g_smallMap = {640, 100, Block<uint8_t>(640 * 100)};
  for (int i = 0; i < 640 * 100; i++) g_smallMap.pixels[i] = uint8_t(1 + i % 7);
  for (int k = 0; k < kButtonCount; k++) {
    int32_t length = 2 * (1000 + 500 * k);  // some shorter than their pixels
    g_buttonImages[k] = {Block<uint8_t>(size_t(length)), length};
    for (int32_t i = 0; i < length; i++) g_buttonImages[k].data[i] = uint8_t(i * 7 + k);
  }
  g_previousPage = Block<uint16_t>(640 * 480);
}

void OpenFakeDisplay(bool refuse15) {
  DisplayMemory_Reset();
  DisplayMemorySettings& s = DisplayMemory_Settings();
  s.recordFrames = false;
  s.recordCalls = false;
  s.refuse15 = refuse15;
  OpenDisplay(nullptr);
}

// What an input asks of the display open: the frame's 5-6-5 conversion
// (what opening a 16-bit display sets), failed locks and lost surfaces, set
// on it as they would be on a new one. Making the surfaces anew for every
// input was most of the cost of a small page.
void PrepareDisplay(uint8_t flags) {
  g_convert565 = flags & 1;
  DisplayMemorySettings& s = DisplayMemory_Settings();
  s.failLocks = flags & 64 ? 1 : 0;
  s.locksBeforeFailing = flags & 128 ? 4 : 0;
  if (flags & 32) DisplayMemory_LoseSurfaces();
}

void EnterWorld() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  Fuzz_EnterDocumentWorld();
  MakePanel();
  // A display that refuses 15 bits is opened once, as the reader opens it.
  OpenFakeDisplay(true);
  if (g_convert565 != 1) std::abort();
  CloseDirectDraw();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterWorld();
  if (size < 10) return 0;
  uint32_t x = uint32_t(data[0] | data[1] << 8), y = uint32_t(data[2] | data[3] << 8);
  uint8_t buttons = data[4], flags = data[5], down = data[8], move = data[9];
  int16_t top = int16_t(data[6] | data[7] << 8);
  // The markup is parsed as given; the archive of the fixed entries (the
  // font, the pictures) was written once.
  int32_t length = size - 10 < size_t(INT32_MAX) ? int32_t(size - 10) : INT32_MAX;

  g_setup = SetupRecord{flags & 8 ? 1 : 0, 0, flags & 16 ? 1 : 0, flags & 2 ? 1 : 0, 600, 107};
  g_hitMap = flags & 4 ? g_smallMap : g_fullMap;
  g_pageChanged = flags & 2 ? 1 : 0;
  g_openPending = 0;
  // The display stays open from input to input; a fatal end in mid-frame
  // leaves the back buffer locked, and it is unlocked for the next.
  static bool displayOpen = false;
  Document* doc = nullptr;
  bool finished = false;  // no fatal end
  SysMemory_CatchExit([&] {
    if (!displayOpen) OpenFakeDisplay(false);
    displayOpen = true;
    PrepareDisplay(flags);
    doc = new Document;
    Document_ParseText(doc, "ARTS/fuzz.TK2", data + 10, length);
    Document_SetTopRow(doc, top);
    for (int i = 0; i < down; i++) Document_LineDown(doc, 292);
    InputState.mouseX = x;
    InputState.mouseY = y;
    InputState.buttons = buttons;
    Document_ComposePage(doc, g_panel, 60, 292);
    if (move) {
      InputState.mouseX = (x + move) & 0xFFFF;
      InputState.mouseY = (y + move) & 0xFFFF;
      InputState.buttons = buttons;
      Document_ComposePage(doc, g_panel, 60, 292);
    }
    finished = true;
  });
  if (doc) {
    Document_Destroy(doc);
    delete doc;
  }
  FreePictureCache();
  if (!finished && displayOpen) Display_Unlock(g_pDDSBack);
  InputState.buttons = 0;
  return 0;
}
