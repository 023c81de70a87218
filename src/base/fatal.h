// The reader's one failure path, its allocator and its trace line.
#pragma once

#include <cstddef>
#include <cstdint>

// The exit code of a fatal end, and of a reader that cannot start (no
// display, no window, no fonts): 0 is a normal end, 1 Cancel in the setup
// dialog, 2 a bad command line.
constexpr int kFatalExitCode = 3;

// Writes "\n ERROR <message> " to standard output, silences the sound
// library, shows the message in a box captioned "ERROR" and ends the process
// with exit code 3. Does not return. Inside a recovery step on the calling
// thread (author mode, below) it writes the line and unwinds to the step's
// caller instead: no sound is touched, no box shown, nothing ends.
[[noreturn]] void FatalError(const char* message);

// A zero-filled block of at least size bytes plus 8 more zero bytes; never
// null (an exhausted heap is fatal with "Alloc error !"). Released with
// Heap_Free.
void* AllocOrDie(int32_t size);

// Releases a block of AllocOrDie; null is accepted.
void Heap_Free(void* block);

// Writes the trace line "\n DEBUG: <text> " to standard output and flushes.
void DebugTrace(const char* text);

// --- Recovery, for author mode ---------------------------------------------
// Author mode reads a magazine while it is being written: a page that fails
// must show its error and leave the reader running. A recovery step is the
// place a fatal error on its thread returns to. The reader's code releases
// what it holds before it fails (or holds it in objects that are destroyed
// on the way out), so an unwound step has given back everything it took.
// Outside author mode one other step sets a recovery point: opening a page
// that an earlier run's state names (continuing, a bookmark), which may no
// longer open and is then skipped with a notice. Every other fatal error
// ends the process as it always did. (The linter lays documents out inside
// one, to report a layout that would end the reader.)

// Runs step(context) as a recovery step on the calling thread. True when it
// returned; false when a fatal error was raised in it, with the message (cut
// to size - 1 bytes) in message. Steps nest; each catches its own.
bool Fatal_RunRecoverable(void (*step)(void* context), void* context, char* message, size_t size);

// As Fatal_RunRecoverable, but a fatal error in the step writes no line:
// for a tool that reports the message in its own form (the linter).
bool Fatal_RunRecoverableQuietly(void (*step)(void* context), void* context, char* message,
                                 size_t size);

// True while a recovery step runs on the calling thread and no pause holds.
bool Fatal_Recovering();

// While one lives, fatal errors on its thread end the process even inside a
// recovery step: for the failures that no page causes (a display that
// hands out rows of another length), which would fail again on every page.
class FatalRecoveryPause {
 public:
  FatalRecoveryPause();
  ~FatalRecoveryPause();
  FatalRecoveryPause(const FatalRecoveryPause&) = delete;
  FatalRecoveryPause& operator=(const FatalRecoveryPause&) = delete;

 private:
  void* saved_;
};
