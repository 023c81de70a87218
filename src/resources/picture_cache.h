// The picture cache: every picture a document names, loaded once per run
// and kept by its exact name until the viewer ends.
#pragma once

#include <cstdint>

// One record of the cache's list. A record holds a picture exactly when its
// next is not null; the last record is always empty.
struct CachedPicture {
  char* name;  // owned copy of the name, exactly as the document wrote it
  int32_t width;
  int32_t height;
  uint16_t* pixels;  // owned RGB555 pixels, 0 transparent
  CachedPicture* next;
};

// The record at which a walk from the first record stops: the filled record
// whose name equals name byte for byte, or else the empty last record (its
// next is null: the name is not cached).
CachedPicture* CacheFind(const char* name);

// Fills the empty last record with name and the picture LoadPicture gives,
// and appends a new empty record. Failures to load are fatal.
void CacheAddPicture(const char* name);

// A number that changes whenever records are released (FreePictureCache,
// PictureCache_Forget): a record found before is still the one of its name
// while the number stays the same. Adding a picture does not change it.
uint32_t PictureCache_Generation();

// Releases every cached picture; the cache is empty afterwards.
void FreePictureCache();

// Releases the records for whose name forget(name, context) is true and
// gives their number; the others keep their order. The next CacheFind of
// such a name misses, so the picture is loaded again: author mode's way to
// replace the pictures whose files changed.
int32_t PictureCache_Forget(bool (*forget)(const char* name, void* context), void* context);
