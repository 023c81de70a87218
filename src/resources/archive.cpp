// The resource archive: lookup by name through an index, MemFile reads, and
// the whole-entry loader; in author mode the same over a folder tree.
//
// The original scanned the archive from its first header on every open. We
// index it once instead (names folded, first entry of each name kept) and
// index it again whenever the file on disk is another one; the index holds
// exactly the entries that scan would have passed before it stopped, so
// lookups, their order and their failures come out the same.
#include "resources/archive.h"

#include "base/fatal.h"
#include "platform/system.h"
#include "platform/system_watch.h"
#include "resources/archive_names.h"
#include "resources/archive_pack.h"
#include "resources/archive_scan.h"
#include "resources/names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct ArchiveEntry {
  int64_t dataOffset;
  uint32_t size;
};

struct ArchiveIdentity {
  int64_t size = -1;
  uint64_t identity[4] = {};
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

ArchiveIdentity IdentityOf(SysFile* f) {
  ArchiveIdentity id;
  SysFileInfo info;
  if (!Sys_FileGetInfo(f, &info)) return id;
  id.size = info.size;
  std::memcpy(id.identity, info.identity, sizeof id.identity);
  return id;
}

bool IndexEntry(const ResScanEntry& e, void* context) {
  auto* index = static_cast<ArchiveIndex*>(context);
  int32_t n = static_cast<int32_t>(index->entries.size());
  index->entries.push_back({e.dataOffset, e.size});
  ResNames_Add(&index->names, e.name, size_t(e.nameLength), n);
  return true;
}

void IndexArchive(SysFile* f, const ArchiveIdentity& identity) {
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
bool HeaderMatches(SysFile* f, const ArchiveEntry& entry, const char* name) {
  ResScanEntry stored;
  if (!ResScan_ReadHeader(f, entry.dataOffset - kResHeaderSize, &stored)) return false;
  return stored.size == entry.size && ResNames_Finds(name, stored.name, size_t(stored.nameLength));
}

// The entry of the open archive f that name finds, or -1. The file's
// identity catches a new archive; file times are coarse and inode numbers
// are reused, so a hit is also checked against the header on disk and a
// miss is confirmed by a fresh index before it counts. Leaves f at the
// entry's data.
int32_t LookUp(SysFile* f, const char* name) {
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
  return found ? n : -1;
}

// The archive as ResOpen holds it: closed by Close, or when ResOpen is left
// in any other way. A fatal end ends the process; where a test's memory
// backend unwinds it instead (out of memory in the middle), the file is
// closed as the process would have closed it.
struct OpenArchive {
  SysFile* f;
  void Close() {
    Sys_FileClose(f);
    f = nullptr;
  }
  ~OpenArchive() { Sys_FileClose(f); }
};

// Author mode's tree, or empty for tavrik.rs.
std::string g_resFolder;
bool g_resUseFolder = false;

// Author mode's tree as entries: every file's path below the tree by its
// folded name, built by one walk and kept up to date from a watch on the
// tree, so that an open does not walk the tree again (a tree that holds
// 100,000 other files took seconds a link). Without a watch on this system
// the tree is walked at every open, as before.
struct FolderIndex {
  bool watchTried = false;
  SysWatch* watch = nullptr;
  bool built = false;
  // A name as ResNames folds it (A-Z folded, separators as stored) -> the
  // paths that fold to it, in byte order: the first is the one the packer
  // stores first.
  std::unordered_map<std::string, std::set<std::string>> byFolded;
  // Changes the archive saw and author mode has not asked for yet.
  std::vector<std::string> pending;
  bool pendingAll = false;
};
FolderIndex g_folderIndex;

// More changes waiting than this count as "anything may have changed".
constexpr size_t kPendingMost = 4096;

std::string FoldedPath(const std::string& path) {
  std::string s = path;
  for (char& c : s) c = static_cast<char>(Name_Fold(static_cast<uint8_t>(c)));
  return s;
}

std::string BelowTree(const std::string& rel) {
  const std::string& dir = g_resFolder;
  return dir.empty() || dir.back() == '/' ? dir + rel : dir + "/" + rel;
}

void FolderIndex_Put(const std::string& rel) {
  // A path the packer could not store as a name is no entry.
  if (rel.empty() || rel.size() >= size_t(kResNameSize)) return;
  g_folderIndex.byFolded[FoldedPath(rel)].insert(rel);
}

void FolderIndex_Drop(const std::string& rel) {
  auto it = g_folderIndex.byFolded.find(FoldedPath(rel));
  if (it == g_folderIndex.byFolded.end()) return;
  it->second.erase(rel);
  if (it->second.empty()) g_folderIndex.byFolded.erase(it);
}

void FolderIndex_Close() {
  Sys_WatchClose(g_folderIndex.watch);
  g_folderIndex = FolderIndex{};
}

void FolderIndex_Note(const char* name, void* /*context*/) {
  FolderIndex& x = g_folderIndex;
  if (!name) {
    x.built = false;  // lost track: the next open walks the tree again
    x.pendingAll = true;
    x.pending.clear();
    return;
  }
  std::string rel = name;
  if (x.built) {
    if (Sys_FileExists(BelowTree(rel).c_str()))
      FolderIndex_Put(rel);
    else
      FolderIndex_Drop(rel);
  }
  if (!x.pendingAll) {
    x.pending.push_back(rel);
    if (x.pending.size() > kPendingMost) {
      x.pendingAll = true;
      x.pending.clear();
    }
  }
}

// The index as the tree is now: the watch's news applied, or a walk when
// it has none. False when the tree cannot be read.
bool FolderIndex_Refresh() {
  FolderIndex& x = g_folderIndex;
  if (!x.watchTried) {
    // Watched first, walked after: nothing made in between is missed.
    x.watchTried = true;
    x.watch = Sys_WatchFolder(g_resFolder.c_str());
  }
  if (x.watch) Sys_WatchChanges(x.watch, FolderIndex_Note, nullptr);
  if (x.built && x.watch) return true;
  std::vector<std::string> names;
  std::string error;
  x.byFolded.clear();
  x.built = false;
  if (!ResPack_CollectNames(g_resFolder, &names, &error)) return false;
  for (const std::string& n : names) FolderIndex_Put(n);
  x.built = true;
  return true;
}

// The path below the tree that name finds, by the archive's rule: name as
// it is or with every '/' as '\', the first in byte order of the two.
bool FolderIndex_Find(const char* name, std::string* rel) {
  std::string wanted = FoldedPath(name);
  const std::string* best = nullptr;
  for (int form = 0; form < 2; form++) {
    if (form == 1) {
      if (wanted.find('/') == std::string::npos) break;
      std::replace(wanted.begin(), wanted.end(), '/', '\\');
    }
    auto it = g_folderIndex.byFolded.find(wanted);
    if (it != g_folderIndex.byFolded.end() && !it->second.empty() &&
        (!best || *it->second.begin() < *best))
      best = &*it->second.begin();
  }
  if (!best) return false;
  *rel = *best;
  return true;
}

// What the last ResOpen was asked for, for a report of what failed.
char g_lastRequest[kResNameSize];
uint32_t g_requestCount = 0;
bool g_lastServed = false;

// The file below the tree that name finds, in the packer's order; false
// when the tree cannot be read (*readable false) or nothing is found.
bool FindInFolder(const char* name, std::string* path, bool* readable) {
  *readable = FolderIndex_Refresh();
  if (!*readable || std::strlen(name) > size_t(kResNameSize)) return false;
  std::string rel;
  if (!FolderIndex_Find(name, &rel)) return false;
  *path = BelowTree(rel);
  return true;
}

// The record ResOpen hands out. Its own failures give it back before the
// fatal end, so that nothing is held while the box is up; one inside a
// call (the allocator's, for the data) leaves it to the destructor, where
// a test's memory backend or an author-mode recovery step unwinds it.
struct MemFileHold {
  MemFile* file;
  ~MemFileHold() { ResClose(file); }
  MemFile* Release() {
    MemFile* f = file;
    file = nullptr;
    return f;
  }
  [[noreturn]] void Fail(const char* message) {
    ResClose(Release());
    FatalError(message);
  }
};

// ResOpen over the tree: the file's whole bytes into the held record.
void OpenFromFolder(const char* name, MemFileHold& hold) {
  MemFile* file = hold.file;
  std::string path;
  bool readable = false;
  bool found = FindInFolder(name, &path, &readable);
  if (!readable) { hold.Fail("KQ_FILESYSTEM: CANNOT OPEN RESOURCE !"); }
  OpenArchive in{found ? Sys_FileOpen(path.c_str(), SYS_FILE_READ) : nullptr};
  SysFileInfo info;
  if (!in.f || !Sys_FileGetInfo(in.f, &info)) {
    in.Close();
    hold.Fail("KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  }
  // As an entry of the archive: no size beyond what a signed 32-bit size
  // holds, and all of it read.
  if (info.size < 0 || info.size > int64_t(INT32_MAX - 8)) {
    in.Close();
    hold.Fail("KQ_FILESYSTEM: RES CORRUPTED !");
  }
  int32_t size = static_cast<int32_t>(info.size);
  file->data = static_cast<uint8_t*>(AllocOrDie(size));
  if (Sys_FileRead(in.f, file->data, size_t(size)) != size_t(size)) {
    in.Close();
    hold.Fail("KQ_FILESYSTEM: RES CORRUPTED !");
  }
  file->pos = 0;
  file->size = size;
}

}  // namespace

void Res_UseFolder(const char* folder) {
  FolderIndex_Close();
  g_resFolder = folder && *folder ? std::string(folder) : std::string(".");
  g_resUseFolder = true;
}

void Res_UseArchive() {
  FolderIndex_Close();
  g_resFolder.clear();
  g_resUseFolder = false;
}

bool Res_FolderWatched() {
  if (!g_resUseFolder) return false;
  FolderIndex_Refresh();
  return g_folderIndex.watch != nullptr;
}

int32_t Res_FolderChanges(void (*visit)(const char* name, void* context), void* context) {
  if (!g_resUseFolder) return 0;
  FolderIndex_Refresh();
  FolderIndex& x = g_folderIndex;
  std::vector<std::string> names;
  names.swap(x.pending);
  bool all = x.pendingAll;
  x.pendingAll = false;
  int32_t calls = 0;
  if (all) {
    if (visit) visit(nullptr, context);
    calls++;
  }
  for (const std::string& n : names) {
    if (visit) visit(n.c_str(), context);
    calls++;
  }
  return calls;
}

bool Res_Exists(const char* name) {
  if (!name) return false;
  if (g_resUseFolder) {
    std::string path;
    bool readable = false;
    return FindInFolder(name, &path, &readable) && Sys_FileExists(path.c_str());
  }
  OpenArchive archive{Sys_FileOpen(kResArchiveName, SYS_FILE_READ)};
  return archive.f && LookUp(archive.f, name) >= 0;
}

const char* Res_LastRequest(uint32_t* requests, bool* served) {
  if (requests) *requests = g_requestCount;
  if (served) *served = g_lastServed;
  return g_lastRequest;
}

MemFile* ResOpen(const char* name, const char* /*mode*/) {
  if (!name) name = "";
  std::strncpy(g_lastRequest, name, sizeof g_lastRequest - 1);
  g_requestCount++;
  g_lastServed = false;
  MemFileHold hold{static_cast<MemFile*>(AllocOrDie(sizeof(MemFile)))};
  MemFile* file = hold.file;
  if (g_resUseFolder) {
    OpenFromFolder(name, hold);
    g_lastServed = true;
    return hold.Release();
  }
  OpenArchive archive{Sys_FileOpen(kResArchiveName, SYS_FILE_READ)};
  SysFile* f = archive.f;
  if (!f) { hold.Fail("KQ_FILESYSTEM: CANNOT OPEN RESOURCE !"); }

  int32_t n = LookUp(f, name);
  if (n < 0) {
    archive.Close();
    hold.Fail("KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  }
  // HeaderMatches left the file at the entry's data.
  const ArchiveEntry& entry = g_archiveIndex.entries[size_t(n)];
  // DIVERGES(entry-size-beyond-2gb): the original read the size as a signed
  // number and served any entry; one that no signed 32-bit size can hold
  // cannot be served whole, so it is "RES CORRUPTED".
  if (entry.size > uint32_t(INT32_MAX - 8)) {
    archive.Close();
    hold.Fail("KQ_FILESYSTEM: RES CORRUPTED !");
  }
  int32_t size = static_cast<int32_t>(entry.size);
  file->data = static_cast<uint8_t*>(AllocOrDie(size));
  if (Sys_FileRead(f, file->data, size_t(size)) != size_t(size)) {
    archive.Close();
    hold.Fail("KQ_FILESYSTEM: RES CORRUPTED !");
  }
  archive.Close();
  file->pos = 0;
  file->size = size;
  g_lastServed = true;
  return hold.Release();
}

int32_t ResRead(void* buffer, int32_t elementSize, int32_t count, MemFile* file) {
  if (!file || file->pos >= file->size) return 0;
  // DIVERGES(read-element-size-checked): the original divided by the element
  // size and multiplied it by the count in 32 bits; an element size below 1
  // reads nothing, and the product is taken in 64 bits, so that an
  // overflowing one cannot turn into a negative or short copy.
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
      // ORIGINAL: a positive offset counts back from the end (size - offset,
      // not size + offset); stored callers rely on it.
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
  Heap_Free(file->data);
  Heap_Free(file);
  return 0;
}

uint8_t* LoadBinary(const char* name, int32_t* length) {
  MemFile* file = ResOpen(name, "rb");
  if (!file) {
    char message[300];
    std::snprintf(message, sizeof message, "Load Binary Error - file: %s ", name ? name : "");
    FatalError(message);
  }
  // Closed on the way out, also when the buffer's "Alloc error !" is
  // unwound to an author-mode recovery step.
  struct Closer {
    MemFile* f;
    ~Closer() { ResClose(f); }
  } closer{file};
  int32_t n = ResLength(file);
  auto* buffer = static_cast<uint8_t*>(AllocOrDie(n));
  ResRead(buffer, 1, n, file);
  if (length) *length = n;
  return buffer;
}
