// The real system service over SDL and the C++ library.
#include "platform/system.h"
#include "platform/system_address.h"
#include "platform/window_owner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

namespace {
// Taken when the process image is set up, so the clock counts from the start.
const auto g_processStart = std::chrono::steady_clock::now();
}  // namespace

uint32_t Sys_Milliseconds() {
  auto elapsed = std::chrono::steady_clock::now() - g_processStart;
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sys_Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void* Sys_HeapAlloc(size_t n) { return std::calloc(1, n == 0 ? 1 : n); }

void Sys_HeapFree(void* block) { std::free(block); }

void Sys_MessageBox(const char* text, const char* caption) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text,
                               Platform_MessageBoxOwner()) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  }
}

// The desktop opens the address without a shell.
bool Sys_OpenAddress(const char* address) {
  std::string url;
  if (!SysAddress_Normalize(address, &url)) return false;  // refused: nothing opened
  if (SDL_OpenURL(url.c_str()) != 0) return false;
  // DIVERGES(address-gives-way): the original's full-screen display stayed
  // in front of the browser or mail program it had started, so a link
  // seemed to do nothing; a full-screen reader now minimises, and comes
  // back full-screen when the reader returns to it.
  Platform_GiveWayToDesktop();
  return true;
}

struct SysThread {
  std::thread thread;
};

SysThread* Sys_CreateThread(void (*fn)(void*), void* parameter) {
  try {
    return new SysThread{std::thread(fn, parameter)};
  } catch (const std::system_error&) { return nullptr; }
}

void Sys_JoinThread(SysThread* thread) {
  if (!thread) return;
  if (thread->thread.joinable()) thread->thread.join();
  delete thread;
}

void Sys_ExitProcess(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}
