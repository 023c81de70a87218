// The page canvas: what CreatePageCanvas makes and in which state, where
// text drawn through compatible_hdc lands, the fatal end of each creation
// step, and release.
#include "fonts/page_canvas.h"

#include "platform/system_memory.h"
#include "support/fatal_catch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PageCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    Text_SetCodePage(437);
  }
  void TearDown() override {
    ReleasePageCanvas();
    SysMemory_Reset();
    Text_SetCodePage(0);
    EXPECT_EQ(SysMemory_LiveBlocks(), live_) << "a block leaked";
  }
  size_t live_ = SysMemory_LiveBlocks();
};

std::vector<int32_t> Widths(TextContext* c) {
  std::vector<int32_t> w(256, -1);
  Text_GetCharWidths(c, 0, 255, w.data());
  return w;
}

TEST_F(PageCanvasTest, MakesA640By480CanvasWithTheBoldItalicDefaultFontSelected) {
  CreatePageCanvas();
  ASSERT_NE(g_textFont, nullptr);
  ASSERT_NE(compatible_hdc, nullptr);
  EXPECT_EQ(g_pageCanvas.width, 640);
  EXPECT_EQ(g_pageCanvas.height, 480);
  ASSERT_NE(g_pageCanvas.pixels, nullptr);

  TextFontInfo info;
  Text_GetFontInfo(g_textFont, &info);
  EXPECT_STREQ(info.family, "DejaVu Sans Mono");
  EXPECT_STREQ(info.style, "Bold Oblique");
  EXPECT_EQ(info.cellHeight, 16);

  // Measuring right after creation uses g_textFont: 8 pixels a byte.
  TextFont* reference = Text_CreateFont(16, 8, 700, 1, 0, "");
  TextContext* other = Text_CreateContext();
  Text_SelectFont(other, reference);
  EXPECT_EQ(Widths(compatible_hdc), Widths(other));
  EXPECT_EQ(Widths(compatible_hdc)['W'], 8);
  Text_DeleteContext(other);
  Text_DeleteFont(reference);
  // It is the one selected: selecting another hands it back.
  EXPECT_EQ(Text_SelectFont(compatible_hdc, nullptr), g_textFont);
  Text_SelectFont(compatible_hdc, g_textFont);
}

TEST_F(PageCanvasTest, TextDrawnThroughTheContextLandsInTheCanvasInBlue) {
  CreatePageCanvas();
  std::fill(g_pageCanvas.pixels, g_pageCanvas.pixels + 640 * 480, uint16_t(0x1234));
  // The full block of an upright face: every pixel of its 8 x 16 cell, at
  // row y, column x of a top-down canvas of 640-pixel rows.
  TextFont* upright = Text_CreateFont(16, 8, 400, 0, 0, "");
  Text_SelectFont(compatible_hdc, upright);
  Text_Out(compatible_hdc, 600, 100, "\xDB", 1);
  int32_t blue = 0;
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) {
      uint16_t p = g_pageCanvas.pixels[y * 640 + x];
      bool inCell = x >= 600 && x < 608 && y >= 100 && y < 116;
      if (p == 0x001F) {
        blue++;
        EXPECT_TRUE(inCell) << x << "," << y;
      } else {
        EXPECT_EQ(p, 0x1234) << x << "," << y;
      }
    }
  EXPECT_GE(blue, 8 * 14);
  // The last column and row of the canvas can be drawn, and nothing past them.
  Text_Out(compatible_hdc, 632, 464, "\xDB\xDB", 2);
  EXPECT_EQ(g_pageCanvas.pixels[479 * 640 + 639], 0x001F);
  Text_SelectFont(compatible_hdc, g_textFont);
  Text_DeleteFont(upright);
}

TEST_F(PageCanvasTest, EachFailingStepIsFatalWithItsMessageAndStopsThere) {
  struct Case {
    int failingCall;  // which heap request of the creation fails
    const char* message;
  } cases[] = {
      {1, "compatible_hdc == NULL"},
      {2, "pbmi == NULL"},
      {3, "font_bitmap == NULL"},  // the bitmap record
      {4, "font_bitmap == NULL"},  // its pixels
  };
  for (const Case& c : cases) {
    int calls = 0;
    SysMemory_SetHeapFailure([&](size_t) { return ++calls == c.failingCall; });
    auto fatal = CatchFatal([] { CreatePageCanvas(); });
    SysMemory_SetHeapFailure(nullptr);
    ASSERT_TRUE(fatal.has_value()) << c.failingCall;
    EXPECT_EQ(*fatal, c.message);
    EXPECT_EQ(calls, c.failingCall) << "a later step was attempted";
    EXPECT_NE(g_textFont, nullptr) << "the font comes first";
    // What a real exit would have left to the system.
    Text_DeleteFont(g_textFont);
    Text_DeleteContext(compatible_hdc);
    g_textFont = nullptr;
    compatible_hdc = nullptr;
  }
}

TEST_F(PageCanvasTest, TheBitmapDescriptionIs44HeapBytesReleasedOnceTheCanvasIsMade) {
  std::vector<size_t> requests;
  SysMemory_SetHeapFailure([&](size_t size) {
    requests.push_back(size);
    return false;
  });
  size_t before = SysMemory_LiveBlocks();
  CreatePageCanvas();
  SysMemory_SetHeapFailure(nullptr);
  // The context, the description, the bitmap record, its pixels.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1], 44u);
  EXPECT_EQ(requests[3], 614400u);
  // The description is gone again; the other three stay until release.
  EXPECT_EQ(SysMemory_LiveBlocks(), before + 3);
}

TEST_F(PageCanvasTest, ReleaseFreesEverythingAndTheCanvasCanBeMadeAgain) {
  size_t before = SysMemory_LiveBlocks();
  for (int round = 0; round < 2; round++) {
    CreatePageCanvas();
    EXPECT_GT(SysMemory_LiveBlocks(), before);
    Text_Out(compatible_hdc, 0, 0, "x", 1);
    ReleasePageCanvas();
    EXPECT_EQ(SysMemory_LiveBlocks(), before);
    EXPECT_EQ(g_textFont, nullptr);
    EXPECT_EQ(compatible_hdc, nullptr);
    EXPECT_EQ(g_pageCanvas.pixels, nullptr);
    EXPECT_EQ(g_pageCanvas.width, 0);
  }
  ReleasePageCanvas();  // nothing left: does nothing
}

}  // namespace
