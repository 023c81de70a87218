// PLATFORM-LOCAL: how the memory backend's files tell its watches of a
// change; only the two memory backends use it.
#pragma once

#include <string>

// A file of the working folder (its full name there, as the memory files
// key it) was written and closed, stored, removed or renamed.
void SysWatchMemory_Note(const std::string& key);
