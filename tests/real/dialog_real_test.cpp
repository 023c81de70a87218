// The setup dialog in its own SDL window on a private X server, answered
// with real keys and clicks through xdotool and looked at in screenshots;
// and the real reader's dialog on bare screens of other sizes, centred and
// at the picture's scale.
#include "platform/dialog.h"
#include "platform/dialog_manager.h"
#include "real/support/program.h"
#include "real/support/real_window.h"
#include "real/support/sized_screen.h"
#include "real/support/xserver.h"
#include "shell/menu.h"
#include "shell/setup.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <thread>

namespace {

class DialogRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!XServer_Need(&why)) GTEST_SKIP() << "no X server for the dialog: " << why;
    Dialog_SetScale(1);
    SetDefaultSetup();
    g_runViewer = 0;
    g_saveSetup = 0;
  }
  void TearDown() override { Dialog_SetScale(0); }

  // Waits for the dialog to be on the screen; its top-left corner.
  static bool Up(int32_t* x, int32_t* y) {
    return FindWindow("Tavrik#2", x, y) && FocusWindow("Tavrik#2");
  }

  // The dialog's layout at scale 1, as the backend lays it out.
  static Dialog Layout() {
    Dialog d;
    EXPECT_TRUE(DialogManager_Open(&d, &DIALOG_1, nullptr, nullptr, 1));
    return d;
  }

  static bool ClickOn(int32_t dx, int32_t dy, const DialogRect& r) {
    return XDoTool({"mousemove", std::to_string(dx + r.left + r.Width() / 2),
                    std::to_string(dy + r.top + r.Height() / 2)}) &&
           XDoTool({"click", "1"});
  }
};

WindowOptions Fullscreen() {
  WindowOptions o;
  o.fullscreen = true;
  return o;
}

TEST_F(DialogRealTest, TheKeyboardAloneAnswersItAndItSitsInTheMiddleOfTheScreen) {
  RealWindow owner(Fullscreen(), false);  // hidden, as during the start-up
  ASSERT_TRUE(owner.Ok());
  auto keys = std::async(std::launch::async, [] {
    int32_t x = -1, y = -1;
    bool up = Up(&x, &y);
    if (up) {
      // Wait for Vsync on, then Tab on to OK and Enter.
      for (const char* k : {"Tab", "space", "Tab", "Tab", "Return"}) XDoTool({"key", k});
    }
    return std::make_pair(x, y);
  });
  intptr_t result = Dialog_Run(&DIALOG_1, owner.Handle(), SetupDialogProc);
  auto [x, y] = keys.get();
  // In the middle of the 640 x 480 screen.
  Dialog d = Layout();
  EXPECT_EQ(x, (640 - d.metrics.windowWidth) / 2);
  EXPECT_EQ(y, (480 - d.metrics.windowHeight) / 2);
  DialogManager_Release(&d);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_runViewer, 1);
  EXPECT_EQ(g_setup.waitVsync, 1);
  EXPECT_EQ(g_setup.musicOn, 1);
}

TEST_F(DialogRealTest, ClicksCheckAndTheCloseBoxCancels) {
  RealWindow owner(Fullscreen(), false);
  ASSERT_TRUE(owner.Ok());
  auto clicks = std::async(std::launch::async, [] {
    int32_t x, y;
    if (!Up(&x, &y)) return false;
    Dialog d = Layout();
    bool ok = ClickOn(x, y, d.items[size_t(DialogManager_Find(&d, IDC_MAXSPEED))].rect) &&
              ClickOn(x, y, d.items[size_t(DialogManager_Find(&d, IDC_TUNE3))].rect) &&
              ClickOn(x, y, d.items[size_t(DialogManager_Find(&d, IDC_CROSSFADE))].rect) &&
              ClickOn(x, y, d.metrics.closeBox);
    DialogManager_Release(&d);
    return ok;
  });
  intptr_t result = Dialog_Run(&DIALOG_1, owner.Handle(), SetupDialogProc);
  EXPECT_TRUE(clicks.get());
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(g_runViewer, 0);
  // The close box's command read the dialog back too.
  EXPECT_EQ(g_setup.soundQuality, 108);
  EXPECT_EQ(g_setup.startTune, 602);
  EXPECT_EQ(g_setup.crossFade, 1);
}

TEST_F(DialogRealTest, OnTheScreenItIsGreyWithANavyTitleAndTheDefaultsChecked) {
  RealWindow owner(Fullscreen(), false);
  ASSERT_TRUE(owner.Ok());
  auto look = std::async(std::launch::async, [] {
    int32_t x, y;
    std::vector<Rgb8> shot;
    if (Up(&x, &y)) shot = ScreenShot();
    XDoTool({"key", "Escape"});
    return std::make_tuple(x, y, shot);
  });
  Dialog_Run(&DIALOG_1, owner.Handle(), SetupDialogProc);
  auto [x, y, shot] = look.get();
  ASSERT_FALSE(shot.empty());
  Dialog d = Layout();
  auto at = [&, x = x, y = y](int32_t px, int32_t py) { return PixelAt(shot, x + px, y + py); };
  auto is = [](Rgb8 p, int r, int g, int b) {
    return std::abs(p.r - r) <= 10 && std::abs(p.g - g) <= 10 && std::abs(p.b - b) <= 10;
  };
  EXPECT_TRUE(is(at(d.metrics.caption.left, d.metrics.caption.top + 5), 0, 0, 128));
  EXPECT_TRUE(is(at(d.metrics.caption.right - 1, d.metrics.caption.top + 5), 16, 132, 208));
  EXPECT_TRUE(is(at(d.metrics.client.left + 3, d.metrics.client.bottom - 3), 192, 192, 192));
  // Inside the boxes: a black check in "Use MSX player", none in "Wait for Vsync".
  auto blackIn = [&](int32_t id) {
    const DialogRect& r = d.items[size_t(DialogManager_Find(&d, id))].rect;
    int32_t top = r.top + (r.Height() - 13) / 2;
    int32_t n = 0;
    for (int32_t py = top + 2; py < top + 11; py++)
      for (int32_t px = r.left + 2; px < r.left + 11; px++) n += is(at(px, py), 0, 0, 0);
    return n;
  };
  EXPECT_GT(blackIn(IDC_MSXPLAYER), 10);
  EXPECT_EQ(blackIn(IDC_WAITVSYNC), 0);
  // The dot of the first tune's radio button.
  const DialogRect& tune = d.items[size_t(DialogManager_Find(&d, IDC_TUNE1))].rect;
  int32_t ty = tune.top + (tune.Height() - 12) / 2;
  EXPECT_TRUE(is(at(tune.left + 5, ty + 5), 0, 0, 0));
  DialogManager_Release(&d);
}

TEST_F(DialogRealTest, ASignalWhileItIsUpIsCancel) {
  RealWindow owner(Fullscreen(), false);
  ASSERT_TRUE(owner.Ok());
  auto signal = std::async(std::launch::async, [] {
    int32_t x, y;
    bool up = Up(&x, &y);
    std::raise(SIGINT);
    return up;
  });
  intptr_t result = Dialog_Run(&DIALOG_1, owner.Handle(), SetupDialogProc);
  EXPECT_TRUE(signal.get());
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(g_runViewer, 0);
}

TEST_F(DialogRealTest, TheOwnerGetsNoInputWhileItIsUp) {
  WindowOptions o;
  o.fullscreen = false;
  o.scale = 1;
  RealWindow owner(o);  // shown, under the dialog
  ASSERT_TRUE(owner.Ok());
  owner.ClearSeen();
  auto input = std::async(std::launch::async, [] {
    int32_t x, y;
    if (!Up(&x, &y)) return false;
    // A click and a key beside the dialog, on the owner.
    XDoTool({"mousemove", "600", "450"});
    XDoTool({"click", "1"});
    XDoTool({"key", "Escape"});
    return true;
  });
  Dialog_Run(&DIALOG_1, owner.Handle(), SetupDialogProc);
  EXPECT_TRUE(input.get());
  owner.LoopFor(200);
  EXPECT_TRUE(owner.SeenOf(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(owner.SeenOf(WM_KEYDOWN).empty());
}

TEST(DialogOnAScreenTest, TheReadersDialogIsCentredAndGrowsWithTheScale) {
  namespace fs = std::filesystem;
  for (const char* tool : {"Xvfb", "xdotool"})
    if (RunProgram({"sh", "-c", std::string("command -v ") + tool}) != 0)
      GTEST_SKIP() << "no " << tool << " (scripts/install-deps.sh installs it)";
  fs::path folder = fs::temp_directory_path() / ("tavrik-dialog-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(fs::path(TAVRIK_DEMO_DIR) / "tavrik.rs", folder / "tavrik.rs");
  struct Case {
    int32_t width, height;
    std::vector<std::string> options;
    int32_t scale;  // the dialog's
  } cases[] = {
      {1920, 1080, {}, 2},                           // full-screen at 2.25: 2
      {1920, 1080, {"--integer"}, 2},                // at the whole 2
      {1920, 1080, {"--scale", "1"}, 1},             // as asked
      {1920, 1080, {"--scale", "3"}, 3},             // as asked, larger than the picture
      {1024, 768, {}, 1},                            // full-screen at 1.6: 1
      {1024, 768, {"--window", "--scale", "3"}, 2},  // 3 does not fit 1024 x 768
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " scale " << c.scale);
    SizedScreen screen(c.width, c.height);
    if (!screen.Ok()) GTEST_SKIP() << screen.Why();
    std::vector<std::string> args = {TAVRIK_PROGRAM};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(folder.string());
    RealProgram program(args, folder / "out.txt", screen.Environment());
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(screen.Window("Tavrik#2", &x, &y, &w, &h)) << "no setup dialog";
    Dialog d;
    ASSERT_TRUE(DialogManager_Open(&d, &DIALOG_1, nullptr, nullptr, c.scale));
    EXPECT_EQ(w, d.metrics.windowWidth);
    EXPECT_EQ(h, d.metrics.windowHeight);
    EXPECT_EQ(x, (c.width - w) / 2);
    EXPECT_EQ(y, (c.height - h) / 2);
    DialogManager_Release(&d);
    ASSERT_TRUE(screen.XDoTool({"search", "--name", "^Tavrik#2$", "windowfocus", "--sync"}));
    ASSERT_TRUE(screen.XDoTool({"key", "Escape"}));
    EXPECT_EQ(program.Wait(20), 1) << "Cancel";
  }
  fs::remove_all(folder);
}

}  // namespace
