// The folder of the reader's own files, for both backends.
#include "platform/system_save.h"
#include "platform/system.h"

#include <cstdlib>

namespace {

// $XDG_DATA_HOME when it is an absolute path (the desktop's rule for its
// base folders: a relative one is ignored), else $HOME/.local/share; ""
// when neither is set.
std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return std::string();
}

}  // namespace

std::string Sys_FallbackSaveFolder() {
  std::string data = DataHome();
  std::string name = Sys_WorkingFolderName();
  if (data.empty() || name.empty() || name == "." || name == "..") return std::string();
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  return data + "/tavrik/" + name;
}

std::string Sys_SaveFolder(bool make) {
  if (Sys_FolderWritable(".")) return std::string();
  std::string folder = Sys_FallbackSaveFolder();
  // A data folder that cannot be made is no place either: the save then
  // fails beside the magazine, for the reason it always did.
  if (!folder.empty() && make && !Sys_FolderExists(folder.c_str()) &&
      !Sys_MakeFolder(folder.c_str()))
    return std::string();
  return folder;
}

std::string Sys_SavePath(const char* name, bool make) {
  std::string folder = Sys_SaveFolder(make);
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

std::string Sys_SavePathShown(const std::string& path, size_t width) {
  std::string shown = path;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (shown.compare(0, h.size(), h) == 0 && shown.size() > h.size() && shown[h.size()] == '/')
      shown = "~" + shown.substr(h.size());
  }
  if (width > 3 && shown.size() > width) shown = "..." + shown.substr(shown.size() - (width - 3));
  return shown;
}
