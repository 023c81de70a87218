// Reading a whole input file for the authors' tools: only a regular file,
// opened without blocking, no larger than a limit, and a message that names
// the file when it cannot be had. A folder, a pipe, a device such as
// /dev/zero or a file that grows past the limit is refused before it can
// block a tool or take its memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most a tool reads of one input file unless it says otherwise: far
// more than any magazine's archive, picture or font holds.
constexpr uint64_t kToolFileLimit = uint64_t(256) << 20;

enum ToolFileResult {
  TOOL_FILE_OK,
  TOOL_FILE_MISSING,      // no such file (or a folder on its path is missing)
  TOOL_FILE_FOLDER,       // a folder, not a file
  TOOL_FILE_NOT_REGULAR,  // a pipe, a device, a socket
  TOOL_FILE_TOO_LARGE,    // larger than the limit
  TOOL_FILE_UNREADABLE,   // there, but it could not be opened or read whole
};

// Reads path whole into *bytes when it is a regular file of at most limit
// bytes. On failure *error (when given) is one line that starts with the
// path: "PATH: is a folder, not a file", "PATH: is 300 MiB, more than the
// 256 MiB this tool reads", ...
ToolFileResult ToolFile_Read(const std::string& path, std::vector<uint8_t>* bytes,
                             std::string* error = nullptr, uint64_t limit = kToolFileLimit);

// A size as people read it: "300 MiB", "12 KiB", "17 bytes".
std::string ToolFile_SizeText(uint64_t bytes);
