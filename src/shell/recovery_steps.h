// Reading and parsing a page as recovery steps: author mode's pages and the
// pages an earlier run's state names may fail, and a failure there writes
// its error line and comes back as false instead of ending the reader.
#pragma once

#include <cstddef>
#include <cstdint>

struct Document;

// Reads the file name of the magazine into *bytes (a block of AllocOrDie's
// that the caller frees) and *length. False when reading it was a fatal
// error, with its message in message (cut to size - 1 bytes).
bool Recovery_Load(const char* name, uint8_t** bytes, int32_t* length, char* message, size_t size);

// Parses the document name into doc. False when the parse was a fatal
// error, with its message; doc then holds what the parse left.
bool Recovery_Parse(Document* doc, const char* name, char* message, size_t size);
