// The pages of the web edition: the panel's top bar, the page as the
// reader shows it with its links as an image map, the panel's button strip,
// and the page's text as real text under it; the index with the search.
#include "web/web_html.h"

#include "web/web_text.h"

namespace {

// Builds the HTML of one site page, or of the index, by appending to a string. Both builders start
// with kHead, which leaves the head element open for the title, and end with kScripts. Between the
// two, a page gets its search bar, its picture with an image map, the optional panel and the text
// layer from the small helpers. No state is kept between calls, and text from the structs passes
// through Web_EscapeHtml on its way into the markup.
const char kHead[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"tavrik-web\">\n"
    "<link rel=\"stylesheet\" href=\"tavrik.css\">\n";

// The order matters: search-index.js sets TAVRIK_PAGES, which search.js goes through. Both
// builders put these tags last in the body, so the elements above are already parsed when the
// scripts run.
const char kScripts[] =
    "<script src=\"search-index.js\"></script>\n<script src=\"search.js\"></script>\n"
    "<script src=\"tavrik.js\"></script>\n";

// The form is a plain GET to index.html with the words as q, so a search begun on any page ends on
// the index.
std::string Bar() {
  return "<nav class=\"bar\"><a class=\"home\" href=\"index.html\">Tavrik &middot; all pages</a>\n"
         "<form class=\"search\" action=\"index.html\" role=\"search\">"
         "<input type=\"search\" name=\"q\" aria-label=\"Search every page\" "
         "placeholder=\"Search every page\"><button>Search</button></form></nav>\n";
}

// What a link does besides its href: a tune, the silence.
std::string MusicAttributes(const std::string& module, bool silent) {
  // Each attribute brings its own leading space, so the result can follow a finished attribute
  // directly. Map and Line share it, which keeps a tune marked alike on the picture and in the
  // text.
  std::string out;
  if (!module.empty()) out += " data-module=\"" + Web_EscapeHtml(module) + "\"";
  if (silent) out += " data-silent=\"1\"";
  return out;
}

// The name goes in unescaped and must equal the one after "#" in the picture's usemap: "links" or
// "panel" here.
std::string Map(const std::string& name, const std::vector<WebArea>& areas) {
  std::string out = "<map name=\"" + name + "\">\n";
  for (const WebArea& a : areas) {
    // An area of 10, 20, 110, 36 gives "10,20,110,36". It is written twice, so data-coords still
    // holds the numbers for 640 wide when coords is scaled.
    std::string coords = std::to_string(a.left) + "," + std::to_string(a.top) + "," +
                         std::to_string(a.right) + "," + std::to_string(a.bottom);
    out += "<area shape=\"rect\" coords=\"" + coords + "\" data-coords=\"" + coords + "\" href=\"" +
           Web_EscapeHtml(a.href) + "\" alt=\"" + Web_EscapeHtml(a.alt) + "\" title=\"" +
           Web_EscapeHtml(a.alt) + "\"";
    if (a.scroll) out += " data-scroll=\"" + std::to_string(a.scroll) + "\"";
    if (a.back) out += " data-back=\"1\"";
    out += MusicAttributes(a.module, a.silent);
    out += ">\n";
  }
  return out + "</map>\n";
}

std::string Image(const std::string& src, int32_t height, const std::string& map,
                  const std::string& alt, const std::string& cls) {
  std::string out = "<img class=\"" + cls + "\" src=\"" + Web_EscapeHtml(src) +
                    "\" width=\"640\" height=\"" + std::to_string(height) + "\" alt=\"" +
                    Web_EscapeHtml(alt) + "\"";
  // The top bar passes an empty map because it has no links; usemap is then left out.
  if (!map.empty()) out += " usemap=\"#" + map + "\"";
  return out + ">\n";
}

std::string Line(const WebTextLine& line) {
  std::string out;
  for (const WebTextPiece& p : line) {
    // A piece without href ends as text alone; its module and silent are not written.
    if (p.href.empty()) {
      out += Web_EscapeHtml(p.text);
      continue;
    }
    out += "<a href=\"" + Web_EscapeHtml(p.href) + "\"" + MusicAttributes(p.module, p.silent) +
           ">" + Web_EscapeHtml(p.text) + "</a>";
  }
  return out;
}

std::string TextLayer(const WebPageHtml& page) {
  std::string out = "<section class=\"text\" aria-label=\"The text of this page\">\n";
  size_t from = 0;
  if (page.titleLine && !page.lines.empty()) {
    out += "<h2 class=\"line\">" + Line(page.lines[0]) + "</h2>\n";
    from = 1;
  } else {
    out += "<h2>The text of this page</h2>\n";
  }
  out += "<pre>";
  // The line break goes between lines only, so the last line adds none.
  for (size_t i = from; i < page.lines.size(); i++)
    out += Line(page.lines[i]) + (i + 1 < page.lines.size() ? "\n" : "");
  out += "</pre>\n<p class=\"name\">" + Web_EscapeHtml(page.document) +
         " in the issue's archive</p>\n</section>\n";
  return out;
}

}  // namespace

std::string Web_MusicNoteHtml() {
  return "<p class=\"music-note\" id=\"music-note\" role=\"status\" hidden>This browser plays no "
         "music in a page opened from a file, so the tunes' links download their modules. To "
         "hear them in the page, serve the site's folder and open it from there: "
         "<code>tavrik-web --serve FOLDER</code> (it says the address to open, on this "
         "computer only).</p>\n";
}

std::string Web_PageHtml(const WebPageHtml& page) {
  std::string title = Web_EscapeHtml(page.title);
  // Spaces are collapsed before the cut, so the 160 bytes go to words rather than to indents.
  // Escaping comes later, so the cut cannot split an entity.
  std::string description = Web_CollapseSpace(page.text).substr(0, 160);
  std::string out = kHead;
  out += "<title>" + title + " &middot; Tavrik</title>\n";
  out += "<meta name=\"description\" content=\"" + Web_EscapeHtml(description) + "\">\n";
  out += "</head>\n<body data-tunes=\"";
  // The place in the list tells which tune is meant, so an empty one keeps its separator: "a", ""
  // and "c" give "a  c" with two spaces.
  for (int i = 0; i < 3; i++) out += (i ? " " : "") + Web_EscapeHtml(page.tunes[i]);
  out += "\">\n" + Bar() + Web_MusicNoteHtml();
  // Without the panel the class "bare" is added and both bars are left out below, so topBar,
  // bottomBar and buttons go unused.
  out += std::string("<div class=\"screen") + (page.panel ? "" : " bare") + "\" id=\"screen\">\n";
  if (page.panel)
    out += "<header class=\"panel-top\">" + Image(page.topBar, 60, "", "", "top") + "</header>\n";
  out += "<main class=\"page\">\n<h1 hidden>" + title + "</h1>\n";
  std::string rows;
  // Rows 0, 16 and 32 become "0 16 32".
  for (int32_t r : page.rows) rows += (rows.empty() ? "" : " ") + std::to_string(r);
  out += "<img class=\"picture\" src=\"" + Web_EscapeHtml(page.picture) +
         "\" width=\"640\" height=\"" + std::to_string(page.height) + "\" alt=\"" +
         Web_EscapeHtml(title + ": the page as the reader shows it; its text follows below") +
         "\" usemap=\"#links\" data-rows=\"" + rows + "\">\n";
  out += Map("links", page.areas) + "</main>\n";
  if (page.panel)
    out += "<footer class=\"panel-bottom\">" +
           Image(page.bottomBar, page.bottomHeight, "panel", "the reader's panel", "bottom") +
           Map("panel", page.buttons) + "</footer>\n";
  out += "</div>\n";
  out += TextLayer(page);
  out += kScripts;
  return out + "</body>\n</html>\n";
}

std::string Web_IndexHtml(const std::vector<WebIndexEntry>& pages) {
  std::string out = kHead;
  out += "<title>Tavrik &middot; every page</title>\n</head>\n<body>\n";
  out += "<div class=\"index\">\n<h1>Tavrik</h1>\n";
  // An empty list has no first page to link to; the rest of the index is still written.
  if (!pages.empty())
    out += "<p>Start reading at <a href=\"" + Web_EscapeHtml(pages[0].file) + "\">" +
           Web_EscapeHtml(pages[0].title) + "</a>, or search the whole issue.</p>\n";
  out +=
      "<form class=\"search\" action=\"index.html\" role=\"search\">"
      "<input type=\"search\" id=\"q\" name=\"q\" aria-label=\"Search every page\" "
      "placeholder=\"Search every page\" autofocus><button>Search</button></form>\n"
      "<p id=\"status\" aria-live=\"polite\"></p>\n<ol id=\"results\"></ol>\n";
  out += "<h2>Every page</h2>\n<ol>\n";
  for (const WebIndexEntry& p : pages)
    out += "<li><a href=\"" + Web_EscapeHtml(p.file) + "\">" + Web_EscapeHtml(p.title) +
           "</a> <span class=\"name\">" + Web_EscapeHtml(p.document) + "</span></li>\n";
  out +=
      "</ol>\n<p class=\"name\">The music plays through libopenmpt in the browser "
      "(<a href=\"music/LICENSE\">chiptune3, MIT</a>; "
      "<a href=\"music/LICENSE.libopenmpt\">libopenmpt, BSD</a>).</p>\n</div>\n";
  out += kScripts;
  return out + "</body>\n</html>\n";
}
