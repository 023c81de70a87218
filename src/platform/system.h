// The system service: the process clock, sleeping, the local heap, message
// boxes, web and mail addresses, and the end of the process.
//
// Two backends: system_real.cpp (SDL and the C++ library) for the program,
// system_memory.cpp for tests, whose clock is virtual and whose message boxes,
// addresses and process exit are recorded (see system_memory.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Milliseconds since the process started. Wraps after 49 days, as the
// original's clock did; callers compare differences.
uint32_t Sys_Milliseconds();

// Blocks the calling thread for at least ms milliseconds.
void Sys_Sleep(uint32_t ms);

// A zero-filled block of n bytes from the process heap, or null when the heap
// has none. Released with Sys_HeapFree; null is accepted there.
void* Sys_HeapAlloc(size_t n);
void Sys_HeapFree(void* block);

// A modal message box with one OK button, owned by the reader's window when
// it has one; returns when the reader has closed it. Without a display the
// text goes to standard error instead.
void Sys_MessageBox(const char* text, const char* caption);

// Hands a web ("http://...") or mail ("mailto:...") address to the desktop.
// Never goes through a shell. Returns false when the desktop refused it.
bool Sys_OpenAddress(const char* address);

// Ends the process at once with the given exit code, after flushing standard
// output; nothing else is released. The memory backend throws SysProcessExit
// instead, so that a test can watch a fatal end without forking.
[[noreturn]] void Sys_ExitProcess(int code);
