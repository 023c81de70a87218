// The headless page renderer over the memory backends: the viewer's loading
// steps, one composed frame, and the release of everything again.
#include "headless/headless.h"

#include "document/document.h"
#include "document/document_compose.h"
#include "document/document_links.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/display_memory.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "resources/archive.h"
#include "resources/gif.h"
#include "resources/picture_cache.h"
#include "resources/picture_load.h"
#include "shell/display.h"
#include "shell/fatal.h"
#include "shell/input.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr int32_t kTextTop = 60;
constexpr int32_t kTextHeight = 292;

// The magazine as "tavrik.rs" of the memory files for the render; the
// memory files are as the caller had them afterwards.
class StagedMagazine {
 public:
  explicit StagedMagazine(const std::vector<uint8_t>& bytes)
      : before_(SysMemory_GetFile(kResArchiveName)) {
    SysMemory_PutFile(kResArchiveName, bytes);
  }
  ~StagedMagazine() {
    if (before_)
      SysMemory_PutFile(kResArchiveName, *before_);
    else
      Sys_FileRemove(kResArchiveName);
  }
  StagedMagazine(const StagedMagazine&) = delete;
  StagedMagazine& operator=(const StagedMagazine&) = delete;

 private:
  std::optional<std::vector<uint8_t>> before_;
};

// The viewer's loading steps, in its order; *doc is set before the parse,
// so that a document whose parse ended the reader is still released.
void LoadAndParse(const HeadlessRequest& request, Document** doc) {
  Picture panel{}, flow{};
  LoadPNG("DATA/panel.png", &panel);
  g_panel = panel;
  LoadPNG("DATA/flow.png", &flow);
  g_flow = flow;
  g_bitmapFont = new BitmapFont{};
  BitmapFont_Init(g_bitmapFont, "DATA/font1.fnt", 8, 16);
  GifImage map{};
  LoadGIF("DATA/pmap.gif", &map, nullptr);
  g_hitMap = map;
  for (int code = 1; code <= kButtonCount; code++) {
    char name[32];
    std::snprintf(name, sizeof name, "DATA/but_%d.dat", code);
    int32_t length = 0;
    uint8_t* data = LoadBinary(name, &length);
    g_buttonImages[code - 1] = {data, length};
  }
  CreatePageCanvas();
  *doc = new Document{};
  Document_Parse(*doc, request.document.c_str());
}

void ReleaseAll(Document* doc) {
  if (doc) {
    Document_Destroy(doc);
    delete doc;
  }
  if (g_bitmapFont) {
    BitmapFont_Free(g_bitmapFont);
    delete g_bitmapFont;
    g_bitmapFont = nullptr;
  }
  FreeMemory(g_panel.pixels);
  FreeMemory(g_flow.pixels);
  FreeMemory(g_hitMap.pixels);
  g_panel = {0, 0, nullptr};
  g_flow = {0, 0, nullptr};
  g_hitMap = {0, 0, nullptr};
  for (ButtonImage& b : g_buttonImages) {
    FreeMemory(b.data);
    b = {nullptr, 0};
  }
  ReleasePageCanvas();
  FreePictureCache();
  CloseDirectDraw();
}

std::string LastErrorBox(size_t before) {
  std::vector<SysMessageBoxRecord> boxes = SysMemory_MessageBoxes();
  for (size_t i = boxes.size(); i > before; i--)
    if (boxes[i - 1].caption == "ERROR") return boxes[i - 1].text;
  return "the reader ended without a message";
}

}  // namespace

HeadlessPage Headless_RenderPage(const HeadlessRequest& request) {
  HeadlessPage page;
  StagedMagazine staged(request.magazine);
  DisplayFake_Reset();
  DisplayFake_Settings().refuse15 = request.display565;
  g_openPending = 0;
  size_t boxes = SysMemory_MessageBoxes().size();
  size_t addresses = SysMemory_OpenedAddresses().size();

  Document* doc = nullptr;
  SysExitOutcome end = SysMemory_CatchExit([&] {
    OpenDisplay(nullptr);
    LoadAndParse(request, &doc);
    Document_SetTopRow(doc, request.topRow);
    InputState.mouseX = request.mouseX;
    InputState.mouseY = request.mouseY;
    InputState.buttons = request.buttons;
    Document_ComposePage(doc, g_panel, kTextTop, kTextHeight);
  });
  InputState.buttons = 0;

  if (end.exited) {
    page.error = LastErrorBox(boxes);
  } else if (DisplayFake_Frames().empty()) {
    page.error = "no frame shown: the top row lies past the document's last row";
  } else {
    page.ok = true;
    page.pixels = DisplayFake_Frames().back().pixels;
    page.rgb565 = g_convert565 == 1;
  }
  if (g_openPending) page.pendingDocument = g_pendingDocument;
  std::vector<std::string> opened = SysMemory_OpenedAddresses();
  page.openedAddresses.assign(opened.begin() + std::ptrdiff_t(addresses), opened.end());
  g_openPending = 0;
  ReleaseAll(doc);
  DisplayFake_Reset();
  return page;
}

bool Headless_WritePng(const HeadlessPage& page, const std::string& path, std::string* error) {
  if (page.pixels.size() != size_t(640) * 480) {
    *error = "no page to write";
    return false;
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(page.pixels.size() * 3);
  for (uint16_t p : page.pixels) {
    int r = page.rgb565 ? p >> 11 : (p >> 10) & 31;
    int g = page.rgb565 ? (p >> 5) & 63 : (p >> 5) & 31;
    int b = p & 31;
    rgb.push_back(uint8_t(r << 3 | r >> 2));
    rgb.push_back(page.rgb565 ? uint8_t(g << 2 | g >> 4) : uint8_t(g << 3 | g >> 2));
    rgb.push_back(uint8_t(b << 3 | b >> 2));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 640;
  image.height = 480;
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 640 * 3, nullptr)) {
    *error = path + ": " + image.message;
    return false;
  }
  return true;
}
