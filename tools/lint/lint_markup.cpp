// The linter's walk of one document: the parser's breaks, tags, style state
// and pen, with every piece kept by its offset so that findings can point
// at it. The tags are found and read through the reader's own markup_tags
// and markup_numbers; a test lays the same inputs out with the parser and
// compares the runs.
#include "lint/lint_markup.h"

#include "document/document.h"
#include "document/markup_numbers.h"
#include "document/markup_tags.h"
#include "lint/lint_fonts.h"
#include "lint/lint_text.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>

namespace {

// The bitmap font's cell, as the viewer loads "DATA/font1.fnt".
constexpr int32_t kBitmapCellWidth = 8;
constexpr int32_t kBitmapCellHeight = 16;

int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool IsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first byte of a zero-terminated copy: the reader's buffers end there.
std::string UpToZero(const uint8_t* s, const uint8_t* end, size_t max) {
  size_t n = std::min(size_t(end - s), max);
  const void* zero = std::memchr(s, 0, n);
  if (zero) n = size_t(static_cast<const uint8_t*>(zero) - s);
  return std::string(reinterpret_cast<const char*>(s), n);
}

class Walker {
 public:
  Walker(const std::vector<uint8_t>& file, LintFonts* fonts, LintDocument* doc)
      : doc_(doc), fonts_(fonts), lines_(nullptr, 0) {
    doc->text = file;
    doc->text.push_back('\n');
    doc->text.push_back('\n');
    doc->fileLength = int32_t(file.size());
    t_ = doc->text.data();
    len_ = int32_t(doc->text.size());
    n_ = doc->fileLength;
    lines_ = LintLines(t_, size_t(len_));
    font_ = fonts->Default();
  }

  void Run();

 private:
  void Note(int32_t offset, LintSeverity severity, const char* check, const std::string& message) {
    doc_->notes.push_back({offset, severity, check, message});
  }
  std::string Where(int32_t offset) const { return lines_.Where(offset); }
  std::string TagText(int32_t p) const { return Lint_Quote(t_ + p, size_t(std::min(6, len_ - p))); }

  int64_t Measure(int32_t from, int32_t to) const {
    if (!font_ || !font_->font) return int64_t(to - from) * width_;
    int64_t w = 0;
    for (int32_t i = from; i < to; i++) w += font_->widths[t_[i]];
    return w;
  }

  void MakeFont(int32_t tag) {
    font_ = fonts_->Get(height_, width_, weight_, italic_, underline_, face_);
    fontTag_ = tag;
    if (!font_->font)
      Note(tag, LINT_WARNING, "font-not-made",
           "the text service cannot make a font " + std::to_string(height_) + " pixels high and " +
               std::to_string(width_) +
               " wide: the text after this tag is drawn in the bitmap font");
  }

  void AppendRun(int32_t from, int32_t to, bool lineFeed, int64_t width);
  bool CheckStructure(int32_t p, int32_t tagEnd, MarkupTagName name);
  void ApplyTag(int32_t p, int32_t tagEnd);
  void ApplyColour(int32_t p, const uint8_t* v, int32_t tagEnd);
  void ApplySize(int32_t p, const uint8_t* v, int32_t tagEnd);
  void ApplyFace(int32_t p, const uint8_t* v, int32_t tagEnd, bool swallowed);
  void ApplyStyle(int32_t p, const uint8_t* v, int32_t tagEnd);
  void ApplyLink(int32_t p, const uint8_t* v, int32_t tagEnd, bool swallowed);
  void ApplyIcon(int32_t p, const uint8_t* v, int32_t tagEnd);
  void LineFeed(int32_t p, int32_t runStart);
  void Finish();
  std::string ValueText(const uint8_t* v, int32_t tagEnd) const;

  LintDocument* doc_;
  LintFonts* fonts_;
  LintLines lines_;
  const uint8_t* t_ = nullptr;
  int32_t len_ = 0;
  int32_t n_ = 0;  // the file's own bytes, without the two line feeds

  uint8_t red_ = 0xFF, green_ = 0xFF, blue_ = 0xFF;
  int32_t width_ = 8, height_ = 16, weight_ = 700, italic_ = 1, underline_ = 0;
  std::string face_;
  bool bitmapMode_ = false;
  const LintFont* font_ = nullptr;  // null: the bitmap font
  int32_t fontTag_ = -1;
  int32_t heightTag_ = -1;  // the FTSZ that set the height in use
  bool heightNoted_ = false;
  int32_t link_ = -1;
  bool justified_ = false;
  int32_t justTag_ = -1;
  int64_t penX_ = 0, penY_ = 0;

  // Line ends that drop a byte other than a carriage return.
  std::vector<int32_t> bareLineFeeds_;
  int32_t crLfLines_ = 0;
};

void Walker::AppendRun(int32_t from, int32_t to, bool lineFeed, int64_t width) {
  if (to - from < 1) return;
  LintRun r{};
  r.start = from;
  r.end = to;
  r.endsLine = lineFeed;
  r.x = Clamp32(penX_);
  r.y = Clamp32(penY_);
  r.xEnd = Clamp32(penX_ + width);
  r.height = height_;
  r.red = red_;
  r.green = green_;
  r.blue = blue_;
  r.font = font_ && font_->font ? font_ : nullptr;
  r.bitmap = r.font == nullptr;
  r.fontFailed = font_ && !font_->font;
  r.fontTag = fontTag_;
  r.justified = justified_;
  r.link = link_;
  if (link_ >= 0) doc_->links[size_t(link_)].runs++;
  doc_->runs.push_back(r);
}

// What the tag's extent does to the text around it: a tag ends at its
// first '>', wherever that is. True when that swallows text.
bool Walker::CheckStructure(int32_t p, int32_t tagEnd, MarkupTagName name) {
  std::string tag = TagText(p);
  if (tagEnd >= n_) {
    int32_t lines = lines_.Line(n_ > p ? n_ - 1 : p) - lines_.Line(p) + 1;
    Note(p, LINT_ERROR, "unclosed-tag",
         tag + " has no '>' after it: the rest of the document (" + std::to_string(lines) +
             (lines == 1 ? " line" : " lines") + ") is taken into the tag and never shown");
    return true;
  }
  for (int32_t q = p + 2; q < tagEnd; q++) {
    if (t_[q] == '<' && Markup_IsTagOpener(t_, len_, q)) {
      Note(p, LINT_ERROR, "unclosed-tag",
           tag + " is not closed before the next tag " + TagText(q) + " at " + Where(q) +
               ": that tag becomes part of this one and does nothing");
      return true;
    }
  }
  int32_t swallowed = lines_.LineFeedsBetween(p, tagEnd);
  if (swallowed > 0) {
    Note(p, LINT_ERROR, "unclosed-tag",
         tag + " is not closed on its line: it runs on to the '>' at " + Where(tagEnd) +
             ", and the text between is not shown");
    return true;
  }
  // SELC and FTNM read their values up to their own ends; those checks say
  // what a missing '#' does to them.
  if (t_[tagEnd - 1] != '#' && name != MARKUP_SELC && name != MARKUP_FTNM)
    Note(p, LINT_WARNING, "tag-closer",
         tag + " is closed by '>' alone: the closer is \"#>\", and the tag ends at the first '>'");
  return false;
}

// The value as its author wrote it: up to the tag's closer.
std::string Walker::ValueText(const uint8_t* v, int32_t tagEnd) const {
  const uint8_t* end = t_ + tagEnd;
  if (end > v && end[-1] == '#') end--;
  if (v >= end) return "''";
  return Lint_Quote(v, size_t(end - v));
}

void Walker::ApplyColour(int32_t p, const uint8_t* v, int32_t tagEnd) {
  uint32_t c = 0;
  const uint8_t* next = nullptr;
  const uint8_t* end = t_ + len_;
  if (!Markup_ScanHexNext(v, end, &c, &next)) {
    const uint8_t* s = v;
    while (s < t_ + tagEnd && IsSpace(*s)) s++;
    Note(p, LINT_WARNING, "colour-value",
         "COLR value " + ValueText(v, tagEnd) + " holds no hex digits: the colour stays as it was" +
             (s < t_ + tagEnd && *s == '#' ? " (write the six digits without a '#')" : ""));
    return;
  }
  red_ = uint8_t(c >> 16);
  green_ = uint8_t(c >> 8);
  blue_ = uint8_t(c);
  // Where the digits start, after white space, a sign and a "0x".
  const uint8_t* s = v;
  while (s < next && IsSpace(*s)) s++;
  if (s < next && (*s == '+' || *s == '-')) s++;
  if (s + 1 < next && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s += 2;
  int32_t digits = int32_t(next - s);
  const uint8_t* first = s;
  while (first < next && *first == '0') first++;
  char rgb[8];
  std::snprintf(rgb, sizeof rgb, "%02X%02X%02X", red_, green_, blue_);
  if (next - first > 6) {
    Note(p, LINT_WARNING, "colour-value",
         "COLR value " + ValueText(v, tagEnd) + " has " + std::to_string(next - first) +
             " hex digits: only the last six count, so the colour is " + rgb);
  } else if (digits < 6) {
    Note(p, LINT_WARNING, "colour-value",
         "COLR value " + ValueText(v, tagEnd) + " gives " + std::to_string(digits) +
             (digits == 1 ? " hex digit" : " hex digits") + ": the colour is " + rgb +
             " (six digits RRGGBB, red first)");
  }
}

void Walker::ApplySize(int32_t p, const uint8_t* v, int32_t tagEnd) {
  const uint8_t* end = t_ + len_;
  int32_t oldWidth = width_, oldHeight = height_;
  int read = Markup_ScanIntPair(v, end, &width_, &height_);
  if (read == 0) {
    Note(p, LINT_WARNING, "font-size",
         "FTSZ value " + ValueText(v, tagEnd) + " gives no size: the width and height stay " +
             std::to_string(oldWidth) + " and " + std::to_string(oldHeight));
  } else if (read == 1) {
    Note(p, LINT_WARNING, "font-size",
         "FTSZ value " + ValueText(v, tagEnd) + " gives a width but no height: the height stays " +
             std::to_string(oldHeight) +
             " (write \"width, height\", the comma right after the width)");
  }
  // "%i" reads a number that starts with 0 as octal.
  const uint8_t* s = v;
  for (int k = 0; k < read; k++) {
    while (s < end && IsSpace(*s)) s++;
    if (s < end && (*s == '+' || *s == '-')) s++;
    int32_t value = 0;
    const uint8_t* next = s;
    bool octal = s + 1 < end && s[0] == '0' && s[1] >= '0' && s[1] <= '9';
    Markup_ScanInt(s, end, &value, &next);
    if (octal)
      Note(p, LINT_WARNING, "font-size",
           "FTSZ number " + Lint_Quote(s, size_t(std::max<int64_t>(next - s, 2))) +
               " starts with 0 and is read as octal: " + std::to_string(value));
    s = next < end && *next == ',' ? next + 1 : next;
  }
  bitmapMode_ = false;
  heightTag_ = p;
  heightNoted_ = false;
  MakeFont(p);
  if (height_ > kLintTextAreaHeight)
    Note(p, LINT_WARNING, "font-size",
         "a line " + std::to_string(height_) + " pixels high is taller than the text area (" +
             std::to_string(kLintTextAreaHeight) + " pixels)");
}

void Walker::ApplyFace(int32_t p, const uint8_t* v, int32_t tagEnd, bool swallowed) {
  const uint8_t* end = t_ + len_;
  const uint8_t* hash = Markup_FindByte(v, end, '#');
  face_ = UpToZero(v, hash, size_t(kFaceNameSize - 1));
  if (swallowed) {
    // The tag's own note says what went wrong.
  } else if (hash > t_ + tagEnd) {
    Note(p, LINT_WARNING, "face-name",
         "the face name runs on past this tag's '>' " +
             (hash < end ? "to the '#' at " + Where(int32_t(hash - t_))
                         : std::string("to the end of the document")) +
             ": the face asked for is " + Lint_Quote(face_));
  } else if (hash - v > kFaceNameSize - 1) {
    Note(p, LINT_WARNING, "face-name",
         "the face name " + Lint_Quote(v, size_t(hash - v)) + " is " + std::to_string(hash - v) +
             " bytes: the reader keeps the first " + std::to_string(kFaceNameSize - 1) + ", " +
             Lint_Quote(face_));
  }
  MakeFont(p);
}

void Walker::ApplyStyle(int32_t p, const uint8_t* v, int32_t tagEnd) {
  const MarkupFontStyle* style = Markup_FindFontStyle(v, t_ + len_);
  if (style) {
    weight_ = style->weight;
    italic_ = style->italic;
    underline_ = style->underline;
    if (style->bitmap) {
      bitmapMode_ = true;
      width_ = kBitmapCellWidth;
      height_ = kBitmapCellHeight;
      heightTag_ = -1;
      font_ = nullptr;
      fontTag_ = p;
    } else {
      bitmapMode_ = false;
      MakeFont(p);
    }
    return;
  }
  Note(p, LINT_WARNING, "font-style",
       "FTPE value " + ValueText(v, tagEnd) +
           " is no style (NORM, BOLD, ITAL, UNDE, UNBO, ITBO, IUBO or BITS, in capitals; the "
           "first four letters count): " +
           (bitmapMode_ ? "the bitmap font stays" : "the font is made again as it was"));
  if (bitmapMode_) {
    font_ = nullptr;
    fontTag_ = p;
  } else {
    MakeFont(p);
  }
}

void Walker::ApplyLink(int32_t p, const uint8_t* v, int32_t tagEnd, bool swallowed) {
  const uint8_t* end = t_ + len_;
  const uint8_t* targetEnd = Markup_LinkTargetEnd(v, end);
  LintLink link{};
  link.tag = p;
  link.value = int32_t(v - t_);
  link.target = UpToZero(v, targetEnd, size_t(kLinkTargetMax));
  link.icon = false;
  if (swallowed) {
    // The tag's own note says what went wrong.
  } else if (targetEnd != t_ + tagEnd - 1) {
    Note(p, LINT_ERROR, "link-target",
         "the link target does not end at this tag's \"#>\": it runs on " +
             (targetEnd < end ? "to the \"#>\" at " + Where(int32_t(targetEnd - t_))
                              : std::string("to the end of the document")) +
             ", so the target is " + Lint_Quote(link.target));
  } else if (targetEnd - v > kLinkTargetMax) {
    Note(int32_t(v - t_), LINT_ERROR, "value-cut",
         "the link target is " + std::to_string(targetEnd - v) +
             " bytes: the reader keeps the first " + std::to_string(kLinkTargetMax));
  }
  doc_->links.push_back(link);
  link_ = int32_t(doc_->links.size() - 1);
}

void Walker::ApplyIcon(int32_t p, const uint8_t* v, int32_t tagEnd) {
  MarkupIconValue parts;
  Markup_SplitIcon(v < t_ + tagEnd ? v : t_ + tagEnd, t_ + tagEnd, &parts);
  LintIcon icon{};
  icon.tag = p;
  icon.x = Clamp32(penX_);
  icon.y = Clamp32(penY_);
  icon.picture = UpToZero(parts.picture, parts.pictureEnd, size_t(kIconNameSize - 1));
  icon.picturePos = int32_t(parts.picture - t_);
  icon.link = -1;
  auto cut = [&](const uint8_t* from, const uint8_t* to, int32_t limit, const char* what) {
    if (to - from > limit)
      Note(int32_t(from - t_), LINT_ERROR, "value-cut",
           std::string(what) + " " + Lint_Quote(from, size_t(to - from)) + " is " +
               std::to_string(to - from) + " bytes: the reader keeps the first " +
               std::to_string(limit));
  };
  cut(parts.picture, parts.pictureEnd, kIconNameSize - 1, "the picture name");
  if (parts.hasHover) {
    icon.hasHover = true;
    icon.hover = UpToZero(parts.hover, parts.hoverEnd, size_t(kIconNameSize - 1));
    icon.hoverPos = int32_t(parts.hover - t_);
    cut(parts.hover, parts.hoverEnd, kIconNameSize - 1, "the hover picture name");
    cut(parts.target, parts.targetEnd, kIconTargetSize - 1, "the picture's link target");
    if (parts.twoStars && parts.targetEnd < t_ + tagEnd - 1)
      Note(int32_t(parts.targetEnd - t_), LINT_WARNING, "icon-value",
           "the picture's link target ends at this '#': the reader ignores " +
               Lint_Quote(parts.targetEnd, size_t(t_ + tagEnd - parts.targetEnd)) +
               " after it, so the target is " +
               Lint_Quote(parts.target, size_t(parts.targetEnd - parts.target)));
    if (!parts.twoStars)
      Note(p, LINT_WARNING, "icon-value",
           "the ICON value has one '*': the hover picture is " + Lint_Quote(icon.hover) +
               " and the link target empty (write picture*hover*target)");
    LintLink link{};
    link.tag = p;
    link.value = int32_t(parts.target - t_);
    link.target = UpToZero(parts.target, parts.targetEnd, size_t(kIconTargetSize - 1));
    link.icon = true;
    link.runs = 1;
    doc_->links.push_back(link);
    icon.link = int32_t(doc_->links.size() - 1);
  }
  doc_->icons.push_back(icon);
}

void Walker::ApplyTag(int32_t p, int32_t tagEnd) {
  MarkupTagName name = Markup_TagNameAt(t_, len_, p);
  bool swallowed = CheckStructure(p, tagEnd, name);
  const uint8_t* v = t_ + Markup_TagValue(len_, p);
  bool hasValue = name == MARKUP_COLR || name == MARKUP_FTSZ || name == MARKUP_FTNM ||
                  name == MARKUP_FTPE || name == MARKUP_SELC || name == MARKUP_ICON;
  if (hasValue && v > t_ + tagEnd && !swallowed)
    Note(p, LINT_WARNING, "tag-value",
         TagText(p) +
             " has no room for a value before its '>': the value is read from the text "
             "after the tag");
  switch (name) {
    case MARKUP_COLR: ApplyColour(p, v, tagEnd); break;
    case MARKUP_FTSZ: ApplySize(p, v, tagEnd); break;
    case MARKUP_FTNM: ApplyFace(p, v, tagEnd, swallowed); break;
    case MARKUP_FTPE: ApplyStyle(p, v, tagEnd); break;
    case MARKUP_SELC: ApplyLink(p, v, tagEnd, swallowed); break;
    case MARKUP_ENDS: link_ = -1; break;
    case MARKUP_JUST:
      if (!justified_) justTag_ = p;
      justified_ = true;
      break;
    case MARKUP_JEND: justified_ = false; break;
    case MARKUP_ICON: ApplyIcon(p, v, tagEnd); break;
    case MARKUP_UNKNOWN:
      // A prefix closed at once ("<#CO#>") has no name to mistype: authors
      // write it on purpose, to split a "<#" that must show as text.
      if (p + 6 <= len_ && t_[p + 4] == '#' && t_[p + 5] == '>') break;
      Note(p, LINT_WARNING, "unknown-tag",
           TagText(p) +
               " is no tag (COLR, FTSZ, FTNM, FTPE, SELC, ENDS, JUST, JEND, ICON; names are "
               "compared exactly): it is removed from the text and does nothing");
      break;
  }
}

void Walker::LineFeed(int32_t p, int32_t runStart) {
  if (p - runStart >= 1) {
    if (t_[p - 1] == '\r')
      crLfLines_++;
    else
      bareLineFeeds_.push_back(p - 1);
  }
  if (p < n_ && height_ <= 0 && !heightNoted_ && heightTag_ >= 0) {
    heightNoted_ = true;
    Note(heightTag_, LINT_ERROR, "font-size",
         height_ == 0 ? "FTSZ height 0: the lines after it do not move down and are drawn over "
                        "one another"
                      : "FTSZ height " + std::to_string(height_) +
                            ": each line feed moves up, so the lines after it are drawn over the "
                            "ones above");
  }
}

void Walker::Run() {
  int32_t start = 0;
  for (int32_t p = 0; p < len_; p++) {
    if (t_[p] == '\n') {
      AppendRun(start, p, true, Measure(start, p));
      LineFeed(p, start);
      penY_ += height_;
      penX_ = 0;
      start = p + 1;
    } else if (t_[p] == '<' && Markup_IsTagOpener(t_, len_, p)) {
      int64_t w = Measure(start, p);
      AppendRun(start, p, false, w);
      penX_ += w;
      int32_t tagEnd = Markup_TagEnd(t_, len_, p);
      ApplyTag(p, tagEnd);
      start = tagEnd < len_ ? tagEnd + 1 : len_;
      p = start - 1;
    }
  }
  Finish();
}

void Walker::Finish() {
  // Line ends: the byte before each line feed is dropped.
  std::vector<int32_t> inFile, last;
  for (int32_t b : bareLineFeeds_) (b + 1 < n_ ? inFile : last).push_back(b);
  if (inFile.size() > 1 && crLfLines_ == 0) {
    Note(inFile[0], LINT_ERROR, "line-end",
         "the lines end in bare line feeds: the reader drops the last byte of every line that "
         "ends in text (" +
             std::to_string(inFile.size()) + " lines; here " + Lint_ByteName(t_[inFile[0]]) +
             "); save the document with CR LF line ends");
  } else {
    for (int32_t b : inFile)
      Note(b, LINT_ERROR, "line-end",
           "a line feed without a carriage return before it: the reader drops the byte before "
           "it, " +
               Lint_ByteName(t_[b]));
  }
  for (int32_t b : last)
    Note(b, LINT_ERROR, "line-end",
         "the last line has no line feed: the reader drops its last byte, " + Lint_ByteName(t_[b]));

  if (link_ >= 0)
    Note(doc_->links[size_t(link_)].tag, LINT_WARNING, "unclosed-link",
         "this link is not closed by ENDS: the rest of the document belongs to it");
  if (justified_)
    Note(justTag_, LINT_WARNING, "unclosed-justify",
         "this justified block is not closed by JEND: the rest of the document is justified");
  for (const LintLink& l : doc_->links)
    if (!l.icon && l.runs == 0)
      Note(l.tag, LINT_WARNING, "empty-link", "this link holds no text: there is nothing to click");
}

}  // namespace

void Lint_ReadDocument(const std::vector<uint8_t>& file, LintFonts* fonts, LintDocument* doc) {
  *doc = LintDocument{};
  Walker walker(file, fonts, doc);
  walker.Run();
}
