// The GIF decoder: screen descriptor, colour table, the first image's
// descriptor, then its LZW code stream into one index per pixel.
//
// Every read and write is bounded: a stream that runs out before the image
// is complete, or whose codes would overflow the pixel stack, ends with the
// decoder's one message.
#include "resources/gif.h"

#include "base/fatal.h"
#include "resources/archive.h"
#include "resources/picture.h"

#include <cstring>

namespace {

constexpr const char* kGifError = "ERROR LOADING GIF !";
constexpr int kTableSize = 4097;  // codes 0 to 4095, one to spare as the original had
constexpr int kMaxCodeWidth = 12;

// Everything one decode holds, so that a failure can hand it all back before
// the fatal end.
struct GifLoad {
  uint8_t* file;
  int32_t length;
  uint8_t* pixels;
  uint8_t* suffix;
  uint16_t* prefix;
  uint8_t* stack;
};

void GifLoad_FreeTables(GifLoad* g) {
  Heap_Free(g->suffix);
  Heap_Free(g->prefix);
  Heap_Free(g->stack);
  g->suffix = nullptr;
  g->prefix = nullptr;
  g->stack = nullptr;
}

[[noreturn]] void GifLoad_Fail(GifLoad* g) {
  GifLoad_FreeTables(g);
  Heap_Free(g->pixels);
  Heap_Free(g->file);
  FatalError(kGifError);
}

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Moves pos past a run of sub-blocks and their terminator; false when the
// file (length bytes) ends first.
bool SkipSubBlocks(const uint8_t* f, int32_t length, int32_t* pos) {
  for (;;) {
    if (int64_t(*pos) + 1 > length) return false;
    int32_t n = f[*pos];
    *pos += 1;
    if (n == 0) return true;
    if (int64_t(*pos) + n > length) return false;
    *pos += n;
  }
}

// Takes the next sub-block; false at the terminator or the end of the file.
// A last sub-block cut short by the end of the file gives what it has.
bool GifBitReader_NextBlock(GifBitReader* r) {
  if (r->pos >= r->size) return false;
  int32_t n = r->data[r->pos];
  if (n == 0) return false;
  int32_t have = r->size - r->pos - 1;
  if (n > have) n = have;
  if (n <= 0) return false;
  r->block = r->data + r->pos + 1;
  r->blockLeft = n;
  r->pos += 1 + n;
  return true;
}

// The LZW expansion of one image into g->pixels (total indices). False when
// the stream is damaged: it ran out before the image was complete, or a
// chain of codes would overflow the pixel stack.
//
// DIVERGES(gif-no-leading-clear): the original began a stream that has no
// leading clear code with old code and first index 0, so that its first
// code added a table entry no encoder had made and every later entry was
// off by one; we start in the state a clear code leaves, as encoders expect.
bool GifLoad_Decode(GifLoad* g, int32_t minCodeSize, int32_t dataPos, int32_t total) {
  const int32_t clearCode = 1 << minCodeSize;
  const int32_t endCode = clearCode + 1;
  const int32_t firstFree = clearCode + 2;
  int32_t nextSlot = firstFree;
  int32_t slotLimit = 1 << (minCodeSize + 1);
  int32_t oldCode = 0;
  int32_t firstIndex = 0;
  bool afterClear = true;  // the next code is output alone and adds no entry

  GifBitReader reader;
  GifBitReader_Init(&reader, g->file, g->length, dataPos, minCodeSize + 1);
  uint8_t* suffix = g->suffix;
  uint16_t* prefix = g->prefix;
  uint8_t* const stack = g->stack;
  uint8_t* const stackEnd = stack + kTableSize;
  uint8_t* out = g->pixels;
  uint8_t* const outEnd = g->pixels + total;

  // The image is complete once every pixel has its index; the end code (or
  // anything else) after that is not read, and indices a last string would
  // give beyond the image are dropped.
  while (out < outEnd) {
    int32_t k = Gif_ReadCode(&reader);
    if (k < 0) return false;
    // ORIGINAL: an early end code leaves the rest of the image at index 0.
    if (k == endCode) return true;
    if (k == clearCode) {
      reader.codeWidth = minCodeSize + 1;
      nextSlot = firstFree;
      slotLimit = 1 << reader.codeWidth;
      afterClear = true;
      continue;
    }
    if (afterClear) {
      afterClear = false;
      if (k >= nextSlot) k = 0;
      oldCode = k;
      firstIndex = k;
      *out++ = static_cast<uint8_t>(k);
      continue;
    }

    int32_t code = k;
    uint8_t* sp = stack;
    if (code < clearCode) {
      // A root index is its own string: straight to the output.
      *out++ = static_cast<uint8_t>(code);
    } else {
      if (code >= nextSlot) {
        *sp++ = static_cast<uint8_t>(firstIndex);
        code = oldCode;
      }
      while (code >= firstFree) {
        if (sp >= stackEnd - 1) return false;  // a chain longer than any table holds
        *sp++ = suffix[code];
        code = prefix[code];
      }
      *sp++ = static_cast<uint8_t>(code);
      int32_t n = static_cast<int32_t>(sp - stack);
      if (n > outEnd - out) n = static_cast<int32_t>(outEnd - out);
      for (int32_t i = 0; i < n; i++) *out++ = *--sp;
    }
    if (nextSlot < slotLimit) {
      suffix[nextSlot] = static_cast<uint8_t>(code);
      prefix[nextSlot] = static_cast<uint16_t>(oldCode);
      nextSlot++;
      oldCode = k;
      firstIndex = code;
    }
    // At width 12 a full table adds nothing more until the next clear code.
    if (nextSlot >= slotLimit && reader.codeWidth < kMaxCodeWidth) {
      slotLimit <<= 1;
      reader.codeWidth++;
    }
  }
  return true;
}

}  // namespace

void GifBitReader_Init(GifBitReader* reader, const uint8_t* data, int32_t size, int32_t pos,
                       int32_t codeWidth) {
  reader->data = data;
  reader->size = size;
  reader->pos = pos;
  reader->block = nullptr;
  reader->blockLeft = 0;
  reader->current = 0;
  reader->bitsLeft = 0;
  reader->codeWidth = codeWidth;
}

int32_t Gif_ReadCode(GifBitReader* r) {
  if (r->bitsLeft == 0) {
    if (r->blockLeft == 0 && !GifBitReader_NextBlock(r)) return -1;
    r->current = *r->block++;
    r->blockLeft--;
    r->bitsLeft = 8;
  }
  uint32_t value = r->current >> (8 - r->bitsLeft);
  while (r->bitsLeft < r->codeWidth) {
    if (r->blockLeft == 0 && !GifBitReader_NextBlock(r)) return -1;
    r->current = *r->block++;
    r->blockLeft--;
    value |= r->current << r->bitsLeft;
    r->bitsLeft += 8;
  }
  r->bitsLeft -= r->codeWidth;
  return static_cast<int32_t>(value & ((1u << r->codeWidth) - 1));
}

bool Gif_ReadLayout(const uint8_t* f, int32_t length, GifFileLayout* out) {
  *out = GifFileLayout{};
  auto has = [length](int64_t pos, int64_t n) { return pos + n <= length; };
  if (!has(0, 13) || std::memcmp(f, "GIF", 3) != 0) return false;

  // DIVERGES(gif-global-table-flag): the original read a global table
  // whatever the flag said; a file without one (its colours all in a local
  // table, as current tools write) then decoded as garbage.
  int32_t pos = 13;
  if (f[10] & 0x80) {
    int32_t tableBytes = 3 << ((f[10] & 7) + 1);
    if (!has(pos, tableBytes)) return false;
    out->globalTable = pos;
    out->globalTableBytes = tableBytes;
    pos += tableBytes;
  }

  // DIVERGES(gif-extensions-skipped): the original read the image
  // descriptor straight after the colour table, so the graphic control,
  // comment and application blocks that today's editors write there were
  // taken for the image (garbage, or no picture); we skip them: an
  // introducer 0x21, a label, then sub-blocks.
  while (has(pos, 1) && f[pos] == 0x21) {
    pos += 2;
    if (!SkipSubBlocks(f, length, &pos)) return false;
  }

  // The image descriptor; its separator byte is not examined.
  if (!has(pos, 10)) return false;
  out->width = Word(f + pos + 5);
  out->height = Word(f + pos + 7);
  // ORIGINAL: the interlace flag is not looked at; an interlaced image's
  // rows come in stream order.
  uint8_t packed = f[pos + 9];
  pos += 10;
  // DIVERGES(gif-local-table): the original ignored the local table flag,
  // so a local colour table was read as the start of the code stream and
  // the picture came out as garbage; we take it as the image's palette.
  if (packed & 0x80) {
    int32_t tableBytes = 3 << ((packed & 7) + 1);
    if (!has(pos, tableBytes)) return false;
    out->localTable = pos;
    out->localTableBytes = tableBytes;
    pos += tableBytes;
  }
  if (!has(pos, 1)) return false;
  out->minCodeSize = f[pos];
  out->dataPos = pos + 1;
  if (out->minCodeSize < 2 || out->minCodeSize > 9) return false;
  // DIVERGES(gif-pixel-limit): the original took width times height (up to
  // 65535 x 65535) as a 32-bit block size, which could wrap to a small block
  // that the image then overran, and decoded any size a header gave; a
  // picture of more than kPictureMaxPixels ends in the decoder's message
  // from its header, before anything is allocated.
  return uint64_t(out->width) * uint64_t(out->height) <= kPictureMaxPixels;
}

void LoadGIF(const char* name, GifImage* image, uint8_t* palette) {
  GifLoad g{};
  g.file = LoadBinary(name, &g.length);
  GifFileLayout layout;
  if (!Gif_ReadLayout(g.file, g.length, &layout)) GifLoad_Fail(&g);
  if (palette) {
    // The image's own table when it has one, else the file's.
    std::memset(palette, 0, 768);
    if (layout.localTableBytes)
      std::memcpy(palette, g.file + layout.localTable, size_t(layout.localTableBytes));
    else if (layout.globalTableBytes)
      std::memcpy(palette, g.file + layout.globalTable, size_t(layout.globalTableBytes));
  }

  int32_t total = layout.width * layout.height;
  g.pixels = static_cast<uint8_t*>(AllocOrDie(total));
  g.suffix = static_cast<uint8_t*>(AllocOrDie(kTableSize));
  g.prefix = static_cast<uint16_t*>(AllocOrDie(kTableSize * int32_t(sizeof(uint16_t))));
  g.stack = static_cast<uint8_t*>(AllocOrDie(kTableSize));

  if (!GifLoad_Decode(&g, layout.minCodeSize, layout.dataPos, total)) GifLoad_Fail(&g);

  GifLoad_FreeTables(&g);
  Heap_Free(g.file);
  image->width = layout.width;
  image->height = layout.height;
  image->pixels = g.pixels;
}
