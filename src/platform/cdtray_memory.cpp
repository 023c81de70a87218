// The recording tray: no drive, every command written down.
#include "platform/cdtray_memory.h"
#include "platform/cdtray.h"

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

bool Record(const char* command) {
  std::lock_guard<std::mutex> g(T().lock);
  T().calls.push_back(command);
  return T().result;
}

}  // namespace

bool CdTray_Open() { return Record("open"); }
bool CdTray_Close() { return Record("close"); }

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
