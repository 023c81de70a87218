// The in-memory system service: a virtual clock, a tracked heap, recorded
// message boxes and addresses, and a process exit that can be caught.
#include "platform/system_memory.h"
#include "platform/system.h"
#include "platform/system_address.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>

// LeakSanitizer's hook, present only in sanitized builds.
extern "C" void __lsan_ignore_object(const void* p) __attribute__((weak));

namespace {

// Ends the calling thread when it is one of ours and the process has ended.
void StopIfEnded();

struct MemorySystem {
  std::mutex lock;
  uint32_t now = 0;
  uint32_t clockStep = 1;  // milliseconds each read moves the clock on
  uint64_t slept = 0;
  std::vector<SysMessageBoxRecord> boxes;
  std::vector<std::string> addresses;
  bool openAddressOk = true;
  bool terminal = true;  // SysMemory_SetTerminal
  std::function<void()> boxHook;
  std::function<bool(size_t)> heapFailure;
  // Live heap blocks, each with the serial number of its allocation.
  std::unordered_map<void*, uint64_t> blocks;
  uint64_t serial = 0;
  size_t heapLimit = 0;  // largest block the heap gives; 0 for no limit
};

MemorySystem& State() {
  static MemorySystem* s = new MemorySystem;  // never destroyed: used up to exit
  return *s;
}

}  // namespace

uint32_t Sys_Milliseconds() {
  StopIfEnded();
  std::lock_guard<std::mutex> g(State().lock);
  uint32_t now = State().now;
  State().now += State().clockStep;
  return now;
}

void Sys_Sleep(uint32_t ms) {
  StopIfEnded();
  std::lock_guard<std::mutex> g(State().lock);
  State().now += ms;
  State().slept += ms;
}

void* Sys_HeapAlloc(size_t n) {
  std::function<bool(size_t)> fail;
  {
    std::lock_guard<std::mutex> g(State().lock);
    fail = State().heapFailure;
    if (State().heapLimit && n > State().heapLimit) return nullptr;
  }
  if (fail && fail(n)) return nullptr;
  void* p = std::calloc(1, n == 0 ? 1 : n);
  if (p) {
    std::lock_guard<std::mutex> g(State().lock);
    State().blocks.emplace(p, State().serial++);
  }
  return p;
}

void Sys_HeapFree(void* block) {
  if (!block) return;
  {
    std::lock_guard<std::mutex> g(State().lock);
    State().blocks.erase(block);
  }
  std::free(block);
}

void Sys_MessageBox(const char* text, const char* caption) {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> g(State().lock);
    State().boxes.push_back({caption ? caption : "", text ? text : ""});
    hook = State().boxHook;
  }
  if (hook) hook();
}

bool Sys_HasTerminal() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().terminal;
}

bool Sys_OpenAddress(const char* address) {
  std::string url;
  if (!SysAddress_Normalize(address, &url)) return false;  // refused: nothing opened
  std::lock_guard<std::mutex> g(State().lock);
  State().addresses.push_back(url);
  return State().openAddressOk;
}

// A thread made here: its function runs inside a catch of the process's
// end, which then ends the thread and is noted for the others.
struct SysThread {
  std::thread thread;
  bool joined = false;
};

namespace {

struct ProcessEnd {
  std::mutex lock;
  bool ended = false;
  int code = 0;
  std::vector<SysThread*> threads;  // made and not yet joined
};

ProcessEnd& End() {
  static ProcessEnd* e = new ProcessEnd;  // never destroyed: used up to exit
  return *e;
}

thread_local bool t_madeHere = false;

// A thread made here calling in after the process ended stops there, as
// every thread stops at a real exit.
void StopIfEnded() {
  if (!t_madeHere) return;
  int code;
  if (SysMemory_ProcessEnded(&code)) throw SysProcessExit{code};
}

}  // namespace

namespace {
std::atomic<bool> g_threadCreationFails{false};
}  // namespace

void SysMemory_SetThreadCreationFails(bool fails) { g_threadCreationFails = fails; }

SysThread* Sys_CreateThread(void (*fn)(void*), void* parameter) {
  if (g_threadCreationFails) return nullptr;
  auto* t = new SysThread;
  t->thread = std::thread([fn, parameter] {
    t_madeHere = true;
    try {
      fn(parameter);
    } catch (const SysProcessExit&) {
      // The process ended on this thread (or after another ended it); the
      // end is noted, and this thread is done.
    }
  });
  std::lock_guard<std::mutex> g(End().lock);
  End().threads.push_back(t);
  return t;
}

void Sys_JoinThread(SysThread* thread) {
  if (!thread) return;
  thread->thread.join();
  std::lock_guard<std::mutex> g(End().lock);
  std::erase(End().threads, thread);
  delete thread;
}

void SysMemory_StopThreadIfEnded() { StopIfEnded(); }

bool SysMemory_ProcessEnded(int* code) {
  std::lock_guard<std::mutex> g(End().lock);
  if (End().ended && code) *code = End().code;
  return End().ended;
}

void SysMemory_JoinThreads() {
  std::vector<SysThread*> threads;
  {
    std::lock_guard<std::mutex> g(End().lock);
    threads.swap(End().threads);
  }
  for (SysThread* t : threads) {
    t->thread.join();
    delete t;
  }
}

void Sys_ExitProcess(int code) {
  std::fflush(stdout);
  {
    std::lock_guard<std::mutex> g(End().lock);
    if (!End().ended) {
      End().ended = true;
      End().code = code;
    }
  }
  throw SysProcessExit{code};
}

void SysMemory_Reset() {
  std::lock_guard<std::mutex> g(State().lock);
  State().now = 0;
  State().clockStep = 1;
  State().slept = 0;
  State().boxes.clear();
  State().addresses.clear();
  State().openAddressOk = true;
  State().terminal = true;
  State().boxHook = nullptr;
  State().heapFailure = nullptr;
  SysMemory_SetThreadCreationFails(false);
}

void SysMemory_SetTerminal(bool terminal) {
  std::lock_guard<std::mutex> g(State().lock);
  State().terminal = terminal;
}

void SysMemory_SetHeapFailure(std::function<bool(size_t size)> fail) {
  std::lock_guard<std::mutex> g(State().lock);
  State().heapFailure = std::move(fail);
}

void SysMemory_SetMessageBoxHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> g(State().lock);
  State().boxHook = std::move(hook);
}

void SysMemory_SetClockStep(uint32_t ms) {
  std::lock_guard<std::mutex> g(State().lock);
  State().clockStep = ms;
}

uint32_t SysMemory_Now() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().now;
}

void SysMemory_SetNow(uint32_t ms) {
  std::lock_guard<std::mutex> g(State().lock);
  State().now = ms;
}

uint64_t SysMemory_TotalSlept() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().slept;
}

std::vector<SysMessageBoxRecord> SysMemory_MessageBoxes() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().boxes;
}

std::vector<std::string> SysMemory_OpenedAddresses() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().addresses;
}

void SysMemory_SetOpenAddressResult(bool ok) {
  std::lock_guard<std::mutex> g(State().lock);
  State().openAddressOk = ok;
}

void SysMemory_SetHeapLimit(size_t bytes) {
  std::lock_guard<std::mutex> g(State().lock);
  State().heapLimit = bytes;
}

size_t SysMemory_LiveBlocks() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().blocks.size();
}

SysExitOutcome SysMemory_CatchExit(const std::function<void()>& fn, bool freeBlocks) {
  {
    std::lock_guard<std::mutex> g(End().lock);
    End().ended = false;
  }
  uint64_t first;
  {
    std::lock_guard<std::mutex> g(State().lock);
    first = State().serial;
  }
  try {
    fn();
    return {};
  } catch (const SysProcessExit& e) {
    // A real exit hands every block back to the system; here they stay
    // allocated (the reader's state may still point at them) and are
    // dropped from the books.
    std::lock_guard<std::mutex> g(State().lock);
    for (auto it = State().blocks.begin(); it != State().blocks.end();) {
      if (it->second >= first) {
        if (freeBlocks)
          std::free(it->first);
        else if (__lsan_ignore_object)
          __lsan_ignore_object(it->first);
        it = State().blocks.erase(it);
      } else {
        ++it;
      }
    }
    return {true, e.code};
  }
}
