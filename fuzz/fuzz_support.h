// Shared by the fuzz targets: a private working folder for the process, and
// the archive written into it from fuzz input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes a fresh folder under the temporary directory the current one (once
// per process) and removes it again at exit.
void Fuzz_EnterScratchFolder();

// Writes bytes as tavrik.rs in the current folder, replacing the old file.
void Fuzz_WriteArchive(const uint8_t* data, size_t size);
