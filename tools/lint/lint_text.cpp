// Quoting bytes and counting lines for the linter's messages.
#include "lint/lint_text.h"

#include <algorithm>
#include <cstdio>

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
  return Lint_Quote(&byte, 1);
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
