// Opening what the linter is given: an archive, or a folder laid out like
// one, as the reader would see it.
#include "lint/lint.h"

#include "resources/archive.h"
#include "resources/archive_pack.h"

#include <filesystem>

#include "platform/system.h"

namespace fs = std::filesystem;

// Turns a path into a list of named entries with a name index over them. Lint_OpenMagazine chooses
// between collecting a folder tree and reading an archive, and both ways end in
// Lint_MagazineFromEntries, which resets the magazine before filling it. Lint_FindEntry then looks
// names up in that index.
void Lint_MagazineFromEntries(std::vector<LintEntry> entries, const std::string& label,
                              const std::string& entryPrefix, const std::string& moduleFolder,
                              LintMagazine* magazine) {
  *magazine = LintMagazine{};
  magazine->label = label;
  magazine->entryPrefix = entryPrefix;
  magazine->moduleFolder = moduleFolder;
  magazine->entries = std::move(entries);
  for (size_t i = 0; i < magazine->entries.size(); i++) {
    // Each name is filed under its position in entries, so reordering them later would leave the
    // index wrong.
    const std::string& name = magazine->entries[i].name;
    // The archive compares a stored name only up to its NUL.
    size_t length = name.find('\0');
    if (length == std::string::npos) length = name.size();
    ResNames_Add(&magazine->names, reinterpret_cast<const uint8_t*>(name.data()), length,
                 int32_t(i));
  }
}

int32_t Lint_FindEntry(const LintMagazine& magazine, const std::string& name) {
  // c_str() would cut a name at an inner NUL and could match another entry, so such a name is
  // refused.
  if (name.size() > size_t(kResNameSize) || name.find('\0') != std::string::npos) return -1;
  return ResNames_Find(magazine.names, name.c_str());
}

bool Lint_OpenMagazine(const std::string& path, LintMagazine* magazine, std::string* error) {
  fs::path p(path);
  auto isFolder = [](const fs::path& f) { return Sys_FolderExists(f.string().c_str()); };
  if (isFolder(p)) {
    // A magazine's own folder: its archive, unless it is laid out as a tree.
    if (Sys_FileExists((p / kResArchiveName).string().c_str()) && !isFolder(p / "ARTS"))
      p /= kResArchiveName;
  }
  // Tested again because p may now be the archive inside the folder.
  if (isFolder(p)) {
    std::vector<ResPackEntry> files;
    if (!ResPack_CollectDir(p.string(), &files, error)) return false;
    std::vector<LintEntry> entries;
    for (ResPackEntry& f : files) entries.push_back({std::move(f.name), std::move(f.data)});
    // Trailing slashes are folded into one: "mag" and "mag//" both give the prefix "mag/".
    std::string prefix = path;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    Lint_MagazineFromEntries(std::move(entries), path, prefix + "/", p.string(), magazine);
    return true;
  }
  if (!Sys_FileExists(p.string().c_str())) {
    *error = "no such archive or folder: " + path;
    return false;
  }
  std::vector<ResPackEntry> stored;
  if (!ResPack_Read(p.string(), &stored, error)) return false;
  std::vector<LintEntry> entries;
  for (ResPackEntry& e : stored) entries.push_back({std::move(e.name), std::move(e.data)});
  // A bare file name has an empty parent path, so "." stands in for it.
  fs::path folder = p.parent_path();
  Lint_MagazineFromEntries(std::move(entries), p.string(), "",
                           folder.empty() ? std::string(".") : folder.string(), magazine);
  return true;
}
