// What the page-drawing tools are given as MAGAZINE, read from the disk:
// a tavrik.rs, the folder that holds one, or a folder laid out like the
// archive (ARTS/menu.TK2, DATA/panel.png, ...), as the linter and author
// mode take it. Every file is read through the tools' bounded reader.
#pragma once

#include "resources/archive_pack.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ToolMagazine {
  std::string label;                   // what it was given as, for messages
  bool tree = false;                   // a folder laid out like the archive
  std::vector<uint8_t> archive;        // !tree: the bytes of the tavrik.rs
  std::vector<ResPackEntry> files;     // tree: every regular file below it, by path with '/'
  std::filesystem::path moduleFolder;  // where its module files are looked for
};

// Opens path: a folder that holds a tavrik.rs and no ARTS/ folder is that
// archive's folder; a folder with an ARTS/ folder is a tree (a folder with
// neither is refused); anything else is read as an archive. false with *error (one line naming the
// file or folder) when it cannot be read.
bool ToolMagazine_Open(const std::string& path, ToolMagazine* magazine, std::string* error);
