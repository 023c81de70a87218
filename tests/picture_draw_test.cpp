// DrawPictures: where a placed picture lands and where it is cut, the
// hover test and its strict edges, the hover picture's own size, and the
// click that carries out a picture's target once.
#include "document/picture_draw.h"

#include "base/input.h"
#include "document/document_links.h"
#include "platform/system_memory.h"
#include "resources/picture_cache.h"
#include "support/document_world.h"
#include "support/png_build.h"
#include "support/text_canvas.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kGreen = 0x03E0;  // p.png
constexpr uint16_t kBlue = 0x001F;   // h.png, the hover picture
constexpr uint16_t kBack = 0x8001;   // the target before drawing

std::vector<uint8_t> SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < w * h; i++) rgb.insert(rgb.end(), {r, g, b});
  return Png_FromRgb(w, h, rgb, {PNG_COLOR_TYPE_RGB, 8});
}

class DrawPicturesTest : public DocumentWorldTest {
 protected:
  void SetUp() override {
    DocumentWorldTest::SetUp();
    // p.png 4 x 3 green, h.png 6 x 5 blue, tall.png 4 x 40 green.
    dir_.WriteArchive({{"p.png", SolidPng(4, 3, 0, 255, 0)},
                       {"h.png", SolidPng(6, 5, 0, 0, 255)},
                       {"tall.png", SolidPng(4, 40, 0, 255, 0)}});
    InputState.buttons = 0;
    g_openPending = 0;
  }
  void TearDown() override {
    InputState.buttons = 0;
    DocumentWorldTest::TearDown();
  }

  // An entry list of pictures, each named by its own fields; ends empty.
  struct Placed {
    int32_t x, y, lineHeight;
    std::string picture, hover, target;
  };
  void Place(const std::vector<Placed>& placed) {
    names_.clear();
    entries_.assign(placed.size() + 1, IconEntry{});
    names_.reserve(placed.size() * 3);
    for (size_t i = 0; i < placed.size(); i++) {
      const Placed& p = placed[i];
      IconEntry& e = entries_[i];
      e.x = p.x, e.y = p.y, e.lineHeight = p.lineHeight;
      names_.push_back(p.picture);
      e.picture = names_.back().data();
      if (!p.hover.empty()) {
        names_.push_back(p.hover);
        e.hoverPicture = names_.back().data();
        names_.push_back(p.target);
        e.target = names_.back().data();
      }
      e.next = &entries_[i + 1];
    }
  }

  // Draws the list into a 640 x 480 target with the text area 60 to 352,
  // the pointer at (x, y).
  TextCanvas& Draw(uint32_t x, uint32_t y, uint32_t buttons = 0, int32_t scroll = 0) {
    canvas_ = std::make_unique<TextCanvas>(640, 480, kBack);
    InputState.mouseX = x;
    InputState.mouseY = y;
    InputState.buttons = buttons;
    DrawPictures({640, 480, canvas_->pixels()}, 60, 292, entries_.data(), scroll);
    return *canvas_;
  }

  std::vector<std::string> names_;
  std::vector<IconEntry> entries_;
  std::unique_ptr<TextCanvas> canvas_;
};

TEST_F(DrawPicturesTest, APictureLandsAtItsPlaceBelowTheTextAreasTop) {
  Place({{10, 20, 16, "p.png", "", ""}});
  TextCanvas& c = Draw(600, 10);
  EXPECT_EQ(c.CountEqualTo(kGreen), 12);
  EXPECT_EQ(c.at(10, 80), kGreen);
  EXPECT_EQ(c.at(13, 82), kGreen);
  EXPECT_EQ(c.at(9, 80), kBack);
  EXPECT_EQ(c.at(10, 79), kBack);
  // Scrolled by 30 rows, the picture starts above the text area: its
  // first 10 rows are skipped, not drawn above row 60.
  Place({{10, 20, 16, "tall.png", "", ""}});
  TextCanvas& s = Draw(600, 10, 0, 30);
  EXPECT_EQ(s.at(10, 59), kBack);
  EXPECT_EQ(s.at(10, 60), kGreen);
  EXPECT_EQ(s.CountEqualTo(kGreen), 4 * 30);
}

TEST_F(DrawPicturesTest, APictureIsCutOneLineBelowTheTextArea) {
  // Bottom 352 plus the entry's line height 16: rows from 368 on are cut.
  Place({{10, 280, 16, "tall.png", "", ""}});  // screen rows 340 to 379
  TextCanvas& c = Draw(600, 10);
  EXPECT_EQ(c.at(10, 367), kGreen);
  EXPECT_EQ(c.at(10, 368), kBack);
  EXPECT_EQ(c.CountEqualTo(kGreen), 4 * 28);
}

// The picture's left column and top row do not count; the last column and
// row inside it do; the hover picture is drawn at its own size.
TEST_F(DrawPicturesTest, TheHoverTestIsStrictAndTheHoverPictureKeepsItsSize) {
  Place({{10, 20, 16, "p.png", "h.png", "ART:next.TK2"}});  // screen 10..13 x 80..82
  struct Case {
    uint32_t x, y;
    bool hovered;
  };
  const Case cases[] = {{10, 81, false}, {11, 81, true},  {11, 80, false}, {13, 82, true},
                        {14, 81, false}, {12, 83, false}, {0, 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.x << "," << k.y);
    TextCanvas& c = Draw(k.x, k.y);
    EXPECT_EQ(c.CountEqualTo(kBlue), k.hovered ? 30 : 0);
    EXPECT_EQ(c.CountEqualTo(kGreen), k.hovered ? 0 : 12);
  }
}

TEST_F(DrawPicturesTest, AClickCarriesOutTheTargetOnceAndLaterPicturesSeeNoClick) {
  Place({{10, 20, 16, "p.png", "h.png", "ART:first.TK2"},
         {10, 20, 16, "p.png", "h.png", "ART:second.TK2"}});
  TextCanvas& c = Draw(11, 81, MK_LBUTTON);
  EXPECT_EQ(g_openPending, 1);
  EXPECT_STREQ(g_pendingDocument, "first.TK2");
  EXPECT_EQ(InputState.buttons, 0u);
  EXPECT_EQ(c.CountEqualTo(kBlue), 30) << "both hovered, both drawn";
  // A click with Shift held is no left click.
  g_openPending = 0;
  Draw(11, 81, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(g_openPending, 0);
}

TEST_F(DrawPicturesTest, APictureWithoutAHoverPictureIsNeverHovered) {
  Place({{10, 20, 16, "p.png", "", ""}});
  TextCanvas& c = Draw(11, 81, MK_LBUTTON);
  EXPECT_EQ(c.CountEqualTo(kGreen), 12);
  EXPECT_EQ(InputState.buttons, uint32_t(MK_LBUTTON)) << "the click is not taken";
}

// A picture that starts above the screen is never hovered: the pointer is
// compared as an unsigned number.
TEST_F(DrawPicturesTest, APictureStartingAboveTheScreenIsNeverHovered) {
  Place({{10, 0, 16, "tall.png", "h.png", "ART:x.TK2"}});
  TextCanvas& c = Draw(11, 5, MK_LBUTTON, 100);  // screen rows -40 to -1
  EXPECT_EQ(c.CountEqualTo(kBlue), 0);
  EXPECT_EQ(g_openPending, 0);
}

TEST_F(DrawPicturesTest, PicturesAreLoadedIntoTheCacheOnFirstUse) {
  Place({{10, 20, 16, "p.png", "h.png", "ART:x.TK2"}});
  ASSERT_EQ(CacheFind("p.png")->next, nullptr);
  Draw(600, 10);
  EXPECT_NE(CacheFind("p.png")->next, nullptr);
  EXPECT_EQ(CacheFind("h.png")->next, nullptr) << "the hover picture waits for a hover";
  Draw(11, 81);
  EXPECT_NE(CacheFind("h.png")->next, nullptr);
}

}  // namespace

namespace {

// A parsed document's pictures drawn through its index against the plain
// walk of its list: the same pixels, the same click, at every scroll
// position and pointer, with pictures above, inside and below the text area.
class DocumentPicturesTest : public DrawPicturesTest {
 protected:
  struct Outcome {
    std::vector<uint16_t> pixels;
    uint32_t buttons;
    int32_t opened;
    std::string document;
  };
  Outcome DrawWith(bool indexed, Document* d, uint32_t x, uint32_t y, uint32_t buttons,
                   int32_t scroll) {
    TextCanvas canvas(640, 480, kBack);
    InputState.mouseX = x;
    InputState.mouseY = y;
    InputState.buttons = buttons;
    g_openPending = 0;
    g_pendingDocument[0] = 0;
    Picture target{640, 480, canvas.pixels()};
    if (indexed)
      DrawDocumentPictures(target, 60, 292, d, scroll);
    else
      DrawPictures(target, 60, 292, d->icons, scroll);
    Outcome o{{canvas.pixels(), canvas.pixels() + 640 * 480},
              InputState.buttons,
              g_openPending,
              g_pendingDocument};
    return o;
  }
  void ExpectAlike(Document* d, int32_t fromScroll, int32_t toScroll, int32_t step) {
    const uint32_t points[][2] = {{2, 4},  {2, 14},  {2, 24},   {2, 34},       {2, 44},
                                  {2, 54}, {12, 58}, {50, 340}, {70000, 70000}};
    for (int32_t scroll = fromScroll; scroll <= toScroll; scroll += step)
      for (const auto& p : points)
        for (uint32_t buttons : {0u, 1u}) {
          Outcome walk = DrawWith(false, d, p[0], p[1], buttons, scroll);
          Outcome index = DrawWith(true, d, p[0], p[1], buttons, scroll);
          ASSERT_EQ(index.pixels, walk.pixels)
              << "scroll " << scroll << " at " << p[0] << "," << p[1];
          ASSERT_EQ(index.buttons, walk.buttons) << scroll;
          ASSERT_EQ(index.opened, walk.opened) << scroll;
          ASSERT_EQ(index.document, walk.document) << scroll;
        }
  }
  std::vector<ResPackEntry> Pictures() {
    return {{"p.png", SolidPng(4, 3, 0, 255, 0)},
            {"h.png", SolidPng(6, 5, 0, 0, 255)},
            {"tall.png", SolidPng(4, 40, 0, 255, 0)},
            {"tower.png", SolidPng(4, 120, 255, 0, 0)}};
  }
};

TEST_F(DocumentPicturesTest, TheIndexDrawsAndClicksAsTheWalkAtEveryScroll) {
  // Rows of 16 pixels with pictures on most of them, some in other sizes,
  // one tall enough to reach into the text area from above the screen, a
  // hover picture that does from above the text area, links on some.
  std::string m;
  for (int row = 0; row < 70; row++) {
    if (row % 17 == 3) m += "<#FTSZ 8, 40#>";
    if (row % 17 == 4) m += "<#FTSZ 8, 16#>";
    if (row % 3 == 0) m += "<#ICON p.png#>";
    if (row % 5 == 1) m += "<#ICON p.png*tower.png*ART:ARTS/row" + std::to_string(row) + ".TK2#>";
    if (row % 7 == 2) m += "<#ICON tall.png*h.png*ART:ARTS/t.TK2#><#ICON h.png#>";
    if (row % 11 == 5) m += "<#ICON tower.png#>";  // from above the screen into the text area
    m += "row " + std::to_string(row) + "\r\n";
  }
  Document* d = Parse(m, Pictures());
  ExpectAlike(d, -200, 1400, 11);
  // After records were released, the pictures are found (and loaded)
  // again, as the walk finds them.
  PictureCache_Forget([](const char* name, void*) { return std::strcmp(name, "p.png") == 0; },
                      nullptr);
  ExpectAlike(d, 0, 400, 31);
  FreePictureCache();
  ExpectAlike(d, 100, 300, 50);
}

TEST_F(DocumentPicturesTest, PicturesOutOfOrderAreWalkedWhole) {
  // A negative height moves the pen up, so a later picture can stand above
  // an earlier one: every entry is walked then.
  std::string m =
      "<#ICON p.png#>a\r\n<#ICON h.png#>b\r\n<#FTSZ 8, -40#>\r\n\r\n"
      "<#ICON tall.png*h.png*ART:ARTS/up.TK2#>c\r\n\r\n<#ICON p.png#>d\r\n";
  Document* d = Parse(m, Pictures());
  ExpectAlike(d, -200, 200, 11);
}

}  // namespace
