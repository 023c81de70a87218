// Walks the headers of an archive file in order: shared by the reader's
// index and the authors' packer, so both see the same entries.
#pragma once

#include <cstdint>
#include <cstdio>

struct ResScanEntry {
  uint8_t name[260];   // the raw name field
  int32_t nameLength;  // bytes before the first NUL, at most 260
  uint32_t size;       // data bytes after the header
  int64_t dataOffset;  // where the data starts in the file
};

enum ResScanStop {
  RES_SCAN_END,           // the file ended exactly after an entry's data
  RES_SCAN_SHORT_HEADER,  // fewer than 268 bytes were left for a header
  RES_SCAN_BAD_MAGIC,     // a header without the magic 0x666
  RES_SCAN_SHORT_DATA,    // the last entry's data runs past the end of the file
};

struct ResScanResult {
  ResScanStop stop;
  int64_t stopOffset;  // offset of the header (or data) where the walk stopped
  int32_t entries;     // well-formed headers visited
};

// Calls visit(entry, context) for each header read with the right magic,
// from the start of f; visit returns false to stop early (stop is then
// RES_SCAN_END). The file's read position is left anywhere.
ResScanResult ResScan_Walk(FILE* f, bool (*visit)(const ResScanEntry& entry, void* context),
                           void* context);

// A-Z to a-z, every other byte unchanged.
inline uint8_t ResScan_Fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
