// The watch over inotify keeps the shared contract in a scratch folder on
// the disk, each change told within half a second; and a folder of the
// tree moved away is told as lost track.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/system_watch_cases.h"

namespace fs = std::filesystem;

namespace {

class SystemWatchRealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("tavrik-watch-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  fs::path previous_, dir_;
};

TEST_F(SystemWatchRealTest, KeepsTheContract) { SystemWatch_Contract(); }

TEST_F(SystemWatchRealTest, AFolderMovedAwayIsToldAsLostTrackAndItsFilesAreNoLongerSeen) {
  fs::create_directories("tree/PICS");
  SystemFiles_WriteAll("tree/PICS/a.png", "a");
  SysWatch* w = Sys_WatchFolder("tree");
  ASSERT_NE(w, nullptr);
  fs::rename("tree/PICS", "away");
  EXPECT_TRUE(SystemWatch_Wait(w, {}).lost);
  SystemFiles_WriteAll("away/a.png", "changed outside the tree");
  SystemWatchLook after = SystemWatch_Wait(w, {});
  EXPECT_TRUE(after.names.empty()) << *after.names.begin();
  // Moved back in: its files are told by name.
  fs::rename("away", "tree/PICS");
  EXPECT_EQ(SystemWatch_Wait(w, {"PICS/a.png"}).names, std::set<std::string>{"PICS/a.png"});
  Sys_WatchClose(w);
}

}  // namespace
