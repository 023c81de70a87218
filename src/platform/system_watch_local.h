// PLATFORM-LOCAL: how the memory backend's files tell its watches of a
// change, and name their folders; only the two memory backends use it.
#pragma once

#include <string>

// A file of the working folder (its full name there, as the memory files
// key it) was written and closed, stored, removed or renamed.
void SysWatchMemory_Note(const std::string& key);
// The working folder's files were replaced wholesale (another folder
// entered or left, every file removed): each watch tells that it lost track.
void SysWatchMemory_NoteAll();

// The name of a file or folder as the memory files key it: "./a", "a" and
// "a/" are one name; "" and "." the working folder ("").
std::string SysFilesMemory_Key(const char* name);
