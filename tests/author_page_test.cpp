// The error page of author mode: the failure's texts laid out inside the
// screen however long they are, shown as they are and never read as tags.
#include "shell/author_page.h"

#include "document/document.h"
#include "support/document_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests judge the page by what the document parser makes of it, its runs and its stripped
// text, and don't compare the markup itself.
class AuthorPage : public DocumentWorldTest {
 protected:
  Document* ParsePage(const AuthorFailure& f) {
    // A test may parse more than one page, and doc_ is overwritten below, so the earlier document
    // has to go first. A Document pointer from a previous call must not be used after this.
    Destroy();
    std::string markup = AuthorPage_Markup(f);
    doc_ = new Document;
    return Document_ParseText(doc_, f.page.c_str(), reinterpret_cast<const uint8_t*>(markup.data()),
                              int32_t(markup.size()));
  }
  // The page's text as the export writes it.
  static std::string Shown(const Document* d) {
    // The buffer starts at the full text length, tags included, and is then cut to the count that
    // the stripping returns.
    std::string out(size_t(d->textLength), '\0');
    out.resize(
        size_t(Document_StripTags(d->text, d->textLength, reinterpret_cast<uint8_t*>(out.data()))));
    return out;
  }
};

TEST_F(AuthorPage, SaysWhatFailedWhereAndWhatToDo) {
  AuthorFailure f{"PNG - damaged file: PICS/gull.png ", "ARTS/keepers.TK2", "PICS/gull.png", 14,
                  ""};
  Document* d = ParsePage(f);
  std::string text = Shown(d);
  for (const char* line :
       {"  This page stops the reader\r\n", "  PNG - damaged file: PICS/gull.png \r\n",
        "  page    ARTS/keepers.TK2\r\n", "  file    PICS/gull.png\r\n",
        "  line    14 of ARTS/keepers.TK2\r\n", "the page is read again", "goes back."})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_STREQ(d->name, "ARTS/keepers.TK2") << "the page keeps the failed page's name";
  EXPECT_EQ(d->icons->next, nullptr) << "no picture that could fail in turn";
  for (uint32_t i = 0; i < d->runCount; i++) {
    EXPECT_NE(d->runs[i].font, nullptr) << "no bitmap text, which a justified row would refuse";
    EXPECT_EQ(d->runs[i].selected, 0) << "no link";
  }
}

TEST_F(AuthorPage, LeavesOutWhatIsNotKnown) {
  std::string text = Shown(ParsePage({"Alloc error !", "ARTS/a.TK2", "ARTS/a.TK2", 0, ""}));
  EXPECT_EQ(text.find("file    "), std::string::npos) << "the page's own file is not named twice";
  EXPECT_EQ(text.find("line    "), std::string::npos);
  text = Shown(ParsePage({"", "ARTS/a.TK2", "", 3, "ARTS/menu.TK2"}));
  EXPECT_NE(text.find("(a fatal error without a message)"), std::string::npos);
  EXPECT_NE(text.find("line    3 of ARTS/menu.TK2"), std::string::npos);
}

TEST_F(AuthorPage, LongTextsWrapInsideTheScreenAndOddBytesAreShownNotObeyed) {
  std::string name(255, 'n');  // no space to break at
  AuthorFailure f{"Load PNG Error - file: " + std::string(200, 'x') + " and more words to wrap",
                  "ARTS/" + std::string(120, 'p') + ".TK2", "PICS/<#COLR#>\r\n\x01" + name, 7, ""};
  Document* d = ParsePage(f);
  for (uint32_t i = 0; i < d->runCount; i++) {
    EXPECT_LE(d->runs[i].xEnd, 640) << "run " << i << ": " << d->runs[i].text;
    EXPECT_GE(d->runs[i].x, 0);
  }
  std::string text = Shown(d);
  // The carriage return, the line feed and the byte 1 each become one '?', which makes three
  // before the first 'n'. The byte 0xFA after '<' keeps "#COLR#" from being read as a tag.
  EXPECT_NE(text.find("PICS/<\xFA#COLR#>???nnn"), std::string::npos)
      << "a tag in a name is text, control bytes are '?'";
  size_t longest = 0;
  // A last line without a line break ends at the text's size, and the step of 2 then carries start
  // past it and ends the loop.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 2;
  }
  EXPECT_LE(longest, size_t(kAuthorPageColumns));
  // Nothing of the texts is lost in the wrapping.
  std::string joined;
  // Without breaks and spaces the wrapped pieces join up again wherever they were cut, which is
  // why the words expected below are run together.
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ') joined += c;
  EXPECT_NE(joined.find(std::string(200, 'x') + "andmorewordstowrap"), std::string::npos);
  EXPECT_NE(joined.find(std::string(255, 'n')), std::string::npos);
}

}  // namespace
