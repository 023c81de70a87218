// tavrik-modwriter: writes a small synthesized XM or IT module, for the demo
// issue's music and for anyone who needs a tune to test the reader with.
//
//   tavrik-modwriter [--style N] [--patterns N] [--rows N] [--title TEXT] FILE
//
// The format follows FILE's extension: ".xm" or ".it".
#include "modwriter/module_writer.h"
#include "platform/system.h"
#include "resources/names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage: tavrik-modwriter [--style 0|1|2] [--patterns 1-64] [--rows 4-256]\n"
    "                        [--title TEXT] FILE.xm|FILE.it\n"
    "Writes a small module with synthesized instruments; the format follows\n"
    "the file's extension.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() > n && Name_EqualFolded(s.c_str() + s.size() - n, tail);
}

bool Number(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  *out = int(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ModWriterOptions options;
  std::string file;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--style" && hasValue) {
      if (!Number(argv[++i], 0, 2, &options.style)) return Usage();
    } else if (a == "--patterns" && hasValue) {
      if (!Number(argv[++i], 1, 64, &options.patterns)) return Usage();
    } else if (a == "--rows" && hasValue) {
      if (!Number(argv[++i], 4, 256, &options.rows)) return Usage();
    } else if (a == "--title" && hasValue) {
      options.title = argv[++i];
    } else if (!a.empty() && a[0] != '-' && file.empty()) {
      file = a;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();
  std::vector<uint8_t> bytes;
  if (EndsWith(file, ".xm")) {
    bytes = ModWriter_WriteXM(options);
  } else if (EndsWith(file, ".it")) {
    bytes = ModWriter_WriteIT(options);
  } else {
    std::fprintf(stderr, "tavrik-modwriter: %s: the name must end in .xm or .it\n", file.c_str());
    return 2;
  }
  SysFile* f = Sys_FileOpen(file.c_str(), SYS_FILE_WRITE);
  if (!f) {
    std::fprintf(stderr, "tavrik-modwriter: cannot create %s\n", file.c_str());
    return 1;
  }
  bool ok = Sys_FileWrite(f, bytes.data(), bytes.size()) == bytes.size();
  ok = Sys_FileClose(f) && ok;
  if (!ok) {
    Sys_FileRemove(file.c_str());
    std::fprintf(stderr, "tavrik-modwriter: cannot write %s (is the disk full?); removed it\n",
                 file.c_str());
    return 1;
  }
  std::printf("%s: %zu bytes, %.1f s\n", file.c_str(), bytes.size(), ModWriter_Seconds(options));
  return 0;
}
