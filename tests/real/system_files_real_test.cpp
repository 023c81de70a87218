// The real backend of the system service's files keeps the same contract,
// in a scratch folder of its own.
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "support/system_files_cases.h"

namespace fs = std::filesystem;

TEST(SystemFilesRealTest, KeepsTheContract) {
  fs::path previous = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("tavrik-files-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  SystemFiles_Contract();
  SystemFiles_FolderContract();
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
