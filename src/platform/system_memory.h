// Controls of the in-memory system service, for tests, benchmarks and fuzz
// targets. The clock is virtual: Sys_Sleep advances it at once and every read
// moves it on by one millisecond, so that busy waits end. Message boxes and
// addresses are recorded; Sys_ExitProcess throws SysProcessExit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Thrown by Sys_ExitProcess in this backend.
struct SysProcessExit {
  int code;
};

struct SysMessageBoxRecord {
  std::string caption;
  std::string text;
};

// Forgets the recorded boxes and addresses and sets the clock back to 0.
void SysMemory_Reset();

uint32_t SysMemory_Now();  // the clock, without moving it
// How far every read of the clock moves it on: 1 ms unless changed (back to
// 1 on a reset). A large step stands for a machine too slow to keep pace.
void SysMemory_SetClockStep(uint32_t ms);
void SysMemory_SetNow(uint32_t ms);
uint64_t SysMemory_TotalSlept();  // milliseconds slept since the reset

std::vector<SysMessageBoxRecord> SysMemory_MessageBoxes();
// Called while a box is "up", after it was recorded: stands for whatever the
// box's own message handling does, such as answering it or failing.
void SysMemory_SetMessageBoxHook(std::function<void()> hook);
// The addresses opened, as handed to the desktop; refused ones are not here.
std::vector<std::string> SysMemory_OpenedAddresses();
void SysMemory_SetOpenAddressResult(bool ok);

// What Sys_HasTerminal says: true (a terminal) unless set, and after a
// reset; false stands for a program started from the desktop.
void SysMemory_SetTerminal(bool terminal);

// While set, Sys_HeapAlloc gives null whenever fail(size) is true, as an
// exhausted heap would; SysMemory_Reset or a null fail clears it.
void SysMemory_SetHeapFailure(std::function<bool(size_t size)> fail);

// Heap blocks handed out and not yet released.
size_t SysMemory_LiveBlocks();

// A heap that has no block larger than bytes: Sys_HeapAlloc gives null for
// a bigger request, as a heap that has run out does. 0 (the default after
// start-up) lifts the limit; SysMemory_Reset leaves it as it is.
void SysMemory_SetHeapLimit(size_t bytes);

// --- Files held in memory ----------------------------------------------------
// The files the reader opens by name in this backend, and the folders they
// stand in. Names are compared exactly, with a leading "./" dropped. As on
// a disk, a file is created only in a folder that exists (the working
// folder always does). SysMemory_Reset leaves the files as they are.

// Stores name with bytes, replacing a file of that name; the folders of the
// name are made as needed.
void SysMemory_PutFile(const std::string& name, const std::vector<uint8_t>& bytes);
// Makes name something that is no regular file, in place of a file of that
// name: a pipe or a device, which the real backend would refuse to open
// (and which would block a reader that opened it as the original did).
// Sys_FileOpen refuses it for reading and writing, Sys_FileExists and
// Sys_ListFiles do not see it, Sys_FileRemove does not remove it; a rename
// onto it replaces it.
void SysMemory_PutSpecial(const std::string& name);
// The bytes of name, or nothing when there is no such file.
std::optional<std::vector<uint8_t>> SysMemory_GetFile(const std::string& name);
std::vector<std::string> SysMemory_FileNames();  // in name order
size_t SysMemory_OpenFiles();                    // opened and not yet closed, in every folder
uint64_t SysMemory_Listings();  // Sys_ListFiles calls since the start, each a walk of a tree
std::vector<std::string> SysMemory_FolderNames();  // in name order
// Removes every file and folder and gives the disk back its unlimited room.
void SysMemory_RemoveAllFiles();
// Sets the working folder's files and folders aside and starts in a fresh,
// empty one with unlimited room, as a test that makes a new folder current
// does; SysMemory_LeaveFolder drops it and gives the one before back.
// Calls nest.
void SysMemory_EnterFreshFolder();
void SysMemory_LeaveFolder();
// How many bytes writes may still add to the files in all; a write past it
// is accepted but its bytes are lost and the file's close reports failure,
// as a full disk does to a buffered stream. SIZE_MAX (the default) for no
// limit.
void SysMemory_SetDiskFree(size_t bytes);
// A working folder (and everything below it) that the reader may read but
// not change, as a folder without the right to write: no file is created,
// written, renamed or removed there, no folder made. SysMemory_PutFile
// still stores files. A fresh folder is writable.
void SysMemory_SetReadOnly(bool readOnly);
// Called after every Sys_FileWrite, with the name the file was opened by,
// until set to null: a look at the files in the middle of a write, where a
// process killed then would leave them.
void SysMemory_SetWriteHook(std::function<void(const std::string& name)> hook);

// --- Threads ----------------------------------------------------------------
// A thread of Sys_CreateThread that ends the process (Sys_ExitProcess, as a
// fatal error does) ends there; from then on the process counts as ended:
// the window service's message loop on the main thread ends it too, and
// threads still running stop at their next call of the clock, a sleep or a
// display flip, as a real exit stops every thread. SysMemory_CatchExit
// starts each run with the process not ended.

// True once the process ended, with the exit code.
bool SysMemory_ProcessEnded(int* code);
// Ends the calling thread (throws SysProcessExit) when it was made by
// Sys_CreateThread and the process has ended; for the memory backends'
// calls that a running thread makes often.
void SysMemory_StopThreadIfEnded();
// Waits for every thread made and not yet joined, after a run.
void SysMemory_JoinThreads();
// While set, Sys_CreateThread makes no thread and gives null, as a system
// out of threads does. Cleared by SysMemory_Reset.
void SysMemory_SetThreadCreationFails(bool fails);

struct SysExitOutcome {
  bool exited = false;  // fn ended the process
  int code = 0;         // its exit code
};

// Runs fn and catches the end of the process. When fn ends it, the heap
// blocks taken during fn are owned by nobody, as at a real exit: by default
// they stay allocated (the reader's globals may still point into them) and
// are not reported as leaks; with freeBlocks they are released, for callers
// that know no global state keeps them (a fuzz target running millions of
// inputs).
SysExitOutcome SysMemory_CatchExit(const std::function<void()>& fn, bool freeBlocks = false);
