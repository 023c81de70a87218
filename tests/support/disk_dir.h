// A fresh folder on the real disk for one test, removed at the end: for the
// tools that draw pages headless, which read magazines and write their
// output with the C++ library's streams (their platform is the memory one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/archive_pack.h"

class DiskDir {
 public:
  DiskDir();
  ~DiskDir();
  DiskDir(const DiskDir&) = delete;
  DiskDir& operator=(const DiskDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes tavrik.rs in this folder with the given entries.
  void WriteArchive(const std::vector<ResPackEntry>& entries) const;
  // Writes any file below the folder, making the folders of its name.
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path path_;
};
