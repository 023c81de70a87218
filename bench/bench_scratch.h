// A private working folder for a benchmark program, holding the tavrik.rs
// it builds, removed again at exit.
#pragma once

#include "resources/archive_pack.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline void Bench_WriteArchive(const std::vector<ResPackEntry>& entries) {
  namespace fs = std::filesystem;
  static fs::path dir;
  if (dir.empty()) {
    dir = fs::temp_directory_path() / ("tavrik-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(dir, ec);
    });
  }
  std::string error;
  if (!ResPack_Write("tavrik.rs", entries, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}
