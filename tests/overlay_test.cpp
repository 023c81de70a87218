// The notice over a presented frame: in the frame on the screen, over the
// panel's bottom hint line, for two seconds, at 5-5-5 and 5-6-5 and in every
// step of a cross-fade; never in the page canvas, so the page composed and
// the frames without a notice stay exactly as they were.
#include "shell/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/notice.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/system_memory.h"
#include "shell/compose.h"
#include "shell/convert565.h"
#include "support/compose_world.h"
#include "support/panel_art.h"

namespace {

constexpr int kBandTop = 462;  // the panel's bottom hint line, to the last row
// The notice's ink, RGB555, as the overlay draws it.
constexpr uint16_t kInk = 30 << 10 | 24 << 5 | 12;

class Overlay : public ComposeWorldTest {
 protected:
  void SetUp() override {
    ComposeWorldTest::SetUp();
    Notice_Clear();
    doc_ = Parse("a line of text\r\nand another\r\n");
  }
  void TearDown() override {
    Notice_Clear();
    g_overlayClock = 0;
    ComposeWorldTest::TearDown();
  }
  // The frame presented at the process clock now.
  std::vector<uint16_t> FrameAt(uint32_t now) {
    g_overlayClock = now;
    const DisplayFrame* f = Compose(doc_, 600, 300);
    EXPECT_TRUE(f);
    return f ? f->pixels : std::vector<uint16_t>();
  }
  static std::vector<uint16_t> Rows(const std::vector<uint16_t>& frame, int top, int bottom) {
    return {frame.begin() + top * 640, frame.begin() + bottom * 640};
  }
  static int Pixels(const std::vector<uint16_t>& frame, uint16_t value, int top, int bottom) {
    int n = 0;
    for (int i = top * 640; i < bottom * 640; i++) n += frame[size_t(i)] == value;
    return n;
  }
  Document* doc_ = nullptr;
};

TEST_F(Overlay, TheNoticeIsInTheFrameOnTheScreenForTwoSecondsAndNeverInTheCanvas) {
  std::vector<uint16_t> plain = FrameAt(100);
  std::vector<uint16_t> panel = PanelArt_Panel();
  ASSERT_EQ(Rows(plain, kBandTop, 480), Rows(panel, kBandTop, 480)) << "the panel's own rows";

  SysMemory_SetNow(5000);
  Notice_Show("saved art-3.txt");
  std::vector<uint16_t> shown = FrameAt(5001);
  EXPECT_EQ(Rows(shown, 0, kBandTop), Rows(plain, 0, kBandTop)) << "nothing above the band";
  EXPECT_NE(Rows(shown, kBandTop, 480), Rows(plain, kBandTop, 480));
  // 15 characters of the tests' font, whose glyph c has the bits of c in
  // each of its 16 rows: the ink of each set bit.
  int bits = 0;
  for (char c : std::string("saved art-3.txt")) bits += __builtin_popcount(uint8_t(c));
  EXPECT_EQ(Pixels(shown, kInk, kBandTop, 480), bits * 16);
  // The page canvas holds the page as composed: the panel in the band.
  std::vector<uint16_t> canvas(g_pageCanvas.pixels, g_pageCanvas.pixels + 640 * 480);
  EXPECT_EQ(canvas, plain) << "the canvas never carries the notice";

  EXPECT_EQ(FrameAt(5000 + 1999), shown) << "still up just before two seconds";
  EXPECT_EQ(FrameAt(5000 + 2000), plain) << "gone at two seconds";
}

TEST_F(Overlay, ALongNoticeIsCutToTheBandAndCentred) {
  SysMemory_SetNow(1000);
  Notice_Show(std::string(90, 'A').c_str());  // 'A' = 0x41: two bits a row
  std::vector<uint16_t> shown = FrameAt(1001);
  // 78 of the 80 cells of the line, one cell free at each end.
  EXPECT_EQ(Pixels(shown, kInk, kBandTop, 480), 78 * 2 * 16);
  for (int y = kBandTop; y < 480; y++)
    for (int x : {0, 1, 2, 3, 4, 5, 6, 7, 632, 633, 634, 635, 636, 637, 638, 639})
      EXPECT_NE(shown[size_t(y) * 640 + size_t(x)], kInk) << x << "," << y;
}

TEST_F(Overlay, AtFiveSixFiveTheNoticeIsConvertedWithTheFrame) {
  DisplayMemorySettings settings;
  settings.refuse15 = true;
  ReopenDisplay(settings);
  SysMemory_SetNow(1000);
  Notice_Show("saved art-0.txt");
  std::vector<uint16_t> shown = FrameAt(1001);
  int bits = 0;
  for (char c : std::string("saved art-0.txt")) bits += __builtin_popcount(uint8_t(c));
  EXPECT_EQ(Pixels(shown, uint16_t(Convert565_Word(kInk)), kBandTop, 480), bits * 16);
  EXPECT_EQ(Pixels(shown, kInk, kBandTop, 480), 0) << "no pixel left at 5-5-5";
}

TEST_F(Overlay, EveryStepOfACrossFadeCarriesTheNoticeAndTheBlendsDoNot) {
  std::vector<uint16_t> old(640 * 480, 0x0421);
  StartFade(old);
  SysMemory_SetNow(1000);
  Notice_Show("saved art-1.txt");
  g_overlayClock = 1001;
  size_t before = DisplayMemory_Frames().size();
  Compose(doc_, 600, 300);
  const std::vector<DisplayFrame>& frames = DisplayMemory_Frames();
  ASSERT_EQ(frames.size(), before + 9) << "eight blends and the page";
  for (size_t i = before; i < frames.size(); i++)
    EXPECT_GT(Pixels(frames[i].pixels, kInk, kBandTop, 480), 0) << "frame " << i - before;
  // The blend is taken on without the notice: the last step's band is the
  // old band halfway toward the panel eight times, not the notice's colours.
  EXPECT_EQ(Pixels(std::vector<uint16_t>(g_previousPage, g_previousPage + 640 * 480), kInk,
                   kBandTop, 480),
            0);
}

TEST_F(Overlay, NothingIsDrawnWithoutTheBitmapFont) {
  SysMemory_SetNow(1000);
  Notice_Show("saved art-0.txt");
  BitmapFont* font = g_bitmapFont;
  g_bitmapFont = nullptr;
  g_overlayClock = 1001;
  const DisplayFrame* f = Compose(doc_, 600, 300);
  g_bitmapFont = font;
  ASSERT_TRUE(f);
  EXPECT_EQ(Rows(f->pixels, kBandTop, 480), Rows(PanelArt_Panel(), kBandTop, 480));
}

}  // namespace
