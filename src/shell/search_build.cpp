// Building the search index on its own thread.
#include "shell/search_build.h"

#include "base/magazine.h"
#include "document/document.h"
#include "platform/system.h"
#include "resources/archive.h"
#include "resources/archive_names.h"
#include "resources/archive_pack.h"
#include "resources/archive_scan.h"
#include "resources/names.h"
#include "resources/picture_load.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// A document larger than this is left out of the index (it still opens
// through its links as ever): reading it would hold that much again.
constexpr uint32_t kIndexedDocumentMax = 16u << 20;

// One file of the magazine: where its bytes are.
struct MagazineFile {
  std::string name;
  int64_t offset;  // in the archive; 0 for a tree's file
  uint32_t size;
};

struct Magazine {
  bool tree = false;
  std::vector<MagazineFile> files;
  ResNameIndex names;
};

bool CollectEntry(const ResScanEntry& e, void* context) {
  auto* m = static_cast<Magazine*>(context);
  std::string name(reinterpret_cast<const char*>(e.name), size_t(e.nameLength));
  ResNames_Add(&m->names, e.name, size_t(e.nameLength), int32_t(m->files.size()));
  m->files.push_back({std::move(name), e.dataOffset, e.size});
  return true;
}

bool ListArchive(SysFile* f, Magazine* m) {
  ResScan_Walk(f, CollectEntry, m);
  return true;
}

bool ListTree(Magazine* m) {
  std::vector<std::string> names;
  std::string error;
  if (!ResPack_CollectNames(".", &names, &error)) return false;
  m->tree = true;
  for (std::string& name : names) {
    // A path the packer could not store as a name is no entry.
    if (name.size() >= size_t(kResNameSize)) continue;
    ResNames_Add(&m->names, reinterpret_cast<const uint8_t*>(name.data()), name.size(),
                 int32_t(m->files.size()));
    m->files.push_back({std::move(name), 0, 0});
  }
  return true;
}

bool UnderArts(const std::string& name) {
  if (name.size() <= 5) return false;
  for (size_t i = 0; i < 4; i++)
    if (Name_Fold(uint8_t(name[i])) != "arts"[i]) return false;
  return name[4] == '/' || name[4] == '\\';
}

bool IsPictureFormat(const char* name) {
  PictureFormat f = Picture_FormatOf(name);
  return f == PICTURE_PNG || f == PICTURE_GIF;
}

bool LooksLikePicture(const std::vector<uint8_t>& bytes) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  return bytes.size() >= 4 &&
         (std::memcmp(bytes.data(), kPng, 4) == 0 || std::memcmp(bytes.data(), "GIF8", 4) == 0);
}

// The file's bytes; false when they cannot all be read or are too many.
bool ReadFile(const Magazine& m, SysFile* archive, const MagazineFile& file,
              std::vector<uint8_t>* bytes) {
  if (!m.tree) {
    if (file.size > kIndexedDocumentMax || !Sys_FileSeek(archive, file.offset, SYS_SEEK_SET))
      return false;
    bytes->resize(file.size);
    return Sys_FileRead(archive, bytes->data(), file.size) == file.size;
  }
  SysFile* f = Sys_FileOpen(file.name.c_str(), SYS_FILE_READ);
  if (!f) return false;
  SysFileInfo info;
  bool ok = Sys_FileGetInfo(f, &info) && info.size >= 0 && info.size <= kIndexedDocumentMax;
  if (ok) {
    bytes->resize(size_t(info.size));
    ok = Sys_FileRead(f, bytes->data(), bytes->size()) == bytes->size();
  }
  Sys_FileClose(f);
  return ok;
}

// Whether the parse of text would find every picture it preloads: a name
// the archive has, in a format a loader takes.
bool PicturesThere(const Magazine& m, const std::vector<uint8_t>& text) {
  for (const std::string& name : Search_PictureNames(text.data(), int32_t(text.size())))
    if (!IsPictureFormat(name.c_str()) || ResNames_Find(m.names, name.c_str()) < 0) return false;
  return true;
}

// Closes the archive however the read ends.
struct FileHold {
  SysFile* f = nullptr;
  ~FileHold() { Sys_FileClose(f); }
};

// The builder thread and what it hands over.
struct Builder {
  SysThread* thread = nullptr;
  bool tree = false;
  int32_t codePage = 437;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  // Published whole by the thread (release) and read by the viewer
  // (acquire); owned here until SearchBuild_Stop.
  std::atomic<SearchIndex*> index{nullptr};
};

// Viewer thread only: started, stopped and read from there.
Builder* g_builder = nullptr;

void BuildThread(void* parameter) {
  auto* b = static_cast<Builder*>(parameter);
  // The index is plain C++ memory: a heap that runs out leaves the reader
  // without search, not without its page.
  try {
    auto index = std::make_unique<SearchIndex>();
    if (SearchBuild_Read(b->tree, b->codePage, &b->stop, index.get()))
      b->index.store(index.release(), std::memory_order_release);
  } catch (const std::bad_alloc&) {}
  b->done.store(true, std::memory_order_release);
}

}  // namespace

bool SearchBuild_Read(bool tree, int32_t codePage, const std::atomic<bool>* stop,
                      SearchIndex* index) {
  SearchIndex_Begin(index, codePage);
  Magazine m;
  FileHold archive;
  if (tree) {
    if (!ListTree(&m)) return false;
  } else {
    archive.f = Sys_FileOpen(kResArchiveName, SYS_FILE_READ);
    if (!archive.f || !ListArchive(archive.f, &m)) return false;
  }
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < m.files.size(); i++) {
    if (stop && stop->load(std::memory_order_relaxed)) return false;
    const MagazineFile& file = m.files[i];
    // The document the viewer opens by this name: the first entry of it.
    if (file.name.size() >= size_t(kDocumentNameSize) || !UnderArts(file.name) ||
        IsPictureFormat(file.name.c_str()) ||
        ResNames_Find(m.names, file.name.c_str()) != int32_t(i))
      continue;
    if (!ReadFile(m, archive.f, file, &bytes) || LooksLikePicture(bytes) ||
        !PicturesThere(m, bytes))
      continue;
    SearchDocument doc;
    Search_ReadDocument(file.name, bytes.data(), int32_t(bytes.size()), kBitmapFontHeight, &doc);
    SearchIndex_Add(index, std::move(doc));
  }
  return true;
}

void SearchBuild_Start(bool tree, int32_t codePage) {
  if (g_builder) return;
  g_builder = new Builder;
  g_builder->tree = tree;
  g_builder->codePage = codePage;
  g_builder->thread = Sys_CreateThread(BuildThread, g_builder);
  // No thread to be had: no search, the reader goes on.
  if (!g_builder->thread) g_builder->done = true;
}

const SearchIndex* SearchBuild_Index() {
  return g_builder ? g_builder->index.load(std::memory_order_acquire) : nullptr;
}

bool SearchBuild_Done() { return g_builder && g_builder->done.load(std::memory_order_acquire); }

void SearchBuild_Stop() {
  if (!g_builder) return;
  g_builder->stop = true;
  Sys_JoinThread(g_builder->thread);
  delete g_builder->index.load(std::memory_order_acquire);
  delete g_builder;
  g_builder = nullptr;
}

void SearchBuild_Reset() {
  if (!g_builder) return;
  // A run that ended without its stop (a fatal end): its thread was waited
  // for with the process's others, and what it made goes with the run.
  static std::vector<Builder*> unfinished;  // kept, as a real process end keeps them
  if (g_builder->done.load(std::memory_order_acquire)) {
    delete g_builder->index.load(std::memory_order_acquire);
    delete g_builder;
  } else {
    unfinished.push_back(g_builder);
  }
  g_builder = nullptr;
}
