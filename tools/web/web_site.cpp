// The web edition: the crawl from the contents through the ART links, a
// tall picture of each document from the headless renderer, and the files
// of the site.
#include "web/web_site.h"

#include "headless/headless.h"
#include "platform/text.h"
#include "resources/names.h"
#include "web/web_assets.h"
#include "web/web_html.h"
#include "web/web_links.h"
#include "web/web_text.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

const char* const kMenu = kMenuDocument;
const char* const kSetupPage = kSetupDocument;
constexpr int32_t kBottomFrom = kHeadlessTextTop + kHeadlessTextHeight;  // 352
constexpr int32_t kBottomRows = 480 - kBottomFrom;
constexpr int32_t kLine = 16;  // the default font's row
constexpr int32_t kPage = kHeadlessTextHeight;

// A document as the reader looks it up: A-Z folded.
std::string Key(const std::string& name) {
  std::string k = name;
  for (char& c : k) c = char(Name_Fold(uint8_t(c)));
  return k;
}

struct Rendered {
  WebPage info;
  HeadlessFullPage page;
  bool shown = false;
  std::string error;
};

class Site {
 public:
  explicit Site(const WebOptions& options) : options_(options) {}

  WebResult Write() {
    std::ifstream in(options_.archive, std::ios::binary);
    if (!in) return Fail("cannot read " + options_.archive.string());
    magazine_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Text_SetCodePage(options_.codePage);
    Crawl();
    if (!pages_[0].shown) return Fail(std::string(kMenu) + ": " + pages_[0].error);
    if (!WriteFiles()) return result_;
    for (const Rendered& r : pages_)
      if (r.shown) result_.pages.push_back(r.info);
    result_.ok = true;
    return result_;
  }

 private:
  WebResult Fail(const std::string& error) {
    result_.ok = false;
    result_.error = error;
    return result_;
  }

  void Warn(const std::string& text) { result_.warnings.push_back(text); }

  // The page of name, reached first now: a place in the crawl and a file.
  size_t Reach(const std::string& name, const std::string& title) {
    auto [it, added] = byKey_.try_emplace(Key(name), pages_.size());
    if (added) {
      Rendered r;
      r.info.document = name;
      r.info.file = Web_PageFileName(name, &files_);
      r.info.title = title;
      pages_.push_back(std::move(r));
    } else if (pages_[it->second].info.title.empty()) {
      pages_[it->second].info.title = title;
    }
    return it->second;
  }

  void Crawl() {
    Reach(kMenu, "Contents");
    Reach(kSetupPage, "");
    for (size_t i = 0; i < pages_.size(); i++) {
      HeadlessRequest request;
      request.magazine = magazine_;
      request.document = pages_[i].info.document;
      request.quiet = true;
      HeadlessFullPage page = Headless_RenderFullPage(request);
      if (!page.ok) {
        pages_[i].error = page.error;
        continue;
      }
      for (const HeadlessArea& a : page.areas) {
        WebLink link = Web_ClassifyLink(a.target);
        if (link.kind == WEB_LINK_DOCUMENT)
          Reach(link.argument, Web_CollapseSpace(Web_Utf8FromCodePage(a.text, options_.codePage)));
      }
      if (page.cut)
        Warn(pages_[i].info.document + ": the picture stops at its most rows, " +
             std::to_string(kHeadlessMaxRows));
      pages_[i].page = std::move(page);
      pages_[i].shown = true;
    }
    for (Rendered& r : pages_) {
      if (r.info.title.empty()) r.info.title = FirstLine(r.page.text);
      if (r.info.title.empty()) r.info.title = r.info.document;
    }
  }

  std::string FirstLine(const std::string& text) const {
    std::string utf8 = Web_Utf8FromCodePage(text, options_.codePage);
    size_t from = 0;
    while (from < utf8.size()) {
      size_t end = utf8.find('\n', from);
      std::string line = Web_CollapseSpace(utf8.substr(from, end - from));
      if (!line.empty()) return line;
      if (end == std::string::npos) break;
      from = end + 1;
    }
    return "";
  }

  // Where a link of page goes in the site, or empty with a warning.
  std::string Href(const Rendered& from, const HeadlessArea& a) {
    WebLink link = Web_ClassifyLink(a.target);
    std::string where = from.info.document + ": the link to \"" + a.target + "\" is left out: ";
    switch (link.kind) {
      case WEB_LINK_NONE: return "";
      case WEB_LINK_ADDRESS: return link.argument;
      case WEB_LINK_REFUSED: Warn(where + link.argument); return "";
      case WEB_LINK_DOCUMENT: {
        const Rendered& to = pages_[byKey_.at(Key(link.argument))];
        if (to.shown) return to.info.file;
        Warn(where + "the reader stops there with \"" + to.error + "\"");
        return "";
      }
      case WEB_LINK_MODULE: {
        if (IsSiteFile(link.argument)) {
          Warn(where + "a module may not be named like a file of the site itself");
          return "";
        }
        std::error_code ec;
        if (!fs::is_regular_file(options_.moduleFolder / link.argument, ec)) {
          Warn(where + "there is no module file " +
               (options_.moduleFolder / link.argument).string());
          return "";
        }
        modules_.insert(link.argument);
        return Web_RelativeAddress(link.argument);
      }
    }
    return "";
  }

  // The site's own files, which a module copied beside the pages must not
  // replace: the pages, the index, the style sheet, the scripts and
  // everything under pictures/ (compared without letter case, for file
  // systems that ignore it).
  bool IsSiteFile(const std::string& name) const {
    std::string key = Key(name);
    if (key.rfind("pictures/", 0) == 0 || key.rfind("pictures\\", 0) == 0 || key == "pictures")
      return true;
    static const char* const kOwn[] = {"index.html", "tavrik.css", "search.js", "search-index.js"};
    for (const char* own : kOwn)
      if (key == own) return true;
    for (const std::string& file : files_)
      if (key == Key(file)) return true;
    return false;
  }

  std::string Alt(const HeadlessArea& a) const {
    std::string text = Web_CollapseSpace(Web_Utf8FromCodePage(a.text, options_.codePage));
    if (!text.empty()) return text;
    WebLink link = Web_ClassifyLink(a.target);
    if (link.kind == WEB_LINK_DOCUMENT) {
      auto it = byKey_.find(Key(link.argument));
      if (it != byKey_.end()) return pages_[it->second].info.title;
    }
    if (link.kind == WEB_LINK_MODULE) return "the tune " + link.argument;
    return Web_Utf8FromCodePage(a.target, options_.codePage);
  }

  std::vector<WebArea> Buttons(const Rendered& r) const {
    const std::string& menu = pages_[0].info.file;
    std::vector<WebArea> out;
    for (const HeadlessButton& b : r.page.buttons) {
      WebArea a{b.left, b.top - kBottomFrom, b.right, b.bottom - kBottomFrom, "#", ""};
      if (a.bottom <= 0 || a.top >= kBottomRows) continue;
      a.top = std::max(a.top, 0);
      a.bottom = std::min(a.bottom, kBottomRows);
      switch (b.code) {
        case 1: a.alt = "one line up", a.scroll = -kLine; break;
        case 2: a.alt = "one page up", a.scroll = -kPage; break;
        case 3: a.alt = "one line down", a.scroll = kLine; break;
        case 4: a.alt = "one page down", a.scroll = kPage; break;
        case 5: a.alt = "quit: every page of the issue", a.href = "index.html"; break;
        case 6: {
          const Rendered& setup = pages_[byKey_.at(Key(kSetupPage))];
          if (!setup.shown) continue;
          a.alt = "the setup page", a.href = setup.info.file;
          break;
        }
        case 7: a.alt = "back", a.href = menu, a.back = true; break;
        default: continue;
      }
      out.push_back(a);
    }
    return out;
  }

  bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
      Fail("cannot write " + path.string());
      return false;
    }
    return true;
  }

  bool WritePicture(const fs::path& path, const std::vector<uint16_t>& pixels, int32_t height,
                    bool rgb565) {
    std::string error;
    if (Headless_WritePixelsPng(pixels, 640, height, rgb565, path.string(), &error)) return true;
    Fail(error);
    return false;
  }

  bool WritePage(Rendered& r) {
    std::string stem = r.info.file.substr(0, r.info.file.size() - 5);
    WebPageHtml html;
    html.title = r.info.title;
    html.document = Web_Utf8FromCodePage(r.info.document, options_.codePage);
    html.picture = "pictures/pages/" + stem + ".png";
    html.height = r.page.height;
    html.topBar = "pictures/bars/" + stem + ".png";
    html.bottomBar = "pictures/panel.png";
    html.bottomHeight = kBottomRows;
    for (const HeadlessArea& a : r.page.areas) {
      std::string href = Href(r, a);
      if (!href.empty()) html.areas.push_back({a.left, a.top, a.right, a.bottom, href, Alt(a)});
    }
    r.info.links = int32_t(html.areas.size());
    html.buttons = Buttons(r);
    std::string text = Web_Utf8FromCodePage(r.page.text, options_.codePage);
    // Blank lines at either end (the room left for a banner, the two line
    // feeds loading adds) carry nothing for a reader of the text.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    size_t lead = 0;
    for (size_t i = 0; i < text.size() && (text[i] == ' ' || text[i] == '\n'); i++)
      if (text[i] == '\n') lead = i + 1;
    text.erase(0, lead);
    html.text = text;
    index_ += "{page:" + Web_JsString(r.info.file) + ",title:" + Web_JsString(r.info.title) +
              ",text:" + Web_JsString(Web_CollapseSpace(text)) + "},\n";
    fs::path pictures = options_.outDir / "pictures";
    return WritePicture(pictures / "pages" / (stem + ".png"), r.page.pixels, r.page.height,
                        r.page.rgb565) &&
           WritePicture(pictures / "bars" / (stem + ".png"), r.page.topBar, kHeadlessTextTop,
                        r.page.rgb565) &&
           WriteText(options_.outDir / r.info.file, Web_PageHtml(html));
  }

  bool CopyModules() {
    for (const std::string& name : modules_) {
      std::error_code ec;
      fs::path to = options_.outDir / name;
      fs::create_directories(to.parent_path(), ec);
      if (!fs::copy_file(options_.moduleFolder / name, to, fs::copy_options::overwrite_existing,
                         ec)) {
        Fail("cannot copy the module " + name + " to " + to.string() + ": " + ec.message());
        return false;
      }
      result_.modules.push_back(name);
    }
    return true;
  }

  bool WriteFiles() {
    std::error_code ec;
    for (const char* folder : {"pictures/pages", "pictures/bars"}) {
      fs::create_directories(options_.outDir / folder, ec);
      if (ec) {
        Fail("cannot make " + (options_.outDir / folder).string() + ": " + ec.message());
        return false;
      }
    }
    const Rendered& menu = pages_[0];
    if (!WritePicture(options_.outDir / "pictures" / "panel.png", menu.page.bottomBar, kBottomRows,
                      menu.page.rgb565))
      return false;
    index_ =
        "// Every page's text for the search box; written by tavrik-web.\n"
        "window.TAVRIK_PAGES = [\n";
    std::vector<WebIndexEntry> entries;
    for (Rendered& r : pages_) {
      if (!r.shown) {
        if (&r == &pages_[1])
          Warn(std::string("the panel's setup button is left out: ") + kSetupPage + ": " + r.error);
        continue;
      }
      if (!WritePage(r)) return false;
      entries.push_back(
          {r.info.file, r.info.title, Web_Utf8FromCodePage(r.info.document, options_.codePage)});
    }
    index_ += "];\n";
    return CopyModules() && WriteText(options_.outDir / "index.html", Web_IndexHtml(entries)) &&
           WriteText(options_.outDir / "tavrik.css", kWebStyleSheet) &&
           WriteText(options_.outDir / "search.js", kWebSearchScript) &&
           WriteText(options_.outDir / "search-index.js", index_);
  }

  const WebOptions& options_;
  WebResult result_;
  std::vector<uint8_t> magazine_;
  std::vector<Rendered> pages_;
  std::map<std::string, size_t> byKey_;
  std::set<std::string> files_ = {"index.html"};
  std::set<std::string> modules_;
  std::string index_;
};

}  // namespace

WebResult Web_WriteSite(const WebOptions& options) { return Site(options).Write(); }
