// Where a link of a magazine's page is on the screen, found from the parsed
// page rather than written down: tests that click a link of the demo issue
// keep working when its pages are laid out anew. Header only, so that the
// tests of the real backends can use it as well as those of the memory ones.
#pragma once

#include <cstdint>
#include <cstring>

#include "document/document.h"
#include "shell/viewer.h"

// The middle of the first text run of document whose link target is target,
// on the screen as the reader shows the page from its first row (the text
// area starts at screen row 60). Parses the page from the current magazine
// in the world the viewer loads, and gives it all back afterwards. False
// when no run has that target or it is not on the first screen. A missing
// page or picture is the reader's fatal error.
inline bool LinkPoint_Find(const char* document, const char* target, int32_t* x, int32_t* y) {
  constexpr int32_t kTextTop = 60, kTextHeight = 292;
  Viewer_LoadResources();
  Document* doc = g_document = Document_New();
  Document_Parse(doc, document);
  bool found = false;
  for (uint32_t i = 0; i < doc->runCount && !found; i++) {
    const TextRun& r = doc->runs[i];
    if (!r.target || std::strcmp(r.target, target) != 0 || r.y + r.height > kTextHeight) continue;
    *x = (r.x + r.xEnd) / 2;
    *y = kTextTop + r.y + r.height / 2;
    found = true;
  }
  Viewer_ReleaseResources();  // g_document too
  return found;
}
