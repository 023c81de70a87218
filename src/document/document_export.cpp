// Plain-text export: the document's bytes without their tags, written to a
// new numbered file while the reader holds S.
#include "document/document.h"

#include "base/fatal.h"
#include "base/notice.h"
#include "document/text_utf8.h"
#include "platform/system.h"

#include <cstdint>
#include <cstdio>
#include <string>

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

namespace {

constexpr size_t kExportNameSize = 32;

// Opens the first free "art-N.txt" from number on, N counting up (and
// wrapping, as the counter does), its name in fileName; null when a name
// that is free cannot be created either, or when every number is taken.
SysFile* CreateExportFile(uint32_t number, char (&fileName)[kExportNameSize]) {
  for (uint32_t tried = 0; tried != UINT32_MAX; tried++, number++) {
    std::snprintf(fileName, sizeof fileName, "art-%i.txt", static_cast<int32_t>(number));
    // One look for a name that is taken (the common case when earlier
    // exports exist); then the name is taken only when free, in one step,
    // so an export never replaces a file, not even one made a moment ago.
    if (Sys_FileExists(fileName)) continue;
    SysFile* f = Sys_FileOpen(fileName, SYS_FILE_CREATE);
    if (f || !Sys_FileExists(fileName)) return f;
  }
  return nullptr;
}

}  // namespace

void Document_ExportText(const Document* doc) {
  uint32_t number = static_cast<uint32_t>(g_exportCounter);
  // The counter moves on even when the file cannot be written.
  g_exportCounter = static_cast<int32_t>(number + 1);

  auto* out = static_cast<uint8_t*>(AllocOrDie(doc->textLength));
  int32_t kept = doc->text ? Document_StripTags(doc->text, doc->textLength, out) : 0;
  if (g_exportUtf8) kept = Document_ExportToUtf8(&out, kept);
  // DIVERGES(export-keeps-earlier-files): the original opened "art-N.txt"
  // for writing whatever stood there, so every run began again at art-0.txt
  // and overwrote what the reader had saved in earlier sessions; a number
  // whose file exists is skipped now, and the counter still moves on by one
  // per export.
  char fileName[kExportNameSize];
  SysFile* f = CreateExportFile(number, fileName);
  if (!f) {
    Heap_Free(out);
    return;
  }
  // ORIGINAL: write errors are not reported, as a full disk went unnoticed.
  bool written = kept <= 0 || Sys_FileWrite(f, out, size_t(kept)) == size_t(kept);
  written = Sys_FileClose(f) && written;
  Heap_Free(out);
  Sys_Sleep(500);
  // The name on the screen once the pause is over, for the whole of its
  // time; only for a file that was written whole.
  if (written) Notice_Show((std::string("saved ") + fileName).c_str());
}
