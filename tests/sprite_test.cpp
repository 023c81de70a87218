// BlitSprite: transparency decided per pair, clipping at every edge, and
// the rectangles that draw nothing.
#include "resources/sprite.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Canvas {
  int32_t width, height;
  std::vector<uint16_t> pixels;
  Canvas(int32_t w, int32_t h, uint16_t fill)
      : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
  Picture picture() { return {width, height, pixels.data()}; }
  uint16_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  std::vector<uint16_t> row(int y) const {
    return {pixels.begin() + ptrdiff_t(y) * width, pixels.begin() + ptrdiff_t(y + 1) * width};
  }
};

// A source whose pixel (x, y) is 100 * y + x + 1: every pixel visible and
// telling where it came from.
Canvas Numbered(int32_t w, int32_t h) {
  Canvas c(w, h, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      c.pixels[size_t(y) * size_t(w) + size_t(x)] = uint16_t(100 * y + x + 1);
  return c;
}

TEST(BlitSpriteTest, TransparencyIsDecidedPerPair) {
  struct Case {
    std::vector<uint16_t> source, expected;
  } cases[] = {
      {{0, 5, 5, 0}, {0, 5, 5, 0}},  // each pair has a visible pixel: written whole
      {{0, 0, 7}, {9, 0, 7}},        // odd first 0 skipped, pair 0,7 written whole
      {{0, 0, 0, 0}, {9, 9, 9, 9}},  // nothing visible
      {{0}, {9}},
      {{3}, {3}},
      {{3, 0, 0}, {3, 9, 9}},
      {{0, 0, 0, 4, 0}, {9, 9, 9, 4, 0}},
      {{1, 0, 0, 0, 0, 2}, {1, 0, 9, 9, 0, 2}},
  };
  for (const Case& c : cases) {
    int32_t n = int32_t(c.source.size());
    Canvas src(n, 1, 0), dst(n, 1, 9);
    src.pixels = c.source;
    BlitSprite(src.picture(), dst.picture(), 0, 0, n, 1, 0);
    EXPECT_EQ(dst.pixels, c.expected) << "source of " << n;
  }
}

TEST(BlitSpriteTest, ZeroWidthCopiesNothing) {
  Canvas src = Numbered(4, 4), dst(8, 8, 9);
  BlitSprite(src.picture(), dst.picture(), 2, 2, 2, 6, 0);
  EXPECT_EQ(dst.pixels, Canvas(8, 8, 9).pixels);
}

TEST(BlitSpriteTest, RowsAboveTheClipTopAreSkipped) {
  Canvas src = Numbered(3, 20), dst(10, 40, 9);
  // Top 10 rows above the clip top at row 15: source rows 10 to 19 land on 15 to 24.
  BlitSprite(src.picture(), dst.picture(), 1, 5, 4, 25, 15);
  for (int y = 0; y < 40; y++) {
    if (y < 15 || y >= 25) {
      EXPECT_EQ(dst.row(y), std::vector<uint16_t>(10, 9)) << "row " << y;
    } else {
      EXPECT_EQ(dst.at(1, y), 100 * (y - 5) + 1) << "row " << y;
      EXPECT_EQ(dst.at(3, y), 100 * (y - 5) + 3) << "row " << y;
      EXPECT_EQ(dst.at(0, y), 9);
      EXPECT_EQ(dst.at(4, y), 9);
    }
  }
  // One that ends above the clip top draws nothing.
  Canvas untouched(10, 40, 9);
  BlitSprite(src.picture(), untouched.picture(), 1, 0, 4, 15, 15);
  BlitSprite(src.picture(), untouched.picture(), 1, -5, 4, 10, 15);
  EXPECT_EQ(untouched.pixels, Canvas(10, 40, 9).pixels);
}

TEST(BlitSpriteTest, ColumnsLeftOfTheTargetAreCut) {
  Canvas src = Numbered(8, 2), dst(6, 2, 9);
  BlitSprite(src.picture(), dst.picture(), -5, 0, 3, 2, 0);
  EXPECT_EQ(dst.row(0), (std::vector<uint16_t>{6, 7, 8, 9, 9, 9}));
  EXPECT_EQ(dst.row(1), (std::vector<uint16_t>{106, 107, 108, 9, 9, 9}));
}

TEST(BlitSpriteTest, RightAndBottomEdgesClip) {
  Canvas src = Numbered(5, 5), dst(4, 3, 9);
  BlitSprite(src.picture(), dst.picture(), 2, 1, 7, 6, 0);  // reaches 3 past the right, 3 below
  EXPECT_EQ(dst.row(0), (std::vector<uint16_t>{9, 9, 9, 9}));
  EXPECT_EQ(dst.row(1), (std::vector<uint16_t>{9, 9, 1, 2}));
  EXPECT_EQ(dst.row(2), (std::vector<uint16_t>{9, 9, 101, 102}));

  // A picture taller than the target is cut at its bottom.
  Canvas tall = Numbered(2, 50), small(2, 10, 9);
  BlitSprite(tall.picture(), small.picture(), 0, 0, 2, 50, 0);
  EXPECT_EQ(small.at(1, 9), 902);
}

TEST(BlitSpriteTest, TheRectangleIsTheSourcesTopLeftPart) {
  // y1 - y0 below the source's height draws only that many rows (as the
  // page does at the text area's bottom).
  Canvas src = Numbered(4, 6), dst(4, 6, 9);
  BlitSprite(src.picture(), dst.picture(), 0, 0, 3, 2, 0);
  EXPECT_EQ(dst.row(0), (std::vector<uint16_t>{1, 2, 3, 9}));
  EXPECT_EQ(dst.row(1), (std::vector<uint16_t>{101, 102, 103, 9}));
  EXPECT_EQ(dst.row(2), std::vector<uint16_t>(4, 9));
}

TEST(BlitSpriteTest, RectanglesThatDrawNothing) {
  struct Case {
    const char* what;
    int32_t x0, y0, x1, y1, clipTop;
  } cases[] = {
      {"left edge beyond the target", 11, 0, 14, 3, 0},
      {"top edge beyond the target", 0, 9, 3, 12, 0},
      {"wider than the source", 0, 0, 5, 3, 0},
      {"taller than the source", 0, 0, 3, 4, 0},
      {"right edge left of the target", -4, 0, -1, 3, 0},
      {"bottom edge above the target", 0, -4, 3, -1, -10},
      {"right edge on the target's left edge", -3, 0, 0, 3, 0},
      {"left edge on the target's right edge", 10, 0, 13, 3, 0},
      {"bottom edge on the target's top", 0, -3, 3, 0, -10},
      {"right edge left of the left edge", 5, 0, 3, 3, 0},
      {"bottom above the top", 0, 5, 3, 2, 0},
      {"extreme corners", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN},
      {"extreme corners, other way", INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX},
      {"far above with a far clip", 0, INT32_MIN, 3, INT32_MIN + 3, INT32_MIN},
      {"clip top below the target", 0, 0, 3, 3, 100},
  };
  Canvas src = Numbered(3, 3);
  for (const Case& c : cases) {
    Canvas dst(10, 8, 9);
    BlitSprite(src.picture(), dst.picture(), c.x0, c.y0, c.x1, c.y1, c.clipTop);
    EXPECT_EQ(dst.pixels, Canvas(10, 8, 9).pixels) << c.what;
  }
}

// The original skipped rows only up to the clip top, so a clip top above the
// target let a picture above the target write before its first row.
TEST(BlitSpriteTest, NoRowAboveTheTargetIsWrittenWhateverTheClipTop) {
  Canvas src = Numbered(3, 6);
  std::vector<uint16_t> guarded(3 * 10 + 2 * 30, 7);  // 30 words of guard on each side
  Picture target{3, 10, guarded.data() + 30};
  BlitSprite(src.picture(), target, 0, -4, 3, 2, -100);
  for (int i = 0; i < 30; i++) {
    EXPECT_EQ(guarded[size_t(i)], 7) << "before the target";
    EXPECT_EQ(guarded[guarded.size() - 1 - size_t(i)], 7) << "after the target";
  }
  EXPECT_EQ(target.pixels[0], 401);  // source row 4 lands on row 0
  EXPECT_EQ(target.pixels[3], 501);
  EXPECT_EQ(target.pixels[6], 7);
}

// Every width, offset and clip, against the rules written out pixel by pixel.
TEST(BlitSpriteTest, MatchesThePixelByPixelRulesEverywhere) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 3000; trial++) {
    int32_t sw = int32_t(rng() % 40), sh = int32_t(rng() % 6) + 1;
    int32_t tw = int32_t(rng() % 40) + 1, th = int32_t(rng() % 8) + 1;
    Canvas src(sw, sh, 0), dst(tw, th, 0);
    for (auto& p : src.pixels) p = rng() % 3 == 0 ? 0 : uint16_t(rng() % 0x7FFF + 1);
    for (auto& p : dst.pixels) p = uint16_t(rng() % 0x7FFF + 1);
    int32_t x0 = int32_t(rng() % 60) - 20, y0 = int32_t(rng() % 14) - 4;
    int32_t x1 = x0 + int32_t(rng() % uint32_t(sw + 3)),
            y1 = y0 + int32_t(rng() % uint32_t(sh + 2));
    int32_t clipTop = int32_t(rng() % 8) - 2;

    Canvas expected = dst;
    [&] {
      int32_t ex1 = x1, ey1 = y1, ey0 = y0;
      if (x0 > tw || y0 > th || x1 - x0 > sw || y1 - y0 > sh || x1 < 0 || y1 < 0) return;
      if (ex1 >= tw) ex1 = tw;
      if (ey1 >= th) ey1 = th;
      int32_t sy = 0;
      while (ey0 < std::max(clipTop, 0)) {
        sy++;
        ey0++;
      }
      int32_t fc = std::max(x0, 0), sx = fc - x0, n = ex1 - fc;
      if (n <= 0) return;
      for (int32_t y = ey0; y < ey1; y++, sy++) {
        const uint16_t* s = &src.pixels[size_t(sy) * size_t(sw) + size_t(sx)];
        uint16_t* d = &expected.pixels[size_t(y) * size_t(tw) + size_t(fc)];
        int32_t i = 0;
        if (n > 0 && n % 2 == 1) {
          if (s[0]) d[0] = s[0];
          i = 1;
        }
        for (; i + 1 < n; i += 2)
          if (s[i] || s[i + 1]) {
            d[i] = s[i];
            d[i + 1] = s[i + 1];
          }
      }
    }();
    BlitSprite(src.picture(), dst.picture(), x0, y0, x1, y1, clipTop);
    ASSERT_EQ(dst.pixels, expected.pixels)
        << "trial " << trial << ": source " << sw << "x" << sh << ", target " << tw << "x" << th
        << ", (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << "), clip " << clipTop;
  }
}

}  // namespace
