// A fresh working folder for one test: the memory system backend sets the
// files of the one before aside, starts empty, and gives them back at the
// end. Nothing touches the disk.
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

  // The folder as the reader names it: ".", so that path() / "x" is a name
  // the file service finds. It is no folder on the disk.
  const std::filesystem::path& path() const { return path_; }

  // Writes tavrik.rs in this folder with the given entries.
  void WriteArchive(const std::vector<ResPackEntry>& entries) const;
  // Writes any file (an archive with hand-made damage, a module, ...); the
  // folders of its name are made as needed.
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path path_{"."};
};

std::vector<uint8_t> Bytes(const std::string& text);
