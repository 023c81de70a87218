// The parser and layout: one markup file becomes the document's runs, laid
// out in pixels once, and its icon list, whose pictures are preloaded.
#include "document/document.h"

#include "base/fatal.h"
#include "document/document_alloc.h"
#include "document/document_fonts.h"
#include "document/document_watch.h"
#include "document/markup_numbers.h"
#include "document/markup_tags.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/text.h"
#include "resources/archive.h"
#include "resources/picture_cache.h"

#include <cstring>
#include <new>

namespace {

// The style and pen state of the walk, and where its pieces go.
struct ParseState {
  Document* doc;
  const uint8_t* t;
  int32_t len;

  uint8_t red, green, blue;
  int32_t width, height, weight, italic, underline;
  char face[kFaceNameSize];
  bool bitmapMode;
  TextFont* font;   // in use; null is the bitmap font (or a font not made)
  int32_t* widths;  // advances of the font in use when it is a text font, measured on first use
  char* target;     // of the open link, or null
  bool justified;
  int64_t penX, penY;  // wide, so that no sum of widths or heights overflows

  int32_t runCapacity;
  char* nextRunText;    // free space in doc->runText
  IconEntry* lastIcon;  // the empty entry at the end of the list
  DocFontTable* fonts;  // the fonts made so far
  // A tool's watch on the parse; null for the reader's own.
  const DocumentParseWatch* watch;
};

// Sums and positions are kept in 64 bits and stored saturated.
// DIVERGES(layout-sums-saturate): the original's 32-bit sums wrapped on
// absurd sizes, so that y could run backwards; saturating keeps rows in
// order.
int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The first c at or after from, or len.
int32_t NextByte(const uint8_t* t, int32_t len, int32_t from, uint8_t c) {
  if (from >= len) return len;
  const void* hit = std::memchr(t + from, c, size_t(len - from));
  return hit ? static_cast<int32_t>(static_cast<const uint8_t*>(hit) - t) : len;
}

struct TextCounts {
  int32_t lineFeeds;
  int32_t tags;
  int32_t fontTags;  // "<#FT": each makes at most one font
  int32_t linkTags;  // "<#SE": each makes at most one target string
};

TextCounts CountText(const uint8_t* t, int32_t len) {
  TextCounts c{};
  for (int32_t p = NextByte(t, len, 0, '\n'); p < len; p = NextByte(t, len, p + 1, '\n'))
    c.lineFeeds++;
  for (int32_t p = Markup_NextTag(t, len, 0); p < len;
       p = Markup_NextTag(t, len, Markup_TagEnd(t, len, p) + 1)) {
    c.tags++;
    if (t[p + 2] == 'F') c.fontTags++;
    if (t[p + 2] == 'S') c.linkTags++;
  }
  return c;
}

// Copies the bytes from s up to the first of stop1 or stop2 (or end) into
// out, at most max of them; gives the position of the byte that stopped the
// scan, or end.
const uint8_t* CopyUntil(const uint8_t* s, const uint8_t* end, uint8_t stop1, uint8_t stop2,
                         char* out, int32_t max) {
  int32_t k = 0;
  for (; s < end && *s != stop1 && *s != stop2; s++)
    if (k < max) out[k++] = static_cast<char>(*s);
  return s;
}

// Copies the bytes from s to end into out, at most max of them.
void CopyCut(const uint8_t* s, const uint8_t* end, char* out, int32_t max) {
  int64_t n = end - s < max ? end - s : max;
  if (n > 0) std::memcpy(out, s, size_t(n));
}

void MakeFont(ParseState& st) {
  FontRequest r{};
  r.height = st.height;
  r.width = st.width;
  r.weight = st.weight;
  r.italic = st.italic;
  r.underline = st.underline;
  std::memcpy(r.face, st.face, sizeof r.face);
  const MadeFont* made = DocFonts_Make(st.fonts, st.doc, r);
  st.font = made->font;
  st.widths = made->widths;
  Text_SelectFont(compatible_hdc, st.font);
}

int64_t Measure(const ParseState& st, int32_t from, int32_t to) {
  if (!st.font) return int64_t(to - from) * st.width;
  int64_t w = 0;
  for (int32_t i = from; i < to; i++) {
    int32_t a = st.widths[st.t[i]];
    w += a != kWidthUnmeasured ? a : DocFonts_MeasureByte(st.widths, st.font, st.t[i]);
  }
  return w;
}

void AppendRun(ParseState& st, int32_t from, int32_t to, bool lineFeed, int64_t width) {
  int32_t length = to - from;
  if (length < 1) return;
  Document* doc = st.doc;
  // Cannot happen: the pre-count bounds the breaks, and each makes one run.
  if (doc->runCount >= uint32_t(st.runCapacity)) return;
  // The byte before a line feed is the carriage return: not shown.
  int32_t kept = lineFeed ? length - 1 : length;
  TextRun& r = doc->runs[doc->runCount++];
  r.text = st.nextRunText;
  std::memcpy(r.text, st.t + from, size_t(kept));
  r.text[kept] = 0;
  st.nextRunText += kept + 1;
  r.length = static_cast<int32_t>(strnlen(r.text, size_t(kept)));
  r.endsLine = lineFeed ? 1 : 0;
  r.x = Clamp32(st.penX);
  r.y = Clamp32(st.penY);
  r.xEnd = Clamp32(st.penX + width);
  r.height = st.height;
  r.red = st.red;
  r.green = st.green;
  r.blue = st.blue;
  r.font = st.font;
  r.selected = st.target ? 1 : 0;
  r.target = st.target;
  r.justified = st.justified ? 1 : 0;
  if (st.watch && st.watch->run)
    st.watch->run(st.watch->context, doc, doc->runCount - 1, from, to,
                  st.font ? st.widths : nullptr, st.width);
}

void ApplyFontStyle(ParseState& st, const uint8_t* v, const uint8_t* end) {
  const MarkupFontStyle* style = Markup_FindFontStyle(v, end);
  if (style && style->bitmap) {
    st.weight = style->weight;
    st.italic = style->italic;
    st.underline = style->underline;
    st.bitmapMode = true;
    st.width = g_bitmapFont->width;
    st.height = g_bitmapFont->height;
    st.font = nullptr;
  } else if (style) {
    st.weight = style->weight;
    st.italic = style->italic;
    st.underline = style->underline;
    st.bitmapMode = false;
    MakeFont(st);
  } else if (st.bitmapMode) {
    // An unlisted keyword: the bitmap font again in its mode, else a new
    // font with the settings as they are.
    st.font = nullptr;
  } else {
    MakeFont(st);
  }
}

void ApplyLink(ParseState& st, const uint8_t* v, const uint8_t* end) {
  // DIVERGES(link-target-cut): the original took the target up to "#>"
  // whatever its length, and row drawing copied it into a 512-byte buffer
  // without a limit; it is cut at 511 bytes here, once.
  // The search for "#>" need not look further than one byte past the cut.
  const uint8_t* limit = end - v > kLinkTargetMax + 1 ? v + kLinkTargetMax + 1 : end;
  int64_t n = Markup_LinkTargetEnd(v, limit) - v;
  if (n > kLinkTargetMax) n = kLinkTargetMax;
  auto* target = static_cast<char*>(AllocOrDie(static_cast<int32_t>(n) + 1));
  std::memcpy(target, v, size_t(n));
  st.doc->targets[st.doc->targetCount++] = target;
  st.target = target;
}

// The value of an ICON is "picture", or "picture*hover*target".
// DIVERGES(icon-value-inside-tag): the original read the names up to their
// terminators wherever they were, and copied them into the fixed buffers
// without a limit; a value with a single '*' had its hover name run on past
// the tag to the next '*' in the text. Here the value stays inside its tag
// (up to its first '>'), every name is cut at its buffer (127 bytes, the
// target 255), and a hover name without its second '*' ends at the tag's
// '#', with an empty target.
void ApplyIcon(ParseState& st, const uint8_t* v, const uint8_t* tagEnd) {
  MarkupIconValue parts;
  Markup_SplitIcon(v, tagEnd, &parts);
  IconEntry* e = st.lastIcon;
  e->x = Clamp32(st.penX);
  e->y = Clamp32(st.penY);
  e->lineHeight = st.height;
  e->picture = static_cast<char*>(AllocOrDie(kIconNameSize));
  CopyCut(parts.picture, parts.pictureEnd, e->picture, kIconNameSize - 1);
  if (parts.hasHover) {
    e->hoverPicture = static_cast<char*>(AllocOrDie(kIconNameSize));
    e->target = static_cast<char*>(AllocOrDie(kIconTargetSize));
    CopyCut(parts.hover, parts.hoverEnd, e->hoverPicture, kIconNameSize - 1);
    CopyCut(parts.target, parts.targetEnd, e->target, kIconTargetSize - 1);
  }
  e->next = static_cast<IconEntry*>(AllocOrDie(sizeof(IconEntry)));
  st.lastIcon = e->next;
}

// Applies the tag whose opener is at p and whose first '>' is at tagEnd.
void ApplyTag(ParseState& st, int32_t p, int32_t tagEnd) {
  const uint8_t* t = st.t;
  const uint8_t* end = t + st.len;
  // The value starts after the four letters and one separator byte, which
  // may lie past the '>' of a short tag.
  const uint8_t* v = t + Markup_TagValue(st.len, p);

  switch (Markup_TagNameAt(t, st.len, p)) {
    case MARKUP_COLR: {
      uint32_t c;
      if (Markup_ScanHex(v, end, &c)) {
        st.red = uint8_t(c >> 16);
        st.green = uint8_t(c >> 8);
        st.blue = uint8_t(c);
      }
      break;
    }
    case MARKUP_FTSZ:
      Markup_ScanIntPair(v, end, &st.width, &st.height);
      st.bitmapMode = false;
      MakeFont(st);
      break;
    case MARKUP_FTNM:
      // DIVERGES(face-name-cut): the original copied up to the '#' without a
      // limit, past its 32-byte buffer; the name is cut at 31 bytes.
      std::memset(st.face, 0, sizeof st.face);
      CopyUntil(v, end, '#', '#', st.face, kFaceNameSize - 1);
      MakeFont(st);
      break;
    case MARKUP_FTPE: ApplyFontStyle(st, v, end); break;
    case MARKUP_SELC: ApplyLink(st, v, end); break;
    case MARKUP_ENDS:
      st.target = nullptr;  // the string stays with the runs that use it
      break;
    case MARKUP_JUST: st.justified = true; break;
    case MARKUP_JEND: st.justified = false; break;
    case MARKUP_ICON: ApplyIcon(st, v < t + tagEnd ? v : t + tagEnd, t + tagEnd); break;
    case MARKUP_UNKNOWN: break;
  }
}

// What a watch is shown of the style after a tag.
DocumentParseStyle WatchedStyle(const ParseState& st) {
  DocumentParseStyle s{st.red,    st.green,  st.blue,      st.width, st.height,
                       st.weight, st.italic, st.underline, {},       st.bitmapMode,
                       st.font,   st.target, st.justified, st.penX,  st.penY};
  std::memcpy(s.face, st.face, sizeof s.face);
  return s;
}

void Walk(ParseState& st) {
  const uint8_t* t = st.t;
  int32_t len = st.len;
  int32_t start = 0;
  // Breaks are found by jumping from one '\n' or '<' to the next.
  int32_t nextLf = NextByte(t, len, 0, '\n');
  int32_t nextLt = NextByte(t, len, 0, '<');
  for (;;) {
    int32_t p = nextLf < nextLt ? nextLf : nextLt;
    if (p >= len) break;
    if (p == nextLf) {
      AppendRun(st, start, p, true, Measure(st, start, p));
      // ORIGINAL: a negative FTSZ height moves the pen up a row at a time.
      st.penY += st.height;
      st.penX = 0;
      start = p + 1;
      if (st.watch && st.watch->lineFeed)
        st.watch->lineFeed(st.watch->context, st.doc, p, st.height);
    } else if (Markup_IsTagOpener(t, len, p)) {
      int64_t w = Measure(st, start, p);
      AppendRun(st, start, p, false, w);
      st.penX += w;
      int32_t tagEnd = Markup_TagEnd(t, len, p);
      ApplyTag(st, p, tagEnd);
      if (st.watch && st.watch->tag)
        st.watch->tag(st.watch->context, st.doc, p, tagEnd, WatchedStyle(st));
      start = tagEnd < len ? tagEnd + 1 : len;
    } else {
      nextLt = NextByte(t, len, p + 1, '<');
      continue;
    }
    if (nextLf < start) nextLf = NextByte(t, len, start, '\n');
    if (nextLt < start) nextLt = NextByte(t, len, start, '<');
  }
}

void StartState(ParseState& st, Document* doc, int32_t* defaultWidths) {
  st.doc = doc;
  st.t = doc->text;
  st.len = doc->textLength;
  st.red = st.green = st.blue = 0xFF;
  st.width = 8;
  st.height = 16;
  st.weight = 700;
  st.italic = 1;
  st.underline = 0;
  std::memset(st.face, 0, sizeof st.face);
  st.bitmapMode = false;
  st.font = g_textFont;
  st.widths = defaultWidths;
  st.target = nullptr;
  st.justified = false;
  st.penX = 0;
  st.penY = 0;
  st.watch = nullptr;
}

// Loads name into the cache unless it is there; a name still not found
// after it was added means the cache is broken.
void PreloadPicture(const char* name) {
  CachedPicture* stop = CacheFind(name);
  if (stop->next) return;
  CacheAddPicture(name);
  if (!stop->next) FatalError("Something is Badly FUCKED !!");
}

// What the parse holds only while it runs, given back on the way out: also
// when a fatal error in the middle is unwound to an author-mode recovery
// step, so that the half-built document and this are all there is to
// release.
struct ParseScratch {
  uint8_t* loaded = nullptr;
  int32_t* defaultWidths = nullptr;
  DocFontTable fonts{};
  ~ParseScratch() {
    Heap_Free(loaded);
    Heap_Free(defaultWidths);
    DocFonts_Free(&fonts);
  }
};

void StartDocument(Document* doc, const char* name) {
  std::memset(doc, 0, sizeof *doc);
  // DIVERGES(document-name-cut): the original copied the name without a
  // limit, past its 256-byte field; it is cut to its 255 bytes here, and the
  // cut name is what is loaded, so that the name kept (and given back to the
  // history) is the one the document came from.
  std::strncpy(doc->name, name ? name : "", kDocumentNameSize - 1);
}

// The parse and layout of n bytes in scratch.loaded, a block with 8 zero
// bytes after them; the pictures are loaded when preload is set.
Document* ParseLoaded(Document* doc, ParseScratch& scratch, int32_t n,
                      const DocumentParseWatch* watch, bool preload) {
  uint8_t* loaded = scratch.loaded;
  loaded[n] = '\n';
  loaded[n + 1] = '\n';
  doc->textLength = n + 2;
  doc->text = static_cast<uint8_t*>(AllocOrDie(doc->textLength));
  std::memcpy(doc->text, loaded, size_t(doc->textLength));
  Heap_Free(loaded);  // the copy in text is all the parse needs
  scratch.loaded = nullptr;

  doc->icons = static_cast<IconEntry*>(AllocOrDie(sizeof(IconEntry)));

  scratch.defaultWidths = DocFonts_NewWidths();
  Text_SelectFont(compatible_hdc, g_textFont);

  TextCounts counts = CountText(doc->text, doc->textLength);
  doc->lineCount = counts.lineFeeds;
  int64_t capacity = int64_t(counts.tags) + counts.lineFeeds + 32;
  doc->runs = static_cast<TextRun*>(Document_AllocArray(capacity, sizeof(TextRun)));
  // Each run's text is a piece of the text, so all of them and their
  // terminating zeros fit in one block (the original took one allocation
  // per run).
  doc->runText = static_cast<char*>(Document_AllocArray(int64_t(doc->textLength) + capacity, 1));
  doc->fonts = static_cast<TextFont**>(Document_AllocArray(counts.fontTags, sizeof(TextFont*)));
  doc->targets = static_cast<char**>(Document_AllocArray(counts.linkTags, sizeof(char*)));

  ParseState st;
  StartState(st, doc, scratch.defaultWidths);
  st.runCapacity = static_cast<int32_t>(capacity);
  st.nextRunText = doc->runText;
  st.lastIcon = doc->icons;
  DocFonts_Init(&scratch.fonts);
  st.fonts = &scratch.fonts;
  st.watch = watch;
  Walk(st);
  DocFonts_Free(&scratch.fonts);
  Heap_Free(scratch.defaultWidths);
  scratch.defaultWidths = nullptr;
  Document_IndexRows(doc);

  for (IconEntry* e = doc->icons; preload && e->next; e = e->next) {
    PreloadPicture(e->picture);
    if (e->hoverPicture) PreloadPicture(e->hoverPicture);
  }
  return doc;
}

// The parse of length bytes given in text rather than loaded.
Document* ParseGiven(Document* doc, const char* name, const uint8_t* text, int32_t length,
                     const DocumentParseWatch* watch, bool preload) {
  StartDocument(doc, name);
  ParseScratch scratch;
  int32_t n = length > 0 ? length : 0;
  scratch.loaded = static_cast<uint8_t*>(AllocOrDie(n));
  if (n > 0) std::memcpy(scratch.loaded, text, size_t(n));
  return ParseLoaded(doc, scratch, n, watch, preload);
}

}  // namespace

Document* Document_Parse(Document* doc, const char* name) {
  StartDocument(doc, name);
  ParseScratch scratch;
  int32_t n = 0;
  scratch.loaded = LoadBinary(doc->name, &n);
  return ParseLoaded(doc, scratch, n, nullptr, true);
}

Document* Document_ParseText(Document* doc, const char* name, const uint8_t* text, int32_t length) {
  return ParseGiven(doc, name, text, length, nullptr, true);
}

Document* Document_LayOutText(Document* doc, const char* name, const uint8_t* text, int32_t length,
                              const DocumentParseWatch* watch) {
  return ParseGiven(doc, name, text, length, watch, false);
}

Document* Document_Destroy(Document* doc) {
  // A font selected into the context cannot be deleted.
  if (compatible_hdc) Text_SelectFont(compatible_hdc, g_textFont);
  Heap_Free(doc->runText);  // the texts of all runs
  for (int32_t i = 0; i < doc->fontCount; i++) Text_DeleteFont(doc->fonts[i]);
  Heap_Free(doc->fonts);
  for (int32_t i = 0; i < doc->targetCount; i++) Heap_Free(doc->targets[i]);
  Heap_Free(doc->targets);
  Heap_Free(doc->runs);
  for (IconEntry* e = doc->icons; e;) {
    IconEntry* next = e->next;
    Heap_Free(e->picture);
    Heap_Free(e->hoverPicture);
    Heap_Free(e->target);
    Heap_Free(e);
    e = next;
  }
  Heap_Free(doc->text);
  Heap_Free(doc->rowStarts);
  Document_FreeIconIndex(doc);
  doc->rowStarts = nullptr;
  doc->rowCount = 0;
  doc->runText = nullptr;
  doc->fonts = nullptr;
  doc->fontCount = 0;
  doc->targets = nullptr;
  doc->targetCount = 0;
  doc->runs = nullptr;
  doc->runCount = 0;
  doc->icons = nullptr;
  doc->text = nullptr;
  doc->textLength = 0;
  return doc;
}

Document* Document_New() {
  auto* doc = new (std::nothrow) Document{};
  if (!doc) FatalError("Alloc error !");
  return doc;
}

void Document_Delete(Document* doc) {
  if (!doc) return;
  Document_Destroy(doc);
  delete doc;
}
