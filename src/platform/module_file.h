// A module file as the sound library reads one, for the library itself and
// for the tools that must judge a magazine's tunes as the reader would (the
// web edition, the linter): a regular file of 1 byte to 64 MiB that
// libopenmpt takes. Both backends share it; nothing here opens a device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum ModuleFileResult {
  MODULE_FILE_OK,
  MODULE_FILE_MISSING,      // nothing of that name
  MODULE_FILE_NOT_REGULAR,  // a folder, a pipe, a device, ...
  MODULE_FILE_SIZE,         // empty, or larger than 64 MiB
  MODULE_FILE_UNREADABLE,   // there, but it could not be read whole
  MODULE_FILE_NOT_A_MODULE  // read, but libopenmpt does not take it
};

// Reads path into *bytes when it is a regular file of 1 byte to 64 MiB;
// never opens anything else, so nothing can block. MODULE_FILE_OK or why not.
ModuleFileResult ModuleFile_Read(const std::string& path, std::vector<uint8_t>* bytes);

// ModuleFile_Read, then a parse by libopenmpt: MODULE_FILE_OK when the sound
// library would load the file. *why, when given, gets a sentence on a
// failure ("is not a regular file", "is 70 MiB, over the 64 MiB a module
// may have", ...).
ModuleFileResult ModuleFile_Check(const std::string& path, std::string* why = nullptr);
