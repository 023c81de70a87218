// A document's text without its tags, as the export writes it and the
// search index and the voice read it.
#include "document/document.h"

#include <cstdint>

// Copies text into out without its tags and gives the number of bytes kept.
// Unlike the parser, every "<#" starts a construct, listed name or not, and
// it ends at the first "#>" (not at the first ">"); one without "#>" takes
// the rest of the text with it.
int32_t Document_StripTags(const uint8_t* text, int32_t length, uint8_t* out) {
  return Document_StripTagsWithOffsets(text, length, out, nullptr);
}

int32_t Document_StripTagsWithOffsets(const uint8_t* text, int32_t length, uint8_t* out,
                                      int32_t* from) {
  int32_t kept = 0;
  int32_t p = 0;
  while (p < length) {
    if (text[p] == '<' && p + 1 < length && text[p + 1] == '#') {
      int32_t q = p + 1;
      while (q + 1 < length && !(text[q] == '#' && text[q + 1] == '>')) q++;
      if (q + 1 >= length) break;
      p = q + 2;
    } else {
      if (from) from[kept] = p;
      out[kept++] = text[p++];
    }
  }
  return kept;
}
