// tavrik-web: the web edition of an issue, a static site to read in any
// browser and to keep in web archives, straight from a folder; and a small
// server on this computer for reading it with its music.
//
//   tavrik-web [--codepage N] MAGAZINE OUTDIR
//   tavrik-web --serve OUTDIR [--port N]
//
// Every page is the document as the reader composes it, one tall picture,
// with its links as an image map and its text as real text beneath.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "web/web_serve.h"
#include "web/web_site.h"

namespace {

constexpr long kDefaultPort = 8640;

const char kUsage[] =
    "usage: tavrik-web [--codepage N] MAGAZINE OUTDIR\n"
    "       tavrik-web --serve OUTDIR [--port N]\n"
    "Writes the web edition of the issue in MAGAZINE (a tavrik.rs, the folder\n"
    "that holds it and its module files, or a folder laid out like the archive)\n"
    "into OUTDIR: index.html with a search over every page, and one page for\n"
    "every document the contents (ARTS/menu.TK2) reach through their links,\n"
    "plus the setup page. Each page shows the document as the reader draws it,\n"
    "at the most whole multiples of its 640 pixels the window holds (shrunk to\n"
    "a narrower window), its links clickable, the panel around it and its text\n"
    "beneath; the arrow keys, PgUp, PgDn, Home, End and Esc (back) work as in\n"
    "the reader. The tunes play in the page (F1 to F3, their links; F9 and\n"
    "SILENT stop them) through libopenmpt in the browser, held in OUTDIR/music;\n"
    "the site needs nothing outside OUTDIR.\n"
    "Without the panel's artwork the pages are the text area alone. Links the\n"
    "reader could not follow, and modules it would not play, are left out and\n"
    "reported.\n"
    "--codepage names the OEM code page of the documents (437, 850, 852, 866,\n"
    "737, 857 or 775; 437 when not given).\n"
    "--serve serves OUTDIR on http://127.0.0.1:8640/ (--port N for another port,\n"
    "0 for one the system picks), on this computer only, until it is ended:\n"
    "browsers play no music in a page opened from a file.\n"
    "Exit codes: 0 written (links left out are reported), 1 it could not be\n"
    "written or served, 2 bad usage.\n";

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

int Serve(int argc, char** argv, int i) {
  // --serve OUTDIR [--port N]
  if (i + 1 >= argc) return Usage();
  std::string folder = argv[i + 1];
  long port = kDefaultPort;
  if (argc == i + 4 && std::string(argv[i + 2]) == "--port") {
    if (!Number(argv[i + 3], 0, 65535, &port)) return Usage();
  } else if (argc != i + 2) {
    return Usage();
  }
  std::string error;
  WebServe_Run(folder, uint16_t(port), &error);
  std::fprintf(stderr, "tavrik-web: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  WebOptions options;
  int i = 1;
  while (i < argc && argv[i][0] == '-' && argv[i][1] == '-') {
    std::string option = argv[i];
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option == "--serve" && i == 1) return Serve(argc, argv, i);
    long page;
    if (option != "--codepage" || i + 1 >= argc || !Number(argv[i + 1], 1, 99999, &page) ||
        !Text_IsKnownCodePage(int32_t(page)))
      return Usage();
    options.codePage = int32_t(page);
    i += 2;  // the option and its number
  }
  if (argc - i != 2) return Usage();
  options.magazine = argv[i];
  options.outDir = argv[i + 1];

  auto start = std::chrono::steady_clock::now();
  WebResult result = Web_WriteSite(options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const std::string& warning : result.warnings)
    std::fprintf(stderr, "tavrik-web: warning: %s\n", warning.c_str());
  if (!result.ok) {
    std::fprintf(stderr, "tavrik-web: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("tavrik-web: %zu pages and %zu modules written to %s in %.2f s\n",
              result.pages.size(), result.modules.size(), options.outDir.string().c_str(), seconds);
  return 0;
}
