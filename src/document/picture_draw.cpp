// DrawPictures: the document's pictures from the cache, through BlitSprite.
#include "document/picture_draw.h"

#include "base/input.h"
#include "document/document_links.h"
#include "resources/picture_cache.h"
#include "resources/sprite.h"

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

void DrawPictures(Picture target, int32_t top, int32_t height, const IconEntry* first,
                  int32_t scroll) {
  int64_t bottom = int64_t(top) + height;
  for (const IconEntry* e = first; e && e->next; e = e->next) {
    const char* name = e->picture;
    bool hovered = false;
    for (;;) {
      const CachedPicture* c = Cached(name);
      if (!c) return;
      int32_t ys = Clamp32(int64_t(e->y) - scroll + top);
      int64_t ye = int64_t(ys) + c->height;
      if (ye > bottom + e->lineHeight) ye = bottom + e->lineHeight;
      int32_t ye32 = Clamp32(ye);
      if (!hovered && e->hoverPicture) {
        // Unsigned, as the pointer is: a picture that starts above the
        // screen is never hovered.
        uint32_t mx = InputState.mouseX, my = InputState.mouseY;
        uint32_t x = uint32_t(e->x), right = x + uint32_t(c->width);
        if (x < mx && mx < right && uint32_t(ys) < my && my < uint32_t(ye32)) {
          hovered = true;
          name = e->hoverPicture;
          if (InputState.buttons == MK_LBUTTON) {
            PerformLinkAction(e->target);
            InputState.buttons = 0;  // the click is consumed
          }
          continue;  // the hover picture's own size from here on
        }
      }
      Picture source{c->width, c->height, c->pixels};
      BlitSprite(source, target, e->x, ys, Clamp32(int64_t(e->x) + c->width), ye32, top);
      break;
    }
  }
}
