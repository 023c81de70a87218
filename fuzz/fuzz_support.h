// Shared by the fuzz targets: a working folder of their own, and the
// archive written into it from fuzz input. Both live in the memory system
// backend, so an input costs no disk access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Starts the process in a fresh, empty working folder (once per process).
void Fuzz_EnterScratchFolder();

// Writes bytes as tavrik.rs in the working folder, replacing the old file.
void Fuzz_WriteArchive(const uint8_t* data, size_t size);
