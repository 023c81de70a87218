// The error page's markup: a heading in the panel's colours, then the
// message and where it came from in a fixed-width face, wrapped to the
// text area.
#include "shell/author_page.h"

namespace {

constexpr const char* kHeading =
    "<#FTNM Arial#><#FTSZ 0, 14#><#FTPE BOLD#><#COLR 7F93AE#>   AUTHOR MODE\r\n"
    "<#FTNM Arial#><#FTSZ 0, 26#><#FTPE BOLD#><#COLR FF8A70#>  This page stops the reader\r\n"
    "<#FTNM #><#FTSZ 8, 16#><#FTPE BOLD#><#COLR D6E2EE#>\r\n";
constexpr const char* kMessageColour = "<#COLR FFD27A#>";
constexpr const char* kTextColour = "<#COLR D6E2EE#>";
constexpr const char* kHintColour = "<#COLR 9FB3C8#>";
constexpr const char* kIndent = "  ";

// Between the two bytes of a "<#" in a text, so that it opens no tag: the
// code page's middle dot, which no line is broken at.
constexpr char kTagBreak = '\xFA';

// Bytes as the page shows them: no control byte, no tag.
std::string Shown(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    auto c = static_cast<unsigned char>(s[i]);
    out += c < 0x20 || c == 0x7F ? '?' : char(c);
    if (c == '<' && i + 1 < s.size() && s[i + 1] == '#') out += kTagBreak;
  }
  return out;
}

// text in lines of at most kAuthorPageColumns bytes after the indent, the
// first starting with label (padded), the others under the text; breaks
// at the last space that fits, or in the middle of a word too long for a
// line.
std::string Wrapped(const std::string& label, const std::string& text) {
  const size_t labelWidth = label.empty() ? 0 : 8;
  const size_t width = size_t(kAuthorPageColumns) - 2 - labelWidth;
  std::string out;
  std::string rest = Shown(text);
  bool first = true;
  do {
    size_t take = rest.size();
    if (take > width) {
      size_t space = rest.rfind(' ', width);
      take = space != std::string::npos && space > 0 ? space : width;
    }
    std::string head = first ? label : std::string();
    head.resize(labelWidth, ' ');
    out += kIndent + head + rest.substr(0, take) + "\r\n";
    rest.erase(0, take);
    while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    first = false;
  } while (!rest.empty());
  return out;
}

}  // namespace

std::string AuthorPage_Markup(const AuthorFailure& f) {
  std::string m = kHeading;
  m += kMessageColour;
  m += Wrapped("", f.message.empty() ? "(a fatal error without a message)" : f.message);
  m += kTextColour;
  m += "\r\n";
  m += Wrapped("page", f.page);
  if (!f.file.empty() && f.file != f.page) m += Wrapped("file", f.file);
  if (f.line > 0)
    m += Wrapped("line", std::to_string(f.line) + " of " + (f.lineOf.empty() ? f.page : f.lineOf));
  m += "\r\n";
  m += kHintColour;
  m += Wrapped("",
               "Without --author the reader shows this message in a box and ends. When the "
               "page's file or the file named here changes, the page is read again; Esc goes "
               "back.");
  return m;
}
