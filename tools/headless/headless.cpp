// The headless page renderer over the memory backends: the viewer's loading
// steps, one composed frame, and the release of everything again.
#include "headless/headless.h"
#include "headless/headless_session.h"

#include "base/fatal.h"
#include "base/input.h"
#include "common/tool_font.h"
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
#include <iterator>
#include <optional>

namespace {

// A black RGB picture as a PNG file's bytes.
std::vector<uint8_t> BlackPng(int32_t width, int32_t height) {
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 0);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), width * 3, nullptr))
    return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), width * 3, nullptr))
    return {};
  out.resize(size);
  return out;
}

// A 1 x 1 GIF whose one pixel is 0: a hit map without a button.
const uint8_t kEmptyHitMap[] = {'G', 'I', 'F', '8', '9',  'a',  1,    0,    1,    0, 0x80, 0,
                                0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0x2C, 0,    0, 0,    0,
                                1,   0,   1,   0,   0,    2,    2,    0x44, 0x01, 0, 0x3B};

// What stands in for a missing fixed file that the viewer's loading
// reads; false for the ones it does not (the cover, the closing picture).
bool StandInFor(const std::string& name, std::vector<uint8_t>* bytes) {
  if (name == kPanelPicture) {
    *bytes = BlackPng(kScreenWidth, kScreenHeight);
  } else if (name == kFlowPicture) {
    *bytes = BlackPng(1, 1);
  } else if (name == kBitmapFontFile) {
    *bytes = ToolFont_RasteriseFnt();  // the default face in the font's cells
  } else if (name == kHitMapFile) {
    bytes->assign(std::begin(kEmptyHitMap), std::end(kEmptyHitMap));
  } else {
    for (const char* button : kButtonImageFiles)
      if (name == button) {
        bytes->clear();  // no pixels to light
        return true;
      }
    return false;
  }
  return !bytes->empty();
}

// The magazine as the reader finds it in the memory files for the render:
// the archive as "tavrik.rs", or a tree's files below a folder that the
// archive module reads in place of it. The memory files are as the caller
// had them afterwards, and the archive module reads tavrik.rs again.
class StagedMagazine {
 public:
  explicit StagedMagazine(const HeadlessRequest& request)
      : tree_(request.tree), before_(SysMemory_GetFile(kResArchiveName)) {
    if (tree_) {
      for (const ResPackEntry& f : *tree_) Put(f.name, f.data);
      Res_UseFolder(kTreeFolder);
    } else {
      archive_ = request.magazine;
      SysMemory_PutFile(kResArchiveName, archive_);
      Res_UseArchive();
    }
  }
  ~StagedMagazine() {
    for (const std::string& name : put_) Sys_FileRemove(name.c_str());
    Res_UseArchive();
    if (before_)
      SysMemory_PutFile(kResArchiveName, *before_);
    else
      Sys_FileRemove(kResArchiveName);
  }
  StagedMagazine(const StagedMagazine&) = delete;
  StagedMagazine& operator=(const StagedMagazine&) = delete;

  // The fixed files of kStartFiles the magazine lacks, in that order.
  std::vector<std::string> Missing() const {
    std::vector<std::string> missing;
    for (const char* name : kStartFiles)
      if (!Res_Exists(name)) missing.push_back(name);
    return missing;
  }

  // Adds the empty stand-ins for the missing files the viewer's loading
  // reads; gives every missing fixed file.
  std::vector<std::string> StandIn() {
    std::vector<std::string> missing = Missing();
    std::vector<ResPackEntry> added;
    for (const std::string& name : missing) {
      std::vector<uint8_t> bytes;
      if (!StandInFor(name, &bytes)) continue;  // not loaded by a render
      added.push_back({name, std::move(bytes)});
    }
    if (added.empty()) return missing;
    if (tree_) {
      for (const ResPackEntry& e : added) Put(e.name, e.data);
    } else {
      // Behind every entry: the archive finds them only because no earlier
      // entry has their names.
      std::vector<uint8_t> more = ResPack_Build(added);
      archive_.insert(archive_.end(), more.begin(), more.end());
      SysMemory_PutFile(kResArchiveName, archive_);
    }
    return missing;
  }

 private:
  static constexpr const char* kTreeFolder = "headless-tree";

  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = std::string(kTreeFolder) + "/" + name;
    SysMemory_PutFile(path, bytes);
    put_.push_back(path);
  }

  std::shared_ptr<const std::vector<ResPackEntry>> tree_;
  std::vector<uint8_t> archive_;
  std::vector<std::string> put_;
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
  StagedMagazine staged(request);
  if (request.standInForMissing) result.missing = staged.StandIn();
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
  // Which step the reader was at when it ended, for the file it names.
  enum Step { STEP_DISPLAY, STEP_LOADING, STEP_PARSE, STEP_WORK } step = STEP_DISPLAY;
  uint32_t requestsBefore = 0;
  Res_LastRequest(&requestsBefore, nullptr);
  SysExitOutcome end = SysMemory_CatchExit([&] {
    OpenDisplay(nullptr);
    step = STEP_LOADING;
    Viewer_LoadResources();
    // Set before the parse, so that a document whose parse ended the
    // reader is still released.
    doc = g_document = Document_New();
    step = STEP_PARSE;
    Document_Parse(doc, request.document.c_str());
    step = STEP_WORK;
    work(doc, compose);
  });
  InputState.buttons = 0;

  if (end.exited) {
    result.fatal = true;
    result.error = LastErrorBox(boxes);
    // Loading reads one fixed file after the other, and the parse the
    // document and then its pictures: the last name asked for is the file
    // that was missing or damaged, unless it is the document itself.
    uint32_t requests = 0;
    std::string last = Res_LastRequest(&requests, nullptr);
    if (requests != requestsBefore && (step == STEP_LOADING || step == STEP_PARSE) &&
        last != request.document)
      result.errorFile = last;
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
  page.missing = end.missing;
  if (end.fatal) {
    page.error = end.error;
    page.errorFile = end.errorFile;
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
                             bool rgb565, const std::string& path, std::string* error, bool fast) {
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
  // The fast form: libpng's quick filter choice and a low zlib level.
  if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
    *error = path + ": " + image.message;
    return false;
  }
  return true;
}

std::vector<std::string> Headless_MissingStartFiles(const HeadlessRequest& request) {
  StagedMagazine staged(request);
  return staged.Missing();
}

std::string Headless_LeftOutWithout(const std::vector<std::string>& missing) {
  auto lacks = [&](const char* name) {
    for (const std::string& m : missing)
      if (m == name) return true;
    return false;
  };
  std::vector<std::string> parts;
  if (lacks(kPanelPicture)) parts.push_back("the panel around the text area (drawn over black)");
  if (lacks(kFlowPicture)) parts.push_back("the scroll indicator");
  if (lacks(kHitMapFile)) parts.push_back("the panel's buttons");
  bool lit = false;
  for (const char* b : kButtonImageFiles) lit = lit || lacks(b);
  if (lit && !lacks(kHitMapFile)) parts.push_back("the lit pictures of the panel's buttons");
  if (lacks(kBitmapFontFile))
    parts.push_back("the bitmap font (its text, FTPE BITS, is drawn in the default face instead)");
  std::string out;
  for (size_t i = 0; i < parts.size(); i++)
    out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return out;
}
