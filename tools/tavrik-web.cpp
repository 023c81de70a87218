// tavrik-web: the web edition of an issue, a static site to read in any
// browser and to keep in web archives, straight from a folder.
//
//   tavrik-web [--codepage N] MAGAZINE OUTDIR
//
// Every page is the document as the reader composes it, one tall picture,
// with its links as an image map and its text as real text beneath.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/text.h"
#include "web/web_site.h"

namespace {

const char kUsage[] =
    "usage: tavrik-web [--codepage N] MAGAZINE OUTDIR\n"
    "Writes the web edition of the issue in MAGAZINE (a tavrik.rs, or the folder\n"
    "that holds it and its module files) into OUTDIR: index.html with a search\n"
    "over every page, and one page for every document the contents\n"
    "(ARTS/menu.TK2) reach through their links, plus the setup page. Each page\n"
    "shows the document as the reader draws it, its links clickable, the panel\n"
    "around it and its text beneath. The site needs nothing outside OUTDIR.\n"
    "--codepage names the OEM code page of the documents (437, 850, 852, 866,\n"
    "737, 857 or 775; 437 when not given).\n"
    "Exit codes: 0 written (links left out are reported), 1 it could not be\n"
    "written, 2 bad usage.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  WebOptions options;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; i++) {
    std::string option = argv[i];
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option != "--codepage" || i + 1 >= argc) return Usage();
    char* end = nullptr;
    long page = std::strtol(argv[i + 1], &end, 10);
    if (!*argv[i + 1] || *end || page <= 0 || page > 99999 || !Text_IsKnownCodePage(int32_t(page)))
      return Usage();
    options.codePage = int32_t(page);
    i++;
  }
  if (argc - i != 2) return Usage();
  std::filesystem::path magazine = argv[i];
  std::error_code ec;
  if (std::filesystem::is_directory(magazine, ec)) magazine /= "tavrik.rs";
  options.archive = magazine;
  options.moduleFolder = magazine.parent_path().empty() ? "." : magazine.parent_path();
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
