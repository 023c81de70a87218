// The resource archive: lookup by name through an index, MemFile reads, and
// the whole-entry loader.
//
// The original scanned the archive from its first header on every open. We
// index it once instead (names folded, first entry of each name kept) and
// index it again whenever the file on disk is another one; the index holds
// exactly the entries that scan would have passed before it stopped, so
// lookups, their order and their failures come out the same.
#include "resources/archive.h"

#include "resources/archive_names.h"
#include "resources/archive_scan.h"
#include "shell/fatal.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ArchiveEntry {
  int64_t dataOffset;
  uint32_t size;
};

struct ArchiveIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;
  bool operator==(const ArchiveIdentity&) const = default;
};

// The one index of tavrik.rs, valid while the file keeps its identity.
struct ArchiveIndex {
  bool built = false;
  ArchiveIdentity identity;
  std::vector<ArchiveEntry> entries;  // archive order
  ResNameIndex names;                 // folded name -> first entry
};

ArchiveIndex g_archiveIndex;

ArchiveIdentity IdentityOf(FILE* f) {
  ArchiveIdentity id;
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.ctimeNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return id;
}

bool IndexEntry(const ResScanEntry& e, void* context) {
  auto* index = static_cast<ArchiveIndex*>(context);
  int32_t n = static_cast<int32_t>(index->entries.size());
  index->entries.push_back({e.dataOffset, e.size});
  ResNames_Add(&index->names, e.name, size_t(e.nameLength), n);
  return true;
}

void IndexArchive(FILE* f, const ArchiveIdentity& identity) {
  g_archiveIndex = ArchiveIndex{};
  ResScan_Walk(f, IndexEntry, &g_archiveIndex);
  g_archiveIndex.identity = identity;
  g_archiveIndex.built = true;
}

// The first entry that the name or its second form (every '/' as '\') finds.
int32_t FindEntry(const char* name) {
  if (std::strlen(name) > size_t(kResNameSize)) return -1;  // no stored name is that long
  return ResNames_Find(g_archiveIndex.names, name);
}

// Reads the header in front of the entry's data and checks that it is still
// the one indexed for this name; leaves f at the start of the data.
bool HeaderMatches(FILE* f, const ArchiveEntry& entry, const char* name) {
  uint8_t header[268];
  if (std::fseek(f, static_cast<long>(entry.dataOffset - 268), SEEK_SET) != 0 ||
      std::fread(header, 1, sizeof header, f) != sizeof header)
    return false;
  uint32_t magic = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                   uint32_t(header[3]) << 24;
  uint32_t size = uint32_t(header[264]) | uint32_t(header[265]) << 8 | uint32_t(header[266]) << 16 |
                  uint32_t(header[267]) << 24;
  if (magic != kResMagic || size != entry.size) return false;
  const uint8_t* stored = header + 4;
  const void* nul = std::memchr(stored, 0, 260);
  size_t storedLength = nul ? size_t(static_cast<const uint8_t*>(nul) - stored) : 260;
  if (storedLength != std::strlen(name)) return false;
  for (size_t i = 0; i < storedLength; i++) {
    uint8_t want = ResScan_Fold(static_cast<uint8_t>(name[i]));
    uint8_t have = ResScan_Fold(stored[i]);
    if (have != want && !(want == '/' && have == '\\')) return false;
  }
  return true;
}

}  // namespace

MemFile* ResOpen(const char* name, const char* /*mode*/) {
  auto* file = static_cast<MemFile*>(AllocOrDie(sizeof(MemFile)));
  FILE* f = std::fopen(kResArchiveName, "rb");
  if (!f) {
    FreeMemory(file);
    FatalError("KQ_FILESYSTEM: CANNOT OPEN RESOURCE !");
  }
  if (!name) name = "";

  // The file's identity catches a new archive; file times are coarse and
  // inode numbers are reused, so a hit is also checked against the header on
  // disk and a miss is confirmed by a fresh index before it counts.
  ArchiveIdentity identity = IdentityOf(f);
  bool fresh = !g_archiveIndex.built || !(g_archiveIndex.identity == identity);
  if (fresh) IndexArchive(f, identity);
  int32_t n = FindEntry(name);
  bool found = n >= 0 && HeaderMatches(f, g_archiveIndex.entries[size_t(n)], name);
  if (!found && !fresh) {
    IndexArchive(f, identity);
    n = FindEntry(name);
    found = n >= 0 && HeaderMatches(f, g_archiveIndex.entries[size_t(n)], name);
  }
  if (!found) {
    std::fclose(f);
    FreeMemory(file);
    FatalError("KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  }
  // HeaderMatches left the file at the entry's data.
  const ArchiveEntry& entry = g_archiveIndex.entries[size_t(n)];
  // An entry that no signed 32-bit size can hold cannot be served whole.
  if (entry.size > uint32_t(INT32_MAX - 8)) {
    std::fclose(f);
    FreeMemory(file);
    FatalError("KQ_FILESYSTEM: RES CORRUPTED !");
  }
  int32_t size = static_cast<int32_t>(entry.size);
  file->data = static_cast<uint8_t*>(AllocOrDie(size));
  if (std::fread(file->data, 1, size_t(size), f) != size_t(size)) {
    std::fclose(f);
    ResClose(file);  // an entry cut short may have asked for a large block
    FatalError("KQ_FILESYSTEM: RES CORRUPTED !");
  }
  std::fclose(f);
  file->pos = 0;
  file->size = size;
  return file;
}

int32_t ResRead(void* buffer, int32_t elementSize, int32_t count, MemFile* file) {
  if (!file || file->pos >= file->size) return 0;
  // An element size below 1 would divide by zero below; nothing is read.
  if (elementSize < 1) return 0;
  int64_t n = int64_t(elementSize) * int64_t(count);
  if (file->pos + n > file->size) n = int64_t(file->size) - file->pos;
  if (n < 0) return 0;
  // pos may be negative only if a caller set it so; never read before data.
  if (file->pos < 0) return 0;
  std::memcpy(buffer, file->data + file->pos, size_t(n));
  file->pos += static_cast<int32_t>(n);
  return static_cast<int32_t>(n / elementSize);
}

int32_t ResTell(MemFile* file) { return file ? file->pos : -1; }

int32_t ResSeek(MemFile* file, int32_t offset, int32_t origin) {
  if (!file) return -1;
  int64_t p;
  switch (origin) {
    case 0:
      if (offset < 0) return -1;
      file->pos = offset;
      return 0;
    case 1: p = int64_t(file->pos) + offset; break;
    case 2:
      // A positive offset counts back from the end.
      p = int64_t(file->size) - offset;
      break;
    default: return 0;
  }
  if (p < 0 || p > file->size) {
    file->pos = 0;
    return -1;
  }
  file->pos = static_cast<int32_t>(p);
  return 0;
}

int32_t ResLength(MemFile* file) {
  if (!file) return -1;
  int32_t here = ResTell(file);
  ResSeek(file, 0, 2);
  int32_t length = ResTell(file);
  ResSeek(file, here, 0);
  return length;
}

int32_t ResClose(MemFile* file) {
  if (!file) return -1;
  FreeMemory(file->data);
  FreeMemory(file);
  return 0;
}

uint8_t* LoadBinary(const char* name, int32_t* length) {
  MemFile* file = ResOpen(name, "rb");
  if (!file) {
    char message[300];
    std::snprintf(message, sizeof message, "Load Binary Error - file: %s ", name ? name : "");
    FatalError(message);
  }
  int32_t n = ResLength(file);
  auto* buffer = static_cast<uint8_t*>(AllocOrDie(n));
  ResRead(buffer, 1, n, file);
  ResClose(file);
  if (length) *length = n;
  return buffer;
}
