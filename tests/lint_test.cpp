// The magazine linter: a table of small broken documents with the exact line
// each must give, a magazine that gives none, the files the viewer opens by
// name, module files judged as the player reads them, and chains of links
// against the back history.
#include "lint/lint.h"

#include "modwriter/module_writer.h"
#include "platform/system.h"
#include "platform/text.h"
#include "support/disk_dir.h"
#include "support/gif_build.h"
#include "support/png_build.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A plain grey picture: three bytes a pixel, each 0x60. The casts come before the multiplication
// so that it is done in size_t, not int.
std::vector<uint8_t> Png(int width, int height) {
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 0x60);
  return Png_FromRgb(width, height, rgb, {PNG_COLOR_TYPE_RGB, 8});
}

// One index byte a pixel, each pointing at the second palette colour; Gif(20, 10) has 200 of them.
// The checks look at format and size, so the picture's content does not matter.
std::vector<uint8_t> Gif(int width, int height) {
  GiflibImage image;
  image.width = width;
  image.height = height;
  image.colours = 2;
  image.palette = {0, 0, 0, 200, 200, 200};
  image.indices.assign(size_t(width) * size_t(height), 1);
  return Giflib_Encode(image);
}

// Takes the bytes by the string's length, so zero bytes inside a document survive and no
// terminator is added.
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// The files of a magazine the reader runs without trouble; ARTS/a.TK2 is the
// document under test, linked from the menu.
const std::vector<LintEntry>& FixedEntries() {
  // Built once and shared by reference; a test that needs changes copies it first. It holds no
  // ARTS/a.TK2, though the menu links there, so a test using this menu has to add one or gets a
  // missing-document finding.
  static const std::vector<LintEntry> entries = [] {
    std::vector<uint8_t> screen = Png(640, 480);
    // The sizes matter to the table. p.png and h.png match, so the pair is quiet, while h2.png is
    // 10 pixels narrower and gives hover-size. wide.png, placed after 50 bitmap characters of 8
    // pixels, starts at x 400 and ends at 700, which is 60 past the screen's 640. The font has the
    // required 256 x 16 = 4096 bytes.
    std::vector<LintEntry> e = {
        {"DATA/coverek.png", screen},
        {"DATA/!tavrik2.png", screen},
        {"DATA/panel.png", screen},
        {"DATA/flow.png", Png(16, 64)},
        {"DATA/font1.fnt", std::vector<uint8_t>(4096, 0x18)},
        {"DATA/pmap.gif", Gif(640, 480)},
        {"ARTS/menu.TK2", Text("Menu\r\n<#SELC ART:ARTS/a.TK2#>The article<#ENDS#>\r\n")},
        {"ARTS/cfgmnu.txt", Text("Setup\r\n<#SELC SILENT#>Music off<#ENDS#>\r\n")},
        {"p.png", Png(100, 50)},
        {"h.png", Png(100, 50)},
        {"h2.png", Png(90, 50)},
        {"g.gif", Gif(20, 10)},
        {"wide.png", Png(300, 10)},
    };
    // Adds but_1.dat to but_7.dat. Two bytes each are enough here, as the clean magazine test
    // shows.
    for (int i = 1; i <= 7; i++) e.push_back({"DATA/but_" + std::to_string(i) + ".dat", {1, 2}});
    return e;
  }();
  return entries;
}

// A small module the player loads.
const std::vector<uint8_t>& Tune() {
  // One pattern of 16 rows, written once and reused, because a fresh set of module files goes to
  // the disk for each test.
  static const std::vector<uint8_t> tune = [] {
    ModWriterOptions o;
    o.patterns = 1;
    o.rows = 16;
    return ModWriter_WriteXM(o);
  }();
  return tune;
}

// Puts the module files of the tests in folder on the disk, where the sound
// library reads them: the three tunes and song.xm, which load, noise.xm (no
// module), huge.xm (70 MiB, sparse) and the folder folder.xm.
void WriteModules(const DiskDir& folder) {
  // The four files hold the same bytes, so tests using them differ by file name alone.
  for (const char* module : {"nv-qh.it", "nameless.xm", "tidewatr.xm", "song.xm"})
    folder.WriteFile(module, Tune());
  // A regular file of modest size, so that the content is the one thing wrong with it and the
  // finding is about loading, not about size or kind.
  folder.WriteFile("noise.xm", std::vector<uint8_t>(4096, 0x5A));
  folder.WriteFile("huge.xm", {'x'});
  // 70u << 20 is 73,400,320 bytes, above the limit of 64 MiB, 67,108,864. Extending the one-byte
  // file avoids writing that much for each test.
  std::filesystem::resize_file(folder.path() / "huge.xm", 70u << 20);
  // The name exists but is a directory, which has to be told apart both from a missing module and
  // from one that does not load.
  std::filesystem::create_directory(folder.path() / "folder.xm");
}

// Fixture for the linter tests. The usual path is Lint, which completes the fixed magazine with
// the document under test, then LintEntries, which checks it and returns the findings as printed
// lines for comparison with exact text.
class LintTest : public ::testing::Test {
 protected:
  // The encoding findings spell out how bytes look in code page 437, so the page must be set
  // before a document is checked; the module files are written anew for each test.
  void SetUp() override {
    Text_SetCodePage(437);
    WriteModules(modules_);
  }
  // The code page outlives the fixture object, so it is put back to 0 for the tests that run
  // afterwards.
  void TearDown() override { Text_SetCodePage(0); }

  // Where the module files are: the magazines' entries are in memory, their
  // modules on the disk.
  std::string Folder() const { return modules_.path().string(); }

  // Checks just the entries given, with nothing added. "mag" is the name printed for findings
  // about the magazine as a whole, as in "mag:1:1: error: ...". The order of the lines is the
  // order Lint_Check returns.
  std::vector<std::string> LintEntries(std::vector<LintEntry> entries) {
    LintMagazine m;
    Lint_MagazineFromEntries(std::move(entries), "mag", "", Folder(), &m);
    std::vector<std::string> lines;
    for (const LintFinding& f : Lint_Check(m)) lines.push_back(Lint_Format(f));
    return lines;
  }

  // The base magazine with ARTS/a.TK2 holding document, and extra entries.
  std::vector<std::string> Lint(const std::string& document,
                                const std::vector<LintEntry>& extra = {}) {
    // The order counts: when two names match, the linter takes the first entry. An extra entry
    // spelt arts/A.tk2 therefore loses to ARTS/a.TK2 and is the one reported as shadowed.
    std::vector<LintEntry> entries = FixedEntries();
    entries.push_back({"ARTS/a.TK2", Text(document)});
    entries.insert(entries.end(), extra.begin(), extra.end());
    return LintEntries(entries);
  }

  // Puts the module folder in place of "{folder}".
  std::string WithFolder(std::string line) const {
    // The folder's path is known only at run time, so the table carries a placeholder of 8
    // characters. One occurrence is replaced, and a line without it is returned unchanged.
    size_t at = line.find("{folder}");
    if (at != std::string::npos) line.replace(at, 8, Folder());
    return line;
  }

  // Two folders of different kinds: magazines and archives go through dir_ into the memory
  // backend, while the player reads modules from the real disk in modules_.
  ScratchDir dir_;
  DiskDir modules_;
};

// Covers in one document what the table breaks piece by piece: text ended by CR LF, a picture with
// a hover picture of equal size, a target that exists, and a GIF.
TEST_F(LintTest, AMagazineTheReaderRunsGivesNoFinding) {
  EXPECT_EQ(Lint("Plain text\r\n<#ICON p.png*h.png*ART:ARTS/menu.TK2#>\r\n<#ICON g.gif#>\r\n"),
            std::vector<std::string>{});
}

// One row of the table. An empty list of lines means that the document must give no finding.
struct LintCase {
  const char* name;
  std::string document;
  std::vector<std::string> lines;  // for ARTS/a.TK2 unless they name another file
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LintCase. Without it, a failing case would be printed as the raw bytes of the struct.
void PrintTo(const LintCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with the parameter, so a case runs with its own module folder and the code
// page set.
class LintTable : public LintTest, public ::testing::WithParamInterface<LintCase> {};

// Whole lists are compared, so an additional finding, a missing one or a changed order fails the
// case just as a changed word does.
TEST_P(LintTable, PrintsExactlyItsLines) {
  std::vector<std::string> expected;
  for (const std::string& l : GetParam().lines) expected.push_back(WithFolder(l));
  EXPECT_EQ(Lint(GetParam().document), expected);
}

// Must stay above kCases, which uses it while being initialized: objects in one source file are
// initialized in the order of their definitions. With "URL:" in front, the target is the 604 bytes
// named in the expected message.
const std::string kLong600(600, 'x');

// A line reads path:line:column: severity: text [rule], with lines and columns counted from 1 and
// columns in bytes. In the right-edge case, the tag takes 13 bytes and 80 characters of 8 pixels
// fill the 640, so the first one cut off is at column 13 + 81 = 94. Cases with an empty list are
// close neighbours of broken ones and guard against false findings: keep them when a rule is
// widened. Where one mistake gives two findings, both are listed in the order expected.
const LintCase kCases[] = {
    {"TagWithoutGreaterThan",
     "Hi <#COLR FF0000\r\nmore\r\n",
     {"ARTS/a.TK2:1:4: error: '<#COLR' has no '>' after it: the rest of the document (2 lines) is "
      "taken into the tag and never shown [unclosed-tag]"}},
    {"TagRunningIntoTheNextTag",
     "<#COLR FF0000 <#ENDS#>x\r\n",
     {"ARTS/a.TK2:1:1: error: '<#COLR' is not closed before the next tag '<#ENDS' at line 1, "
      "column 15: that tag becomes part of this one and does nothing [unclosed-tag]"}},
    {"TagRunningOntoTheNextLine",
     "<#COLR FF0000\r\n#>x\r\n",
     {"ARTS/a.TK2:1:1: error: '<#COLR' is not closed on its line: it runs on to the '>' at line "
      "2, column 2, and the text between is not shown [unclosed-tag]"}},
    {"TagClosedByGreaterThanAlone",
     "<#COLR FF0000>x\r\n",
     {"ARTS/a.TK2:1:1: warning: '<#COLR' is closed by '>' alone: the closer is \"#>\", and the "
      "tag ends at the first '>' [tag-closer]"}},
    {"UnknownTagName",
     "<#COLOUR FF0000#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: '<#COLO' is no tag (COLR, FTSZ, FTNM, FTPE, SELC, ENDS, JUST, "
      "JEND, ICON; names are compared exactly): it is removed from the text and does nothing "
      "[unknown-tag]"}},
    {"TagInLowerCase",
     "a <#colr FF0000#>x\r\n",
     {"ARTS/a.TK2:1:3: warning: '<#colr' is shown as text: tag names are written in capitals "
      "[not-a-tag]"}},
    {"ValueReadFromAfterTheTag",
     "<#COLR>FF0000\r\n",
     {"ARTS/a.TK2:1:1: warning: '<#COLR' is closed by '>' alone: the closer is \"#>\", and the "
      "tag ends at the first '>' [tag-closer]",
      "ARTS/a.TK2:1:1: warning: '<#COLR' has no room for a value before its '>': the value is "
      "read from the text after the tag [tag-value]"}},
    {"LinkTargetCutAt511",
     "<#SELC URL:" + kLong600 + "#>link<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the link target is 604 bytes: the reader keeps the first 511 "
      "[value-cut]"}},
    {"LinkTargetRunningPastItsTag",
     "<#SELC ART:ARTS/menu.TK2>back<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:1: error: the link target does not end at this tag's \"#>\": it runs on to "
      "the \"#>\" at line 1, column 36, so the target is 'ART:ARTS/menu.TK2>back<#ENDS' "
      "[link-target]",
      "ARTS/a.TK2:1:8: error: the document 'ARTS/menu.TK2>back<#ENDS' is not in the magazine: "
      "clicking this link ends the reader with \"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" "
      "[missing-document]"}},
    {"FaceNameCutAt31",
     "<#FTNM " + std::string(40, 'A') + "#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: the face name '" + std::string(40, 'A') +
      "' is 40 bytes: the reader keeps the first 31, '" + std::string(31, 'A') + "' [face-name]"}},
    {"FaceNameRunningPastItsTag",
     "<#FTNM Arial>Hello #1\r\n",
     {"ARTS/a.TK2:1:1: warning: the face name runs on past this tag's '>' to the '#' at line 1, "
      "column 20: the face asked for is 'Arial>Hello ' [face-name]"}},
    {"PictureNameCutAt127",
     "<#ICON " + std::string(130, 'a') + ".png#>\r\n",
     {"ARTS/a.TK2:1:8: error: the picture name '" + std::string(40, 'a') +
          "...' is 134 bytes: the reader keeps the first 127 [value-cut]",
      "ARTS/a.TK2:1:8: error: the picture name '" + std::string(40, 'a') +
          "...' has no '.': the reader ends with \"File has no eXtension !\" when it opens this "
          "document [picture-format]"}},
    {"PictureTargetCutAt255",
     "<#ICON p.png*h.png*URL:" + std::string(300, 'u') + "#>\r\n",
     {"ARTS/a.TK2:1:20: error: the picture's link target 'URL:" + std::string(36, 'u') +
      "...' is 304 bytes: the reader keeps the first 255 [value-cut]"}},
    {"MissingPicture",
     "<#ICON nothere.png#>\r\n",
     {"ARTS/a.TK2:1:8: error: the picture 'nothere.png' is not in the magazine: the reader ends "
      "with \"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" when it opens this document "
      "[missing-picture]"}},
    {"MissingHoverPicture",
     "<#ICON p.png*gone.png*#>\r\n",
     {"ARTS/a.TK2:1:14: error: the hover picture 'gone.png' is not in the magazine: the reader "
      "ends with \"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" when it opens this document "
      "[missing-picture]"}},
    {"PictureNameStartingWithASpace",
     "<#ICON  p.png#>\r\n",
     {"ARTS/a.TK2:1:8: error: the picture ' p.png' is not in the magazine: the reader ends with "
      "\"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" when it opens this document (the name "
      "starts with a space) [missing-picture]"}},
    {"PictureWithoutExtension",
     "<#ICON logo#>\r\n",
     {"ARTS/a.TK2:1:8: error: the picture name 'logo' has no '.': the reader ends with \"File has "
      "no eXtension !\" when it opens this document [picture-format]"}},
    {"PictureFormatAfterTheFirstDot",
     "<#ICON logo.v2.png#>\r\n",
     {"ARTS/a.TK2:1:8: error: the reader takes the text after the first '.' of the picture name "
      "'logo.v2.png' as its format, 'v2.png', and ends with \"Unsupported PIC format !\" when it "
      "opens this document (only PNG and GIF are read) [picture-format]"}},
    {"PictureWiderThanTheScreenLeaves",
     "<#FTPE BITS#>" + std::string(50, ' ') + "<#ICON wide.png#>\r\n",
     {"ARTS/a.TK2:1:71: warning: the picture 'wide.png' is 300 pixels wide at x 400: its right "
      "60 pixels are cut off at the edge of the screen (640) [picture-width]"}},
    {"HoverPictureOfAnotherSize",
     "<#ICON p.png*h2.png*ART:ARTS/menu.TK2#>\r\n",
     {"ARTS/a.TK2:1:14: warning: the hover picture 'h2.png' is 90 x 50, the picture 100 x 50: "
      "the two do not cover each other [hover-size]"}},
    {"IconValueWithOneStar",
     "<#ICON p.png*h.png#>\r\n",
     {"ARTS/a.TK2:1:1: warning: the ICON value has one '*': the hover picture is 'h.png' and the "
      "link target empty (write picture*hover*target) [icon-value]"}},
    {"IconTargetWithAHash",
     "<#ICON p.png*h.png*URL:http://a.example/#top#>\r\n",
     {"ARTS/a.TK2:1:41: warning: the picture's link target ends at this '#': the reader ignores "
      "'#top#' after it, so the target is 'URL:http://a.example/' [icon-value]"}},
    {"MissingDocument",
     "<#SELC ART:ARTS/nope.TK2#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the document 'ARTS/nope.TK2' is not in the magazine: clicking this "
      "link ends the reader with \"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" "
      "[missing-document]"}},
    {"DocumentWithBackslashes",
     "<#SELC ART:ARTS\\menu.TK2#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the document 'ARTS\\\\menu.TK2' is not in the magazine: clicking "
      "this link ends the reader with \"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" (write "
      "'/' between folders: a name with '\\' finds only names stored with '\\') "
      "[missing-document]"}},
    {"EmptyDocumentName",
     "<#SELC art:#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: 'art:' names no document: clicking this link ends the reader with "
      "\"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" [missing-document]"}},
    {"LinkToAPicture",
     "<#SELC ART:p.png#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: warning: the document 'p.png' is a PNG file, not markup: the reader shows "
      "its bytes as text [not-a-document]"}},
    {"MissingModule",
     "<#SELC PMSX:gone.xm#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the module 'gone.xm' is not in the folder {folder}: with music on, "
      "clicking this link ends the reader with \"Can't play the file - open/load/format error !\" "
      "[missing-module]"}},
    {"ModuleNameInOtherCase",
     "<#SELC PMSX:Song.XM#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the module 'Song.XM' is not in the folder {folder}: with music on, "
      "clicking this link ends the reader with \"Can't play the file - open/load/format error !\" "
      "(there is 'song.xm': module names are case-sensitive here) [missing-module]"}},
    {"ModuleOutsideTheFolder",
     "<#SELC PMSX:../song.xm#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the module name '../song.xm' is absolute or goes up with \"..\": "
      "the reader plays only files in or below its folder and, with music on, ends with \"Can't "
      "play the file - open/load/format error !\" [unsafe-module]"}},
    {"EmptyLinkTarget",
     "<#SELC #>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:1: warning: an empty link target: the link is always drawn red and takes "
      "every click while it is on the screen, doing nothing [link-target]"}},
    {"LinkTargetWithoutAction",
     "<#SELC menu.TK2#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: warning: the link target 'menu.TK2' names no action (URL:, mailto:, ART:, "
      "PMSX:, SILENT, CD_TRAY, CD_FRWD, CD_BCKW, CD_STOP): clicking it does nothing "
      "[link-target]"}},
    {"AddressMissing",
     "<#SELC URL:#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: warning: 'URL:' gives no address: clicking this link does nothing "
      "[link-target]"}},
    {"LinkWithoutText",
     "<#SELC URL:http://a.example#><#ENDS#>\r\n",
     {"ARTS/a.TK2:1:1: warning: this link holds no text: there is nothing to click "
      "[empty-link]"}},
    {"LinkNeverClosed",
     "<#SELC SILENT#>quiet\r\n",
     {"ARTS/a.TK2:1:1: warning: this link is not closed by ENDS: the rest of the document belongs "
      "to it [unclosed-link]"}},
    {"JustifiedBlockNeverClosed",
     "<#JUST#>spread\r\n",
     {"ARTS/a.TK2:1:1: warning: this justified block is not closed by JEND: the rest of the "
      "document is justified [unclosed-justify]"}},
    {"BitmapTextInAJustifiedRow",
     "<#JUST#>text <#FTPE BITS#>bits<#JEND#>\r\n",
     {"ARTS/a.TK2:1:27: error: bitmap-font text in a justified row: the reader ends with "
      "\"BITFONTS INSIDE JUSTIFICATION BLOCK !\" when it draws this row [justified-bitmap]"}},
    {"BitmapTextAfterTheJustifiedRowStarted",
     "<#FTPE BITS#>bits <#JUST#>text<#JEND#>\r\n",
     {}},  // the row's first run is not justified: the row is not
    {"FontTheTextServiceCannotMakeInAJustifiedRow",
     "<#JUST#><#FTSZ 8, 5000#>huge<#JEND#>\r\n",
     {"ARTS/a.TK2:1:9: warning: the text service cannot make a font 5000 pixels high and 8 wide: "
      "the text after this tag is drawn in the bitmap font [font-not-made]",
      "ARTS/a.TK2:1:9: warning: a line 5000 pixels high is taller than the text area (292 pixels) "
      "[font-size]",
      "ARTS/a.TK2:1:25: error: bitmap-font text in a justified row (the font asked for at line 1, "
      "column 9 could not be made): the reader ends with \"BITFONTS INSIDE JUSTIFICATION BLOCK !\" "
      "when it draws this row [justified-bitmap]"}},
    {"ColourWithMoreThanSixDigits",
     "<#COLR FF00FF00#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: COLR value 'FF00FF00' has 8 hex digits: only the last six count, "
      "so the colour is 00FF00 [colour-value]"}},
    {"ColourWithFewerDigits",
     "<#COLR F00#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: COLR value 'F00' gives 3 hex digits: the colour is 000F00 (six "
      "digits RRGGBB, red first) [colour-value]"}},
    {"ColourWrittenWithAHash",
     "<#COLR #FF0000#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: COLR value '#FF0000' holds no hex digits: the colour stays as it "
      "was (write the six digits without a '#') [colour-value]"}},
    {"ColourWithLeadingZeros", "<#COLR 0x00FF0000#>x\r\n", {}},
    {"SizeWithoutComma",
     "<#FTSZ 8 16#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: FTSZ value '8 16' gives a width but no height: the height stays "
      "16 (write \"width, height\", the comma right after the width) [font-size]"}},
    {"SizeInOctal",
     "<#FTSZ 010, 20#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: FTSZ number '010' starts with 0 and is read as octal: 8 "
      "[font-size]"}},
    {"SizeWithoutNumbers",
     "<#FTSZ big#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: FTSZ value 'big' gives no size: the width and height stay 8 and "
      "16 [font-size]"}},
    {"HeightZero",
     "<#FTSZ 8, 0#>one\r\ntwo\r\n",
     {"ARTS/a.TK2:1:1: error: FTSZ height 0: the lines after it do not move down and are drawn "
      "over one another [font-size]"}},
    {"NegativeHeight",
     "<#FTSZ 8, -4#>one\r\ntwo\r\n",
     {"ARTS/a.TK2:1:1: error: FTSZ height -4: each line feed moves up, so the lines after it are "
      "drawn over the ones above [font-size]"}},
    {"HeightZeroUndoneBeforeTheLineEnds", "<#FTSZ 8, 0#>one<#FTSZ 8, 16#>\r\ntwo\r\n", {}},
    {"StyleInLowerCase",
     "<#FTPE bold#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: FTPE value 'bold' is no style (NORM, BOLD, ITAL, UNDE, UNBO, "
      "ITBO, IUBO or BITS, in capitals; the first four letters count): the font is made again as "
      "it was [font-style]"}},
    {"StyleWrittenInFull", "<#FTPE ITALIC#>x<#FTPE UNDERLINE#>y<#FTPE NORMAL#>\r\n", {}},
    {"OneBareLineFeed",
     "one\r\ntwo\nthree\r\n",
     {"ARTS/a.TK2:2:3: error: a line feed without a carriage return before it: the reader drops "
      "the byte before it, 'o' [line-end]"}},
    {"AllLinesEndInBareLineFeeds",
     "one\ntwo\nthree\n",
     {"ARTS/a.TK2:1:3: error: the lines end in bare line feeds: the reader drops the last byte "
      "of every line that ends in text (3 lines; here 'e'); save the document with CR LF line "
      "ends [line-end]"}},
    {"BareLineFeedAfterATagLosesNothing", "<#COLR FF0000#>\n<#ENDS#>\n", {}},
    {"LastLineWithoutLineFeed",
     "one\r\ntwo",
     {"ARTS/a.TK2:2:3: error: the last line has no line feed: the reader drops its last byte, 'o' "
      "[line-end]"}},
    {"LineRunningPastTheRightEdge",
     "<#FTPE BITS#>" + std::string(100, 'x') + "\r\n",
     {"ARTS/a.TK2:1:94: warning: this line runs past the right edge of the screen: from here it "
      "is cut off at x 640 (lines do not wrap) [right-edge]"}},
    {"SpacesPastTheRightEdgeAreNotSeen",
     "<#FTPE BITS#>" + std::string(80, 'x') + std::string(10, ' ') + "\r\n",
     {}},
    {"Tabs",
     "a\tb\r\n\tc\r\n",
     {"ARTS/a.TK2:1:2: warning: a tab is drawn as one character of the font, not as a jump to a "
      "tab stop (2 tabs in this document) [control-byte]"}},
    {"CarriageReturnBeforeATag",
     "a\r<#COLR FF0000#>b\r\n",
     {"ARTS/a.TK2:1:2: warning: a carriage return that is not right before a line feed is drawn "
      "as a character and ends no line (1 in this document) [control-byte]"}},
    {"ControlBytesInBitmapTextAreItsGlyphs", "<#FTPE BITS#>\x03\x04 \x0D\x0E\t\r\n", {}},
    {"PrefixClosedAtOnceSplitsATagOnPurpose", "<<#CO#>#COLR is a tag\r\n", {}},
    {"ZeroByte",
     std::string("ab\0cd\r\n", 7),
     {"ARTS/a.TK2:1:3: error: a zero byte: the reader draws nothing of the 2 bytes after it, up "
      "to the next tag or line end [zero-byte]"}},
    {"Utf8Text",
     "caf\xC3\xA9\r\n",
     {"ARTS/a.TK2:1:4: warning: UTF-8 text (1 character in this document, the first here): the "
      "reader shows every byte as one character of code page 437, so 'caf\xC3\xA9' comes out as "
      "'caf\xE2\x94\x9C\xE2\x8C\x90' [encoding]"}},
    {"Utf8AmongCodePageBytes",
     "\xC9\xCD\xBB caf\x82 \xDB\xB2\r\n<#COLR FF0000#>\xE2\x80\x93 caf\xC3\xA9\r\n",
     {"ARTS/a.TK2:2:16: warning: UTF-8 text (2 characters in this document, the first here): the "
      "reader shows every byte as one character of code page 437, so '\xE2\x80\x93 caf\xC3\xA9' "
      "comes out as '\xCE\x93\xC3\x87\xC3\xB4 caf\xE2\x94\x9C\xE2\x8C\x90' [encoding]"}},
    {"OemText", "\xC9\xCD\xCD\xBB caf\x82\r\n", {}},
    {"BoxDrawingThatReadsAsUtf8IsNoText",
     "\xDA\xC4\xBF \xC4\xBF \xC9\xBB \xDB\xB2 \xCD\xBC\r\n",
     {}},
    {"CodePageWordsThatReadAsUtf8AreNoText", "\xE2\xA0\xAA \xE3\xA6\xA5\r\n", {}},
    {"ByteOrderMark",
     "\xEF\xBB\xBFtext\r\n",
     {"ARTS/a.TK2:1:1: warning: the document starts with a UTF-8 byte order mark: the reader "
      "draws it as three characters [encoding]"}},
    {"UnknownTagShownAsText",
     "a <#BLNK 1#> b <#Zz>\r\n",
     {"ARTS/a.TK2:1:3: warning: '<#BLNK 1#>' is no tag (tags start \"<#\" and CO, FT, IC, SE, EN, "
      "JU or JE): the reader shows it as text [not-a-tag]",
      "ARTS/a.TK2:1:16: warning: '<#Zz>' is no tag (tags start \"<#\" and CO, FT, IC, SE, EN, JU "
      "or JE): the reader shows it as text [not-a-tag]"}},
    {"UnknownNameAfterATagPrefix",
     "<#FTXX 3#>x\r\n",
     {"ARTS/a.TK2:1:1: warning: '<#FTXX' is no tag (COLR, FTSZ, FTNM, FTPE, SELC, ENDS, JUST, "
      "JEND, ICON; names are compared exactly): it is removed from the text and does nothing "
      "[unknown-tag]"}},
    {"ModuleThePlayerCannotLoad",
     "<#SELC PMSX:noise.xm#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the module 'noise.xm' in the folder {folder} is not a module the "
      "player can load: with music on, clicking this link ends the reader with \"Can't play the "
      "file - open/load/format error !\" [bad-module]"}},
    {"ModuleOver64MiB",
     "<#SELC PMSX:huge.xm#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the module 'huge.xm' in the folder {folder} is empty or larger than "
      "the 64 MiB a module may have: with music on, clicking this link ends the reader with "
      "\"Can't play the file - open/load/format error !\" [bad-module]"}},
    {"ModuleThatIsAFolder",
     "<#SELC PMSX:folder.xm#>x<#ENDS#>\r\n",
     {"ARTS/a.TK2:1:8: error: the module 'folder.xm' in the folder {folder} is not a regular "
      "file: with music on, clicking this link ends the reader with \"Can't play the file - "
      "open/load/format error !\" [bad-module]"}},
    {"WidthThatSaturatesTheRow",
     "xyz<#FTSZ -2000000000, 16#>abcd\r\n",
     {"ARTS/a.TK2:1:4: warning: the text service cannot make a font 16 pixels high and "
      "-2000000000 wide: the text after this tag is drawn in the bitmap font [font-not-made]"}},
};

// The third argument names each instance after its case, which lets one be run alone by a filter.
// GoogleTest requires these names to be unique and made of letters and digits, so a new case needs
// a name of that kind.
INSTANTIATE_TEST_SUITE_P(Documents, LintTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LintCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LintTest, PictureWhoseContentIsNotItsFormat) {
  // The two files fail at different depths. fake.png holds a whole GIF under the wrong extension,
  // while bad.gif has the right six-byte signature and nothing after it. The pictures stand on
  // separate lines, so the findings are at 1:8 and 2:8; column 8 is the first byte after "<#ICON
  // ".
  EXPECT_EQ(
      Lint("<#ICON fake.png#>\r\n<#ICON bad.gif#>\r\n",
           {{"fake.png", Gif(4, 4)}, {"bad.gif", Text("GIF89a")}}),
      (std::vector<std::string>{
          "ARTS/a.TK2:1:8: error: the picture 'fake.png' is not a PNG file (it is a GIF "
          "file): the reader ends with \"PNG - format error !\" when it opens this document "
          "[bad-picture]",
          "ARTS/a.TK2:2:8: error: the picture 'bad.gif' is a GIF file the reader cannot read: "
          "the reader ends with \"ERROR LOADING GIF !\" when it opens this document "
          "[bad-picture]"}));
}

TEST_F(LintTest, ADocumentTooLargeToLayOutIsAFindingNotAnEnd) {
  // Each line feed makes a run: the run array of 25 million lines is more
  // than one allocation may hold.
  testing::internal::CaptureStdout();
  // The linter must come back with findings here instead of ending the program, although the
  // reader itself would stop at this document.
  std::vector<std::string> lines = Lint(std::string(25000000, '\n'));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the reader's error line is not written";
  // An ASSERT, because lines[0] is read next; an empty list would make that an access out of
  // bounds.
  ASSERT_FALSE(lines.empty());
  // Just the first finding is compared, so the test leaves open what else is reported for the same
  // document.
  EXPECT_EQ(lines[0],
            "ARTS/a.TK2:1:1: error: the reader ends with \"Alloc error !\" when it lays this "
            "document out [layout-fatal]");
}

TEST_F(LintTest, UnreachableDocumentsAndShadowedEntries) {
  // Two extra entries, each with one fault: nothing links to ARTS/b.TK2, and arts/A.tk2 differs
  // from the tested document by letter case alone. The second is reported as shadowed and not also
  // as unreachable.
  EXPECT_EQ(Lint("text\r\n", {{"ARTS/b.TK2", Text("alone\r\n")}, {"arts/A.tk2", Text("x\r\n")}}),
            (std::vector<std::string>{
                "ARTS/b.TK2:1:1: warning: no link leads to this document from ARTS/menu.TK2: a "
                "reader never sees it [unreachable]",
                "arts/A.tk2:1:1: warning: the reader never reads this file: looking its name up "
                "finds 'ARTS/a.TK2' first [shadowed-entry]"}));
}

TEST_F(LintTest, PicturesUnderArtsAreNoDocuments) {
  // A picture stored under ARTS must be neither reported as an unreachable document nor read as
  // markup, so the folder alone does not make an entry a document.
  EXPECT_EQ(Lint("<#ICON ARTS/pic.png#>\r\n", {{"ARTS/pic.png", Png(10, 10)}}),
            std::vector<std::string>{});
}

TEST_F(LintTest, FilesTheViewerOpensByName) {
  // Rebuilds the fixed magazine with five faults: three files are replaced under their own names
  // and two are left out. The expected list holds one finding for each.
  std::vector<LintEntry> entries;
  for (const LintEntry& e : FixedEntries()) {
    // 320 x 240 is only a warning, since the picture still loads; the font of 2048 bytes, half of
    // the 4096 needed, and the PNG stored as pmap.gif are errors that end the reader.
    if (e.name == "DATA/panel.png")
      entries.push_back({e.name, Png(320, 240)});
    else if (e.name == "DATA/font1.fnt")
      entries.push_back({e.name, std::vector<uint8_t>(2048)});
    else if (e.name == "DATA/pmap.gif")
      entries.push_back({e.name, Png(640, 480)});
    else if (e.name != "DATA/but_3.dat" && e.name != "ARTS/cfgmnu.txt")
      entries.push_back(e);
  }
  // Still needed although the test is not about it: the menu links here, and a missing target
  // would add a finding.
  entries.push_back({"ARTS/a.TK2", Text("a\r\n")});
  // The findings do not follow the order of the entries: the font comes before the panel here,
  // though the panel is listed first in the magazine. The missing files have no entry to point at,
  // so they are reported on the magazine itself.
  EXPECT_EQ(LintEntries(entries),
            (std::vector<std::string>{
                "DATA/font1.fnt:1:1: error: the bitmap font is 2048 bytes, not 4096 (256 glyphs "
                "of 8 x 16): the reader ends with \"ERROR IN *.FNT FILE !\" [bad-file]",
                "DATA/panel.png:1:1: warning: DATA/panel.png is 320 x 240: the reader shows it as "
                "the whole 640 x 480 screen [bad-file]",
                "DATA/pmap.gif:1:1: error: DATA/pmap.gif is not a GIF file (it is a PNG file): the "
                "reader ends with \"ERROR LOADING GIF !\" [bad-file]",
                "mag:1:1: error: the reader loads 'DATA/but_3.dat' when it starts, and the "
                "magazine has no such file: it ends with \"KQ_FILESYSTEM: FILE NOT FOUND / "
                "FORMAT ERROR !\" [missing-file]",
                "mag:1:1: error: the panel's button with code 6 opens 'ARTS/cfgmnu.txt', and the "
                "magazine has no such document: clicking it ends the reader with "
                "\"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\" [missing-file]"}));
}

TEST_F(LintTest, BuiltInTunesMustLieBesideTheArchive) {
  // remove returns false when there was no such file, so a renamed tune fails here instead of
  // leaving the test without its precondition.
  ASSERT_TRUE(std::filesystem::remove(modules_.path() / "nameless.xm"));
  // The document names no module at all, which is why the finding is placed on the magazine at 1:1
  // and not on ARTS/a.TK2.
  EXPECT_EQ(Lint("a\r\n"),
            std::vector<std::string>{WithFolder(
                "mag:1:1: error: the built-in tune 'nameless.xm' is not in the folder {folder}: "
                "with music on, the reader ends with a fatal error when it starts with this tune "
                "or the reader presses F2 [missing-module]")});
}

// Both names are stored differently from how the document writes them. An empty result means that
// the two lookups succeeded; otherwise there would be a missing-picture and a missing-document
// finding.
TEST_F(LintTest, NamesAreFoundByTheArchivesRules) {
  // Letters in any case, '/' finding a stored '\', the first of two entries.
  EXPECT_EQ(Lint("<#ICON PICS/Logo.PNG#><#SELC ART:arts/B.tk2#>b<#ENDS#>\r\n",
                 {{"pics\\logo.png", Png(10, 10)}, {"ARTS\\b.TK2", Text("b\r\n")}}),
            std::vector<std::string>{});
}

// A chain of documents: the menu links to c1, c1 to c2, and so on.
std::vector<LintEntry> Chain(int length) {
  // Returns c1 to c<length>, without a menu. The last document holds plain text in place of a
  // link, so the chain ends without a missing target.
  std::vector<LintEntry> entries;
  for (int i = 1; i <= length; i++) {
    std::string next =
        i < length ? "<#SELC ART:ARTS/c" + std::to_string(i + 1) + ".TK2#>on<#ENDS#>" : "end";
    entries.push_back({"ARTS/c" + std::to_string(i) + ".TK2", Text(next + "\r\n")});
  }
  return entries;
}

TEST_F(LintTest, ThirtyThreeLinksInARowForgetTheOldestPage) {
  // The menu opens c1 (the first open) ... c32 is the 32nd open, and its link
  // would be the 33rd.
  std::vector<LintEntry> chain = Chain(33);
  // The base for the three magazines below: the fixed files with a menu that leads into the chain.
  std::vector<LintEntry> entries = FixedEntries();
  // The old menu has to go first. Of two entries with the same name the earlier one is used, so a
  // second menu added at the end would be shadowed. Its link to ARTS/a.TK2 goes with it, so that
  // document is not needed here.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](const LintEntry& e) { return e.name == "ARTS/menu.TK2"; }),
                entries.end());
  // Added last on purpose: the shortcut case further down rewrites the menu through
  // entries.back().
  entries.push_back({"ARTS/menu.TK2", Text("<#SELC ART:ARTS/c1.TK2#>start<#ENDS#>\r\n")});
  // Works on a copy, so that entries still ends with the menu for the later cases.
  std::vector<LintEntry> with33 = entries;
  with33.insert(with33.end(), chain.begin(), chain.end());
  EXPECT_EQ(LintEntries(with33),
            std::vector<std::string>{
                "ARTS/c32.TK2:1:8: warning: the shortest way from ARTS/menu.TK2 to this document "
                "takes 32 links, so this link opens the 33rd document in a row: the back history "
                "holds 32, and the reader forgets the oldest page in it: Esc no longer leads back "
                "to ARTS/menu.TK2 [history-depth]"});

  // Thirty-two opens fit.
  std::vector<LintEntry> with32 = entries;
  // A chain made for 32, not the longer one with its end cut off: there c32 would still link to
  // c33, and the test would meet a missing document.
  std::vector<LintEntry> shorter = Chain(32);
  with32.insert(with32.end(), shorter.begin(), shorter.end());
  EXPECT_EQ(LintEntries(with32), std::vector<std::string>{});

  // A shortcut from the menu to c20 makes every later document nearer.
  entries.back().data = Text(
      "<#SELC ART:ARTS/c1.TK2#>start<#ENDS#><#SELC ART:ARTS/c20.TK2#>"
      "skip<#ENDS#>\r\n");
  // With the shortcut, c20 is one link from the menu and c33 is 14, while c19, reached from c1, is
  // 19. The greatest distance is now 19, well below 32, so the same 33 documents give no warning.
  // This shows that the shortest way counts, not the longest.
  entries.insert(entries.end(), chain.begin(), chain.end());
  EXPECT_EQ(LintEntries(entries), std::vector<std::string>{});
}

TEST_F(LintTest, FolderTreeInput) {
  std::filesystem::path tree = dir_.path() / "tree";
  // The entry names contain '/', so writing them below "tree/" gives the same folders as in the
  // magazine.
  for (const LintEntry& e : FixedEntries()) dir_.WriteFile("tree/" + e.name, e.data);
  dir_.WriteFile("tree/ARTS/a.TK2", Text("<#ICON p.png#>\r\n<#ICON q.png#>\r\n"));
  LintMagazine m;
  std::string error;
  // Stops the test on failure, because m can be examined only after a successful open; the error
  // text is printed as the reason.
  ASSERT_TRUE(Lint_OpenMagazine(tree.string(), &m, &error)) << error;
  EXPECT_EQ(m.moduleFolder, tree.string()) << "modules lie in the folder";
  // The tree is in the memory backend; the player reads modules from the disk.
  m.moduleFolder = Folder();
  // Must come after the module folder was redirected, or the built-in tunes would be looked for in
  // a place the player cannot read.
  std::vector<LintFinding> findings = Lint_Check(m);
  // Guards the access to findings[0] below.
  ASSERT_EQ(findings.size(), 1u);
  // For a magazine opened from a folder, the printed path starts with that folder, unlike the bare
  // entry names of the tests built from memory.
  EXPECT_EQ(Lint_Format(findings[0]),
            tree.string() +
                "/ARTS/a.TK2:2:8: error: the picture 'q.png' is not in the magazine: "
                "the reader ends with \"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR "
                "!\" when it opens this document [missing-picture]");
}

TEST_F(LintTest, ArchiveInputAndItsFolder) {
  std::vector<ResPackEntry> packed;
  // Packs the fixed files into an archive, so the same magazine is judged as in the other tests
  // but read through the archive.
  for (const LintEntry& e : FixedEntries()) packed.push_back({e.name, e.data});
  // song.xm lies in the module folder and not in the archive, which makes the clean result below
  // depend on the redirected module folder.
  packed.push_back({"ARTS/a.TK2", Text("<#SELC PMSX:song.xm#>tune<#ENDS#>\r\n")});
  dir_.WriteArchive(packed);
  // The archive file and the folder holding it are two ways to name one magazine and must give the
  // same result.
  for (const std::string& path : {(dir_.path() / "tavrik.rs").string(), dir_.path().string()}) {
    LintMagazine m;
    std::string error;
    ASSERT_TRUE(Lint_OpenMagazine(path, &m, &error)) << error;
    // Compares the number of entries read back with the number packed: 20 fixed files and the
    // document, 21. A lost entry shows up here before the check runs.
    EXPECT_EQ(m.entries.size(), packed.size());
    EXPECT_EQ(m.moduleFolder, dir_.path().string()) << "modules lie beside the archive";
    // Set only after the folder found by the open was compared, since this replaces it with the
    // one on the disk.
    m.moduleFolder = Folder();
    EXPECT_TRUE(Lint_Check(m).empty()) << path;
  }
  LintMagazine m;
  std::string error;
  // The two failures must be told apart: here nothing exists at that path, while the next file
  // exists but cannot be read as an archive.
  EXPECT_FALSE(Lint_OpenMagazine((dir_.path() / "none.rs").string(), &m, &error));
  // Searches for a part of the message, so the test does not depend on the rest of its wording.
  EXPECT_NE(error.find("no such archive or folder"), std::string::npos) << error;
  // 300 bytes of one repeated value stand in for an archive that cannot be read.
  dir_.WriteFile("cut.rs", std::vector<uint8_t>(300, 0x66));
  EXPECT_FALSE(Lint_OpenMagazine((dir_.path() / "cut.rs").string(), &m, &error));
  EXPECT_NE(error.find("damaged archive"), std::string::npos) << error;
}

// The demo issue that this build made must lint clean: its folder, with the
// archive and the tunes beside it (judged where the build wrote them).
TEST(LintDemo, DemoIssueLintsClean) {
  ScratchDir dir;
  for (const char* name : {"tavrik.rs"}) {
    // The directory macro is turned into a std::string first so that the name can be appended with
    // +.
    std::ifstream in(std::string(TAVRIK_DEMO_DIR) + "/" + name, std::ios::binary);
    // If the build has not made the issue, the test fails and names the file, instead of checking
    // an empty copy.
    ASSERT_TRUE(in) << name;
    // Copies the archive from the disk into the scratch folder, from which the linter opens it;
    // the tunes are not copied, because the player reads them from the disk.
    dir.WriteFile(std::string("demo/") + name,
                  {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
  const char* path = "demo";
  LintMagazine m;
  std::string error;
  ASSERT_TRUE(Lint_OpenMagazine(path, &m, &error)) << error;
  // Redirects the module lookup as in the tests above, this time to the tunes of the real issue.
  m.moduleFolder = TAVRIK_DEMO_DIR;
  std::vector<std::string> lines;
  for (const LintFinding& f : Lint_Check(m)) lines.push_back(Lint_Format(f));
  // Compares the printed lines and not just their number, so a failure shows which findings the
  // issue gave.
  EXPECT_EQ(lines, std::vector<std::string>{});
}

}  // namespace
