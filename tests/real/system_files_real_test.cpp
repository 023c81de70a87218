// The real backend of the system service's files keeps the same contract,
// in a scratch folder of its own.
#include <filesystem>
#include <string>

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
  fs::current_path(previous);
  fs::remove_all(dir);
}
