// The display over SDL on a private X server: what reaches the screen in
// each mode and window shape (looked at through screenshots), nearest,
// smoothed and whole scales, rows that change alone, flips that wait for the
// main thread and flips that never wait, none faster than the refresh, the
// end of every wait once the main thread stops, lost surfaces, and the calls
// it refuses.
#include "platform/display.h"
#include "platform/window_real.h"
#include "real/support/reader_checks.h"
#include "real/support/real_window.h"
#include "real/support/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace {

using Fill = std::function<uint16_t(int32_t x, int32_t y)>;

struct OpenDisplay {
  DisplayDevice* device = nullptr;
  DisplaySurface* primary = nullptr;
  DisplaySurface* back = nullptr;
  uint32_t redMask = 0;
  bool got15 = false;
};

class DisplayRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!XServer_Need(&why)) GTEST_SKIP() << "no X server for the display: " << why;
    unsetenv("TAVRIK_DISPLAY_DEPTH");
  }
  void TearDown() override {
    if (d_.primary) Display_ReleasePrimary(d_.primary);
    if (d_.device) Display_ReleaseDevice(d_.device);
    unsetenv("TAVRIK_DISPLAY_DEPTH");
    unsetenv("SDL_RENDER_DRIVER");
  }

  // The reader's opening steps: 15 bits, else 16.
  void Open(void* window) {
    d_.device = Display_CreateDevice();
    ASSERT_NE(d_.device, nullptr);
    ASSERT_TRUE(Display_SetCooperativeLevel(d_.device, window));
    d_.got15 = Display_SetMode(d_.device, 640, 480, 15);
    if (!d_.got15) { ASSERT_TRUE(Display_SetMode(d_.device, 640, 480, 16)); }
    d_.primary = Display_CreatePrimary(d_.device);
    ASSERT_NE(d_.primary, nullptr);
    d_.back = Display_GetBackBuffer(d_.primary);
    ASSERT_NE(d_.back, nullptr);
    ASSERT_TRUE(Display_GetRedMask(d_.device, &d_.redMask));
  }

  void Draw(const Fill& fill) {
    void* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(Display_Lock(d_.back, &pixels, &pitch));
    ASSERT_EQ(pitch, 1280);
    for (int32_t y = 0; y < 480; y++)
      for (int32_t x = 0; x < 640; x++) static_cast<uint16_t*>(pixels)[y * 640 + x] = fill(x, y);
    ASSERT_TRUE(Display_Unlock(d_.back));
  }

  // Flips from another thread, as the viewer does; the main thread runs the
  // window's loop until the flip has returned.
  void FlipFromViewer(RealWindow& w, uint32_t flags) {
    auto flip = std::async(std::launch::async, [&] { return Display_Flip(d_.primary, flags); });
    ASSERT_TRUE(w.LoopUntil(
        [&] { return flip.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(flip.get());
    w.LoopFor(100);  // what was flipped is drawn
  }

  // A waiting flip from the viewer, then the screen.
  std::vector<Rgb8> FlipAndShoot(RealWindow& w) {
    FlipFromViewer(w, DISPLAY_FLIP_WAIT);
    return ScreenShot();
  }

  OpenDisplay d_;
};

#define EXPECT_PIXEL(shot, x, y, R_, G_, B_)                                                       \
  do {                                                                                             \
    Rgb8 p_ = PixelAt(shot, x, y);                                                                 \
    EXPECT_TRUE(Near(p_, R_, G_, B_))                                                              \
        << "at " << (x) << "," << (y) << ": " << int(p_.r) << "," << int(p_.g) << "," << int(p_.b) \
        << " wanted " << (R_) << "," << (G_) << "," << (B_);                                       \
  } while (0)

// Red, green, blue and white quadrants in RGB555.
uint16_t Quadrants555(int32_t x, int32_t y) {
  if (y < 240) return x < 320 ? 0x7C00 : 0x03E0;
  return x < 320 ? 0x001F : 0x7FFF;
}

// The quadrants' colours in the corners of a full-screen frame.
void ExpectQuadrants(const std::vector<Rgb8>& shot) {
  EXPECT_PIXEL(shot, 0, 0, 255, 0, 0);
  EXPECT_PIXEL(shot, 320, 0, 0, 255, 0);
  EXPECT_PIXEL(shot, 0, 479, 0, 0, 255);
  EXPECT_PIXEL(shot, 639, 479, 255, 255, 255);
}

WindowOptions Fullscreen() {
  WindowOptions o;
  o.fullscreen = true;
  return o;
}

WindowOptions Windowed(int32_t scale) {
  WindowOptions o;
  o.fullscreen = false;
  o.scale = scale;
  return o;
}

TEST_F(DisplayRealTest, AFifteenBitFrameFillsTheFullScreenInItsOwnColours) {
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  EXPECT_TRUE(d_.got15);
  EXPECT_EQ(d_.redMask, 0x7C00u);
  Draw(Quadrants555);
  std::vector<Rgb8> shot = FlipAndShoot(w);
  ASSERT_FALSE(shot.empty());
  ExpectQuadrants(shot);
  EXPECT_PIXEL(shot, 319, 239, 255, 0, 0);
}

TEST_F(DisplayRealTest, ThroughGlTheFrameLooksTheSame) {
  // Without a graphics card the display writes straight into the window;
  // this is the path a desktop with one takes.
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(WindowReal_SdlWindow(w.Handle())), &info), 0);
  EXPECT_STREQ(info.name, "opengl");
  Draw(Quadrants555);
  std::vector<Rgb8> shot = FlipAndShoot(w);
  ASSERT_FALSE(shot.empty());
  ExpectQuadrants(shot);
}

TEST_F(DisplayRealTest, AFiveSixFiveDisplayTakesFramesTheReaderConverted) {
  setenv("TAVRIK_DISPLAY_DEPTH", "16", 1);
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  EXPECT_FALSE(d_.got15);
  EXPECT_EQ(d_.redMask, 0xF800u);
  // 5-6-5 words: red, green, blue, and a grey whose green has six bits.
  Draw([](int32_t x, int32_t y) -> uint16_t {
    if (y < 240) return x < 320 ? 0xF800 : 0x07E0;
    return x < 320 ? 0x001F : 0x8410;
  });
  std::vector<Rgb8> shot = FlipAndShoot(w);
  ASSERT_FALSE(shot.empty());
  EXPECT_PIXEL(shot, 10, 10, 255, 0, 0);
  EXPECT_PIXEL(shot, 330, 10, 0, 255, 0);
  EXPECT_PIXEL(shot, 10, 250, 0, 0, 255);
  EXPECT_PIXEL(shot, 630, 470, 132, 130, 132);
}

TEST_F(DisplayRealTest, ASixteenBitFiveFiveFiveDisplayTakesFramesUnchanged) {
  setenv("TAVRIK_DISPLAY_DEPTH", "16-555", 1);
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  EXPECT_FALSE(d_.got15);
  EXPECT_EQ(d_.redMask, 0x7C00u);
  Draw(Quadrants555);
  std::vector<Rgb8> shot = FlipAndShoot(w);
  ASSERT_FALSE(shot.empty());
  EXPECT_PIXEL(shot, 10, 10, 255, 0, 0);
  EXPECT_PIXEL(shot, 330, 10, 0, 255, 0);
}

TEST_F(DisplayRealTest, AWiderWindowShowsTheFrameBetweenBlackBars) {
  RealWindow w(Windowed(1));
  ASSERT_TRUE(w.Ok());
  SDL_Window* sdl = WindowReal_SdlWindow(w.Handle());
  SDL_SetWindowSize(sdl, 640, 400);  // the frame: 533 x 400 from x = 53
  SDL_SetWindowPosition(sdl, 0, 0);
  w.Settle();
  Open(w.Handle());
  Draw([](int32_t x, int32_t) -> uint16_t { return x < 320 ? 0x7C00 : 0x001F; });
  std::vector<Rgb8> shot = FlipAndShoot(w);
  ASSERT_FALSE(shot.empty());
  EXPECT_PIXEL(shot, 20, 200, 0, 0, 0);
  EXPECT_PIXEL(shot, 620, 200, 0, 0, 0);
  EXPECT_PIXEL(shot, 60, 10, 255, 0, 0);
  EXPECT_PIXEL(shot, 580, 390, 0, 0, 255);
}

TEST_F(DisplayRealTest, AtAWholeScaleEveryFramePixelIsAnExactBlock) {
  RealWindow w(Windowed(2));  // 1280 x 960; the screen shows its top-left quarter
  ASSERT_TRUE(w.Ok());
  SDL_SetWindowPosition(WindowReal_SdlWindow(w.Handle()), 0, 0);
  w.Settle();
  Open(w.Handle());
  // Columns alternate red and blue: doubled exactly, nothing blurred.
  Draw([](int32_t x, int32_t) -> uint16_t { return (x & 1) ? 0x001F : 0x7C00; });
  std::vector<Rgb8> shot = FlipAndShoot(w);
  ASSERT_FALSE(shot.empty());
  for (int32_t x = 200; x < 208; x++) {
    bool blue = (x / 2) & 1;
    EXPECT_PIXEL(shot, x, 100, blue ? 0 : 255, 0, blue ? 255 : 0);
  }
}

TEST_F(DisplayRealTest, BetweenWholeScalesEachPixelIsTheFramesUnderItOrSmoothedBlends) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "linear" : "nearest");
    WindowOptions o = Windowed(1);
    o.smooth = smooth;
    RealWindow w(o);
    ASSERT_TRUE(w.Ok());
    SDL_Window* sdl = WindowReal_SdlWindow(w.Handle());
    SDL_SetWindowSize(sdl, 800, 600);  // a scale of 1.25, beyond the screen's right and bottom
    SDL_SetWindowPosition(sdl, 0, 0);
    w.Settle();
    Open(w.Handle());
    Draw([](int32_t x, int32_t) -> uint16_t { return x < 320 ? 0x7C00 : 0x001F; });
    std::vector<Rgb8> shot = FlipAndShoot(w);
    ASSERT_FALSE(shot.empty());
    EXPECT_PIXEL(shot, 0, 0, 255, 0, 0);
    EXPECT_PIXEL(shot, 390, 300, 255, 0, 0);  // frame column 312
    EXPECT_PIXEL(shot, 410, 300, 0, 0, 255);  // frame column 328
    EXPECT_PIXEL(shot, 639, 479, 0, 0, 255);
    // The middles of window columns 399 and 400 are at frame columns 319.1
    // and 319.9: nearest gives red and blue, smoothed a tenth of the other.
    if (smooth) {
      Rgb8 left = PixelAt(shot, 399, 300), right = PixelAt(shot, 400, 300);
      EXPECT_TRUE(left.r > 200 && left.r < 250 && left.b > 5 && left.b < 60)
          << int(left.r) << "," << int(left.b);
      EXPECT_TRUE(right.b > 200 && right.b < 250 && right.r > 5 && right.r < 60)
          << int(right.r) << "," << int(right.b);
    } else {
      EXPECT_PIXEL(shot, 399, 300, 255, 0, 0);
      EXPECT_PIXEL(shot, 400, 300, 0, 0, 255);
    }
    TearDown();
    d_ = {};
  }
}

TEST_F(DisplayRealTest, WholeScalesOnlyKeepTheFrameAtItsSizeWithBlackAround) {
  WindowOptions o = Windowed(1);
  o.wholeScale = true;
  RealWindow w(o);
  ASSERT_TRUE(w.Ok());
  SDL_Window* sdl = WindowReal_SdlWindow(w.Handle());
  SDL_SetWindowSize(sdl, 800, 600);  // 640 x 480 from (80, 60)
  SDL_SetWindowPosition(sdl, 0, 0);
  w.Settle();
  Open(w.Handle());
  Draw(Quadrants555);
  std::vector<Rgb8> shot = FlipAndShoot(w);
  ASSERT_FALSE(shot.empty());
  EXPECT_PIXEL(shot, 40, 300, 0, 0, 0);
  EXPECT_PIXEL(shot, 300, 30, 0, 0, 0);
  EXPECT_PIXEL(shot, 80, 60, 255, 0, 0);    // frame pixel (0, 0)
  EXPECT_PIXEL(shot, 399, 299, 255, 0, 0);  // (319, 239)
  EXPECT_PIXEL(shot, 400, 299, 0, 255, 0);  // (320, 239)
  EXPECT_PIXEL(shot, 80, 300, 0, 0, 255);   // (0, 240)
}

TEST_F(DisplayRealTest, RowsThatChangeAloneAreDrawnAndTheRestStays) {
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  Draw(Quadrants555);
  ASSERT_FALSE(FlipAndShoot(w).empty());
  // Rows 200 to 209 white, the rest as it was.
  Draw([](int32_t x, int32_t y) -> uint16_t {
    return y >= 200 && y < 210 ? 0x7FFF : Quadrants555(x, y);
  });
  std::vector<Rgb8> shot = FlipAndShoot(w);
  ASSERT_FALSE(shot.empty());
  ExpectQuadrants(shot);
  EXPECT_PIXEL(shot, 10, 199, 255, 0, 0);
  EXPECT_PIXEL(shot, 10, 200, 255, 255, 255);
  EXPECT_PIXEL(shot, 630, 209, 255, 255, 255);
  EXPECT_PIXEL(shot, 630, 210, 0, 255, 0);
  EXPECT_PIXEL(shot, 10, 300, 0, 0, 255);
}

TEST_F(DisplayRealTest, NoFlipReturnsFasterThanTheDisplayRefreshes) {
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  SDL_DisplayMode mode;
  int hz =
      SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  constexpr int kFlips = 30;
  auto least = std::chrono::duration<double>(0.8 * kFlips / hz);
  using Clock = std::chrono::steady_clock;
  // Frames that change, flipped without waiting for the retrace, while the
  // main thread shows them.
  auto changing = std::async(std::launch::async, [&] {
    auto start = Clock::now();
    for (int i = 0; i < kFlips; i++) {
      Draw([i](int32_t, int32_t) { return uint16_t(i); });
      Display_Flip(d_.primary, DISPLAY_FLIP_NOVSYNC);
    }
    return Clock::now() - start;
  });
  ASSERT_TRUE(w.LoopUntil(
      [&] { return changing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_GE(changing.get(), least);
  w.LoopFor(100);
  // The same frame again and again, flipped with the wait: nothing to show,
  // so the main thread (busy elsewhere now) is not needed, and still the
  // flips keep the display's pace.
  auto same = std::async(std::launch::async, [&] {
    auto start = Clock::now();
    for (int i = 0; i < kFlips; i++) Display_Flip(d_.primary, DISPLAY_FLIP_WAIT);
    return Clock::now() - start;
  });
  ASSERT_EQ(same.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_GE(same.get(), least);
}

TEST_F(DisplayRealTest, AWaitingFlipReturnsOnlyOnceTheMainThreadShowedIt) {
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  Draw(Quadrants555);
  auto flip =
      std::async(std::launch::async, [&] { return Display_Flip(d_.primary, DISPLAY_FLIP_WAIT); });
  // The main thread is busy elsewhere: the flip waits for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(flip.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_TRUE(w.LoopUntil(
      [&] { return flip.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
}

TEST_F(DisplayRealTest, NoWaitEndsAShutDownOnceTheLoopTookTheQuit) {
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  Draw(Quadrants555);
  Window_PostQuitMessage(0);
  EXPECT_TRUE(w.LoopUntil([] { return false; }) || w.Quit());
  ASSERT_TRUE(w.Quit());
  // The main thread presents no more; the viewer's last frames must not hang.
  auto flip = std::async(std::launch::async, [&] {
    for (int i = 0; i < 5; i++) Display_Flip(d_.primary, DISPLAY_FLIP_WAIT);
    return true;
  });
  EXPECT_EQ(flip.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(DisplayRealTest, FlipsAfterTheWindowIsGoneReturnAtOnce) {
  auto w = std::make_unique<RealWindow>(Fullscreen());
  ASSERT_TRUE(w->Ok());
  Open(w->Handle());
  Draw(Quadrants555);
  w.reset();  // destroyed, as the system's close does while the viewer runs
  auto flip = std::async(std::launch::async, [&] {
    for (int i = 0; i < 5; i++) Display_Flip(d_.primary, DISPLAY_FLIP_WAIT);
    return true;
  });
  EXPECT_EQ(flip.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  Draw(Quadrants555);  // the back buffer is still the reader's to fill
}

TEST_F(DisplayRealTest, AFlipWithoutVsyncNeverWaitsAndTheNewestFrameWins) {
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  auto flips = std::async(std::launch::async, [&] {
    const uint16_t colours[] = {0x7C00, 0x03E0, 0x001F};
    for (uint16_t c : colours) {
      Draw([c](int32_t, int32_t) { return c; });
      Display_Flip(d_.primary, DISPLAY_FLIP_NOVSYNC);
    }
    return true;
  });
  // Nobody presents meanwhile, and still the three flips return.
  ASSERT_EQ(flips.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  w.LoopFor(200);
  std::vector<Rgb8> shot = ScreenShot();
  ASSERT_FALSE(shot.empty());
  EXPECT_PIXEL(shot, 320, 240, 0, 0, 255);
}

TEST_F(DisplayRealTest, SurfacesAreLostAfterAMinimiseOrTheLossOfTheFullScreen) {
  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  EXPECT_FALSE(Display_IsLost(d_.primary));
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  e.window.windowID = SDL_GetWindowID(WindowReal_SdlWindow(w.Handle()));
  SDL_PushEvent(&e);
  ASSERT_TRUE(w.LoopUntil([&] { return Display_IsLost(d_.primary); }));
  EXPECT_TRUE(Display_IsLost(d_.back));
  EXPECT_TRUE(Display_Restore(d_.primary));
  EXPECT_TRUE(Display_Restore(d_.back));
  EXPECT_FALSE(Display_IsLost(d_.primary));
  EXPECT_FALSE(Display_IsLost(d_.back));

  ASSERT_TRUE(FocusWindow("Tavrik"));
  ASSERT_TRUE(XDoTool({"key", "alt+Return"}));  // to a window
  EXPECT_TRUE(w.LoopUntil([&] { return Display_IsLost(d_.primary) && Display_IsLost(d_.back); }));
}

TEST_F(DisplayRealTest, ItRefusesWhatTheReaderNeverAsksOfIt) {
  int notAWindow = 0;
  DisplayDevice* device = Display_CreateDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(Display_SetCooperativeLevel(device, &notAWindow));
  EXPECT_FALSE(Display_SetMode(device, 640, 480, 15));  // no window to show it in
  uint32_t mask = 0;
  EXPECT_FALSE(Display_GetRedMask(device, &mask));
  EXPECT_EQ(Display_CreatePrimary(device), nullptr);
  Display_ReleaseDevice(device);

  RealWindow w(Fullscreen());
  ASSERT_TRUE(w.Ok());
  Open(w.Handle());
  EXPECT_FALSE(Display_SetMode(d_.device, 800, 600, 15));
  EXPECT_FALSE(Display_SetMode(d_.device, 640, 480, 24));
  EXPECT_EQ(Display_CreatePrimary(d_.device), nullptr);  // one flipping pair
  void* pixels = nullptr;
  int32_t pitch = 0;
  EXPECT_FALSE(Display_Lock(d_.primary, &pixels, &pitch));  // the screen is the main thread's
  ASSERT_TRUE(Display_Lock(d_.back, &pixels, &pitch));
  EXPECT_FALSE(Display_Lock(d_.back, &pixels, &pitch));
  EXPECT_TRUE(Display_Unlock(d_.back));
  EXPECT_FALSE(Display_Unlock(d_.back));
  EXPECT_FALSE(Display_Flip(d_.back, DISPLAY_FLIP_WAIT));
}

}  // namespace
