// tavrik-render: the frame the reader would show for one page of a
// magazine, composed by the reader's own composition over the memory
// display and written as a PNG, for reviews, bug reports and tests.
//
//   tavrik-render [--row N] [--pointer X,Y] [--click] MAGAZINE DOCUMENT out.png
//
// MAGAZINE is a tavrik.rs, or a folder holding one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "headless/headless.h"

namespace {

const char kUsage[] =
    "usage: tavrik-render [--row N] [--pointer X,Y] [--click] MAGAZINE DOCUMENT out.png\n"
    "Writes the frame the reader shows for DOCUMENT (a name in the archive, such\n"
    "as ARTS/menu.TK2) scrolled to row N (0), with the mouse pointer at X,Y\n"
    "(off the page when not given), as a 640x480 PNG. --click holds the left\n"
    "button down, so the link under the pointer is followed and reported.\n"
    "MAGAZINE is a tavrik.rs or the folder that holds it.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool Number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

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

}  // namespace

int main(int argc, char** argv) {
  HeadlessRequest request;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; i++) {
    std::string option = argv[i];
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--click") {
      request.buttons = 1;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    long row;
    if (option == "--row" && Number(argv[i + 1], 0, 0x7FFFFFFF, &row)) {
      request.topRow = int32_t(row);
    } else if (option == "--pointer" && Pointer(argv[i + 1], &request.mouseX, &request.mouseY)) {
    } else {
      return Usage();
    }
    i++;
  }
  if (argc - i != 3) return Usage();
  std::filesystem::path magazine = argv[i];
  std::error_code ec;
  if (std::filesystem::is_directory(magazine, ec)) magazine /= "tavrik.rs";
  std::ifstream in(magazine, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tavrik-render: cannot read %s\n", magazine.string().c_str());
    return 2;
  }
  request.magazine.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  request.document = argv[i + 1];

  HeadlessPage page = Headless_RenderPage(request);
  if (!page.ok) {
    std::fprintf(stderr, "tavrik-render: %s: %s\n", request.document.c_str(), page.error.c_str());
    return 1;
  }
  std::string error;
  if (!Headless_WritePng(page, argv[i + 2], &error)) {
    std::fprintf(stderr, "tavrik-render: %s\n", error.c_str());
    return 1;
  }
  if (!page.pendingDocument.empty())
    std::printf("the click opens the document %s\n", page.pendingDocument.c_str());
  for (const std::string& address : page.openedAddresses)
    std::printf("the click opens the address %s\n", address.c_str());
  return 0;
}
