// The watch over the memory backend's files: each watch keeps the names of
// the files below its folder that changed, as the memory files report them
// (a file stored with SysMemory_PutFile, written and closed, removed or
// renamed), until it is asked.
#include "platform/system.h"
#include "platform/system_watch.h"
#include "platform/system_watch_local.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

struct SysWatch {
  std::string prefix;           // the folder's key with its '/', "" for the working folder
  std::set<std::string> names;  // changed since the last look, relative to the folder
  bool lost = false;            // the files were replaced wholesale since the last look
};

namespace {

struct MemoryWatches {
  std::mutex lock;
  std::vector<SysWatch*> watches;
};

MemoryWatches& Watches() {
  static MemoryWatches* w = new MemoryWatches;  // never destroyed: used up to exit
  return *w;
}

}  // namespace

void SysWatchMemory_Note(const std::string& key) {
  std::lock_guard<std::mutex> g(Watches().lock);
  for (SysWatch* w : Watches().watches)
    if (key.size() > w->prefix.size() && key.compare(0, w->prefix.size(), w->prefix) == 0)
      w->names.insert(key.substr(w->prefix.size()));
}

void SysWatchMemory_NoteAll() {
  std::lock_guard<std::mutex> g(Watches().lock);
  for (SysWatch* w : Watches().watches) w->lost = true;
}

SysWatch* Sys_WatchFolder(const char* folder) {
  if (!folder || !Sys_FolderExists(folder)) return nullptr;
  auto* w = new SysWatch;
  std::string key = SysFilesMemory_Key(folder);
  w->prefix = key.empty() ? key : key + "/";
  std::lock_guard<std::mutex> g(Watches().lock);
  Watches().watches.push_back(w);
  return w;
}

int32_t Sys_WatchChanges(SysWatch* watch, void (*visit)(const char* name, void* context),
                         void* context) {
  if (!watch) return 0;
  std::set<std::string> names;
  bool lost = false;
  {
    std::lock_guard<std::mutex> g(Watches().lock);
    names.swap(watch->names);
    lost = watch->lost;
    watch->lost = false;
  }
  // Without the lock: the visitor may read the files it is told of.
  if (lost) visit(nullptr, context);
  for (const std::string& name : names) visit(name.c_str(), context);
  return int32_t(names.size()) + (lost ? 1 : 0);
}

void Sys_WatchClose(SysWatch* watch) {
  if (!watch) return;
  {
    std::lock_guard<std::mutex> g(Watches().lock);
    std::erase(Watches().watches, watch);
  }
  delete watch;
}
