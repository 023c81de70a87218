// The headless page renderer over the memory backends: the viewer's loading
// steps, one composed frame, and the release of everything again.
#include "headless/headless.h"
#include "headless/headless_session.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document.h"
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
#include "shell/compose.h"
#include "shell/display.h"
#include "shell/reader_state.h"
#include "shell/viewer.h"

#include <png.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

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

std::string LastErrorBox(size_t before) {
  std::vector<SysMessageBoxRecord> boxes = SysMemory_MessageBoxes();
  for (size_t i = boxes.size(); i > before; i--)
    if (boxes[i - 1].caption == "ERROR") return boxes[i - 1].text;
  return "the reader ended without a message";
}

// While alive, standard output goes nowhere: the reader's trace and error
// lines are written through the C library straight to it.
class QuietStdout {
 public:
  explicit QuietStdout(bool quiet) {
    if (!quiet) return;
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
      if (saved_ >= 0) close(saved_);
      saved_ = -1;
    }
    if (null >= 0) close(null);
  }
  ~QuietStdout() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

HeadlessSessionEnd Headless_RunSession(
    const HeadlessRequest& request,
    const std::function<void(Document* doc, const HeadlessCompose& compose)>& work) {
  HeadlessSessionEnd result;
  QuietStdout quiet(request.quiet);
  StagedMagazine staged(request.magazine);
  Reader_ResetState();
  DisplayMemory_Reset();
  DisplayMemory_Settings().refuse15 = request.display565;
  size_t boxes = SysMemory_MessageBoxes().size();
  size_t addresses = SysMemory_OpenedAddresses().size();

  Document* doc = nullptr;
  HeadlessCompose compose = [&](int32_t topRow, std::vector<uint16_t>* frame) {
    size_t shown = DisplayMemory_Frames().size();
    Document_SetTopRow(doc, topRow);
    InputState.mouseX = request.mouseX;
    InputState.mouseY = request.mouseY;
    InputState.buttons = request.buttons;
    Document_ComposePage(doc, g_panel, kTextTop, kTextHeight);
    InputState.buttons = 0;
    if (DisplayMemory_Frames().size() == shown) return false;
    *frame = DisplayMemory_Frames().back().pixels;
    return true;
  };
  SysExitOutcome end = SysMemory_CatchExit([&] {
    OpenDisplay(nullptr);
    Viewer_LoadResources();
    // Set before the parse, so that a document whose parse ended the
    // reader is still released.
    doc = g_document = Document_New();
    Document_Parse(doc, request.document.c_str());
    work(doc, compose);
  });
  InputState.buttons = 0;

  if (end.exited) {
    result.fatal = true;
    result.error = LastErrorBox(boxes);
  }
  result.rgb565 = g_convert565 == 1;
  if (g_openPending) result.pendingDocument = g_pendingDocument;
  std::vector<std::string> opened = SysMemory_OpenedAddresses();
  result.openedAddresses.assign(opened.begin() + std::ptrdiff_t(addresses), opened.end());
  g_openPending = 0;
  Viewer_ReleaseResources();
  CloseDirectDraw();
  DisplayMemory_Reset();
  return result;
}

HeadlessPage Headless_RenderPage(const HeadlessRequest& request) {
  HeadlessPage page;
  bool shown = false;
  HeadlessSessionEnd end =
      Headless_RunSession(request, [&](Document*, const HeadlessCompose& compose) {
        shown = compose(request.topRow, &page.pixels);
      });
  if (end.fatal) {
    page.error = end.error;
    page.pixels.clear();
  } else if (!shown) {
    page.error = "no frame shown: the top row lies past the document's last row";
  } else {
    page.ok = true;
    page.rgb565 = end.rgb565;
  }
  page.pendingDocument = end.pendingDocument;
  page.openedAddresses = end.openedAddresses;
  return page;
}

bool Headless_WritePng(const HeadlessPage& page, const std::string& path, std::string* error) {
  if (page.pixels.size() != size_t(640) * 480) {
    *error = "no page to write";
    return false;
  }
  return Headless_WritePixelsPng(page.pixels, 640, 480, page.rgb565, path, error);
}

bool Headless_WritePixelsPng(const std::vector<uint16_t>& pixels, int32_t width, int32_t height,
                             bool rgb565, const std::string& path, std::string* error) {
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) {
    *error = "no picture to write";
    return false;
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (uint16_t p : pixels) {
    int r = rgb565 ? p >> 11 : (p >> 10) & 31;
    int g = rgb565 ? (p >> 5) & 63 : (p >> 5) & 31;
    int b = p & 31;
    rgb.push_back(uint8_t(r << 3 | r >> 2));
    rgb.push_back(rgb565 ? uint8_t(g << 2 | g >> 4) : uint8_t(g << 3 | g >> 2));
    rgb.push_back(uint8_t(b << 3 | b >> 2));
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
    *error = path + ": " + image.message;
    return false;
  }
  return true;
}
