// The linter works from its own walk of a document; the reader's parser must
// lay every input out the same way, run for run and picture for picture, or
// the linter would point at rows, fonts and links the reader does not make.
#include "lint/lint_fonts.h"
#include "lint/lint_markup.h"

#include "document/document.h"
#include "support/document_world.h"
#include "support/fatal_catch.h"
#include "support/gif_build.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Six indices for 3 x 2 pixels, and a palette of two colours at three bytes each.
std::vector<uint8_t> SmallGif() {
  GiflibImage image;
  image.width = 3;
  image.height = 2;
  image.palette = {0, 0, 0, 90, 90, 90};
  image.indices = {1, 1, 1, 1, 0, 1};
  return Giflib_Encode(image);
}

// Each comparison lays the same bytes out twice, once through Parse into doc_ and once through
// Lint_ReadDocument, then walks both results side by side.
class LintLayout : public DocumentWorldTest {
 protected:
  // Lays markup out with the parser and with the linter and compares them.
  void Compare(const std::string& markup) {
    // The archive holds these two names only, so markup naming another picture takes the fatal
    // path below.
    std::vector<ResPackEntry> pictures = {{"a.gif", SmallGif()}, {"b.gif", SmallGif()}};
    Document* d = nullptr;
    // A picture the archive lacks ends the parse after the layout, which
    // the document keeps.
    CatchFatal([&] { d = Parse(markup, pictures); });
    // When a fatal error cuts Parse short, the assignment inside the lambda does not happen; doc_
    // still gives the document.
    d = doc_;
    ASSERT_NE(d, nullptr);

    LintDocument lint;
    Lint_ReadDocument(std::vector<uint8_t>(markup.begin(), markup.end()), &fonts_, &lint);
    // An ASSERT, since the loop indexes both run arrays with the same i and must not start with
    // different counts.
    ASSERT_EQ(lint.runs.size(), size_t(d->runCount));
    for (size_t i = 0; i < lint.runs.size(); i++) {
      const LintRun& l = lint.runs[i];
      const TextRun& r = d->runs[i];
      SCOPED_TRACE("run " + std::to_string(i));
      // A run that ends its line has one last byte that the parser does not keep in its text, so
      // the linter's range is shortened by one before the two are compared.
      int32_t drawn = l.endsLine ? l.end - 1 : l.end;
      std::string bytes(reinterpret_cast<const char*>(lint.text.data()) + l.start,
                        size_t(drawn - l.start));
      // The parser's text stops at a zero byte while the linter's range goes on. Cutting at the
      // first '\0' makes them comparable; without one, find gives npos and substr keeps the whole
      // string.
      EXPECT_EQ(std::string(r.text, size_t(r.length)), bytes.substr(0, bytes.find('\0')));
      EXPECT_EQ(r.endsLine, l.endsLine ? 1 : 0);
      EXPECT_EQ(r.x, l.x);
      EXPECT_EQ(r.y, l.y);
      EXPECT_EQ(r.xEnd, l.xEnd);
      EXPECT_EQ(r.height, l.height);
      EXPECT_EQ(r.red, l.red);
      EXPECT_EQ(r.green, l.green);
      EXPECT_EQ(r.blue, l.blue);
      EXPECT_EQ(r.font == nullptr, l.bitmap);
      EXPECT_EQ(r.justified, l.justified ? 1 : 0);
      // A negative link index means the run belongs to no link, so it must not be used as an
      // index.
      EXPECT_EQ(r.selected, l.link >= 0 ? 1 : 0);
      if (r.selected && l.link >= 0) {
        EXPECT_EQ(std::string(r.target), lint.links[size_t(l.link)].target);
      }
    }
    size_t icon = 0;
    // The list ends with an entry whose next is null. That entry is not a picture, so the loop
    // stops before it and icon ends as the number of real ones.
    for (const IconEntry* e = d->icons; e->next; e = e->next, icon++) {
      SCOPED_TRACE("icon " + std::to_string(icon));
      ASSERT_LT(icon, lint.icons.size());
      const LintIcon& l = lint.icons[icon];
      EXPECT_EQ(e->x, l.x);
      EXPECT_EQ(e->y, l.y);
      EXPECT_EQ(std::string(e->picture), l.picture);
      EXPECT_EQ(e->hoverPicture != nullptr, l.hasHover);
      // The target is compared for pictures with a hover picture, the case in which the linter's
      // link index is used.
      if (e->hoverPicture && l.hasHover) {
        EXPECT_EQ(std::string(e->hoverPicture), l.hover);
        EXPECT_EQ(std::string(e->target), lint.links[size_t(l.link)].target);
      }
    }
    EXPECT_EQ(icon, lint.icons.size());
  }

  LintFonts fonts_;
};

// Small inputs for the places where two walks could drift apart: unclosed or half-closed tags,
// unknown names, zero, negative and huge heights, links over several lines, stray carriage returns
// and bare line feeds.
const char* const kDocuments[] = {
    "Hi <#COLR FF0000#>red\r\n",
    "a<#FTSZ 10, 30#>b\r\nc\r\n",
    "<#FTNM Arial#>arial <#FTNM Courier New#>courier<#FTSZ 12, 20#>big\r\n",
    "<#FTPE NORM#>n<#FTPE ITAL#>i<#FTPE BITS#>bits<#FTPE what#>still<#FTSZ 9, 18#>text\r\n",
    "<#SELC ART:ARTS/x.TK2#>one\r\ntwo<#COLR 00FF00#>\r\nthree<#ENDS#> after\r\n",
    "<#SELC ART:a>b#> short <#SELC#>x<#ENDS#>\r\n",
    "<#JUST#>just <#FTPE BITS#>bits<#JEND#> not\r\n",
    "x<#ICON a.gif#>y<#ICON a.gif*b.gif*ART:z#>\r\n<#ICON a.gif*b.gif#>\r\n",
    "<#FTSZ 8, 0#>zero\r\nhigh\r\n<#FTSZ 8, -3#>up\r\nup\r\n",
    "<#FTSZ 8, 5000#>too big\r\n",
    "<#COLR 12\r\nrest <#ENDS#>\r\n",
    "tab\there\rcr<#COLR ABCDEF0123#>\r\nbare\nlast",
    "<#COLOUR 1#><#colr 2#><#COLR>FF<#FTSZ>9, 9\r\n",
    "<#FTNM Arial>Hello #1<#FTPE>BOLD\r\n",
};

TEST_F(LintLayout, SameRunsAndPicturesAsTheParser) {
  for (const char* markup : kDocuments) {
    SCOPED_TRACE(markup);
    Compare(markup);
  }
  // The explicit length 24 keeps the two zero bytes; built from the literal alone, the string
  // would end after "zero".
  Compare(std::string("zero\0byte<#COLR 1#>x\0y\r\n", 24));
  // Values longer than the reader keeps must be cut alike on both sides: a target of 704 bytes,
  // then picture names of 200 and a picture target of 300, then a face name of 50.
  Compare("<#SELC URL:" + std::string(700, 'u') + "#>long<#ENDS#>\r\n");
  Compare("<#ICON " + std::string(200, 'p') + "*" + std::string(200, 'h') + "*" +
          std::string(300, 't') + "#>\r\n");
  Compare("<#FTNM " + std::string(50, 'F') + "#>face\r\n");
}

// Runs the comparison on the files lying directly in the corpus folder; subfolders are not
// descended into.
TEST_F(LintLayout, SameRunsAsTheParserOnTheFuzzCorpus) {
  const char* source = std::getenv("TAVRIK_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "TAVRIK_SOURCE_DIR names the checkout";
  std::filesystem::path corpus = std::filesystem::path(source) / "fuzz/corpus/document";
  int documents = 0;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(file.path(), std::ios::binary);
    std::string markup((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(file.path().filename().string());
    Compare(markup);
    documents++;
  }
  // Without this check, an empty corpus folder would let the test pass with nothing compared.
  EXPECT_GT(documents, 0);
}

}  // namespace
