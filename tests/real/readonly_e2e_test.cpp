// The real program on a copy of the demo issue in a folder it cannot
// write, as on a CD-ROM: the setup, a saved page and a screen go to the
// user's data folder named after the magazine's, none beside the magazine.
// The folder is made read-only with its mode; where that does not stop
// this process (it runs as root), the reader runs in a mount namespace of
// its own in which the folder is a read-only mount, as a CD-ROM is. Only
// where neither can be had is the test skipped, saying why.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "real/support/program.h"
#include "real/support/reader_checks.h"
#include "real/support/xserver.h"

namespace fs = std::filesystem;

namespace {

// True when this process can make a file in folder.
bool CanWriteIn(const fs::path& folder) {
  fs::path probe = folder / ".tavrik-write-probe";
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

class ReadOnlyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!XServer_Need(&why)) GTEST_SKIP() << why;
    folder_ = fs::temp_directory_path() / ("tavrik-readonly-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    magazine_ = folder_ / "harbour";
    CopyDemoMagazine(magazine_);
    fs::create_directories(folder_ / "data");
    chmod(magazine_.c_str(), 0555);
    if (!CanWriteIn(magazine_)) return;  // the mode is enough
    // As root the mode stops nothing: a read-only mount of the folder in a
    // mount namespace of the reader's own, which goes with it.
    if (RunProgram({"/usr/bin/unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                    "mount --bind -o ro \"$0\" \"$0\" && ! touch \"$0/probe\" 2>/dev/null",
                    magazine_.string()}) == 0) {
      wrapper_ = {"/usr/bin/unshare",
                  "--user",
                  "--map-root-user",
                  "--mount",
                  "sh",
                  "-c",
                  "mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"",
                  magazine_.string()};
      return;
    }
    skip_ =
        "the folder stays writable for this process (root, and no mount namespace to make "
        "it a read-only mount in)";
  }
  void TearDown() override {
    if (folder_.empty()) return;
    chmod(magazine_.c_str(), 0755);
    fs::remove_all(folder_);
  }

  fs::path folder_, magazine_;
  std::vector<std::string> wrapper_;
  std::string skip_;
};

TEST_F(ReadOnlyEndToEnd, TheSetupAPageAndAScreenGoToTheDataFolder) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  std::printf("the magazine's folder is read-only by %s\n",
              wrapper_.empty() ? "its mode (0555)"
                               : "a read-only mount in a mount namespace of the reader's own");
  std::vector<std::string> args = wrapper_;
  for (const std::string& a : {std::string(TAVRIK_PROGRAM), std::string("--window"),
                               std::string("--scale"), std::string("1"), magazine_.string()})
    args.push_back(a);
  RealProgram program(args, folder_ / "out.txt",
                      {{"SDL_AUDIODRIVER", "disk"},
                       {"SDL_DISKAUDIOFILE", (folder_ / "audio.raw").string()},
                       {"XDG_DATA_HOME", (folder_ / "data").string()}});
  ASSERT_TRUE(FocusWindow("Tavrik#2")) << "the setup dialog did not appear";
  // Wait for Vsync checked, Save Setup pressed (the seventh tab stop), then
  // OK (four back from there), all from the keyboard.
  XDoTool({"key", "Tab"});
  XDoTool({"key", "space"});
  for (int i = 0; i < 6; i++) XDoTool({"key", "Tab"});
  XDoTool({"key", "space"});
  for (int i = 0; i < 4; i++) XDoTool({"key", "shift+Tab"});
  XDoTool({"key", "space"});
  ASSERT_TRUE(FocusWindow("Tavrik"));
  XDoTool({"key", "space"});  // the whole cover at once
  Pause(1500);
  XDoTool({"key", "s"});
  Pause(900);
  XDoTool({"key", "F12"});
  Pause(600);
  XDoTool({"key", "x"});
  Pause(300);
  XDoTool({"key", "space"});
  EXPECT_EQ(program.Wait(30), 0);

  fs::path kept = folder_ / "data" / "tavrik" / "harbour";
  EXPECT_EQ(ReadFile(kept / "tavrik.cfg"),
            (std::vector<uint8_t>{1, 0, 0, 0, 1,    0, 0, 0, 0,    0, 0, 0,  //
                                  0, 0, 0, 0, 0x58, 2, 0, 0, 0x6B, 0, 0, 0}))
      << "the setup as the dialog had it, Wait for Vsync on";
  EXPECT_GT(ReadFile(kept / "art-0.txt").size(), 100u) << "the contents' text";
  std::vector<uint8_t> png = ReadFile(kept / "tavrik-000.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png[1], 'P');
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(magazine_)) beside.push_back(e.path().filename());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside,
            (std::vector<std::string>{"nameless.xm", "nv-qh.it", "tavrik.rs", "tidewatr.xm"}))
      << "nothing written beside the magazine";
}

}  // namespace
