// tavrik-lint: checks every document of a magazine for what would go wrong
// in the reader or surprise a reader, knowing exactly what the reader does:
// its tags, its layout, its link actions, its archive lookup, its picture
// loaders and its back history. The program tools/tavrik-lint.cpp and the
// tests share this library.
#pragma once

#include "resources/archive_names.h"

#include <cstdint>
#include <string>
#include <vector>

enum LintSeverity {
  LINT_WARNING,  // surprises a reader
  LINT_ERROR,    // ends the reader or loses content
};

struct LintFinding {
  std::string file;
  int32_t line;    // from 1
  int32_t column;  // from 1, in bytes
  LintSeverity severity;
  std::string message;
  std::string check;  // the check's short name, as "missing-picture"
};

struct LintEntry {
  std::string name;  // as stored, or relative to the folder with '/'
  std::vector<uint8_t> data;
};

// A magazine as the reader sees it: its archive's entries, found by the
// archive's rules, and the folder its module files are played from.
struct LintMagazine {
  std::string label;               // the path it was opened from
  std::string entryPrefix;         // put before entry names in findings: a folder's path and '/'
  std::vector<LintEntry> entries;  // archive order
  ResNameIndex names;
  std::string moduleFolder;  // where "PMSX:" and the built-in tunes are looked for
};

// Opens path: a tavrik.rs archive, a folder laid out like one (ARTS/...,
// DATA/...), or a folder holding a tavrik.rs and no ARTS folder. Module
// files are looked for beside the archive, or in the folder. False with
// *error when the input cannot be read.
bool Lint_OpenMagazine(const std::string& path, LintMagazine* magazine, std::string* error);

// A magazine from entries in memory (as a folder tree would give them when
// entryPrefix ends in '/', as an archive when it is empty).
void Lint_MagazineFromEntries(std::vector<LintEntry> entries, const std::string& label,
                              const std::string& entryPrefix, const std::string& moduleFolder,
                              LintMagazine* magazine);

// The entry the reader's lookup finds for name, or -1.
int32_t Lint_FindEntry(const LintMagazine& magazine, const std::string& name);

// Every finding, sorted by file, line and column; *documents (when not
// null) gets the number of documents checked.
std::vector<LintFinding> Lint_Check(const LintMagazine& magazine, int32_t* documents = nullptr);

// "file:line:column: severity: message [check]"
std::string Lint_Format(const LintFinding& finding);
