/*
 * Puts around a page composition the setup record, pointer state, memory display and synthetic
 * panel it works with. SetUp fills these globals on top of the document world, and TearDown gives
 * them back before the base class counts heap blocks. In between, Compose moves the pointer and
 * draws one frame, while the other helpers swap the display, hit map or fade page beforehand.
 */
#include "support/compose_world.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document_links.h"
#include "shell/compose.h"
#include "shell/display.h"
#include "shell/setup.h"
#include "support/panel_art.h"

#include <cstring>

namespace {

// The copy is a heap block because the panel globals own their pixels and give them back with
// Heap_Free, which a vector's storage could not go through.
template <typename T>
T* Copy(const std::vector<T>& v) {
  auto* p = static_cast<T*>(AllocOrDie(int32_t(v.size() * sizeof(T))));
  std::memcpy(p, v.data(), v.size() * sizeof(T));
  return p;
}

void FreePanel() {
  Panel_FreePictures();
  Panel_FreeButtonImages();
  Heap_Free(g_previousPage);
  // StartFade frees whatever this pointer holds, so a stale value would be freed twice in a later
  // test.
  g_previousPage = nullptr;
  g_pageChanged = 0;
}

}  // namespace

void ComposeWorldTest::SetUp() {
  // The base class takes its block count here, before the panel is allocated, so panel memory
  // still held at the end shows up as a leak.
  DocumentWorldTest::SetUp();
  g_setup = SetupRecord{1, 0, 1, 0, 600, 107};
  InputState.mouseX = 0;
  InputState.mouseY = 0;
  InputState.buttons = 0;
  InputState.key = 0;
  g_openPending = 0;
  std::memset(g_pendingDocument, 0, sizeof g_pendingDocument);
  ReopenDisplay(DisplayMemorySettings{});

  std::vector<uint8_t> map = PanelArt_HitMap();
  g_panel = {640, 480, Copy(PanelArt_Panel())};
  g_flow = {kFlowWidth, kFlowHeight, Copy(PanelArt_Flow())};
  g_hitMap = {640, 480, Copy(map)};
  for (int code = 1; code <= 7; code++) {
    std::vector<uint16_t> words = PanelArt_Button(code, PanelArt_ButtonPixels(map, code));
    std::vector<uint8_t> bytes;
    // Each word is stored low byte first: 0x1234 becomes 0x34, 0x12.
    for (uint16_t w : words) bytes.push_back(uint8_t(w)), bytes.push_back(uint8_t(w >> 8));
    g_buttonImages[code - 1] = {Copy(bytes), int32_t(bytes.size())};
  }
}

void ComposeWorldTest::TearDown() {
  FreePanel();
  CloseDirectDraw();
  DisplayMemory_Reset();
  InputState.buttons = 0;
  g_setup = SetupRecord{};
  DocumentWorldTest::TearDown();
}

void ComposeWorldTest::ReopenDisplay(const DisplayMemorySettings& settings) {
  CloseDirectDraw();
  DisplayMemory_Reset();
  DisplayMemory_Settings() = settings;
  testing::internal::CaptureStdout();  // the opening's trace lines
  OpenDisplay(nullptr);
  testing::internal::GetCapturedStdout();
}

const DisplayFrame* ComposeWorldTest::Compose(Document* doc, uint32_t x, uint32_t y,
                                              uint32_t buttons) {
  InputState.mouseX = x;
  InputState.mouseY = y;
  InputState.buttons = buttons;
  // An unchanged count after composing means no flip, and gives null instead of a frame left from
  // an earlier call.
  int32_t flips = DisplayMemory_FlipCount();
  Document_ComposePage(doc, g_panel, 60, 292);
  if (DisplayMemory_FlipCount() == flips || DisplayMemory_Frames().empty()) return nullptr;
  return &DisplayMemory_Frames().back();
}

void ComposeWorldTest::SetHitMap(int32_t width, int32_t height, const std::vector<uint8_t>& map) {
  Heap_Free(g_hitMap.pixels);
  g_hitMap = {width, height, Copy(map)};
}

void ComposeWorldTest::StartFade(const std::vector<uint16_t>& page) {
  Heap_Free(g_previousPage);
  g_previousPage = Copy(page);
  g_pageChanged = 1;
}

int ComposeWorldTest::Count(const DisplayFrame& f, uint16_t value, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) n += At(f, x, y) == value;
  return n;
}
