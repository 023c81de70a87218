// The window service over SDL, on a private X server driven by xdotool: the
// messages, their frame coordinates whatever the window's size, virtual
// keys and the key state, Alt+Enter, I, the close by a signal, the timer,
// messages sent from another thread, the cursor, and the give-way to the
// desktop; and the real reader full-screen on bare X servers of other
// sizes (no window manager): the picture where the scale puts it, black
// around it, through Alt+Enter, I, --integer and --filter.
#include "platform/window_real.h"
#include "base/fatal.h"
#include "platform/frame_geometry.h"
#include "platform/window_owner.h"
#include "platform/window_service.h"
#include "real/support/program.h"
#include "real/support/real_window.h"
#include "real/support/sized_screen.h"
#include "real/support/xserver.h"
#include "resources/archive.h"
#include "resources/picture_load.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

class WindowRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!XServer_Need(&why)) GTEST_SKIP() << "no X server for the window service: " << why;
  }

  static WindowOptions Windowed(int32_t scale = 1) {
    WindowOptions o;
    o.fullscreen = false;
    o.scale = scale;
    return o;
  }

  // Moves the mouse to the window point (x, y) and clicks the left button.
  static void ClickAt(RealWindow& w, int32_t x, int32_t y) {
    int32_t wx, wy;
    w.Position(&wx, &wy);
    ASSERT_TRUE(XDoTool({"mousemove", std::to_string(wx + x), std::to_string(wy + y)}));
    ASSERT_TRUE(XDoTool({"click", "1"}));
  }

  // A window event as a window manager would send it.
  static void PushWindowEvent(SDL_Window* sdl, uint8_t event) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(sdl);
    SDL_PushEvent(&e);
  }

  static int32_t X(intptr_t lParam) { return int32_t(lParam & 0xFFFF); }
  static int32_t Y(intptr_t lParam) { return int32_t((lParam >> 16) & 0xFFFF); }
};

TEST_F(WindowRealTest, AClickGivesButtonMessagesAtFramePixelsWithTheButtonFlags) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  ClickAt(w, 123, 321);
  ASSERT_TRUE(w.LoopUntil([&] { return !w.SeenOf(WM_LBUTTONUP).empty(); }));
  auto down = w.SeenOf(WM_LBUTTONDOWN);
  auto up = w.SeenOf(WM_LBUTTONUP);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].wParam, 1u);  // MK_LBUTTON
  EXPECT_EQ(X(down[0].lParam), 123);
  EXPECT_EQ(Y(down[0].lParam), 321);
  EXPECT_EQ(up[0].wParam, 0u);
  EXPECT_FALSE(w.SeenOf(WM_MOUSEMOVE).empty());
}

TEST_F(WindowRealTest, MousePositionsAreInTheFramesPixelsAcrossTheBlackBars) {
  struct Case {
    int32_t x, y, fx, fy;
  };
  struct Shape {
    int32_t width, height;
    std::vector<Case> cases;
  } shapes[] = {
      // 640 x 400: the frame is 533 x 400 between bars of 53 pixels.
      {640, 400, {{53, 0, 0, 0}, {20, 100, 0, 120}, {319, 200, 320, 240}, {600, 399, 639, 479}}},
      // 480 x 480: the frame is 480 x 360 between bars of 60 pixels.
      {480,
       480,
       {{240, 30, 320, 0}, {240, 60, 320, 0}, {100, 419, 134, 479}, {479, 470, 639, 479}}},
  };
  for (const Shape& shape : shapes) {
    RealWindow w(Windowed());
    ASSERT_TRUE(w.Ok());
    SDL_SetWindowSize(WindowReal_SdlWindow(w.Handle()), shape.width, shape.height);
    SDL_SetWindowPosition(WindowReal_SdlWindow(w.Handle()), 0, 0);
    w.Settle();
    for (const Case& c : shape.cases) {
      SCOPED_TRACE(testing::Message()
                   << shape.width << "x" << shape.height << " at " << c.x << "," << c.y);
      w.ClearSeen();
      ClickAt(w, c.x, c.y);
      ASSERT_TRUE(w.LoopUntil([&] { return !w.SeenOf(WM_LBUTTONDOWN).empty(); }));
      intptr_t at = w.SeenOf(WM_LBUTTONDOWN)[0].lParam;
      EXPECT_EQ(X(at), c.fx);
      EXPECT_EQ(Y(at), c.fy);
    }
  }
}

TEST_F(WindowRealTest, AtScaleTwoEachFramePixelIsTwoWindowPixels) {
  // 1280 x 960 on a 640 x 480 screen: only its top-left quarter is seen.
  RealWindow w(Windowed(2));
  ASSERT_TRUE(w.Ok());
  SDL_SetWindowPosition(WindowReal_SdlWindow(w.Handle()), 0, 0);
  w.Settle();
  int32_t ww, wh;
  SDL_GetWindowSize(WindowReal_SdlWindow(w.Handle()), &ww, &wh);
  EXPECT_EQ(ww, 1280);
  EXPECT_EQ(wh, 960);
  ClickAt(w, 401, 301);
  ASSERT_TRUE(w.LoopUntil([&] { return !w.SeenOf(WM_LBUTTONDOWN).empty(); }));
  intptr_t at = w.SeenOf(WM_LBUTTONDOWN)[0].lParam;
  EXPECT_EQ(X(at), 200);
  EXPECT_EQ(Y(at), 150);
}

TEST_F(WindowRealTest, KeysArriveAsVirtualKeysAndXIsDownDuringItsOwnKeyDown) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  ASSERT_TRUE(FocusWindow("Tavrik"));
  struct Case {
    const char* key;
    int32_t vk;
  } cases[] = {{"x", 'X'},
               {"s", 'S'},
               {"Escape", VK_ESCAPE},
               {"Up", VK_UP},
               {"Down", VK_DOWN},
               {"Left", VK_LEFT},
               {"Right", VK_RIGHT},
               {"F1", VK_F1},
               {"F5", VK_F5},
               {"F9", VK_F9},
               {"F12", VK_F12},
               {"7", '7'},
               {"Return", VK_RETURN},
               {"space", VK_SPACE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    w.ClearSeen();
    Window_GetAsyncKeyState('X');  // forget earlier presses
    ASSERT_TRUE(XDoTool({"key", c.key}));
    ASSERT_TRUE(w.LoopUntil([&] { return !w.SeenOf(WM_KEYUP).empty(); }));
    auto down = w.SeenOf(WM_KEYDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(int32_t(down[0].wParam), c.vk);
    EXPECT_EQ(int32_t(w.SeenOf(WM_KEYUP)[0].wParam), c.vk);
    // Down, or pressed and already let go: either is what the quit looks for.
    if (c.vk == 'X') { EXPECT_NE(down[0].keyStateX, 0); }
  }
  EXPECT_EQ(Window_GetAsyncKeyState('S'), 1);  // pressed since the last query, now up
  EXPECT_EQ(Window_GetAsyncKeyState('S'), 0);
}

TEST_F(WindowRealTest, AltEnterSwitchesFullScreenUnseenByTheProcedure) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  SDL_Window* sdl = WindowReal_SdlWindow(w.Handle());
  ASSERT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  ASSERT_TRUE(FocusWindow("Tavrik"));
  ASSERT_TRUE(XDoTool({"key", "alt+Return"}));
  ASSERT_TRUE(
      w.LoopUntil([&] { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }));
  ASSERT_TRUE(XDoTool({"key", "alt+Return"}));
  ASSERT_TRUE(
      w.LoopUntil([&] { return !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP); }));
  w.LoopFor(100);
  for (const SeenMessage& s : w.Seen()) {
    bool isKey = s.message == WM_KEYDOWN || s.message == WM_KEYUP;
    EXPECT_FALSE(isKey && s.wParam == uintptr_t(VK_RETURN)) << "the procedure saw the Return";
  }
  EXPECT_FALSE(w.SeenOf(WM_SYSKEYDOWN).empty());  // Alt itself is a system key
}

TEST_F(WindowRealTest, AFullScreenWindowCoversTheScreen) {
  WindowOptions o;
  o.fullscreen = true;
  RealWindow w(o);
  ASSERT_TRUE(w.Ok());
  int32_t ww, wh;
  SDL_GetWindowSize(WindowReal_SdlWindow(w.Handle()), &ww, &wh);
  EXPECT_EQ(ww, kScreenWidth);
  EXPECT_EQ(wh, kScreenHeight);
}

TEST_F(WindowRealTest, ASignalClosesTheWindowThroughItsCloseMessage) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  // Caught on another thread, as a signal to the reader usually is.
  std::thread([] { std::raise(SIGTERM); }).join();
  w.LoopUntil([&] { return w.Quit(); });
  EXPECT_TRUE(w.Quit());
  auto seen = w.Seen();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2].message, WM_CLOSE);
  EXPECT_EQ(seen.back().message, WM_DESTROY);
}

TEST_F(WindowRealTest, TheTimerTicksWithItsIdentifier) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  ASSERT_TRUE(Window_SetTimer(w.Handle(), 1638, 20));
  ASSERT_TRUE(w.LoopUntil([&] { return w.SeenOf(WM_TIMER).size() >= 3; }));
  for (const SeenMessage& s : w.SeenOf(WM_TIMER)) EXPECT_EQ(s.wParam, 1638u);
  EXPECT_TRUE(Window_KillTimer(w.Handle(), 1638));
}

TEST_F(WindowRealTest, AMessageSentFromAnotherThreadIsHandledByTheLoop) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  auto sent =
      std::async(std::launch::async, [&] { return Window_SendMessage(w.Handle(), 0x8123, 5, 6); });
  ASSERT_TRUE(w.LoopUntil([&] { return !w.SeenOf(0x8123).empty(); }));
  ASSERT_EQ(sent.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(sent.get(), 0);
  EXPECT_EQ(w.SeenOf(0x8123)[0].wParam, 5u);
  // The close the viewer sends at its end ends the loop.
  auto close = std::async(std::launch::async,
                          [&] { return Window_SendMessage(w.Handle(), WM_CLOSE, 0, 0); });
  w.LoopUntil([&] { return w.Quit(); });
  EXPECT_TRUE(w.Quit());
  EXPECT_EQ(close.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(WindowRealTest, TheCursorShowsWhileTheCountIsZeroOrMore) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  int32_t count = Window_ShowCursor(false);
  while (count >= 0) count = Window_ShowCursor(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  while (count < 0) count = Window_ShowCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowRealTest, AFullScreenWindowThatGaveWayComesBackFullScreen) {
  WindowOptions o;
  o.fullscreen = true;
  RealWindow w(o);
  ASSERT_TRUE(w.Ok());
  SDL_Window* sdl = WindowReal_SdlWindow(w.Handle());
  Platform_GiveWayToDesktop();
  w.LoopFor(100);
  // Without a window manager nothing minimises it, so stand in for one that
  // did and took the full screen away, then gave the window back.
  SDL_SetWindowFullscreen(sdl, 0);
  PushWindowEvent(sdl, SDL_WINDOWEVENT_RESTORED);
  EXPECT_TRUE(
      w.LoopUntil([&] { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }));
}

TEST_F(WindowRealTest, AWindowedReaderDoesNotGiveWay) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  SDL_Window* sdl = WindowReal_SdlWindow(w.Handle());
  Platform_GiveWayToDesktop();
  w.LoopFor(100);
  PushWindowEvent(sdl, SDL_WINDOWEVENT_RESTORED);
  w.LoopFor(200);
  EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(WindowRealTest, IKeepsTheFrameAtWholeScalesUnseenByTheProcedure) {
  RealWindow w(Windowed());
  ASSERT_TRUE(w.Ok());
  SDL_Window* sdl = WindowReal_SdlWindow(w.Handle());
  SDL_SetWindowSize(sdl, 800, 600);  // a scale of 1.25; whole, 640 x 480 from (80, 60)
  SDL_SetWindowPosition(sdl, 0, 0);
  w.Settle();
  ASSERT_FALSE(WindowReal_Scaling(sdl).whole);
  struct Case {
    bool whole;
    int32_t fx, fy;  // the frame pixel under the window point (90, 70)
  } cases[] = {{true, 10, 10}, {false, 72, 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.whole);
    ASSERT_TRUE(FocusWindow("Tavrik"));
    ASSERT_TRUE(XDoTool({"key", "i"}));
    ASSERT_TRUE(w.LoopUntil([&] { return WindowReal_Scaling(sdl).whole == c.whole; }));
    w.ClearSeen();
    ClickAt(w, 90, 70);
    ASSERT_TRUE(w.LoopUntil([&] { return !w.SeenOf(WM_LBUTTONDOWN).empty(); }));
    intptr_t at = w.SeenOf(WM_LBUTTONDOWN)[0].lParam;
    EXPECT_EQ(X(at), c.fx);
    EXPECT_EQ(Y(at), c.fy);
  }
  for (const SeenMessage& s : w.Seen()) EXPECT_NE(s.wParam, uintptr_t('I')) << s.message;
}

// --- The real reader full-screen on an X server without a window manager --

namespace fs = std::filesystem;

bool Near(Rgb8 p, Rgb8 q, int tolerance = 10) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
         std::abs(p.b - q.b) <= tolerance;
}

Rgb8 Colour555(uint16_t v) {
  return {uint8_t((v >> 10 & 31) * 255 / 31), uint8_t((v >> 5 & 31) * 255 / 31),
          uint8_t((v & 31) * 255 / 31)};
}

// What a screenshot shows of the panel's bottom rows (466 to 479, which no
// page covers) and of the screen around the frame.
struct Placement {
  int32_t misplaced = 0;  // panel pixels not where (or not as) the scale puts them
  int32_t blended = 0;    // pixels between frame pixels, not any one of them
  int32_t notBlack = 0;   // pixels around the frame that are not black
  int32_t looked = 0;     // panel pixels looked at
};

// The frame at r on the screen (window at wx, wy); smooth: each pixel the
// blend of the four frame pixels around its middle, else the pixel under it.
Placement Look(const SizedScreen& screen, const std::vector<Rgb8>& shot, const Picture& panel,
               FrameRect r, int32_t wx, int32_t wy, bool smooth) {
  Placement p;
  auto frame = [&](int32_t x, int32_t y) {
    return Colour555(
        panel.pixels[size_t(std::clamp(y, 0, 479)) * 640 + size_t(std::clamp(x, 0, 639))]);
  };
  for (int32_t y = 0; y < r.h; y++) {
    for (int32_t x = 0; x < r.w; x++) {
      int32_t fx, fy;
      FrameGeometry_ToFrame(r, r.x + x, r.y + y, &fx, &fy);
      if (fy < 467) break;
      Rgb8 got = screen.At(shot, wx + r.x + x, wy + r.y + y);
      p.looked++;
      Rgb8 nearest = frame(fx, fy);
      if (!smooth) {
        p.misplaced += !Near(got, nearest);
        continue;
      }
      // The four frame pixels around the middle of this one.
      int32_t x0 =
          int32_t(FrameGeometry_FloorDiv((2 * int64_t(x) + 1) * 640 - r.w, 2 * int64_t(r.w)));
      int32_t y0 =
          int32_t(FrameGeometry_FloorDiv((2 * int64_t(y) + 1) * 480 - r.h, 2 * int64_t(r.h)));
      Rgb8 q[4] = {frame(x0, y0), frame(x0 + 1, y0), frame(x0, y0 + 1), frame(x0 + 1, y0 + 1)};
      bool within = true;
      auto channel = [&](auto pick) {
        int lo = 255, hi = 0;
        for (const Rgb8& c : q) lo = std::min(lo, int(pick(c))), hi = std::max(hi, int(pick(c)));
        int v = pick(got);
        within = within && v >= lo - 10 && v <= hi + 10;
      };
      channel([](const Rgb8& c) { return c.r; });
      channel([](const Rgb8& c) { return c.g; });
      channel([](const Rgb8& c) { return c.b; });
      p.misplaced += !within;
      bool one = false;
      for (const Rgb8& c : q) one = one || Near(got, c, 3);
      p.blended += !one;
    }
  }
  // Around the frame, every seventh pixel.
  for (int32_t y = 0; y < screen.Height(); y += 7)
    for (int32_t x = 0; x < screen.Width(); x += 7) {
      bool inside = x >= wx + r.x && x < wx + r.x + r.w && y >= wy + r.y && y < wy + r.y + r.h;
      if (!inside) p.notBlack += !Near(screen.At(shot, x, y), {0, 0, 0});
    }
  return p;
}

class FullScreenWithoutManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (RunProgram({"sh", "-c", std::string("command -v ") + tool}) != 0)
        GTEST_SKIP() << "no " << tool << " (scripts/install-deps.sh installs it)";
    folder_ =
        fs::temp_directory_path() / ("tavrik-fullscreen-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "mag");
    fs::copy_file(fs::path(TAVRIK_DEMO_DIR) / "tavrik.rs", folder_ / "mag" / "tavrik.rs");
    // The setup: music off (no tunes here), the rest as the defaults.
    const uint8_t setup[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x58, 2, 0, 0, 0x6B};
    std::FILE* f = std::fopen((folder_ / "mag" / "tavrik.cfg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(setup, 1, sizeof setup, f);
    std::fclose(f);
    fs::path previous = fs::current_path();
    fs::current_path(folder_ / "mag");
    LoadPNG("DATA/panel.png", &panel_);
    fs::current_path(previous);
  }
  void TearDown() override {
    program_.reset();
    screen_.reset();
    if (panel_.pixels) Heap_Free(panel_.pixels);
    fs::remove_all(folder_);
  }

  // The reader full-screen on a bare screen of width x height, past its
  // dialog (OK) and cover; false when the screen cannot start.
  void Start(int32_t width, int32_t height, const std::vector<std::string>& options) {
    screen_ = std::make_unique<SizedScreen>(width, height);
    if (!screen_->Ok()) GTEST_SKIP() << screen_->Why();
    std::vector<std::string> args = {TAVRIK_PROGRAM};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((folder_ / "mag").string());
    auto env = screen_->Environment();
    env.push_back({"SDL_AUDIODRIVER", "dummy"});
    program_ = std::make_unique<RealProgram>(args, folder_ / "out.txt", env);
    int32_t x, y, w, h;
    ASSERT_TRUE(screen_->Window("Tavrik#2", &x, &y, &w, &h)) << "no setup dialog";
    ASSERT_TRUE(screen_->XDoTool({"search", "--name", "^Tavrik#2$", "windowfocus", "--sync"}));
    ASSERT_TRUE(screen_->XDoTool({"key", "Return"}));
  }

  // Waits up to seconds for the panel at r (the window at wx, wy), and
  // gives what the screen showed last.
  Placement WaitFor(FrameRect r, int32_t wx, int32_t wy, bool smooth, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Placement p;
    do {
      std::vector<Rgb8> shot = screen_->Shot();
      if (!shot.empty()) {
        p = Look(*screen_, shot, panel_, r, wx, wy, smooth);
        if (p.looked > 0 && p.misplaced == 0 && p.notBlack == 0) return p;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    } while (std::chrono::steady_clock::now() < until);
    return p;
  }

  void Key(const char* key) {
    ASSERT_TRUE(screen_->XDoTool({"search", "--name", "^Tavrik$", "windowfocus", "--sync"}));
    ASSERT_TRUE(screen_->XDoTool({"key", key}));
  }

  void Quit() {
    Key("x");
    EXPECT_EQ(program_->Wait(30), 0);
  }

  fs::path folder_;
  Picture panel_{};
  std::unique_ptr<SizedScreen> screen_;
  std::unique_ptr<RealProgram> program_;
};

#define EXPECT_PLACED(p)                                                        \
  do {                                                                          \
    EXPECT_GT((p).looked, 0);                                                   \
    EXPECT_EQ((p).misplaced, 0) << "of " << (p).looked << " panel pixels";      \
    EXPECT_EQ((p).notBlack, 0) << "pixels around the frame that are not black"; \
  } while (0)

TEST_F(FullScreenWithoutManagerTest, At1920x1080ThePictureFillsTheHeightBetweenBlackBars) {
  Start(1920, 1080, {});
  if (IsSkipped() || HasFatalFailure()) return;
  FrameRect fit = FrameGeometry_Fit(1920, 1080);  // 1440 x 1080 from x 240, a scale of 2.25
  EXPECT_PLACED(WaitFor(fit, 0, 0, false, 40));
  std::vector<Rgb8> shot = screen_->Shot();
  ASSERT_FALSE(shot.empty());
  for (auto [x, y] : {std::pair{0, 0}, {1919, 0}, {0, 1079}, {1919, 1079}})
    EXPECT_TRUE(Near(screen_->At(shot, x, y), {0, 0, 0})) << x << "," << y;

  // I: the largest whole scale, 2, black around it; I again: back.
  Key("i");
  EXPECT_PLACED(WaitFor(FrameGeometry_FitWhole(1920, 1080), 0, 0, false, 10));
  Key("i");
  EXPECT_PLACED(WaitFor(fit, 0, 0, false, 10));

  // Alt+Enter: a window of 1280 x 960 in the middle; again: the full screen.
  Key("alt+Return");
  FrameRect window{0, 0, 1280, 960};
  EXPECT_PLACED(WaitFor(window, 320, 60, false, 10));
  int32_t x, y, w, h;
  ASSERT_TRUE(screen_->Window("Tavrik", &x, &y, &w, &h));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  Key("alt+Return");
  EXPECT_PLACED(WaitFor(fit, 0, 0, false, 10));
  ASSERT_TRUE(screen_->Window("Tavrik", &x, &y, &w, &h));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  Quit();
}

TEST_F(FullScreenWithoutManagerTest, At1024x768LinearSmoothsAScaleThatIsNotWholeAndIMakesItWhole) {
  Start(1024, 768, {"--filter", "linear"});
  if (IsSkipped() || HasFatalFailure()) return;
  FrameRect fit = FrameGeometry_Fit(1024, 768);  // the whole screen, a scale of 1.6
  EXPECT_EQ(fit.w, 1024);
  Placement p = WaitFor(fit, 0, 0, true, 40);
  EXPECT_PLACED(p);
  EXPECT_GT(p.blended, 100) << "smoothed, not the nearest pixels";
  // Whole: 640 x 480 in the middle, each pixel the frame's own.
  Key("i");
  EXPECT_PLACED(WaitFor(FrameGeometry_FitWhole(1024, 768), 0, 0, false, 10));
  Quit();
}

TEST_F(FullScreenWithoutManagerTest, At1024x768NearestIsTheDefaultAndIntegerStartsWhole) {
  Start(1024, 768, {"--integer"});
  if (IsSkipped() || HasFatalFailure()) return;
  FrameRect whole = FrameGeometry_FitWhole(1024, 768);
  EXPECT_EQ(whole.x, 192);
  EXPECT_EQ(whole.y, 144);
  EXPECT_PLACED(WaitFor(whole, 0, 0, false, 40));
  std::vector<Rgb8> shot = screen_->Shot();
  ASSERT_FALSE(shot.empty());
  for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}})
    EXPECT_TRUE(Near(screen_->At(shot, x, y), {0, 0, 0})) << x << "," << y;
  Key("i");  // any scale: nearest, each screen pixel the frame pixel under it
  Placement p = WaitFor(FrameGeometry_Fit(1024, 768), 0, 0, false, 10);
  EXPECT_PLACED(p);
  Quit();
}

}  // namespace
