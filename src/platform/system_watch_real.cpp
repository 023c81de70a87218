// The watch on a folder tree over Linux's inotify: one watch descriptor for
// each folder of the tree, all on one non-blocking inotify descriptor, so
// that asking costs one read that finds nothing when nothing changed.
// Another system replaces this file alone; elsewhere there is no watch.
#include "platform/system_watch.h"

#ifdef __linux__

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct SysWatch {
  int fd = -1;
  std::string root;                    // the folder as it was given
  std::map<int, std::string> folders;  // watch descriptor -> folder below root ("" for root)
};

namespace {

// A file written and closed, made (a link too), removed, renamed either
// way, or touched; a folder of the tree itself moved or removed.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                             IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

std::string Below(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

fs::path PathOf(const SysWatch* w, const std::string& rel) {
  return rel.empty() ? fs::path(w->root) : fs::path(w->root) / rel;
}

// Watches the folder rel and every folder below it (not through links, as
// the file listing does not go through them), and gives the files found
// there: they may have been made before their folder was watched.
void WatchTree(SysWatch* w, const std::string& rel, std::vector<std::string>* files) {
  fs::path top = PathOf(w, rel);
  uint32_t follow = rel.empty() ? 0 : IN_DONT_FOLLOW;
  int wd = inotify_add_watch(w->fd, top.c_str(), kEvents | IN_ONLYDIR | follow);
  if (wd < 0) return;
  w->folders[wd] = rel;
  std::error_code ec;
  fs::recursive_directory_iterator it(top, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    std::string name = Below(rel, it->path().lexically_relative(top).generic_string());
    if (it->is_symlink(kind)) {
      if (files && it->is_regular_file(kind)) files->push_back(name);
    } else if (it->is_directory(kind)) {
      int sub = inotify_add_watch(w->fd, it->path().c_str(), kEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
      if (sub >= 0) w->folders[sub] = name;
    } else if (files && it->is_regular_file(kind)) {
      files->push_back(name);
    }
  }
}

// Stops watching the folder rel and the folders below it.
void ForgetTree(SysWatch* w, const std::string& rel) {
  for (auto it = w->folders.begin(); it != w->folders.end();) {
    const std::string& f = it->second;
    bool inside = f == rel || (f.size() > rel.size() && f.compare(0, rel.size(), rel) == 0 &&
                               f[rel.size()] == '/');
    if (inside && !rel.empty()) {
      inotify_rm_watch(w->fd, it->first);
      it = w->folders.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

SysWatch* Sys_WatchFolder(const char* folder) {
  std::error_code ec;
  if (!folder || !fs::is_directory(*folder ? folder : ".", ec)) return nullptr;
  auto* w = new SysWatch;
  w->root = *folder ? folder : ".";
  w->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (w->fd >= 0) WatchTree(w, "", nullptr);
  if (w->folders.empty()) {
    Sys_WatchClose(w);
    return nullptr;
  }
  return w;
}

int32_t Sys_WatchChanges(SysWatch* watch, void (*visit)(const char* name, void* context),
                         void* context) {
  if (!watch) return 0;
  int32_t calls = 0;
  auto tell = [&](const char* name) {
    visit(name, context);
    calls++;
  };
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t got = read(watch->fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EAGAIN: nothing more is ready
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
      if (e->mask & IN_Q_OVERFLOW) {
        tell(nullptr);
        continue;
      }
      auto folder = watch->folders.find(e->wd);
      if (folder == watch->folders.end()) continue;  // a folder no longer watched
      if (e->mask & IN_IGNORED) {
        watch->folders.erase(folder);
        continue;
      }
      if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
        // The tree's own folder went; a folder below it is told of by its
        // parent.
        if (folder->second.empty()) tell(nullptr);
        continue;
      }
      if (e->len == 0) continue;
      std::string name = Below(folder->second, e->name);
      if (!(e->mask & IN_ISDIR)) {
        tell(name.c_str());
      } else if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
        std::vector<std::string> files;
        WatchTree(watch, name, &files);
        for (const std::string& f : files) tell(f.c_str());
      } else if (e->mask & IN_MOVED_FROM) {
        // Its files left with it, untold.
        ForgetTree(watch, name);
        tell(nullptr);
      }
    }
  }
  return calls;
}

void Sys_WatchClose(SysWatch* watch) {
  if (!watch) return;
  if (watch->fd >= 0) close(watch->fd);  // ends every watch descriptor with it
  delete watch;
}

#else  // no inotify: no watch

SysWatch* Sys_WatchFolder(const char*) { return nullptr; }
int32_t Sys_WatchChanges(SysWatch*, void (*)(const char*, void*), void*) { return 0; }
void Sys_WatchClose(SysWatch*) {}

#endif
