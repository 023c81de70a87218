// The GIF decoder and LoadGIFPicture over any file.
// Input: the file's bytes, stored in the archive as "pic.gif".
#include "fuzz_support.h"

#include "base/fatal.h"
#include "platform/system_memory.h"
#include "resources/archive_pack.h"
#include "resources/gif.h"
#include "resources/picture_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_EnterScratchFolder();
  // A few bytes can claim 65535 x 65535 pixels; a heap without blocks that
  // large turns those into the fatal "Alloc error !" instead of an
  // exhausted fuzzer. 64 KB still holds pictures of 32,768 pixels, room for
  // a code stream to fill the table at every width, while the per-pixel
  // conversion of a larger claimed picture would be most of each run.
  SysMemory_SetHeapLimit(1 << 16);
  std::vector<uint8_t> archive =
      ResPack_Build({{"pic.gif", std::vector<uint8_t>(data, data + size)}});
  Fuzz_WriteArchive(archive.data(), archive.size());

  // A damaged file ends the "process": an expected outcome here. No global
  // state keeps a block of a failed load, so its blocks go with it; kept,
  // they would pile up and slow every leak check down.
  SysMemory_CatchExit(
      [] {
        GifImage image;
        LoadGIF("pic.gif", &image, nullptr);
        Heap_Free(image.pixels);
      },
      true);
  SysMemory_CatchExit(
      [] {
        Picture picture;
        LoadPicture("pic.gif", &picture);
        Heap_Free(picture.pixels);
      },
      true);
  // The boxes the fatal ends recorded go again, so that every input hands
  // back what it took and the leak check has nothing to chase.
  SysMemory_Reset();
  return 0;
}
