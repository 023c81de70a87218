// The system service's files held in memory: a map from name to bytes and
// a set of folder names, so that tests and fuzz targets read and write
// files without a disk. A full disk is modelled as buffered streams meet
// it: writes are accepted, and the close that finds no room says so.
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/system_watch_local.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

struct StoredFile {
  std::vector<uint8_t> bytes;
  uint64_t version = 0;  // moves on with every change
};

// One working folder: its files and the folders below it, by full name.
struct WorkingFolder {
  std::map<std::string, std::shared_ptr<StoredFile>> files;
  std::set<std::string> folders;
  std::set<std::string> specials;  // names that are no regular file (SysMemory_PutSpecial)
  size_t diskFree = SIZE_MAX;      // bytes that writes may still add in all
  bool readOnly = false;           // SysMemory_SetReadOnly
};

struct MemoryFiles {
  std::mutex lock;
  std::function<void(const std::string&)> writeHook;  // SysMemory_SetWriteHook
  WorkingFolder current;
  std::vector<WorkingFolder> setAside;  // by SysMemory_EnterFreshFolder
  uint64_t versions = 0;                // never set back, so identities stay unique
  uint64_t listings = 0;                // Sys_ListFiles calls, for SysMemory_Listings
  size_t open = 0;                      // SysFile records alive
};

MemoryFiles& Files() {
  static MemoryFiles* f = new MemoryFiles;  // never destroyed: used up to exit
  return *f;
}

WorkingFolder& Here() { return Files().current; }

// "./a", "a" and "a/" are one name; "" and "." the working folder.
std::string Key(const char* name) {
  std::string s = name;
  while (s.size() >= 2 && s[0] == '.' && s[1] == '/') s.erase(0, 2);
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (s == ".") s.clear();
  return s;
}

}  // namespace

std::string SysFilesMemory_Key(const char* name) { return Key(name); }

namespace {

std::string ParentOf(const std::string& key) {
  size_t slash = key.rfind('/');
  return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

bool IsFolder(const std::string& key) { return key.empty() || Here().folders.count(key) != 0; }

bool IsSpecial(const std::string& key) { return Here().specials.count(key) != 0; }

// The calling thread's last failure, for Sys_FileError.
thread_local const char* t_fileError = "";

template <typename T>
T Fail(const char* why, T result) {
  t_fileError = why;
  return result;
}

constexpr const char* kReadOnly = "no right to do that there";

// A file's bytes given back to the disk; an unlimited disk stays unlimited.
void GiveRoomBack(size_t bytes) {
  size_t& free = Here().diskFree;
  free = free > SIZE_MAX - bytes ? SIZE_MAX : free + bytes;
}

// Makes key and the folders above it; false when a file stands in the way.
bool MakeFolders(const std::string& key) {
  for (size_t end = 0; end != std::string::npos;) {
    end = key.find('/', end + 1);
    std::string part = key.substr(0, end);
    if (part.empty()) continue;
    if (Here().files.count(part) || IsSpecial(part)) return false;
    Here().folders.insert(part);
  }
  return true;
}

}  // namespace

// The write itself, under the lock; Sys_FileWrite calls the hook after it.
static size_t SysFilesMemory_Write(SysFile* file, const void* buffer, size_t bytes);

struct SysFile {
  std::shared_ptr<StoredFile> file;
  bool writing;
  int64_t pos;
  bool lost;        // some written bytes found no room on the disk
  std::string key;  // the name it was opened by, told to the watches when written
};

SysFile* Sys_FileOpen(const char* name, SysFileMode mode) {
  if (!name || !*name) return nullptr;
  std::lock_guard<std::mutex> g(Files().lock);
  auto& files = Here().files;
  std::string key = Key(name);
  auto it = files.find(key);
  // A pipe or a device is refused, as the real backend refuses it, for
  // writing too; nothing here can block.
  if (IsSpecial(key)) return Fail("it is no regular file", nullptr);
  if (IsFolder(key)) return Fail("it is a folder", nullptr);
  if (mode == SYS_FILE_READ) {
    if (it == files.end()) return Fail("there is no such file or folder", nullptr);
    Files().open++;
    return new SysFile{it->second, false, 0, false, key};
  }
  if (!IsFolder(ParentOf(key))) return Fail("there is no such file or folder", nullptr);
  if (mode == SYS_FILE_CREATE && it != files.end()) return Fail("the name is taken", nullptr);
  if (Here().readOnly) return Fail(kReadOnly, nullptr);
  if (it == files.end()) it = files.emplace(key, std::make_shared<StoredFile>()).first;
  GiveRoomBack(it->second->bytes.size());
  it->second->bytes.clear();
  it->second->version = ++Files().versions;
  Files().open++;
  return new SysFile{it->second, true, 0, false, key};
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
  size_t n = SysFilesMemory_Write(file, buffer, bytes);
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> g(Files().lock);
    hook = Files().writeHook;
  }
  if (hook) hook(file->key);
  return n;
}

static size_t SysFilesMemory_Write(SysFile* file, const void* buffer, size_t bytes) {
  std::lock_guard<std::mutex> g(Files().lock);
  auto& data = file->file->bytes;
  size_t pos = size_t(file->pos), end = pos + bytes, oldSize = data.size();
  // The file may grow by the room left; bytes beyond it are lost, as a
  // stream's buffer is lost on a full disk, and the close reports it.
  size_t grow = end > oldSize ? end - oldSize : 0;
  size_t keptEnd = oldSize + std::min(grow, Here().diskFree);
  size_t kept = keptEnd > pos ? keptEnd - pos : 0;
  if (kept < bytes) file->lost = Fail("the disk is full", true);
  if (keptEnd > oldSize) data.resize(keptEnd);
  if (kept > 0) std::memcpy(data.data() + pos, buffer, kept);
  Here().diskFree -= data.size() - oldSize;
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
  if (!ok) t_fileError = "the disk is full";
  // A watch hears of a written file when it is closed, as inotify tells it.
  if (file->writing) SysWatchMemory_Note(file->key);
  delete file;
  std::lock_guard<std::mutex> g(Files().lock);
  Files().open--;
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
  return Here().files.count(Key(name)) != 0;
}

bool Sys_NameTaken(const char* name) {
  if (!name) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  std::string key = Key(name);
  return Here().files.count(key) != 0 || IsSpecial(key) || (!key.empty() && IsFolder(key));
}

bool Sys_FileRemove(const char* name) {
  if (!name) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  auto it = Here().files.find(Key(name));
  if (it == Here().files.end()) return Fail("there is no such file or folder", false);
  if (Here().readOnly) return Fail(kReadOnly, false);
  GiveRoomBack(it->second->bytes.size());
  Here().files.erase(it);
  SysWatchMemory_Note(Key(name));
  return true;
}

bool Sys_FileRename(const char* from, const char* to) {
  if (!from || !to) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  auto& files = Here().files;
  std::string target = Key(to);
  auto it = files.find(Key(from));
  if (it == files.end() || IsFolder(target) || !IsFolder(ParentOf(target)))
    return Fail("there is no such file or folder", false);
  if (Here().readOnly) return Fail(kReadOnly, false);
  Here().specials.erase(target);  // a rename replaces whatever the name was
  std::shared_ptr<StoredFile> moving = it->second;
  files.erase(it);
  auto old = files.find(target);
  if (old != files.end()) GiveRoomBack(old->second->bytes.size());
  files[target] = moving;
  SysWatchMemory_Note(Key(from));
  SysWatchMemory_Note(target);
  return true;
}

bool Sys_FileRenameNew(const char* from, const char* to) {
  if (!from || !to) return false;
  {
    std::lock_guard<std::mutex> g(Files().lock);
    std::string target = Key(to);
    if (Here().files.count(target) || IsSpecial(target) || IsFolder(target))
      return Fail("the name is taken", false);
  }
  // Nothing else changes the names between the look and the rename here
  // but another thread of the test, which does not.
  return Sys_FileRename(from, to);
}

const char* Sys_FileError() { return t_fileError; }

// No links are held here: the name below the folder, its folders made.
SysFile* Sys_FileOpenBelow(const char* folder, const char* name, SysFileMode mode, bool* link) {
  if (link) *link = false;
  if (!folder || !name || mode == SYS_FILE_READ) return nullptr;
  std::string key = Key(folder);
  std::string path = key.empty() ? std::string(name) : key + "/" + name;
  std::string parent = ParentOf(Key(path.c_str()));
  if (!parent.empty() && !Sys_MakeFolder(parent.c_str())) return nullptr;
  return Sys_FileOpen(path.c_str(), mode);
}

bool Sys_LinkBelow(const char*, const char*) { return false; }

bool Sys_FolderExists(const char* name) {
  if (!name) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  return IsFolder(Key(name));
}

bool Sys_MakeFolder(const char* name) {
  if (!name) return false;
  std::lock_guard<std::mutex> g(Files().lock);
  std::string key = Key(name);
  if (Here().readOnly && !IsFolder(key)) return Fail(kReadOnly, false);
  return MakeFolders(key);
}

bool Sys_ListFiles(const char* folder, void (*visit)(const char* name, void* context),
                   void* context) {
  if (!folder) return false;
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> g(Files().lock);
    Files().listings++;
    std::string key = Key(folder);
    if (!IsFolder(key)) return false;
    std::string prefix = key.empty() ? key : key + "/";
    for (const auto& [name, file] : Here().files)
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name.substr(prefix.size()));
  }
  // Without the lock: the visitor may read the files it is given.
  for (const std::string& name : names) visit(name.c_str(), context);
  return true;
}

void SysMemory_PutFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> g(Files().lock);
  std::string key = Key(name.c_str());
  MakeFolders(ParentOf(key));
  auto file = std::make_shared<StoredFile>();
  file->bytes = bytes;
  file->version = ++Files().versions;
  Here().specials.erase(key);
  auto& slot = Here().files[key];
  if (slot) GiveRoomBack(slot->bytes.size());
  slot = file;
  SysWatchMemory_Note(key);
}

void SysMemory_PutSpecial(const std::string& name) {
  std::lock_guard<std::mutex> g(Files().lock);
  std::string key = Key(name.c_str());
  MakeFolders(ParentOf(key));
  auto it = Here().files.find(key);
  if (it != Here().files.end()) {
    GiveRoomBack(it->second->bytes.size());
    Here().files.erase(it);
  }
  Here().specials.insert(key);
  SysWatchMemory_Note(key);
}

std::optional<std::vector<uint8_t>> SysMemory_GetFile(const std::string& name) {
  std::lock_guard<std::mutex> g(Files().lock);
  auto it = Here().files.find(Key(name.c_str()));
  if (it == Here().files.end()) return std::nullopt;
  return it->second->bytes;
}

std::vector<std::string> SysMemory_FileNames() {
  std::lock_guard<std::mutex> g(Files().lock);
  std::vector<std::string> names;
  for (const auto& [name, file] : Here().files) names.push_back(name);
  return names;
}

size_t SysMemory_OpenFiles() {
  std::lock_guard<std::mutex> g(Files().lock);
  return Files().open;
}

std::vector<std::string> SysMemory_FolderNames() {
  std::lock_guard<std::mutex> g(Files().lock);
  return {Here().folders.begin(), Here().folders.end()};
}

void SysMemory_RemoveAllFiles() {
  std::lock_guard<std::mutex> g(Files().lock);
  Here() = WorkingFolder{};
  SysWatchMemory_NoteAll();
}

uint64_t SysMemory_Listings() {
  std::lock_guard<std::mutex> g(Files().lock);
  return Files().listings;
}

void SysMemory_SetWriteHook(std::function<void(const std::string& name)> hook) {
  std::lock_guard<std::mutex> g(Files().lock);
  Files().writeHook = std::move(hook);
}

void SysMemory_SetReadOnly(bool readOnly) {
  std::lock_guard<std::mutex> g(Files().lock);
  Here().readOnly = readOnly;
}

void SysMemory_SetDiskFree(size_t bytes) {
  std::lock_guard<std::mutex> g(Files().lock);
  Here().diskFree = bytes;
}

void SysMemory_EnterFreshFolder() {
  std::lock_guard<std::mutex> g(Files().lock);
  Files().setAside.push_back(std::move(Here()));
  Here() = WorkingFolder{};
  SysWatchMemory_NoteAll();
}

void SysMemory_LeaveFolder() {
  std::lock_guard<std::mutex> g(Files().lock);
  if (Files().setAside.empty()) {
    Here() = WorkingFolder{};
    SysWatchMemory_NoteAll();
    return;
  }
  Here() = std::move(Files().setAside.back());
  Files().setAside.pop_back();
  SysWatchMemory_NoteAll();
}
