/*
 * Gives a test its own folder under the system's temporary directory, filled through WriteFile and
 * deleted with the object.
 */
#include "support/disk_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

namespace fs = std::filesystem;

DiskDir::DiskDir() {
  static std::atomic<int> counter{0};
  // The process id separates test processes running at once, the counter separates objects within
  // one.
  path_ = fs::temp_directory_path() /
          ("tavrik-disk-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

DiskDir::~DiskDir() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void DiskDir::WriteArchive(const std::vector<ResPackEntry>& entries) const {
  WriteFile("tavrik.rs", ResPack_Build(entries));
}

void DiskDir::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  fs::path target = path_ / name;
  // A name such as DATA/a.bin needs its folder first, since ofstream creates none.
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << target;
}
