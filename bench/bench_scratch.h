// The working folder of a benchmark program, in the memory system backend,
// holding the tavrik.rs it builds.
#pragma once

#include "platform/system_memory.h"
#include "resources/archive_pack.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline void Bench_WriteArchive(const std::vector<ResPackEntry>& entries) {
  std::string error;
  if (!ResPack_Write("tavrik.rs", entries, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}
