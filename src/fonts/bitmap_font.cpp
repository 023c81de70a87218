// The bitmap font: loading a .fnt entry into 256 arrays of row words, and
// drawing glyphs whole or not at all into 16-bit pixels. The main path packs
// the rows of four glyphs into one 32-bit word and walks its bits once, so a
// row of four cells costs one loop of 32 steps.
#include "fonts/bitmap_font.h"

#include "base/fatal.h"
#include "resources/archive.h"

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

void DrawGlyph(BitmapFont* font, const Picture& target, uint8_t ch, uint16_t color, int32_t x,
               int32_t y, bool filled) {
  if (!font->loaded) return;
  if (!Fits(target, x, y, font->width, font->height)) return;
  const uint32_t* rows = font->glyphRows[ch];
  for (int32_t r = 0; r < font->height; r++) {
    uint16_t* p = target.pixels + int64_t(y + r) * target.width + x;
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
  uint16_t* line = target.pixels + int64_t(y) * target.width + x;
  for (int32_t r = 0; r < rows; r++, line += target.width) {
    uint32_t word = r0[r] << 24 | r1[r] << 16 | r2[r] << 8 | r3[r];
    for (int k = 0; k < 32; k++) {
      if (word & 0x80000000u) line[k] = color;
      word = word << 1 | word >> 31;
    }
  }
}

void BitmapFont_DrawText(BitmapFont* font, Picture target, const char* text, uint16_t color,
                         int32_t x, int32_t y) {
  int32_t n = 0;
  while (text[n]) n++;
  const char* p = text;
  // DIVERGES(bitmap-font-group-pass-16-rows): the original took the group
  // pass for any font, so a taller one lost its lower rows; the pass holds
  // exactly 16 rows, and a font of another height (the reader loads none) is
  // drawn glyph by glyph so that it shows whole.
  if (font->height == kGroupRows) {
    while (n >= 4) {
      BitmapFont_DrawChars4(font, target, p, color, x, y);
      x += 4 * font->width;
      p += 4;
      n -= 4;
    }
  }
  for (; n > 0; n--, p++) {
    BitmapFont_DrawChar(font, target, static_cast<uint8_t>(*p), color, x, y);
    x += font->width;
  }
}

void BitmapFont_DrawTextFilled(BitmapFont* font, Picture target, const char* text, uint16_t color,
                               int32_t x, int32_t y) {
  for (const char* p = text; *p; p++) {
    BitmapFont_DrawCharFilled(font, target, static_cast<uint8_t>(*p), color, x, y);
    x += font->width;
  }
}
