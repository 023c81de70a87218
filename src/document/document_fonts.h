// The fonts a document makes while it is parsed. Each distinct set of font
// parameters is made once per document and measured once; a later tag that
// asks for the same parameters gets the same font and width table back, so
// a document that switches between a few styles thousands of times still
// makes a few fonts (and measures each style once per run). Every font made is recorded in the
// document, which deletes each once.
#pragma once

#include <cstdint>

struct Document;
struct TextFont;

// What a font is made from.
struct FontRequest {
  int32_t height;
  int32_t width;
  int32_t weight;
  int32_t italic;
  int32_t underline;
  char face[32];  // zero-padded
};

struct MadeFont {
  FontRequest request;
  TextFont* font;   // null when the text service could not make it
  int32_t* widths;  // advances of the 256 bytes; null with a null font
  bool used;        // slot taken
};

// An open-addressed table of the fonts made, sized once from the number of
// font tags: it never grows.
struct DocFontTable {
  MadeFont* slots;
  uint32_t mask;
};

void DocFonts_Init(DocFontTable* table, int32_t fontTags);
void DocFonts_Free(DocFontTable* table);

// The font for request: made (and recorded in doc, and measured through
// compatible_hdc) the first time, found afterwards. The widths of a request
// measured by an earlier document in the same code page are reused.
const MadeFont* DocFonts_Make(DocFontTable* table, Document* doc, const FontRequest& request);

// Forgets the widths kept from earlier documents, so that the next fonts are
// measured again (for measuring that cost).
void DocFonts_ForgetWidths();
