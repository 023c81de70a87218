// Quoting bytes and counting lines for the linter's messages.
#include "lint/lint_text.h"

#include <algorithm>
#include <cstdio>

// Turns raw bytes into printable text for messages, and byte offsets into lines and columns.
// Escaping is done in the pointer form of the quoting function, which the string form and the byte
// names use too. The line index reads the text once, when it is made, and then answers from its
// sorted list of line starts, so it keeps no pointer to the text.
std::string Lint_Quote(const uint8_t* bytes, size_t n, size_t max) {
  std::string out = "'";
  for (size_t i = 0; i < n && i < max; i++) {
    uint8_t c = bytes[i];
    if (c == '\'' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (n > max) out += "...";
  return out + "'";
}

std::string Lint_Quote(const std::string& bytes, size_t max) {
  return Lint_Quote(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), max);
}

std::string Lint_ByteName(uint8_t byte) {
  char text[32];
  switch (byte) {
    case 0: return "0x00 (zero byte)";
    case '\t': return "0x09 (tab)";
    case '\r': return "0x0D (carriage return)";
    default: break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    std::snprintf(text, sizeof text, "0x%02X (control byte)", byte);
    return text;
  }
  // Bytes from 0x80 up come here as well and are named by their escape, such as '\xE9'.
  return Lint_Quote(&byte, 1);
}

int Lint_Utf8Sequence(const uint8_t* s, const uint8_t* end, uint32_t* character) {
  uint8_t c = *s;
  // C0 and C1 could only begin overlong forms, and F5 and above would pass the last plane, so they
  // count as no lead byte. The byte at s is read before end is looked at, so s must lie before
  // end.
  int length = c >= 0xC2 && c <= 0xDF   ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
  if (length == 0 || end - s < length) return 0;
  // Keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. C3 A9 gives 3, then
  // 3 << 6 | 0x29 = 0xE9.
  uint32_t v = c & (0x7F >> length);
  for (int i = 1; i < length; i++) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (s[i] & 0x3F);
  }
  // The shortest form only, no surrogates, nothing past the last plane.
  if ((length == 3 && v < 0x800) || (length == 4 && (v < 0x10000 || v > 0x10FFFF)) ||
      (v >= 0xD800 && v <= 0xDFFF))
    return 0;
  *character = v;
  return length;
}

std::string Lint_Utf8(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

LintLines::LintLines(const uint8_t* text, size_t length) {
  starts_.push_back(0);
  for (size_t i = 0; i < length; i++)
    if (text[i] == '\n') starts_.push_back(int32_t(i + 1));
}

int32_t LintLines::Line(int32_t offset) const {
  auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return int32_t(it - starts_.begin());
}

int32_t LintLines::Column(int32_t offset) const {
  return offset - starts_[size_t(Line(offset) - 1)] + 1;
}

std::string LintLines::Where(int32_t offset) const {
  return "line " + std::to_string(Line(offset)) + ", column " + std::to_string(Column(offset));
}

int32_t LintLines::LineFeedsBetween(int32_t from, int32_t to) const {
  if (to <= from) return 0;
  // A line feed at offset k starts the line at k + 1.
  auto a = std::upper_bound(starts_.begin(), starts_.end(), from);
  auto b = std::upper_bound(starts_.begin(), starts_.end(), to);
  return int32_t(b - a);
}
