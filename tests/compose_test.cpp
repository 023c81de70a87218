// Page composition, seen in the frames the memory display shows: links and
// their clicks, the panel's button hover and scroll indicator, skipped
// frames, the cross-fade, lost surfaces, failed locks and a wrong pitch.
#include "shell/compose.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document_links.h"
#include "document/document_rows.h"
#include "fonts/page_canvas.h"
#include "platform/system_memory.h"
#include "shell/convert565.h"
#include "shell/display.h"
#include "shell/panel.h"
#include "shell/setup.h"
#include "support/compose_world.h"
#include "support/fatal_catch.h"
#include "support/panel_art.h"
#include "support/png_build.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t kWhite = 0x7FFF;  // the documents' starting colour
constexpr uint16_t kRed = 0x7C00;    // a highlighted link

class ComposePage : public ComposeWorldTest {
 protected:
  // Red pixels of the text area's band of screen rows [top, bottom).
  static int RedIn(const DisplayFrame& f, int top, int bottom) {
    return Count(f, kRed, 0, top, 640, bottom);
  }
};

// A link over two lines: the pointer over either line turns both red, and
// a click on either starts one action.
TEST_F(ComposePage, ALinkOverTwoLinesIsRedFromEitherLineAndClicksOnce) {
  Document* d = Parse(
      "before\r\n<#SELC URL:http://tavrik.example/#>first part\r\nsecond part<#ENDS#> after\r\n");
  ASSERT_GE(d->runCount, 4u);
  const TextRun& a = d->runs[1];
  const TextRun& b = d->runs[2];
  ASSERT_EQ(a.selected, 1);
  ASSERT_EQ(b.selected, 1);
  // Rows of the first line: screen 76 to 92; of the second: 92 to 108.
  const DisplayFrame* away = Compose(d, 600, 300);
  ASSERT_TRUE(away);
  EXPECT_EQ(RedIn(*away, 60, 124), 0);
  for (const TextRun* over : {&a, &b}) {
    SCOPED_TRACE(over == &a ? "pointer on the first line" : "pointer on the second line");
    uint32_t x = uint32_t(over->x + 3), y = uint32_t(over->y + 60 + 8);
    const DisplayFrame* f = Compose(d, x, y);
    ASSERT_TRUE(f);
    EXPECT_GT(RedIn(*f, 76, 92), 20);
    EXPECT_GT(RedIn(*f, 92, 108), 20);
    EXPECT_EQ(Count(*f, kWhite, 0, 92, b.xEnd, 108), 0) << "the link run is red, not white";
    EXPECT_GT(Count(*f, kWhite, b.xEnd, 92, 640, 108), 0) << "the text after it is not";
    EXPECT_STREQ(g_hoverTarget, "URL:http://tavrik.example/");

    SysMemory_Reset();
    Compose(d, x, y, MK_LBUTTON);
    EXPECT_EQ(SysMemory_OpenedAddresses(), std::vector<std::string>{"http://tavrik.example/"});
    EXPECT_EQ(InputState.buttons, 0u);
  }
}

// The pointer exactly on a run's left edge or top row is outside it; one
// pixel right and below is inside; the right edge and the bottom row are
// outside again.
TEST_F(ComposePage, TheHoverTestIsStrictOnEveryEdge) {
  Document* d = Parse("<#FTSZ 8, 20#>text <#SELC ART:x.TK2#>link<#ENDS#> more\r\n");
  ASSERT_GE(d->runCount, 2u);
  const TextRun& l = d->runs[1];
  ASSERT_EQ(l.selected, 1);
  int64_t top = 60, bottom = 60 + l.height, mid = (top + bottom) / 2, mx = (l.x + l.xEnd) / 2;
  struct Case {
    int64_t x, y;
    bool lit;
  };
  const Case cases[] = {
      {l.x, mid, false}, {l.x + 1, mid, true}, {l.xEnd, mid, false}, {l.xEnd - 1, mid, true},
      {mx, top, false},  {mx, top + 1, true},  {mx, bottom, false},  {mx, bottom - 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    const DisplayFrame* f = Compose(d, uint32_t(c.x), uint32_t(c.y));
    ASSERT_TRUE(f);
    EXPECT_EQ(std::string(g_hoverTarget), c.lit ? "ART:x.TK2" : "");
    EXPECT_EQ(RedIn(*f, 60, 80) > 0, c.lit);
  }
}

// A link whose target is empty equals the empty hover target of a frame
// with no link under the pointer: always red, and it takes every click.
TEST_F(ComposePage, ALinkWithAnEmptyTargetIsAlwaysRedAndTakesEveryClick) {
  Document* d = Parse("<#SELC #>nothing here<#ENDS#>\r\n<#SELC ART:a.TK2#>a real link<#ENDS#>\r\n");
  ASSERT_GE(d->runCount, 2u);
  ASSERT_STREQ(d->runs[0].target, "");
  const DisplayFrame* f = Compose(d, 600, 300, MK_LBUTTON);
  ASSERT_TRUE(f);
  EXPECT_GT(RedIn(*f, 60, 76), 20);
  EXPECT_EQ(RedIn(*f, 76, 92), 0);
  EXPECT_EQ(InputState.buttons, 0u) << "the click went to the empty link";
  EXPECT_EQ(g_openPending, 0) << "and did nothing";
  // With the pointer on the real link, only it is red.
  const TextRun* real = nullptr;
  for (uint32_t i = 0; i < d->runCount; i++)
    if (std::string(d->runs[i].text) == "a real link") real = &d->runs[i];
  ASSERT_TRUE(real);
  f = Compose(d, uint32_t(real->x + 2), 76 + 8);
  EXPECT_EQ(RedIn(*f, 60, 76), 0);
  EXPECT_GT(RedIn(*f, 76, 92), 20);
}

TEST_F(ComposePage, ABitmapFontLinkUnderThePointerIsRedOnFilledCells) {
  Document* d = Parse("<#FTPE BITS#><#SELC ART:b.TK2#>AB<#ENDS#>\r\n");
  ASSERT_GE(d->runCount, 1u);
  ASSERT_EQ(d->runs[0].font, nullptr);
  const DisplayFrame* f = Compose(d, 4, 68);
  ASSERT_TRUE(f);
  // Glyph 'A' (0x41) has the row byte 0x41 in every row: ink at columns 1
  // and 7 of its cell, the cell's other pixels filled.
  EXPECT_EQ(At(*f, 1, 60), kRed);
  EXPECT_EQ(At(*f, 7, 75), kRed);
  EXPECT_EQ(At(*f, 0, 60), 0xFF00);
  f = Compose(d, 600, 300);
  EXPECT_EQ(At(*f, 1, 60), kWhite);
  EXPECT_NE(At(*f, 0, 60), 0xFF00) << "an unlit run leaves the cell as it was";
}

// The row's extra spacing E = (640 - xEnd of its last run) / its letters.
TEST_F(ComposePage, AJustifiedRowSpreadsItsRestOverItsLetters) {
  Parse("x\r\n");
  struct Case {
    int32_t lengths[2];
    int32_t runs;
    int32_t lastEnd;
    int32_t extra;
  };
  const Case cases[] = {
      {{20, 30}, 2, 540, 2},  // 100 / 50
      {{20, 30}, 2, 589, 1},  // 51 / 50
      {{20, 30}, 2, 640, 0},  // already at the edge
      {{20, 30}, 2, 700, 0},  // past it
      {{0, 0}, 1, 600, 40},   // no letters: the whole rest
  };
  std::string text(40, 'i');
  for (const Case& c : cases) {
    TextRun runs[2] = {};
    for (int32_t k = 0; k < c.runs; k++) {
      runs[k].justified = 1;
      runs[k].font = g_textFont;
      runs[k].text = text.data() + (40 - c.lengths[k]);
      runs[k].length = c.lengths[k];
      runs[k].height = 16;
      runs[k].red = runs[k].green = runs[k].blue = 255;
    }
    runs[c.runs - 1].xEnd = c.lastEnd;
    runs[0].x = 0;
    DrawTextRow(g_pageCanvas, runs, 0, 60, c.runs);
    EXPECT_EQ(g_justifyExtra, c.extra) << c.lastEnd;
  }
}

// Ink of value in the screen band [top, bottom): its first and last column.
std::pair<int, int> InkColumns(const DisplayFrame& f, uint16_t value, int top, int bottom) {
  int first = 640, last = -1;
  for (int y = top; y < bottom; y++)
    for (int x = 0; x < 640; x++)
      if (ComposeWorldTest::At(f, x, y) == value)
        first = std::min(first, x), last = std::max(last, x);
  return {first, last};
}

TEST_F(ComposePage, AShortJustifiedRunIsCentredBetweenItsStartAndTheEdge) {
  Document* d = Parse("<#JUST#>lead <#COLR 0x00FF00#>short\r\n<#JEND#>");
  ASSERT_GE(d->runCount, 2u);
  ASSERT_EQ(d->runs[1].length, 5);
  const DisplayFrame* f = Compose(d);
  ASSERT_TRUE(f);
  uint16_t green = 0x03E0;
  auto [first, last] = InkColumns(*f, green, 60, 76);
  ASSERT_LE(first, last);
  // The lead run is drawn at the row's spacing, so the pen stands at x +
  // its drawn width; the short run sits in the middle of [pen, 640).
  int pen = d->runs[0].x + d->runs[0].extent.cx;
  int e = g_justifyExtra;
  ASSERT_GT(e, 0);
  int leftRoom = first - pen, rightRoom = 639 - last;
  // The drawn extent carries the spacing after its last letter too.
  EXPECT_NEAR(leftRoom, rightRoom - e, 4) << "first " << first << " last " << last;
}

// The last run of a justified row in four pieces: its outer pieces at the
// pen and at x 640, the inner ones meeting where its first half would end
// were the text centred.
TEST_F(ComposePage, TheLastJustifiedRunReachesFromThePenToTheRightEdge) {
  for (const char* text : {"a line of several words to spread", "NOSPACESATALLINTHISONE"}) {
    SCOPED_TRACE(text);
    Document* d = Parse(std::string("<#JUST#>") + text + "\r\n<#JEND#>");
    ASSERT_EQ(d->runCount, 1u);
    const DisplayFrame* f = Compose(d);
    ASSERT_TRUE(f);
    auto [first, last] = InkColumns(*f, kWhite, 60, 76);
    EXPECT_LE(first, 2);
    // The right piece ends at x 640 with the spacing after its last letter.
    int e = g_justifyExtra;
    EXPECT_GE(last, 640 - (e + 1) - 3) << "spacing " << e;
    EXPECT_LE(last, 640 - e);
    // Caches: the extent and the half width are kept, and the next frame
    // draws the same pixels from them.
    const TextRun& r = d->runs[0];
    EXPECT_EQ(r.extentCached, 1);
    EXPECT_GT(r.extent.cx, r.xEnd - r.x);
    EXPECT_GT(r.halfWidth, 0);
    std::vector<uint16_t> again = Compose(d)->pixels;
    EXPECT_EQ(again, DisplayMemory_Frames()[DisplayMemory_Frames().size() - 2].pixels);
  }
}

TEST_F(ComposePage, BitmapFontTextInAJustifiedRowIsFatal) {
  Document* d = Parse("<#JUST#>text <#FTPE BITS#>bits\r\n");
  EXPECT_FATAL(Compose(d), "BITFONTS INSIDE JUSTIFICATION BLOCK !");
}

// The hover image of code 3 changes exactly the code 3 pixels of its
// window, with the image's words in walking order.
TEST_F(ComposePage, TheButtonHoverOfCodeThreeTouchesOnlyItsPixels) {
  Document* d = Parse("text\r\n");
  std::vector<uint16_t> plain = Compose(d)->pixels;
  std::vector<uint8_t> map = PanelArt_HitMap();
  for (PanelPoint p : {PanelArt_PointOn(3), PanelPoint{250, 430}, PanelPoint{150, 370}}) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    const DisplayFrame* f = Compose(d, p.x, p.y);
    ASSERT_TRUE(f);
    int next = 0;
    for (int y = 0; y < 480; y++)
      for (int x = 0; x < 640; x++) {
        size_t i = size_t(y) * 640 + size_t(x);
        bool walked = y >= 376 && x >= 100 && x < 200 && map[i] == 3;
        if (walked)
          ASSERT_EQ(f->pixels[i], 0x3000 + next++) << x << "," << y;
        else
          ASSERT_EQ(f->pixels[i], plain[i]) << x << "," << y;
      }
    EXPECT_EQ(next, PanelArt_ButtonPixels(map, 3));
  }
}

TEST_F(ComposePage, AButtonImageShorterThanItsPixelsStopsWhereItEnds) {
  Document* d = Parse("text\r\n");
  std::vector<uint16_t> plain = Compose(d)->pixels;
  g_buttonImages[5].length = 11;  // five whole words and half of one
  PanelPoint p = PanelArt_PointOn(6);
  const DisplayFrame* f = Compose(d, p.x, p.y);
  int changed = 0;
  for (size_t i = 0; i < plain.size(); i++) changed += f->pixels[i] != plain[i];
  EXPECT_EQ(changed, 5);
}

// Pointer positions anywhere in 0..65535 and a hit map smaller than the
// screen: no byte outside the map is read (the sanitizer build sees it).
TEST_F(ComposePage, NoPointerPositionReadsOutsideTheHitMap) {
  Document* d = Parse("text\r\n");
  std::vector<uint16_t> plain = Compose(d)->pixels;
  SetHitMap(640, 100, std::vector<uint8_t>(640 * 100, 3));  // code 3 everywhere in it
  for (PanelPoint p : {PanelPoint{65535, 65535}, PanelPoint{639, 479}, PanelPoint{700, 50},
                       PanelPoint{0, 100}, PanelPoint{150, 50}}) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    const DisplayFrame* f = Compose(d, p.x, p.y);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->pixels, plain) << "the map has no rows under the buttons";
  }
  GifImage small{10, 10, g_hitMap.pixels};
  EXPECT_EQ(HitMap_CodeAt(&small, 9, 0), 3);
  EXPECT_EQ(HitMap_CodeAt(&small, 50, 0), 3) << "rows are 640 bytes apart whatever the map's width";
  EXPECT_EQ(HitMap_CodeAt(&small, 0, 1), 0) << "index 640 lies past a 10 x 10 map";
  EXPECT_EQ(HitMap_CodeAt(&small, 640, 0), 0);
}

TEST_F(ComposePage, TheIndicatorSlidesFromTheTopOfALongDocumentToItsEnd) {
  struct Case {
    int32_t lines, top, offset;
  };
  const Case cases[] = {
      {119, 0, 185}, {119, 50, 92}, {119, 100, 0}, {119, 150, 0}, {119, -10, 185},
      {19, 0, 92},   {19, 5, 92},   {2, 0, 92},    {20, 0, 185},  {20, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Panel_ScrollIndicatorOffset(c.lines, c.top), c.offset)
        << c.lines << " from " << c.top;

  std::string markup;
  for (int i = 0; i < 117; i++) markup += "line\r\n";
  Document* d = Parse(markup);
  ASSERT_EQ(d->lineCount, 119);
  for (int32_t top : {0, 50, 100}) {
    d->topRow = top;
    const DisplayFrame* f = Compose(d);
    ASSERT_TRUE(f);
    int32_t o = Panel_ScrollIndicatorOffset(119, top);
    for (int r = 0; r < kFlowHeight; r++)
      for (int x = 0; x < 185; x++)
        ASSERT_EQ(At(*f, 13 + x, 6 + r), uint16_t((r & 3) << 10 | (o + x + 1)))
            << "top " << top << " at " << x << "," << r;
  }
}

TEST_F(ComposePage, AStripNarrowerOrTallerThanItShouldBeIsCopiedOnlyWhereItIs) {
  Document* d = Parse("text\r\n");
  Heap_Free(g_flow.pixels);
  std::vector<uint16_t> strip(size_t(200) * 500, 0x1234);
  g_flow = {200, 500, static_cast<uint16_t*>(AllocOrDie(int32_t(strip.size() * 2)))};
  std::copy(strip.begin(), strip.end(), g_flow.pixels);
  const DisplayFrame* f = Compose(d);  // offset 92: 108 columns left in a 200 wide strip
  ASSERT_TRUE(f);
  EXPECT_EQ(At(*f, 13 + 107, 6), 0x1234);
  EXPECT_NE(At(*f, 13 + 108, 6), 0x1234);
  EXPECT_EQ(At(*f, 13, 479), 0x1234);
}

TEST_F(ComposePage, ADocumentWithoutRunsStillShowsThePanelAndItsParts) {
  Document* d = Parse("");
  ASSERT_EQ(d->runCount, 0u);
  PanelPoint p = PanelArt_PointOn(1);
  const DisplayFrame* f = Compose(d, p.x, p.y);
  ASSERT_TRUE(f);
  std::vector<uint16_t> panel = PanelArt_Panel();
  EXPECT_EQ(At(*f, 300, 200), panel[200 * 640 + 300]);
  EXPECT_EQ(At(*f, 13, 6), uint16_t(92 + 1)) << "the indicator";
  EXPECT_EQ(At(*f, 105, 380), 0x1000) << "the hovered button";
}

TEST_F(ComposePage, TopRowPastTheEndSkipsTheFrame) {
  Document* d = Parse("one\r\ntwo\r\n");
  ASSERT_TRUE(Compose(d));
  size_t calls = DisplayMemory_Calls().size();
  d->topRow = d->lineCount + 3;
  EXPECT_FALSE(Compose(d));
  EXPECT_EQ(DisplayMemory_Calls().size(), calls) << "the display is not touched";
}

TEST_F(ComposePage, TheLastRowOfTheTextAreaIsDrawnAndTheLowerPanelCoversIt) {
  // Rows 16 pixels apart; row 18 starts at y 288, below 292, and reaches
  // the screen rows 348 to 363; row 19 (y 304) is not drawn.
  std::string markup;
  for (int i = 0; i < 25; i++) markup += "<#FTSZ 8, 16#>MMMMMMMM\r\n";
  Document* d = Parse(markup);
  const DisplayFrame* f = Compose(d);
  EXPECT_GT(Count(*f, kWhite, 0, 348, 640, 364), 0);
  EXPECT_EQ(Count(*f, kWhite, 0, 364, 640, 480), 0);
}

TEST_F(ComposePage, TheFlipWaitsForTheRetraceOnlyWhenTheSetupSaysSo) {
  Document* d = Parse("text\r\n");
  EXPECT_EQ(Compose(d)->flags, DISPLAY_FLIP_WAIT);
  g_setup.waitVsync = 0;
  EXPECT_EQ(Compose(d)->flags, DISPLAY_FLIP_NOVSYNC);
}

TEST_F(ComposePage, AtFiveSixFiveEveryFrameIsConvertedByEitherLoop) {
  Document* d = Parse("<#COLR 0x00FFFF#>text in cyan\r\n");
  std::vector<uint16_t> canvas = Compose(d)->pixels;  // 15 bits: the canvas itself
  DisplayMemorySettings s;
  s.refuse15 = true;
  ReopenDisplay(s);
  ASSERT_EQ(g_convert565, 1);
  std::vector<uint16_t> want(canvas.size());
  Convert565_Loop32(want.data(), canvas.data(), canvas.size() / 2);
  for (int32_t mmx : {0, 1}) {
    g_setup.useMMX = mmx;
    EXPECT_EQ(Compose(d)->pixels, want) << "useMMX " << mmx;
  }
}

uint32_t Blend(uint32_t a, uint32_t b) { return ((a & 0x7BDE7BDE) + (b & 0x7BDE7BDE)) >> 1; }

// Eight blends shown at 5-6-5, each waited for and at least 50 ms apart,
// then the new page itself.
TEST_F(ComposePage, ACrossFadeOfEightStepsIsConvertedToFiveSixFive) {
  DisplayMemorySettings s;
  s.refuse15 = true;
  ReopenDisplay(s);
  g_setup.waitVsync = 0;
  Document* d = Parse("the new page\r\n");
  std::vector<uint16_t> old(640 * 480);
  for (size_t i = 0; i < old.size(); i++) old[i] = uint16_t((i * 31) & 0x7FFF);
  StartFade(old);
  uint32_t t0 = SysMemory_Now();
  size_t before = DisplayMemory_Frames().size();
  Compose(d);
  uint32_t elapsed = SysMemory_Now() - t0;
  const auto& frames = DisplayMemory_Frames();
  ASSERT_EQ(frames.size() - before, 9u);
  EXPECT_EQ(g_pageChanged, 0);
  EXPECT_GE(elapsed, 400u);

  std::vector<uint16_t> page(g_pageCanvas.pixels, g_pageCanvas.pixels + 640 * 480);
  std::vector<uint16_t> p = old;
  for (int step = 0; step < 8; step++) {
    SCOPED_TRACE(step);
    for (size_t i = 0; i < p.size(); i += 2) {
      uint32_t a = p[i] | uint32_t(p[i + 1]) << 16, b = page[i] | uint32_t(page[i + 1]) << 16;
      uint32_t m = Blend(a, b);
      p[i] = uint16_t(m), p[i + 1] = uint16_t(m >> 16);
    }
    std::vector<uint16_t> want(p.size());
    Convert565_Loop32(want.data(), p.data(), p.size() / 2);
    ASSERT_EQ(frames[before + size_t(step)].pixels, want);
    EXPECT_EQ(frames[before + size_t(step)].flags, DISPLAY_FLIP_WAIT) << "whatever waitVsync says";
  }
  EXPECT_EQ(std::vector<uint16_t>(g_previousPage, g_previousPage + p.size()), p);
  std::vector<uint16_t> last(page.size());
  Convert565_Loop32(last.data(), page.data(), page.size() / 2);
  EXPECT_EQ(frames.back().pixels, last);
  EXPECT_EQ(frames.back().flags, DISPLAY_FLIP_NOVSYNC);
}

TEST_F(ComposePage, AFailedLockInTheFadeEndsTheFrameAndTheNextOnePresents) {
  Document* d = Parse("page\r\n");
  StartFade(std::vector<uint16_t>(640 * 480, 0x0421));
  DisplayMemory_Settings().locksBeforeFailing = 3;  // the frame's lock and two relocks
  DisplayMemory_Settings().failLocks = 1;
  size_t before = DisplayMemory_Frames().size();
  Compose(d);
  EXPECT_EQ(DisplayMemory_Frames().size() - before, 3u) << "three steps shown, no page";
  const DisplayFrame* f = Compose(d);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->pixels, std::vector<uint16_t>(g_pageCanvas.pixels, g_pageCanvas.pixels + 640 * 480));
  EXPECT_EQ(DisplayMemory_Frames().size() - before, 4u) << "no second fade";
}

TEST_F(ComposePage, LostSurfacesAreRestoredAndTheWholeFrameIsDrawnAgain) {
  Document* d = Parse("text\r\n");
  std::vector<uint16_t> first = Compose(d)->pixels;
  DisplayMemory_LoseSurfaces();
  const DisplayFrame* f = Compose(d);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->pixels, first);
  std::vector<std::string> calls = DisplayMemory_Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Restore(primary)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Restore(back)"), calls.end());
}

std::vector<uint8_t> SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < w * h; i++) rgb.insert(rgb.end(), {r, g, b});
  return Png_FromRgb(w, h, rgb, {PNG_COLOR_TYPE_RGB, 8});
}

// A failed lock skips the pictures (and their clicks), the lower panel, the
// hover and the indicator, and still flips what the back buffer held.
TEST_F(ComposePage, AFailedLockStillFlipsAndSkipsThePictures) {
  Document* d =
      Parse("ab<#ICON p.png*h.png*ART:picture.TK2#>\r\n",
            {{"p.png", SolidPng(20, 20, 0, 255, 0)}, {"h.png", SolidPng(20, 20, 0, 0, 255)}});
  std::vector<uint16_t> one = Compose(d)->pixels;
  Compose(d, 601, 11);
  DisplayMemory_Settings().failLocks = 1;
  uint32_t x = uint32_t(d->icons->x + 5), y = 60 + 5;
  const DisplayFrame* f = Compose(d, x, y, MK_LBUTTON);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->pixels, one) << "the back buffer's old contents";
  EXPECT_EQ(g_openPending, 0) << "no picture was drawn, so none was clicked";
  f = Compose(d, x, y, MK_LBUTTON);
  EXPECT_EQ(g_openPending, 1);
  EXPECT_STREQ(g_pendingDocument, "picture.TK2");
  EXPECT_EQ(At(*f, x, y), 0x001F) << "the hover picture";
}

TEST_F(ComposePage, ABackBufferWithAnotherPitchIsFatal) {
  Document* d = Parse("text\r\n");
  DisplayMemorySettings s;
  s.pitch = 2048;
  ReopenDisplay(s);
  EXPECT_FATAL(Compose(d), "Surface Pitch - fucked_up !");
}

TEST_F(ComposePage, APanelOfAnotherSizeIsCopiedOnlyAsFarAsItGoes) {
  Document* d = Parse("text\r\n");
  Heap_Free(g_panel.pixels);
  g_panel = {640, 100, static_cast<uint16_t*>(AllocOrDie(640 * 100 * 2))};
  for (int i = 0; i < 640 * 100; i++) g_panel.pixels[i] = 0x0C63;
  const DisplayFrame* f = Compose(d);
  ASSERT_TRUE(f);
  EXPECT_EQ(At(*f, 300, 99), 0x0C63);
  EXPECT_EQ(At(*f, 300, 250), 0) << "below the panel's rows: black";
  EXPECT_EQ(At(*f, 300, 470), 0);
  EXPECT_GT(Count(*f, kWhite, 0, 60, 640, 76), 0) << "text still drawn at the canvas's stride";
}

}  // namespace
