// The real backend of the system service's files keeps the same contract,
// in a scratch folder of its own.
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "support/system_files_cases.h"

namespace fs = std::filesystem;

TEST(SystemFilesRealTest, KeepsTheContract) {
  fs::path previous = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("tavrik-files-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  SystemFiles_Contract();
  SystemFiles_FolderContract();
  SystemFiles_RenameNewContract();
  EXPECT_EQ(Sys_FileOpen(".", SYS_FILE_READ), nullptr);  // a folder is no file
  // Only a regular file is removed: not the name of a link, nor what it
  // leads to (a writer that failed through a link to a device must not
  // take the device away).
  SystemFiles_WriteAll("target.txt", "kept");
  fs::create_symlink("target.txt", "link.txt");
  EXPECT_FALSE(Sys_FileRemove("link.txt"));
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(SystemFiles_ReadAll("target.txt"), "kept");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_FALSE(Sys_FileRemove("pipe"));
  EXPECT_TRUE(fs::is_fifo("pipe"));
  fs::current_path(previous);
  fs::remove_all(dir);
}

// A pipe nobody writes to, and a device: an open that waited for a writer
// would hang the reader for good, so each open must come back at once.
TEST(SystemFilesRealTest, APipeOrADeviceIsRefusedWithoutWaiting) {
  fs::path previous = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("tavrik-fifo-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  ASSERT_EQ(mkfifo("tavrik.rs", 0600), 0);
  auto done = std::async(std::launch::async, [] { SystemFiles_NotRegularContract("tavrik.rs"); });
  if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "an open of the pipe waited";
    // A writer lets the waiting open go, so that the test can end.
    int fd = open("tavrik.rs", O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  done.get();
  for (const char* device : {"/dev/null", "/dev/zero"}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(Sys_FileOpen(device, SYS_FILE_READ), nullptr);
    EXPECT_EQ(Sys_FileOpen(device, SYS_FILE_CREATE), nullptr);
    EXPECT_FALSE(Sys_FileExists(device));
    // Written to, it takes the bytes at once.
    SysFile* f = Sys_FileOpen(device, SYS_FILE_WRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Sys_FileWrite(f, "x", 1), 1u);
    EXPECT_TRUE(Sys_FileClose(f));
  }
  fs::current_path(previous);
  fs::remove_all(dir);
}

// Writing below a folder never goes through a link there: not one in a
// folder part of the name, not the file itself, not one to nothing; the
// folders that are missing are made.
TEST(SystemFilesRealTest, WritingBelowAFolderNeverFollowsALink) {
  fs::path previous = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("tavrik-below-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out" / "real");
  fs::create_directories(dir / "elsewhere");
  fs::current_path(dir);
  SystemFiles_WriteAll("victim.txt", "mine");
  fs::create_symlink(dir / "elsewhere", "out/ARTS");
  fs::create_symlink(dir / "victim.txt", "out/real/page.txt");
  fs::create_symlink(dir / "nothing", "out/dangling.txt");

  bool link = false;
  SysFile* f = Sys_FileOpenBelow("out", "new/deeper/a.txt", SYS_FILE_WRITE, &link);
  ASSERT_NE(f, nullptr) << Sys_FileError();
  EXPECT_FALSE(link);
  EXPECT_EQ(Sys_FileWrite(f, "a", 1), 1u);
  EXPECT_TRUE(Sys_FileClose(f));
  EXPECT_EQ(SystemFiles_ReadAll("out/new/deeper/a.txt"), "a");
  EXPECT_FALSE(Sys_LinkBelow("out", "new/deeper/a.txt"));

  for (const char* name : {"ARTS/menu.TK2", "real/page.txt", "dangling.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Sys_LinkBelow("out", name));
    for (SysFileMode mode : {SYS_FILE_WRITE, SYS_FILE_CREATE}) {
      link = false;
      EXPECT_EQ(Sys_FileOpenBelow("out", name, mode, &link), nullptr);
      EXPECT_TRUE(link);
    }
  }
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_EQ(SystemFiles_ReadAll("victim.txt"), "mine");
  EXPECT_FALSE(fs::exists(dir / "nothing"));
  fs::current_path(previous);
  fs::remove_all(dir);
}
