// The linter's reading of one document: the reader's parser lays it out,
// and a watch on the parse keeps each run's bytes, each link and picture
// by the offset of its tag, and notes what each tag does. Nothing here
// lays text out: positions, fonts and widths are the parser's. The tags'
// values are read again for the notes through the reader's own
// markup_tags and markup_numbers.
#include "lint/lint_markup.h"

#include "base/fatal.h"
#include "base/magazine.h"
#include "document/document.h"
#include "document/document_watch.h"
#include "document/markup_numbers.h"
#include "document/markup_tags.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "lint/lint_text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The bitmap font's cell, as the viewer loads "DATA/font1.fnt": only its
// size is read while documents are laid out.
BitmapFont g_lintBitmapCell = {kBitmapFontWidth, kBitmapFontHeight, 0, {}};

class Reading {
 public:
  Reading(const std::vector<uint8_t>& file, LintDocument* doc) : doc_(doc), lines_(nullptr, 0) {
    doc->text = file;
    doc->text.push_back('\n');
    doc->text.push_back('\n');
    doc->fileLength = int32_t(file.size());
    t_ = doc->text.data();
    len_ = int32_t(doc->text.size());
    n_ = doc->fileLength;
    lines_ = LintLines(t_, size_t(len_));
  }

  DocumentParseWatch Watch() {
    DocumentParseWatch w{};
    w.context = this;
    w.run = [](void* c, const Document* d, uint32_t i, int32_t from, int32_t to,
               const int32_t* widths, int32_t byteWidth) {
      static_cast<Reading*>(c)->OnRun(d->runs[i], from, to, widths, byteWidth);
    };
    w.tag = [](void* c, const Document*, int32_t p, int32_t tagEnd, const DocumentParseStyle& s) {
      static_cast<Reading*>(c)->OnTag(p, tagEnd, s);
    };
    w.lineFeed = [](void* c, const Document*, int32_t p, int32_t height) {
      static_cast<Reading*>(c)->OnLineFeed(p, height);
    };
    return w;
  }

  // What the parse left that no callback told: the pictures' places and
  // names as the reader keeps them, and what is still open at the end.
  void Finish(const Document* parsed);

 private:
  void Note(int32_t offset, LintSeverity severity, const char* check, const std::string& message) {
    doc_->notes.push_back({offset, severity, check, message});
  }
  std::string Where(int32_t offset) const { return lines_.Where(offset); }
  std::string TagText(int32_t p) const { return Lint_Quote(t_ + p, size_t(std::min(6, len_ - p))); }

  void OnRun(const TextRun& r, int32_t from, int32_t to, const int32_t* widths, int32_t byteWidth);
  void OnTag(int32_t p, int32_t tagEnd, const DocumentParseStyle& s);
  void OnLineFeed(int32_t p, int32_t height);

  void FontChosen(int32_t p, bool asked, const DocumentParseStyle& s);
  bool CheckStructure(int32_t p, int32_t tagEnd, MarkupTagName name);
  void NoteColour(int32_t p, const uint8_t* v, int32_t tagEnd, const DocumentParseStyle& s);
  void NoteSize(int32_t p, const uint8_t* v, int32_t tagEnd, const DocumentParseStyle& s);
  void NoteFace(int32_t p, const uint8_t* v, int32_t tagEnd, bool swallowed,
                const DocumentParseStyle& s);
  void NoteStyle(int32_t p, const uint8_t* v, int32_t tagEnd, const DocumentParseStyle& s);
  void NoteLink(int32_t p, const uint8_t* v, int32_t tagEnd, bool swallowed,
                const DocumentParseStyle& s);
  void NoteIcon(int32_t p, const uint8_t* v, int32_t tagEnd);
  std::string ValueText(const uint8_t* v, int32_t tagEnd) const;

  LintDocument* doc_;
  LintLines lines_;
  const uint8_t* t_ = nullptr;
  int32_t len_ = 0;
  int32_t n_ = 0;  // the file's own bytes, without the two line feeds

  int32_t fontTag_ = -1;     // the tag that chose the font in use
  bool fontFailed_ = false;  // and the font it asked for was not made
  int32_t heightTag_ = -1;   // the FTSZ that set the height in use
  bool heightNoted_ = false;
  int32_t link_ = -1;
  bool justified_ = false;
  int32_t justTag_ = -1;

  // Line ends that drop a byte other than a carriage return.
  std::vector<int32_t> bareLineFeeds_;
  int32_t crLfLines_ = 0;
};

void Reading::OnRun(const TextRun& r, int32_t from, int32_t to, const int32_t* widths,
                    int32_t byteWidth) {
  LintRun l{};
  l.start = from;
  l.end = to;
  l.endsLine = r.endsLine != 0;
  l.x = r.x;
  l.y = r.y;
  l.xEnd = r.xEnd;
  l.height = r.height;
  l.bitmap = r.font == nullptr;
  l.fontFailed = l.bitmap && fontFailed_;
  l.fontTag = fontTag_;
  l.justified = r.justified != 0;
  l.link = link_;
  // Lines do not wrap: what lies past x 640 is not drawn. The advances
  // are summed wide, as the parser sums them.
  l.pastEdge = -1;
  int32_t drawnEnd = l.endsLine ? to - 1 : to;
  int64_t x = r.x;
  for (int32_t k = from; k < drawnEnd; k++) {
    if (t_[k] == 0) break;
    x += widths ? widths[t_[k]] : byteWidth;
    if (x > kScreenWidth && t_[k] != ' ') {
      l.pastEdge = k;
      break;
    }
  }
  if (link_ >= 0) doc_->links[size_t(link_)].runs++;
  doc_->runs.push_back(l);
  if (l.endsLine) {
    if (t_[to - 1] == '\r')
      crLfLines_++;
    else
      bareLineFeeds_.push_back(to - 1);
  }
}

void Reading::OnLineFeed(int32_t p, int32_t height) {
  if (p < n_ && height <= 0 && !heightNoted_ && heightTag_ >= 0) {
    heightNoted_ = true;
    Note(heightTag_, LINT_ERROR, "font-size",
         height == 0 ? "FTSZ height 0: the lines after it do not move down and are drawn over "
                       "one another"
                     : "FTSZ height " + std::to_string(height) +
                           ": each line feed moves up, so the lines after it are drawn over the "
                           "ones above");
  }
}

// A font tag chose the font in use; asked when it asked the text service
// for one (FTPE BITS, and an unlisted FTPE in bitmap-font mode, ask none).
void Reading::FontChosen(int32_t p, bool asked, const DocumentParseStyle& s) {
  fontTag_ = p;
  fontFailed_ = asked && !s.font;
  if (fontFailed_)
    Note(p, LINT_WARNING, "font-not-made",
         "the text service cannot make a font " + std::to_string(s.height) + " pixels high and " +
             std::to_string(s.width) +
             " wide: the text after this tag is drawn in the bitmap font");
}

// What the tag's extent does to the text around it: a tag ends at its
// first '>', wherever that is. True when that swallows text.
bool Reading::CheckStructure(int32_t p, int32_t tagEnd, MarkupTagName name) {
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
std::string Reading::ValueText(const uint8_t* v, int32_t tagEnd) const {
  const uint8_t* end = t_ + tagEnd;
  if (end > v && end[-1] == '#') end--;
  if (v >= end) return "''";
  return Lint_Quote(v, size_t(end - v));
}

void Reading::NoteColour(int32_t p, const uint8_t* v, int32_t tagEnd, const DocumentParseStyle& s) {
  uint32_t c = 0;
  const uint8_t* next = nullptr;
  const uint8_t* end = t_ + len_;
  if (!Markup_ScanHexNext(v, end, &c, &next)) {
    const uint8_t* q = v;
    while (q < t_ + tagEnd && IsSpace(*q)) q++;
    Note(p, LINT_WARNING, "colour-value",
         "COLR value " + ValueText(v, tagEnd) + " holds no hex digits: the colour stays as it was" +
             (q < t_ + tagEnd && *q == '#' ? " (write the six digits without a '#')" : ""));
    return;
  }
  // Where the digits start, after white space, a sign and a "0x".
  const uint8_t* q = v;
  while (q < next && IsSpace(*q)) q++;
  if (q < next && (*q == '+' || *q == '-')) q++;
  if (q + 1 < next && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) q += 2;
  int32_t digits = int32_t(next - q);
  const uint8_t* first = q;
  while (first < next && *first == '0') first++;
  char rgb[8];
  std::snprintf(rgb, sizeof rgb, "%02X%02X%02X", s.red, s.green, s.blue);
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

void Reading::NoteSize(int32_t p, const uint8_t* v, int32_t tagEnd, const DocumentParseStyle& s) {
  const uint8_t* end = t_ + len_;
  // What the parse read; a number it could not read left its setting as
  // it was, which is what the style shows.
  int32_t width = 0, height = 0;
  int read = Markup_ScanIntPair(v, end, &width, &height);
  if (read == 0) {
    Note(p, LINT_WARNING, "font-size",
         "FTSZ value " + ValueText(v, tagEnd) + " gives no size: the width and height stay " +
             std::to_string(s.width) + " and " + std::to_string(s.height));
  } else if (read == 1) {
    Note(p, LINT_WARNING, "font-size",
         "FTSZ value " + ValueText(v, tagEnd) + " gives a width but no height: the height stays " +
             std::to_string(s.height) +
             " (write \"width, height\", the comma right after the width)");
  }
  // "%i" reads a number that starts with 0 as octal.
  const uint8_t* q = v;
  for (int k = 0; k < read; k++) {
    while (q < end && IsSpace(*q)) q++;
    if (q < end && (*q == '+' || *q == '-')) q++;
    int32_t value = 0;
    const uint8_t* next = q;
    bool octal = q + 1 < end && q[0] == '0' && q[1] >= '0' && q[1] <= '9';
    Markup_ScanInt(q, end, &value, &next);
    if (octal)
      Note(p, LINT_WARNING, "font-size",
           "FTSZ number " + Lint_Quote(q, size_t(std::max<int64_t>(next - q, 2))) +
               " starts with 0 and is read as octal: " + std::to_string(value));
    q = next < end && *next == ',' ? next + 1 : next;
  }
  heightTag_ = p;
  heightNoted_ = false;
  FontChosen(p, true, s);
  if (s.height > kTextHeight)
    Note(p, LINT_WARNING, "font-size",
         "a line " + std::to_string(s.height) + " pixels high is taller than the text area (" +
             std::to_string(kTextHeight) + " pixels)");
}

void Reading::NoteFace(int32_t p, const uint8_t* v, int32_t tagEnd, bool swallowed,
                       const DocumentParseStyle& s) {
  const uint8_t* end = t_ + len_;
  const uint8_t* hash = Markup_FindByte(v, end, '#');
  std::string face(s.face, strnlen(s.face, sizeof s.face));
  if (swallowed) {
    // The tag's own note says what went wrong.
  } else if (hash > t_ + tagEnd) {
    Note(p, LINT_WARNING, "face-name",
         "the face name runs on past this tag's '>' " +
             (hash < end ? "to the '#' at " + Where(int32_t(hash - t_))
                         : std::string("to the end of the document")) +
             ": the face asked for is " + Lint_Quote(face));
  } else if (hash - v > kFaceNameSize - 1) {
    Note(p, LINT_WARNING, "face-name",
         "the face name " + Lint_Quote(v, size_t(hash - v)) + " is " + std::to_string(hash - v) +
             " bytes: the reader keeps the first " + std::to_string(kFaceNameSize - 1) + ", " +
             Lint_Quote(face));
  }
  FontChosen(p, true, s);
}

void Reading::NoteStyle(int32_t p, const uint8_t* v, int32_t tagEnd, const DocumentParseStyle& s) {
  const MarkupFontStyle* style = Markup_FindFontStyle(v, t_ + len_);
  if (style) {
    if (style->bitmap) heightTag_ = -1;
    FontChosen(p, !style->bitmap, s);
    return;
  }
  // An unlisted keyword leaves the mode as it was.
  Note(p, LINT_WARNING, "font-style",
       "FTPE value " + ValueText(v, tagEnd) +
           " is no style (NORM, BOLD, ITAL, UNDE, UNBO, ITBO, IUBO or BITS, in capitals; the "
           "first four letters count): " +
           (s.bitmapMode ? "the bitmap font stays" : "the font is made again as it was"));
  FontChosen(p, !s.bitmapMode, s);
}

void Reading::NoteLink(int32_t p, const uint8_t* v, int32_t tagEnd, bool swallowed,
                       const DocumentParseStyle& s) {
  const uint8_t* end = t_ + len_;
  const uint8_t* targetEnd = Markup_LinkTargetEnd(v, end);
  LintLink link{};
  link.tag = p;
  link.value = int32_t(v - t_);
  link.target = s.target ? s.target : "";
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

// The picture's names and target, and where they are, come from the tag's
// text here; its place and the names as the reader keeps them are filled in
// from the document's icon list once the parse is done.
void Reading::NoteIcon(int32_t p, const uint8_t* v, int32_t tagEnd) {
  MarkupIconValue parts;
  Markup_SplitIcon(v < t_ + tagEnd ? v : t_ + tagEnd, t_ + tagEnd, &parts);
  LintIcon icon{};
  icon.tag = p;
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
    icon.hoverPos = int32_t(parts.hover - t_);
    cut(parts.hover, parts.hoverEnd, kIconNameSize - 1, "the hover picture name");
    cut(parts.target, parts.targetEnd, kIconTargetSize - 1, "the picture's link target");
    if (parts.twoStars && parts.targetEnd < t_ + tagEnd - 1)
      Note(int32_t(parts.targetEnd - t_), LINT_WARNING, "icon-value",
           "the picture's link target ends at this '#': the reader ignores " +
               Lint_Quote(parts.targetEnd, size_t(t_ + tagEnd - parts.targetEnd)) +
               " after it, so the target is " +
               Lint_Quote(parts.target, size_t(parts.targetEnd - parts.target)));
    if (!parts.twoStars) {
      std::string hover(reinterpret_cast<const char*>(parts.hover),
                        size_t(std::min<int64_t>(parts.hoverEnd - parts.hover, kIconNameSize - 1)));
      Note(p, LINT_WARNING, "icon-value",
           "the ICON value has one '*': the hover picture is " +
               Lint_Quote(hover.substr(0, hover.find('\0'))) +
               " and the link target empty (write picture*hover*target)");
    }
    LintLink link{};
    link.tag = p;
    link.value = int32_t(parts.target - t_);
    link.icon = true;
    link.runs = 1;
    doc_->links.push_back(link);
    icon.link = int32_t(doc_->links.size() - 1);
  }
  doc_->icons.push_back(icon);
}

void Reading::OnTag(int32_t p, int32_t tagEnd, const DocumentParseStyle& s) {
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
    case MARKUP_COLR: NoteColour(p, v, tagEnd, s); break;
    case MARKUP_FTSZ: NoteSize(p, v, tagEnd, s); break;
    case MARKUP_FTNM: NoteFace(p, v, tagEnd, swallowed, s); break;
    case MARKUP_FTPE: NoteStyle(p, v, tagEnd, s); break;
    case MARKUP_SELC: NoteLink(p, v, tagEnd, swallowed, s); break;
    case MARKUP_ENDS: link_ = -1; break;
    case MARKUP_JUST:
      if (!justified_) justTag_ = p;
      justified_ = true;
      break;
    case MARKUP_JEND: justified_ = false; break;
    case MARKUP_ICON: NoteIcon(p, v, tagEnd); break;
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

void Reading::Finish(const Document* parsed) {
  // The pictures in tag order, as the document's list holds them.
  const IconEntry* e = parsed->icons;
  for (LintIcon& icon : doc_->icons) {
    if (!e || !e->next) break;
    icon.x = e->x;
    icon.y = e->y;
    icon.picture = e->picture;
    if (e->hoverPicture) {
      icon.hover = e->hoverPicture;
      doc_->links[size_t(icon.link)].target = e->target;
    }
    e = e->next;
  }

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

struct LayOutStep {
  const std::vector<uint8_t>* file;
  const DocumentParseWatch* watch;
  Document* doc = nullptr;
};

void RunLayOut(void* context) {
  auto* step = static_cast<LayOutStep*>(context);
  step->doc = Document_New();
  Document_LayOutText(step->doc, "", step->file->data(), int32_t(step->file->size()), step->watch);
}

void RunCreateCanvas(void*) { CreatePageCanvas(); }

}  // namespace

LintParserWorld::LintParserWorld() {
  if (!compatible_hdc) {
    char message[256];
    madeCanvas_ = true;
    if (!Fatal_RunRecoverableQuietly(RunCreateCanvas, nullptr, message, sizeof message))
      error_ = std::string("the page canvas cannot be made: ") + message;
  }
  if (!g_bitmapFont) {
    g_bitmapFont = &g_lintBitmapCell;
    setBitmapFont_ = true;
  }
  ok_ = error_.empty() && compatible_hdc;
  if (error_.empty() && !ok_) error_ = "the page canvas cannot be made";
}

LintParserWorld::~LintParserWorld() {
  if (madeCanvas_) ReleasePageCanvas();
  if (setBitmapFont_) g_bitmapFont = nullptr;
}

void Lint_ReadDocument(const std::vector<uint8_t>& file, LintDocument* doc) {
  *doc = LintDocument{};
  // The reader's layout counts in 32 bits; a file it cannot hold ends it
  // in the allocator.
  if (file.size() > size_t(INT32_MAX) - 16) {
    doc->notes.push_back({0, LINT_ERROR, "layout-fatal",
                          "the document is " + std::to_string(file.size()) +
                              " bytes: the reader ends with \"Alloc error !\" when it opens it"});
    return;
  }
  Reading reading(file, doc);
  DocumentParseWatch watch = reading.Watch();
  LayOutStep step{&file, &watch};
  char message[256];
  bool laidOut = Fatal_RunRecoverableQuietly(RunLayOut, &step, message, sizeof message);
  if (laidOut) reading.Finish(step.doc);
  Document_Delete(step.doc);
  if (!laidOut) {
    std::vector<uint8_t> text = std::move(doc->text);
    int32_t fileLength = doc->fileLength;
    *doc = LintDocument{};
    doc->text = std::move(text);
    doc->fileLength = fileLength;
    doc->notes.push_back(
        {0, LINT_ERROR, "layout-fatal",
         std::string("the reader ends with \"") + message + "\" when it lays this document out"});
  }
}
