// tavrik-render: the frame the reader would show for one page of a
// magazine, or the whole page as one tall picture, composed by the reader's
// own composition over the memory display and written as a PNG, for
// reviews, bug reports and tests.
//
//   tavrik-render [--row N] [--pointer X,Y] [--click] [--full] [--codepage N]
//                 MAGAZINE DOCUMENT out.png
//
// MAGAZINE is a tavrik.rs, a folder holding one, or a folder laid out like
// the archive.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/tool_magazine.h"
#include "headless/headless.h"
#include "platform/text.h"

namespace {

// Renders one document of a magazine to a PNG without a window. main gathers everything into a
// HeadlessRequest: options first, then the opened magazine, the document name and whether missing
// artwork may be replaced. WriteFrame or WriteFull then hands that request to the headless
// renderer and saves the pixels. The code page has to be set before the magazine is opened and
// rendered, and the check for missing files needs the request to hold the magazine already.
const char kUsage[] =
    "usage: tavrik-render [--row N] [--pointer X,Y] [--click] [--full] [--codepage N]\n"
    "                     MAGAZINE DOCUMENT out.png\n"
    "Writes the frame the reader shows for DOCUMENT (a name in the archive, such\n"
    "as ARTS/menu.TK2) scrolled to row N (0), with the mouse pointer at X,Y\n"
    "(off the page when not given), as a 640x480 PNG. --click holds the left\n"
    "button down, so the link under the pointer is followed and reported.\n"
    "--full writes the whole document instead: 640 pixels wide, every row, each\n"
    "part of it the text area (screen rows 60 to 351) of a frame the reader\n"
    "composes, at least one text area high; it takes no --row, --pointer or\n"
    "--click. --codepage names the OEM code page the text is read in (437, 850,\n"
    "852, 866, 737, 857 or 775; 437 when not given).\n"
    "MAGAZINE is a tavrik.rs, the folder that holds it, or a folder laid out like\n"
    "the archive (ARTS/menu.TK2, DATA/panel.png, ...), read by the archive's rules\n"
    "as tavrik --author reads it. Without the panel's artwork (DATA/panel.png and\n"
    "the other fixed files) the text area is drawn alone, over black, and what is\n"
    "missing is said once. An error names the file that is missing or damaged.\n"
    "Exit codes: 0 written, 1 the page could not be made or written, 2 bad usage.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Accepts a decimal number only when it fills the whole text and lies within low and high; an
// empty text fails on the first test. *out is left alone on failure, which lets codePage keep its
// 437.
bool Number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

// Splits at the first comma: "120,45" gives 120 and 45, while "1,2,3" fails because Number refuses
// the rest "2,3". Both halves are read before either is stored, so a bad pair changes neither
// coordinate.
bool Pointer(const char* text, uint32_t* x, uint32_t* y) {
  const char* comma = std::strchr(text, ',');
  if (!comma) return false;
  std::string left(text, comma);
  long a, b;
  if (!Number(left.c_str(), 0, 65535, &a) || !Number(comma + 1, 0, 65535, &b)) return false;
  *x = uint32_t(a);
  *y = uint32_t(b);
  return true;
}

// "DOCUMENT: FILE: message" when the reader ended while reading another file.
void ReportError(const HeadlessRequest& request, const std::string& file,
                 const std::string& error) {
  // An empty file name drops the middle part, leaving "DOCUMENT: message".
  std::fprintf(stderr, "tavrik-render: %s: %s%s\n", request.document.c_str(),
               file.empty() ? "" : (file + ": ").c_str(), error.c_str());
}

int WriteFull(const HeadlessRequest& request, const char* out) {
  HeadlessFullPage page = Headless_RenderFullPage(request);
  if (!page.ok) {
    ReportError(request, page.errorFile, page.error);
    return 1;
  }
  // A cut page is not a failure: the notice goes to standard error, the rows that fit are still
  // written and the exit code stays 0.
  if (page.cut)
    std::fprintf(stderr, "tavrik-render: %s: the picture stops at its most rows, %d\n",
                 request.document.c_str(), kHeadlessMaxRows);
  std::string error;
  if (!Headless_WritePixelsPng(page.pixels, 640, page.height, page.rgb565, out, &error)) {
    std::fprintf(stderr, "tavrik-render: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int WriteFrame(const HeadlessRequest& request, const char* out) {
  HeadlessPage page = Headless_RenderPage(request);
  if (!page.ok) {
    ReportError(request, page.errorFile, page.error);
    return 1;
  }
  std::string error;
  if (!Headless_WritePng(page, out, &error)) {
    std::fprintf(stderr, "tavrik-render: %s\n", error.c_str());
    return 1;
  }
  // What the click leads to is reported only once the PNG is written, so a failed write prints no
  // click lines on standard output.
  if (!page.pendingDocument.empty())
    std::printf("the click opens the document %s\n", page.pendingDocument.c_str());
  for (const std::string& address : page.openedAddresses)
    std::printf("the click opens the address %s\n", address.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  HeadlessRequest request;
  request.quiet = true;
  // framed records that an option for a single frame was given. --full has no use for a row,
  // pointer or click, so the two together are refused after the loop, in whichever order they
  // came.
  bool full = false, framed = false;
  long codePage = 437;
  int i = 1;
  // Options must come before MAGAZINE: the loop stops at the first argument that does not begin
  // with two dashes. A later option is counted as a further positional argument and fails the
  // count of three, and "-x" with one dash is taken as the magazine's path.
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; i++) {
    std::string option = argv[i];
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--click") {
      request.buttons = 1;
      framed = true;
      continue;
    }
    if (option == "--full") {
      full = true;
      continue;
    }
    // The options without a value have been dealt with above, so whatever is left needs an
    // argument after it.
    if (i + 1 >= argc) return Usage();
    long row;
    // A bad value makes the condition false just as another option name does, so both end in the
    // usage text at the bottom of the chain.
    if (option == "--row" && Number(argv[i + 1], 0, 0x7FFFFFFF, &row)) {
      request.topRow = int32_t(row);
      framed = true;
    } else if (option == "--pointer" && Pointer(argv[i + 1], &request.mouseX, &request.mouseY)) {
      framed = true;
    } else if (option == "--codepage" && Number(argv[i + 1], 0, 99999, &codePage) &&
               Text_IsKnownCodePage(int32_t(codePage))) {
    } else {
      return Usage();
    }
    // Steps over the value just used; the loop's own increment then moves past it to the next
    // option.
    i++;
  }
  if (argc - i != 3 || (full && framed)) return Usage();
  Text_SetCodePage(int32_t(codePage));
  ToolMagazine magazine;
  std::string error;
  if (!ToolMagazine_Open(argv[i], &magazine, &error)) {
    std::fprintf(stderr, "tavrik-render: %s\n", error.c_str());
    return 1;
  }
  // A magazine opened as a folder is passed on as a shared list of files, otherwise as an archive;
  // the request gets one or the other. Only these members are moved out, so magazine.label can
  // still be used in the warning below.
  if (magazine.tree)
    request.tree = std::make_shared<const std::vector<ResPackEntry>>(std::move(magazine.files));
  else
    request.magazine = std::move(magazine.archive);
  request.document = argv[i + 1];
  // A magazine that is only pages: its text area alone, said once.
  std::vector<std::string> missing = Headless_MissingStartFiles(request);
  // An empty result means nothing has to be left out, and then there is no warning and the request
  // stays as it is.
  std::string leftOut = Headless_LeftOutWithout(missing);
  if (!leftOut.empty()) {
    std::string names;
    // The comma goes before every name but the first, so two missing files read "DATA/a.png,
    // DATA/b.png".
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    std::fprintf(stderr, "tavrik-render: warning: %s has no %s; left out: %s\n",
                 magazine.label.c_str(), names.c_str(), leftOut.c_str());
    // Set only after the warning, so a picture made without some of the artwork comes with a line
    // that says what it lacks.
    request.standInForMissing = true;
  }
  return full ? WriteFull(request, argv[i + 2]) : WriteFrame(request, argv[i + 2]);
}
