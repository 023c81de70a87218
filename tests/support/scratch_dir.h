// A fresh working directory for one test: created empty, made current, and
// removed with the previous directory restored at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "resources/archive_pack.h"

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes tavrik.rs in this folder with the given entries.
  void WriteArchive(const std::vector<ResPackEntry>& entries) const;
  // Writes any file (an archive with hand-made damage, a module, ...).
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

std::vector<uint8_t> Bytes(const std::string& text);
