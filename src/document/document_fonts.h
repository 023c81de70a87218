// The fonts a document makes while it is parsed. Each distinct font (one
// face, one size and style) is made once per document; a later tag that
// asks for the same face and style, under whatever name, gets the same font
// and width table back, so a document that switches between a few styles
// thousands of times still makes a few fonts. A font's widths are measured
// byte by byte, the first time a byte is laid out in it. Every font made is
// recorded in the document, which deletes each once.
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

// A width table entry not measured yet.
constexpr int32_t kWidthUnmeasured = INT32_MIN;

// What makes two fonts alike: the face a request resolves to (its name
// does not count) and the sizes and styles.
struct FontKey {
  int32_t faceNumber;  // Text_FaceNumber; 0: no face
  int32_t height;
  int32_t width;
  int32_t weight;
  int32_t italic;
  int32_t underline;
};

struct MadeFont {
  FontKey key;
  TextFont* font;   // null when the text service could not make it
  int32_t* widths;  // advances of the 256 bytes, kWidthUnmeasured until laid out
  bool used;        // slot taken
};

// The face numbers of the face names asked for last: a page names few
// faces, at thousands of tags.
struct FaceMemo {
  char face[32];
  bool bold;
  bool italic;
  bool used;
  int32_t number;
};
constexpr int kFaceMemos = 8;

// An open-addressed table of the fonts made, grown as fonts are made.
struct DocFontTable {
  MadeFont* slots;
  uint32_t mask;
  uint32_t count;
  FaceMemo memos[kFaceMemos];
  int32_t nextMemo;
};

void DocFonts_Init(DocFontTable* table);
void DocFonts_Free(DocFontTable* table);

// The font for request: made (and recorded in doc) the first time its key
// is asked for, found afterwards. The width table stays where it is for the
// whole parse.
const MadeFont* DocFonts_Make(DocFontTable* table, Document* doc, const FontRequest& request);

// A width table of 256 unmeasured entries (an AllocOrDie block).
int32_t* DocFonts_NewWidths();

// The advance of byte in font, measured through compatible_hdc and kept in
// widths; font is not null.
int32_t DocFonts_MeasureByte(int32_t* widths, TextFont* font, uint8_t byte);
