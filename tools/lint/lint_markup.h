// One document as the reader lays it out: the walk of the parser, with the
// byte offsets of every run, link and picture kept, and notes on what the
// markup itself does that its author may not expect.
#pragma once

#include "base/magazine.h"
#include "lint/lint.h"

#include <cstdint>
#include <string>
#include <vector>

class LintFonts;
struct LintFont;

// A finding inside the document, at a byte offset of its text.
struct LintNote {
  int32_t offset;
  LintSeverity severity;
  std::string check;
  std::string message;
};

// A piece of text in one style at one position, as the parser makes it.
struct LintRun {
  int32_t start;  // first byte, an offset into the text
  int32_t end;    // the break that ended it: a line feed or a tag's "<#"
  bool endsLine;  // a line feed ended it; its last byte is then not drawn
  int32_t x, y, xEnd, height;
  uint8_t red, green, blue;
  const LintFont* font;  // null: the bitmap font
  bool bitmap;           // drawn as bitmap-font text (the bitmap font, or a font not made)
  bool fontFailed;       // the text service could not make the font asked for
  int32_t fontTag;       // offset of the tag that chose the font in use; -1 for the first
  bool justified;
  int32_t link;  // index into links, or -1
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

// Lays out file as the reader's parser does and notes what its markup does
// that an author would want to know. Fonts come from fonts.
void Lint_ReadDocument(const std::vector<uint8_t>& file, LintFonts* fonts, LintDocument* doc);

constexpr int32_t kLintScreenWidth = 640;
constexpr int32_t kLintTextAreaHeight = kTextHeight;
