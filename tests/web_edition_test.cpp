// The web edition: code page text as UTF-8, safe names and addresses, the
// reader's link rules, and a whole site written from a small issue with
// every kind of link, good and bad.
#include "web/web_html.h"
#include "web/web_links.h"
#include "web/web_site.h"
#include "web/web_text.h"

#include "modwriter/module_writer.h"

#include "platform/system_memory.h"
#include "platform/text.h"
#include "support/disk_dir.h"
#include "support/panel_art.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are on disk, which the byte comparisons need. A file that
// cannot be opened reads as an empty string, so a check that some text is absent means something
// only beside one that other text is present.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(WebText, CodePageBytesBecomeUtf8) {
  // In the control byte case the literal is split before its c, because a hex escape takes in
  // every hex digit that follows it and would swallow the letter.
  struct Case {
    std::string bytes;
    int32_t codePage;
    std::string utf8;
  } cases[] = {
      {"caf\x82 \xB0\xDB", 437, "caf\xC3\xA9 \xE2\x96\x91\xE2\x96\x88"},  // é ░ █
      {"\x82", 850, "\xC3\xA9"},
      {"\x80", 866, "\xD0\x90"},              // Cyrillic A
      {"one\r\ntwo\r\n", 437, "one\ntwo\n"},  // line ends
      {"a\tb\x01\x7F"
       "c",
       437, "a bc"},  // tab a space, control bytes dropped
      {"<&>", 437, "<&>"},
  };
  // The code page is passed with each call, so this test needs no Text_SetCodePage.
  for (const Case& c : cases)
    EXPECT_EQ(Web_Utf8FromCodePage(c.bytes, c.codePage), c.utf8) << c.bytes;
}

TEST(WebText, NamesAndAddressesStayInsideTheSite) {
  EXPECT_EQ(Web_EscapeHtml("<a href=\"x\">'&'</a>"),
            "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  EXPECT_EQ(Web_RelativeAddress("tunes/nv-qh.it"), "./tunes/nv-qh.it");
  // With the dot and slash in front and the colon encoded, a browser reads this as a path in the
  // site and not as a scheme.
  EXPECT_EQ(Web_RelativeAddress("javascript:alert(1)"), "./javascript%3Aalert%281%29");
  // Left as they are, # would start a fragment and ? a query, and the browser would ask for a
  // shorter name than the file has.
  EXPECT_EQ(Web_RelativeAddress("a b#c?.xm"), "./a%20b%23c%3F.xm");
  // The set carries names from one call to the next, so the order of the calls below matters. It
  // starts with the site's own index page, which no document may take.
  std::set<std::string> taken = {"index.html"};
  EXPECT_EQ(Web_PageFileName("ARTS/menu.TK2", &taken), "arts-menu.tk2.html");
  // Both kinds of slash become a dash, so this name meets the one just given out and gets -2
  // before its extension.
  EXPECT_EQ(Web_PageFileName("ARTS\\menu.TK2", &taken), "arts-menu.tk2-2.html");
  EXPECT_EQ(Web_PageFileName("index", &taken), "index-page.html");
  // The slash is replaced and the name gets page in front, so it neither climbs a folder nor
  // begins with a dot.
  EXPECT_EQ(Web_PageFileName("../x", &taken), "page..-x.html");
  EXPECT_EQ(Web_PageFileName("", &taken), "page.html");
  // The less-than sign is written as an escape because a closing script tag ends the script
  // element even inside a string. The string still has the same value when the script runs.
  EXPECT_EQ(Web_JsString("say \"hi\"\n</script>\\"), "\"say \\\"hi\\\"\\n\\u003c/script>\\\\\"");
  EXPECT_EQ(Web_CollapseSpace("  two\n\n  words  "), "two words");
}

TEST(WebLinks, TargetsFollowTheReadersActionTable) {
  // A null argument means the link's argument is not checked, as for the refused targets; an empty
  // string is checked to be empty.
  struct Case {
    const char* target;
    WebLinkKind kind;
    const char* argument;
  } cases[] = {
      {"ART:ARTS/a.TK2", WEB_LINK_DOCUMENT, "ARTS/a.TK2"},
      {"art:ARTS/a.TK2", WEB_LINK_DOCUMENT, "ARTS/a.TK2"},
      {"URL:http://example.org/x", WEB_LINK_ADDRESS, "http://example.org/x"},
      {"url:www.example.org", WEB_LINK_ADDRESS, "http://www.example.org"},
      {"mailto:ed@example.org", WEB_LINK_ADDRESS, "mailto:ed@example.org"},
      {"URL:file:///etc/passwd", WEB_LINK_REFUSED, nullptr},
      {"URL:javascript:alert(1)", WEB_LINK_REFUSED, nullptr},
      {"mailto:nobody", WEB_LINK_REFUSED, nullptr},
      {"PMSX:nv-qh.it", WEB_LINK_MODULE, "nv-qh.it"},
      {"pmsx:tunes/a.xm", WEB_LINK_MODULE, "tunes/a.xm"},
      {"PMSX:../a.xm", WEB_LINK_REFUSED, nullptr},
      {"PMSX:/etc/a.xm", WEB_LINK_REFUSED, nullptr},
      {"SILENT", WEB_LINK_SILENT, ""},
      {"silent please", WEB_LINK_SILENT, ""},
      {"CD_TRAY", WEB_LINK_NONE, ""},
      {"ARTS/a.TK2", WEB_LINK_NONE, ""},
      {"", WEB_LINK_NONE, ""},
  };
  for (const Case& c : cases) {
    WebLink link = Web_ClassifyLink(c.target);
    EXPECT_EQ(link.kind, c.kind) << c.target;
    if (c.argument) { EXPECT_EQ(link.argument, c.argument) << c.target; }
  }
}

// The fixture keeps the archive, the modules and the finished site in one scratch folder. The text
// service is set to code page 437 for each test, so that byte 82 in a document is é, and back to 0
// afterwards.
class WebSite : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    Text_SetCodePage(437);
  }
  void TearDown() override { Text_SetCodePage(0); }

  // Adds the panel's art to the documents, writes the archive and then the site at once. Modules
  // must therefore be in the folder before the call. The options stay in options_, so a test can
  // change one and run Web_WriteSite again.
  WebResult Write(const std::vector<ResPackEntry>& documents) {
    dir_.WriteArchive(PanelArt_Entries(documents));
    options_.magazine = dir_.path() / "tavrik.rs";
    options_.moduleFolder = dir_.path();
    options_.outDir = dir_.path() / "site";
    return Web_WriteSite(options_);
  }
  bool Warned(const WebResult& r, const std::string& part) {
    for (const std::string& w : r.warnings)
      if (Has(w, part)) return true;
    return false;
  }
  DiskDir dir_;
  WebOptions options_;
};

// The contents page, which leads to the other pages. It names one article in two spellings and
// mixes links that must work with ones that must be left out, each for a different reason, so that
// every warning can be told from the rest.
const char kMenu[] =
    "<#SELC ART:ARTS/a.TK2#>Article A<#ENDS#>\r\n"
    "<#SELC art:arts/A.tk2#>the same, in other letters<#ENDS#>\r\n"
    "<#SELC ART:ARTS/missing.TK2#>nowhere<#ENDS#>\r\n"
    "<#SELC ART:ARTS/bad.TK2#>a page that ends the reader<#ENDS#>\r\n"
    "<#SELC URL:file:///etc/passwd#>a local file<#ENDS#>\r\n"
    "<#SELC URL:www.example.org#>the web<#ENDS#> <#SELC mailto:ed@example.com#>mail<#ENDS#>\r\n"
    "<#SELC PMSX:tune.xm#>a tune<#ENDS#> <#SELC PMSX:../up.xm#>up<#ENDS#>\r\n"
    "<#SELC PMSX:gone.xm#>gone<#ENDS#> <#SELC PMSX:INDEX.html#>over the index<#ENDS#>\r\n"
    "<#SELC PMSX:noise.xm#>noise<#ENDS#> <#SELC PMSX:huge.xm#>huge<#ENDS#>\r\n"
    "<#SELC SILENT#>silence<#ENDS#> <#SELC CD_TRAY#>the tray<#ENDS#>\r\n";

TEST_F(WebSite, EveryReachablePageIsWrittenAndEveryBadLinkLeftOutWithAWarning) {
  // One pattern of 16 rows keeps the modules small. The same options make both the XM and the IT
  // file.
  ModWriterOptions loop;
  loop.patterns = 1;
  loop.rows = 16;
  std::vector<uint8_t> tune = ModWriter_WriteXM(loop);
  dir_.WriteFile("tune.xm", tune);
  dir_.WriteFile("nv-qh.it", ModWriter_WriteIT(loop));  // F1's tune; F2's and F3's are missing
  // The bytes are those of tune.xm, which is accepted, so only the name can be the reason this one
  // is refused.
  dir_.WriteFile("INDEX.html", tune);
  // Modules the sound library would not load: random bytes, and a file
  // past its 64 MiB (sparse, so it takes no room).
  std::vector<uint8_t> noise(4096);
  // Takes bits 13 to 20 of the product as the byte: i = 0 gives 0 and i = 1 gives 187. The file
  // looks random but is the same on every run, so the result does not change between runs.
  for (size_t i = 0; i < noise.size(); i++) noise[i] = uint8_t(i * 2654435761u >> 13);
  dir_.WriteFile("noise.xm", noise);
  dir_.WriteFile("huge.xm", {});
  // 70 MiB is 73400320 bytes, against a limit of 67108864. The content does not matter, as the
  // warning expected below is about size.
  fs::resize_file(dir_.path() / "huge.xm", uint64_t(70) << 20);
  WebResult r = Write({
      {"ARTS/menu.TK2", Bytes(kMenu)},
      {"ARTS/a.TK2", Bytes("Caf\x82 \xB0\xB1\xB2 <#COLR FF0000#>red\r\n"
                           "<#SELC ART:ARTS/menu.TK2#>back to the contents<#ENDS#>\r\n")},
      {"ARTS/bad.TK2", Bytes("<#JUST#>bits <#FTPE BITS#>in a block\r\n")},
  });
  // Bad links only give warnings, so the site as a whole must still succeed.
  ASSERT_TRUE(r.ok) << r.error;
  // Of the three documents in the archive, bad.TK2 gets no page because the reader would stop on
  // it. The contents page comes first.
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[0].file, "arts-menu.tk2.html");
  EXPECT_EQ(r.pages[1].file, "arts-a.tk2.html");
  EXPECT_EQ(r.pages[1].title, "Article A") << "the text of the first link to it";
  // One module comes from the key F1 and the other from a link. The refused ones must not appear
  // here.
  EXPECT_EQ(r.modules, (std::vector<std::string>{"nv-qh.it", "tune.xm"}));

  EXPECT_TRUE(Warned(r,
                     "ARTS/missing.TK2\" is left out: the reader stops there with "
                     "\"KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !\""));
  EXPECT_TRUE(Warned(r, "BITFONTS INSIDE JUSTIFICATION BLOCK !"));
  EXPECT_TRUE(Warned(r, "refuses the address file:///etc/passwd"));
  EXPECT_TRUE(Warned(r, "../up.xm"));
  EXPECT_TRUE(Warned(r, "gone.xm does not exist"));
  EXPECT_TRUE(Warned(r, "noise.xm is not a module the player can load"));
  EXPECT_TRUE(Warned(r, "huge.xm is empty or larger than the 64 MiB a module may have"));
  EXPECT_TRUE(Warned(r, "the key F2 plays nothing"));
  EXPECT_TRUE(Warned(r, "the key F3 plays nothing"));
  EXPECT_FALSE(Warned(r, "the key F1")) << "its tune is there";
  EXPECT_TRUE(Warned(r, "named like a file of the site"));
  EXPECT_TRUE(Warned(r, "setup button is left out: ARTS/cfgmnu.txt"));

  fs::path site = dir_.path() / "site";
  std::string menu = ReadText(site / "arts-menu.tk2.html");
  // Counts only the links that carry alt text straight after the address. The text layer's links
  // have none, so they are checked separately below.
  size_t toA = 0;
  for (size_t at = menu.find("href=\"arts-a.tk2.html\" alt="); at != std::string::npos;
       at = menu.find("href=\"arts-a.tk2.html\" alt=", at + 1))
    toA++;
  EXPECT_EQ(toA, 2u) << "both spellings lead to the one page";
  EXPECT_TRUE(Has(menu, "<a href=\"arts-a.tk2.html\">the same, in other letters</a>"))
      << "the text layer's links are real links";
  EXPECT_TRUE(Has(menu, "data-module=\"./tune.xm\""));
  EXPECT_TRUE(Has(menu, "href=\"#silent\" alt=\"silence\" title=\"silence\" data-silent=\"1\""));
  // The keys' tunes are separated by spaces, and a missing one leaves its place empty. Hence the
  // two spaces after F1's tune, which keep F2 and F3 in their positions.
  EXPECT_TRUE(Has(menu, "<body data-tunes=\"./nv-qh.it  \">")) << "F1's tune alone";
  // The quote after the name matches it only at the end of an attribute, so the words of the
  // link's text cannot upset the check.
  EXPECT_FALSE(Has(menu, "noise.xm\""));
  EXPECT_FALSE(Has(menu, "huge.xm\""));
  EXPECT_TRUE(Has(menu, "href=\"http://www.example.org\" alt=\"the web\""));
  EXPECT_TRUE(Has(menu, "href=\"mailto:ed@example.com\""));
  EXPECT_TRUE(Has(menu, "href=\"./tune.xm\" alt=\"a tune\""));
  EXPECT_FALSE(Has(menu, "file:"));
  EXPECT_FALSE(Has(menu, "missing"));
  // The search minds case, so the lower-case #silent address expected above does not count as a
  // match.
  EXPECT_FALSE(Has(menu, "SILENT")) << "the target itself is nowhere";
  EXPECT_FALSE(Has(menu, "CD_TRAY"));
  EXPECT_FALSE(Has(menu, "INDEX.html\""));
  EXPECT_TRUE(Has(menu,
                  "<img class=\"picture\" src=\"pictures/pages/arts-menu.tk2.png\" "
                  "width=\"640\" height=\"292\""));
  EXPECT_TRUE(Has(menu, "data-scroll=\"16\"")) << "the panel's line-down button";
  EXPECT_TRUE(
      Has(menu, "alt=\"quit: every page of the issue\" title=\"quit: every page of the issue\""));
  EXPECT_FALSE(Has(menu, "alt=\"the setup page\"")) << "no setup page in this issue";

  std::string a = ReadText(site / "arts-a.tk2.html");
  EXPECT_TRUE(Has(a,
                  "<h2>The text of this page</h2>\n"
                  "<pre>Caf\xC3\xA9 \xE2\x96\x91\xE2\x96\x92\xE2\x96\x93 red\n"
                  "<a href=\"arts-menu.tk2.html\">back to the contents</a></pre>"))
      << "the text without its tags, in UTF-8, its link a link";
  EXPECT_TRUE(Has(a, "href=\"arts-menu.tk2.html\""));
  // A module is copied byte for byte.
  EXPECT_EQ(ReadText(site / "tune.xm"), std::string(tune.begin(), tune.end()));
  for (const char* player :
       {"music/chiptune3.js", "music/chiptune3.worklet.js", "music/libopenmpt.worklet.js",
        "music/LICENSE", "music/LICENSE.libopenmpt", "tavrik.js"})
    EXPECT_TRUE(fs::is_regular_file(site / player)) << player;
  // Where the file system ignores case, INDEX.html and index.html are one file, so a copied module
  // would have overwritten the start page.
  EXPECT_TRUE(ReadText(site / "index.html").rfind("<!DOCTYPE html>", 0) == 0)
      << "a module never replaces the site's own files";
  std::string search = ReadText(site / "search-index.js");
  EXPECT_TRUE(Has(search, "{page:\"arts-a.tk2.html\",title:\"Article A\",text:\"Caf\xC3\xA9"));
  for (const char* file : {"tavrik.css", "search.js", "pictures/panel.png",
                           "pictures/pages/arts-a.tk2.png", "pictures/bars/arts-a.tk2.png"})
    EXPECT_TRUE(fs::is_regular_file(site / file)) << file;
  // Walks the whole site, so files added later are checked too. Pictures and XM modules are passed
  // over, because chance bytes in them could look like one of the strings.
  for (const auto& e : fs::recursive_directory_iterator(site)) {
    if (!e.is_regular_file() || e.path().extension() == ".png" || e.path().extension() == ".xm")
      continue;
    std::string text = ReadText(e.path());
    // Only addresses the browser would load by itself are barred. An ordinary link to a web
    // address is allowed, and the contents page has one.
    EXPECT_FALSE(Has(text, "src=\"http")) << e.path() << " fetches from outside";
    EXPECT_FALSE(Has(text, "@import")) << e.path();
    EXPECT_FALSE(Has(text, "url(")) << e.path();
    // The player and the page's script fetch the site's own modules and
    // pages (the browser test watches every request); nothing else does.
    bool fetches =
        e.path().parent_path().filename() == "music" || e.path().filename() == "tavrik.js";
    if (!fetches) { EXPECT_FALSE(Has(text, "fetch(")) << e.path(); }
  }
}

TEST_F(WebSite, AContentsPageThatCannotBeShownFailsTheWhole) {
  WebResult r = Write({{"ARTS/other.TK2", Bytes("x\r\n")}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "ARTS/menu.TK2: KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  // The failure must come before the start page is written, so no half-made site can be opened.
  EXPECT_FALSE(fs::exists(dir_.path() / "site" / "index.html"));

  // The other options remain from the Write above; only the archive's path changes, to a file that
  // is not there.
  options_.magazine = dir_.path() / "none.rs";
  r = Web_WriteSite(options_);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(Has(r.error, "none.rs: no such file")) << r.error;
}

TEST_F(WebSite, ThePanelsSetupButtonOpensTheSetupPage) {
  WebResult r = Write(
      {{"ARTS/menu.TK2", Bytes("contents\r\n")}, {"ARTS/cfgmnu.txt", Bytes("the setup page\r\n")}});
  ASSERT_TRUE(r.ok) << r.error;
  // The contents page has no links at all, so the second page can only have been reached through
  // the panel's button.
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[1].title, "the setup page");
  std::string menu = ReadText(dir_.path() / "site" / "arts-menu.tk2.html");
  EXPECT_TRUE(Has(menu, "href=\"arts-cfgmnu.txt.html\" alt=\"the setup page\""));
  // This issue brings no modules, so warnings about the keys are expected. Any other warning fails
  // the test, including the one about the setup button that the larger issue gives.
  for (const std::string& w : r.warnings)
    EXPECT_TRUE(Has(w, "plays nothing")) << "only the missing tunes are said: " << w;
  EXPECT_TRUE(Has(ReadText(dir_.path() / "site" / "arts-cfgmnu.txt.html"),
                  "<h2 class=\"line\">the setup page</h2>"))
      << "its first line is its title, the text layer's heading";
}

}  // namespace
