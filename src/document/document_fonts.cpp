// Making and remembering the fonts of one document.
#include "document/document_fonts.h"

#include "document/document.h"
#include "document/document_alloc.h"
#include "fonts/page_canvas.h"
#include "platform/text.h"
#include "shell/fatal.h"

#include <cstring>

namespace {

uint32_t HashRequest(const FontRequest& r) {
  // FNV-1a over the fields; the face is hashed up to its end.
  uint32_t h = 2166136261u;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; i++) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 16777619u;
    }
  };
  mix(uint32_t(r.height));
  mix(uint32_t(r.width));
  mix(uint32_t(r.weight));
  mix(uint32_t(r.italic));
  mix(uint32_t(r.underline));
  for (int i = 0; i < 32 && r.face[i]; i++) {
    h ^= uint8_t(r.face[i]);
    h *= 16777619u;
  }
  return h;
}

bool SameRequest(const FontRequest& a, const FontRequest& b) {
  return a.height == b.height && a.width == b.width && a.weight == b.weight &&
         a.italic == b.italic && a.underline == b.underline &&
         std::memcmp(a.face, b.face, sizeof a.face) == 0;
}

}  // namespace

void DocFonts_Init(DocFontTable* table, int32_t fontTags) {
  // At least twice the tags, so the table is never more than half full.
  uint32_t size = 8;
  while (size < uint32_t(fontTags) * 2u && size < (1u << 30)) size *= 2;
  table->slots = static_cast<MadeFont*>(AllocArrayOrDie(size, sizeof(MadeFont)));
  table->mask = size - 1;
}

void DocFonts_Free(DocFontTable* table) {
  if (table->slots) {
    for (uint32_t i = 0; i <= table->mask; i++) FreeMemory(table->slots[i].widths);
  }
  FreeMemory(table->slots);
  table->slots = nullptr;
  table->mask = 0;
}

const MadeFont* DocFonts_Make(DocFontTable* table, Document* doc, const FontRequest& request) {
  uint32_t i = HashRequest(request) & table->mask;
  while (table->slots[i].used) {
    if (SameRequest(table->slots[i].request, request)) return &table->slots[i];
    i = (i + 1) & table->mask;
  }
  MadeFont* slot = &table->slots[i];
  slot->used = true;
  slot->request = request;
  slot->font = Text_CreateFont(request.height, request.width, request.weight, request.italic,
                               request.underline, request.face);
  if (slot->font) {
    doc->fonts[doc->fontCount++] = slot->font;
    slot->widths = static_cast<int32_t*>(AllocOrDie(256 * sizeof(int32_t)));
    Text_SelectFont(compatible_hdc, slot->font);
    Text_GetCharWidths(compatible_hdc, 0, 255, slot->widths);
  }
  return slot;
}
