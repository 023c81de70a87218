// Opening the last of 2,000 small entries: the indexed lookup against the
// original's linear scan of the file, and against reading that entry's data
// alone from a known offset.
#include "bench_ratio.h"

#include "resources/archive.h"
#include "resources/archive_pack.h"
#include "shell/fatal.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 2000;
std::string g_lastName;
std::vector<ResPackListing> g_listing;

void MakeArchive() {
  static bool made = false;
  if (made) return;
  made = true;
  fs::path dir = fs::temp_directory_path() / ("tavrik-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  std::vector<ResPackEntry> entries;
  for (int i = 0; i < kEntries; i++) {
    char name[64];
    std::snprintf(name, sizeof name, "ARTS/article%04d.TK2", i);
    entries.push_back({name, std::vector<uint8_t>(200 + (i * 37) % 300, uint8_t('a' + i % 26))});
  }
  g_lastName = entries.back().name;
  std::string error;
  if (!ResPack_Write("tavrik.rs", entries, &error) ||
      !ResPack_List("tavrik.rs", &g_listing, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  std::atexit([] {
    fs::path here = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(here);
  });
}

// The original's lookup: from the first header, read, compare, seek on.
MemFile* LinearScanOpen(const char* name) {
  auto* file = static_cast<MemFile*>(AllocOrDie(sizeof(MemFile)));
  FILE* f = std::fopen("tavrik.rs", "rb");
  uint8_t header[268];
  for (;;) {
    if (std::fread(header, 1, 268, f) != 268) std::abort();
    uint32_t size;
    std::memcpy(&size, header + 264, 4);
    if (strncasecmp(reinterpret_cast<char*>(header + 4), name, 260) == 0) {
      file->data = static_cast<uint8_t*>(AllocOrDie(int32_t(size)));
      if (std::fread(file->data, 1, size, f) != size) std::abort();
      file->size = int32_t(size);
      break;
    }
    std::fseek(f, long(size), SEEK_CUR);
  }
  std::fclose(f);
  return file;
}

void BM_IndexedOpenClose(benchmark::State& state) {
  MakeArchive();
  ResClose(ResOpen(g_lastName.c_str(), "rb"));  // the index is built once, up front
  for (auto _ : state) {
    MemFile* f = ResOpen(g_lastName.c_str(), "rb");
    benchmark::DoNotOptimize(f->data);
    ResClose(f);
  }
}
BENCHMARK(BM_IndexedOpenClose);

void BM_LinearScanOpenClose(benchmark::State& state) {
  MakeArchive();
  for (auto _ : state) {
    MemFile* f = LinearScanOpen(g_lastName.c_str());
    benchmark::DoNotOptimize(f->data);
    ResClose(f);
  }
}
BENCHMARK(BM_LinearScanOpenClose);

// The floor: open the file, read the entry's bytes from where they are, close.
void BM_ReadEntryDataAlone(benchmark::State& state) {
  MakeArchive();
  const ResPackListing& last = g_listing.back();
  for (auto _ : state) {
    FILE* f = std::fopen("tavrik.rs", "rb");
    auto* data = static_cast<uint8_t*>(AllocOrDie(int32_t(last.size)));
    std::fseek(f, long(last.dataOffset), SEEK_SET);
    if (std::fread(data, 1, last.size, f) != last.size) std::abort();
    std::fclose(f);
    benchmark::DoNotOptimize(data);
    FreeMemory(data);
  }
}
BENCHMARK(BM_ReadEntryDataAlone);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(
      argc, argv,
      {{"BM_IndexedOpenClose", "BM_ReadEntryDataAlone", "at most 2.0"},
       {"BM_LinearScanOpenClose", "BM_IndexedOpenClose", "how much the index saves"}});
}
