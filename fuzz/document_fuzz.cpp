// The document engine over any markup: parse and layout, a few scroll steps
// each way, the plain-text export, and release. Input: the document's bytes.
// The archive also holds the bitmap font and two small pictures, "a.gif"
// and "b.gif", so that ICON tags can load something.
#include "fuzz_support.h"

#include "base/fatal.h"
#include "document/document.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "platform/text.h"
#include "resources/picture_cache.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void EnterWorld() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  Fuzz_EnterDocumentWorld();
}

}  // namespace

// libFuzzer calls this before the first input, so that what the font
// libraries set up once for the process is not taken for a leak of one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterWorld();
  // The markup is parsed as given, as a page loaded from the archive is
  // (loading entries has a target of its own): the archive of the fixed
  // entries is written once, for the pictures.
  int32_t length = size < size_t(INT32_MAX) ? int32_t(size) : INT32_MAX;

  Document* doc = nullptr;
  // A picture that does not load ends the "process": an expected outcome.
  // The document is whole by then, so it is released all the same.
  SysMemory_CatchExit([&] {
    doc = new Document;
    Document_ParseText(doc, "ARTS/fuzz.TK2", data, length);
    for (int i = 0; i < 3; i++) Document_PageDown(doc, 292);
    for (int i = 0; i < 3; i++) Document_LineDown(doc, 292);
    Document_PageUp(doc, 292);
    Document_LineUp(doc);
    FindFirstVisibleRun(doc);
    Document_SetTopRow(doc, doc->lineCount + 5);
    Document_PageUp(doc, 292);
    Document_LineUp(doc);
    // One export file at a time: the export never replaces a file.
    Sys_FileRemove("art-0.txt");
    g_exportCounter = 0;
    Document_ExportText(doc);
  });
  if (doc) {
    Document_Destroy(doc);
    delete doc;
  }
  FreePictureCache();
  // The boxes the fatal ends recorded go again, so that an input hands back
  // what it took and the leak check is not run for them.
  SysMemory_Reset();
  return 0;
}
