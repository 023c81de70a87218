// The archive lookup over any archive file and any requested name.
// Input: one byte n, n bytes of name, then the archive's bytes.
#include "fuzz_support.h"

#include "base/fatal.h"
#include "platform/system_memory.h"
#include "resources/archive.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_EnterScratchFolder();
  // A header can claim an entry of up to 4 GB, which the reader asks the
  // heap for before it finds the data cut short; zero-filling gigabytes
  // would be most of a run. Above 1 MB the heap has no block: that is the
  // fatal "Alloc error !" instead.
  SysMemory_SetHeapLimit(1 << 20);
  if (size < 1) return 0;
  size_t n = data[0];
  if (size < 1 + n) return 0;
  std::string name(reinterpret_cast<const char*>(data + 1), n);
  name = name.c_str();  // a name stops at its first NUL
  Fuzz_WriteArchive(data + 1 + n, size - 1 - n);

  // A lookup that fails ends the "process": an expected outcome here. The
  // archive keeps no heap block between calls, so the blocks can go.
  SysMemory_CatchExit(
      [&] {
        MemFile* f = ResOpen(name.c_str(), "rb");
        uint8_t buf[64];
        while (ResRead(buf, 3, 7, f) > 0) {}
        ResSeek(f, 5, 2);
        ResRead(buf, 1, sizeof buf, f);
        ResLength(f);
        ResClose(f);
        int32_t length = 0;
        Heap_Free(LoadBinary(name.c_str(), &length));
      },
      true);
  // The boxes the fatal ends recorded go again, so that every input hands
  // back what it took and the leak check has nothing to chase.
  SysMemory_Reset();
  return 0;
}
