// tavrik-modwriter: writes one of the demo issue's three tunes as an XM or IT
// module with synthesized instruments, or with --patterns or --rows a short
// loop for anyone who needs a small module to test the reader with.
//
//   tavrik-modwriter [--style N] [--patterns N] [--rows N] [--title TEXT] FILE
//
// The format follows FILE's extension: ".xm" or ".it".
#include "modwriter/files.h"
#include "modwriter/module_writer.h"
#include "platform/system.h"
#include "resources/names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds a tune in memory from the command line options and writes it out as a module file. main
// fills a ModWriterOptions, lets ModWriter_Compose make a Song from it, and passes that to the XM
// or IT writer, whose bytes then go to disk in one write. The options and the file name are
// checked before anything is composed or created, so wrong usage leaves no file behind.
const char kUsage[] =
    "usage: tavrik-modwriter [--style 0|1|2] [--patterns 1-64] [--rows 4-256]\n"
    "                        [--title TEXT] FILE.xm|FILE.it\n"
    "Writes a tune with synthesized instruments: style 0 \"Quiet Harbour\",\n"
    "1 \"Nameless\", 2 \"Project Tidewater\". With --patterns or --rows, a short\n"
    "loop of that many patterns (4 unless given) of that many rows (64) in the\n"
    "style's key and tempo instead. The format follows the file's extension.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The comparison with > means a name that is nothing but the extension, such as ".xm", does not
// match.
bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() > n && Name_EqualFolded(s.c_str() + s.size() - n, tail);
}

// The whole text must be a number: for "12x" strtol stops at the x, *end is not zero and the text
// is refused. A value too large for long comes back as the limit of long and fails the range test.
// *out is written only on success, so a refused value leaves the option as it was.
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
  // 0 lies outside the 1 to 64 that --patterns accepts, so it can also mean "not given" further
  // down.
  options.patterns = 0;  // the whole tune, unless a short loop is asked for
  bool loop = false;
  std::string file;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // An option that needs a value but stands last matches none of the branches below and ends in
    // the usage text.
    bool hasValue = i + 1 < argc;
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--style" && hasValue) {
      if (!Number(argv[++i], 0, 2, &options.style)) return Usage();
    } else if (a == "--patterns" && hasValue) {
      if (!Number(argv[++i], 1, 64, &options.patterns)) return Usage();
      loop = true;
    } else if (a == "--rows" && hasValue) {
      if (!Number(argv[++i], 4, 256, &options.rows)) return Usage();
      loop = true;
    } else if (a == "--title" && hasValue) {
      // The next argument is taken as it is, even when it starts with a dash.
      options.title = argv[++i];
    } else if (!a.empty() && a[0] != '-' && file.empty()) {
      file = a;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();
  // With --rows alone the count is still 0, which would ask for the whole tune, so the default is
  // fetched from a fresh ModWriterOptions.
  if (loop && options.patterns == 0) options.patterns = ModWriterOptions{}.patterns;
  bool xm = EndsWith(file, ".xm");
  if (!xm && !EndsWith(file, ".it")) {
    std::fprintf(stderr, "tavrik-modwriter: %s: the name must end in .xm or .it\n", file.c_str());
    return 2;
  }
  modwriter::Song song = ModWriter_Compose(options);
  std::vector<uint8_t> bytes = xm ? modwriter::WriteXmFile(song) : modwriter::WriteItFile(song);
  SysFile* f = Sys_FileOpen(file.c_str(), SYS_FILE_WRITE);
  if (!f) {
    std::fprintf(stderr, "tavrik-modwriter: cannot create %s\n", file.c_str());
    return 1;
  }
  bool ok = Sys_FileWrite(f, bytes.data(), bytes.size()) == bytes.size();
  // The close comes first in the expression so that it runs even after a short write; a failed
  // close counts as a failed write. The file is thus closed before it is removed below.
  ok = Sys_FileClose(f) && ok;
  if (!ok) {
    Sys_FileRemove(file.c_str());
    std::fprintf(stderr, "tavrik-modwriter: cannot write %s (is the disk full?); removed it\n",
                 file.c_str());
    return 1;
  }
  double seconds = song.Rows() * song.RowSeconds();
  std::printf("%s: %zu bytes, %.1f s\n", file.c_str(), bytes.size(), seconds);
  // Only a whole tune gets this second line. The chord rate is the number of chords over the
  // length in minutes: 48 chords in 90 seconds are 48 / 1.5, or 32 a minute.
  if (!loop) {
    double minutes = seconds / 60;
    std::printf("\"%s\": %s, %d channels, %zu instruments, %zu chords (%.0f a minute)\n",
                song.title.c_str(), song.key.c_str(), song.channels, song.instruments.size(),
                song.harmony.size(), double(song.harmony.size()) / minutes);
  }
  return 0;
}
