// Shared by the fuzz targets: a working folder of their own, and the
// archive written into it from fuzz input. Both live in the memory system
// backend, so an input costs no disk access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/archive_pack.h"

// Starts the process in a fresh, empty working folder (once per process).
void Fuzz_EnterScratchFolder();

// Writes bytes as tavrik.rs in the working folder, replacing the old file.
void Fuzz_WriteArchive(const uint8_t* data, size_t size);

// The world a document needs, made once per process: the working folder,
// code page 437, the page canvas and the bitmap font, and an archive of
// the fixed entries (the font "DATA/font1.fnt" and two small pictures,
// "a.gif" and "b.gif", for ICON tags). Gives those entries, to which a
// target adds its document before it writes the archive.
const std::vector<ResPackEntry>& Fuzz_EnterDocumentWorld();
