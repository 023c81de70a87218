// The text service: fonts, advance widths, extents and drawing of byte
// strings into a 16-bit RGB555 pixel buffer, standing in for the GDI text
// calls the parser and row drawing were written for.
//
// One implementation (text.cpp, FreeType + fontconfig) serves both the
// program and the tests: it is deterministic, so tests need no fake. Bytes
// are mapped to glyphs through the OEM code page that the user's locale
// implies (437 when nothing else fits). Glyphs are drawn without
// antialiasing and cached per font and byte. However many fonts are made,
// only the 256 used last hold their FreeType face and glyphs; another makes
// them again, alike, when it is used. Coordinates are pixels, x to
// the right and y down from the top-left corner of the target.
#pragma once

#include <cstdint>

struct TextFont;     // a font made by Text_CreateFont
struct TextContext;  // a drawing context: selected font, colour, spacing, target

// A font like GDI's: height is the cell height (ascent plus descent) in
// pixels, width the average character width (0: the face's own proportion),
// weight 100-900 (400 regular, 700 bold), italic and underline 0 or 1, face
// a face name (Windows names such as "Arial" resolve to their metric twins;
// "" or null gives the default fixed-width face for the OEM character set).
// Null when no font can be made.
TextFont* Text_CreateFont(int32_t height, int32_t width, int32_t weight, int32_t italic,
                          int32_t underline, const char* face);
// A number for the face that Text_CreateFont would choose for face, weight
// and italic, 0 when it would find none. Two fonts made from requests of the
// same face number, height, width, weight, italic and underline (in one code
// page) are alike in every width and pixel.
int32_t Text_FaceNumber(const char* face, int32_t weight, int32_t italic);

// Releases a font; null is accepted. A font still selected into a context
// must not be deleted.
void Text_DeleteFont(TextFont* font);

// A context with no target, no font, colour 0, extra spacing 0, background
// transparent. Null when it cannot be made.
TextContext* Text_CreateContext();
void Text_DeleteContext(TextContext* context);

// The pixel buffer drawn into: width x height RGB555 words, rows top to
// bottom with no gap. Not owned. Drawing never writes outside it.
void Text_SetTarget(TextContext* context, uint16_t* pixels, int32_t width, int32_t height);

// Selects a font (null selects none: measuring then gives 0 and drawing
// draws nothing) and returns the one selected before.
TextFont* Text_SelectFont(TextContext* context, TextFont* font);

// The text colour as a Windows colour value 0x00BBGGRR; drawn as RGB555.
void Text_SetColor(TextContext* context, uint32_t colorref);

// Extra pixels added after every character by extents and drawing.
void Text_SetCharacterExtra(TextContext* context, int32_t extra);

// Advance widths in pixels of the bytes first..last (0..255) in the
// selected font, without the extra spacing, into widths[0..last-first].
void Text_GetCharWidths(TextContext* context, int32_t first, int32_t last, int32_t* widths);

// Width and height of length bytes of text: the sum of their advances plus
// length times the extra spacing; the height is the font's cell height.
void Text_GetExtent(TextContext* context, const char* text, int32_t length, int32_t* cx,
                    int32_t* cy);

// Draws length bytes with the cell's top-left at (x, y), glyph pixels only
// (transparent background), clipped to the target.
void Text_Out(TextContext* context, int32_t x, int32_t y, const char* text, int32_t length);

enum TextAlign { TEXT_ALIGN_LEFT, TEXT_ALIGN_CENTER, TEXT_ALIGN_RIGHT };

// Draws length bytes on one line inside the rectangle [left, right) x
// [top, bottom), top-aligned and aligned horizontally as asked, without
// prefix processing ('&' is drawn as it is), clipped to the rectangle and
// the target.
void Text_DrawInRect(TextContext* context, const char* text, int32_t length, int32_t left,
                     int32_t top, int32_t right, int32_t bottom, TextAlign align);

// --- Code pages -------------------------------------------------------------
// The seven OEM code pages bytes can be read in: 437, 850, 852, 866, 737,
// 857 and 775.

// The Unicode character of a byte in a code page (an unknown code page reads
// as 437); 0 for the control bytes 0x00-0x1F and 0x7F and for bytes the code
// page leaves unassigned. Such bytes draw nothing and advance like a space.
uint32_t Text_ByteToUnicode(int32_t codePage, uint8_t byte);
bool Text_IsKnownCodePage(int32_t codePage);

// The OEM code page of a POSIX locale name "language[_TERRITORY][.codeset]
// [@modifier]": 850 Western Europe (and English outside the United States),
// 852 Central Europe, 866 Cyrillic, 737 Greek, 857 Turkish, 775 Baltic, 437
// for US English, "C", "POSIX" and everything else.
int32_t Text_CodePageForLocale(const char* locale);
// The code page of the locale named by LC_ALL, else LC_CTYPE, else LANG
// (the first that is set and not empty); 437 when none is.
int32_t Text_CodePageFromEnvironment();

// The code page that fonts made from now on read bytes in: the one forced
// with Text_SetCodePage, else the environment's, read once. A font keeps the
// code page it was made with.
int32_t Text_CodePage();
// Forces a known code page (0 returns to the environment's); false, and no
// change, for any other number.
bool Text_SetCodePage(int32_t codePage);

// --- What a font is made of -------------------------------------------------

struct TextFontInfo {
  char family[64];          // the face's family, as fontconfig names it
  char style[64];           // its style ("Bold Oblique", ...)
  char file[256];           // the font file
  int32_t syntheticBold;    // 1: bold asked of a face without a bold form
  int32_t syntheticItalic;  // 1: italic asked of a face without an italic form
  int32_t codePage;         // the code page its bytes are read in
  int32_t cellHeight;       // ascent plus descent in pixels
  int32_t ascent;           // pixels from the top of the cell to the baseline
};
// Fills info for font; all empty and zero for null.
void Text_GetFontInfo(TextFont* font, TextFontInfo* info);

// How many of the bytes 0x20-0xFF that name a character in the font's code
// page have no glyph in its face (they draw the face's missing-glyph box).
int32_t Text_CountMissingGlyphs(TextFont* font);

// False when no font can be made at all: fontconfig finds no outline face
// for the default request (a system with no fonts installed, or a
// configuration that names none).
bool Text_FontsAvailable();
