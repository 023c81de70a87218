// Walks the headers of an archive file in order: shared by the reader's
// index and the authors' packer, so both see the same entries.
#pragma once

#include "resources/archive.h"

#include <cstdint>

struct SysFile;

struct ResScanEntry {
  uint8_t name[kResNameSize];  // the raw name field
  int32_t nameLength;          // bytes before the first NUL, at most kResNameSize
  uint32_t size;               // data bytes after the header
  int64_t dataOffset;          // where the data starts in the file
};

enum ResScanStop {
  RES_SCAN_END,           // the file ended exactly after an entry's data
  RES_SCAN_SHORT_HEADER,  // fewer than a header's bytes were left for one
  RES_SCAN_BAD_MAGIC,     // a header without the magic kResMagic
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
ResScanResult ResScan_Walk(SysFile* f, bool (*visit)(const ResScanEntry& entry, void* context),
                           void* context);

// Reads the header at offset into entry; false when no whole header with
// the magic is there. The file is left at the entry's data.
bool ResScan_ReadHeader(SysFile* f, int64_t offset, ResScanEntry* entry);
