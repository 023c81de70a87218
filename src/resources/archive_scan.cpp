// The header walk of the archive.
#include "resources/archive_scan.h"

#include <sys/stat.h>
#include <cstring>

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t FileSize(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return -1;
  return st.st_size;
}

}  // namespace

ResScanResult ResScan_Walk(FILE* f, bool (*visit)(const ResScanEntry& entry, void* context),
                           void* context) {
  ResScanResult r{RES_SCAN_END, 0, 0};
  const int64_t fileSize = FileSize(f);
  int64_t offset = 0;
  if (std::fseek(f, 0, SEEK_SET) != 0) return {RES_SCAN_SHORT_HEADER, 0, 0};
  for (;;) {
    uint8_t header[268];
    size_t got = std::fread(header, 1, sizeof header, f);
    if (got < sizeof header) {
      r.stop = got == 0 ? RES_SCAN_END : RES_SCAN_SHORT_HEADER;
      r.stopOffset = offset;
      return r;
    }
    if (Le32(header) != 0x666) {
      r.stop = RES_SCAN_BAD_MAGIC;
      r.stopOffset = offset;
      return r;
    }
    ResScanEntry e;
    std::memcpy(e.name, header + 4, sizeof e.name);
    const void* nul = std::memchr(e.name, 0, sizeof e.name);
    e.nameLength = nul ? int32_t(static_cast<const uint8_t*>(nul) - e.name) : 260;
    // The size is taken as unsigned: read as signed, a size above 2 GB would
    // step backwards over earlier entries and could walk in a circle.
    e.size = Le32(header + 264);
    e.dataOffset = offset + 268;
    r.entries++;
    if (!visit(e, context)) {
      r.stop = RES_SCAN_END;
      r.stopOffset = offset;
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
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
      r.stop = RES_SCAN_SHORT_HEADER;
      r.stopOffset = offset;
      return r;
    }
  }
}
