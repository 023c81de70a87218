// The demo issue as the build makes it (build/demo/): every document parses
// and fits the screen, every picture it names loads, every link goes
// somewhere real, every page is reachable from the contents, the fixed
// pictures have their sizes, and the hit map and the button pictures agree.
#include "base/fatal.h"
#include "document/document.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "resources/archive.h"
#include "resources/archive_pack.h"
#include "resources/gif.h"
#include "resources/picture_cache.h"
#include "resources/picture_load.h"
#include "support/fatal_catch.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kTunes[] = {"nv-qh.it", "nameless.xm", "tidewatr.xm"};

// The build's demo folder, named by the build.
fs::path DemoDir() { return fs::path(TAVRIK_DEMO_DIR); }

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool StartsWithFolded(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

bool IsDocument(const std::string& name) { return StartsWith(name, "ARTS/"); }

// Where a run's text ends on the screen: its measured end, less the
// carriage return that ends its line, which is measured but not drawn.
int32_t VisibleEnd(const TextRun& r) {
  if (!r.endsLine) return r.xEnd;
  if (!r.font) return r.xEnd - g_bitmapFont->width;
  TextContext* context = Text_CreateContext();
  Text_SelectFont(context, r.font);
  int32_t cr = 0;
  Text_GetCharWidths(context, '\r', '\r', &cr);
  Text_SelectFont(context, nullptr);
  Text_DeleteContext(context);
  return r.xEnd - cr;
}

struct Module {
  bool loaded = false;
  double seconds = 0;
  double rms = 0;  // of the first ten seconds, both channels
};

Module LoadModule(const fs::path& path) {
  Module m;
  std::vector<uint8_t> bytes = ReadFile(path);
  openmpt_module* mod = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  if (!mod) return m;
  m.loaded = true;
  m.seconds = openmpt_module_get_duration_seconds(mod);
  std::vector<float> left(48000), right(48000);
  double sum = 0;
  size_t frames = 0;
  for (int i = 0; i < 10; i++) {
    size_t n = openmpt_module_read_float_stereo(mod, 48000, left.size(), left.data(), right.data());
    for (size_t k = 0; k < n; k++) sum += left[k] * left[k] + right[k] * right[k];
    frames += n;
    if (n == 0) break;
  }
  m.rms = frames ? std::sqrt(sum / (2.0 * double(frames))) : 0;
  openmpt_module_destroy(mod);
  return m;
}

// A scratch folder holding a copy of the built issue, with the page canvas
// and the issue's own bitmap font loaded, as the viewer has them.
class DemoIssue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(DemoDir() / "tavrik.rs")) << DemoDir();
    SysMemory_Reset();
    live_ = SysMemory_LiveBlocks();
    std::ifstream in(DemoDir() / "tavrik.rs", std::ios::binary);
    dir_.WriteFile("tavrik.rs",
                   {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    std::string error;
    ASSERT_TRUE(ResPack_List("tavrik.rs", &entries_, &error)) << error;
    Text_SetCodePage(437);
    CreatePageCanvas();
    g_bitmapFont = new BitmapFont;
    auto fatal = CatchFatal([] { BitmapFont_Init(g_bitmapFont, "DATA/font1.fnt", 8, 16); });
    EXPECT_FALSE(fatal) << *fatal;
  }

  void TearDown() override {
    FreePictureCache();
    if (g_bitmapFont) BitmapFont_Free(g_bitmapFont);
    delete g_bitmapFont;
    g_bitmapFont = nullptr;
    ReleasePageCanvas();
    Text_SetCodePage(0);
    EXPECT_EQ(SysMemory_LiveBlocks(), live_) << "a block leaked";
  }

  std::vector<std::string> Documents() const {
    std::vector<std::string> names;
    for (const ResPackListing& e : entries_)
      if (IsDocument(e.name)) names.push_back(e.name);
    return names;
  }

  bool HasEntry(const std::string& name) const {
    for (const ResPackListing& e : entries_)
      if (e.name == name) return true;
    return false;
  }

  // Parses name; the fatal message when it cannot be parsed.
  std::optional<std::string> Parse(const std::string& name, Document* doc) {
    return CatchFatal([&] { Document_Parse(doc, name.c_str()); });
  }

  std::vector<uint8_t> Entry(const char* name) {
    int32_t length = 0;
    uint8_t* data = LoadBinary(name, &length);
    std::vector<uint8_t> bytes(data, data + length);
    Heap_Free(data);
    return bytes;
  }

  ScratchDir dir_;
  std::vector<ResPackListing> entries_;
  size_t live_ = 0;
};

TEST_F(DemoIssue, HoldsTheNamesTheViewerOpens) {
  for (const char* name : {"ARTS/menu.TK2", "ARTS/cfgmnu.txt", "DATA/coverek.png",
                           "DATA/!tavrik2.png", "DATA/panel.png", "DATA/flow.png", "DATA/pmap.gif",
                           "DATA/font1.fnt", "DATA/but_1.dat", "DATA/but_2.dat", "DATA/but_3.dat",
                           "DATA/but_4.dat", "DATA/but_5.dat", "DATA/but_6.dat", "DATA/but_7.dat"})
    EXPECT_TRUE(HasEntry(name)) << name;
  EXPECT_EQ(Entry("DATA/font1.fnt").size(), 4096u);
  for (const char* tune : kTunes) EXPECT_TRUE(fs::exists(DemoDir() / tune)) << tune;
}

TEST_F(DemoIssue, BitmapFontInksEveryByteButTheBlankOnes) {
  std::vector<uint8_t> fnt = Entry("DATA/font1.fnt");
  ASSERT_EQ(fnt.size(), 4096u);
  for (int byte = 0; byte < 256; byte++) {
    int ink = 0;
    for (int r = 0; r < 16; r++) ink |= fnt[size_t(byte) * 16 + size_t(r)];
    // Code page 437 leaves 0 and 0xFF (a no-break space) blank, and the space.
    bool blank = byte == 0 || byte == ' ' || byte == 0xFF;
    EXPECT_EQ(ink == 0, blank) << "byte " << byte;
  }
  // The glyphs sit in code page order: a full block and a lone line.
  for (int r = 0; r < 16; r++) EXPECT_EQ(fnt[0xDB * 16 + r], 0xFF) << "full block, row " << r;
  int rowsWithInk = 0;
  for (int r = 0; r < 16; r++) rowsWithInk += fnt[0xC4 * 16 + r] != 0;
  EXPECT_EQ(rowsWithInk, 1) << "the horizontal line";
}

TEST_F(DemoIssue, FixedPicturesHaveTheirSizes) {
  struct Expected {
    const char* name;
    int32_t minWidth, width, height;  // width 0: at least minWidth
  } expected[] = {{"DATA/coverek.png", 640, 640, 480},
                  {"DATA/!tavrik2.png", 640, 640, 480},
                  {"DATA/panel.png", 640, 640, 480},
                  {"DATA/flow.png", 370, 0, 0}};
  for (const Expected& e : expected) {
    Picture p = {};
    auto fatal = CatchFatal([&] { LoadPNG(e.name, &p); });
    ASSERT_FALSE(fatal) << e.name << ": " << *fatal;
    if (e.width) {
      EXPECT_EQ(p.width, e.width) << e.name;
      EXPECT_EQ(p.height, e.height) << e.name;
    } else {
      EXPECT_GE(p.width, e.minWidth) << e.name;
      // The indicator is copied to the panel from row 6 down, above the
      // text area.
      EXPECT_GE(p.height, 1) << e.name;
      EXPECT_LE(6 + p.height, 60) << e.name;
    }
    Heap_Free(p.pixels);
  }
}

TEST_F(DemoIssue, HitMapCodesLieInTheirWindowsAndMatchTheButtonPictures) {
  GifImage map = {};
  auto fatal = CatchFatal([&] { LoadGIF("DATA/pmap.gif", &map, nullptr); });
  ASSERT_FALSE(fatal) << *fatal;
  ASSERT_EQ(map.width, 640);
  ASSERT_EQ(map.height, 480);
  Picture panel = {};
  LoadPNG("DATA/panel.png", &panel);

  std::map<int, size_t> count;
  for (int32_t y = 0; y < 480; y++) {
    for (int32_t x = 0; x < 640; x++) {
      int code = map.pixels[y * 640 + x];
      if (code == 0) continue;
      ASSERT_LE(code, 7) << "at " << x << ", " << y;
      bool scroll = code <= 4;
      EXPECT_TRUE(y >= 376 && x >= (scroll ? 100 : 300) && x < (scroll ? 200 : 375))
          << "code " << code << " outside its window at " << x << ", " << y;
      // A held button below row 460 would also scroll the page down.
      EXPECT_LE(y, 460) << "code " << code << " in the edge-scrolling rows";
      count[code]++;
    }
  }
  for (int code = 1; code <= 7; code++) {
    char name[32];
    std::snprintf(name, sizeof name, "DATA/but_%d.dat", code);
    std::vector<uint8_t> words = Entry(name);
    EXPECT_GT(count[code], 100u) << "button " << code << " is on the map";
    EXPECT_EQ(words.size(), 2 * count[code]) << name << ": one word per pixel of its code";
    // Walked as the hover does: the lit button must differ from the panel.
    size_t differ = 0, n = 0;
    for (int32_t y = 376; y < 480; y++)
      for (int32_t x = code <= 4 ? 100 : 300; x < (code <= 4 ? 200 : 375); x++)
        if (map.pixels[y * 640 + x] == code && 2 * n + 1 < words.size()) {
          uint16_t w = uint16_t(words[2 * n] | words[2 * n + 1] << 8);
          EXPECT_EQ(w & 0x8000, 0) << name;
          differ += w != panel.pixels[y * 640 + x];
          n++;
        }
    EXPECT_GT(differ, n / 2) << name << " looks like the unlit panel";
  }
  Heap_Free(map.pixels);
  Heap_Free(panel.pixels);
}

TEST_F(DemoIssue, EveryDocumentParsesFitsTheScreenAndLinksSomewhereReal) {
  std::vector<std::string> documents = Documents();
  ASSERT_GE(documents.size(), 2u);
  std::map<std::string, Module> modules;
  for (const std::string& name : documents) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = Entry(name.c_str());
    for (size_t i = 0; i < bytes.size(); i++) {
      ASSERT_NE(bytes[i], 0) << "a zero byte at " << i << " cuts its line";
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at " << i;
      }
    }

    Document* doc = new Document;
    auto fatal = Parse(name, doc);
    ASSERT_FALSE(fatal) << *fatal;
    std::set<std::string> targets;
    for (uint32_t i = 0; i < doc->runCount; i++) {
      const TextRun& r = doc->runs[i];
      EXPECT_LE(VisibleEnd(r), 640)
          << "runs past the right edge: \"" << r.text << "\" at y " << r.y;
      if (r.justified) {
        EXPECT_NE(r.font, nullptr) << "bitmap text in a justified line, y " << r.y;
      }
      if (r.target) targets.insert(r.target);
    }
    for (const IconEntry* e = doc->icons; e->next; e = e->next) {
      // The parse has loaded every picture into the cache.
      const CachedPicture* picture = CacheFind(e->picture);
      ASSERT_NE(picture->next, nullptr) << e->picture;
      EXPECT_LE(e->x + picture->width, 640) << e->picture << " past the right edge";
      if (e->hoverPicture) {
        const CachedPicture* hover = CacheFind(e->hoverPicture);
        ASSERT_NE(hover->next, nullptr) << e->hoverPicture;
        EXPECT_EQ(hover->width, picture->width) << e->hoverPicture;
        EXPECT_EQ(hover->height, picture->height) << e->hoverPicture;
        if (e->target[0]) targets.insert(e->target);
      }
    }
    for (const std::string& t : targets) {
      if (StartsWithFolded(t, "ART:")) {
        EXPECT_TRUE(IsDocument(t.substr(4)) && HasEntry(t.substr(4))) << t;
      } else if (StartsWithFolded(t, "PMSX:")) {
        std::string file = t.substr(5);
        if (!modules.count(file)) modules[file] = LoadModule(DemoDir() / file);
        EXPECT_TRUE(modules[file].loaded) << t;
      } else if (StartsWithFolded(t, "URL:")) {
        EXPECT_TRUE(StartsWith(t, "URL:http://www.example.org/") ||
                    StartsWith(t, "URL:http://www.example.com/") ||
                    StartsWith(t, "URL:http://www.example.net/"))
            << t;
      } else if (StartsWithFolded(t, "mailto:")) {
        EXPECT_TRUE(EndsWith(t, "@example.com") || EndsWith(t, "@example.org") ||
                    EndsWith(t, "@example.net"))
            << t;
      } else {
        EXPECT_TRUE(t == "SILENT" || t == "CD_TRAY" || t == "CD_FRWD" || t == "CD_BCKW" ||
                    t == "CD_STOP")
            << "an action the reader does not know: " << t;
      }
    }
    Document_Destroy(doc);
    delete doc;
  }
}

// Every page is at most two clicks from the contents: a card there, or a
// card on a page a card there opens (the panel's SETUP button is one click).
TEST_F(DemoIssue, EveryPageIsWithinTwoClicksOfTheContents) {
  // Breadth first from the contents, so that a page's count is its fewest.
  std::map<std::string, int> clicks = {{"ARTS/menu.TK2", 0}, {"ARTS/cfgmnu.txt", 1}};
  std::deque<std::string> queue = {"ARTS/menu.TK2", "ARTS/cfgmnu.txt"};
  while (!queue.empty()) {
    std::string name = queue.front();
    queue.pop_front();
    Document* doc = new Document;
    auto fatal = Parse(name, doc);
    ASSERT_FALSE(fatal) << name << ": " << *fatal;
    std::vector<std::string> targets;
    for (uint32_t i = 0; i < doc->runCount; i++)
      if (doc->runs[i].target) targets.push_back(doc->runs[i].target);
    for (const IconEntry* e = doc->icons; e->next; e = e->next)
      if (e->target) targets.push_back(e->target);
    for (const std::string& t : targets)
      if (StartsWithFolded(t, "ART:") && clicks.emplace(t.substr(4), clicks[name] + 1).second)
        queue.push_back(t.substr(4));
    Document_Destroy(doc);
    delete doc;
  }
  for (const std::string& name : Documents()) {
    ASSERT_TRUE(clicks.count(name)) << name << " has no link leading to it";
    EXPECT_LE(clicks[name], 2) << name << " is " << clicks[name] << " clicks from the contents";
  }
}

// Pictures do not move text: a page leaves room for each with spaces and
// empty lines. No picture's rectangle may lie over a word of the text.
TEST_F(DemoIssue, NoPictureLiesOverText) {
  TextContext* context = Text_CreateContext();
  for (const std::string& name : Documents()) {
    SCOPED_TRACE(name);
    Document* doc = new Document;
    auto fatal = Parse(name, doc);
    ASSERT_FALSE(fatal) << *fatal;
    auto width = [&](const TextRun& r, const char* text, size_t length) {
      if (!r.font) return int32_t(length) * g_bitmapFont->width;
      Text_SelectFont(context, r.font);
      int32_t cx = 0, cy = 0;
      Text_GetExtent(context, text, int32_t(length), &cx, &cy);
      return cx;
    };
    for (const IconEntry* e = doc->icons; e->next; e = e->next) {
      const CachedPicture* picture = CacheFind(e->picture);
      ASSERT_NE(picture->next, nullptr) << e->picture;
      for (uint32_t i = 0; i < doc->runCount; i++) {
        const TextRun& r = doc->runs[i];
        // The words of the run where they are drawn; a justified row's words
        // are spread from the first of them to the right edge.
        std::string text(r.text, size_t(r.length));
        std::vector<std::pair<int32_t, int32_t>> ink;
        for (size_t at = text.find_first_not_of(" \r"); at != std::string::npos;) {
          size_t end = std::min(text.find_first_of(" \r", at), text.size());
          int32_t left = r.x + width(r, text.data(), at);
          ink.push_back({left, left + width(r, text.data() + at, end - at)});
          at = text.find_first_not_of(" \r", end);
        }
        if (r.justified && !ink.empty()) ink = {{ink.front().first, 640}};
        bool over = false;
        for (const auto& [left, right] : ink)
          over |= left < e->x + picture->width && e->x < right && r.y < e->y + picture->height &&
                  e->y < r.y + r.height;
        EXPECT_FALSE(over) << e->picture << " lies over \"" << text << "\" at y " << r.y;
      }
    }
    Document_Destroy(doc);
    delete doc;
  }
  Text_SelectFont(context, nullptr);
  Text_DeleteContext(context);
}

TEST_F(DemoIssue, TheThreeTunesLoadAndAreNotSilent) {
  std::set<std::vector<uint8_t>> distinct;
  for (const char* tune : kTunes) {
    Module m = LoadModule(DemoDir() / tune);
    EXPECT_TRUE(m.loaded) << tune;
    EXPECT_GT(m.seconds, 60.0) << tune;
    EXPECT_GT(m.rms, 0.01) << tune << " plays silence";
    distinct.insert(ReadFile(DemoDir() / tune));
  }
  EXPECT_EQ(distinct.size(), 3u) << "three different tunes";
}

}  // namespace
