// The system service's watch on a folder tree: which of its files another
// program (an editor, a picture tool, a copy) wrote, made, removed or renamed,
// for the reader's author mode, which shows a page again when its files
// change.
//
// Backends: system_watch_real.cpp (inotify on Linux; a system without it
// gets no watch, and another system's calls replace that file alone) and
// system_watch_memory.cpp, which sees the changes made to the memory
// backend's files (system_memory.h) without a disk.
#pragma once

#include <cstdint>

struct SysWatch;  // a watch on one folder tree

// Starts watching every file below folder, in its subfolders too (also
// those made later). Null when the system cannot watch it (no such folder,
// or no watching on this system).
SysWatch* Sys_WatchFolder(const char* folder);

// Calls visit(name, context) for each file changed since the watch began or
// since the last call: written and closed, made, removed, or renamed (its
// old and its new name), name relative to the folder with '/' between the
// parts. A null name means that the system lost track of some changes (too
// many at once, a whole folder moved away): anything may have changed. The
// same file may come more than once. Gives the number of calls. Never waits,
// and costs one look at a ready descriptor when nothing changed, so it may
// be asked every frame.
int32_t Sys_WatchChanges(SysWatch* watch, void (*visit)(const char* name, void* context),
                         void* context);

// Ends the watch; null is accepted.
void Sys_WatchClose(SysWatch* watch);
