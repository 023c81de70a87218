#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <fstream>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() : previous_(fs::current_path()) {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("tavrik-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
  fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void ScratchDir::WriteArchive(const std::vector<ResPackEntry>& entries) const {
  std::string error;
  ASSERT_TRUE(ResPack_Write((path_ / "tavrik.rs").string(), entries, &error)) << error;
}

void ScratchDir::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  // Through a new file renamed into place, as the packer writes, so that a
  // cached view of the old file is never mistaken for the new one.
  fs::path target = path_ / name;
  fs::create_directories(target.parent_path());
  fs::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << temp;
  }
  fs::rename(temp, target);
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
