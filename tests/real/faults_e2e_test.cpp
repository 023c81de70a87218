// The real program against faults, under the private Xvfb: a "tavrik.rs"
// that is a pipe, the fatal and the warning box (seen on the screen,
// closed by a key or ended by a signal, never left behind by a killed
// reader), no fonts, and a missing magazine started from the desktop.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/screenshot_real.h"
#include "platform/system.h"
#include "real/support/program.h"
#include "real/support/reader_checks.h"
#include "real/support/xserver.h"
#include "resources/archive_pack.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own for a test, removed at its end.
struct TestFolder {
  fs::path path;
  explicit TestFolder(const std::string& name)
      : path(fs::temp_directory_path() / ("tavrik-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TestFolder() { fs::remove_all(path); }
};

// The demo issue packed into folder/mag without the files named in
// without (the tree's names), with its tunes when tunes is true.
void WriteMagazine(const fs::path& folder, const std::vector<std::string>& without, bool tunes,
                   const std::string& menu = "") {
  fs::create_directories(folder);
  std::vector<ResPackEntry> entries;
  std::string error;
  ASSERT_TRUE(ResPack_CollectDir(TAVRIK_DEMO_TREE, &entries, &error)) << error;
  std::erase_if(entries, [&](const ResPackEntry& e) {
    return std::find(without.begin(), without.end(), e.name) != without.end();
  });
  // The contents page of the test's own, in front of the issue's.
  if (!menu.empty())
    entries.insert(entries.begin(),
                   {"ARTS/menu.TK2", std::vector<uint8_t>(menu.begin(), menu.end())});
  ASSERT_TRUE(ResPack_Write((folder / "tavrik.rs").string(), entries, &error)) << error;
  if (tunes)
    for (const char* name : {"nv-qh.it", "nameless.xm", "tidewatr.xm"})
      fs::copy_file(fs::path(TAVRIK_DEMO_DIR) / name, folder / name);
}

// True once no process pid runs any more (gone, or a zombie nobody reaps).
bool Ended(pid_t pid) {
  std::string text = ReadText("/proc/" + std::to_string(pid) + "/stat");
  size_t close = text.rfind(')');
  return text.empty() || close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

bool EndsWithin(pid_t pid, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (Ended(pid)) return true;
    Pause(50);
  }
  return Ended(pid);
}

// Answers the setup dialog with OK.
void PressOk() {
  ASSERT_TRUE(FocusWindow("Tavrik#2")) << "the setup dialog did not appear";
  XDoTool({"key", "Return"});
}

// Some pixels of the box's title bar in its dark blue: drawn, not only mapped.
bool BoxIsDrawn(const std::string& title) {
  int32_t x = 0, y = 0;
  if (!FindWindow(title, &x, &y)) return false;
  for (int attempt = 0; attempt < 20; attempt++) {
    std::vector<Rgb8> shot = ScreenShot();
    if (!shot.empty() && x + 60 < kScreenWidth && y + 8 < kScreenHeight) {
      Rgb8 p = PixelAt(shot, x + 60, y + 8);
      if (p.b > 100 && p.r < 60) return true;
    }
    Pause(100);
  }
  return false;
}

// A pipe named tavrik.rs: opened as the original opened it, the reader
// would wait after OK for a writer that never comes, deaf to X and to
// signals. It is refused at once, and named.
TEST(FaultsEndToEnd, APipeForAnArchiveIsRefusedAtOnce) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;
  TestFolder folder("fifo");
  ASSERT_EQ(mkfifo((folder.path / "tavrik.rs").c_str(), 0600), 0);
  RealProgram program({TAVRIK_PROGRAM, folder.path.string()}, folder.path / "out.txt",
                      {{"SDL_AUDIODRIVER", "dummy"}}, folder.path / "err.txt");
  // Started without a terminal, the reader shows why in a box as well.
  ASSERT_TRUE(BoxIsDrawn("Tavrik")) << "no box; the reader went on to the pipe";
  ASSERT_TRUE(FocusWindow("Tavrik"));
  XDoTool({"key", "Return"});
  EXPECT_EQ(program.Wait(10), 2) << "the reader waited on the pipe";
  EXPECT_NE(ReadText(folder.path / "err.txt").find("is no file the reader can read"),
            std::string::npos)
      << ReadText(folder.path / "err.txt");
}

// The fatal box is drawn on a server that has none of the fonts SDL's own
// box asks for (this machine's Xvfb has "fixed" only): the box's process
// draws it with the reader's fonts. Return closes it and the exit code is
// 3. Raised on the viewer thread (no cover) and on the main thread during
// the start (no tune, the display lock held).
TEST(FaultsEndToEnd, AFatalErrorIsShownInItsBoxAndEndsWithThree) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;
  struct Case {
    const char* what;
    std::vector<std::string> without;
    bool tunes;
    const char* line;
  } cases[] = {
      {"no cover: the viewer thread",
       {"DATA/coverek.png"},
       true,
       "\n ERROR KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR ! "},
      {"no tune: the main thread at the start",
       {},
       false,
       "\n ERROR Can't play the file - load error !(0) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder("fatal");
    WriteMagazine(folder.path / "mag", c.without, c.tunes);
    RealProgram program({TAVRIK_PROGRAM, "--window", (folder.path / "mag").string()},
                        folder.path / "out.txt", {{"SDL_AUDIODRIVER", "dummy"}},
                        folder.path / "err.txt");
    PressOk();
    ASSERT_TRUE(BoxIsDrawn("ERROR")) << "no box: " << ReadText(folder.path / "err.txt");
    ASSERT_TRUE(FocusWindow("ERROR"));
    XDoTool({"key", "Return"});
    EXPECT_EQ(program.Wait(10), 3);
    std::string out = ReadText(folder.path / "out.txt");
    ASSERT_GE(out.size(), std::string(c.line).size());
    EXPECT_EQ(out.substr(out.size() - std::string(c.line).size()), c.line);
    EXPECT_EQ(ReadText(folder.path / "err.txt").find("ERROR:"), std::string::npos)
        << "the message went to standard error instead";
  }
}

// While the fatal or the warning box is up, SIGTERM and SIGINT end the
// reader with 3 and take its box with it; after SIGKILL the box's process
// does not stay behind.
TEST(FaultsEndToEnd, ASignalWhileABoxIsUpEndsTheReaderAndItsBox) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;
  struct Case {
    const char* what;
    const char* caption;
    const char* audio;  // an audio driver that does not exist: the sound device is busy
    int signal;
  } cases[] = {
      {"the fatal box, SIGTERM", "ERROR", "dummy", SIGTERM},
      {"the fatal box, SIGINT", "ERROR", "dummy", SIGINT},
      {"the fatal box, SIGKILL", "ERROR", "dummy", SIGKILL},
      {"the warning box, SIGTERM", "WARNING", "no-such-driver", SIGTERM},
      {"the warning box, SIGKILL", "WARNING", "no-such-driver", SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder("signal");
    bool fatal = std::string(c.caption) == "ERROR";
    WriteMagazine(folder.path / "mag",
                  fatal ? std::vector<std::string>{"DATA/coverek.png"} : std::vector<std::string>{},
                  true);
    RealProgram program({TAVRIK_PROGRAM, "--window", (folder.path / "mag").string()},
                        folder.path / "out.txt", {{"SDL_AUDIODRIVER", c.audio}});
    PressOk();
    ASSERT_TRUE(BoxIsDrawn(c.caption));
    std::vector<pid_t> boxes = program.Children();
    ASSERT_EQ(boxes.size(), 1u) << "the box's own process";
    kill(program.Pid(), c.signal);
    int code = program.Wait(5);
    if (c.signal == SIGKILL)
      EXPECT_EQ(code, -1) << "killed";
    else
      EXPECT_EQ(code, 3) << "the reader did not end";
    EXPECT_TRUE(EndsWithin(boxes[0], 5)) << "the box's process stayed behind";
  }
}

// No fonts at all (fontconfig told of none): the reader names what is
// missing and the package that brings it, and ends with 3 instead of
// taking the dialog it cannot make for Cancel.
TEST(FaultsEndToEnd, WithoutFontsTheReaderSaysWhatIsMissing) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;
  TestFolder folder("nofonts");
  WriteMagazine(folder.path / "mag", {}, true);
  std::ofstream(folder.path / "empty.conf")
      << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  RealProgram program(
      {TAVRIK_PROGRAM, "--window", (folder.path / "mag").string()}, folder.path / "out.txt",
      {{"SDL_AUDIODRIVER", "dummy"}, {"FONTCONFIG_FILE", (folder.path / "empty.conf").string()}},
      folder.path / "err.txt");
  // Started without a terminal it shows the message in a box too, if the
  // X server has fonts for SDL's own; Return closes that.
  int code = -1;
  for (int second = 0; second < 20 && code == -1; second++) {
    code = program.Wait(1);
    if (code == -1) XDoTool({"key", "Return"});
  }
  EXPECT_EQ(code, 3);
  std::string err = ReadText(folder.path / "err.txt");
  EXPECT_NE(err.find("tavrik: no fonts"), std::string::npos) << err;
  EXPECT_NE(err.find("fonts-dejavu-core"), std::string::npos) << err;
}

// Started from the desktop (no terminal) on a folder without a magazine,
// the reader shows why in a box, not only on standard error.
TEST(FaultsEndToEnd, AMissingMagazineStartedFromTheDesktopIsShownInABox) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;
  TestFolder folder("nomag");
  RealProgram program({TAVRIK_PROGRAM, folder.path.string()}, folder.path / "out.txt", {},
                      folder.path / "err.txt");
  ASSERT_TRUE(BoxIsDrawn("Tavrik")) << ReadText(folder.path / "err.txt");
  ASSERT_TRUE(FocusWindow("Tavrik"));
  XDoTool({"key", "Return"});
  EXPECT_EQ(program.Wait(10), 2);
  EXPECT_NE(ReadText(folder.path / "err.txt").find("tavrik.rs is missing"), std::string::npos);
}

// Without a display the reader says so and ends with 3, a failure, not
// the 0 of a normal end.
TEST(FaultsEndToEnd, NoDisplayEndsWithThreeAndSaysSo) {
  TestFolder folder("nodisplay");
  WriteMagazine(folder.path / "mag", {}, true);
  RealProgram program({TAVRIK_PROGRAM, (folder.path / "mag").string()}, folder.path / "out.txt",
                      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
                      folder.path / "err.txt");
  EXPECT_EQ(program.Wait(20), 3);
  EXPECT_NE(ReadText(folder.path / "err.txt").find("tavrik: no display"), std::string::npos)
      << ReadText(folder.path / "err.txt");
}

// The screenshot's file: a name taken by a folder is skipped as a file's
// is; a folder that takes no file is a failure that says why.
TEST(FaultsEndToEnd, AScreenshotThatCannotBeSavedSaysWhy) {
  std::vector<uint16_t> frame(size_t(kScreenWidth) * kScreenHeight, 0x1234);
  fs::path previous = fs::current_path();
  TestFolder folder("shot");
  fs::current_path(folder.path);
  fs::create_directory("tavrik-000.png");
  std::string name, why;
  ASSERT_TRUE(Screenshot_Save(frame.data(), kScreenWidth, kScreenHeight, false, &name, &why));
  EXPECT_EQ(name, "tavrik-001.png");
  // /proc takes no new file, not even from root.
  fs::current_path("/proc");
  EXPECT_FALSE(Screenshot_Save(frame.data(), kScreenWidth, kScreenHeight, false, &name, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(fs::exists("/proc/" + name));
  fs::current_path(previous);
}

// A disk that takes no file of more than 1 KB (a file size limit, which
// binds root too): F12 and S each fail, say so on standard error with the
// name and the reason, and leave no file behind; the reader goes on.
TEST(FaultsEndToEnd, SavesThatDoNotFitSaySoAndLeaveNothing) {
  std::string why;
  if (!XServer_Need(&why)) GTEST_SKIP() << why;
  TestFolder folder("nofit");
  std::string page;
  for (int i = 0; i < 60; i++) page += "A line of the page that the export cannot keep whole.\r\n";
  WriteMagazine(folder.path / "mag", {}, true, page);
  RealProgram program({TAVRIK_PROGRAM, "--window", (folder.path / "mag").string()},
                      folder.path / "out.txt", {{"SDL_AUDIODRIVER", "dummy"}},
                      folder.path / "err.txt", 1024);
  PressOk();
  Pause(13000);  // the cover, then the contents
  ASSERT_TRUE(FocusWindow("Tavrik"));
  XDoTool({"key", "F12"});
  Pause(500);
  XDoTool({"key", "s"});  // the contents page: some 3 KB of text
  Pause(1500);
  XDoTool({"key", "x"});
  EXPECT_EQ(program.Wait(20), 0);
  std::string err = ReadText(folder.path / "err.txt");
  EXPECT_NE(err.find("tavrik: the screen could not be saved as tavrik-000.png: File too large"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("tavrik: the page could not be saved as art-0.txt: File too large"),
            std::string::npos)
      << err;
  for (const char* name : {"tavrik-000.png", "art-0.txt", "art-0.txt.tmp"})
    EXPECT_FALSE(fs::exists(folder.path / "mag" / name)) << name;
}

}  // namespace
