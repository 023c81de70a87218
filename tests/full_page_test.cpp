// The whole document as one tall picture: every band of it is the text
// area of a frame the reader's composition shows, at the document position
// that frame shows there; and its link areas act where the reader's own hit
// tests act.
#include "headless/headless.h"

#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "resources/archive_pack.h"
#include "support/panel_art.h"
#include "support/png_build.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 640;

std::vector<uint16_t> Rows(const std::vector<uint16_t>& pixels, int from, int count) {
  return std::vector<uint16_t>(pixels.begin() + std::ptrdiff_t(from) * kW,
                               pixels.begin() + std::ptrdiff_t(from + count) * kW);
}

// A picture of w x h in one colour, as a PNG file.
std::vector<uint8_t> Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < w * h; i++) rgb.insert(rgb.end(), {r, g, b});
  return Png_FromRgb(w, h, rgb, {PNG_COLOR_TYPE_RGB, 8});
}

// Many rows of three heights (all even, so the synthetic panel's text area,
// which alternates by row, looks the same behind a row in every frame),
// links on one line, across two lines and in a justified block, and a tall
// picture link across several rows and frames.
std::string LongDocument() {
  std::string d = "Row zero <#SELC ART:ARTS/one.TK2#>first link<#ENDS#> and more\r\n";
  for (int i = 1; i < 70; i++) {
    if (i == 5) d += "   <#ICON PICS/tall.png*PICS/tallh.png*ART:ARTS/two.TK2#>picture here\r\n";
    if (i == 12) d += "<#FTSZ 8, 24#>";
    if (i == 20) d += "<#FTSZ 8, 40#>";
    if (i == 24) d += "<#FTSZ 8, 16#>";
    if (i == 30)
      d += "a link <#SELC ART:ARTS/three.TK2#>that runs\r\nover two lines<#ENDS#> done\r\n";
    if (i == 40)
      d += "<#FTPE NORM#><#JUST#>spread <#SELC ART:ARTS/four.TK2#>a justified link<#ENDS#> and "
           "the rest of its line\r\n<#JEND#>";
    if (i == 50) d += "<#SELC URL:http://www.example.org/#>the web<#ENDS#>\r\n";
    d += "line " + std::to_string(i) + " of the long document\r\n";
  }
  return d;
}

class FullPage : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    Text_SetCodePage(437);
    live_ = SysMemory_LiveBlocks();
  }
  void TearDown() override {
    Text_SetCodePage(0);
    EXPECT_EQ(SysMemory_LiveBlocks(), live_) << "the renderer kept a block";
  }
  static HeadlessRequest Request(const std::string& menu) {
    HeadlessRequest r;
    r.quiet = true;
    r.magazine = ResPack_Build(PanelArt_Entries({
        {"ARTS/menu.TK2", Bytes(menu)},
        {"PICS/tall.png", Flat(40, 150, 200, 40, 40)},
        {"PICS/tallh.png", Flat(40, 150, 40, 200, 40)},
    }));
    return r;
  }
  // The band of the picture each frame gave, checked against that frame
  // composed afresh, as tavrik-render shows one frame.
  static void ExpectBandsAreFrames(const HeadlessRequest& request, const HeadlessFullPage& full) {
    int next = 0;
    for (const HeadlessStrip& s : full.strips) {
      EXPECT_EQ(s.pictureY, next) << "the bands follow each other without gap or overlap";
      next = s.pictureY + s.rows;
      if (s.topRow < 0) {
        EXPECT_EQ(Rows(full.pixels, s.pictureY, s.rows),
                  std::vector<uint16_t>(size_t(s.rows) * kW, 0))
            << "a part no frame shows is black";
        continue;
      }
      EXPECT_GE(s.screenY, kHeadlessTextTop);
      EXPECT_LE(s.screenY + s.rows, kHeadlessTextTop + kHeadlessTextHeight)
          << "only the text area of a frame is taken";
      EXPECT_EQ(s.pictureY + full.originY, s.firstY + s.screenY - kHeadlessTextTop)
          << "each band sits at the document position its frame shows there";
      HeadlessRequest one = request;
      one.topRow = s.topRow;
      HeadlessPage frame = Headless_RenderPage(one);
      ASSERT_TRUE(frame.ok) << frame.error;
      EXPECT_EQ(Rows(full.pixels, s.pictureY, s.rows), Rows(frame.pixels, s.screenY, s.rows))
          << "band at picture row " << s.pictureY << " from the frame at top row " << s.topRow;
    }
    EXPECT_EQ(next, full.height);
  }
  size_t live_ = 0;
};

TEST_F(FullPage, EveryBandIsTheTextAreaOfTheFrameItCameFrom) {
  HeadlessRequest r = Request(LongDocument());
  HeadlessFullPage full = Headless_RenderFullPage(r);
  ASSERT_TRUE(full.ok) << full.error;
  EXPECT_EQ(full.originY, 0);
  EXPECT_GT(full.strips.size(), 3u) << "a document of several screens";
  ExpectBandsAreFrames(r, full);
}

// Independent of how the bands were chosen: the whole text area of every
// frame the reader can compose, at each scroll position, is found in the
// tall picture, lower for each later position.
TEST_F(FullPage, EveryFrameAtEveryScrollPositionIsFoundInThePicture) {
  HeadlessRequest r = Request(LongDocument());
  HeadlessFullPage full = Headless_RenderFullPage(r);
  ASSERT_TRUE(full.ok) << full.error;
  int previous = -1, frames = 0;
  for (int t = 0; t < 400; t++) {
    HeadlessRequest one = r;
    one.topRow = t;
    HeadlessPage frame = Headless_RenderPage(one);
    if (!frame.ok) break;
    frames++;
    int found = -1;
    for (int y = previous + 1; y < full.height && found < 0; y++) {
      int rows = std::min(kHeadlessTextHeight, full.height - y);
      if (rows < 16) break;
      if (Rows(full.pixels, y, rows) == Rows(frame.pixels, kHeadlessTextTop, rows)) found = y;
    }
    EXPECT_GE(found, 0) << "the frame at top row " << t << " is not in the picture";
    if (found < 0) break;
    previous = found;
  }
  EXPECT_GT(frames, 60) << "every row can head a frame";
}

// The demo issue's pages, over its own panel (whose text area shades from
// row to row): every band is still exactly its frame's text area.
TEST_F(FullPage, EveryPageOfTheDemoIssueIsMadeOfItsFrames) {
  std::filesystem::path archive = std::filesystem::path(TAVRIK_DEMO_DIR) / "tavrik.rs";
  std::ifstream in(archive, std::ios::binary);
  HeadlessRequest r;
  r.quiet = true;
  r.magazine.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The listing comes from the memory files, where the reader's code looks.
  SysMemory_PutFile("demo.rs", r.magazine);
  std::vector<ResPackListing> listing;
  std::string error;
  ASSERT_TRUE(ResPack_List("demo.rs", &listing, &error)) << error;
  Sys_FileRemove("demo.rs");
  int documents = 0;
  for (const ResPackListing& l : listing) {
    if (l.name.rfind("ARTS/", 0) != 0) continue;
    SCOPED_TRACE(l.name);
    r.document = l.name;
    HeadlessFullPage full = Headless_RenderFullPage(r);
    ASSERT_TRUE(full.ok) << full.error;
    ExpectBandsAreFrames(r, full);
    documents++;
  }
  EXPECT_GE(documents, 12) << "the contents and its articles";
}

TEST_F(FullPage, AShortDocumentIsOneTextAreaAsTheFirstFrameShowsIt) {
  HeadlessRequest r = Request("only <#SELC ART:ARTS/one.TK2#>one line<#ENDS#>\r\n");
  HeadlessFullPage full = Headless_RenderFullPage(r);
  ASSERT_TRUE(full.ok) << full.error;
  ASSERT_EQ(full.height, kHeadlessTextHeight);
  HeadlessPage frame = Headless_RenderPage(r);
  ASSERT_TRUE(frame.ok);
  EXPECT_EQ(full.pixels, Rows(frame.pixels, kHeadlessTextTop, kHeadlessTextHeight));
  EXPECT_EQ(full.topBar, Rows(frame.pixels, 0, kHeadlessTextTop)) << "the top bar, indicator too";
  std::vector<uint16_t> panel = PanelArt_Panel();
  EXPECT_EQ(full.bottomBar, Rows(panel, 352, 128)) << "the panel itself under the text area";
  ASSERT_EQ(full.buttons.size(), 7u);
  EXPECT_EQ(full.buttons[2].code, 3);
  EXPECT_EQ(full.text, "only one line\r\n\n\n") << "the export's bytes";
}

TEST_F(FullPage, ARowTallerThanTheTextAreaLeavesBlackWhatNoFrameShows) {
  HeadlessRequest r = Request("<#FTSZ 8, 400#>big\r\n<#FTSZ 8, 16#>after the big row\r\nend\r\n");
  HeadlessFullPage full = Headless_RenderFullPage(r);
  ASSERT_TRUE(full.ok) << full.error;
  EXPECT_EQ(full.height, 400 + 32);
  ASSERT_GE(full.strips.size(), 3u);
  EXPECT_EQ(full.strips[1].topRow, -1);
  EXPECT_EQ(full.strips[1].pictureY, kHeadlessTextHeight);
  EXPECT_EQ(full.strips[1].rows, 400 - kHeadlessTextHeight);
  ExpectBandsAreFrames(r, full);
}

TEST_F(FullPage, AnEndlesslyTallDocumentIsCutAtTheMostRows) {
  HeadlessRequest r = Request("top\r\n<#FTSZ 8, 2000000000#>x\r\n<#FTSZ 8, 16#>after\r\n");
  HeadlessFullPage full = Headless_RenderFullPage(r);
  ASSERT_TRUE(full.ok) << full.error;
  EXPECT_TRUE(full.cut);
  EXPECT_EQ(full.height, kHeadlessMaxRows);
  EXPECT_EQ(full.pixels.size(), size_t(640) * kHeadlessMaxRows);
  EXPECT_FALSE(Request("short\r\n").magazine.empty());
  EXPECT_FALSE(Headless_RenderFullPage(Request("short\r\n")).cut);
}

TEST_F(FullPage, AFatalErrorOfTheReaderComesBackAsItsMessage) {
  HeadlessRequest r = Request("<#JUST#>bits <#FTPE BITS#>in a block\r\n");
  HeadlessFullPage full = Headless_RenderFullPage(r);
  EXPECT_FALSE(full.ok);
  EXPECT_EQ(full.error, "BITFONTS INSIDE JUSTIFICATION BLOCK !");
  EXPECT_TRUE(full.pixels.empty());
}

// What the reader does when it is clicked at the picture's (x, y): the
// frame whose band holds that row, the pointer on the same spot.
std::string ReaderClick(const HeadlessRequest& request, const HeadlessFullPage& full, int x,
                        int y) {
  for (const HeadlessStrip& s : full.strips) {
    if (y < s.pictureY || y >= s.pictureY + s.rows || s.topRow < 0) continue;
    HeadlessRequest click = request;
    click.topRow = s.topRow;
    click.mouseX = uint32_t(x);
    click.mouseY = uint32_t(s.screenY + y - s.pictureY);
    click.buttons = 1;
    HeadlessPage page = Headless_RenderPage(click);
    if (!page.pendingDocument.empty()) return "ART:" + page.pendingDocument;
    if (!page.openedAddresses.empty()) return "URL:" + page.openedAddresses[0];
    return "";
  }
  return "?";
}

// The image map's answer: the first area that holds the point.
std::string MapClick(const HeadlessFullPage& full, int x, int y) {
  for (const HeadlessArea& a : full.areas)
    if (a.left <= x && x < a.right && a.top <= y && y < a.bottom) return a.target;
  return "";
}

TEST_F(FullPage, LinkAreasActExactlyWhereTheReaderActs) {
  HeadlessRequest r = Request(LongDocument());
  HeadlessFullPage full = Headless_RenderFullPage(r);
  ASSERT_TRUE(full.ok) << full.error;
  std::vector<std::string> targets;
  for (const HeadlessArea& a : full.areas) targets.push_back(a.target);
  for (const char* t : {"ART:ARTS/one.TK2", "ART:ARTS/two.TK2", "ART:ARTS/three.TK2",
                        "ART:ARTS/four.TK2", "URL:http://www.example.org/"})
    EXPECT_NE(std::find(targets.begin(), targets.end(), t), targets.end()) << t;
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "ART:ARTS/three.TK2"), 2)
      << "a link over two lines has an area on each";
  for (const HeadlessArea& a : full.areas) {
    if (a.target == "ART:ARTS/three.TK2") { EXPECT_EQ(a.text, "that runs over two lines"); }
    if (a.target == "ART:ARTS/two.TK2") { EXPECT_TRUE(a.picture); }
  }

  // Each area's corners and the pixels just outside them.
  int inside = 0;
  for (const HeadlessArea& a : full.areas) {
    const int xs[] = {a.left - 1, a.left, a.right - 1, a.right};
    const int ys[] = {a.top - 1, a.top, a.bottom - 1, a.bottom};
    for (int x : xs)
      for (int y : ys) {
        if (x < 0 || y < 0 || y >= full.height) continue;
        std::string want = MapClick(full, x, y);
        inside += !want.empty();
        EXPECT_EQ(ReaderClick(r, full, x, y), want)
            << "at (" << x << ", " << y << ") near the area of " << a.target;
      }
  }
  EXPECT_GE(inside, int(full.areas.size()) * 4) << "every area's own corners act";
}

TEST_F(FullPage, TheQuietRequestKeepsTheReadersTraceOffStandardOutput) {
  HeadlessRequest r = Request("hello\r\n");
  r.quiet = false;
  testing::internal::CaptureStdout();
  Headless_RenderPage(r);
  std::string loud = testing::internal::GetCapturedStdout();
  EXPECT_NE(loud.find("DEBUG: DirectDrawCreateEx"), std::string::npos) << loud;
  r.quiet = true;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Headless_RenderFullPage(r).ok);
  EXPECT_TRUE(Headless_RenderPage(r).ok);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
