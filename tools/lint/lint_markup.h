// One document as the reader lays it out: the reader's own parser, watched,
// with the byte offsets of every run, link and picture kept, and notes on
// what the markup itself does that its author may not expect.
#pragma once

#include "lint/lint.h"

#include <cstdint>
#include <string>
#include <vector>

// A finding inside the document, at a byte offset of its text.
struct LintNote {
  int32_t offset;
  LintSeverity severity;
  std::string check;
  std::string message;
};

// A piece of text in one style at one position, as the parser made it.
struct LintRun {
  int32_t start;  // first byte, an offset into the text
  int32_t end;    // the break that ended it: a line feed or a tag's "<#"
  bool endsLine;  // a line feed ended it; its last byte is then not drawn
  int32_t x, y, xEnd, height;
  bool bitmap;      // drawn as bitmap-font text (the bitmap font, or a font not made)
  bool fontFailed;  // the text service could not make the font asked for
  int32_t fontTag;  // offset of the tag that chose the font in use; -1 for the first
  bool justified;
  int32_t link;      // index into links, or -1
  int32_t pastEdge;  // the first drawn byte, not a space, that ends past x 640; -1 for none
};

// A link target: of a SELC tag, or of an ICON with a hover picture.
struct LintLink {
  int32_t tag;         // offset of the tag's "<#"
  int32_t value;       // offset of the target's first byte
  std::string target;  // as the reader keeps it: cut at its buffer, up to a zero byte
  bool icon;
  int32_t runs;  // runs of text in the link area (1 for a picture)
};

struct LintIcon {
  int32_t tag;
  int32_t x, y;  // document pixels
  std::string picture;
  int32_t picturePos;
  bool hasHover;
  std::string hover;
  int32_t hoverPos;
  int32_t link;  // index into links when hasHover, else -1
};

struct LintDocument {
  std::vector<uint8_t> text;  // the file's bytes and the two line feeds the reader adds
  int32_t fileLength = 0;
  std::vector<LintRun> runs;
  std::vector<LintLink> links;
  std::vector<LintIcon> icons;
  std::vector<LintNote> notes;
};

// What the parser needs while the linter reads documents: the page canvas
// with its text context and default font, and the bitmap font's 8 x 16
// cell (only its size: nothing is drawn). Made for the linter's run and
// released after it, unless the process already has them (a fuzz target
// makes them once). False from ok() with *error when they cannot be made.
class LintParserWorld {
 public:
  LintParserWorld();
  ~LintParserWorld();
  LintParserWorld(const LintParserWorld&) = delete;
  LintParserWorld& operator=(const LintParserWorld&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = false;
  bool madeCanvas_ = false;
  bool setBitmapFont_ = false;
  std::string error_;
};

// Lays file out with the reader's parser (inside a LintParserWorld) and
// notes what its markup does that an author would want to know. A document
// whose layout ends the reader gives one note that says so, and no runs.
void Lint_ReadDocument(const std::vector<uint8_t>& file, LintDocument* doc);
