// The lines of a document's pieces, found again in its text: every run at
// the bytes it was cut from, pictures and links by the names the parse and
// the viewer take from them.
#include "document/document_lines.h"

#include "document/document.h"
#include "support/document_world.h"
#include "support/png_build.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

class DocumentLines : public DocumentWorldTest {
 protected:
  int32_t Line(const std::string& text, int32_t offset) {
    return offset < 0 ? -1
                      : Document_LineAt(reinterpret_cast<const uint8_t*>(text.data()),
                                        int32_t(text.size()), offset);
  }
};

TEST_F(DocumentLines, EveryRunStartsAtTheBytesItWasCutFrom) {
  const std::string file =
      "Title<#COLR FF0000#> red\r\n"    // 1: two runs
      "\r\n"                            // 2: the carriage return alone
      "\n"                              // 3: a bare line feed makes no run
      "<#FTPE BOLD#>\r\n"               // 4: a tag and the carriage return
      "a<#COLR 1\n2#>b\r\n"             // 5 and 6: a line feed inside a tag breaks nothing
      "<#SELC ART:x#>link<#ENDS#>\r\n"  // 7
      "<#Xnot a tag#>\r\n"              // 8: "<#X" is text
      "tail <#COLR 00FF00";             // 9: a tag without '>' takes the rest
  Document* d = Parse(file);
  struct Expected {
    const char* text;
    int32_t line;
  } runs[] = {
      {"Title", 1}, {" red", 1},           {"", 2},     {"", 4}, {"a", 5}, {"b", 6}, {"link", 7},
      {"", 7},      {"<#Xnot a tag#>", 8}, {"tail ", 9}};
  ASSERT_EQ(d->runCount, std::size(runs));
  for (uint32_t i = 0; i < d->runCount; i++) {
    const TextRun& r = d->runs[i];
    int32_t at = Document_RunOffset(d, int32_t(i));
    ASSERT_GE(at, 0) << "run " << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->text) + at, size_t(r.length)),
              std::string(r.text, size_t(r.length)))
        << "run " << i;
    EXPECT_EQ(std::string(r.text), runs[i].text) << "run " << i;
    EXPECT_EQ(Document_LineAt(d->text, d->textLength, at), runs[i].line) << "run " << i;
  }
  EXPECT_EQ(Document_RunOffset(d, int32_t(d->runCount)), -1);
  EXPECT_EQ(Document_RunOffset(d, -1), -1);
}

TEST_F(DocumentLines, PicturesAreFoundByTheNamesTheParseKeeps) {
  std::string longName(130, 'p');
  std::string file =
      "first line\r\n"
      "<#ICON PICS/a.png#>\r\n"
      "  <#ICON PICS/b.png*PICS/bh.png*ART:ARTS/x.TK2#>\r\n"
      "<#ICON " +
      longName +
      ".png#>\r\n"
      "<#SELC PICS/c.png#>not a picture<#ENDS#>\r\n";
  auto* text = reinterpret_cast<const uint8_t*>(file.data());
  auto length = int32_t(file.size());
  struct Case {
    std::string picture;
    int32_t line;  // -1: none
  } cases[] = {{"PICS/a.png", 2},       {"PICS/b.png", 3},
               {"PICS/bh.png", 3},      {longName.substr(0, 127), 4},
               {longName + ".png", -1}, {"ART:ARTS/x.TK2", -1},
               {"pics/a.png", -1},      {"PICS/c.png", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(Line(file, Document_FindIconTag(text, length, c.picture.c_str())), c.line)
        << c.picture;

  // Every name of the parse's icon list is found (a cut name loads no
  // picture, so that line stays out).
  std::vector<uint8_t> png = Png_FromRgb(1, 1, {9, 9, 9}, {PNG_COLOR_TYPE_RGB, 8});
  file.erase(file.find("<#ICON " + longName), longName.size() + 15);
  Document* d = Parse(file, {{"PICS/a.png", png}, {"PICS/b.png", png}, {"PICS/bh.png", png}});
  int n = 0;
  for (const IconEntry* e = d->icons; e->next; e = e->next, n++) {
    EXPECT_GE(Document_FindIconTag(d->text, d->textLength, e->picture), 0) << e->picture;
    if (e->hoverPicture) {
      EXPECT_GE(Document_FindIconTag(d->text, d->textLength, e->hoverPicture), 0);
    }
  }
  EXPECT_EQ(n, 2);
}

TEST_F(DocumentLines, LinksToADocumentAreFoundAsTheViewerOpensThem) {
  std::string longName = "ARTS/" + std::string(300, 'n');
  std::string file =
      "<#SELC ART:ARTS/a.TK2#>a<#ENDS#>\r\n"
      "<#SELC art:ARTS/b.TK2#>b<#ENDS#>\r\n"
      "<#ICON PICS/c.png*PICS/ch.png*ART:ARTS/c.TK2#>\r\n"
      "<#SELC URL:ARTS/d.TK2#>d<#ENDS#>\r\n"
      "<#SELC ART:" +
      longName +
      "#>long<#ENDS#>\r\n"
      "<#SELC ART:ARTS/e.TK2#>e\r\n"
      "and on<#ENDS#>\r\n";
  auto* text = reinterpret_cast<const uint8_t*>(file.data());
  auto length = int32_t(file.size());
  struct Case {
    std::string name;
    int32_t line;
  } cases[] = {
      {"ARTS/a.TK2", 1},  {"ARTS/b.TK2", 2},
      {"ARTS/c.TK2", 3},  {"ARTS/d.TK2", -1},
      {"ARTS/A.TK2", -1}, {longName.substr(0, 255), 5},  // an open cuts the name at 255 bytes
      {"ARTS/e.TK2", 6},  {"PICS/ch.png", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(Line(file, Document_FindLinkTo(text, length, c.name.c_str())), c.line) << c.name;
}

TEST(DocumentLineAt, CountsLineFeedsBeforeTheOffset) {
  const std::string t = "a\nb\r\n\nc";
  auto* p = reinterpret_cast<const uint8_t*>(t.data());
  auto n = int32_t(t.size());
  EXPECT_EQ(Document_LineAt(p, n, 0), 1);
  EXPECT_EQ(Document_LineAt(p, n, 1), 1) << "the line feed belongs to its line";
  EXPECT_EQ(Document_LineAt(p, n, 2), 2);
  EXPECT_EQ(Document_LineAt(p, n, 6), 4);
  EXPECT_EQ(Document_LineAt(p, n, 100), 4) << "never past the text";
}

}  // namespace
