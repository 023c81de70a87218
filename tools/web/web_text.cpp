// Code page bytes to UTF-8, escaping, and the site's own names.
#include "web/web_text.h"

#include "base/utf8.h"
#include "platform/text.h"

namespace {

// Plain range tests keep the answer independent of the locale. The slash is not in the set, so
// Web_RelativeAddress lets it through itself.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string Web_Utf8FromCodePage(const std::string& bytes, int32_t codePage) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); i++) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b == '\n') {
      out.push_back('\n');
    } else if (b == '\t') {
      out.push_back(' ');
    } else if (uint32_t c = Text_ByteToUnicode(codePage, b); c != 0) {
      Utf8_Append(c, &out);
    }
  }
  return out;
}

std::string Web_EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the source, so the ampersand of a reference just added is not escaped again: "<"
  // gives "&lt;", not "&amp;lt;".
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string Web_RelativeAddress(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "./";
  // Unsigned, so that c >> 4 stays within 0 to 15 for bytes from 0x80 up; a space (0x20) becomes
  // "%20".
  for (unsigned char c : path) {
    if (Unreserved(c) || c == '/') {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string Web_PageFileName(const std::string& document, std::set<std::string>* taken) {
  std::string stem;
  for (unsigned char c : document) {
    // Folded before the test below, which would turn a capital into "-": "ARTS/menu.TK2" gives
    // "arts-menu.tk2".
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    bool keep =
        (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    stem.push_back(keep ? char(c) : '-');
  }
  if (stem.empty() || stem[0] == '.') stem = "page" + stem;
  if (stem == "index") stem = "index-page";
  // WritePage cuts the last five characters to get the stem for its pictures, so the extension
  // must keep that length.
  std::string name = stem + ".html";
  // Different documents can share a stem: "a/b" and "a-b" both give "a-b.html", and the second
  // becomes "a-b-2.html".
  for (int n = 2; taken->count(name); n++) name = stem + "-" + std::to_string(n) + ".html";
  taken->insert(name);
  return name;
}

std::string Web_CollapseSpace(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      // Only noted here and written before the next other character, which drops blanks at both
      // ends: " a  b " gives "a b".
      space = !out.empty();
    } else {
      if (space) out.push_back(' ');
      space = false;
      out.push_back(c);
    }
  }
  return out;
}

std::string Web_JsString(const std::string& utf8) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size(); i++) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(char(c));
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == '<') {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else if (c == 0xE2 && i + 2 < utf8.size() && uint8_t(utf8[i + 1]) == 0x80 &&
               (uint8_t(utf8[i + 2]) == 0xA8 || uint8_t(utf8[i + 2]) == 0xA9)) {
      out += uint8_t(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      // Skips the two continuation bytes; the loop's own step passes the 0xE2.
      i += 2;
    } else {
      out.push_back(char(c));
    }
  }
  out.push_back('"');
  return out;
}
