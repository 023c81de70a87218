// Opening the last of 2,000 small entries of an archive on the disk, through
// the real file backend the reader uses: the indexed lookup against the
// original's linear scan of the file, and against reading that entry's data
// alone from a known offset.
#include "bench_ratio.h"

#include "base/fatal.h"
#include "platform/system.h"
#include "resources/archive.h"
#include "resources/archive_pack.h"
#include "resources/names.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <filesystem>

namespace {

constexpr int kEntries = 2000;
std::string g_lastName;
std::vector<ResPackListing> g_listing;

void MakeArchive() {
  static bool made = false;
  if (made) return;
  made = true;
  // A folder of its own under the temporary folder, removed at the end.
  static std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrik-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
      std::perror("bench_archive");
      std::exit(1);
    }
    std::atexit([] {
      std::error_code ec;
      std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
      std::filesystem::remove_all(folder, ec);
    });
    return std::filesystem::path(pattern);
  }();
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
}

// The name field against name as the original compared them: A-Z folded,
// up to the field's end.
bool SameName(const uint8_t* field, const char* name) {
  for (int i = 0; i < kResNameSize; i++) {
    if (Name_Fold(field[i]) != Name_Fold(uint8_t(name[i]))) return false;
    if (!name[i]) return true;
  }
  return true;
}

// The original's lookup: from the first header, read, compare, seek on.
MemFile* LinearScanOpen(const char* name) {
  auto* file = static_cast<MemFile*>(AllocOrDie(sizeof(MemFile)));
  SysFile* f = Sys_FileOpen(kResArchiveName, SYS_FILE_READ);
  uint8_t header[kResHeaderSize];
  for (;;) {
    if (Sys_FileRead(f, header, sizeof header) != sizeof header) std::abort();
    uint32_t size;
    std::memcpy(&size, header + kResSizeOffset, 4);
    if (SameName(header + kResNameOffset, name)) {
      file->data = static_cast<uint8_t*>(AllocOrDie(int32_t(size)));
      if (Sys_FileRead(f, file->data, size) != size) std::abort();
      file->size = int32_t(size);
      break;
    }
    Sys_FileSeek(f, size, SYS_SEEK_CUR);
  }
  Sys_FileClose(f);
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
    SysFile* f = Sys_FileOpen(kResArchiveName, SYS_FILE_READ);
    auto* data = static_cast<uint8_t*>(AllocOrDie(int32_t(last.size)));
    Sys_FileSeek(f, last.dataOffset, SYS_SEEK_SET);
    if (Sys_FileRead(f, data, last.size) != last.size) std::abort();
    Sys_FileClose(f);
    benchmark::DoNotOptimize(data);
    Heap_Free(data);
  }
}
BENCHMARK(BM_ReadEntryDataAlone);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(
      argc, argv,
      {{"BM_IndexedOpenClose", "BM_ReadEntryDataAlone", "at most 2.0"},
       {"BM_LinearScanOpenClose", "BM_IndexedOpenClose", "reported: how much the index saves"}});
}
