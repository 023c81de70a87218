// The magazine linter over any document: the input is the menu, and also
// the bytes of the pictures "x.png" and "x.gif" that it may name, so that
// the header readers see anything too. Input: the document's bytes. The
// module folder is one the disk does not have, so that no input reads a
// file there.
#include "fuzz_support.h"

#include "fonts/page_canvas.h"
#include "lint/lint.h"
#include "platform/text.h"

#include <string>
#include <vector>

// LeakSanitizer's scope controls, present only in sanitized builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

void EnterWorld() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  Fuzz_EnterScratchFolder();
  Text_SetCodePage(437);
  // fontconfig's blocks, made once while its configuration loads, are no
  // leak of an input's. The page canvas the parser lays documents out with
  // is made once too, as the viewer makes it once.
  if (__lsan_disable) __lsan_disable();
  CreatePageCanvas();
  if (__lsan_enable) __lsan_enable();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterWorld();
  std::vector<uint8_t> bytes(data, data + size);
  std::vector<LintEntry> entries = {
      {"ARTS/menu.TK2", bytes},
      // The configuration menu is read like any document: once is enough.
      {"ARTS/cfgmnu.txt", {'S', 'e', 't', 'u', 'p', '\r', '\n'}},
      {"x.png", bytes},
      {"x.gif", bytes},
  };
  LintMagazine magazine;
  Lint_MagazineFromEntries(std::move(entries), "fuzz", "", "/nonexistent/tavrik-fuzz-modules",
                           &magazine);
  for (const LintFinding& f : Lint_Check(magazine)) Lint_Format(f);
  return 0;
}
