// Finding the file's lines of a document's pieces again.
#include "document/document_lines.h"

#include "document/document.h"
#include "document/link_target.h"
#include "document/markup_tags.h"

#include <cstring>
#include <string>

namespace {

// The bytes of [from, to) cut at max, as a string.
std::string Cut(const uint8_t* from, const uint8_t* to, int32_t max) {
  int64_t n = to - from;
  if (n > max) n = max;
  return n > 0 ? std::string(reinterpret_cast<const char*>(from), size_t(n)) : std::string();
}

// Whether target is an "ART:" link to name, as the viewer opens it: the
// name after the prefix, cut at 255 bytes.
bool LinksTo(const std::string& target, const char* name) {
  const char* argument = nullptr;
  if (Link_Classify(target.c_str(), &argument) != LINK_ART) return false;
  return std::string(argument).substr(0, kDocumentNameSize - 1) == name;
}

// Calls visit(p, tagEnd) for each tag of text in order, as the parse meets
// them (a tag's bytes hold no further tag), until visit gives true; gives
// the opener's offset then, else -1.
template <typename Visit>
int32_t FirstTag(const uint8_t* t, int32_t len, Visit visit) {
  for (int32_t p = Markup_NextTag(t, len, 0); p < len;) {
    int32_t tagEnd = Markup_TagEnd(t, len, p);
    if (visit(p, tagEnd)) return p;
    p = Markup_NextTag(t, len, tagEnd + 1);
  }
  return -1;
}

// The parts of the ICON value of the tag at p, as the parse reads them.
MarkupIconValue IconParts(const uint8_t* t, int32_t len, int32_t p, int32_t tagEnd) {
  const uint8_t* v = t + Markup_TagValue(len, p);
  if (v > t + tagEnd) v = t + tagEnd;
  MarkupIconValue parts;
  Markup_SplitIcon(v, t + tagEnd, &parts);
  return parts;
}

}  // namespace

int32_t Document_LineAt(const uint8_t* text, int32_t length, int32_t offset) {
  int32_t line = 1;
  for (int32_t i = 0; i < offset && i < length; i++) line += text[i] == '\n';
  return line;
}

int32_t Document_RunOffset(const Document* doc, int32_t run) {
  if (!doc || run < 0 || uint32_t(run) >= doc->runCount) return -1;
  const uint8_t* t = doc->text;
  int32_t len = doc->textLength;
  int32_t start = 0, n = 0;
  for (int32_t p = 0; p < len; p++) {
    bool lineFeed = t[p] == '\n';
    if (!lineFeed && !Markup_IsTagOpener(t, len, p)) continue;
    // Every break after at least one byte made a run.
    if (p - start >= 1 && n++ == run) return start;
    if (lineFeed) {
      start = p + 1;
    } else {
      int32_t tagEnd = Markup_TagEnd(t, len, p);
      start = tagEnd < len ? tagEnd + 1 : len;
      p = start - 1;
    }
  }
  return -1;
}

int32_t Document_FindIconTag(const uint8_t* text, int32_t length, const char* picture) {
  if (!picture) return -1;
  return FirstTag(text, length, [&](int32_t p, int32_t tagEnd) {
    if (Markup_TagNameAt(text, length, p) != MARKUP_ICON) return false;
    MarkupIconValue parts = IconParts(text, length, p, tagEnd);
    if (Cut(parts.picture, parts.pictureEnd, kIconNameSize - 1) == picture) return true;
    return parts.hasHover && Cut(parts.hover, parts.hoverEnd, kIconNameSize - 1) == picture;
  });
}

int32_t Document_FindLinkTo(const uint8_t* text, int32_t length, const char* name) {
  if (!name) return -1;
  const uint8_t* end = text + length;
  return FirstTag(text, length, [&](int32_t p, int32_t tagEnd) {
    switch (Markup_TagNameAt(text, length, p)) {
      case MARKUP_SELC: {
        const uint8_t* v = text + Markup_TagValue(length, p);
        return LinksTo(Cut(v, Markup_LinkTargetEnd(v, end), kLinkTargetMax), name);
      }
      case MARKUP_ICON: {
        MarkupIconValue parts = IconParts(text, length, p, tagEnd);
        return parts.hasHover &&
               LinksTo(Cut(parts.target, parts.targetEnd, kIconTargetSize - 1), name);
      }
      default: return false;
    }
  });
}
