// The resource archive "tavrik.rs" and its in-memory files.
//
// The archive is a plain run of entries from offset 0 to the end of the file:
// a 268-byte header (magic 0x666, a 260-byte NUL-terminated name, a 32-bit
// size, all little-endian) and then the entry's data. Every failure here is
// fatal.
#pragma once

#include <cstdint>
#include "base/magazine.h"

constexpr uint32_t kResMagic = 0x666;
constexpr int kResHeaderSize = 268;
constexpr int kResNameOffset = 4;  // the name field follows the magic
constexpr int kResNameSize = 260;
constexpr int kResSizeOffset = kResNameOffset + kResNameSize;  // the size field, 264
static_assert(kResSizeOffset + 4 == kResHeaderSize);

// One archive entry held wholly in memory with a read position.
struct MemFile {
  uint8_t* data;  // size bytes plus 8 zero bytes; owned
  int32_t pos;    // read position from the start of the entry
  int32_t size;   // the entry's length
};

// Finds the first entry whose stored name equals name, or name with every
// '/' turned into '\', comparing with A-Z folded to a-z. The mode is ignored:
// entries come byte for byte. Never returns null.
MemFile* ResOpen(const char* name, const char* mode);

// Copies up to elementSize * count bytes from the read position; returns the
// number of whole elements copied (a trailing part is copied, not counted).
int32_t ResRead(void* buffer, int32_t elementSize, int32_t count, MemFile* file);

int32_t ResTell(MemFile* file);                                  // pos, -1 without a file
int32_t ResSeek(MemFile* file, int32_t offset, int32_t origin);  // 0 or -1
int32_t ResLength(MemFile* file);                                // size, -1 without a file
int32_t ResClose(MemFile* file);                                 // 0, -1 without a file

// Reads a whole entry into a new AllocOrDie block followed by 8 zero bytes;
// *length gets the entry's size. The caller frees it with Heap_Free.
uint8_t* LoadBinary(const char* name, int32_t* length);

// --- Author mode: a folder tree in place of the archive ---------------------

// From now on ResOpen reads the files below folder instead of tavrik.rs:
// each is the entry named by its path below folder (with '/'), in the order
// "tavrik-pack create" stores them (byte order of those paths), so a name
// finds what it would find in the archive packed from that tree, by the same
// rules. Files written, added or removed meanwhile count at once: the tree
// is walked once and then followed by a watch on it (without a watch on
// this system it is walked again at every open). A path too long for an
// entry name (259 bytes) is no entry. The failures keep the archive's messages: a folder
// that cannot be read is "CANNOT OPEN RESOURCE", a name that finds no file
// (or one that can no longer be opened) "FILE NOT FOUND / FORMAT ERROR", a
// file that cannot be read whole "RES CORRUPTED".
void Res_UseFolder(const char* folder);
// Back to tavrik.rs in the working folder, as at start.
void Res_UseArchive();
// True when the tree of Res_UseFolder is watched, so that changes to it
// are seen without walking it; false without a watch on this system.
bool Res_FolderWatched();
// Calls visit(name, context) for each file of the tree that changed since
// the last call (or since Res_UseFolder), name relative to the tree; a
// null name when the watch lost track and anything may have changed.
// visit may be null, to forget them. Gives the number of calls.
int32_t Res_FolderChanges(void (*visit)(const char* name, void* context), void* context);
// True when ResOpen would find an entry for name now; never fatal.
bool Res_Exists(const char* name);

// The name the last ResOpen was asked for (cut to 259 bytes), with the
// number of ResOpen calls so far in *requests and in *served whether that
// last one returned a file (either may be null): what the reader was
// reading when a fatal error came, and whether the open itself failed.
const char* Res_LastRequest(uint32_t* requests, bool* served);
