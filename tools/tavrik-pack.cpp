// tavrik-pack: builds, lists and unpacks the magazine's resource archive.
#include "common/tool_file.h"
#include "resources/archive.h"
#include "resources/archive_pack.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives the ResPack_ functions a command line: main picks Create, List or Extract by the command
// word and the exact number of arguments, and returns what that function returns. Each of them
// collects an error text from the calls it makes and ends through Fail, which prints it and gives
// exit code 1. The text here is a printf format, not plain text, so a literal percent sign in it
// would have to be doubled.
const char kUsage[] =
    "usage: tavrik-pack create ARCHIVE DIR   pack every file below DIR, named by its\n"
    "                                        path relative to DIR with '/'\n"
    "       tavrik-pack list ARCHIVE         name and size of each entry, in order\n"
    "       tavrik-pack extract ARCHIVE DIR  unpack every entry below DIR\n"
    "       tavrik-pack --help\n"
    "\n"
    "The archive is the reader's %s: entries one after another, each a\n"
    "%d-byte header (magic 0x%X, a %d-byte name, a 32-bit size) and its data.\n"
    "Exit codes: 0 done, 1 failed, 2 wrong usage.\n";

// The arguments must stay in the order of the four conversions in kUsage: name, header size,
// magic, name size.
void Usage(FILE* to) {
  std::fprintf(to, kUsage, kResArchiveName, kResHeaderSize, unsigned(kResMagic), kResNameSize);
}

// Returns the exit code so that callers can report and leave in one statement.
int Fail(const std::string& error) {
  std::fprintf(stderr, "tavrik-pack: %s\n", error.c_str());
  return 1;
}

// Every regular file below dir, in the packer's order, each read through
// the tools' bounded reader: a file that is swapped for a pipe or a device
// is refused, not waited on, and one too large for an entry is named.
int Create(const char* archive, const char* dir) {
  std::vector<std::string> names;
  std::string error;
  if (!ResPack_CollectNames(dir, &names, &error)) return Fail(error);
  std::vector<ResPackEntry> entries;
  std::string folder = dir;
  // The names are relative, so a separator is needed: "demo" and "ARTS/menu.TK2" give
  // "demo/ARTS/menu.TK2". An empty dir stays empty, since a slash there would point at the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  for (const std::string& name : names) {
    ResPackEntry e{name, {}};
    // Every file is held in memory before ResPack_Write is called, so one unreadable file ends the
    // command with the archive path untouched.
    if (ToolFile_Read(folder + name, &e.data, &error) != TOOL_FILE_OK) return Fail(error);
    entries.push_back(std::move(e));
  }
  if (!ResPack_Write(archive, entries, &error)) return Fail(error);
  std::printf("%s: %zu entries\n", archive, entries.size());
  return 0;
}

int List(const char* archive) {
  std::vector<ResPackListing> listing;
  std::string error;
  bool ok = ResPack_List(archive, &listing, &error);
  // Printed before the result is looked at, so entries gathered ahead of an error are still shown.
  for (const ResPackListing& l : listing) std::printf("%10u  %s\n", l.size, l.name.c_str());
  return ok ? 0 : Fail(error);
}

int Extract(const char* archive, const char* dir) {
  std::string error;
  std::vector<std::string> notes;
  bool ok = ResPack_Extract(archive, dir, &error, &notes);
  // Notes go out on success as well as on failure, and do not change the exit code.
  for (const std::string& n : notes) std::fprintf(stderr, "tavrik-pack: %s\n", n.c_str());
  return ok ? 0 : Fail(error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    Usage(stdout);
    return 0;
  }
  // The count is part of the match: "create" without a DIR falls through to the usage text and
  // returns 2.
  if (argc == 4 && !std::strcmp(argv[1], "create")) return Create(argv[2], argv[3]);
  if (argc == 3 && !std::strcmp(argv[1], "list")) return List(argv[2]);
  if (argc == 4 && !std::strcmp(argv[1], "extract")) return Extract(argv[2], argv[3]);
  Usage(stderr);
  return 2;
}
