// The checks over a whole magazine: the files the viewer opens by fixed
// names, the documents reached from the menu and those under ARTS/, what
// their links and pictures name, and how deep the chains of links go.
#include "base/magazine.h"
#include "lint/lint.h"

#include "document/document.h"
#include "document/link_target.h"
#include "document/markup_tags.h"
#include "lint/lint_markup.h"
#include "lint/lint_pictures.h"
#include "lint/lint_text.h"
#include "platform/module_file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "resources/archive_scan.h"
#include "resources/names.h"
#include "resources/picture_load.h"
#include "sound/music.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// The names of the files directly in a folder of module files ("" for the
// working folder). Module files are read from the disk by the sound
// library itself, so they are looked for there, as ModuleFile_Check does.
std::vector<std::string> ModuleFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // Passing the error code makes a folder that cannot be opened yield an end iterator, so the loop
  // body does not run and the caller gets an empty list, hence no hint about letter case.
  for (const fs::directory_entry& e : fs::directory_iterator(folder.empty() ? "." : folder, error))
    names.push_back(e.path().filename().string());
  return names;
}

// The viewer opens the menu first; the panel's button with hit code 6 opens
// the configuration menu from any other document.
constexpr const char* kMenu = kMenuDocument;
constexpr const char* kConfigMenu = kSetupDocument;

// Both reader messages carry their own double quotes, so the findings below can join them into a
// sentence as they are.
constexpr const char* kFileNotFound = "\"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\"";
constexpr const char* kModuleFailed = "\"Can't play the file - open/load/format error !\"";

// The files the viewer loads by name before the first page.
enum FixedKind { FIXED_PNG, FIXED_FONT, FIXED_GIF, FIXED_BINARY };
// A row of the table of files needed at start. The kind decides how far CheckFixedFiles looks into
// the bytes: pictures are decoded, the font is measured and binaries are only looked up.
struct FixedFile {
  const char* name;
  FixedKind kind;
  bool fullScreen;  // drawn as the whole 640 x 480 screen
};
const FixedFile kFixedFiles[] = {
    {kCoverPicture, FIXED_PNG, true},
    {kClosingPicture, FIXED_PNG, true},
    {kPanelPicture, FIXED_PNG, true},
    {kFlowPicture, FIXED_PNG, false},
    {kBitmapFontFile, FIXED_FONT, false},
    {kHitMapFile, FIXED_GIF, true},
    {kButtonImageFiles[0], FIXED_BINARY, false},
    {kButtonImageFiles[1], FIXED_BINARY, false},
    {kButtonImageFiles[2], FIXED_BINARY, false},
    {kButtonImageFiles[3], FIXED_BINARY, false},
    {kButtonImageFiles[4], FIXED_BINARY, false},
    {kButtonImageFiles[5], FIXED_BINARY, false},
    {kButtonImageFiles[6], FIXED_BINARY, false},
};
// The bitmap font's file: 256 glyphs of 16 rows of 8 pixels.
constexpr size_t kFontFileSize = kBitmapFontWidth * kBitmapFontHeight * 256 / 8;

// Covers ASCII only, whatever the locale, so a code-page letter at or above 0x80 gives false.
// CheckBytes relies on that before it changes case by clearing one bit.
bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Ordinal(int32_t n) {
  const char* suffix = "th";
  // Numbers ending in 11, 12 or 13 keep "th", which is why the last two digits are tested before
  // the last one: 21 gives 21st, but 11 and 111 give 11th and 111th.
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

bool HasFolder(const std::string& name, const char* folder) {
  size_t n = std::char_traits<char>::length(folder);
  // The name must be longer than the folder, since name[n] is read below as the separator. "ARTS"
  // alone is therefore not in the folder ARTS, and "ARTSY/X" fails at the separator test.
  if (name.size() <= n) return false;
  for (size_t i = 0; i < n; i++)
    if (Name_Fold(uint8_t(name[i])) != Name_Fold(uint8_t(folder[i]))) return false;
  return name[n] == '/' || name[n] == '\\';
}

// What a name that is not found may have got wrong.
std::string NameHints(const LintMagazine& m, const std::string& name) {
  // Only one hint is given: a space at the front wins over one at the back, and either wins over
  // the backslash test.
  if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
    return name.front() == ' ' ? " (the name starts with a space)" : " (the name ends in a space)";
  // The hint is given only if the slashed spelling really finds an entry, so ARTS\X is explained
  // when ARTS/X exists and is otherwise reported as plainly missing.
  if (name.find('\\') != std::string::npos) {
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (Lint_FindEntry(m, slashed) >= 0)
      return " (write '/' between folders: a name with '\\' finds only names stored with '\\')";
  }
  return "";
}

// One document of the link graph. ReadDocuments fills the entry, the parsed content and the edges,
// MeasureDepths then sets the depth, and the checks take it as const.
struct DocumentState {
  // Index into the magazine's entries, and also this state's key in documents_.
  int32_t entry;
  LintDocument doc;
  int32_t depth = -1;          // fewest link steps from the menu; -1 never reached
  std::vector<int32_t> edges;  // entries its clickable ART links open
};

// Holds the findings and caches of one pass over a magazine. Run calls the steps in the order they
// depend on each other: documents are read and their links gathered, depths are measured over
// those links, and only then is each document checked, since some findings depend on its depth.
class Checker {
 public:
  // The magazine is kept by reference, so it must outlive the Checker and stay unchanged during
  // the run: entry indexes are used as keys in the maps below.
  explicit Checker(const LintMagazine& m) : m_(m) {}
  std::vector<LintFinding> Run(int32_t* documents);

 private:
  std::string Label(int32_t entry) const { return m_.entryPrefix + m_.entries[size_t(entry)].name; }
  void Add(const std::string& file, int32_t line, int32_t column, LintSeverity severity,
           const char* check, const std::string& message) {
    // The initializer follows the field order of LintFinding, where message comes before check,
    // while the parameters have them the other way round.
    findings_.push_back({file, line, column, severity, message, check});
  }
  // Turns a byte offset in the document's text into a line and column. The lines object must have
  // been built from the same document d.
  void AddAt(const DocumentState& d, const LintLines& lines, int32_t offset, LintSeverity severity,
             const char* check, const std::string& message) {
    Add(Label(d.entry), lines.Line(offset), lines.Column(offset), severity, check, message);
  }

  void CheckFixedFiles();
  void CheckDuplicates();
  void CheckTunes();
  void ReadDocuments();
  void MeasureDepths();
  void CheckDocument(const DocumentState& d);
  void CheckRows(const DocumentState& d, const LintLines& lines);
  void CheckBytes(const DocumentState& d, const LintLines& lines);
  void CheckLink(const DocumentState& d, const LintLines& lines, const LintLink& link);
  void CheckIcon(const DocumentState& d, const LintLines& lines, const LintIcon& icon);
  // The picture's size when the reader can load it; a finding when not.
  bool CheckPicture(const DocumentState& d, const LintLines& lines, const std::string& name,
                    int32_t offset, const char* what, int32_t* width, int32_t* height);
  const LintPicture& PictureOf(int32_t entry, PictureFormat format);
  // What the sound library makes of the module file name in the module
  // folder: MODULE_FILE_OK, or why not in *why. Each file is judged once.
  ModuleFileResult ModuleOf(const std::string& name, std::string* why);
  bool ClickableArt(const LintLink& link, std::string* name) const;
  bool IsDocumentCandidate(int32_t entry) const;

  const LintMagazine& m_;
  std::vector<LintFinding> findings_;
  // Decoded pictures by entry index and format. The format is part of the key because it comes
  // from the caller, not from the bytes.
  std::map<std::pair<int32_t, int>, LintPicture> pictures_;
  // Verdicts by full path, failures included, so a bad tune named by many links is opened once and
  // explained the same way each time.
  std::map<std::string, std::pair<ModuleFileResult, std::string>> modules_;
  // Documents by entry index. An entry is added as soon as it is queued, which also marks it as
  // seen. A std::map keeps references to its elements valid while others are added, and
  // ReadDocuments depends on that.
  std::map<int32_t, DocumentState> documents_;
  // Stays -1 when the menu is not found or ReadDocuments did not run. No document has the key -1,
  // so MeasureDepths then finds nothing to start from.
  int32_t menu_ = -1;
  int32_t configMenu_ = -1;
};

// The reference returned points into pictures_ and stays valid as more pictures are added, because
// map elements do not move.
const LintPicture& Checker::PictureOf(int32_t entry, PictureFormat format) {
  auto key = std::make_pair(entry, int(format));
  auto it = pictures_.find(key);
  if (it != pictures_.end()) return it->second;
  const LintEntry& e = m_.entries[size_t(entry)];
  // Every format but GIF is read as PNG here, so callers must turn away names with no extension or
  // an unsupported one first, as CheckPicture does.
  LintPicture p = format == PICTURE_GIF ? Lint_ReadGif(e.data) : Lint_ReadPng(e.data, e.name);
  return pictures_.emplace(key, p).first->second;
}

ModuleFileResult Checker::ModuleOf(const std::string& name, std::string* why) {
  // Joining with an absolute name would drop the module folder altogether, which is one reason
  // CheckLink tests Name_LeavesFolder before it calls this.
  std::string path = (fs::path(m_.moduleFolder) / name).string();
  auto it = modules_.find(path);
  if (it == modules_.end()) {
    std::string reason;
    ModuleFileResult result = ModuleFile_Check(path, &reason);
    it = modules_.emplace(path, std::make_pair(result, reason)).first;
  }
  *why = it->second.second;
  return it->second.first;
}

void Checker::CheckFixedFiles() {
  for (const FixedFile& f : kFixedFiles) {
    int32_t entry = Lint_FindEntry(m_, f.name);
    if (entry < 0) {
      Add(m_.label, 1, 1, LINT_ERROR, "missing-file",
          std::string("the reader loads '") + f.name +
              "' when it starts, and the magazine has no such file: it ends with " + kFileNotFound);
      // There is no entry to examine, and a negative index must not reach m_.entries below.
      continue;
    }
    const LintEntry& e = m_.entries[size_t(entry)];
    LintPicture p;
    // The picture kinds leave the switch with p filled and go on to the tests below. The font and
    // binary kinds use continue to move on to the next file, as p would be empty for them.
    switch (f.kind) {
      case FIXED_PNG: p = PictureOf(entry, PICTURE_PNG); break;
      case FIXED_GIF: p = PictureOf(entry, PICTURE_GIF); break;
      case FIXED_FONT:
        // With glyphs of 8 x 16 pixels at one bit each, a glyph takes 16 bytes and 256 of them
        // take 4096. Both a shorter and a longer file are reported.
        if (e.data.size() != kFontFileSize)
          Add(Label(entry), 1, 1, LINT_ERROR, "bad-file",
              "the bitmap font is " + std::to_string(e.data.size()) + " bytes, not " +
                  std::to_string(kFontFileSize) +
                  " (256 glyphs of 8 x 16): the reader ends with \"ERROR IN *.FNT FILE !\"");
        continue;
      case FIXED_BINARY: continue;
    }
    // The size is compared only for a picture that loads, so a damaged file gives one finding and
    // not a second about its dimensions.
    if (!p.loads) {
      Add(Label(entry), 1, 1, LINT_ERROR, "bad-file", std::string(f.name) + " " + p.problem);
    } else if (f.fullScreen && (p.width != kScreenWidth || p.height != kScreenHeight)) {
      Add(Label(entry), 1, 1, LINT_WARNING, "bad-file",
          std::string(f.name) + " is " + std::to_string(p.width) + " x " +
              std::to_string(p.height) + ": the reader shows it as the whole 640 x 480 screen");
    }
  }
  // The two documents are only looked up here. Their contents are checked later with the other
  // documents, so an absent one is reported once, against the magazine's label.
  for (const char* name : {kMenu, kConfigMenu}) {
    if (Lint_FindEntry(m_, name) >= 0) continue;
    Add(m_.label, 1, 1, LINT_ERROR, "missing-file",
        name == kMenu
            ? std::string("the reader opens '") + kMenu +
                  "' first, and the magazine has no such document: it ends with " + kFileNotFound
            : std::string("the panel's button with code 6 opens '") + kConfigMenu +
                  "', and the magazine has no such document: clicking it ends the reader with " +
                  kFileNotFound);
  }
}

void Checker::CheckDuplicates() {
  for (size_t i = 0; i < m_.entries.size(); i++) {
    // Looks each entry up by its own name. If entry 3 is found as index 0, lookup can never arrive
    // at entry 3 by that name, so 3 is reported and 0 is not.
    int32_t first = Lint_FindEntry(m_, m_.entries[i].name);
    if (first >= 0 && first != int32_t(i))
      Add(Label(int32_t(i)), 1, 1, LINT_WARNING, "shadowed-entry",
          "the reader never reads this file: looking its name up finds '" +
              m_.entries[size_t(first)].name + "' first");
  }
}

void Checker::CheckTunes() {
  static const char* const kKeys[] = {"F1", "F2", "F3"};
  // The tune number also picks the key named in the message: tune 0 goes with F1, 1 with F2 and 2
  // with F3. The array and the loop limit must change together.
  for (int32_t tune = 0; tune < 3; tune++) {
    const char* file = MSX_TuneFile(tune);
    std::string why;
    ModuleFileResult result = ModuleOf(file, &why);
    if (result == MODULE_FILE_OK) continue;
    const char* consequence =
        ": with music on, the reader ends with a fatal error when it starts with this tune or the "
        "reader presses ";
    // A missing file has its own wording. For any other failure the reason from ModuleOf is put
    // into the sentence, so it has to read on after the folder's name.
    if (result == MODULE_FILE_MISSING)
      Add(m_.label, 1, 1, LINT_ERROR, "missing-module",
          std::string("the built-in tune '") + file + "' is not in the folder " + m_.moduleFolder +
              consequence + kKeys[tune]);
    else
      Add(m_.label, 1, 1, LINT_ERROR, "bad-module",
          std::string("the built-in tune '") + file + "' in the folder " + m_.moduleFolder + " " +
              why + consequence + kKeys[tune]);
  }
}

// Decides by exclusion: an entry under ARTS counts as a document unless its name says PNG or GIF
// or its bytes are recognized as some other kind of file. Only this scan of the folder uses the
// test; the menus and link targets need not lie under ARTS.
bool Checker::IsDocumentCandidate(int32_t entry) const {
  const LintEntry& e = m_.entries[size_t(entry)];
  if (!HasFolder(e.name, "ARTS")) return false;
  PictureFormat f = Picture_FormatOf(e.name.c_str());
  return f != PICTURE_PNG && f != PICTURE_GIF && Lint_KindOfFile(e.data).empty();
}

// A link the reader can click that opens a document, and the name it opens.
bool Checker::ClickableArt(const LintLink& link, std::string* name) const {
  // A link with no icon and no text runs has nothing on the page to click, so it opens nothing and
  // must not add an edge. CheckDocument uses the same condition to choose the links it checks.
  if (!link.icon && link.runs == 0) return false;
  const char* argument = nullptr;
  if (Link_Classify(link.target.c_str(), &argument) != LINK_ART) return false;
  // The document's name is cut at its 255 bytes.
  *name = std::string(argument).substr(0, size_t(kDocumentNameSize - 1));
  return true;
}

// Walks the documents breadth first from the two menus and the ARTS folder, parsing each once and
// noting which entries its links open. It calls the reader's parser, so it must run while the
// LintParserWorld in Run exists.
void Checker::ReadDocuments() {
  menu_ = Lint_FindEntry(m_, kMenu);
  configMenu_ = Lint_FindEntry(m_, kConfigMenu);
  std::deque<int32_t> queue;
  // A picture reached by a link is told of at the link; its bytes are no markup.
  auto want = [&](int32_t entry) {
    // A negative index is a failed lookup. An entry already in documents_ is queued or read, so
    // pages that link to each other do not loop forever.
    if (entry < 0 || documents_.count(entry)) return;
    if (!Lint_KindOfFile(m_.entries[size_t(entry)].data).empty()) return;
    // Indexing creates the state, which marks the entry as seen before it is parsed. A second link
    // to it found in the meantime does not queue it again.
    documents_[entry].entry = entry;
    queue.push_back(entry);
  };
  want(menu_);
  want(configMenu_);
  // The lookup must lead back to the same index, so entries hidden behind another of the same name
  // are left out. CheckDuplicates has already reported those.
  for (size_t i = 0; i < m_.entries.size(); i++)
    if (Lint_FindEntry(m_, m_.entries[i].name) == int32_t(i) && IsDocumentCandidate(int32_t(i)))
      want(int32_t(i));
  while (!queue.empty()) {
    int32_t entry = queue.front();
    queue.pop_front();
    // This reference is held while want adds further documents in the loop below. That works with
    // std::map; a container that moves its elements would leave d and the links being walked
    // dangling.
    DocumentState& d = documents_[entry];
    Lint_ReadDocument(m_.entries[size_t(entry)].data, &d.doc);
    for (const LintLink& link : d.doc.links) {
      std::string name;
      if (!ClickableArt(link, &name)) continue;
      int32_t target = Lint_FindEntry(m_, name);
      if (target < 0) continue;
      // The edge is stored even when the target is already known or turns out to be no document.
      // MeasureDepths skips targets that have no state.
      documents_[entry].edges.push_back(target);
      want(target);
    }
  }
}

// Finds the fewest link steps from the menu with a breadth-first walk over the stored edges.
// Documents it does not reach keep depth -1, which CheckDocument reports as unreachable.
void Checker::MeasureDepths() {
  std::deque<int32_t> queue;
  auto reach = [&](int32_t entry, int32_t depth) {
    auto it = documents_.find(entry);
    // A depth is replaced only by a smaller one, so cycles end: with the menu at 0 and a page at 1
    // linking back, the menu is offered 2 and keeps 0.
    if (it == documents_.end() || (it->second.depth >= 0 && it->second.depth <= depth)) return;
    it->second.depth = depth;
    queue.push_back(entry);
  };
  // The menu goes in first with 0 and the configuration menu next with 1, so the queue starts in
  // order of depth.
  reach(menu_, 0);
  // The configuration menu's button works from every other document, the
  // menu included: one step from the start.
  if (menu_ >= 0) reach(configMenu_, 1);
  while (!queue.empty()) {
    int32_t entry = queue.front();
    queue.pop_front();
    const DocumentState& d = documents_[entry];
    for (int32_t target : d.edges) reach(target, d.depth + 1);
  }
}

// Returns true and sets both sizes only when the picture loads. On each failure it adds one
// finding, returns false and leaves the sizes untouched, so callers must look at the result before
// using them.
bool Checker::CheckPicture(const DocumentState& d, const LintLines& lines, const std::string& name,
                           int32_t offset, const char* what, int32_t* width, int32_t* height) {
  PictureFormat format = Picture_FormatOf(name.c_str());
  std::string quoted = Lint_Quote(name);
  if (format == PICTURE_NO_EXTENSION) {
    AddAt(d, lines, offset, LINT_ERROR, "picture-format",
          (name.empty() ? std::string("the ICON names no ") + what
                        : std::string("the ") + what + " name " + quoted + " has no '.'") +
              ": the reader ends with \"File has no eXtension !\" when it opens this document");
    return false;
  }
  if (format == PICTURE_UNSUPPORTED) {
    // Cuts at the first dot, not the last: PIC.OLD.PNG gives OLD.PNG as the format, and the
    // message shows that text so the writer can see why a name ending in PNG is refused.
    std::string extension = name.substr(name.find('.') + 1);
    AddAt(d, lines, offset, LINT_ERROR, "picture-format",
          std::string("the reader takes the text after the first '.' of the ") + what + " name " +
              quoted + " as its format, " + Lint_Quote(extension) +
              ", and ends with \"Unsupported PIC format !\" when it opens this document "
              "(only PNG and GIF are read)");
    return false;
  }
  // Reached only for PNG and GIF, the two formats that PictureOf can tell apart.
  int32_t entry = Lint_FindEntry(m_, name);
  if (entry < 0) {
    AddAt(d, lines, offset, LINT_ERROR, "missing-picture",
          std::string("the ") + what + " " + quoted +
              " is not in the magazine: the reader ends with " + kFileNotFound +
              " when it opens this document" + NameHints(m_, name));
    return false;
  }
  const LintPicture& p = PictureOf(entry, format);
  if (!p.loads) {
    AddAt(d, lines, offset, LINT_ERROR, "bad-picture",
          std::string("the ") + what + " " + quoted + " " + p.problem +
              " when it opens this document");
    return false;
  }
  *width = p.width;
  *height = p.height;
  return true;
}

void Checker::CheckIcon(const DocumentState& d, const LintLines& lines, const LintIcon& icon) {
  int32_t width = 0, height = 0;
  bool shown = CheckPicture(d, lines, icon.picture, icon.picturePos, "picture", &width, &height);
  // Position and width are judged only for a picture that loaded. At x 600 a picture 100 wide ends
  // at 700, so the message gives 60 pixels cut off; at x 540 it ends exactly at 640 and nothing is
  // said.
  if (shown && width > 0) {
    // Tested first, so a picture wholly off the screen gets this message and not one about cut
    // pixels. The sum in the next test is made in 64 bits because x plus width might not fit in
    // 32.
    if (icon.x >= kScreenWidth) {
      AddAt(d, lines, icon.picturePos, LINT_WARNING, "picture-width",
            "the picture " + Lint_Quote(icon.picture) + " starts at x " + std::to_string(icon.x) +
                ", past the right edge of the screen (640): it is never seen");
    } else if (int64_t(icon.x) + width > kScreenWidth) {
      AddAt(d, lines, icon.picturePos, LINT_WARNING, "picture-width",
            "the picture " + Lint_Quote(icon.picture) + " is " + std::to_string(width) +
                " pixels wide at x " + std::to_string(icon.x) + ": its right " +
                std::to_string(int64_t(icon.x) + width - kScreenWidth) +
                " pixels are cut off at the edge of the screen (640)");
    }
  }
  // Without a hover picture there is no second name to check, and an empty name would be reported
  // as a missing one.
  if (!icon.hasHover) return;
  int32_t hoverWidth = 0, hoverHeight = 0;
  bool hover =
      CheckPicture(d, lines, icon.hover, icon.hoverPos, "hover picture", &hoverWidth, &hoverHeight);
  // Sizes are compared only if both pictures loaded. Otherwise one pair would still hold the zeros
  // it started with and a false mismatch would follow the real error.
  if (shown && hover && (hoverWidth != width || hoverHeight != height))
    AddAt(d, lines, icon.hoverPos, LINT_WARNING, "hover-size",
          "the hover picture " + Lint_Quote(icon.hover) + " is " + std::to_string(hoverWidth) +
              " x " + std::to_string(hoverHeight) + ", the picture " + std::to_string(width) +
              " x " + std::to_string(height) + ": the two do not cover each other");
}

void Checker::CheckLink(const DocumentState& d, const LintLines& lines, const LintLink& link) {
  const char* argument = nullptr;
  LinkAction action = Link_Classify(link.target.c_str(), &argument);
  std::string arg = argument;
  // Findings point at the link's value. If that offset lies at or past the end of the file, the
  // link's tag is used instead, so the position stays inside the text.
  int32_t at = link.value < d.doc.fileLength ? link.value : link.tag;
  switch (action) {
    case LINK_ART: {
      if (arg.empty()) {
        AddAt(d, lines, at, LINT_ERROR, "missing-document",
              "'" + link.target + "' names no document: clicking this link ends the reader with " +
                  kFileNotFound);
        break;
      }
      // Cut exactly as in ClickableArt, so the name looked up here is the one whose edge was
      // followed. The two must stay alike.
      std::string name = arg.substr(0, size_t(kDocumentNameSize - 1));
      if (arg.size() > name.size())
        AddAt(d, lines, at, LINT_ERROR, "value-cut",
              "the document name is " + std::to_string(arg.size()) +
                  " bytes: the reader keeps the first " + std::to_string(name.size()));
      // Uses the shortened name, as the reader would. An overlong name can therefore give two
      // findings: that it was cut, and that the rest is not in the magazine.
      int32_t entry = Lint_FindEntry(m_, name);
      if (entry < 0) {
        AddAt(d, lines, at, LINT_ERROR, "missing-document",
              "the document " + Lint_Quote(name) +
                  " is not in the magazine: clicking this link ends the reader with " +
                  kFileNotFound + NameHints(m_, name));
      } else {
        std::string kind = Lint_KindOfFile(m_.entries[size_t(entry)].data);
        if (!kind.empty())
          AddAt(d, lines, at, LINT_WARNING, "not-a-document",
                "the document " + Lint_Quote(name) + " is " + kind +
                    ", not markup: the reader shows its bytes as text");
      }
      // Depth counts links already followed, so the link at hand opens document depth + 1: from a
      // page at depth 20 it would be the 21st. Unreached documents have depth -1 and are not
      // warned about here.
      if (d.depth >= kHistorySize)
        AddAt(d, lines, at, LINT_WARNING, "history-depth",
              "the shortest way from " + std::string(kMenu) + " to this document takes " +
                  std::to_string(d.depth) + " links, so this link opens the " +
                  Ordinal(d.depth + 1) + " document in a row: the back history holds " +
                  std::to_string(kHistorySize) +
                  ", and the reader forgets the oldest page in it: Esc no longer leads back to " +
                  kMenu);
      break;
    }
    case LINK_PMSX: {
      if (arg.empty()) {
        AddAt(d, lines, at, LINT_ERROR, "missing-module",
              "'" + link.target +
                  "' names no module: with music on, clicking this link ends the "
                  "reader with " +
                  kModuleFailed);
        break;
      }
      // Comes before ModuleOf so that a name pointing outside the module folder is reported
      // without the disk being searched for it.
      if (Name_LeavesFolder(arg.c_str())) {
        AddAt(d, lines, at, LINT_ERROR, "unsafe-module",
              "the module name " + Lint_Quote(arg) +
                  " is absolute or goes up with \"..\": the reader plays only files in or below "
                  "its folder and, with music on, ends with " +
                  kModuleFailed);
        break;
      }
      std::string why;
      ModuleFileResult result = ModuleOf(arg, &why);
      if (result == MODULE_FILE_OK) break;
      if (result != MODULE_FILE_MISSING) {
        AddAt(d, lines, at, LINT_ERROR, "bad-module",
              "the module " + Lint_Quote(arg) + " in the folder " + m_.moduleFolder + " " + why +
                  ": with music on, clicking this link ends the reader with " + kModuleFailed);
        break;
      }
      std::string hint = NameHints(m_, arg);
      // The hints are tried from the most specific on, and the first that fits is kept. This one
      // tells a module stored as an archive entry from one that exists nowhere.
      if (hint.empty() && Lint_FindEntry(m_, arg) >= 0)
        hint = " (it is in the archive, but modules are played from files beside it)";
      // Only the last part of the path is compared without regard to case. The folder part must
      // match as written, because it is that folder whose files are listed.
      if (hint.empty()) {
        fs::path wanted = fs::path(m_.moduleFolder) / arg;
        std::string folded = wanted.filename().string();
        for (char& c : folded) c = char(Name_Fold(uint8_t(c)));
        for (const std::string& other : ModuleFilesIn(wanted.parent_path().string())) {
          std::string otherFolded = other;
          for (char& c : otherFolded) c = char(Name_Fold(uint8_t(c)));
          if (otherFolded == folded)
            hint = " (there is '" + other + "': module names are case-sensitive here)";
        }
      }
      AddAt(d, lines, at, LINT_ERROR, "missing-module",
            "the module " + Lint_Quote(arg) + " is not in the folder " + m_.moduleFolder +
                ": with music on, clicking this link ends the reader with " + kModuleFailed + hint);
      break;
    }
    case LINK_URL:
      if (arg.empty())
        AddAt(d, lines, at, LINT_WARNING, "link-target",
              "'" + link.target + "' gives no address: clicking this link does nothing");
      break;
    case LINK_NONE:
      if (link.target.empty()) {
        // An empty target behind an icon is passed over; only text links are reported. The finding
        // points at the tag, since there is no value to point at.
        if (!link.icon)
          AddAt(d, lines, link.tag, LINT_WARNING, "link-target",
                "an empty link target: the link is always drawn red and takes every click while "
                "it is on the screen, doing nothing");
      } else {
        AddAt(d, lines, at, LINT_WARNING, "link-target",
              "the link target " + Lint_Quote(link.target) +
                  " names no action (URL:, mailto:, ART:, PMSX:, SILENT, CD_TRAY, CD_FRWD, "
                  "CD_BCKW, CD_STOP): clicking it does nothing" +
                  (link.target[0] == ' ' ? " (it starts with a space)" : ""));
      }
      break;
    default: break;
  }
}

// Reports faults that belong to a whole row of the layout, at most one of each sort per row,
// however many runs the row has.
void Checker::CheckRows(const DocumentState& d, const LintLines& lines) {
  const std::vector<LintRun>& runs = d.doc.runs;
  // Neighbouring runs with the same y form a row: y values 0, 0, 16 give the row of runs 0 to 1
  // and then the row of run 2. The runs of a row must therefore be next to each other in the list.
  for (size_t first = 0; first < runs.size();) {
    size_t last = first;
    while (last + 1 < runs.size() && runs[last + 1].y == runs[first].y) last++;
    // The row's first run speaks for the whole row, so later runs are tested against its flag and
    // not their own.
    bool justified = runs[first].justified;
    bool bitmapNoted = false, edgeNoted = false;
    for (size_t i = first; i <= last; i++) {
      const LintRun& r = runs[i];
      if (justified && r.bitmap && !bitmapNoted) {
        bitmapNoted = true;
        AddAt(d, lines, r.start, LINT_ERROR, "justified-bitmap",
              std::string("bitmap-font text in a justified row") +
                  (r.fontFailed
                       ? " (the font asked for at " + lines.Where(r.fontTag) + " could not be made)"
                       : "") +
                  ": the reader ends with \"BITFONTS INSIDE JUSTIFICATION BLOCK !\" when it draws "
                  "this row");
      }
      // A pastEdge below zero means the run fits. Otherwise it is the offset of the first text cut
      // off, and the finding is placed there and not at the start of the run.
      if (r.pastEdge >= 0 && !edgeNoted) {
        edgeNoted = true;
        AddAt(d, lines, r.pastEdge, LINT_WARNING, "right-edge",
              "this line runs past the right edge of the screen: from here it is cut off at x "
              "640 (lines do not wrap)");
      }
    }
    first = last + 1;
  }
}

// A character that UTF-8 text in a magazine plausibly holds: Latin,
// Greek and Cyrillic letters, punctuation and symbols (dashes, quotes,
// arrows, box drawing), emoji. Sequences of other characters turn up by
// chance in code-page text (box drawing, Cyrillic words in 866).
bool IsLikelyUtf8Character(uint32_t c) {
  return (c >= 0xA0 && c <= 0x24F) || (c >= 0x370 && c <= 0x4FF) || (c >= 0x2000 && c <= 0x27BF) ||
         (c >= 0x1F300 && c <= 0x1FAFF);
}

// Used to tell whether a high byte stands in a word: CheckBytes asks it about the neighbours of a
// stretch and when it steps back to the start of a word.
bool IsAsciiLetterOrDigit(uint8_t c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

// The bytes of text shown as the characters they are meant to be (UTF-8)
// and as the ones the reader draws for them (each byte one character of
// the code page), both UTF-8, for a message.
void ShowUtf8(const uint8_t* s, const uint8_t* end, int32_t codePage, std::string* meant,
              std::string* drawn) {
  // The text ends up between single quotes in the message, so a quote or backslash in it gets a
  // backslash in front. A character code of zero becomes a question mark.
  auto put = [](std::string* out, uint32_t c) {
    if (c == '\'' || c == '\\') *out += '\\';
    *out += c ? Lint_Utf8(c) : std::string("?");
  };
  for (const uint8_t* q = s; q < end;) {
    uint32_t c = *q;
    int length = c >= 0x80 ? Lint_Utf8Sequence(q, end, &c) : 1;
    // Stops at the first byte that does not decode, so both strings cover the same bytes up to
    // there.
    if (length == 0) break;
    put(meant, c);
    // One character on the meant side can be several on the drawn side: a letter of two UTF-8
    // bytes adds two code-page characters to drawn.
    for (int i = 0; i < length; i++)
      put(drawn, q[i] < 0x80 ? q[i] : Text_ByteToUnicode(codePage, q[i]));
    q += length;
  }
}

// Goes over the drawn text twice per run: byte by byte for zero bytes, control bytes and mistyped
// tags, then by stretches of high bytes for UTF-8. Zero bytes and mistyped tags are reported where
// they stand, the others once per document with a count.
void Checker::CheckBytes(const DocumentState& d, const LintLines& lines) {
  const uint8_t* t = d.doc.text.data();
  int32_t n = d.doc.fileLength;
  bool byteOrderMark = n >= 3 && t[0] == 0xEF && t[1] == 0xBB && t[2] == 0xBF;
  if (byteOrderMark)
    AddAt(d, lines, 0, LINT_WARNING, "encoding",
          "the document starts with a UTF-8 byte order mark: the reader draws it as three "
          "characters");
  // The first offset and the number of bytes of one sort. The offset is meaningful only when the
  // count is above zero.
  struct Kind {
    int32_t first = -1;
    int32_t count = 0;
  } tabs, returns, controls;
  // UTF-8: the characters of stretches of bytes at or above 0x80 that read
  // wholly as likely UTF-8 text, and the first such stretch.
  int32_t utf8Count = 0, utf8First = -1, utf8FirstStart = -1, utf8FirstEnd = -1;
  for (const LintRun& r : d.doc.runs) {
    // The last byte of a run that ends a line is the line end itself, which is not drawn and so is
    // not counted as a control byte.
    int32_t drawnEnd = r.endsLine ? r.end - 1 : r.end;
    for (int32_t k = r.start; k < drawnEnd; k++) {
      uint8_t c = t[k];
      if (c == 0) {
        // A zero byte that ends the drawn text hides nothing and is not reported. With the zero at
        // 14 and the text ending at 20, the message counts 5 lost bytes.
        if (k + 1 < drawnEnd)
          AddAt(d, lines, k, LINT_ERROR, "zero-byte",
                "a zero byte: the reader draws nothing of the " + std::to_string(drawnEnd - k - 1) +
                    " bytes after it, up to the next tag or line end");
        // Shortening the run here also keeps the UTF-8 scan below from judging bytes that are
        // never drawn.
        drawnEnd = k;
        break;
      }
      // The bitmap font has a glyph for every byte: control bytes in its
      // text are pictures the author chose.
      Kind* kind = r.bitmap                  ? nullptr
                   : c == '\t'               ? &tabs
                   : c == '\r'               ? &returns
                   : (c < 0x20 || c == 0x7F) ? &controls
                                             : nullptr;
      if (kind) {
        if (kind->first < 0) kind->first = k;
        kind->count++;
      }
      // A "<#" here is no tag opener, or it would have been a tag; one that
      // looks like a tag is shown as text.
      if (c == '<' && size_t(k) + 3 < d.doc.text.size() && t[k + 1] == '#' && IsLetter(t[k + 2]) &&
          IsLetter(t[k + 3])) {
        // Clearing bit 0x20 turns an ASCII small letter into its capital, 0x63 into 0x43. It is
        // right only for letters, which the condition above has made sure of.
        uint8_t up[4] = {'<', '#', uint8_t(t[k + 2] & ~0x20), uint8_t(t[k + 3] & ~0x20)};
        // If the capital form opens a tag, the only mistake is the case. Otherwise the letters
        // name no tag at all and the other message applies.
        if (Markup_IsTagOpener(up, 4, 0)) {
          AddAt(d, lines, k, LINT_WARNING, "not-a-tag",
                Lint_Quote(t + k, size_t(std::min<int64_t>(6, int64_t(d.doc.text.size()) - k))) +
                    " is shown as text: tag names are written in capitals");
        } else {
          // The construct up to its "#>", when that closes it on its line.
          int32_t shown = 6;
          for (int32_t q = k + 2; q + 1 < drawnEnd && q < k + 40 && t[q] != 0 && t[q] != '\r';
               q++) {
            if (t[q] == '#' && t[q + 1] == '>') {
              // Takes in both closing characters: if they stand at offsets 5 and 6 from k, 7 bytes
              // are quoted. When no close is found within the range, the 6 bytes set above are
              // quoted, or fewer at the end of the text.
              shown = q + 2 - k;
              break;
            }
          }
          AddAt(d, lines, k, LINT_WARNING, "not-a-tag",
                Lint_Quote(t + k, size_t(std::min<int64_t>(shown, drawnEnd - k))) +
                    " is no tag (tags start \"<#\" and CO, FT, IC, SE, EN, JU or JE): the reader "
                    "shows it as text");
        }
      }
    }
    // Stretches of high bytes inside the drawn text.
    for (int32_t k = r.start; k < drawnEnd;) {
      // The byte order mark has its own finding. Left in, it would join high bytes right after it,
      // and as its character is not in the likely ranges it would spoil that whole stretch.
      if (t[k] < 0x80 || (byteOrderMark && k < 3)) {
        k++;
        continue;
      }
      int32_t a = k, characters = 0;
      bool ok = true, long3 = false;
      while (k < drawnEnd && t[k] >= 0x80) {
        uint32_t c = 0;
        int length = ok ? Lint_Utf8Sequence(t + k, t + drawnEnd, &c) : 0;
        // One byte that does not decode, or one unlikely character, rejects the whole stretch. The
        // loop still runs to the end of it, so its tail is not taken for a new stretch.
        if (length == 0 || !IsLikelyUtf8Character(c)) {
          ok = false;
          k++;
          continue;
        }
        characters++;
        long3 = long3 || length >= 3;
        k += length;
      }
      // Looks at the drawn bytes just before and after the stretch, without leaving the run.
      bool touches = (a > r.start && IsAsciiLetterOrDigit(t[a - 1])) ||
                     (k < drawnEnd && IsAsciiLetterOrDigit(t[k]));
      // A single two-byte character may be chance in code-page text, so it counts only beside an
      // ASCII letter or digit. An e with an acute accent ending the word "cafe" counts, the same
      // letter between two spaces does not, and a dash of three bytes counts alone.
      if (!ok || !(long3 || characters >= 2 || touches)) continue;
      // Remembers the bounds of the run as well, so the sample built below stays within that piece
      // of drawn text.
      if (utf8First < 0) {
        utf8First = a;
        utf8FirstStart = r.start;
        utf8FirstEnd = drawnEnd;
      }
      utf8Count += characters;
    }
  }
  if (tabs.count)
    AddAt(d, lines, tabs.first, LINT_WARNING, "control-byte",
          "a tab is drawn as one character of the font, not as a jump to a tab stop (" +
              std::to_string(tabs.count) + (tabs.count == 1 ? " tab" : " tabs") +
              " in this document)");
  if (returns.count)
    AddAt(d, lines, returns.first, LINT_WARNING, "control-byte",
          "a carriage return that is not right before a line feed is drawn as a character and "
          "ends no line (" +
              std::to_string(returns.count) + " in this document)");
  if (controls.count)
    AddAt(d, lines, controls.first, LINT_WARNING, "control-byte",
          "the control byte " + Lint_ByteName(t[controls.first]) + " is drawn as a character (" +
              std::to_string(controls.count) + " control bytes in this document)");
  if (utf8First >= 0) {
    // The words from the first UTF-8 character on, to the end of its piece
    // of text, a control byte or a stray high byte: 16 characters at most.
    const uint8_t* begin = t + utf8First;
    while (begin > t + utf8FirstStart && IsAsciiLetterOrDigit(begin[-1])) begin--;
    // Starts from the beginning of the word, so the sample shows it whole; the limit of 16
    // characters counts from here and not from the first UTF-8 character.
    const uint8_t* end = begin;
    for (int chars = 0; end < t + utf8FirstEnd && chars < 16 && *end >= 0x20 && *end != 0x7F;
         chars++) {
      uint32_t c = 0;
      int length = *end >= 0x80 ? Lint_Utf8Sequence(end, t + utf8FirstEnd, &c) : 1;
      if (length == 0) break;
      end += length;
    }
    while (end > t + utf8First + 1 && end[-1] == ' ') end--;
    // The same bytes are rendered both ways with this code page, so the message can show the
    // intended text next to what appears on the screen.
    int32_t codePage = Text_CodePage();
    std::string meant, drawn;
    ShowUtf8(begin, end, codePage, &meant, &drawn);
    AddAt(d, lines, utf8First, LINT_WARNING, "encoding",
          "UTF-8 text (" + std::to_string(utf8Count) +
              (utf8Count == 1 ? " character" : " characters") +
              " in this document, the first here): the reader shows every byte as one character "
              "of code page " +
              std::to_string(codePage) + ", so '" + meant + "' comes out as '" + drawn + "'");
  }
}

void Checker::CheckDocument(const DocumentState& d) {
  // Built once per document and shared by all its checks, which report byte offsets and leave the
  // conversion to AddAt.
  LintLines lines(d.doc.text.data(), d.doc.text.size());
  for (const LintNote& note : d.doc.notes)
    AddAt(d, lines, note.offset, note.severity, note.check.c_str(), note.message);
  if (d.depth < 0)
    Add(Label(d.entry), 1, 1, LINT_WARNING, "unreachable",
        std::string("no link leads to this document from ") + kMenu + ": a reader never sees it");
  for (const LintLink& link : d.doc.links)
    if (link.icon || link.runs > 0) CheckLink(d, lines, link);
  // Icons are checked whether or not they belong to a link, since their pictures are loaded when
  // the document is opened.
  for (const LintIcon& icon : d.doc.icons) CheckIcon(d, lines, icon);
  CheckRows(d, lines);
  CheckBytes(d, lines);
}

// Meant to be called once on a Checker: the findings are moved out at the end, and documents_
// stays filled, so a second call would not read the documents again.
std::vector<LintFinding> Checker::Run(int32_t* documents) {
  CheckFixedFiles();
  CheckDuplicates();
  CheckTunes();
  {
    // The documents are laid out by the reader's parser, in its world.
    LintParserWorld world;
    // If the parser's world cannot be set up, one finding says so and no document is read. The
    // steps below then work on an empty map and the count of documents is 0.
    if (world.ok())
      ReadDocuments();
    else
      Add(m_.label, 1, 1, LINT_ERROR, "layout-fatal",
          "the documents cannot be laid out: " + world.error());
  }
  // Needs the edges from ReadDocuments and must come before CheckDocument. Otherwise every
  // document would still have depth -1 and be called unreachable.
  MeasureDepths();
  for (const auto& [entry, d] : documents_) CheckDocument(d);
  if (documents) *documents = int32_t(documents_.size());
  // A stable sort, so findings at the same file, line and column stay in the order the checks made
  // them and the output is the same from run to run.
  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const LintFinding& a, const LintFinding& b) {
                     if (a.file != b.file) return a.file < b.file;
                     if (a.line != b.line) return a.line < b.line;
                     return a.column < b.column;
                   });
  return std::move(findings_);
}

}  // namespace

std::vector<LintFinding> Lint_Check(const LintMagazine& magazine, int32_t* documents) {
  // A new Checker for each call, so no cached picture, module verdict or document is carried from
  // one magazine to the next.
  Checker checker(magazine);
  return checker.Run(documents);
}

std::string Lint_Format(const LintFinding& f) {
  return f.file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + ": " +
         (f.severity == LINT_ERROR ? "error" : "warning") + ": " + f.message + " [" + f.check + "]";
}
