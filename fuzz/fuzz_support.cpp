#include "fuzz_support.h"

#include "platform/system_memory.h"

#include <vector>

void Fuzz_EnterScratchFolder() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  SysMemory_EnterFreshFolder();
}

void Fuzz_WriteArchive(const uint8_t* data, size_t size) {
  SysMemory_PutFile("tavrik.rs", std::vector<uint8_t>(data, data + size));
}
