// Finding tags and reading the ends of their values.
#include "document/markup_tags.h"

#include <cstring>

namespace {

// Indexed by the value of MarkupTagName, so the order here must stay that of the enum up to
// MARKUP_UNKNOWN.
const char kTagNames[][5] = {"COLR", "FTSZ", "FTNM", "FTPE", "SELC",
                             "ENDS", "JUST", "JEND", "ICON"};

const MarkupFontStyle kFontStyles[] = {
    {"NORM", 400, 0, 0, false}, {"BOLD", 700, 0, 0, false}, {"ITAL", 400, 1, 0, false},
    {"UNDE", 400, 0, 1, false}, {"UNBO", 700, 0, 1, false}, {"ITBO", 700, 1, 0, false},
    {"IUBO", 700, 1, 1, false}, {"BITS", 400, 0, 0, true},
};

}  // namespace

// Tests only the first two letters of the name, so "<#COXX" is an opener too; Markup_TagNameAt
// then gives MARKUP_UNKNOWN for it.
bool Markup_IsTagOpener(const uint8_t* t, int32_t len, int32_t p) {
  if (p < 0 || p + 4 > len || t[p] != '<' || t[p + 1] != '#') return false;
  uint8_t a = t[p + 2], b = t[p + 3];
  switch (a) {
    case 'C': return b == 'O';
    case 'F': return b == 'T';
    case 'I': return b == 'C';
    case 'S': return b == 'E';
    case 'E': return b == 'N';
    case 'J': return b == 'U' || b == 'E';
    default: return false;
  }
}

int32_t Markup_TagEnd(const uint8_t* t, int32_t len, int32_t p) {
  // Keeps the length given to memchr above zero when the text ends right after the "<#".
  if (p + 2 >= len) return len;
  const void* gt = std::memchr(t + p + 2, '>', size_t(len - p - 2));
  return gt ? static_cast<int32_t>(static_cast<const uint8_t*>(gt) - t) : len;
}

// Jumps from '<' to '<' with memchr; one that opens no tag is passed by a single byte, so "<<#CO"
// is found at 1.
int32_t Markup_NextTag(const uint8_t* t, int32_t len, int32_t from) {
  for (int32_t p = from < 0 ? 0 : from; p < len; p++) {
    const void* lt = std::memchr(t + p, '<', size_t(len - p));
    if (!lt) break;
    p = static_cast<int32_t>(static_cast<const uint8_t*>(lt) - t);
    if (Markup_IsTagOpener(t, len, p)) return p;
  }
  return len;
}

// With p = 0, "<#FTSZ 8,16>" has its value at 7: two bytes of opener, four of name, one separator.
int32_t Markup_TagValue(int32_t len, int32_t p) { return p + 7 < len ? p + 7 : len; }

MarkupTagName Markup_TagNameAt(const uint8_t* t, int32_t len, int32_t p) {
  char name[4] = {0, 0, 0, 0};
  // Bytes past len stay 0, which no name contains, so a name cut off by the end of the text is
  // unknown.
  for (int i = 0; i < 4 && p + 2 + i < len; i++) name[i] = static_cast<char>(t[p + 2 + i]);
  for (int n = 0; n < MARKUP_UNKNOWN; n++)
    if (std::memcmp(name, kTagNames[n], 4) == 0) return static_cast<MarkupTagName>(n);
  return MARKUP_UNKNOWN;
}

const char* Markup_TagNameText(MarkupTagName name) {
  return name >= 0 && name < MARKUP_UNKNOWN ? kTagNames[name] : "";
}

const MarkupFontStyle* Markup_FindFontStyle(const uint8_t* v, const uint8_t* end) {
  if (end - v < 4) return nullptr;
  for (const MarkupFontStyle& s : kFontStyles)
    if (std::memcmp(v, s.key, 4) == 0) return &s;
  return nullptr;
}

const uint8_t* Markup_LinkTargetEnd(const uint8_t* v, const uint8_t* end) {
  for (const uint8_t* s = v; s < end; s++) {
    // A '#' without '>' after it belongs to the target: "a#b#>" ends at its second '#', index 3.
    s = static_cast<const uint8_t*>(std::memchr(s, '#', size_t(end - s)));
    if (!s) break;
    if (s + 1 < end && s[1] == '>') return s;
  }
  return end;
}

const uint8_t* Markup_FindByte(const uint8_t* v, const uint8_t* end, uint8_t c) {
  // Markup_SplitIcon relies on this when the second '*' is the last byte before tagEnd: the target
  // is then empty.
  if (v >= end) return end;
  const void* hit = std::memchr(v, c, size_t(end - v));
  return hit ? static_cast<const uint8_t*>(hit) : end;
}

// "a*b*c#" gives picture "a", hover "b" and target "c"; the parts point into the caller's text and
// are not terminated.
void Markup_SplitIcon(const uint8_t* v, const uint8_t* tagEnd, MarkupIconValue* out) {
  *out = MarkupIconValue{};
  const uint8_t* s = v;
  while (s < tagEnd && *s != '*' && *s != '#') s++;
  out->picture = v;
  out->pictureEnd = s;
  out->hover = out->hoverEnd = out->target = out->targetEnd = s;
  if (s >= tagEnd || *s != '*') return;
  out->hasHover = true;
  s++;
  // Looks as far as tagEnd, so a '#' before the second '*' stays part of the hover name.
  const uint8_t* second = Markup_FindByte(s, tagEnd, '*');
  out->hover = s;
  if (second < tagEnd) {
    out->twoStars = true;
    out->hoverEnd = second;
    out->target = second + 1;
    out->targetEnd = Markup_FindByte(out->target, tagEnd, '#');
  } else {
    out->hoverEnd = Markup_FindByte(s, tagEnd, '#');
    out->target = out->targetEnd = out->hoverEnd;
  }
}
