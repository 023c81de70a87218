// The bitmap font: loading a .fnt entry into 256 arrays of row words, and
// drawing glyphs whole or not at all into 16-bit pixels. A glyph row byte
// is drawn through a table of its eight pixel masks, two 64-bit blends a
// row; the main path draws the rows of four glyphs side by side in one pass.
#include "fonts/bitmap_font.h"

#include "base/fatal.h"
#include "resources/archive.h"

#include <cstring>

BitmapFont* g_bitmapFont = nullptr;

namespace {

// The fill of a cell's non-ink pixels in the filled forms: a fixed value
// (red 31, green 24, blue 0 with the top bit set), not a parameter.
constexpr uint16_t kFilledBackground = 0xFF00;

// The rows DrawChars4 walks: the height of the reader's only font.
constexpr int32_t kGroupRows = 16;

// Whether a block of w x h pixels at (x, y) lies wholly inside target.
// DIVERGES(bitmap-font-all-edges): the original tested only the right and
// bottom edges, in 32 bits, so a glyph left of or above the target wrote
// outside it; a block there is not drawn either, and the sums are 64-bit.
bool Fits(const Picture& target, int64_t x, int64_t y, int64_t w, int64_t h) {
  if (!target.pixels || x < 0 || y < 0) return false;
  return x + w <= target.width && y + h <= target.height;
}

// The ink of one row byte as eight 16-bit pixel masks, bit 7 leftmost: a
// row of a glyph is then drawn as two 64-bit blends, not a branch a pixel.
struct RowMasks {
  uint16_t pixel[256][8];
  constexpr RowMasks() : pixel() {
    for (int b = 0; b < 256; b++)
      for (int k = 0; k < 8; k++) pixel[b][k] = (b & (0x80 >> k)) ? 0xFFFF : 0;
  }
};
constexpr RowMasks kRowMasks;

inline uint64_t Four(uint16_t v) { return uint64_t(v) * 0x0001000100010001ull; }

// Eight pixels at p: the colour where the row byte has ink, the others
// kept (or, filled, set to the fill).
inline void BlendRow(uint16_t* p, uint32_t rowByte, uint64_t ink, bool filled, uint64_t fill) {
  uint64_t mask[2], px[2];
  std::memcpy(mask, kRowMasks.pixel[rowByte & 0xFF], sizeof mask);
  std::memcpy(px, p, sizeof px);
  for (int h = 0; h < 2; h++) px[h] = (ink & mask[h]) | ((filled ? fill : px[h]) & ~mask[h]);
  std::memcpy(p, px, sizeof px);
}

void DrawGlyph(BitmapFont* font, const Picture& target, uint8_t ch, uint16_t color, int32_t x,
               int32_t y, bool filled) {
  if (!font->loaded) return;
  if (!Fits(target, x, y, font->width, font->height)) return;
  const uint32_t* rows = font->glyphRows[ch];
  uint16_t* p = target.pixels + int64_t(y) * target.width + x;
  if (font->width == 8) {
    const uint64_t ink = Four(color), fill = Four(kFilledBackground);
    for (int32_t r = 0; r < font->height; r++, p += target.width)
      BlendRow(p, rows[r], ink, filled, fill);
    return;
  }
  for (int32_t r = 0; r < font->height; r++, p += target.width) {
    uint32_t bits = rows[r];
    for (int32_t k = 0; k < font->width; k++) {
      if (bits & (0x80u >> k)) {
        p[k] = color;
      } else if (filled) {
        p[k] = kFilledBackground;
      }
    }
  }
}

// The pen of a string, kept in 64 bits: a run laid out at the far right of
// the 32-bit range moves on past it without wrapping. A glyph at a pen that
// no int32_t holds is never inside a target, so it is simply not drawn.
bool PenInRange(int64_t pen) { return pen >= INT32_MIN && pen <= INT32_MAX; }

}  // namespace

BitmapFont* BitmapFont_Init(BitmapFont* font, const char* path, int32_t width, int32_t height) {
  font->width = width;
  font->height = height;
  font->loaded = 0;
  // DIVERGES(bitmap-font-height-limit): the original's row arrays of 4 times
  // the height bytes wrapped for absurd heights; a height past what any row
  // count can mean asks more than the heap has ("Alloc error !").
  int32_t rowBytes = height >= 0 && height <= (1 << 20) ? height * 4 : -1;
  for (int i = 0; i < 256; i++) font->glyphRows[i] = static_cast<uint32_t*>(AllocOrDie(rowBytes));
  if (width == 8) {
    BitmapFont_ReadFnt(font, path);
  } else {
    FatalError("Unsupported font size !");
  }
  return font;
}

BitmapFont* BitmapFont_ReadFnt(BitmapFont* font, const char* path) {
  int32_t length = 0;
  uint8_t* data = LoadBinary(path, &length);
  int64_t expected = int64_t(font->width) * font->height * 256 / 8;
  if (length != expected) {
    Heap_Free(data);
    FatalError("ERROR IN *.FNT FILE !");
  }
  const uint8_t* p = data;
  for (int ch = 0; ch < 256; ch++)
    for (int32_t r = 0; r < font->height; r++) font->glyphRows[ch][r] = *p++;
  Heap_Free(data);
  font->loaded = 1;
  return font;
}

BitmapFont* BitmapFont_Free(BitmapFont* font) {
  if (font->loaded != 1) return font;
  font->loaded = 0;
  for (int i = 0; i < 256; i++) {
    Heap_Free(font->glyphRows[i]);
    font->glyphRows[i] = nullptr;
  }
  return font;
}

void BitmapFont_DrawChar(BitmapFont* font, Picture target, uint8_t ch, uint16_t color, int32_t x,
                         int32_t y) {
  DrawGlyph(font, target, ch, color, x, y, false);
}

void BitmapFont_DrawCharFilled(BitmapFont* font, Picture target, uint8_t ch, uint16_t color,
                               int32_t x, int32_t y) {
  DrawGlyph(font, target, ch, color, x, y, true);
}

void BitmapFont_DrawChars4(BitmapFont* font, Picture target, const char* text, uint16_t color,
                           int32_t x, int32_t y) {
  if (!font->loaded) return;
  if (!Fits(target, x, y, int64_t(font->width) * 4, font->height)) return;
  const uint32_t* r0 = font->glyphRows[static_cast<uint8_t>(text[0])];
  const uint32_t* r1 = font->glyphRows[static_cast<uint8_t>(text[1])];
  const uint32_t* r2 = font->glyphRows[static_cast<uint8_t>(text[2])];
  const uint32_t* r3 = font->glyphRows[static_cast<uint8_t>(text[3])];
  // ORIGINAL: called directly with a taller font, the group pass still
  // draws 16 rows, not the font's height (the reader's one font has 16).
  // DIVERGES(bitmap-font-group-rows-bounded): with a font shorter than 16
  // rows the original read past its glyph rows; never a row past them here.
  int32_t rows = font->height < kGroupRows ? font->height : kGroupRows;
  // The four row bytes of a row side by side, as the original packed them
  // into one word: pixels x to x + 7 from the first glyph, and so on.
  const uint64_t ink = Four(color);
  uint16_t* line = target.pixels + int64_t(y) * target.width + x;
  for (int32_t r = 0; r < rows; r++, line += target.width) {
    BlendRow(line, r0[r], ink, false, 0);
    BlendRow(line + 8, r1[r], ink, false, 0);
    BlendRow(line + 16, r2[r], ink, false, 0);
    BlendRow(line + 24, r3[r], ink, false, 0);
  }
}

void BitmapFont_DrawText(BitmapFont* font, Picture target, const char* text, uint16_t color,
                         int32_t x, int32_t y) {
  int32_t n = 0;
  while (text[n]) n++;
  const char* p = text;
  int64_t pen = x;
  // DIVERGES(bitmap-font-group-pass-16-rows): the original took the group
  // pass for any font, so a taller one lost its lower rows; the pass holds
  // exactly 16 rows, and a font of another height (the reader loads none) is
  // drawn glyph by glyph so that it shows whole.
  if (font->height == kGroupRows) {
    while (n >= 4) {
      if (PenInRange(pen)) BitmapFont_DrawChars4(font, target, p, color, int32_t(pen), y);
      pen += 4 * int64_t(font->width);
      p += 4;
      n -= 4;
    }
  }
  for (; n > 0; n--, p++) {
    if (PenInRange(pen))
      BitmapFont_DrawChar(font, target, static_cast<uint8_t>(*p), color, int32_t(pen), y);
    pen += font->width;
  }
}

void BitmapFont_DrawTextFilled(BitmapFont* font, Picture target, const char* text, uint16_t color,
                               int32_t x, int32_t y) {
  int64_t pen = x;
  for (const char* p = text; *p; p++) {
    if (PenInRange(pen))
      BitmapFont_DrawCharFilled(font, target, static_cast<uint8_t>(*p), color, int32_t(pen), y);
    pen += font->width;
  }
}
