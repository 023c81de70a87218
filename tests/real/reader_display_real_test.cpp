// The reader's own display operations (OpenDisplay, PresentFrame,
// CloseDirectDraw) over the SDL display on a private X server: the traces
// of the opening, a frame presented from another thread as the cover and
// closing present theirs, and a 5-6-5 screen that gets converted frames.
#include "platform/window_service.h"
#include "real/support/real_window.h"
#include "real/support/xserver.h"
#include "shell/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <vector>

namespace {

class ReaderDisplayRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!XServer_Need(&why)) GTEST_SKIP() << "no X server for the display: " << why;
  }
  void TearDown() override { unsetenv("TAVRIK_DISPLAY_DEPTH"); }

  // Opens the display as the start-up does, under the lock; gives the traces.
  static std::string Open(void* window) {
    testing::internal::CaptureStdout();
    {
      std::lock_guard<std::recursive_mutex> hold(g_displayLock);
      OpenDisplay(window);
    }
    return testing::internal::GetCapturedStdout();
  }

  // PresentFrame from another thread while this one runs the window's loop.
  static void PresentFromViewer(RealWindow& w, const std::vector<uint16_t>& frame) {
    auto present = std::async(std::launch::async, [&] { PresentFrame(frame.data(), kFrameBytes); });
    ASSERT_TRUE(w.LoopUntil(
        [&] { return present.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    w.LoopFor(100);
  }
};

WindowOptions Fullscreen() {
  WindowOptions o;
  o.fullscreen = true;
  return o;
}

TEST_F(ReaderDisplayRealTest, AFifteenBitScreenOpensWithItsTracesAndShowsTheFrame) {
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  EXPECT_EQ(Open(w.Handle()),
            "\n DEBUG: DirectDrawCreateEx \n DEBUG: g_pDD->SetCooperativeLevel "
            "\n DEBUG: g_pDD->SetDisplayMode(15) \n DEBUG: g_pDDSPrimary->GetAttachedSurface "
            "\n DEBUG: RedMask != 0xF800 ");
  EXPECT_EQ(g_convert565, 0);
  std::vector<uint16_t> frame(640 * 480, 0x03E0);                       // green
  for (int x = 0; x < 640; x++) frame[size_t(479 * 640 + x)] = 0x7FFF;  // a white last row
  PresentFromViewer(w, frame);
  std::vector<Rgb8> shot = ScreenShot();
  ASSERT_FALSE(shot.empty());
  Rgb8 mid = PixelAt(shot, 320, 240), last = PixelAt(shot, 320, 479);
  EXPECT_TRUE(mid.r < 10 && mid.g > 245 && mid.b < 10);
  EXPECT_TRUE(last.r > 245 && last.g > 245 && last.b > 245);
  CloseDirectDraw();
  EXPECT_EQ(g_pDD, nullptr);
  EXPECT_EQ(g_pDDSPrimary, nullptr);
}

TEST_F(ReaderDisplayRealTest, AFiveSixFiveScreenGetsFramesConvertedOnTheirWay) {
  setenv("TAVRIK_DISPLAY_DEPTH", "16", 1);
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  EXPECT_EQ(Open(w.Handle()),
            "\n DEBUG: DirectDrawCreateEx \n DEBUG: g_pDD->SetCooperativeLevel "
            "\n DEBUG: g_pDD->SetDisplayMode(15) \n DEBUG: g_pDD->SetDisplayMode(16) "
            "\n DEBUG: g_pDDSPrimary->GetAttachedSurface \n DEBUG: RedMask == 0xF800 ");
  EXPECT_EQ(g_convert565, 1);
  // RGB555 frames as the reader makes them: blue on the left, green on the right.
  std::vector<uint16_t> frame(640 * 480);
  for (size_t i = 0; i < frame.size(); i++) frame[i] = (i % 640) < 320 ? 0x001F : 0x03E0;
  PresentFromViewer(w, frame);
  std::vector<Rgb8> shot = ScreenShot();
  ASSERT_FALSE(shot.empty());
  Rgb8 left = PixelAt(shot, 100, 100), right = PixelAt(shot, 500, 100);
  EXPECT_TRUE(left.r < 10 && left.g < 10 && left.b > 245)
      << int(left.r) << "," << int(left.g) << "," << int(left.b);
  // Pure green converts to 0x07C0: all but the lowest of six green bits.
  EXPECT_TRUE(right.r < 10 && right.g > 240 && right.b < 10)
      << int(right.r) << "," << int(right.g) << "," << int(right.b);
  CloseDirectDraw();
}

}  // namespace
