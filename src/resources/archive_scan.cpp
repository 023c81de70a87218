// The header walk of the archive.
#include "resources/archive_scan.h"

#include "platform/system.h"

#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Fills entry from the header bytes; false without the magic.
bool Decode(const uint8_t* header, int64_t offset, ResScanEntry* e) {
  if (Le32(header) != kResMagic) return false;
  std::memcpy(e->name, header + kResNameOffset, sizeof e->name);
  const void* nul = std::memchr(e->name, 0, sizeof e->name);
  e->nameLength = nul ? int32_t(static_cast<const uint8_t*>(nul) - e->name) : kResNameSize;
  // DIVERGES(entry-size-unsigned): the original read the size as a signed
  // number, so a size of 2 GB or more stepped backwards over earlier
  // entries and could walk in a circle for ever; it is unsigned here.
  e->size = Le32(header + kResSizeOffset);
  e->dataOffset = offset + kResHeaderSize;
  return true;
}

}  // namespace

bool ResScan_ReadHeader(SysFile* f, int64_t offset, ResScanEntry* entry) {
  uint8_t header[kResHeaderSize];
  return Sys_FileSeek(f, offset, SYS_SEEK_SET) &&
         Sys_FileRead(f, header, sizeof header) == sizeof header && Decode(header, offset, entry);
}

ResScanResult ResScan_Walk(SysFile* f, bool (*visit)(const ResScanEntry& entry, void* context),
                           void* context) {
  ResScanResult r{RES_SCAN_END, 0, 0};
  SysFileInfo info;
  const int64_t fileSize = Sys_FileGetInfo(f, &info) ? info.size : -1;
  int64_t offset = 0;
  if (!Sys_FileSeek(f, 0, SYS_SEEK_SET)) return {RES_SCAN_SHORT_HEADER, 0, 0};
  for (;;) {
    uint8_t header[kResHeaderSize];
    size_t got = Sys_FileRead(f, header, sizeof header);
    r.stopOffset = offset;
    if (got < sizeof header) {
      r.stop = got == 0 ? RES_SCAN_END : RES_SCAN_SHORT_HEADER;
      return r;
    }
    ResScanEntry e;
    if (!Decode(header, offset, &e)) {
      r.stop = RES_SCAN_BAD_MAGIC;
      return r;
    }
    r.entries++;
    if (!visit(e, context)) {
      r.stop = RES_SCAN_END;
      return r;
    }
    offset = e.dataOffset + int64_t(e.size);
    if (fileSize >= 0 && offset > fileSize) {
      // A reader that seeks past the end finds no further header: the walk
      // ends here as it would there, but says why.
      r.stop = RES_SCAN_SHORT_DATA;
      r.stopOffset = e.dataOffset;
      return r;
    }
    if (!Sys_FileSeek(f, offset, SYS_SEEK_SET)) {
      r.stop = RES_SCAN_SHORT_HEADER;
      r.stopOffset = offset;
      return r;
    }
  }
}
