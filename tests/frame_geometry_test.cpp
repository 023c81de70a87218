// Where the frame sits in a window of any size, and the frame pixel under a
// point of the window: the display draws and the mouse is read with it; and
// the scaler that draws the frame there in one step, nearest or smoothed.
#include "platform/frame_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(FrameGeometryTest, TheFrameKeepsItsShapeCentredBetweenBars) {
  struct Case {
    int32_t w, h;
    FrameRect want;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1024, 1024, {0, 128, 1024, 768}},
      {800, 480, {80, 0, 640, 480}},
      {3, 1, {1, 0, 1, 1}},
      {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    FrameRect r = FrameGeometry_Fit(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
  }
}

TEST(FrameGeometryTest, EveryFramePixelIsReachedAndBarsGoToTheNearestEdge) {
  // On a wide screen at a scale of 2.25 every frame column has a window
  // pixel over it, in order, and the bars give the edge columns.
  FrameRect r = FrameGeometry_Fit(1920, 1080);
  int32_t last = -1;
  for (int32_t x = 0; x < 1920; x++) {
    int32_t fx, fy;
    FrameGeometry_ToFrame(r, x, 540, &fx, &fy);
    if (x < r.x) {
      EXPECT_EQ(fx, 0);
    } else if (x >= r.x + r.w) {
      EXPECT_EQ(fx, 639);
    } else {
      EXPECT_TRUE(fx == last || fx == last + 1) << x;
      last = fx;
    }
    EXPECT_EQ(fy, 240);
  }
  EXPECT_EQ(last, 639);
  int32_t fx, fy;
  FrameGeometry_ToFrame(r, -50, -50, &fx, &fy);
  EXPECT_EQ(fx, 0);
  EXPECT_EQ(fy, 0);
  FrameGeometry_ToFrame(r, 5000, 5000, &fx, &fy);
  EXPECT_EQ(fx, 639);
  EXPECT_EQ(fy, 479);
}

TEST(FrameGeometryTest, AtAWholeScaleEachFramePixelIsABlockOfWindowPixels) {
  FrameRect r = FrameGeometry_Fit(1280, 960);
  int32_t fx, fy;
  FrameGeometry_ToFrame(r, 401, 300, &fx, &fy);
  EXPECT_EQ(fx, 200);
  EXPECT_EQ(fy, 150);
  FrameGeometry_ToFrame(r, 1279, 959, &fx, &fy);
  EXPECT_EQ(fx, 639);
  EXPECT_EQ(fy, 479);
}

TEST(FrameGeometryTest, WholeScalesAreTheLargestMultipleThatFitsCentred) {
  struct Case {
    int32_t w, h;
    FrameRect want;
  } cases[] = {
      {1920, 1080, {320, 60, 1280, 960}},   {1024, 768, {192, 144, 640, 480}},
      {3840, 2160, {640, 120, 2560, 1920}}, {1280, 960, {0, 0, 1280, 960}},
      {600, 400, {33, 0, 533, 400}},  // not even 640 x 480: fitted as any scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(FrameGeometry_Place(c.w, c.h, true), c.want);
    EXPECT_EQ(FrameGeometry_Place(c.w, c.h, false), FrameGeometry_Fit(c.w, c.h));
  }
}

// A frame whose every pixel is different: x in the low bits, y above.
std::vector<uint16_t> Numbered() {
  std::vector<uint16_t> f(size_t(kFrameWidth) * kFrameHeight);
  for (int32_t y = 0; y < kFrameHeight; y++)
    for (int32_t x = 0; x < kFrameWidth; x++)
      f[size_t(y) * kFrameWidth + size_t(x)] = uint16_t(y * 1024 + x);
  return f;
}

// Each frame pixel as its own value, with an opaque top byte as a window's
// would have.
FrameColours Identity() {
  FrameColours c;
  EXPECT_TRUE(FrameColours_Fill(&c, [](uint16_t v) { return 0xFF000000u | v; }));
  return c;
}

struct Window {
  int32_t w, h;
  std::vector<uint32_t> pixels;
  Window(int32_t w_, int32_t h_) : w(w_), h(h_), pixels(size_t(w_) * size_t(h_), 0xDEADBEEFu) {}
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
};

TEST(FrameScalerTest, NearestShowsTheFramePixelUnderEachWindowPixelAndLeavesTheBars) {
  std::vector<uint16_t> frame = Numbered();
  FrameColours table = Identity();
  for (auto [w, h] : {std::pair{1920, 1080},
                      {1024, 768},
                      {1280, 960},
                      {640, 480},
                      {800, 480},
                      {3000, 2250},
                      {400, 300}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Window win(w, h);
    FrameScaler s;
    FrameRect r = FrameGeometry_Fit(w, h);
    s.Configure(r, false);
    int32_t first, end;
    s.Draw(frame.data(), table, 0, kFrameHeight, win.Bytes(), w * 4, &first, &end);
    EXPECT_EQ(first, r.y);
    EXPECT_EQ(end, r.y + r.h);
    int32_t wrong = 0, barsTouched = 0;
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) {
        bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        if (!inside) {
          barsTouched += win.At(x, y) != 0xDEADBEEFu;
          continue;
        }
        int32_t fx, fy;
        FrameGeometry_ToFrame(r, x, y, &fx, &fy);
        wrong += win.At(x, y) != table.Of(frame[size_t(fy) * kFrameWidth + size_t(fx)]);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(barsTouched, 0);
  }
}

TEST(FrameScalerTest, SmoothedBlendsTheFourPixelsAroundEachMiddleButNotAtWholeScales) {
  // A frame of one grey column on black: smoothed, its neighbours fade.
  std::vector<uint16_t> frame(size_t(kFrameWidth) * kFrameHeight, 0);
  for (int32_t y = 0; y < kFrameHeight; y++) frame[size_t(y) * kFrameWidth + 320] = 200;
  FrameColours table;
  ASSERT_TRUE(
      FrameColours_Fill(&table, [](uint16_t v) { return 0xFF000000u | (v & 0xFF) * 0x010101u; }));
  {
    Window win(1024, 768);  // 1.6: window column 512 is over frame column 320
    FrameScaler s;
    s.Configure(FrameGeometry_Fit(1024, 768), true);
    int32_t first, end;
    s.Draw(frame.data(), table, 0, kFrameHeight, win.Bytes(), 1024 * 4, &first, &end);
    // Each window pixel: the frame blended at its middle, (x + 0.5) / 1.6 - 0.5.
    for (int32_t x = 505; x < 520; x++) {
      double u = (x + 0.5) * 640 / 1024 - 0.5;
      double want = 200 * std::max(0.0, 1 - std::abs(u - 320));
      uint32_t got = win.At(x, 300);
      EXPECT_NEAR(double(got & 0xFF), want, 2) << x;
      EXPECT_EQ(got >> 24, 0xFFu) << "opaque";
      EXPECT_EQ(got & 0xFF, (got >> 8) & 0xFF) << "each channel on its own";
    }
    EXPECT_EQ(win.At(0, 0) & 0xFFFFFF, 0u);
  }
  {
    Window win(1280, 960);  // whole: exact blocks, nothing blended
    FrameScaler s;
    s.Configure(FrameGeometry_Fit(1280, 960), true);
    int32_t first, end;
    s.Draw(frame.data(), table, 0, kFrameHeight, win.Bytes(), 1280 * 4, &first, &end);
    for (int32_t x = 636; x < 646; x++)
      EXPECT_EQ(win.At(x, 400), x == 640 || x == 641 ? table.Of(200) : table.Of(0)) << x;
  }
}

TEST(FrameScalerTest, ChangedRowsRedrawOnlyTheWindowRowsTheyReach) {
  std::vector<uint16_t> frame = Numbered();
  FrameColours table = Identity();
  for (bool smooth : {false, true}) {
    for (auto [w, h] : {std::pair{1920, 1080}, {1024, 768}, {1280, 960}}) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << (smooth ? " smoothed" : ""));
      FrameRect r = FrameGeometry_Fit(w, h);
      Window all(w, h), part(w, h);
      FrameScaler a, b;
      a.Configure(r, smooth);
      b.Configure(r, smooth);
      int32_t first, end;
      a.Draw(frame.data(), table, 0, kFrameHeight, all.Bytes(), w * 4, &first, &end);
      // The old frame everywhere, then frame rows 100 to 109 changed.
      std::vector<uint16_t> old(frame.size(), 7);
      b.Draw(old.data(), table, 0, kFrameHeight, part.Bytes(), w * 4, &first, &end);
      std::vector<uint16_t> now = old;
      std::copy(frame.begin() + 100 * kFrameWidth, frame.begin() + 110 * kFrameWidth,
                now.begin() + 100 * kFrameWidth);
      b.Draw(now.data(), table, 100, 110, part.Bytes(), w * 4, &first, &end);
      int32_t wantFirst, wantEnd;
      b.WindowRows(100, 110, &wantFirst, &wantEnd);
      EXPECT_EQ(first, wantFirst);
      EXPECT_EQ(end, wantEnd);
      // The rows drawn again are the full frame's wherever only changed rows
      // reach them; every other row still shows the old frame.
      for (int32_t y = r.y; y < r.y + r.h; y++) {
        int32_t fy, fx;
        FrameGeometry_ToFrame(r, r.x, y, &fx, &fy);
        bool reached = y >= first && y < end;
        bool over = fy >= 100 && fy < 110;  // the changed row under its middle
        if (smooth) {
          // Smoothed, a row beside the changed ones blends one of them too.
          EXPECT_TRUE(!over || reached) << y;
          EXPECT_TRUE(!reached || (fy >= 99 && fy <= 110)) << y;
        } else {
          EXPECT_EQ(reached, over) << y;
        }
        if (!reached) {
          EXPECT_EQ(part.At(r.x + r.w / 2, y), table.Of(7)) << y;
        } else if (fy > 100 && fy < 109) {
          EXPECT_EQ(part.At(r.x + r.w / 2, y), all.At(r.x + r.w / 2, y)) << y;
        }
      }
    }
  }
}

TEST(FrameColoursTest, FiveAndSixBitChannelsWidenedToEightSplitIntoTheirTwoBytes) {
  // Each channel shifted up to 8 bits and its top bits repeated below, as
  // the display widens them, in the channel orders of real windows.
  auto widen = [](uint32_t c, int bits) {
    return bits == 5 ? (c << 3 | c >> 2) : (c << 2 | c >> 4);
  };
  struct Case {
    bool is565;
    int redShift, blueShift;
    uint32_t alpha;
  } cases[] = {{false, 16, 0, 0}, {true, 16, 0, 0}, {false, 0, 16, 0}, {true, 16, 0, 0xFF000000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.is565 ? "5-6-5" : "5-5-5") << " red at " << c.redShift);
    auto map = [&](uint16_t v) {
      uint32_t r = c.is565 ? v >> 11 : (v >> 10) & 31, g = c.is565 ? (v >> 5) & 63 : (v >> 5) & 31;
      uint32_t b = v & 31;
      return c.alpha | widen(r, 5) << c.redShift | widen(g, c.is565 ? 6 : 5) << 8 |
             widen(b, 5) << c.blueShift;
    };
    FrameColours colours;
    ASSERT_TRUE(FrameColours_Fill(&colours, map));
    EXPECT_EQ(colours.Of(0x7FFF), map(0x7FFF));
    // The same values by arithmetic, eight at a time and one by one.
    ASSERT_TRUE(FrameColours_UseShifts(&colours, c.is565, c.redShift, 8, c.blueShift, c.alpha));
    std::vector<uint16_t> all(65536);
    for (uint32_t v = 0; v < 65536; v++) all[v] = uint16_t(v);
    std::vector<uint32_t> got(65536);
    FrameColours_Row(colours, all.data(), got.data(), 65531);  // not a multiple of eight
    FrameColours_Row(colours, all.data() + 65531, got.data() + 65531, 5);
    int32_t wrong = 0;
    for (uint32_t v = 0; v < 65536; v++) wrong += got[v] != map(uint16_t(v));
    EXPECT_EQ(wrong, 0);
    // A layout that is not what the values say is refused.
    EXPECT_FALSE(FrameColours_UseShifts(&colours, !c.is565, c.redShift, 8, c.blueShift, c.alpha));
    EXPECT_FALSE(colours.byShifts);
  }
  // A value that is no OR of its bytes' parts is refused.
  FrameColours colours;
  EXPECT_FALSE(FrameColours_Fill(&colours, [](uint16_t v) { return uint32_t(v) * v; }));
}

}  // namespace
