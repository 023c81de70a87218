// The system service: the process clock, sleeping, the local heap, message
// boxes, web and mail addresses, files, and the end of the process.
//
// Two backends: system_real.cpp (SDL and the C++ library) for the program,
// system_memory.cpp for tests, whose clock is virtual and whose message boxes,
// addresses and process exit are recorded (see system_memory.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Milliseconds since the process started.
// ORIGINAL: wraps after 49 days, as the original's clock did; callers
// compare differences.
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

// True when the program has a terminal to write to: its standard input or
// its standard error is one. False when it was started from the desktop,
// where a message on standard error is seen by no one.
bool Sys_HasTerminal();

// Hands a web ("http://...") or mail ("mailto:...") address to the desktop.
// Never goes through a shell. Returns false when the desktop refused it, and
// without opening anything when Sys_IsOpenableAddress refuses it; a bare
// "www." address is opened as "http://www...".
bool Sys_OpenAddress(const char* address);

// True for the addresses Sys_OpenAddress hands on: "http://", "https://" or
// "ftp://" (any letter case) followed by a host, a bare "www." address, or
// "mailto:" followed by name@host. Everything else is refused: paths,
// "file:", "javascript:", any other scheme, and any byte that is a control
// byte or outside ASCII.
bool Sys_IsOpenableAddress(const char* address);

// --- Files -------------------------------------------------------------------
// The reader's own files by name, relative to the working folder or
// absolute: the archive, the configuration, the exports. The real backend
// uses the C library and POSIX; the memory backend holds files in memory, so
// that tests and fuzz targets need no disk (system_memory.h).

struct SysFile;  // an open file with a position

enum SysFileMode {
  SYS_FILE_READ,    // an existing file, read from its start
  SYS_FILE_WRITE,   // created, or emptied when it exists, written from its start
  SYS_FILE_CREATE,  // a new file, written from its start; refused when the name is taken
};

enum SysSeekOrigin { SYS_SEEK_SET, SYS_SEEK_CUR, SYS_SEEK_END };

// Opens name; null when it cannot be opened (missing, no right, no room
// to create it, no folder to create it in, or taken for SYS_FILE_CREATE)
// and when it is no regular file (a folder, a pipe, a device, a socket):
// only regular files are read, a link to one counts, and the open never
// waits for anything. SYS_FILE_WRITE also takes a character device such
// as /dev/null, which never makes a writer wait. Deciding that a name is free and taking
// it is one step, so two writers never both get it.
SysFile* Sys_FileOpen(const char* name, SysFileMode mode);
// Copies up to bytes bytes from the position and moves it on; gives the
// number copied, fewer at the end of the file or on a read error.
size_t Sys_FileRead(SysFile* file, void* buffer, size_t bytes);
// Writes bytes at the position and moves it on; gives the number accepted,
// fewer when the disk is full. Data may be buffered until Sys_FileClose.
size_t Sys_FileWrite(SysFile* file, const void* buffer, size_t bytes);
// Moves the position as fseek does; false (and the position unchanged) when
// the result would be negative or the file cannot seek.
bool Sys_FileSeek(SysFile* file, int64_t offset, SysSeekOrigin origin);
int64_t Sys_FileTell(SysFile* file);
// Closes file. False when what was written could not all be kept (a full
// disk found on the last flush): the file's content is then not what was
// written. Null is accepted and gives true.
bool Sys_FileClose(SysFile* file);

struct SysFileInfo {
  int64_t size;
  // Equal for two looks at the same, unchanged file; different once the
  // file was replaced or written in between.
  uint64_t identity[4];
};
// What an open file is now; false when the system cannot tell.
bool Sys_FileGetInfo(SysFile* file, SysFileInfo* info);
// True when name is a regular file (or a link to one).
bool Sys_FileExists(const char* name);
// True when anything has the name: a file, a folder, a pipe, a device, a
// link (to anything or to nothing).
bool Sys_NameTaken(const char* name);
// Removes the file name; false when there was none, it is no regular file
// (a folder, a device, a link) or it cannot go.
bool Sys_FileRemove(const char* name);
// Gives the file from the name to, replacing a file named to in one step:
// whatever happens, to names the old file or the new one, whole.
bool Sys_FileRename(const char* from, const char* to);
// Gives the file from the name to only when to is free, in one step with
// the check: false, and nothing changed, when to is taken (by anything).
bool Sys_FileRenameNew(const char* from, const char* to);

// Why the calling thread's last file call above failed, in a few words
// ("the disk is full", "no right to write there", "it is no regular
// file", ...); empty before any failure. Valid until the thread's next
// failing call.
const char* Sys_FileError();

// Opens name below folder for writing (SYS_FILE_WRITE or SYS_FILE_CREATE)
// as Sys_FileOpen does, making the folders of name that are missing, but
// never through a symbolic link: neither a folder part of name nor the
// file itself may be one (folder itself may). Null when it cannot be
// opened; *link (when given) then says whether a link stood in the way.
SysFile* Sys_FileOpenBelow(const char* folder, const char* name, SysFileMode mode, bool* link);
// True when a part of name below folder, the last one included, is a
// symbolic link (to anything, or to nothing).
bool Sys_LinkBelow(const char* folder, const char* name);

// Folders: names are separated by '/'. A file can be created only in a
// folder that exists; "" and "." are the working folder.
bool Sys_FolderExists(const char* name);
// Makes the folder and every missing folder above it; true when name is a
// folder afterwards, false when a file stands in the way or the system
// refuses.
bool Sys_MakeFolder(const char* name);
// Calls visit with the name of every file below folder, in its subfolders
// too, relative to folder with '/' between the parts, in no promised order.
// False when folder is no folder or cannot be read to the end (the names
// given so far were real).
bool Sys_ListFiles(const char* folder, void (*visit)(const char* name, void* context),
                   void* context);

// --- Threads -------------------------------------------------------------------

struct SysThread;  // a thread of the process

// Starts fn(parameter) on a new thread at the normal priority; null when no
// thread can be made.
SysThread* Sys_CreateThread(void (*fn)(void* parameter), void* parameter);
// Waits until the thread's function has returned, then releases the
// thread; null is accepted.
void Sys_JoinThread(SysThread* thread);

// Ends the process at once with the given exit code, after flushing standard
// output; nothing else is released. The memory backend throws SysProcessExit
// instead, so that a test can watch a fatal end without forking.
[[noreturn]] void Sys_ExitProcess(int code);
