#include "fuzz_support.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
fs::path g_scratch;
void RemoveScratch() {
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(g_scratch, ec);
}
}  // namespace

void Fuzz_EnterScratchFolder() {
  if (!g_scratch.empty()) return;
  g_scratch = fs::temp_directory_path() / ("tavrik-fuzz-" + std::to_string(getpid()));
  fs::create_directories(g_scratch);
  fs::current_path(g_scratch);
  std::atexit(RemoveScratch);
}

void Fuzz_WriteArchive(const uint8_t* data, size_t size) {
  FILE* f = std::fopen("tavrik.rs.tmp", "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  std::rename("tavrik.rs.tmp", "tavrik.rs");
}
