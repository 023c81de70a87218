// LoadPNG over any file.
// Input: the file's bytes, stored in the archive as "pic.png".
#include "fuzz_support.h"

#include "platform/system_memory.h"
#include "resources/archive_pack.h"
#include "resources/picture_load.h"
#include "shell/fatal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_EnterScratchFolder();
  // A header can claim a picture of any size from a few bytes. Those are
  // left out: running out of memory while libpng holds its own structures
  // ends a real process, but here it would leave them behind.
  if (size >= 24) {
    uint64_t width = uint64_t(data[16]) << 24 | uint64_t(data[17]) << 16 | uint64_t(data[18]) << 8 | data[19];
    uint64_t height = uint64_t(data[20]) << 24 | uint64_t(data[21]) << 16 | uint64_t(data[22]) << 8 | data[23];
    if (width * height > (uint64_t(1) << 22)) return 0;
  }
  std::vector<uint8_t> archive = ResPack_Build({{"pic.png", std::vector<uint8_t>(data, data + size)}});
  Fuzz_WriteArchive(archive.data(), archive.size());

  // A damaged file ends the "process": an expected outcome here.
  SysMemory_CatchExit([] {
    Picture picture;
    LoadPicture("pic.png", &picture);
    FreeMemory(picture.pixels);
  });
  // The boxes the fatal ends recorded go again, so that every input hands
  // back what it took and the leak check has nothing to chase.
  SysMemory_Reset();
  return 0;
}
