// The search index: folding, a document's lines and rows, and the query.
#include "document/search_index.h"

#include "base/utf8.h"
#include "document/document.h"
#include "document/markup_numbers.h"
#include "document/markup_tags.h"
#include "platform/text.h"
#include "resources/archive_names.h"

#include <algorithm>
#include <cstring>

namespace {

// The letters of U+00C0 to U+00FF without their accents, lower case; '.'
// for × and ÷, which stay as they are, and '*' for the letters written with
// two (Æ, Þ, ß).
const char kLatin1[] =
    "aaaaaa*ceeeeiiii"   // C0
    "dnooooo.ouuuuy**"   // D0
    "aaaaaa*ceeeeiiii"   // E0
    "dnooooo.ouuuuy*y";  // F0
static_assert(sizeof kLatin1 == 64 + 1);

// U+0100 to U+017F, Latin Extended-A, the same way; '*' for Ĳ and Œ.
const char kLatinA[] =
    "aaaaaaccccccccdd"   // 100
    "ddeeeeeeeeeegggg"   // 110
    "gggghhhhiiiiiiii"   // 120
    "ii**jjkkklllllll"   // 130
    "lllnnnnnnnnnoooo"   // 140
    "oo**rrrrrrssssss"   // 150
    "ssttttttuuuuuuuu"   // 160
    "uuuuwwyyyzzzzzzs";  // 170
static_assert(sizeof kLatinA == 128 + 1);

const char* TwoLetters(uint32_t c) {
  switch (c) {
    case 0xC6:
    case 0xE6: return "ae";
    case 0xDE:
    case 0xFE: return "th";
    case 0xDF: return "ss";
    case 0x132:
    case 0x133: return "ij";
    case 0x152:
    case 0x153: return "oe";
    default: return nullptr;
  }
}

// Greek: the capitals to small letters, the tonos and dialytika taken off,
// the final sigma as the sigma.
uint32_t FoldGreek(uint32_t c) {
  switch (c) {
    case 0x386:
    case 0x3AC: return 0x3B1;  // ά
    case 0x388:
    case 0x3AD: return 0x3B5;  // έ
    case 0x389:
    case 0x3AE: return 0x3B7;  // ή
    case 0x38A:
    case 0x3AA:
    case 0x3AF:
    case 0x3CA:
    case 0x390: return 0x3B9;  // ί ϊ ΐ
    case 0x38C:
    case 0x3CC: return 0x3BF;  // ό
    case 0x38E:
    case 0x3AB:
    case 0x3CD:
    case 0x3CB:
    case 0x3B0: return 0x3C5;  // ύ ϋ ΰ
    case 0x38F:
    case 0x3CE: return 0x3C9;  // ώ
    case 0x3C2: return 0x3C3;  // ς
    default: break;
  }
  if (c >= 0x391 && c <= 0x3A9) return c + 0x20;
  return c;
}

// Cyrillic: the capitals to small letters, ё as е.
uint32_t FoldCyrillic(uint32_t c) {
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) c += 0x50;
  if (c == 0x451) return 0x435;
  return c;
}

bool IsSpace(uint32_t c) {
  return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0x2007 ||
         c == 0x202F || (c >= 0x2000 && c <= 0x200A) || c == 0x3000;
}

// The row of the layout each run starts, as the parse walks the text: the
// runs' starts in order, and for each the topRow that shows it first.
struct RunRows {
  std::vector<int32_t> starts;
  std::vector<int32_t> rows;
};

int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The parse's walk over the breaks (line feeds and tag openers) with only
// what decides where a row lies: a break after at least one byte makes a
// run at the pen's y; a line feed moves the pen down by the height in use,
// which FTSZ sets, and FTPE BITS sets to the bitmap font's. The rows are
// then counted as the first visible run is found: each change of y from the
// one before (0 at the start) is one row more.
RunRows LayOutRows(const uint8_t* t, int32_t len, int32_t bitmapHeight) {
  RunRows out;
  int32_t width = 8, height = 16;
  int64_t penY = 0;
  std::vector<int32_t> ys;
  int32_t start = 0;
  for (int32_t p = 0; p < len;) {
    bool lineFeed = t[p] == '\n';
    if (!lineFeed && !Markup_IsTagOpener(t, len, p)) {
      p++;
      continue;
    }
    if (p - start >= 1) {
      out.starts.push_back(start);
      ys.push_back(Clamp32(penY));
    }
    if (lineFeed) {
      penY += height;
      start = p + 1;
      p++;
      continue;
    }
    int32_t tagEnd = Markup_TagEnd(t, len, p);
    const uint8_t* v = t + Markup_TagValue(len, p);
    const uint8_t* end = t + len;
    switch (Markup_TagNameAt(t, len, p)) {
      case MARKUP_FTSZ: Markup_ScanIntPair(v, end, &width, &height); break;
      case MARKUP_FTPE: {
        const MarkupFontStyle* style = Markup_FindFontStyle(v, end);
        if (style && style->bitmap) height = bitmapHeight;
        break;
      }
      default: break;
    }
    start = tagEnd < len ? tagEnd + 1 : len;
    p = start;
  }
  int32_t previous = 0, n = 0;
  out.rows.reserve(ys.size());
  for (int32_t y : ys) {
    if (y != previous) {
      n++;
      previous = y;
    }
    out.rows.push_back(n);
  }
  return out;
}

// The row of the run that holds the byte at offset (or the nearest run
// before it); 0 before the first.
int32_t RowAt(const RunRows& runs, int32_t offset) {
  auto it = std::upper_bound(runs.starts.begin(), runs.starts.end(), offset);
  if (it == runs.starts.begin()) return 0;
  return runs.rows[size_t(it - runs.starts.begin()) - 1];
}

bool SpaceByte(uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == 0; }

}  // namespace

void Search_FoldCharacter(uint32_t c, std::string* out) {
  if (IsSpace(c)) {
    out->push_back(' ');
    return;
  }
  if (c >= 'A' && c <= 'Z') {
    out->push_back(char(c + 32));
    return;
  }
  if (c < 0x80) {
    out->push_back(char(c));
    return;
  }
  if (const char* two = TwoLetters(c)) {
    out->append(two);
    return;
  }
  if (c >= 0xC0 && c <= 0xFF && kLatin1[c - 0xC0] != '.') {
    out->push_back(kLatin1[c - 0xC0]);
    return;
  }
  if (c >= 0x100 && c <= 0x17F) {
    out->push_back(kLatinA[c - 0x100]);
    return;
  }
  if (c >= 0x370 && c <= 0x3FF) c = FoldGreek(c);
  if (c >= 0x400 && c <= 0x4FF) c = FoldCyrillic(c);
  Utf8_Append(c, out);
}

void Search_MakeFold(int32_t codePage, SearchFold* fold) {
  fold->codePage = codePage;
  for (int b = 0; b < 256; b++) {
    uint32_t c = Text_ByteToUnicode(codePage, uint8_t(b));
    // The bytes the export keeps that are no character (control bytes,
    // unassigned ones) part words as a space does.
    fold->bytes[b].clear();
    Search_FoldCharacter(c, &fold->bytes[b]);
    fold->space[b] = fold->bytes[b] == " ";
  }
}

void Search_FoldBytes(const SearchFold& fold, const uint8_t* bytes, int32_t length,
                      std::string* out, std::vector<int32_t>* map) {
  bool lastSpace = false;
  for (int32_t i = 0; i < length; i++) {
    uint8_t b = bytes[i];
    if (fold.space[b]) {
      if (lastSpace) continue;
      lastSpace = true;
    } else {
      lastSpace = false;
    }
    const std::string& f = fold.bytes[b];
    out->append(f);
    if (map) map->insert(map->end(), f.size(), i);
  }
}

std::string Search_FoldQuery(const std::u32string& typed) {
  std::string out;
  for (char32_t c : typed) {
    std::string f;
    Search_FoldCharacter(uint32_t(c), &f);
    if (f == " " && !out.empty() && out.back() == ' ') continue;
    out += f;
  }
  return out;
}

bool Search_QueryHasText(const std::string& folded) {
  return folded.find_first_not_of(' ') != std::string::npos;
}

std::string Search_TitleOf(const uint8_t* plain, int32_t length) {
  int32_t p = 0;
  while (p < length) {
    int32_t end = p;
    while (end < length && plain[end] != '\n') end++;
    int32_t a = p, b = end;
    while (a < b && SpaceByte(plain[a])) a++;
    while (b > a && SpaceByte(plain[b - 1])) b--;
    if (b > a) return std::string(reinterpret_cast<const char*>(plain + a), size_t(b - a));
    p = end + 1;
  }
  return std::string();
}

void Search_ReadDocument(const std::string& name, const uint8_t* bytes, int32_t length,
                         int32_t bitmapHeight, SearchDocument* doc) {
  // The text as the parse holds it: the file and two line feeds.
  std::vector<uint8_t> text(bytes, bytes + (length > 0 ? length : 0));
  text.push_back('\n');
  text.push_back('\n');
  int32_t len = int32_t(text.size());

  doc->name = name;
  doc->plain.clear();
  doc->lines.clear();
  // The export's stripping, each byte kept with the offset it had.
  std::vector<int32_t> from(text.size());
  doc->plain.resize(text.size());
  int32_t kept = Document_StripTagsWithOffsets(
      text.data(), len, reinterpret_cast<uint8_t*>(doc->plain.data()), from.data());
  doc->plain.resize(size_t(kept));
  from.resize(size_t(kept));
  auto* plain = reinterpret_cast<const uint8_t*>(doc->plain.data());
  int32_t plainLength = int32_t(doc->plain.size());
  doc->title = Search_TitleOf(plain, plainLength);

  RunRows runs = LayOutRows(text.data(), len, bitmapHeight);
  int32_t number = 1;
  for (int32_t p = 0; p < plainLength; number++) {
    int32_t end = p;
    while (end < plainLength && plain[end] != '\n') end++;
    int32_t textEnd = end > p && plain[end - 1] == '\r' ? end - 1 : end;
    int32_t first = p;
    while (first < textEnd && SpaceByte(plain[first])) first++;
    if (first < textEnd)
      doc->lines.push_back({p, textEnd - p, number, RowAt(runs, from[size_t(first)])});
    p = end + 1;
  }
}

std::vector<std::string> Search_PictureNames(const uint8_t* t, int32_t len) {
  std::vector<std::string> names;
  auto cut = [](const uint8_t* a, const uint8_t* b) {
    int64_t n = std::min<int64_t>(b - a, kIconNameSize - 1);
    return n > 0 ? std::string(reinterpret_cast<const char*>(a), size_t(n)) : std::string();
  };
  for (int32_t p = Markup_NextTag(t, len, 0); p < len;) {
    int32_t tagEnd = Markup_TagEnd(t, len, p);
    if (Markup_TagNameAt(t, len, p) == MARKUP_ICON) {
      const uint8_t* v = t + Markup_TagValue(len, p);
      if (v > t + tagEnd) v = t + tagEnd;
      MarkupIconValue parts;
      Markup_SplitIcon(v, t + tagEnd, &parts);
      names.push_back(cut(parts.picture, parts.pictureEnd));
      if (parts.hasHover) names.push_back(cut(parts.hover, parts.hoverEnd));
    }
    p = Markup_NextTag(t, len, tagEnd + 1);
  }
  return names;
}

void SearchIndex_Begin(SearchIndex* index, int32_t codePage) {
  Search_MakeFold(codePage, &index->fold);
  index->documents.clear();
  index->folded.clear();
  index->lines.clear();
}

void SearchIndex_Add(SearchIndex* index, SearchDocument&& doc) {
  int32_t d = int32_t(index->documents.size());
  index->documents.push_back(std::move(doc));
  const SearchDocument& added = index->documents.back();
  auto* plain = reinterpret_cast<const uint8_t*>(added.plain.data());
  for (size_t i = 0; i < added.lines.size(); i++) {
    const SearchLine& line = added.lines[i];
    index->lines.push_back({d, int32_t(i), int32_t(index->folded.size())});
    Search_FoldBytes(index->fold, plain + line.start, line.length, &index->folded, nullptr);
    index->folded.push_back('\n');
  }
}

int32_t SearchIndex_Find(const SearchIndex& index, const std::string& folded, size_t max,
                         std::vector<SearchHit>* hits) {
  hits->clear();
  if (!Search_QueryHasText(folded) || folded.find('\n') != std::string::npos) return 0;
  const char* base = index.folded.data();
  size_t size = index.folded.size();
  int32_t total = 0;
  std::string lineFold;
  std::vector<int32_t> map;
  for (size_t at = 0; at < size;) {
    const void* found = memmem(base + at, size - at, folded.data(), folded.size());
    if (!found) break;
    size_t offset = size_t(static_cast<const char*>(found) - base);
    total++;
    if (hits->size() < max) {
      // The line it lies in: the last whose fold starts at or before it.
      auto it = std::upper_bound(
          index.lines.begin(), index.lines.end(), offset,
          [](size_t o, const SearchLineRef& ref) { return o < size_t(ref.folded); });
      const SearchLineRef& ref = *(it - 1);
      const SearchDocument& doc = index.documents[size_t(ref.document)];
      const SearchLine& line = doc.lines[size_t(ref.line)];
      lineFold.clear();
      map.clear();
      Search_FoldBytes(index.fold, reinterpret_cast<const uint8_t*>(doc.plain.data()) + line.start,
                       line.length, &lineFold, &map);
      size_t rel = offset - size_t(ref.folded);
      int32_t first = map[rel];
      int32_t last = map[rel + folded.size() - 1];
      hits->push_back({ref.document, ref.line, first, last - first + 1});
    }
    // One hit a line: go on after the end of this one.
    size_t next = index.folded.find('\n', offset);
    at = next == std::string::npos ? size : next + 1;
  }
  return total;
}

int32_t SearchIndex_FindDocument(const SearchIndex& index, const char* name) {
  for (size_t i = 0; i < index.documents.size(); i++) {
    const std::string& stored = index.documents[i].name;
    if (ResNames_Finds(name, reinterpret_cast<const uint8_t*>(stored.data()), stored.size()))
      return int32_t(i);
  }
  return -1;
}

void Search_Excerpt(const std::string& line, int32_t hitStart, int32_t hitLength, int32_t width,
                    int32_t* from, int32_t* to) {
  int32_t n = int32_t(line.size());
  hitStart = std::clamp(hitStart, 0, n);
  hitLength = std::clamp(hitLength, 0, n - hitStart);
  if (width < 1) width = 1;
  if (hitLength >= width) {
    *from = hitStart;
    *to = hitStart + width;
    return;
  }
  // Whole words taken in turn before and after the hit while they fit, the
  // rest of the word the hit lies in first.
  int32_t a = hitStart, b = hitStart + hitLength;
  auto fits = [&](int32_t x, int32_t y) { return y - x <= width; };
  int32_t wa = a, wb = b;
  while (wa > 0 && line[size_t(wa - 1)] != ' ') wa--;
  while (wb < n && line[size_t(wb)] != ' ') wb++;
  if (fits(wa, wb)) {
    a = wa;
    b = wb;
  }
  for (bool left = true, leftOpen = true, rightOpen = true; leftOpen || rightOpen; left = !left) {
    if (left && leftOpen) {
      int32_t x = a;
      while (x > 0 && line[size_t(x - 1)] == ' ') x--;
      while (x > 0 && line[size_t(x - 1)] != ' ') x--;
      if (x < a && fits(x, b))
        a = x;
      else
        leftOpen = false;
    } else if (!left && rightOpen) {
      int32_t y = b;
      while (y < n && line[size_t(y)] == ' ') y++;
      while (y < n && line[size_t(y)] != ' ') y++;
      if (y > b && fits(a, y))
        b = y;
      else
        rightOpen = false;
    }
  }
  *from = a;
  *to = b;
}
