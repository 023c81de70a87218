// The real program's finding aids on the demo issue under the private Xvfb,
// typed as a reader types them: "/" opens the search box over the page
// (the keyboard's own text input), an x typed there does not quit, the
// hits come as the word is typed, Enter opens one and Esc comes back, "?"
// shows the page of keys and a key closes it; X keeps the place in the
// state folder, and --resume opens it straight after the cover.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "real/support/program.h"
#include "real/support/reader_checks.h"
#include "real/support/xserver.h"
#include "resources/picture.h"
#include "resources/picture_load.h"
#include "shell/finder_draw.h"

namespace fs = std::filesystem;

namespace {

// The pixels of a box's gold rule down its left edge, from top to bottom.
int RulePixels(const std::vector<Rgb8>& shot, int x, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; y++) n += Near(PixelAt(shot, x, y), 120, 92, 48);
  return n;
}

class FinderEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!XServer_Need(&why)) GTEST_SKIP() << why;
    folder_ = fs::temp_directory_path() / ("tavrik-finder-e2e-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    CopyDemoMagazine(folder_ / "mag");
    fs::path previous = fs::current_path();
    fs::current_path(folder_ / "mag");
    LoadPNG("DATA/panel.png", &panel_);
    fs::current_path(previous);
  }
  void TearDown() override {
    Heap_Free(panel_.pixels);
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  // The program from its dialog (answered) to its contents page, or to the
  // page it continues at.
  std::unique_ptr<RealProgram> Start(const std::vector<std::string>& options) {
    std::vector<std::string> args = {TAVRIK_PROGRAM};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((folder_ / "mag").string());
    auto program = std::make_unique<RealProgram>(
        args, folder_ / "out.txt",
        std::vector<std::pair<std::string, std::string>>{{"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_TRUE(FocusWindow("Tavrik#2")) << "the setup dialog did not appear";
    XDoTool({"key", "Return"});
    return program;
  }

  fs::path folder_;
  Picture panel_{};
};

TEST_F(FinderEndToEnd, SearchTypedOpenedAndBackThenThePageOfKeysThenResume) {
  auto program = Start({});
  std::vector<Rgb8> menu = WaitForPanel(panel_, 30);
  ASSERT_FALSE(menu.empty()) << "no page after the cover";
  ASSERT_TRUE(FocusWindow("Tavrik"));
  XDoTool({"mousemove", "600", "30"});
  Pause(500);
  menu = ScreenShot();

  XDoTool({"type", "--delay", "80", "/x"});  // an x typed into the line: no quit
  Pause(500);
  XDoTool({"key", "BackSpace"});
  XDoTool({"type", "--delay", "80", "harbour"});
  Pause(700);
  std::vector<Rgb8> box = ScreenShot();
  ASSERT_FALSE(box.empty());
  EXPECT_GT(RulePixels(box, kFinderBoxLeft, kFinderBoxTop + 2, kFinderBoxBottom - 2), 300)
      << "the search box's gold rule down its left edge";
  EXPECT_GT(
      Differences(menu, box, kFinderBoxLeft, kFinderListTop, kFinderBoxRight, kFinderBoxBottom),
      20000)
      << "hits listed under the line";
  EXPECT_EQ(Differences(menu, box, 0, 466, 640, 480), 0) << "the panel's bottom line as it was";

  XDoTool({"key", "Return"});
  Pause(900);
  std::vector<Rgb8> opened = ScreenShot();
  EXPECT_LT(RulePixels(opened, kFinderBoxLeft, kFinderBoxTop + 2, kFinderBoxBottom - 2), 50)
      << "the box gone";
  EXPECT_GT(Differences(menu, opened, 0, 60, 640, 352), 20000) << "a page of the hit";

  XDoTool({"key", "Escape"});
  Pause(900);
  EXPECT_EQ(Differences(menu, ScreenShot(), 0, 0, 640, 480), 0) << "Esc: the contents again";

  XDoTool({"type", "?"});
  Pause(600);
  std::vector<Rgb8> keys = ScreenShot();
  EXPECT_GT(RulePixels(keys, 16, 10, 470), 400) << "the page of keys";
  XDoTool({"key", "a"});
  Pause(600);
  EXPECT_EQ(Differences(menu, ScreenShot(), 0, 0, 640, 480), 0) << "any key closed it";

  // The hit again, and X there: the place is kept.
  XDoTool({"type", "--delay", "80", "/"});
  Pause(400);
  XDoTool({"key", "Return"});
  Pause(900);
  opened = ScreenShot();
  XDoTool({"key", "x"});
  EXPECT_EQ(program->Wait(30), 0);
  int states = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder_ / "state" / "tavrik", ec))
    states += e.path().extension() == ".state";
  EXPECT_EQ(states, 1) << "one file for the magazine in $XDG_STATE_HOME/tavrik";

  program = Start({"--resume"});
  std::vector<Rgb8> resumed = WaitForPanel(panel_, 30);
  ASSERT_FALSE(resumed.empty());
  ASSERT_TRUE(FocusWindow("Tavrik"));
  XDoTool({"mousemove", "600", "30"});
  Pause(500);
  EXPECT_EQ(Differences(opened, ScreenShot(), 0, 0, 640, 480), 0)
      << "--resume: the page and row the last run ended on";
  XDoTool({"key", "x"});
  EXPECT_EQ(program->Wait(30), 0);
}

}  // namespace
