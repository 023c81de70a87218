// LoadPNG over any file.
// Input: the file's bytes, its chunk checksums made right, stored in the
// archive as "pic.png".
#include "fuzz_support.h"

#include "base/fatal.h"
#include "platform/system_memory.h"
#include "resources/archive_pack.h"
#include "resources/picture_load.h"

#include <vector>

namespace {

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// Mutations almost never keep a chunk's checksum right, and libpng stops at
// the first wrong one; the checksums are made right again so that the
// fuzzer reaches the headers, palettes and image data behind them.
void FixChecksums(std::vector<uint8_t>& png) {
  for (size_t at = 8; at + 12 <= png.size();) {
    size_t length =
        size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
    if (length > png.size() - at - 12) break;
    uint32_t crc = Crc32(&png[at + 4], 4 + length);
    for (int i = 0; i < 4; i++) png[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_EnterScratchFolder();
  // A header can claim a picture of any size from a few bytes. Those are
  // left out: running out of memory while libpng holds its own structures
  // ends a real process, but here it would leave them behind.
  if (size >= 24) {
    uint64_t width =
        uint64_t(data[16]) << 24 | uint64_t(data[17]) << 16 | uint64_t(data[18]) << 8 | data[19];
    uint64_t height =
        uint64_t(data[20]) << 24 | uint64_t(data[21]) << 16 | uint64_t(data[22]) << 8 | data[23];
    if (width * height > (uint64_t(1) << 22)) return 0;
  }
  std::vector<uint8_t> file(data, data + size);
  FixChecksums(file);
  std::vector<uint8_t> archive = ResPack_Build({{"pic.png", file}});
  Fuzz_WriteArchive(archive.data(), archive.size());

  // A damaged file ends the "process": an expected outcome here. No global
  // state keeps a block of a failed load, so its blocks go with it.
  SysMemory_CatchExit(
      [] {
        Picture picture;
        LoadPicture("pic.png", &picture);
        Heap_Free(picture.pixels);
      },
      true);
  // The boxes the fatal ends recorded go again, so that every input hands
  // back what it took and the leak check has nothing to chase.
  SysMemory_Reset();
  return 0;
}
