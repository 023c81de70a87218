// The real program on the demo issue under a private Xvfb, with the
// controls a reader adds to the original's: the question before a web
// link leaves (on the screen, and the address handed to the desktop's
// xdg-open only after Enter), the volume's notice, and the music heard
// through SDL's disk audio driver at two volume levels and muted.
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "document/document.h"
#include "real/support/program.h"
#include "real/support/reader_checks.h"
#include "real/support/xserver.h"
#include "resources/archive.h"
#include "resources/picture_load.h"
#include "support/link_point.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kBytesPerSecond = 44100 * 4;  // 16-bit stereo at 44100 Hz

class ControlsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!XServer_Need(&why)) GTEST_SKIP() << why;
    folder_ = fs::temp_directory_path() / ("tavrik-controls-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    CopyDemoMagazine(folder_ / "mag");
    // The desktop's opener, standing in: it writes down what it was given.
    fs::create_directories(folder_ / "bin");
    std::ofstream(folder_ / "bin" / "xdg-open")
        << "#!/bin/sh\necho \"$1\" >> \"" + (folder_ / "opened.txt").string() + "\"\n";
    fs::permissions(folder_ / "bin" / "xdg-open", fs::perms::owner_all);
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // Starts the reader in a window the size of the screen, OK in its dialog.
  std::unique_ptr<RealProgram> Start(const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {TAVRIK_PROGRAM, "--window", "--scale", "1"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((folder_ / "mag").string());
    const char* path = std::getenv("PATH");
    auto program = std::make_unique<RealProgram>(
        args, folder_ / "out.txt",
        std::vector<std::pair<std::string, std::string>>{
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", (folder_ / "audio.raw").string()},
            {"PATH", (folder_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")}});
    EXPECT_TRUE(FocusWindow("Tavrik#2")) << "the setup dialog did not appear";
    XDoTool({"key", "Return"});
    EXPECT_TRUE(FocusWindow("Tavrik"));
    return program;
  }

  // The first page, once the cover was skipped and the panel is up.
  std::vector<Rgb8> FirstPage() {
    XDoTool({"key", "space"});
    Pause(1500);
    XDoTool({"mousemove", "600", "250"});
    Pause(400);
    return ScreenShot();
  }

  size_t AudioBytes() { return SizeOf(folder_ / "audio.raw"); }
  void WaitForAudio(size_t bytes) {
    for (int i = 0; i < 400 && AudioBytes() < bytes; i++) Pause(50);
  }

  fs::path folder_;
};

TEST_F(ControlsEndToEnd, AWebLinkShowsItsAddressAndLeavesOnlyOnEnter) {
  fs::path previous = fs::current_path();
  fs::current_path(folder_ / "mag");
  int32_t x = 0, y = 0;
  bool found = LinkPoint_Find("ARTS/menu.TK2", "URL:http://www.example.org/tavrik/", &x, &y);
  fs::current_path(previous);
  ASSERT_TRUE(found) << "the contents' link to the web";

  std::unique_ptr<RealProgram> program = Start();
  std::vector<Rgb8> menu = FirstPage();
  ASSERT_FALSE(menu.empty());

  // Esc: the question goes, nothing leaves, the page as it was.
  Click(x, y);
  XDoTool({"mousemove", "600", "250"});
  Pause(500);
  std::vector<Rgb8> asked = ScreenShot();
  ASSERT_FALSE(asked.empty());
  // The box's gold frame, and the address in near-white letters in it.
  Rgb8 frame = PixelAt(asked, 40, 206);
  EXPECT_GT(frame.r, 100);
  EXPECT_LT(frame.b, 64);
  int whiteInk = 0;
  for (int yy = 60; yy < 352; yy++)
    for (int xx = 44; xx < 596; xx++) {
      Rgb8 p = PixelAt(asked, xx, yy);
      whiteInk += p.r > 230 && p.g > 230 && p.b > 220;
    }
  EXPECT_GT(whiteInk, 100) << "the address is written in the box";
  EXPECT_EQ(Differences(menu, asked, 0, 0, 640, 60), 0) << "the panel above it as it was";
  XDoTool({"key", "Escape"});
  Pause(500);
  EXPECT_EQ(Differences(menu, ScreenShot(), 0, 0, 640, 480), 0) << "the contents as they were";
  EXPECT_FALSE(fs::exists(folder_ / "opened.txt")) << "nothing was handed to the desktop";

  // Enter: the address goes to the desktop.
  Click(x, y);
  XDoTool({"mousemove", "600", "250"});
  Pause(500);
  XDoTool({"key", "Return"});
  for (int i = 0; i < 100 && !fs::exists(folder_ / "opened.txt"); i++) Pause(50);
  Pause(200);
  EXPECT_EQ(ReadText(folder_ / "opened.txt"), "http://www.example.org/tavrik/\n");

  // The volume's notice over the panel's bottom line, the page untouched.
  XDoTool({"key", "minus"});
  Pause(300);
  std::vector<Rgb8> notice = ScreenShot();
  ASSERT_FALSE(notice.empty());
  EXPECT_EQ(Differences(menu, notice, 0, 0, 640, 462), 0) << "the page as it was";
  EXPECT_GT(Differences(menu, notice, 0, 462, 640, 480), 200) << "\"volume 9 of 10\" is up";

  XDoTool({"key", "x"});
  Pause(300);
  XDoTool({"key", "space"});
  EXPECT_EQ(program->Wait(30), 0);
  std::string trace = ReadText(folder_ / "out.txt");
  EXPECT_EQ(trace.find("Link address"), std::string::npos) << "no trace line of its own";
  EXPECT_NE(trace.find("EXECUTION END."), std::string::npos);
}

// The same music heard twice from the start, once at the full volume and
// once five steps down (a quarter of the amplitude, 12 dB), then muted.
TEST_F(ControlsEndToEnd, TheMusicIsHeardAtTheLevelChosenAndNotAtAllMuted) {
  auto session = [&](bool softer, size_t* mutedFrom, size_t* mutedTo) {
    fs::remove(folder_ / "audio.raw");
    std::unique_ptr<RealProgram> program = Start();
    if (softer)
      for (int i = 0; i < 5; i++) XDoTool({"key", "minus"});
    WaitForAudio(8 * kBytesPerSecond);
    if (mutedFrom) {
      XDoTool({"key", "m"});
      Pause(400);
      *mutedFrom = AudioBytes();
      Pause(1500);
      *mutedTo = AudioBytes();
    }
    XDoTool({"key", "x"});
    Pause(300);
    XDoTool({"key", "space"});
    EXPECT_EQ(program->Wait(30), 0);
    return ReadFile(folder_ / "audio.raw");
  };
  std::vector<uint8_t> full = session(false, nullptr, nullptr);
  size_t mutedFrom = 0, mutedTo = 0;
  std::vector<uint8_t> softer = session(true, &mutedFrom, &mutedTo);
  ASSERT_GT(full.size(), 8 * kBytesPerSecond);
  ASSERT_GT(softer.size(), 8 * kBytesPerSecond);
  // Seconds 3 to 7 of each: the keys were pressed in the first.
  double loud = Loudness(full, 3 * kBytesPerSecond, 7 * kBytesPerSecond);
  double soft = Loudness(softer, 3 * kBytesPerSecond, 7 * kBytesPerSecond);
  double muted = Loudness(softer, mutedFrom, mutedTo);
  std::printf("loudness, seconds 3 to 7: full %.2f dB, five steps down %.2f dB; muted %.2f dB\n",
              loud, soft, muted);
  EXPECT_GT(loud, -35.0) << "the tune is heard";
  EXPECT_NEAR(soft - loud, -12.0, 2.0) << "level 5 of 10: a quarter of the amplitude";
  ASSERT_GT(mutedTo, mutedFrom + kBytesPerSecond / 2);
  EXPECT_LT(muted, -90.0) << "muted: silence";
}

// One SIGTERM while F10's dialog is over the page ends the reader as a
// close by the system does: the dialog closes as Cancel, and the reader
// runs its closing and ends normally, with no second signal.
TEST_F(ControlsEndToEnd, ASignalWhileTheSetupIsOverThePageEndsTheReader) {
  std::unique_ptr<RealProgram> program = Start();
  ASSERT_FALSE(FirstPage().empty());
  XDoTool({"key", "F10"});
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindWindow("Tavrik#2", &x, &y)) << "F10 shows the setup dialog";
  Pause(300);
  kill(program->Pid(), SIGTERM);
  EXPECT_EQ(program->Wait(30), 0) << "one signal ends the reader, its closing included";
  EXPECT_EQ(ReadText(folder_ / "out.txt"), NormalTrace());
}

}  // namespace
