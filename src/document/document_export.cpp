// Plain-text export: the document's bytes without their tags, written to a
// new numbered file while the reader holds S.
#include "document/document.h"

#include "base/fatal.h"
#include "base/notice.h"
#include "document/text_utf8.h"
#include "platform/system.h"
#include "platform/system_save.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Numbers the exports of this run: art-0.txt, art-1.txt, ...; never stored.
int32_t g_exportCounter = 0;

namespace {

// "art-N.txt" in folder ("" the working folder, else with a '/' at its end).
std::string ExportName(const std::string& folder, uint32_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "art-%i.txt", static_cast<int32_t>(number));
  return folder + name;
}

// Why the export of art-N.txt failed: on standard error at once, and
// kept in why for the notice line.
void TellExportFailure(const std::string& name, const char* problem, std::string* why) {
  std::fprintf(stderr, "tavrik: the page could not be saved as %s: %s\n", name.c_str(), problem);
  *why = problem;
}

// Writes bytes as the first free "art-N.txt" from number on, N counting up
// (and wrapping, as the counter does), in the folder the reader's files go
// to (the magazine's, or the data folder of one that cannot be written):
// first whole into "art-N.txt.tmp", which then takes the free name in one
// step, so that the name shows only a file written to its end. The name
// written goes to written; false (and nothing left behind, the reason in
// *failure) when the file could not be written.
bool WriteExportFile(uint32_t number, const uint8_t* bytes, int32_t size, std::string* written,
                     std::string* failure) {
  std::string folder = Sys_SaveFolder(true);
  if (!folder.empty()) folder += '/';
  std::string temp = ExportName(folder, number) + ".tmp";
  *written = ExportName(folder, number);
  // A temporary file left by a reader that was killed while it wrote is
  // replaced; only a regular file is ever removed.
  SysFile* f = Sys_FileOpen(temp.c_str(), SYS_FILE_CREATE);
  if (!f) {
    char why[128];
    std::snprintf(why, sizeof why, "%s", Sys_FileError());
    bool removed = Sys_FileRemove(temp.c_str());
    if (removed) f = Sys_FileOpen(temp.c_str(), SYS_FILE_CREATE);
    if (!f) {
      TellExportFailure(*written, removed ? Sys_FileError() : why, failure);
      return false;
    }
  }
  bool whole = size <= 0 || Sys_FileWrite(f, bytes, size_t(size)) == size_t(size);
  whole = Sys_FileClose(f) && whole;
  if (!whole) {
    TellExportFailure(*written, Sys_FileError(), failure);
    Sys_FileRemove(temp.c_str());
    return false;
  }
  for (uint32_t tried = 0; tried != UINT32_MAX; tried++, number++) {
    *written = ExportName(folder, number);
    // One look for a name that is taken (the common case when earlier
    // exports exist); then the name is taken only when free, in one step,
    // so an export never replaces a file, not even one made a moment ago.
    if (Sys_NameTaken(written->c_str())) continue;
    if (Sys_FileRenameNew(temp.c_str(), written->c_str())) return true;
    if (!Sys_NameTaken(written->c_str())) break;  // not taken: the folder refused it
  }
  TellExportFailure(*written, Sys_FileError(), failure);
  Sys_FileRemove(temp.c_str());
  return false;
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
  // DIVERGES(export-whole-or-not-at-all): the original emptied the file and
  // wrote into it, telling nobody of a failure, so a full disk left an
  // empty art-0.txt and a reader killed in the middle a short one under
  // its final name; the file takes its name only once it is whole, and a
  // failure is told on standard error and in the notice line. The wait
  // follows a failure too, so that a held S does not repeat it every frame.
  std::string written, failure;
  bool saved = WriteExportFile(number, out, kept, &written, &failure);
  Heap_Free(out);
  Sys_Sleep(500);
  // The name on the screen once the pause is over, for the whole of its
  // time: saved when the file was written whole, not saved and why else;
  // a name in the data folder with its place, cut at its front to fit.
  // The notice line cuts what does not fit.
  if (saved)
    Notice_Show(("saved " + Sys_SavePathShown(written, kSavePathShownWidth)).c_str());
  else
    Notice_Show(
        (Sys_SavePathShown(written, kSavePathShownWidth) + " not saved: " + failure).c_str());
}
