// The magazine's bytes as UTF-8: one character of the OEM code page per
// byte, line ends as the system writes them.
#include "document/text_utf8.h"

#include "base/fatal.h"
#include "base/utf8.h"
#include "document/document.h"
#include "document/document_alloc.h"
#include "document/document_lines.h"
#include "platform/text.h"

#include <cstring>

int32_t g_exportUtf8 = 0;

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Shades, blocks, box-drawing pieces and the geometric shapes the code
// pages draw frames and rules with: nothing a voice should name.
bool IsLineArt(uint32_t c) { return c >= 0x2500 && c <= 0x25FF; }

}  // namespace

int32_t Document_TextToUtf8(const uint8_t* text, int32_t length, int32_t codePage, uint8_t* out,
                            Utf8Purpose purpose) {
  const bool speech = purpose == UTF8_FOR_SPEECH;
  const int32_t lineEndLength = int32_t(sizeof kSystemLineEnd - 1);
  int32_t n = 0;
  for (int32_t i = 0; i < length; i++) {
    uint8_t b = text[i];
    if (b == '\n' || (b == '\r' && i + 1 < length && text[i + 1] == '\n')) {
      std::memcpy(out + n, kSystemLineEnd, size_t(lineEndLength));
      n += lineEndLength;
      if (b == '\r') i++;
    } else if (b < 0x80) {
      bool control = b < 0x20 || b == 0x7F;
      out[n++] = speech && control ? ' ' : b;
    } else {
      uint32_t c = Text_ByteToUnicode(codePage, b);
      if (!speech)
        n += Utf8_Put(c ? c : kReplacement, out + n);
      else if (IsLineArt(c))
        out[n++] = ' ';
      else if (c)
        n += Utf8_Put(c, out + n);
    }
  }
  return n;
}

int32_t Document_ExportToUtf8(uint8_t** buffer, int32_t length) {
  auto* utf8 = static_cast<uint8_t*>(Document_AllocArray(Document_Utf8Room(length), 1));
  int32_t n = Document_TextToUtf8(*buffer, length, Text_CodePage(), utf8, UTF8_FOR_FILE);
  Heap_Free(*buffer);
  *buffer = utf8;
  return n;
}

char* Document_PageTextUtf8(const Document* doc, int32_t* length) {
  *length = 0;
  int32_t first = doc && doc->text ? FindFirstVisibleRun(doc) : -1;
  if (first < 0 || uint32_t(first) >= doc->runCount) return static_cast<char*>(AllocOrDie(0));
  // From the top, every byte (what comes before the first run is tags).
  int32_t from = first == 0 ? 0 : Document_RunOffset(doc, first);
  if (from < 0 || from > doc->textLength) from = doc->textLength;
  int32_t n = doc->textLength - from;
  auto* stripped = static_cast<uint8_t*>(AllocOrDie(n));
  int32_t kept = Document_StripTags(doc->text + from, n, stripped);
  // One byte more for the terminating zero; AllocOrDie's block has eight.
  auto* utf8 = static_cast<char*>(Document_AllocArray(Document_Utf8Room(kept), 1));
  *length = Document_TextToUtf8(stripped, kept, Text_CodePage(), reinterpret_cast<uint8_t*>(utf8),
                                UTF8_FOR_SPEECH);
  Heap_Free(stripped);
  return utf8;
}
