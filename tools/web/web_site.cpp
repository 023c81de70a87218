// The web edition: the crawl from the contents through the ART links, a
// tall picture of each document from the headless renderer, and the files
// of the site.
#include "web/web_site.h"

#include "common/tool_magazine.h"
#include "headless/headless.h"
#include "platform/module_file.h"
#include "platform/text.h"
#include "resources/names.h"
#include "web/web_assets.h"
#include "web/web_html.h"
#include "web/web_links.h"
#include "web/web_player.h"
#include "web/web_text.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

const char* const kMenu = kMenuDocument;
const char* const kSetupPage = kSetupDocument;
constexpr int32_t kBottomFrom = kHeadlessTextTop + kHeadlessTextHeight;  // 352
constexpr int32_t kBottomRows = 480 - kBottomFrom;
constexpr int32_t kLine = 16;  // the default font's row
constexpr int32_t kPage = kHeadlessTextHeight;

// The reader's three tunes, for F1 to F3, in the player's order.
const char* const kTuneFiles[3] = {"nv-qh.it", "nameless.xm", "tidewatr.xm"};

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
  bool titleFromLine = false;  // no link's text named it: its first line did
  std::string error;
};

class Site {
 public:
  explicit Site(const WebOptions& options) : options_(options) {}

  WebResult Write() {
    ToolMagazine magazine;
    std::string error;
    if (!ToolMagazine_Open(options_.magazine.string(), &magazine, &error)) return Fail(error);
    moduleFolder_ = options_.moduleFolder.empty() ? magazine.moduleFolder : options_.moduleFolder;
    if (magazine.tree)
      tree_ = std::make_shared<const std::vector<ResPackEntry>>(std::move(magazine.files));
    else
      archive_ = std::move(magazine.archive);
    Text_SetCodePage(options_.codePage);
    // A magazine that is only pages: the text area alone, said once.
    result_.missing = Headless_MissingStartFiles(Request(kMenu));
    std::string leftOut = Headless_LeftOutWithout(result_.missing);
    if (!leftOut.empty()) {
      std::string names;
      for (const std::string& m : result_.missing) names += (names.empty() ? "" : ", ") + m;
      Warn(magazine.label + " has no " + names + "; the pages are written without " + leftOut);
      for (const std::string& m : result_.missing) panel_ = panel_ && m != kPanelPicture;
    }
    Tunes();
    Crawl();
    if (!pages_[0].shown) return Fail(std::string(kMenu) + ": " + pages_[0].error);
    WarnMusicLeftOut();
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

  HeadlessRequest Request(const std::string& document) const {
    HeadlessRequest request;
    if (tree_)
      request.tree = tree_;
    else
      request.magazine = archive_;
    request.document = document;
    request.quiet = true;
    request.standInForMissing = true;
    return request;
  }

  // Whether the sound library would play the module name of the magazine's
  // folder; *why says why not. Judged once a name.
  bool Playable(const std::string& name, std::string* why) {
    auto it = playable_.find(name);
    if (it == playable_.end()) {
      std::string reason;
      bool ok = ModuleFile_Check((moduleFolder_ / name).string(), &reason) == MODULE_FILE_OK;
      it = playable_.emplace(name, ok ? std::string() : reason).first;
      if (ok) modules_.insert(name);
    }
    *why = it->second;
    return why->empty();
  }

  // The three tunes of F1 to F3, when the player would load them.
  void Tunes() {
    for (int i = 0; i < 3; i++) {
      std::string why;
      if (Playable(kTuneFiles[i], &why))
        tunes_[i] = Web_RelativeAddress(kTuneFiles[i]);
      else
        tunesLeftOut_[i] = (moduleFolder_ / kTuneFiles[i]).string() + " " + why;
    }
  }

  // F1 to F3 without their tunes, said once, and only when the site plays
  // music at all.
  void WarnMusicLeftOut() {
    static const char* const kKeys[3] = {"F1", "F2", "F3"};
    for (int i = 0; i < 3; i++)
      if (!tunesLeftOut_[i].empty())
        Warn(std::string("the key ") + kKeys[i] + " plays nothing: " + tunesLeftOut_[i]);
  }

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
      HeadlessFullPage page = Headless_RenderFullPage(Request(pages_[i].info.document));
      if (!page.ok) {
        pages_[i].error = page.errorFile.empty() ? page.error : page.errorFile + ": " + page.error;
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
      r.titleFromLine = r.info.title.empty();
      if (r.info.title.empty()) r.info.title = FirstLine(r.page);
      if (r.info.title.empty()) r.info.title = r.info.document;
    }
  }

  std::string LineText(const HeadlessTextLine& line) const {
    std::string bytes;
    for (const HeadlessTextPiece& p : line.pieces) bytes += p.text;
    return Web_Utf8FromCodePage(bytes, options_.codePage);
  }

  // The lines of the page from its first that holds text to its last.
  std::pair<size_t, size_t> TextSpan(const HeadlessFullPage& page) const {
    size_t from = 0, to = page.lines.size();
    while (from < to && Web_CollapseSpace(LineText(page.lines[from])).empty()) from++;
    while (to > from && Web_CollapseSpace(LineText(page.lines[to - 1])).empty()) to--;
    return {from, to};
  }

  std::string FirstLine(const HeadlessFullPage& page) const {
    auto [from, to] = TextSpan(page);
    return from < to ? Web_CollapseSpace(LineText(page.lines[from])) : "";
  }

  static std::string Folded(const std::string& utf8) {
    std::string out;
    for (char c : utf8) out.push_back(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
    return out;
  }

  // Where a link of page goes in the site, or empty with a warning.
  std::string Href(const Rendered& from, const HeadlessArea& a) {
    WebLink link = Web_ClassifyLink(a.target);
    std::string where = from.info.document + ": the link to \"" + a.target + "\" is left out: ";
    switch (link.kind) {
      case WEB_LINK_NONE: return "";
      case WEB_LINK_SILENT: return "#silent";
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
        std::string why;
        if (!Playable(link.argument, &why)) {
          Warn(where + "the module file " + (moduleFolder_ / link.argument).string() + " " + why);
          return "";
        }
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
    if (key.rfind("music/", 0) == 0 || key.rfind("music\\", 0) == 0 || key == "music") return true;
    static const char* const kOwn[] = {"index.html", "tavrik.css", "search.js", "search-index.js",
                                       "tavrik.js"};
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
      WebArea a;
      a.left = b.left;
      a.top = b.top - kBottomFrom;
      a.right = b.right;
      a.bottom = b.bottom - kBottomFrom;
      a.href = "#";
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
    // The fast form: a picture of every page is most of the edition's time.
    if (Headless_WritePixelsPng(pixels, 640, height, rgb565, path.string(), &error, true))
      return true;
    Fail(error);
    return false;
  }

  // Where each target of the page goes, asked once a target (its warning
  // said once), with what it does in the page.
  struct Link {
    std::string href;
    std::string module;
    bool silent = false;
  };
  Link LinkOf(const Rendered& r, const std::string& target, std::map<std::string, Link>* seen) {
    auto it = seen->find(target);
    if (it != seen->end()) return it->second;
    Link link;
    HeadlessArea a{};
    a.target = target;
    link.href = Href(r, a);
    WebLink kind = Web_ClassifyLink(target);
    if (!link.href.empty() && kind.kind == WEB_LINK_MODULE) link.module = link.href;
    link.silent = kind.kind == WEB_LINK_SILENT;
    return seen->emplace(target, link).first->second;
  }

  bool WritePage(Rendered& r) {
    std::string stem = r.info.file.substr(0, r.info.file.size() - 5);
    WebPageHtml html;
    html.title = r.info.title;
    html.document = Web_Utf8FromCodePage(r.info.document, options_.codePage);
    html.picture = "pictures/pages/" + stem + ".png";
    html.height = r.page.height;
    html.panel = panel_;
    html.topBar = "pictures/bars/" + stem + ".png";
    html.bottomBar = "pictures/panel.png";
    html.bottomHeight = kBottomRows;
    for (int i = 0; i < 3; i++) html.tunes[i] = tunes_[i];
    std::map<std::string, Link> links;
    for (const HeadlessArea& a : r.page.areas) {
      Link link = LinkOf(r, a.target, &links);
      if (link.href.empty()) continue;
      WebArea area;
      area.left = a.left;
      area.top = a.top;
      area.right = a.right;
      area.bottom = a.bottom;
      area.href = link.href;
      area.alt = Alt(a);
      area.module = link.module;
      area.silent = link.silent;
      html.areas.push_back(area);
    }
    r.info.links = int32_t(html.areas.size());
    if (panel_) html.buttons = Buttons(r);
    html.rows = r.page.rowStarts;
    // Blank lines at either end (the room left for a banner, the two line
    // feeds loading adds) carry nothing for a reader of the text.
    auto [from, to] = TextSpan(r.page);
    std::string text;
    for (size_t i = from; i < to; i++) {
      const HeadlessTextLine& line = r.page.lines[i];
      WebTextLine out;
      for (const HeadlessTextPiece& p : line.pieces) {
        WebTextPiece piece{Web_Utf8FromCodePage(p.text, options_.codePage), "", "", false};
        if (!p.target.empty()) {
          Link link = LinkOf(r, p.target, &links);
          piece.href = link.href;
          piece.module = link.module;
          piece.silent = link.silent;
        }
        out.push_back(std::move(piece));
      }
      html.lines.push_back(std::move(out));
      text += LineText(line) + (i + 1 < to ? "\n" : "");
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    html.text = text;
    // The first line is the heading when it is the page's title: the title
    // was taken from it, or the link to the page says the same.
    html.titleLine =
        from < to && (r.titleFromLine || Folded(FirstLine(r.page)) == Folded(r.info.title));
    index_ += "{page:" + Web_JsString(r.info.file) + ",title:" + Web_JsString(r.info.title) +
              ",text:" + Web_JsString(Web_CollapseSpace(text)) + "},\n";
    fs::path pictures = options_.outDir / "pictures";
    return WritePicture(pictures / "pages" / (stem + ".png"), r.page.pixels, r.page.height,
                        r.page.rgb565) &&
           (!panel_ || WritePicture(pictures / "bars" / (stem + ".png"), r.page.topBar,
                                    kHeadlessTextTop, r.page.rgb565)) &&
           WriteText(options_.outDir / r.info.file, Web_PageHtml(html));
  }

  // The modules as the player reads them: the bytes judged, written.
  bool CopyModules() {
    for (const std::string& name : modules_) {
      std::error_code ec;
      fs::path to = options_.outDir / name;
      fs::create_directories(to.parent_path(), ec);
      std::vector<uint8_t> bytes;
      if (ModuleFile_Read((moduleFolder_ / name).string(), &bytes) != MODULE_FILE_OK) {
        Fail("cannot read the module " + (moduleFolder_ / name).string() + " again");
        return false;
      }
      if (!WriteText(to, std::string(bytes.begin(), bytes.end()))) return false;
      result_.modules.push_back(name);
    }
    return true;
  }

  bool WritePlayer() {
    std::error_code ec;
    fs::create_directories(options_.outDir / "music", ec);
    for (int i = 0; i < kWebPlayerFileCount; i++)
      if (!WriteText(options_.outDir / "music" / kWebPlayerFiles[i].name,
                     std::string(kWebPlayerFiles[i].bytes, kWebPlayerFiles[i].size)))
        return false;
    return WriteText(options_.outDir / "music" / "LICENSE.libopenmpt", kWebOpenMptLicence);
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
    if (panel_ && !WritePicture(options_.outDir / "pictures" / "panel.png", menu.page.bottomBar,
                                kBottomRows, menu.page.rgb565))
      return false;
    index_ =
        "// Every page's text for the search box; written by tavrik-web.\n"
        "window.TAVRIK_PAGES = [\n";
    std::vector<WebIndexEntry> entries;
    for (Rendered& r : pages_) {
      if (!r.shown) {
        if (&r == &pages_[1] && panel_)
          Warn(std::string("the panel's setup button is left out: ") + kSetupPage + ": " + r.error);
        continue;
      }
      if (!WritePage(r)) return false;
      entries.push_back(
          {r.info.file, r.info.title, Web_Utf8FromCodePage(r.info.document, options_.codePage)});
    }
    index_ += "];\n";
    return CopyModules() && WritePlayer() &&
           WriteText(options_.outDir / "index.html", Web_IndexHtml(entries)) &&
           WriteText(options_.outDir / "tavrik.css", kWebStyleSheet) &&
           WriteText(options_.outDir / "search.js", kWebSearchScript) &&
           WriteText(options_.outDir / "tavrik.js", kWebReaderScript) &&
           WriteText(options_.outDir / "search-index.js", index_);
  }

  const WebOptions& options_;
  WebResult result_;
  std::vector<uint8_t> archive_;
  std::shared_ptr<const std::vector<ResPackEntry>> tree_;
  fs::path moduleFolder_;
  bool panel_ = true;  // the magazine has its panel: the bars go around the pages
  std::map<std::string, std::string> playable_;  // module name -> why not, or empty
  std::string tunes_[3];                         // F1 to F3: addresses in the site
  std::string tunesLeftOut_[3];
  std::vector<Rendered> pages_;
  std::map<std::string, size_t> byKey_;
  std::set<std::string> files_ = {"index.html"};
  std::set<std::string> modules_;
  std::string index_;
};

}  // namespace

WebResult Web_WriteSite(const WebOptions& options) { return Site(options).Write(); }
