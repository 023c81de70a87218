// The reader's one failure path, its allocator and its trace line.
#pragma once

#include <cstdint>

// Writes "\n ERROR <message> " to standard output, silences the sound
// library, shows the message in a box captioned "ERROR" and ends the process
// with exit code 0. Does not return.
[[noreturn]] void FatalError(const char* message);

// A zero-filled block of at least size bytes plus 8 more zero bytes; never
// null (an exhausted heap is fatal with "Alloc error !"). Released with
// FreeMemory.
void* AllocOrDie(int32_t size);

// Releases a block of AllocOrDie; null is accepted.
void FreeMemory(void* block);

// Writes the trace line "\n DEBUG: <text> " to standard output and flushes.
void DebugTrace(const char* text);
