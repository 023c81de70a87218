// The picture cache: a list of every picture documents have named, in the
// order they were loaded, ending in one empty record, and a map from each
// name to its record, so that a look-up does not walk the list.
#include "resources/picture_cache.h"

#include "base/fatal.h"
#include "resources/picture_load.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {
// The cache's own first record, empty from the start of the program; every
// further record is allocated. Lives for the whole run, as the pictures do.
CachedPicture g_pictureCache;
// The empty last record.
CachedPicture* g_lastRecord = &g_pictureCache;
// Moves on whenever records are released, so that whoever keeps records
// knows to find them again.
uint32_t g_generation = 0;

// The filled record of each name, the first one where a name was added
// twice. Never destroyed: the cache may be freed after the statics are.
std::unordered_map<std::string, CachedPicture*>& Records() {
  static auto* records = new std::unordered_map<std::string, CachedPicture*>;
  return *records;
}

void IndexRecords() {
  Records().clear();
  CachedPicture* c = &g_pictureCache;
  for (; c->next; c = c->next) Records().try_emplace(c->name, c);
  g_lastRecord = c;
}
}  // namespace

CachedPicture* CacheFind(const char* name) {
  // ORIGINAL: names are compared byte for byte, not as the archive does:
  // a name in other letter case gets a record (and a load) of its own.
  if (!name) return g_lastRecord;
  auto found = Records().find(name);
  return found != Records().end() ? found->second : g_lastRecord;
}

uint32_t PictureCache_Generation() { return g_generation; }

void CacheAddPicture(const char* name) {
  if (!name) name = "";
  CachedPicture* last = g_lastRecord;

  // DIVERGES(cache-load-before-link): the original linked a new empty
  // record and stored the name before loading the picture; a load that
  // failed ended the process, so nobody met the half-made record. In author
  // mode a failed picture returns to the reader, and that record would then
  // be found by name with no pixels and drawn; we load first, so a record
  // is filled completely or not at all.
  Picture picture;
  LoadPicture(name, &picture);
  size_t length = std::strlen(name);
  auto* copy = static_cast<char*>(AllocOrDie(static_cast<int32_t>(length)));
  std::memcpy(copy, name, length);  // AllocOrDie's zero bytes terminate it

  last->name = copy;
  last->width = picture.width;
  last->height = picture.height;
  last->pixels = picture.pixels;
  last->next = static_cast<CachedPicture*>(AllocOrDie(sizeof(CachedPicture)));
  g_lastRecord = last->next;
  Records().try_emplace(last->name, last);
}

void FreePictureCache() {
  CachedPicture* c = &g_pictureCache;
  while (c->next) {
    CachedPicture* next = c->next;
    Heap_Free(c->pixels);
    Heap_Free(c->name);
    if (c != &g_pictureCache) Heap_Free(c);
    c = next;
  }
  // The empty last record goes too, unless it is the cache's own.
  if (c != &g_pictureCache) Heap_Free(c);
  g_pictureCache = CachedPicture{};
  g_lastRecord = &g_pictureCache;
  Records().clear();
  g_generation++;
}

int32_t PictureCache_Forget(bool (*forget)(const char* name, void* context), void* context) {
  int32_t n = 0;
  // A forgotten record takes its successor's contents and the successor's
  // block goes: the same for the cache's own first record, which is
  // storage and cannot be unlinked. Every successor is an allocated block.
  CachedPicture* c = &g_pictureCache;
  while (c->next) {
    if (!forget(c->name, context)) {
      c = c->next;
      continue;
    }
    n++;
    CachedPicture* next = c->next;
    Heap_Free(c->pixels);
    Heap_Free(c->name);
    *c = *next;  // the successor moves up into this record's place
    Heap_Free(next);
  }
  if (n > 0) {
    IndexRecords();
    g_generation++;
  }
  return n;
}
