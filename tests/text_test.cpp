// The text service: faces for Windows names, GDI sizes, widths and extents,
// drawing at a point and in a rectangle, colours, code pages, styles, and
// independence of fonts and contexts.
#include "platform/text.h"

#include "platform/text_faces.h"
#include "support/text_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Tests the text service by its results: it draws into small RGB555 buffers and counts or compares
// pixels, and it checks measured widths against where drawing puts the glyphs. DrawOn, Widths and
// Extent each take a fresh context, so nothing selected in one call reaches the next. The current
// code page is shared by the whole service and a font keeps the one it was made with, so the
// fixture sets 437 before each test makes its fonts. White is the usual ink: its bit 15 is clear,
// while FillPattern sets that bit in each pixel.
constexpr uint16_t kWhite555 = 0x7FFF;

class TextTest : public ::testing::Test {
 protected:
  // An ASSERT that fails in SetUp keeps the test body from running, so no test goes on to compare
  // the characters of another code page.
  void SetUp() override { ASSERT_TRUE(Text_SetCodePage(437)); }
  void TearDown() override { Text_SetCodePage(0); }
};

TextFontInfo Info(TextFont* font) {
  TextFontInfo info;
  Text_GetFontInfo(font, &info);
  return info;
}

// The result is indexed by byte value, 0 to 255, and both ends of the requested range are
// included. An entry that the service did not write stays at -1, which no real advance here
// matches. Callers must index with an unsigned value, since a plain char above 0x7F may be
// negative.
std::vector<int32_t> Widths(TextFont* font) {
  ScopedContext c;
  Text_SelectFont(c.get(), font);
  std::vector<int32_t> w(256, -1);
  Text_GetCharWidths(c.get(), 0, 255, w.data());
  return w;
}

// Averages the 95 bytes from 0x20 to 0x7E. 0x7F is left out because it is a control byte without a
// glyph of its own.
double AsciiAverage(const std::vector<int32_t>& w) {
  double sum = 0;
  for (int b = 0x20; b < 0x7F; b++) sum += w[b];
  return sum / 95;
}

// Draws text with font at (x, y) in white on a fresh canvas.
void DrawOn(TextCanvas& canvas, TextFont* font, int32_t x, int32_t y, const std::string& text,
            int32_t extra = 0) {
  // The canvas is not cleared, so several calls add up on the same one; the piecewise drawing
  // further down relies on that. The length is passed on its own, so a zero byte inside the text
  // would not end it.
  ScopedContext c;
  canvas.Attach(c.get());
  Text_SelectFont(c.get(), font);
  Text_SetColor(c.get(), 0xFFFFFF);
  Text_SetCharacterExtra(c.get(), extra);
  Text_Out(c.get(), x, y, text.data(), int32_t(text.size()));
}

// Measuring needs a font but no target, so no canvas is attached. Only the width is returned;
// tests that need the height call Text_GetExtent themselves.
int32_t Extent(TextFont* font, const std::string& text, int32_t extra = 0) {
  ScopedContext c;
  Text_SelectFont(c.get(), font);
  Text_SetCharacterExtra(c.get(), extra);
  int32_t cx = -1, cy = -1;
  Text_GetExtent(c.get(), text.data(), int32_t(text.size()), &cx, &cy);
  return cx;
}

// A case passes with either family listed, so the test holds with the Windows fonts installed as
// well as with their free twins. A null style is not compared, because the twin may name its
// regular form differently. The synthetic flags must be 0 even for bold and italic requests: a
// real styled face has to be preferred to a simulated one.
TEST_F(TextTest, WindowsFaceNamesResolveToInstalledTwinsWithRealStyles) {
  struct Case {
    const char* face;
    int32_t weight;
    int32_t italic;
    std::vector<std::string> families;  // the real face where installed, else its stand-in
    const char* style;
  } cases[] = {
      {"Arial", 400, 0, {"Arial", "Liberation Sans"}, "Regular"},
      {"arial", 700, 1, {"Arial", "Liberation Sans"}, "Bold Italic"},
      {"Times New Roman", 400, 1, {"Times New Roman", "Liberation Serif"}, "Italic"},
      {"Courier New", 700, 0, {"Courier New", "Liberation Mono"}, "Bold"},
      {"Verdana", 400, 0, {"Verdana", "DejaVu Sans"}, nullptr},
      {"Tahoma", 700, 0, {"Tahoma", "DejaVu Sans"}, "Bold"},
      {"Comic Sans MS", 400, 0, {"Comic Sans MS", "DejaVu Sans"}, nullptr},
      {"", 400, 0, {"DejaVu Sans Mono"}, "Book"},
      {nullptr, 700, 1, {"DejaVu Sans Mono"}, "Bold Oblique"},
  };
  for (const Case& c : cases) {
    ScopedFont font(16, 8, c.weight, c.italic, 0, c.face);
    ASSERT_NE(font.get(), nullptr) << (c.face ? c.face : "null");
    TextFontInfo info = Info(font.get());
    bool known = false;
    for (const std::string& f : c.families) known |= f == info.family;
    EXPECT_TRUE(known) << (c.face ? c.face : "null") << " gave " << info.family;
    if (c.style) { EXPECT_STREQ(info.style, c.style) << (c.face ? c.face : "null"); }
    EXPECT_EQ(info.syntheticBold, 0) << info.family << " has a bold face";
    EXPECT_EQ(info.syntheticItalic, 0) << info.family << " has an italic face";
  }
}

TEST_F(TextTest, StylesAFaceLacksAreSynthesized) {
  // A face of fonts-dejavu-core with one regular form only.
  ScopedFont plain(16, 8, 400, 0, 0, "DejaVu Math TeX Gyre");
  ScopedFont styled(16, 8, 700, 1, 0, "DejaVu Math TeX Gyre");
  ASSERT_NE(plain.get(), nullptr);
  ASSERT_NE(styled.get(), nullptr);
  // If this face is missing, the service falls back to another one that may have real bold and
  // italic forms. Stopping here gives that as the reason instead of confusing failures in the
  // flags below.
  ASSERT_STREQ(Info(styled.get()).family, "DejaVu Math TeX Gyre");
  EXPECT_EQ(Info(plain.get()).syntheticBold, 0);
  EXPECT_EQ(Info(styled.get()).syntheticBold, 1);
  EXPECT_EQ(Info(styled.get()).syntheticItalic, 1);
  // Simulated bold adds one pixel to every drawn character.
  std::vector<int32_t> a = Widths(plain.get()), b = Widths(styled.get());
  for (int ch : {'A', 'm', 'x', '0'}) EXPECT_EQ(b[ch], a[ch] + 1) << char(ch);
  TextCanvas p(80, 20), s(80, 20);
  DrawOn(p, plain.get(), 2, 2, "Hello");
  DrawOn(s, styled.get(), 2, 2, "Hello");
  EXPECT_GT(s.CountEqualTo(kWhite555), p.CountEqualTo(kWhite555));
}

TEST_F(TextTest, HeightIsTheCellAndWidthTheAverageAdvance) {
  struct Size {
    int32_t height, width;
  } sizes[] = {{16, 8}, {24, 12}, {12, 6}, {20, 10}, {32, 14}};
  for (const char* face : {"", "Arial", "Times New Roman", "Courier New", "Verdana"}) {
    for (const Size& s : sizes) {
      ScopedFont font(s.height, s.width, 400, 0, 0, face);
      ASSERT_NE(font.get(), nullptr);
      ScopedContext c;
      Text_SelectFont(c.get(), font.get());
      int32_t cx = -1, cy = -1;
      Text_GetExtent(c.get(), "Ag", 2, &cx, &cy);
      EXPECT_EQ(cy, s.height) << face << " " << s.height;
      // The cell height must be met exactly, but the advances are whole pixels, so their average
      // over 95 characters may miss the requested width by up to half a pixel.
      EXPECT_NEAR(AsciiAverage(Widths(font.get())), s.width, 0.5)
          << "'" << face << "' " << s.width << "x" << s.height;
    }
  }
}

TEST_F(TextTest, DefaultFaceIsFixedWidthOverAllBytes) {
  for (int32_t cell : {8, 12}) {
    ScopedFont font(cell * 2, cell, 700, 1, 0, "");
    std::vector<int32_t> w = Widths(font.get());
    // Control bytes and box characters are included: a text screen laid out in columns would shift
    // if a single byte had another width. The assertion stops at the first wrong byte rather than
    // reporting up to 256 of them.
    for (int b = 0; b < 256; b++) ASSERT_EQ(w[b], cell) << "byte " << b;
  }
}

// A width of 0 asks for the face's own shape at that height. With averages near 4 for the narrow
// font and 16 for the wide one, a natural average of about 9.5 clears the margin of 2 on both
// sides.
TEST_F(TextTest, WidthZeroKeepsTheFacesOwnProportion) {
  ScopedFont natural(20, 0, 400, 0, 0, "Arial");
  ScopedFont narrow(20, 4, 400, 0, 0, "Arial");
  ScopedFont wide(20, 16, 400, 0, 0, "Arial");
  double n = AsciiAverage(Widths(natural.get()));
  EXPECT_GT(n, AsciiAverage(Widths(narrow.get())) + 2);
  EXPECT_LT(n, AsciiAverage(Widths(wide.get())) - 2);
  // Arial's letters average a little under half their cell height.
  EXPECT_NEAR(n, 9.5, 1.5);
}

// The extra space is counted after each character, the last one included. For the 12 characters of
// "Hello, world" an extra of 3 adds 36 pixels and an extra of -1 takes 12 away, while the empty
// text stays at 0 whatever the extra is.
TEST_F(TextTest, ExtentIsTheSumOfWidthsPlusExtraPerCharacter) {
  const std::string texts[] = {"", "i", "Hello, world", "WWWiii...   ",
                               std::string("\xB0\xDB\xE1\x0D\x01", 5)};
  for (const char* face : {"", "Arial", "Times New Roman"}) {
    ScopedFont font(18, 0, 700, 1, 0, face);
    std::vector<int32_t> w = Widths(font.get());
    for (const std::string& t : texts) {
      int32_t sum = 0;
      // The loop variable is unsigned because bytes such as 0xB0 would give a negative index where
      // char is signed.
      for (unsigned char ch : t) sum += w[ch];
      for (int32_t extra : {0, 1, 3, -1}) {
        EXPECT_EQ(Extent(font.get(), t, extra), sum + int32_t(t.size()) * extra)
            << face << " '" << t << "' extra " << extra;
      }
    }
  }
}

// Widths are measured without rasterising; the pen of drawing must move by
// exactly those widths, also for synthesized bold and italic and for bytes
// whose glyph the face lacks.
TEST_F(TextTest, MeasuredWidthsAreThePenAdvancesOfDrawing) {
  // Pairs such as "Wi" and "fl" would expose kerning or a ligature: either would make the text
  // drawn whole differ from its characters drawn one at a time.
  std::string text = "Wij fl\xB0\xDB\xC9\xCD\x80\x9B ~&";
  for (const char* face : {"", "Arial", "Times New Roman", "DejaVu Math TeX Gyre"}) {
    for (int32_t weight : {400, 700}) {
      for (int32_t italic : {0, 1}) {
        ScopedFont font(17, 0, weight, italic, 0, face);
        std::vector<int32_t> w = Widths(font.get());  // measured before anything is drawn
        TextCanvas whole(400, 30), pieces(400, 30);
        DrawOn(whole, font.get(), 3, 4, text);
        int32_t x = 3;
        for (unsigned char ch : text) {
          // Each character is drawn alone at the pen position summed from the measured widths.
          // Drawing only sets pixels to white, so glyphs that overhang their neighbours, as
          // italics do, add up to the same picture as one call for the whole text.
          DrawOn(pieces, font.get(), x, 4, std::string(1, char(ch)));
          x += w[ch];
        }
        ASSERT_NE(font.get(), nullptr) << face;
        // Two blank canvases would also be equal, so the comparison below counts only once there
        // is ink.
        EXPECT_GT(whole.CountEqualTo(kWhite555), 20) << face;
        EXPECT_EQ(whole.CountDifferent(pieces), 0)
            << face << " weight " << weight << " italic " << italic << "\n"
            << whole.Picture(kWhite555) << "\n"
            << pieces.Picture(kWhite555);
        // The pen started at 3, so x - 3 is the whole distance it moved, and it must equal the
        // extent reported for the text.
        EXPECT_EQ(Extent(font.get(), text), x - 3);
      }
    }
  }
}

// Draws over a pattern and compares with an untouched copy, so a changed pixel is found even where
// the background is not plain. The text has letters with descenders, a bar and an overhanging j,
// which would be the first to leave the cell of 16 rows from y = 12 or the measured width from x =
// 10.
TEST_F(TextTest, DrawsGlyphPixelsOnlyInsideTheCellFromItsTop) {
  ScopedFont font(16, 8, 400, 0, 0, "Arial");
  TextCanvas before(120, 40);
  before.FillPattern();
  TextCanvas after(120, 40);
  after.FillPattern();
  const std::string text = "Hgjy|&";
  DrawOn(after, font.get(), 10, 12, text);
  int32_t width = Extent(font.get(), text);
  int32_t changed = 0;
  for (int32_t y = 0; y < 40; y++) {
    for (int32_t x = 0; x < 120; x++) {
      if (after.at(x, y) == before.at(x, y)) continue;
      changed++;
      // A changed pixel must be exactly the text colour, so blending at the edges of a glyph, as
      // anti-aliasing does, would fail here.
      EXPECT_EQ(after.at(x, y), kWhite555) << "not the text colour at " << x << "," << y;
      EXPECT_TRUE(y >= 12 && y < 12 + 16) << "outside the cell rows at " << x << "," << y;
      EXPECT_TRUE(x >= 10 && x < 10 + width) << "outside the extent at " << x << "," << y;
    }
  }
  EXPECT_GT(changed, 40);
  // The capitals start in the top quarter of the cell: the text is top-aligned.
  bool inkNearTop = false;
  for (int32_t x = 0; x < 120; x++)
    for (int32_t y = 12; y < 16; y++) inkNearTop |= after.at(x, y) == kWhite555;
  EXPECT_TRUE(inkNearTop) << after.Picture(kWhite555);
}

// Each component keeps its top five bits, red at bit 10, green at bit 5 and blue at bit 0. For
// 0x123456 the parts 10, 6 and 2 give 10 * 1024 + 6 * 32 + 2 = 0x28C2. 0x070707 and 0x080808 lie
// on the two sides of the first step.
TEST_F(TextTest, ColourValuesBecomeRgb555) {
  struct Case {
    uint32_t colorref;
    uint16_t rgb555;
  } cases[] = {
      {0x0000FF, 0x7C00},  // red is the low byte of a Windows colour
      {0x00FF00, 0x03E0},   {0xFF0000, 0x001F}, {0xFFFFFF, 0x7FFF},
      {0x000000, 0x0000},   {0x070707, 0x0000},  // the low three bits of each component drop
      {0x080808, 0x0421},   {0x123456, 0x28C2},  // r 0x56 -> 10, g 0x34 -> 6, b 0x12 -> 2
      {0xFF123456, 0x28C2},                      // the top byte is not part of the colour
  };
  ScopedFont font(16, 8, 700, 0, 0, "");
  for (const Case& c : cases) {
    // The background has bit 15 set, which no expected colour has, so even black text can be told
    // from it.
    TextCanvas canvas(40, 20, 0x8000);
    ScopedContext ctx;
    canvas.Attach(ctx.get());
    Text_SelectFont(ctx.get(), font.get());
    Text_SetColor(ctx.get(), c.colorref);
    Text_Out(ctx.get(), 0, 0, "\xDB", 1);  // the full block
    EXPECT_GT(canvas.CountEqualTo(c.rgb555), 60) << std::hex << c.colorref;
    // Ink and background together must make up the 800 pixels of the canvas; a pixel of a third
    // colour, such as a blended edge, would leave the sum short.
    EXPECT_EQ(canvas.CountEqualTo(c.rgb555) + canvas.CountEqualTo(0x8000), 40 * 20)
        << std::hex << c.colorref;
  }
}

TEST_F(TextTest, RectangleAlignmentPlacesTheTextLikeTextOutAtTheComputedX) {
  ScopedFont font(16, 0, 400, 0, 0, "Times New Roman");
  // The ampersand must appear as itself. GDI's DrawText by default takes it as a mark that
  // underlines the next letter, and that would make the picture differ from the plain output it is
  // compared with.
  const std::string text = "Mid&dle";
  // Measured with the same extra of 2 that the context uses below, because right and centre
  // alignment work from the width with the extra space included.
  int32_t w = Extent(font.get(), text, 2);
  struct Case {
    TextAlign align;
    int32_t left, right;
    int32_t expectedX;
  } cases[] = {
      {TEXT_ALIGN_LEFT, 20, 180, 20},
      {TEXT_ALIGN_RIGHT, 20, 180, 180 - w},
      {TEXT_ALIGN_CENTER, 20, 180, 20 + (160 - w) / 2},
      {TEXT_ALIGN_CENTER, 21, 180, 21 + (159 - w) / 2},
  };
  for (const Case& c : cases) {
    TextCanvas rect(200, 40), point(200, 40);
    ScopedContext ctx;
    rect.Attach(ctx.get());
    Text_SelectFont(ctx.get(), font.get());
    Text_SetColor(ctx.get(), 0xFFFFFF);
    Text_SetCharacterExtra(ctx.get(), 2);
    Text_DrawInRect(ctx.get(), text.data(), int32_t(text.size()), c.left, 5, c.right, 40, c.align);
    DrawOn(point, font.get(), c.expectedX, 5, text, 2);
    EXPECT_GT(point.CountEqualTo(kWhite555), 0);
    EXPECT_EQ(rect.CountDifferent(point), 0) << "align " << c.align << "\n"
                                             << rect.Picture(kWhite555) << "\n"
                                             << point.Picture(kWhite555);
  }
}

// Compares each clipped drawing with two others: the same text drawn freely, which it must match
// inside the rectangle, and the bare pattern, which it must match outside. The left-aligned case
// cuts the 24-pixel cell to 12 rows and loses the end of the text, the right-aligned one loses the
// start, and the centred one loses both ends.
TEST_F(TextTest, RectangleClipsOnAllFourSides) {
  ScopedFont font(24, 12, 700, 1, 1, "Arial");
  const std::string text = "Wide text, clipped";
  int32_t w = Extent(font.get(), text);
  struct Case {
    TextAlign align;
    int32_t left, top, right, bottom;
    int32_t x;  // where the text starts
  } cases[] = {
      {TEXT_ALIGN_LEFT, 30, 10, 90, 22, 30},
      {TEXT_ALIGN_RIGHT, 30, 10, 90, 40, 90 - w},
      {TEXT_ALIGN_CENTER, 30, 10, 90, 40, 30 + ((60 - w) - 1) / 2},  // rounded down
  };
  for (const Case& c : cases) {
    TextCanvas rect(200, 50), free(200, 50);
    rect.FillPattern();
    free.FillPattern();
    ScopedContext ctx;
    rect.Attach(ctx.get());
    Text_SelectFont(ctx.get(), font.get());
    Text_SetColor(ctx.get(), 0xFFFFFF);
    Text_DrawInRect(ctx.get(), text.data(), int32_t(text.size()), c.left, c.top, c.right, c.bottom,
                    c.align);
    DrawOn(free, font.get(), c.x, c.top, text);
    TextCanvas untouched(200, 50);
    untouched.FillPattern();
    int32_t inside = 0;
    for (int32_t y = 0; y < 50; y++) {
      for (int32_t x = 0; x < 200; x++) {
        // The left and top edges belong to the rectangle, the right and bottom edges do not.
        bool in = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        if (in) {
          EXPECT_EQ(rect.at(x, y), free.at(x, y)) << x << "," << y;
          inside += rect.at(x, y) == kWhite555;
        } else {
          EXPECT_EQ(rect.at(x, y), untouched.at(x, y))
              << "drawn outside the rectangle at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(inside, 20) << "align " << c.align;
  }
}

// The first three calls pass a rectangle with no width, with its sides swapped and with no height.
// The last has a good rectangle but a length of 0, which must win over the characters the pointer
// leads to.
TEST_F(TextTest, EmptyOrInvertedRectanglesDrawNothing) {
  ScopedFont font(16, 8, 400, 0, 0, "");
  TextCanvas canvas(100, 40);
  ScopedContext ctx;
  canvas.Attach(ctx.get());
  Text_SelectFont(ctx.get(), font.get());
  Text_SetColor(ctx.get(), 0xFFFFFF);
  Text_DrawInRect(ctx.get(), "abc", 3, 10, 10, 10, 40, TEXT_ALIGN_LEFT);
  Text_DrawInRect(ctx.get(), "abc", 3, 50, 10, 20, 40, TEXT_ALIGN_CENTER);
  Text_DrawInRect(ctx.get(), "abc", 3, 0, 30, 100, 30, TEXT_ALIGN_RIGHT);
  Text_DrawInRect(ctx.get(), "abc", 0, 0, 0, 100, 40, TEXT_ALIGN_LEFT);
  EXPECT_EQ(canvas.CountEqualTo(kWhite555), 0);
}

TEST_F(TextTest, NoWriteOutsideTheTargetAtAnyPosition) {
  ScopedFont font(40, 20, 700, 1, 1, "Courier New");
  const std::string text = "\xDB\xDB\xDBgW_";
  // M is the margin added on each side of the larger canvas, which becomes 64 + 160 = 224 by 48 +
  // 160 = 208. The text moves by the same 80, so the window at (80, 80) corresponds to the small
  // target pixel for pixel.
  const int32_t W = 64, H = 48, M = 80;
  struct Point {
    int32_t x, y;
  } points[] = {{-30, -25}, {-5, 0},    {50, 30}, {0, 40},
                {-100, 10}, {10, -100}, {63, 47}, {1000, 10}};
  for (const Point& p : points) {
    TextCanvas small(W, H);
    DrawOn(small, font.get(), p.x, p.y, text);
    // The guards show writes before the first or after the last pixel only. A write left of column
    // 0 usually lands at the end of the row above, still inside the buffer, and is found by the
    // comparison with the larger canvas below.
    EXPECT_TRUE(small.GuardsIntact()) << p.x << "," << p.y;
    // What lands inside is exactly what a larger target shows there.
    TextCanvas big(W + 2 * M, H + 2 * M);
    DrawOn(big, font.get(), p.x + M, p.y + M, text);
    for (int32_t y = 0; y < H; y++)
      for (int32_t x = 0; x < W; x++)
        ASSERT_EQ(small.at(x, y), big.at(x + M, y + M)) << p.x << "," << p.y;
  }
  TextCanvas rect(W, H);
  ScopedContext ctx;
  rect.Attach(ctx.get());
  Text_SelectFont(ctx.get(), font.get());
  Text_SetColor(ctx.get(), 0xFFFFFF);
  // The rectangle itself reaches beyond the target, so drawing has to be clipped to both. Its
  // middle is at x = 0 and its top at -20, so the text crosses the left edge and half of its 40
  // rows lie above the canvas.
  Text_DrawInRect(ctx.get(), text.data(), int32_t(text.size()), -500, -20, 500, 500,
                  TEXT_ALIGN_CENTER);
  EXPECT_TRUE(rect.GuardsIntact());
  EXPECT_GT(rect.CountEqualTo(kWhite555), 0);
}

// An expected 0 means that the byte stands for no printable character, as for control bytes and
// for 0xD5 in page 857. The same byte is tried in several pages, such as 0x80 in 866, 737 and 775,
// to show that the page picks the table.
TEST_F(TextTest, CodePagesMapBytesToTheirCharacters) {
  struct Case {
    int32_t codePage;
    uint8_t byte;
    uint32_t unicode;
  } cases[] = {
      {437, 0xB0, 0x2591}, {437, 0xDB, 0x2588},  {437, 0xC9, 0x2554}, {437, 0xE1, 0x00DF},
      {437, 0x9E, 0x20A7}, {437, 0xFF, 0x00A0},  {437, 'A', 'A'},     {437, 0x0D, 0},
      {437, 0x00, 0},      {437, 0x7F, 0},       {866, 0xE0, 0x0440}, {866, 0x80, 0x0410},
      {866, 0xAF, 0x043F}, {866, 0xF1, 0x0451},  {866, 0xFC, 0x2116}, {866, 0xB0, 0x2591},
      {850, 0x9B, 0x00F8}, {850, 0xD5, 0x0131},  {850, 0xB5, 0x00C1}, {852, 0xA5, 0x0105},
      {852, 0x88, 0x0142}, {852, 0xE6, 0x0160},  {737, 0x80, 0x0391}, {737, 0x97, 0x03A9},
      {737, 0xAA, 0x03C2}, {737, 0xE0, 0x03C9},  {857, 0x8D, 0x0131}, {857, 0x98, 0x0130},
      {857, 0xA6, 0x011E}, {857, 0xD5, 0},       {775, 0x80, 0x0106}, {775, 0xEF, 0x2019},
      {775, 0xD0, 0x0105}, {1252, 0xB0, 0x2591},  // unknown: 437
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text_ByteToUnicode(c.codePage, c.byte), c.unicode)
        << c.codePage << " byte " << int(c.byte);
}

// Only the upper 128 bytes are examined. With at least 125 of them mapped, a page may have at most
// three holes. A character below U+00A0 would be ASCII or a control code, which has no place in
// the upper half.
TEST_F(TextTest, EveryCodePageIsAOneToOneTableOfPrintableCharacters) {
  for (int32_t cp : {437, 850, 852, 866, 737, 857, 775}) {
    ASSERT_TRUE(Text_IsKnownCodePage(cp));
    std::vector<uint32_t> seen;
    for (int b = 0x80; b < 0x100; b++) {
      uint32_t u = Text_ByteToUnicode(cp, uint8_t(b));
      // Holes are passed over before the search for repeats, or the second one would count as a
      // repeat of the first.
      if (u == 0) continue;
      EXPECT_GE(u, 0xA0u) << cp << " byte " << b;
      for (uint32_t s : seen)
        EXPECT_NE(s, u) << cp << " byte " << b << " repeats U+" << std::hex << u;
      seen.push_back(u);
    }
    EXPECT_GE(seen.size(), 125u) << cp;
  }
  EXPECT_FALSE(Text_IsKnownCodePage(1252));
  // A refused page must change nothing, so the current page is still the 437 that the fixture set.
  EXPECT_FALSE(Text_SetCodePage(1252));
  EXPECT_EQ(Text_CodePage(), 437);
}

// The page is set before the font is made, because the font takes the page that is current at that
// moment. The last page stays set when the test ends, and the fixture resets it.
TEST_F(TextTest, DefaultFaceHasAGlyphForEveryCharacterOfEveryCodePage) {
  for (int32_t cp : {437, 850, 852, 866, 737, 857, 775}) {
    ASSERT_TRUE(Text_SetCodePage(cp));
    ScopedFont font(16, 8, 700, 1, 0, "");
    EXPECT_EQ(Info(font.get()).codePage, cp);
    EXPECT_EQ(Text_CountMissingGlyphs(font.get()), 0) << cp;
  }
}

// Both fonts draw while 437 is current again, so a difference between them can only come from the
// page each one kept from its making.
TEST_F(TextTest, AFontDrawsInTheCodePageItWasMadeWith) {
  ScopedFont western(16, 8, 400, 0, 0, "");
  ASSERT_TRUE(Text_SetCodePage(866));
  ScopedFont cyrillic(16, 8, 400, 0, 0, "");
  ASSERT_TRUE(Text_SetCodePage(437));  // a later change leaves both fonts as they were
  auto draw = [](TextFont* f, const std::string& s) {
    auto canvas = std::make_unique<TextCanvas>(40, 20);
    DrawOn(*canvas, f, 0, 0, s);
    return canvas;
  };
  // 0xE0 is alpha in 437 and the letter er in 866; the shade block 0xB0 is the same in both.
  EXPECT_GT(draw(western.get(), "\xE0")->CountDifferent(*draw(cyrillic.get(), "\xE0")), 0);
  EXPECT_EQ(draw(western.get(), "\xB0")->CountDifferent(*draw(cyrillic.get(), "\xB0")), 0);
  // Without ink here, the equality just above would also hold for two blank canvases.
  EXPECT_GT(draw(western.get(), "\xB0")->CountEqualTo(kWhite555), 20);
  // Cyrillic er and Latin p share a shape in this face.
  EXPECT_EQ(draw(cyrillic.get(), "\xE0")->CountDifferent(*draw(cyrillic.get(), "p")), 0);
}

// Arial with its natural width is proportional, so matching the space is a real demand on these
// bytes; in a fixed-width face they would match anyway.
TEST_F(TextTest, ControlBytesDrawNothingAndAdvanceLikeASpace) {
  ScopedFont font(16, 0, 400, 0, 0, "Arial");
  std::vector<int32_t> w = Widths(font.get());
  for (int b : {0x00, 0x01, 0x0D, 0x1F, 0x7F}) EXPECT_EQ(w[b], w[' ']) << b;
  TextCanvas canvas(60, 20);
  DrawOn(canvas, font.get(), 0, 0, std::string("\x01\x0D\x1F\x7F", 4));
  EXPECT_EQ(canvas.CountEqualTo(kWhite555), 0);
}

// The country can decide as well as the language: English gives 437 for en_US but 850 for en_GB.
// The encoding after the dot does not count, so ru_RU.KOI8-R still gives 866, but a script after
// the @ can: Serbian gives 866, and 852 with @latin. Locales with no page of their own here, such
// as Japanese, end at 437.
TEST_F(TextTest, LocalesGiveTheirOemCodePage) {
  struct Case {
    const char* locale;
    int32_t codePage;
  } cases[] = {
      {"en_US.UTF-8", 437},
      {"en_GB.UTF-8", 850},
      {"en_IE", 850},
      {"en", 437},
      {"C", 437},
      {"POSIX", 437},
      {"C.UTF-8", 437},
      {"", 437},
      {"de_DE.UTF-8", 850},
      {"fr_CA", 850},
      {"pt_BR.utf8", 850},
      {"sv_SE@euro", 850},
      {"cs_CZ.UTF-8", 852},
      {"pl_PL", 852},
      {"hu_HU", 852},
      {"sr_RS@latin", 852},
      {"ru_RU.KOI8-R", 866},
      {"uk_UA.UTF-8", 866},
      {"bg_BG", 866},
      {"sr_RS", 866},
      {"el_GR.UTF-8", 737},
      {"tr_TR.UTF-8", 857},
      {"lt_LT", 775},
      {"lv_LV.UTF-8", 775},
      {"et_EE", 775},
      {"ja_JP.UTF-8", 437},
      {"zh_CN", 437},
      {"english", 437},
  };
  for (const Case& c : cases) EXPECT_EQ(Text_CodePageForLocale(c.locale), c.codePage) << c.locale;
  EXPECT_EQ(Text_CodePageForLocale(nullptr), 437);
}

// Puts the three locale variables back when its scope ends, also when a failed ASSERT leaves the
// test early, so that later tests see the environment they would have seen without this one. An
// empty optional stands for a variable that was not set, which is not the same as one set to an
// empty string.
class SavedEnvironment {
 public:
  SavedEnvironment() {
    for (const char* n : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* v = std::getenv(n);
      // The value is copied into a string because the pointer from getenv may stop being valid
      // once setenv or unsetenv is called.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~SavedEnvironment() {
    // The saved values have no names with them and are matched by position, so this list must keep
    // the order of the one in the constructor.
    int i = 0;
    for (const char* n : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      if (saved_[i]) {
        setenv(n, saved_[i]->c_str(), 1);
      } else {
        unsetenv(n);
      }
      i++;
    }
  }

 private:
  std::vector<std::optional<std::string>> saved_;
};

// The variables are added from the weakest to the strongest and stay set, so each new result shows
// one overriding those before it. The locales belong to different pages, 866, 737 and 852, which
// tells which variable was used.
TEST_F(TextTest, EnvironmentTakesLcAllThenLcCtypeThenLang) {
  SavedEnvironment saved;
  // The machine's own settings are cleared first; a leftover LC_ALL would otherwise decide each
  // result below.
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
  EXPECT_EQ(Text_CodePageFromEnvironment(), 437);
  setenv("LANG", "ru_RU.UTF-8", 1);
  EXPECT_EQ(Text_CodePageFromEnvironment(), 866);
  setenv("LC_CTYPE", "el_GR.UTF-8", 1);
  EXPECT_EQ(Text_CodePageFromEnvironment(), 737);
  setenv("LC_ALL", "", 1);  // set but empty: passed over
  EXPECT_EQ(Text_CodePageFromEnvironment(), 737);
  setenv("LC_ALL", "pl_PL", 1);
  EXPECT_EQ(Text_CodePageFromEnvironment(), 852);
}

// Counts white pixels on a canvas of its own. Text that runs past the 240 columns is cut off and
// not counted, so texts to be compared must fit.
int32_t InkOf(TextFont* font, const std::string& text) {
  TextCanvas canvas(240, 40);
  DrawOn(canvas, font, 4, 4, text);
  return canvas.CountEqualTo(kWhite555);
}

TEST_F(TextTest, BoldIsNotNarrowerAndHasMoreInk) {
  const std::string text = "Bold is not narrower";
  for (const char* face : {"", "Arial", "Times New Roman", "Courier New", "Verdana"}) {
    // Both fonts ask for width 0. A requested average width would pull the two towards the same
    // advances and hide the difference that the test looks for.
    ScopedFont regular(16, 0, 400, 0, 0, face);
    ScopedFont bold(16, 0, 700, 0, 0, face);
    std::vector<int32_t> r = Widths(regular.get()), b = Widths(bold.get());
    EXPECT_GE(Extent(bold.get(), text), Extent(regular.get(), text)) << face;
    // Single letters of a real bold face may come out a pixel narrower after
    // hinting; the alphabet as a whole does not.
    int32_t sumRegular = 0, sumBold = 0;
    // The range from A to z also takes in the six signs between Z and a, 58 characters in all. The
    // sums may be equal, as they are for a fixed-width face.
    for (int ch = 'A'; ch <= 'z'; ch++) {
      sumRegular += r[ch];
      sumBold += b[ch];
    }
    EXPECT_GE(sumBold, sumRegular) << face;
    EXPECT_GT(InkOf(bold.get(), text), InkOf(regular.get(), text)) << face;
  }
}

TEST_F(TextTest, ItalicAndUnderlineChangeThePixels) {
  const std::string text = "Italic under";
  for (const char* face : {"", "Arial", "Times New Roman", "DejaVu Math TeX Gyre"}) {
    ScopedFont regular(20, 0, 400, 0, 0, face);
    ScopedFont italic(20, 0, 400, 1, 0, face);
    ScopedFont underlined(20, 0, 400, 0, 1, face);
    TextCanvas r(240, 40), i(240, 40), u(240, 40);
    DrawOn(r, regular.get(), 4, 4, text);
    DrawOn(i, italic.get(), 4, 4, text);
    DrawOn(u, underlined.get(), 4, 4, text);
    // Some pixels must differ, but not which ones or how many in all, since a real italic has its
    // own outlines and is not just the upright form slanted.
    EXPECT_GT(i.CountDifferent(r), 20) << face;
    // The underline only adds: a row of ink across the whole text, in the descent.
    int32_t width = Extent(underlined.get(), text);
    int32_t ascent = Info(underlined.get()).ascent;
    int32_t lineRows = 0;
    // The text is drawn at y = 4, so the baseline lies at 4 + ascent and the cell of 20 rows ends
    // before row 24. Only the rows between can hold the underline.
    for (int32_t y = 4 + ascent; y < 4 + 20; y++) {
      bool full = true;
      // A single gap clears the flag, so a row counts only if the line runs under the whole
      // extent, spaces included.
      for (int32_t x = 4; x < 4 + width; x++) full &= u.at(x, y) == kWhite555;
      lineRows += full;
    }
    EXPECT_GE(lineRows, 1) << face << "\n" << u.Picture(kWhite555);
    int32_t lost = 0;
    for (int32_t y = 0; y < 40; y++)
      for (int32_t x = 0; x < 240; x++) lost += r.at(x, y) == kWhite555 && u.at(x, y) != kWhite555;
    EXPECT_EQ(lost, 0) << face;
  }
}

// First uses and deletes a second font of the same face between two drawings with the first, then
// works with two contexts on one canvas in turn. Either part would fail if a size, colour, spacing
// or font were kept in a place shared by the fonts or contexts.
TEST_F(TextTest, FontsAndContextsKeepTheirOwnState) {
  const std::string text = "State of one font";
  auto a = std::make_unique<ScopedFont>(16, 8, 700, 1, 0, "Arial");
  std::vector<int32_t> widthsBefore = Widths(a->get());
  TextCanvas before(200, 30);
  DrawOn(before, a->get(), 0, 0, text);
  {
    // Another font of the same face at another size, used and deleted.
    ScopedFont b(30, 15, 700, 1, 0, "Arial");
    std::vector<int32_t> wb = Widths(b.get());
    EXPECT_NE(wb, widthsBefore);
    TextCanvas other(400, 40);
    DrawOn(other, b.get(), 0, 0, text);
  }
  EXPECT_EQ(Widths(a->get()), widthsBefore);
  TextCanvas after(200, 30);
  DrawOn(after, a->get(), 0, 0, text);
  EXPECT_EQ(after.CountDifferent(before), 0);

  // Two contexts on one canvas: colour, spacing and font stay with each.
  ScopedFont small(12, 6, 400, 0, 0, "");
  ScopedContext one, two;
  TextCanvas canvas(200, 40);
  canvas.Attach(one.get());
  canvas.Attach(two.get());
  Text_SelectFont(one.get(), a->get());
  Text_SelectFont(two.get(), small.get());
  Text_SetColor(one.get(), 0x0000FF);
  Text_SetColor(two.get(), 0xFF0000);
  Text_SetCharacterExtra(one.get(), 3);
  int32_t cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  Text_GetExtent(one.get(), "ab", 2, &cx1, &cy1);
  Text_GetExtent(two.get(), "ab", 2, &cx2, &cy2);
  // The 6 is the extra of 3 for each of the two characters. The other context has no extra, so its
  // result is just two advances of 6, which makes 12.
  EXPECT_EQ(cx1, widthsBefore['a'] + widthsBefore['b'] + 6);
  EXPECT_EQ(cx2, 12);
  EXPECT_EQ(cy1, 16);
  EXPECT_EQ(cy2, 12);
  Text_Out(one.get(), 0, 0, "x", 1);
  // Drawn at y = 20, below the 16 rows of the first context's text, so neither can cover the other
  // and both colours, red as 0x7C00 and blue as 0x001F, can be counted.
  Text_Out(two.get(), 0, 20, "x", 1);
  EXPECT_GT(canvas.CountEqualTo(0x7C00), 0);
  EXPECT_GT(canvas.CountEqualTo(0x001F), 0);
  // The font goes while the context still has it selected, and that context is deleted only at the
  // end of the scope. Deleting a context must therefore not reach into its font.
  a.reset();
}

TEST_F(TextTest, WithoutAFontNothingIsMeasuredOrDrawn) {
  ScopedContext c;
  TextCanvas canvas(50, 20);
  canvas.Attach(c.get());
  Text_SetColor(c.get(), 0xFFFFFF);
  // The -1 values show that the calls really write zeros and do not just leave the output alone
  // when no font is selected.
  std::vector<int32_t> w(256, -1);
  Text_GetCharWidths(c.get(), 0, 255, w.data());
  for (int32_t v : w) EXPECT_EQ(v, 0);
  int32_t cx = -1, cy = -1;
  Text_GetExtent(c.get(), "abc", 3, &cx, &cy);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);
  Text_Out(c.get(), 0, 0, "abc", 3);
  Text_DrawInRect(c.get(), "abc", 3, 0, 0, 50, 20, TEXT_ALIGN_LEFT);
  EXPECT_EQ(canvas.CountEqualTo(kWhite555), 0);

  ScopedFont font(16, 8, 400, 0, 0, "");
  // Selecting returns the font selected before, so the first call gives null and the second, which
  // takes the font out again, gives that font back.
  EXPECT_EQ(Text_SelectFont(c.get(), font.get()), nullptr);
  EXPECT_EQ(Text_SelectFont(c.get(), nullptr), font.get());
  // ScopedFont passes on what it holds without a check, and Text_CreateFont can return null, so
  // deleting null has to be allowed.
  Text_DeleteFont(nullptr);
  Text_DeleteContext(nullptr);
}

TEST_F(TextTest, WidthsOfASubRangeMatchTheFullTable) {
  ScopedFont font(16, 0, 400, 1, 0, "Times New Roman");
  std::vector<int32_t> all = Widths(font.get());
  ScopedContext c;
  Text_SelectFont(c.get(), font.get());
  int32_t part[10];
  // Both ends of the range are included, so 'a' to 'a' + 9 fills exactly the ten entries, with the
  // width of 'a' in the first.
  Text_GetCharWidths(c.get(), 'a', 'a' + 9, part);
  for (int i = 0; i < 10; i++) EXPECT_EQ(part[i], all['a' + i]);
}

TEST_F(TextTest, FontsBeyondAnyPageCannotBeMade) {
  // Each dimension is refused on its own: here the width is ordinary and only the height is too
  // large, and in the next call it is the other way round, with a negative width.
  EXPECT_EQ(Text_CreateFont(100000, 8, 400, 0, 0, ""), nullptr);
  EXPECT_EQ(Text_CreateFont(16, -100000, 400, 0, 0, ""), nullptr);
  // A negative height is the em, as in GDI: the cell comes out taller.
  ScopedFont em(-16, 0, 400, 0, 0, "Arial");
  ASSERT_NE(em.get(), nullptr);
  EXPECT_GT(Info(em.get()).cellHeight, 16);
  // Zeros ask for defaults rather than failing: the height becomes a cell of 16.
  ScopedFont zero(0, 0, 0, 0, 0, "Arial");
  ASSERT_NE(zero.get(), nullptr);
  EXPECT_EQ(Info(zero.get()).cellHeight, 16);
}

}  // namespace

namespace {

TEST_F(TextTest, FontsBeyondTheLiveOnesMakeTheirFaceAgainAlike) {
  // 300 fonts of different sizes: only the 256 used last keep a face; the
  // first one, evicted long since, measures and draws exactly as it did.
  const std::string text = "Evicted \x82\x94 fonts draw alike";
  // Plain pointers are used instead of ScopedFont, so this test has to delete its fonts itself at
  // the end.
  TextFont* first = Text_CreateFont(18, 7, 700, 1, 1, "Arial");
  ASSERT_NE(first, nullptr);
  TextCanvas before(320, 40);
  DrawOn(before, first, 3, 5, text, 1);
  std::vector<int32_t> widthsBefore = Widths(first);
  int32_t extentBefore = Extent(first, text, 2);
  std::vector<TextFont*> others;
  for (int i = 0; i < 300; i++) {
    // No two fonts here are alike, which matters because fonts made alike share a face. The height
    // runs through 40 values and the width grows by one after each round: i = 0 gives 10 by 4, i =
    // 40 gives 10 by 5, and i = 299 gives 29 by 11.
    others.push_back(Text_CreateFont(10 + i % 40, 4 + i / 40, 400, i % 2, 0, "Times New Roman"));
    ASSERT_NE(others.back(), nullptr);
    EXPECT_LE(TextFaces_LiveFonts(), 256);
  }
  TextCanvas after(320, 40);
  // Drawing needs the face again, so it is made anew here. It may push another one out but must
  // not lift the count above the limit, which is checked once more below.
  DrawOn(after, first, 3, 5, text, 1);
  EXPECT_EQ(after.CountDifferent(before), 0) << after.Picture(kWhite555);
  EXPECT_EQ(Widths(first), widthsBefore);
  EXPECT_EQ(Extent(first, text, 2), extentBefore);
  EXPECT_EQ(Info(first).cellHeight, 18);
  EXPECT_EQ(Text_CountMissingGlyphs(first), Text_CountMissingGlyphs(first));
  EXPECT_LE(TextFaces_LiveFonts(), 256);
  for (TextFont* f : others) Text_DeleteFont(f);
  Text_DeleteFont(first);
}

// Runs each name through both ways of choosing, for two weights and two slants, and expects the
// same face. The names cover unknown ones, installed ones, generic ones such as serif, other
// spellings, beginnings of known names, padding and a byte outside ASCII, because a shortcut that
// is too eager would go wrong on those that only look unknown.
TEST_F(TextTest, NamesFontconfigCannotKnowFindTheFaceFontconfigGivesThem) {
  // The shortcut for names no installed face and no rule can know gives
  // what fontconfig itself gives, and names it might know go to it.
  const char* names[] = {"Face000123",  "Qwerty",     "Zx 12 Yv",     "Calibri",   "Helvetica",
                         "DejaVu Sans", "dejavusans", "Liberation",   "Libe",      "monospace",
                         "serif",       "Sans",       "Ninja Serif",  "Cambria",   "Arial Black",
                         "Courier",     "Gentium",    "Face\x80Name", "  Padded ", "Q"};
  for (const char* name : names)
    for (int32_t weight : {400, 700})
      for (bool italic : {false, true}) {
        TextFaceChoice fast, direct;
        ASSERT_TRUE(TextFaces_Choose(name, weight, italic, &fast)) << name;
        ASSERT_TRUE(TextFaces_ChooseThroughFontconfig(name, weight, italic, &direct)) << name;
        EXPECT_EQ(fast.file, direct.file) << name << " " << weight << " " << italic;
        // One font file can hold several faces, so the file alone does not identify the choice.
        EXPECT_EQ(fast.index, direct.index) << name;
      }
  // A thousand names no face has cost fontconfig at most one look-up for
  // each weight and slant.
  int64_t before = TextFaces_FontconfigMatches();
  // The look-up counter has already run in the part above, so only its growth is checked. The loop
  // uses a single weight and slant, so that growth may be 1 at most for the thousand names.
  for (int i = 0; i < 1000; i++) {
    std::string name = "Face " + std::to_string(i) + " Qx";
    EXPECT_NE(Text_FaceNumber(name.c_str(), 700, 1), 0);
    // Unknown names end at one common face, so their numbers agree with that of an unrelated
    // unknown name.
    EXPECT_EQ(Text_FaceNumber(name.c_str(), 700, 1), Text_FaceNumber("Face000123", 700, 1));
  }
  EXPECT_LE(TextFaces_FontconfigMatches() - before, 1);
  // Face numbers tell faces apart, not names.
  EXPECT_EQ(Text_FaceNumber("Arial", 400, 0), Text_FaceNumber("Liberation Sans", 400, 0));
  EXPECT_NE(Text_FaceNumber("Arial", 400, 0), Text_FaceNumber("Arial", 700, 0));
  // The weight and the family each change the number. A weight of 0 stands for the regular 400 and
  // must not, as the last line checks.
  EXPECT_NE(Text_FaceNumber("Arial", 400, 0), Text_FaceNumber("Courier New", 400, 0));
  EXPECT_EQ(Text_FaceNumber("Arial", 0, 0), Text_FaceNumber("Arial", 400, 0));
}

}  // namespace

namespace {

TEST_F(TextTest, FontsMadeAlikeShareOneFaceAndDrawAlike) {
  // A font made alike to one that exists takes no face of its own; one that
  // differs in underline only shares it too, and still draws its line.
  TextFont* a = Text_CreateFont(21, 9, 400, 0, 0, "Times New Roman");
  ASSERT_NE(a, nullptr);
  // Taken after the first font is made, so the two fonts that follow must add nothing. The
  // underlined one asks for Liberation Serif, not Times New Roman: sharing goes by the face a name
  // leads to and not by the name.
  int32_t live = TextFaces_LiveFonts();
  TextFont* b = Text_CreateFont(21, 9, 400, 0, 0, "Times New Roman");
  TextFont* underlined = Text_CreateFont(21, 9, 400, 0, 1, "Liberation Serif");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(underlined, nullptr);
  EXPECT_EQ(TextFaces_LiveFonts(), live);
  TextCanvas da(200, 30), db(200, 30), du(200, 30);
  DrawOn(da, a, 2, 2, "Alike fonts");
  DrawOn(db, b, 2, 2, "Alike fonts");
  DrawOn(du, underlined, 2, 2, "Alike fonts");
  EXPECT_EQ(da.CountDifferent(db), 0);
  EXPECT_GT(du.CountDifferent(da), 0) << "the underline";
  // The underline is drawn over the shared glyphs and does not change their advances.
  EXPECT_EQ(Widths(a), Widths(underlined));
  // Deleting one leaves the others whole; a font made alike after all are
  // deleted draws the same again.
  Text_DeleteFont(a);
  TextCanvas again(200, 30);
  // The shared face must outlive the font that first made it for as long as another font still
  // uses it.
  DrawOn(again, b, 2, 2, "Alike fonts");
  EXPECT_EQ(again.CountDifferent(db), 0);
  Text_DeleteFont(b);
  Text_DeleteFont(underlined);
  TextFont* c = Text_CreateFont(21, 9, 400, 0, 0, "Times New Roman");
  TextCanvas dc(200, 30);
  DrawOn(dc, c, 2, 2, "Alike fonts");
  // The comparison uses the pixels drawn before the deletions; the canvas owns them, so they
  // remain after the fonts are gone.
  EXPECT_EQ(dc.CountDifferent(db), 0);
  Text_DeleteFont(c);
}

}  // namespace
