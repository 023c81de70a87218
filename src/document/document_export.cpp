// Plain-text export: the document's bytes without their tags, written to a
// new numbered file while the reader holds S.
#include "document/document.h"

#include "platform/system.h"
#include "shell/fatal.h"

#include <cstdio>
#include <cstring>

// Numbers the exports of this run: art-0.txt, art-1.txt, ...; never stored.
int32_t g_exportCounter = 0;

// Copies text into out without its tags and gives the number of bytes kept.
// Unlike the parser, every "<#" starts a construct, listed name or not, and
// it ends at the first "#>" (not at the first ">"); one without "#>" takes
// the rest of the text with it.
int32_t Document_StripTags(const uint8_t* text, int32_t length, uint8_t* out) {
  int32_t kept = 0;
  int32_t p = 0;
  while (p < length) {
    if (text[p] == '<' && p + 1 < length && text[p + 1] == '#') {
      int32_t q = p + 1;
      while (q + 1 < length && !(text[q] == '#' && text[q + 1] == '>')) q++;
      if (q + 1 >= length) break;
      p = q + 2;
    } else {
      out[kept++] = text[p++];
    }
  }
  return kept;
}

void Document_ExportText(const Document* doc) {
  char fileName[32];
  std::snprintf(fileName, sizeof fileName, "art-%i.txt", g_exportCounter);
  // The counter moves on even when the file cannot be written.
  g_exportCounter = static_cast<int32_t>(static_cast<uint32_t>(g_exportCounter) + 1);

  auto* out = static_cast<uint8_t*>(AllocOrDie(doc->textLength));
  int32_t kept = doc->text ? Document_StripTags(doc->text, doc->textLength, out) : 0;
  FILE* f = std::fopen(fileName, "wb");
  if (!f) {
    FreeMemory(out);
    return;
  }
  if (kept > 0) std::fwrite(out, 1, size_t(kept), f);
  std::fflush(f);
  std::fclose(f);
  FreeMemory(out);
  Sys_Sleep(500);
}
