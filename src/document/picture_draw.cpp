// DrawPictures: the document's pictures from the cache, through BlitSprite;
// and the same for a parsed document from an index of its icons.
#include "document/picture_draw.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document_alloc.h"
#include "document/document_links.h"
#include "resources/picture_cache.h"
#include "resources/sprite.h"

#include <algorithm>

namespace {

int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The cached record of name, loaded when it is not cached yet; null when the
// cache still has none afterwards.
const CachedPicture* Cached(const char* name) {
  CachedPicture* c = CacheFind(name);
  if (!c->next) {
    CacheAddPicture(name);
    if (!c->next) return nullptr;
  }
  return c;
}

}  // namespace

namespace {

// Where an entry's pictures come from: the cache's list, looked up by name
// (the plain walk), or an icon's slot of the index.
struct IconPictures {
  CachedPicture** picture = nullptr;  // kept records, or null to look up
  CachedPicture** hover = nullptr;
};

// A picture of the entry: the kept record when there is one, else looked up
// (and loaded) and kept; null when the cache has none.
const CachedPicture* Resolve(const char* name, CachedPicture** kept) {
  if (kept && *kept) return *kept;
  const CachedPicture* c = Cached(name);
  if (kept && c) *kept = const_cast<CachedPicture*>(c);
  return c;
}

// One entry, as the frame's walk draws it; false when the cache has no
// record for one of its pictures (the rest of the list is not drawn).
bool DrawEntry(Picture target, int32_t top, int64_t bottom, const IconEntry* e, int32_t scroll,
               IconPictures kept) {
  const char* name = e->picture;
  CachedPicture** keep = kept.picture;
  bool hovered = false;
  for (;;) {
    const CachedPicture* c = Resolve(name, keep);
    if (!c) return false;
    int32_t ys = Clamp32(int64_t(e->y) - scroll + top);
    int64_t ye = int64_t(ys) + c->height;
    if (ye > bottom + e->lineHeight) ye = bottom + e->lineHeight;
    int32_t ye32 = Clamp32(ye);
    if (!hovered && e->hoverPicture) {
      // Unsigned, as the pointer is: a picture that starts above the
      // screen is never hovered.
      // ORIGINAL: pictures test the live pointer and buttons of InputState,
      // where the rows and the panel use the frame's copy (g_pointerX and
      // g_pointerY), so a pointer that moves during a frame can hover a
      // picture and a row at two places. Kept: the pictures' hover and
      // click are the original's to the pixel.
      uint32_t mx = InputState.mouseX, my = InputState.mouseY;
      uint32_t x = uint32_t(e->x), right = x + uint32_t(c->width);
      if (x < mx && mx < right && uint32_t(ys) < my && my < uint32_t(ye32)) {
        hovered = true;
        name = e->hoverPicture;
        keep = kept.hover;
        if (InputState.buttons == MK_LBUTTON) {
          PerformLinkAction(e->target);
          InputState.buttons = 0;  // the click is consumed
          Input_TakePress();
        }
        continue;  // the hover picture's own size from here on
      }
    }
    Picture source{c->width, c->height, c->pixels};
    BlitSprite(source, target, e->x, ys, Clamp32(int64_t(e->x) + c->width), ye32, top);
    return true;
  }
}

}  // namespace

void DrawPictures(Picture target, int32_t top, int32_t height, const IconEntry* first,
                  int32_t scroll) {
  int64_t bottom = int64_t(top) + height;
  for (const IconEntry* e = first; e && e->next; e = e->next)
    if (!DrawEntry(target, top, bottom, e, scroll, {})) return;
}

// --- The index of a document's icons -------------------------------------------

struct IconSlot {
  const IconEntry* entry;
  CachedPicture* picture;  // the records found, null until found
  CachedPicture* hover;
};

struct IconIndex {
  IconSlot* slots;  // in list order; an AllocOrDie block
  size_t count;
  bool topToBottom;     // no entry above the one before it
  int64_t deepestLine;  // the largest lineHeight of an entry
  int64_t tallest;      // the tallest picture of an entry (not hover); -1 while not known
  uint32_t generation;  // of the cache when the records were found
};

namespace {

IconIndex* MakeIndex(const Document* doc) {
  size_t count = 0;
  for (const IconEntry* e = doc->icons; e && e->next; e = e->next) count++;
  auto* index = static_cast<IconIndex*>(AllocOrDie(sizeof(IconIndex)));
  index->slots = static_cast<IconSlot*>(Document_AllocArray(int64_t(count), sizeof(IconSlot)));
  index->count = count;
  index->topToBottom = true;
  index->deepestLine = 0;
  index->tallest = -1;
  index->generation = PictureCache_Generation();
  size_t i = 0;
  for (const IconEntry* e = doc->icons; e && e->next; e = e->next, i++) {
    if (i > 0 && e->y < index->slots[i - 1].entry->y) index->topToBottom = false;
    if (i == 0 || e->lineHeight > index->deepestLine) index->deepestLine = e->lineHeight;
    index->slots[i] = {e, nullptr, nullptr};
  }
  return index;
}

// The tallest of the entries' pictures, once all of them are in the cache
// (they are after the parse preloaded them): an entry that starts above the
// screen is never hovered, so it shows its own picture or nothing, and
// nothing when that ends above the text area. -1 while one is not cached
// (the walk would load it, and its size is not known); hover pictures are
// found only when hovered, as the walk finds them.
int64_t Tallest(IconIndex* index) {
  if (index->tallest >= 0) return index->tallest;
  int64_t tallest = 0;
  for (size_t i = 0; i < index->count; i++) {
    IconSlot& s = index->slots[i];
    if (!s.picture) {
      CachedPicture* c = CacheFind(s.entry->picture);
      if (!c->next) return -1;
      s.picture = c;
    }
    tallest = std::max<int64_t>(tallest, s.picture->height);
  }
  return index->tallest = tallest;
}

}  // namespace

void Document_FreeIconIndex(Document* doc) {
  if (doc->iconIndex) Heap_Free(doc->iconIndex->slots);
  Heap_Free(doc->iconIndex);
  doc->iconIndex = nullptr;
}

void DrawDocumentPictures(Picture target, int32_t top, int32_t height, Document* doc,
                          int32_t scroll) {
  if (!doc->iconIndex) doc->iconIndex = MakeIndex(doc);
  IconIndex* index = doc->iconIndex;
  if (index->generation != PictureCache_Generation()) {
    // Records were released: each picture is found again as it is drawn.
    for (size_t i = 0; i < index->count; i++)
      index->slots[i].picture = index->slots[i].hover = nullptr;
    index->tallest = -1;
    index->generation = PictureCache_Generation();
  }
  IconSlot* begin = index->slots;
  IconSlot* end = index->slots + index->count;
  int64_t bottom = int64_t(top) + height;
  // Entries are passed over only while every picture is cached: then the
  // walk would load nothing for them either.
  int64_t tallest = index->topToBottom && top >= 0 ? Tallest(index) : -1;
  if (tallest >= 0) {
    // An entry whose screen top is at or below bottom + its lineHeight
    // draws no row and cannot be hovered; nor can any later one. One whose
    // screen top lies more than the tallest picture above the screen shows
    // nothing and cannot be hovered either.
    auto screenTop = [&](const IconSlot& s) { return int64_t(s.entry->y) - scroll + top; };
    int64_t limit = bottom + index->deepestLine;
    end = std::partition_point(begin, end, [&](const IconSlot& s) { return screenTop(s) < limit; });
    begin = std::partition_point(begin, end,
                                 [&](const IconSlot& s) { return screenTop(s) < -tallest; });
  }
  for (IconSlot* s = begin; s < end; s++)
    if (!DrawEntry(target, top, bottom, s->entry, scroll, {&s->picture, &s->hover})) return;
}
