// The recording tray: no drive, every command written down; a disc image
// in use has its tray moved too.
#include "platform/cdtray_memory.h"
#include "platform/cdtray.h"

#include "platform/cd_image_sheet.h"

#include <mutex>

namespace {

struct Tray {
  std::mutex lock;
  std::vector<std::string> calls;
  bool result = true;
};

Tray& T() {
  static Tray* t = new Tray;  // used up to the end of the process
  return *t;
}

bool Record(const char* command, bool open) {
  std::lock_guard<std::mutex> g(T().lock);
  T().calls.push_back(command);
  if (T().result && CdImage_Current()) CdImage_SetTrayOpen(open);
  return T().result;
}

}  // namespace

bool CdTray_Open() { return Record("open", true); }
bool CdTray_Close() { return Record("close", false); }

void CdTrayMemory_Reset() {
  std::lock_guard<std::mutex> g(T().lock);
  T().calls.clear();
  T().result = true;
}

std::vector<std::string> CdTrayMemory_Calls() {
  std::lock_guard<std::mutex> g(T().lock);
  return T().calls;
}

void CdTrayMemory_SetResult(bool ok) {
  std::lock_guard<std::mutex> g(T().lock);
  T().result = ok;
}
