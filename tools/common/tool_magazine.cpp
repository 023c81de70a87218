// Reading a magazine from the disk for the page-drawing tools.
#include "common/tool_magazine.h"

#include "base/magazine.h"
#include "common/tool_file.h"
#include "resources/archive.h"

#include <sys/stat.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const fs::path& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Every regular file below root as the packer lists them: by the path
// relative to root with '/', in byte order; pipes, devices and links to
// them are no files of the tree.
bool ReadTree(const fs::path& root, std::vector<ResPackEntry>* files, std::string* error) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    std::string name = it->path().lexically_relative(root).generic_string();
    // A path too long for an entry name is no entry, as the archive's
    // reading of a folder has it.
    if (name.size() >= size_t(kResNameSize)) continue;
    names.push_back(std::move(name));
  }
  if (ec) {
    *error = "cannot read the folder " + root.string() + ": " + ec.message();
    return false;
  }
  std::sort(names.begin(), names.end());
  files->clear();
  for (std::string& name : names) {
    ResPackEntry e{name, {}};
    if (ToolFile_Read((root / name).string(), &e.data, error) != TOOL_FILE_OK) return false;
    files->push_back(std::move(e));
  }
  return true;
}

}  // namespace

bool ToolMagazine_Open(const std::string& path, ToolMagazine* magazine, std::string* error) {
  *magazine = ToolMagazine{};
  magazine->label = path;
  fs::path p(path);
  if (IsFolder(p) && !Exists(p / kResArchiveName) && !IsFolder(p / "ARTS")) {
    *error = (p / kResArchiveName).string() + ": no such file, nor is " + path +
             " a folder laid out like the archive (ARTS/menu.TK2, DATA/panel.png, ...)";
    return false;
  }
  if (IsFolder(p) && !(Exists(p / kResArchiveName) && !IsFolder(p / "ARTS"))) {
    magazine->tree = true;
    magazine->moduleFolder = p;
    return ReadTree(p, &magazine->files, error);
  }
  if (IsFolder(p)) p /= kResArchiveName;
  magazine->moduleFolder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  return ToolFile_Read(p.string(), &magazine->archive, error) == TOOL_FILE_OK;
}
