// The system service's files held in memory: a flat map from name to bytes,
// so that tests and fuzz targets read and write files without a disk. A
// full disk is modelled as buffered streams meet it: writes are accepted,
// and the close that finds no room says so.
#include "platform/system.h"
#include "platform/system_memory.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct StoredFile {
  std::vector<uint8_t> bytes;
  uint64_t version = 0;  // moves on with every change
};

struct MemoryFiles {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<StoredFile>> files;
  uint64_t versions = 0;
  size_t diskFree = SIZE_MAX;  // bytes that writes may still add in all
};

MemoryFiles& Files() {
  static MemoryFiles* f = new MemoryFiles;  // never destroyed: used up to exit
  return *f;
}

// "./a" and "a" are one file.
std::string Key(const char* name) {
  std::string s = name;
  while (s.size() > 2 && s[0] == '.' && s[1] == '/') s.erase(0, 2);
  return s;
}

}  // namespace

struct SysFile {
  std::shared_ptr<StoredFile> file;
  bool writing;
  int64_t pos;
  bool lost;  // some written bytes found no room on the disk
};

SysFile* Sys_FileOpen(const char* name, SysFileMode mode) {
  if (!name || !*name) return nullptr;
  std::lock_guard<std::mutex> g(Files().lock);
  auto& files = Files().files;
  std::string key = Key(name);
  auto it = files.find(key);
  if (mode == SYS_FILE_READ) {
    if (it == files.end()) return nullptr;
    return new SysFile{it->second, false, 0, false};
  }
  if (it == files.end()) it = files.emplace(key, std::make_shared<StoredFile>()).first;
  Files().diskFree += it->second->bytes.size();
  it->second->bytes.clear();
  it->second->version = ++Files().versions;
  return new SysFile{it->second, true, 0, false};
}

size_t Sys_FileRead(SysFile* file, void* buffer, size_t bytes) {
  if (!file || file->writing || bytes == 0) return 0;
  std::lock_guard<std::mutex> g(Files().lock);
  const auto& data = file->file->bytes;
  if (file->pos >= int64_t(data.size())) return 0;
  size_t n = std::min(bytes, data.size() - size_t(file->pos));
  std::memcpy(buffer, data.data() + file->pos, n);
  file->pos += int64_t(n);
  return n;
}

size_t Sys_FileWrite(SysFile* file, const void* buffer, size_t bytes) {
  if (!file || !file->writing || bytes == 0) return 0;
  std::lock_guard<std::mutex> g(Files().lock);
  auto& data = file->file->bytes;
  size_t end = size_t(file->pos) + bytes;
  size_t grow = end > data.size() ? end - data.size() : 0;
  size_t room = std::min(grow, Files().diskFree);
  // Bytes without room are lost, as a stream's buffer is lost on a full
  // disk; the close reports it.
  size_t kept = bytes - (grow - room);
  if (kept < bytes) file->lost = true;
  if (size_t(file->pos) + kept > data.size()) data.resize(size_t(file->pos) + kept);
  std::memcpy(data.data() + file->pos, buffer, kept);
  Files().diskFree -= room;
  file->file->version = ++Files().versions;
  file->pos += int64_t(bytes);
  return bytes;
}

bool Sys_FileSeek(SysFile* file, int64_t offset, SysSeekOrigin origin) {
  if (!file) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  int64_t base = origin == SYS_SEEK_SET   ? 0
                 : origin == SYS_SEEK_CUR ? file->pos
                                          : int64_t(file->file->bytes.size());
  if (base + offset < 0) return false;
  file->pos = base + offset;
  return true;
}

int64_t Sys_FileTell(SysFile* file) { return file ? file->pos : -1; }

bool Sys_FileClose(SysFile* file) {
  if (!file) return true;
  bool ok = !file->lost;
  delete file;
  return ok;
}

bool Sys_FileGetInfo(SysFile* file, SysFileInfo* info) {
  if (!file || !info) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  info->size = int64_t(file->file->bytes.size());
  info->identity[0] = reinterpret_cast<uintptr_t>(file->file.get());
  info->identity[1] = file->file->version;
  info->identity[2] = info->identity[3] = 0;
  return true;
}

bool Sys_FileExists(const char* name) {
  if (!name) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  return Files().files.count(Key(name)) != 0;
}

bool Sys_FileRemove(const char* name) {
  if (!name) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  auto it = Files().files.find(Key(name));
  if (it == Files().files.end()) return false;
  Files().diskFree += it->second->bytes.size();
  Files().files.erase(it);
  return true;
}

bool Sys_FileRename(const char* from, const char* to) {
  if (!from || !to) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  auto& files = Files().files;
  auto it = files.find(Key(from));
  if (it == files.end()) return false;
  std::shared_ptr<StoredFile> moving = it->second;
  files.erase(it);
  auto old = files.find(Key(to));
  if (old != files.end()) Files().diskFree += old->second->bytes.size();
  files[Key(to)] = moving;
  return true;
}

void SysMemory_PutFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> g(Files().lock);
  auto file = std::make_shared<StoredFile>();
  file->bytes = bytes;
  file->version = ++Files().versions;
  auto& slot = Files().files[Key(name.c_str())];
  if (slot) Files().diskFree += slot->bytes.size();
  slot = file;
}

std::optional<std::vector<uint8_t>> SysMemory_GetFile(const std::string& name) {
  std::lock_guard<std::mutex> g(Files().lock);
  auto it = Files().files.find(Key(name.c_str()));
  if (it == Files().files.end()) return std::nullopt;
  return it->second->bytes;
}

std::vector<std::string> SysMemory_FileNames() {
  std::lock_guard<std::mutex> g(Files().lock);
  std::vector<std::string> names;
  for (const auto& [name, file] : Files().files) names.push_back(name);
  return names;
}

void SysMemory_RemoveAllFiles() {
  std::lock_guard<std::mutex> g(Files().lock);
  Files().files.clear();
  Files().diskFree = SIZE_MAX;
}

void SysMemory_SetDiskFree(size_t bytes) {
  std::lock_guard<std::mutex> g(Files().lock);
  Files().diskFree = bytes;
}
