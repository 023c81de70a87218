// The bitmap font: a fixed-cell 1-bit font of 256 glyphs loaded from a .fnt
// entry of the archive, drawn straight into 16-bit pixels.
//
// A .fnt file is a bare array of glyph rows with no header: height bytes for
// code 0, then for code 1, ..., code 255; bit 7 of a row byte is the
// leftmost pixel, a set bit is ink. It is exactly width x height x 256 / 8
// bytes long (4096 for the reader's 8 x 16 font).
#pragma once

#include "resources/picture.h"

#include <cstdint>

struct BitmapFont {
  int32_t width;   // cell width in pixels; only 8 is supported
  int32_t height;  // pixel rows per glyph
  uint8_t loaded;  // 1 after a load, 0 after release; drawing needs 1
  // One AllocOrDie block of height words per code, a row byte in each word,
  // top row first: words, so four rows pack into one without conversion.
  uint32_t* glyphRows[256];
};

// The reader's one bitmap font: the viewer makes it with new, loads
// "DATA/font1.fnt" as 8 x 16 into it, and deletes it after BitmapFont_Free.
extern BitmapFont* g_bitmapFont;

// Sets the size, allocates the 256 glyph row arrays and loads path when the
// width is 8; any other width is fatal ("Unsupported font size !"), after
// the arrays were allocated. Returns font.
BitmapFont* BitmapFont_Init(BitmapFont* font, const char* path, int32_t width, int32_t height);

// Reads the archive entry path whole, fills the glyph rows and sets loaded.
// A size other than width x height x 256 / 8 is fatal ("ERROR IN *.FNT
// FILE !"), a missing entry fatal in the archive. Returns font.
BitmapFont* BitmapFont_ReadFnt(BitmapFont* font, const char* path);

// Frees the glyph rows and clears loaded; does nothing when not loaded.
// Returns font.
BitmapFont* BitmapFont_Free(BitmapFont* font);

// Drawing: the cell's top-left at (x, y) of target, colour written as it is.
// A glyph (or a group of four) is drawn whole or not at all: nothing is
// drawn when it would pass the right or bottom edge or start left of or
// above the target. Nothing is drawn while the font is not loaded.

// One glyph; other pixels of the cell untouched.
void BitmapFont_DrawChar(BitmapFont* font, Picture target, uint8_t ch, uint16_t color, int32_t x,
                         int32_t y);
// One glyph on a filled cell: the other pixels of the cell become 0xFF00.
void BitmapFont_DrawCharFilled(BitmapFont* font, Picture target, uint8_t ch, uint16_t color,
                               int32_t x, int32_t y);
// The first four bytes of text side by side in one pass over 16 rows (the
// height of the reader's font; a shorter font gives its own rows only).
void BitmapFont_DrawChars4(BitmapFont* font, Picture target, const char* text, uint16_t color,
                           int32_t x, int32_t y);
// A zero-terminated string, four glyphs at a time, the rest one by one; the
// pen advances by the width after every glyph, drawn or not.
void BitmapFont_DrawText(BitmapFont* font, Picture target, const char* text, uint16_t color,
                         int32_t x, int32_t y);
// A zero-terminated string, glyph by glyph on filled cells.
void BitmapFont_DrawTextFilled(BitmapFont* font, Picture target, const char* text, uint16_t color,
                               int32_t x, int32_t y);
