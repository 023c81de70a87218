// tavrik-lint: checks a magazine for what would go wrong in the reader or
// surprise a reader, one line per finding in the form editors and CI read.
#include "lint/lint.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks one magazine after another and turns the outcome into text and an exit code. main reads
// the whole command line first, then takes each input through Lint_OpenMagazine, Lint_Check and
// Lint_Format: findings go to standard output, the counts for that magazine to standard error.
// Each input gets its own LintMagazine and list of findings, so only the exit status carries over
// from one input to the next. The checks themselves sit behind the Lint_ calls, and this text
// describes them to the user.
const char kUsage[] =
    "usage: tavrik-lint [--werror] MAGAZINE...\n"
    "       tavrik-lint --help\n"
    "\n"
    "MAGAZINE is a tavrik.rs archive, a folder laid out like one (ARTS/menu.TK2,\n"
    "DATA/...), or a folder that holds a tavrik.rs. Module files are looked for\n"
    "beside the archive, or in the folder, and judged as the sound library reads\n"
    "them. Every document the menu reaches and every document under ARTS/ is\n"
    "laid out by the reader's own parser and checked with what the reader does\n"
    "exactly: its tags, layout, links, archive lookup, picture loaders, module\n"
    "player and back history.\n"
    "\n"
    "Prints one line per finding, sorted by file and position:\n"
    "    FILE:LINE:COLUMN: error|warning: MESSAGE [CHECK]\n"
    "(files inside an archive by their entry names; lines and columns from 1,\n"
    "columns in bytes), then a summary on standard error. An error is what ends\n"
    "the reader or loses content, a warning what surprises a reader.\n"
    "\n"
    "  --werror   warnings count as errors for the exit code\n"
    "\n"
    "Checks:\n"
    "  unclosed-tag      a tag whose '>' is missing, on a later line, or after another tag\n"
    "  tag-closer        a tag closed by '>' alone instead of \"#>\"\n"
    "  tag-value         a tag with no room for its value before its '>'\n"
    "  unknown-tag       a tag prefix (<#CO, <#FT, <#IC, ...) and no tag's name: the\n"
    "                    tag vanishes and does nothing\n"
    "  not-a-tag         \"<#\" and two letters that start no tag (<#BLNK 1#>, a tag\n"
    "                    in lower case): shown as text\n"
    "  value-cut         a value longer than the reader keeps (targets 511, document\n"
    "                    names 255, picture names 127, picture targets 255)\n"
    "  colour-value      a COLR without hex digits, with more than six, or fewer\n"
    "  font-size         an FTSZ that reads no size, reads octal, is 0 or negative high\n"
    "                    (lines drawn over each other) or taller than the text area\n"
    "  font-not-made     a font the text service cannot make (drawn as bitmap text)\n"
    "  face-name         an FTNM cut at 31 bytes or running past its tag\n"
    "  font-style        an FTPE keyword that is no style\n"
    "  link-target       a link target running past its tag, empty, without an action\n"
    "  empty-link        a link that holds no text\n"
    "  unclosed-link     a SELC never closed by ENDS\n"
    "  unclosed-justify  a JUST never closed by JEND\n"
    "  justified-bitmap  bitmap-font text in a justified row (fatal when drawn)\n"
    "  missing-document  an ART: link to a document the magazine does not hold (fatal)\n"
    "  not-a-document    an ART: link to a picture\n"
    "  history-depth     a link that is the 33rd open in a row from the menu at the\n"
    "                    least: the back history forgets its oldest page\n"
    "  missing-module    a PMSX: module or built-in tune not beside the archive (fatal)\n"
    "  bad-module        such a module the player refuses: no regular file, empty or\n"
    "                    over 64 MiB, or not a module it loads (fatal)\n"
    "  unsafe-module     a PMSX: name that is absolute or has \"..\" (refused, fatal)\n"
    "  missing-picture   an ICON picture or hover picture not in the magazine (fatal)\n"
    "  picture-format    a picture name without '.' or whose text after the first '.'\n"
    "                    is not PNG or GIF (fatal)\n"
    "  bad-picture       a picture whose header the loader refuses (fatal)\n"
    "  icon-value        an ICON value with one '*', or a picture's target cut at a '#'\n"
    "  picture-width     a picture reaching past the right edge of the screen\n"
    "  hover-size        a hover picture of another size than its picture\n"
    "  right-edge        a line running past x 640 (lines do not wrap)\n"
    "  line-end          a line feed without a carriage return, a last line without\n"
    "                    a line feed: the byte before is dropped\n"
    "  control-byte      tabs, stray carriage returns, control bytes in the text\n"
    "  zero-byte         a zero byte, which hides the rest of its piece of text\n"
    "  encoding          UTF-8 text, also among code-page bytes, shown as it comes out;\n"
    "                    a byte order mark\n"
    "  layout-fatal      a document whose layout ends the reader (too large)\n"
    "  unreachable       a document no link leads to from ARTS/menu.TK2\n"
    "  missing-file      a file the viewer opens by name (panel, fonts, menus) missing\n"
    "  bad-file          such a file in a form the reader cannot use\n"
    "  shadowed-entry    an entry an earlier one of the same name hides\n"
    "\n"
    "Exit codes: 0 no errors (warnings alone too, unless --werror), 1 errors\n"
    "found, 2 wrong usage or an input that cannot be read.\n";

}  // namespace

// Arguments are handled strictly left to right and the first decisive one ends the run: "--help
// --bad" prints the help and returns 0, while "--bad --help" returns 2. No magazine has been
// opened at that point, so a mistyped option gives no partial report.
int main(int argc, char** argv) {
  bool werror = false;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--werror")) {
      // The flag applies to every input whatever its position, since the magazines are opened only
      // after this loop has finished.
      werror = true;
    } else if (argv[i][0] == '-' && argv[i][1]) {
      // Only a dash with something after it gets here. A lone "-" has no second character and is
      // kept as an input path. "--" is not an end-of-options mark but an unknown option, so a path
      // that begins with a dash has to be given as "./-name".
      std::fprintf(stderr, "tavrik-lint: unknown option %s (see tavrik-lint --help)\n", argv[i]);
      return 2;
    } else {
      inputs.push_back(argv[i]);
    }
  }
  // Options alone, such as a bare --werror, are wrong usage too; without this test such a run
  // would check nothing and return 0, which CI would read as a pass.
  if (inputs.empty()) {
    std::fputs("usage: tavrik-lint [--werror] MAGAZINE... (see tavrik-lint --help)\n", stderr);
    return 2;
  }
  // The worst result so far, which only rises: 0 for no errors, 1 for errors found, 2 for an input
  // that could not be opened.
  int status = 0;
  for (const std::string& input : inputs) {
    // Declared inside the loop so that nothing from an earlier magazine, nor an old error text,
    // reaches the next one.
    LintMagazine magazine;
    std::string error;
    if (!Lint_OpenMagazine(input, &magazine, &error)) {
      std::fprintf(stderr, "tavrik-lint: %s\n", error.c_str());
      // A failed open is recorded but does not stop the run: the remaining inputs are still
      // checked and reported, and this input gets no summary line.
      status = 2;
      continue;
    }
    // Filled in by Lint_Check through the pointer and used only in the summary.
    int32_t documents = 0;
    std::vector<LintFinding> findings = Lint_Check(magazine, &documents);
    int errors = 0, warnings = 0;
    // Findings are printed in the order Lint_Check returned them. Any severity other than
    // LINT_ERROR is counted as a warning.
    for (const LintFinding& f : findings) {
      std::printf("%s\n", Lint_Format(f).c_str());
      (f.severity == LINT_ERROR ? errors : warnings)++;
    }
    // Standard output is usually buffered when it goes to a file or a pipe, standard error is not.
    // Without the flush, a log that collects both would show the summary ahead of the findings it
    // sums up.
    std::fflush(stdout);
    // The singular is used for exactly 1, so a clean magazine reads "0 errors, 0 warnings".
    std::fprintf(stderr, "tavrik-lint: %s: %d %s, %d %s in %d %s\n", magazine.label.c_str(), errors,
                 errors == 1 ? "error" : "errors", warnings, warnings == 1 ? "warning" : "warnings",
                 documents, documents == 1 ? "document" : "documents");
    // The test for 2 keeps a later magazine from lowering the status. For example, with --werror a
    // magazine with two warnings sets 1, an unreadable one then sets 2, and a third with errors
    // leaves it at 2.
    if (status != 2 && (errors > 0 || (werror && warnings > 0))) status = 1;
  }
  return status;
}
