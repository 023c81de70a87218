// Making and remembering the fonts of one document.
#include "document/document_fonts.h"

#include "base/fatal.h"
#include "document/document.h"
#include "document/document_alloc.h"
#include "fonts/page_canvas.h"
#include "platform/text.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr uint32_t kFirstSize = 16;

uint32_t HashKey(const FontKey& k) {
  // FNV-1a over the fields.
  uint32_t h = 2166136261u;
  for (int32_t v : {k.faceNumber, k.height, k.width, k.weight, k.italic, k.underline})
    for (int i = 0; i < 4; i++) {
      h ^= (uint32_t(v) >> (8 * i)) & 0xFF;
      h *= 16777619u;
    }
  return h;
}

bool SameKey(const FontKey& a, const FontKey& b) {
  return a.faceNumber == b.faceNumber && a.height == b.height && a.width == b.width &&
         a.weight == b.weight && a.italic == b.italic && a.underline == b.underline;
}

MadeFont* NewSlots(uint32_t size) {
  return static_cast<MadeFont*>(Document_AllocArray(size, sizeof(MadeFont)));
}

MadeFont* FindSlot(MadeFont* slots, uint32_t mask, const FontKey& key) {
  uint32_t i = HashKey(key) & mask;
  while (slots[i].used && !SameKey(slots[i].key, key)) i = (i + 1) & mask;
  return &slots[i];
}

// Twice the slots, once the table is half full. The width tables are
// blocks of their own, so they stay where the parse holds them.
void Grow(DocFontTable* table) {
  uint32_t size = (table->mask + 1) * 2;
  MadeFont* slots = NewSlots(size);
  for (uint32_t i = 0; i <= table->mask; i++)
    if (table->slots[i].used) *FindSlot(slots, size - 1, table->slots[i].key) = table->slots[i];
  Heap_Free(table->slots);
  table->slots = slots;
  table->mask = size - 1;
}

// Text_FaceNumber, remembered for the last few names: the face chosen
// depends on the name, on bold or not and on italic or not.
int32_t FaceNumber(DocFontTable* table, const FontRequest& r) {
  bool bold = (r.weight <= 0 ? 400 : r.weight) >= 600, italic = r.italic != 0;
  for (const FaceMemo& m : table->memos)
    if (m.used && m.bold == bold && m.italic == italic &&
        std::memcmp(m.face, r.face, sizeof m.face) == 0)
      return m.number;
  FaceMemo& m = table->memos[table->nextMemo];
  table->nextMemo = (table->nextMemo + 1) % kFaceMemos;
  std::memcpy(m.face, r.face, sizeof m.face);
  m.bold = bold;
  m.italic = italic;
  m.used = true;
  m.number = Text_FaceNumber(r.face, r.weight, r.italic);
  return m.number;
}

}  // namespace

void DocFonts_Init(DocFontTable* table) {
  *table = DocFontTable{};
  table->slots = NewSlots(kFirstSize);
  table->mask = kFirstSize - 1;
}

void DocFonts_Free(DocFontTable* table) {
  if (table->slots) {
    for (uint32_t i = 0; i <= table->mask; i++) Heap_Free(table->slots[i].widths);
  }
  Heap_Free(table->slots);
  table->slots = nullptr;
  table->mask = 0;
  table->count = 0;
}

int32_t* DocFonts_NewWidths() {
  auto* widths = static_cast<int32_t*>(AllocOrDie(256 * sizeof(int32_t)));
  for (int i = 0; i < 256; i++) widths[i] = kWidthUnmeasured;
  return widths;
}

int32_t DocFonts_MeasureByte(int32_t* widths, TextFont* font, uint8_t byte) {
  // The font in use is the one selected; selecting it again costs nothing
  // and makes the measure independent of what the context holds.
  Text_SelectFont(compatible_hdc, font);
  int32_t w = 0;
  Text_GetCharWidths(compatible_hdc, byte, byte, &w);
  widths[byte] = w;
  return w;
}

// DIVERGES(fonts-made-once-per-face): the original made and measured a new
// font at every font tag, so an article that switches styles thousands of
// times made thousands of fonts; one font per distinct face, size and
// style per document is made here, each deleted once, whatever name the
// face was asked for by. The widths and pixels are the same; a repeated
// style, or another name for the same face, gets the same handle back.
const MadeFont* DocFonts_Make(DocFontTable* table, Document* doc, const FontRequest& request) {
  FontKey key{
      FaceNumber(table, request), request.height, request.width, request.weight, request.italic,
      request.underline};
  MadeFont* slot = FindSlot(table->slots, table->mask, key);
  if (slot->used) return slot;
  if ((table->count + 1) * 2 > table->mask + 1) {
    Grow(table);
    slot = FindSlot(table->slots, table->mask, key);
  }
  slot->used = true;
  slot->key = key;
  table->count++;
  // A request whose face cannot be chosen makes no font, as the text
  // service would say itself.
  slot->font = key.faceNumber ? Text_CreateFont(request.height, request.width, request.weight,
                                                request.italic, request.underline, request.face)
                              : nullptr;
  if (slot->font) {
    doc->fonts[doc->fontCount++] = slot->font;
    slot->widths = DocFonts_NewWidths();
  }
  return slot;
}
