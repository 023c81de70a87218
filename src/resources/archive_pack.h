// Writing, listing and unpacking archives: the code of the authors' tool
// tavrik-pack, also used by the tests to build their fixtures. Unlike the
// reader's side, failures here are reported, not fatal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ResPackEntry {
  std::string name;  // as stored: at most 259 bytes, so that a NUL fits
  std::vector<uint8_t> data;
};

struct ResPackListing {
  std::string name;
  uint32_t size;
  int64_t dataOffset;
};

// The bytes of an archive holding the entries in order.
std::vector<uint8_t> ResPack_Build(const std::vector<ResPackEntry>& entries);

// Writes the archive to path (through a temporary file renamed into place,
// so a reader never sees half an archive). false with *error on failure.
bool ResPack_Write(const std::string& path, const std::vector<ResPackEntry>& entries,
                   std::string* error);

// The names of every regular file below dir, relative to dir with '/', in
// byte order: the entries an archive packed from dir holds, in its order.
// The reader's author mode (ResOpen over a folder) looks names up in this
// order too. false with *error when dir is no folder or cannot be read.
bool ResPack_CollectNames(const std::string& dir, std::vector<std::string>* names,
                          std::string* error);

// Every regular file below dir, named by its path relative to dir with '/',
// in byte order of those names (ResPack_CollectNames).
bool ResPack_CollectDir(const std::string& dir, std::vector<ResPackEntry>* entries,
                        std::string* error);

// The entries of an archive in archive order. A damaged archive gives false
// and an error that says what is wrong and at which offset.
bool ResPack_List(const std::string& path, std::vector<ResPackListing>* listing,
                  std::string* error);

// Every entry of an archive with its data, in archive order (an entry whose
// name an earlier one has included). A damaged or unreadable archive gives
// false and an error as ResPack_List gives it.
bool ResPack_Read(const std::string& path, std::vector<ResPackEntry>* entries, std::string* error);

// Why a stored name may not be written below a folder, or empty when it may:
// absolute names and names containing ".." are refused.
std::string ResPack_UnsafeNameReason(const std::string& name);

// Writes each entry below dir, stored '\' separators becoming '/'. Every
// name is checked before anything is written. Of two entries with one name
// (as the reader compares names) only the first, the one the reader finds,
// is written; *notes tells of each skipped one.
bool ResPack_Extract(const std::string& path, const std::string& dir, std::string* error,
                     std::vector<std::string>* notes);
