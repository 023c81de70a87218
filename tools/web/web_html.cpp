// The pages of the web edition: the panel's top bar, the page as the
// reader shows it with its links as an image map, the panel's button strip,
// and the page's text as real text under it; the index with the search.
#include "web/web_html.h"

#include "web/web_text.h"

namespace {

const char kHead[] =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"tavrik-web\">\n"
    "<link rel=\"stylesheet\" href=\"tavrik.css\">\n";

const char kScripts[] =
    "<script src=\"search-index.js\"></script>\n<script src=\"search.js\"></script>\n";

std::string Bar() {
  return "<nav class=\"bar\"><a class=\"home\" href=\"index.html\">Tavrik &middot; all pages</a>\n"
         "<form class=\"search\" action=\"index.html\" role=\"search\">"
         "<input type=\"search\" name=\"q\" aria-label=\"Search every page\" "
         "placeholder=\"Search every page\"><button>Search</button></form></nav>\n";
}

std::string Map(const std::string& name, const std::vector<WebArea>& areas) {
  std::string out = "<map name=\"" + name + "\">\n";
  for (const WebArea& a : areas) {
    out += "<area shape=\"rect\" coords=\"" + std::to_string(a.left) + "," + std::to_string(a.top) +
           "," + std::to_string(a.right) + "," + std::to_string(a.bottom) + "\" href=\"" +
           Web_EscapeHtml(a.href) + "\" alt=\"" + Web_EscapeHtml(a.alt) + "\" title=\"" +
           Web_EscapeHtml(a.alt) + "\"";
    if (a.scroll) out += " data-scroll=\"" + std::to_string(a.scroll) + "\"";
    if (a.back) out += " data-back=\"1\"";
    out += ">\n";
  }
  return out + "</map>\n";
}

std::string Image(const std::string& src, int32_t height, const std::string& map,
                  const std::string& alt, const std::string& cls) {
  std::string out = "<img class=\"" + cls + "\" src=\"" + Web_EscapeHtml(src) +
                    "\" width=\"640\" height=\"" + std::to_string(height) + "\" alt=\"" +
                    Web_EscapeHtml(alt) + "\"";
  if (!map.empty()) out += " usemap=\"#" + map + "\"";
  return out + ">\n";
}

}  // namespace

std::string Web_PageHtml(const WebPageHtml& page) {
  std::string title = Web_EscapeHtml(page.title);
  std::string description = Web_CollapseSpace(page.text).substr(0, 160);
  std::string out = kHead;
  out += "<title>" + title + " &middot; Tavrik</title>\n";
  out += "<meta name=\"description\" content=\"" + Web_EscapeHtml(description) + "\">\n";
  out += "</head>\n<body>\n" + Bar();
  out += "<div class=\"screen\">\n<header class=\"panel-top\">" +
         Image(page.topBar, 60, "", "", "top") + "</header>\n";
  out += "<main class=\"page\">\n<h1 hidden>" + title + "</h1>\n";
  out += Image(page.picture, page.height, "links",
               title + ": the page as the reader shows it; its text follows below", "picture");
  out += Map("links", page.areas) + "</main>\n";
  out += "<footer class=\"panel-bottom\">" +
         Image(page.bottomBar, page.bottomHeight, "panel", "the reader's panel", "bottom") +
         Map("panel", page.buttons) + "</footer>\n</div>\n";
  out +=
      "<section class=\"text\" aria-label=\"The text of this page\">\n"
      "<h2>The text of this page</h2>\n<pre>" +
      Web_EscapeHtml(page.text) + "</pre>\n<p class=\"name\">" + Web_EscapeHtml(page.document) +
      " in the issue's archive</p>\n</section>\n";
  out += kScripts;
  return out + "</body>\n</html>\n";
}

std::string Web_IndexHtml(const std::vector<WebIndexEntry>& pages) {
  std::string out = kHead;
  out += "<title>Tavrik &middot; every page</title>\n</head>\n<body>\n";
  out += "<div class=\"index\">\n<h1>Tavrik</h1>\n";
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
  out += "</ol>\n</div>\n";
  out += kScripts;
  return out + "</body>\n</html>\n";
}
