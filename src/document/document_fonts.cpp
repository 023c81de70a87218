// Making and remembering the fonts of one document.
#include "document/document_fonts.h"

#include "base/fatal.h"
#include "document/document.h"
#include "document/document_alloc.h"
#include "fonts/page_canvas.h"
#include "platform/text.h"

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

// Advance widths measured for earlier fonts, by what the font was made from
// and the code page its bytes were read in. The text service gives the same
// widths for the same request every time, and measuring 256 glyphs is most
// of the cost of a new font; documents name the same few styles again and
// again, so each is measured once per run. Fixed in size: beyond it, fonts
// are simply measured.
struct KnownWidths {
  FontRequest request;
  int32_t codePage;
  int32_t widths[256];
};
constexpr int kKnownWidthsMax = 64;
KnownWidths g_knownWidths[kKnownWidthsMax];
int g_knownWidthsCount = 0;

void MeasureFont(TextFont* font, const FontRequest& request, int32_t* widths) {
  int32_t codePage = Text_CodePage();
  for (int i = 0; i < g_knownWidthsCount; i++) {
    const KnownWidths& k = g_knownWidths[i];
    if (k.codePage == codePage && SameRequest(k.request, request)) {
      std::memcpy(widths, k.widths, sizeof k.widths);
      return;
    }
  }
  Text_SelectFont(compatible_hdc, font);
  Text_GetCharWidths(compatible_hdc, 0, 255, widths);
  if (g_knownWidthsCount < kKnownWidthsMax) {
    KnownWidths& k = g_knownWidths[g_knownWidthsCount++];
    k.request = request;
    k.codePage = codePage;
    std::memcpy(k.widths, widths, sizeof k.widths);
  }
}

}  // namespace

void DocFonts_ForgetWidths() { g_knownWidthsCount = 0; }

void DocFonts_Init(DocFontTable* table, int32_t fontTags) {
  // At least twice the tags, so the table is never more than half full.
  uint32_t size = 8;
  while (size < uint32_t(fontTags) * 2u && size < (1u << 30)) size *= 2;
  table->slots = static_cast<MadeFont*>(Document_AllocArray(size, sizeof(MadeFont)));
  table->mask = size - 1;
}

void DocFonts_Free(DocFontTable* table) {
  if (table->slots) {
    for (uint32_t i = 0; i <= table->mask; i++) Heap_Free(table->slots[i].widths);
  }
  Heap_Free(table->slots);
  table->slots = nullptr;
  table->mask = 0;
}

// DIVERGES(fonts-made-once-per-request): the original made and measured a
// new font at every font tag, so an article that switches styles thousands
// of times made thousands of fonts; one font per distinct request per
// document is made here, each deleted once. The widths are the same; a
// repeated style gets the same handle back.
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
    MeasureFont(slot->font, request, slot->widths);
  }
  return slot;
}
