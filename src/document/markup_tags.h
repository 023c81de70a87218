// How the markup's tags are found and how their values are read: where a tag
// starts and ends, which of the nine names it carries, the FTPE keywords,
// and where the values of SELC and ICON end. The parser and the authors'
// linter both read tags through these, so they cannot disagree on them.
#pragma once

#include <cstdint>

// One of the seven openers "<#CO", "<#FT", "<#IC", "<#SE", "<#EN", "<#JU",
// "<#JE" at p. Any other "<#" is text.
bool Markup_IsTagOpener(const uint8_t* t, int32_t len, int32_t p);

// The first '>' after the "<#" at p, or len when there is none: the tag
// then takes the rest of the text.
int32_t Markup_TagEnd(const uint8_t* t, int32_t len, int32_t p);

// The first tag opener at or after from, or len when there is none. The
// tags of a text, as the parse meets them, are each opener found from just
// after the end of the one before.
int32_t Markup_NextTag(const uint8_t* t, int32_t len, int32_t from);

// Where the value of the tag at p starts: after the four letters of the
// name and one separator byte (never past len). For a short tag this may
// lie past its '>'.
int32_t Markup_TagValue(int32_t len, int32_t p);

enum MarkupTagName {
  MARKUP_COLR,
  MARKUP_FTSZ,
  MARKUP_FTNM,
  MARKUP_FTPE,
  MARKUP_SELC,
  MARKUP_ENDS,
  MARKUP_JUST,
  MARKUP_JEND,
  MARKUP_ICON,
  MARKUP_UNKNOWN,  // an opener whose four letters are no name: removed, no effect
};

// The name of the tag whose opener is at p, compared exactly (case counts).
MarkupTagName Markup_TagNameAt(const uint8_t* t, int32_t len, int32_t p);

// The four letters of a name ("COLR", ...); "" for MARKUP_UNKNOWN.
const char* Markup_TagNameText(MarkupTagName name);

// An FTPE keyword: only the first four bytes of the value are compared.
struct MarkupFontStyle {
  char key[5];
  int32_t weight;
  int32_t italic;
  int32_t underline;
  bool bitmap;  // BITS: the bitmap font, no text font is made
};

// The keyword the value at v starts with, or null for an unlisted one (a
// value shorter than four bytes before end is unlisted).
const MarkupFontStyle* Markup_FindFontStyle(const uint8_t* v, const uint8_t* end);

// The end of a SELC value: its first "#>" at or after v, or end. The
// target is cut at its 511 bytes by whoever copies it.
const uint8_t* Markup_LinkTargetEnd(const uint8_t* v, const uint8_t* end);

// The first c at or after v, or end: where a value read "up to c" stops.
const uint8_t* Markup_FindByte(const uint8_t* v, const uint8_t* end, uint8_t c);

// The parts of an ICON value, which stays inside its tag (v to tagEnd, the
// tag's '>'): "picture" or "picture*hover*target". The picture name ends
// at the first '*' or '#'. After a '*', the hover name ends at the next '*'
// and the target at the following '#'; a hover name without its second '*'
// ends at the tag's '#' and the target is empty. Names are not cut here.
struct MarkupIconValue {
  const uint8_t* picture;
  const uint8_t* pictureEnd;
  bool hasHover;  // a '*' followed the picture name
  bool twoStars;  // and a second '*' ended the hover name
  const uint8_t* hover;
  const uint8_t* hoverEnd;
  const uint8_t* target;  // empty (target == targetEnd) without a second '*'
  const uint8_t* targetEnd;
};
void Markup_SplitIcon(const uint8_t* v, const uint8_t* tagEnd, MarkupIconValue* out);
