// The fatal-error path, the allocator that never returns empty, and the
// trace. Both threads may come here; each line is written by one stdio call,
// which the C library keeps whole.
#include "base/fatal.h"

#include "platform/bass.h"
#include "platform/system.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
// Counts the fatal errors under way, so that one raised while the box of
// another is up (on either thread) goes straight to the exit.
std::atomic<int> g_fatalDepth{0};

// Enters one fatal error; first is true for the one that found none under
// way. Counting and deciding are one atomic step: counted first and read
// after, two threads failing together could each see the other's count
// and neither show the box.
struct FatalDepthScope {
  bool first = g_fatalDepth.fetch_add(1) == 0;
  // Only reached when the exit unwinds, as the memory backend's does.
  ~FatalDepthScope() { g_fatalDepth.fetch_sub(1); }
};

// One recovery step under way: where its caller wants the message.
struct RecoveryPoint {
  char* message;
  size_t size;
  bool quiet;  // no "\n ERROR" line
};

// The innermost recovery step of this thread, null outside any (and while
// a pause holds).
thread_local RecoveryPoint* t_recovery = nullptr;

// What a recovered fatal error throws: caught only by the step's caller.
struct FatalUnwind {};

// Puts back the recovery point that held before a step, however it ends.
struct RecoveryScope {
  RecoveryPoint* saved = t_recovery;
  explicit RecoveryScope(RecoveryPoint* point) { t_recovery = point; }
  ~RecoveryScope() { t_recovery = saved; }
};
}  // namespace

void FatalError(const char* message) {
  const char* m = message ? message : "";
  if (!t_recovery || !t_recovery->quiet) {
    std::printf("\n ERROR %s ", m);
    std::fflush(stdout);
  }
  if (RecoveryPoint* point = t_recovery) {
    if (point->size > 0) {
      std::strncpy(point->message, m, point->size - 1);
      point->message[point->size - 1] = 0;
    }
    throw FatalUnwind{};
  }
  // DIVERGES(fatal-box-shown-once): the original showed a box for every
  // fatal error, so one raised inside the box's own message handling
  // recursed into another box; only the first fatal error under way shows
  // one now, and any other goes straight to the exit.
  FatalDepthScope scope;
  if (scope.first) {
    BASS_Free();  // the music stops before the box appears
    Sys_MessageBox(m, "ERROR");
  }
  // DIVERGES(fatal-exit-code): the original ended a fatal error with exit
  // code 0, as a normal end, so a script or a launcher took a failure for
  // success; a fatal end exits with 3.
  Sys_ExitProcess(kFatalExitCode);
}

namespace {
bool RunRecoverable(void (*step)(void* context), void* context, char* message, size_t size,
                    bool quiet) {
  RecoveryPoint point{message, size, quiet};
  if (message && size > 0) message[0] = 0;
  if (!message) point.size = 0;
  try {
    RecoveryScope scope(&point);
    step(context);
    return true;
  } catch (const FatalUnwind&) { return false; }
}
}  // namespace

bool Fatal_RunRecoverable(void (*step)(void* context), void* context, char* message, size_t size) {
  return RunRecoverable(step, context, message, size, false);
}

bool Fatal_RunRecoverableQuietly(void (*step)(void* context), void* context, char* message,
                                 size_t size) {
  return RunRecoverable(step, context, message, size, true);
}

bool Fatal_Recovering() { return t_recovery != nullptr; }

FatalRecoveryPause::FatalRecoveryPause() : saved_(t_recovery) { t_recovery = nullptr; }

FatalRecoveryPause::~FatalRecoveryPause() { t_recovery = static_cast<RecoveryPoint*>(saved_); }

void* AllocOrDie(int32_t size) {
  // A negative size asks for more than the heap can give.
  void* block = size < 0 ? nullptr : Sys_HeapAlloc(static_cast<size_t>(size) + 8);
  if (!block) FatalError("Alloc error !");
  return block;  // Sys_HeapAlloc zero-fills
}

void Heap_Free(void* block) { Sys_HeapFree(block); }

void DebugTrace(const char* text) {
  std::printf("\n DEBUG: %s ", text ? text : "");
  std::fflush(stdout);
}
