// The window service over SDL, on a private X server driven by xdotool: the
// messages, their frame coordinates whatever the window's size, virtual
// keys and the key state, Alt+Enter, the close by a signal, the timer,
// messages sent from another thread, the cursor, and the give-way to the
// desktop.
#include "platform/window_real.h"
#include "platform/window_owner.h"
#include "platform/window_service.h"
#include "real/support/real_window.h"
#include "real/support/xserver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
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

}  // namespace
