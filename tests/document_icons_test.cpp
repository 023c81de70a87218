// ICON tags: the placed entries and their forms, the limits of their names
// and target, a value with one '*', and the preload into the picture cache.
#include "document/document.h"

#include "fonts/page_canvas.h"
#include "platform/text.h"
#include "resources/picture_cache.h"
#include "support/document_world.h"
#include "support/fatal_catch.h"
#include "support/png_build.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

// A solid grey picture: 0x80 fills all three channels, three bytes a pixel, so tests can tell
// pictures apart by size but not by colour.
std::vector<uint8_t> Png(int width, int height) {
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 0x80);
  return Png_FromRgb(width, height, rgb, {PNG_COLOR_TYPE_RGB, 8});
}

// Sizes grow with the position in names: the first picture is 2 by 3, the second 3 by 4, so the
// dimensions of a cached record show which entry it was loaded from.
std::vector<ResPackEntry> Pictures(const std::vector<std::string>& names) {
  std::vector<ResPackEntry> entries;
  int size = 2;
  for (const std::string& n : names) entries.push_back({n, Png(size, size + 1)}), size++;
  return entries;
}

// The walk goes on to the null link, so the empty last entry is counted too: a document with three
// ICON tags gives four.
std::vector<const IconEntry*> Entries(const Document* d) {
  std::vector<const IconEntry*> v;
  for (const IconEntry* e = d->icons; e; e = e->next) v.push_back(e);
  return v;
}

// The records of the cache from the one of first, the name loaded first,
// to the end: all of them.
int CachedCount(const std::string& first) {
  // The closing record, whose next is null, is not counted. Started from a name loaded later, the
  // count would miss the records before it.
  int n = 0;
  for (CachedPicture* c = CacheFind(first.c_str()); c->next; c = c->next) n++;
  return n;
}

class DocumentIcons : public DocumentWorldTest {};

TEST_F(DocumentIcons, PlacesPicturesAtThePenWithoutTakingRoom) {
  // The default font gives the first line a height of 16, and FTSZ sets 24 from the second line
  // on. The three tags name p.png three times and h.png twice, which must still end as two cache
  // records.
  Document* d = Parse(
      "ab<#ICON p.png#>cd\r\n"
      "<#FTSZ 8, 24#>x<#ICON p.png*h.png*ART:next.TK2#>\r\n"
      "<#ICON p.png*h.png*#>\r\n",
      Pictures({"p.png", "h.png"}));
  auto e = Entries(d);
  ASSERT_EQ(e.size(), 4u) << "three pictures and the empty last entry";

  EXPECT_EQ(e[0]->x, Width(g_textFont, "ab"));
  EXPECT_EQ(e[0]->y, 0);
  EXPECT_EQ(e[0]->lineHeight, 16);
  EXPECT_STREQ(e[0]->picture, "p.png");
  EXPECT_EQ(e[0]->hoverPicture, nullptr);
  EXPECT_EQ(e[0]->target, nullptr);
  ASSERT_GE(d->runCount, 2u);
  EXPECT_EQ(d->runs[1].x, e[0]->x) << "text after the tag goes on at the same x";

  EXPECT_EQ(e[1]->y, 16);
  EXPECT_EQ(e[1]->lineHeight, 24);
  // Measured in the run's own font, since FTSZ has replaced g_textFont by then.
  EXPECT_EQ(e[1]->x, Width(d->runs[2].font, "x"));
  EXPECT_STREQ(e[1]->picture, "p.png");
  ASSERT_NE(e[1]->hoverPicture, nullptr);
  EXPECT_STREQ(e[1]->hoverPicture, "h.png");
  ASSERT_NE(e[1]->target, nullptr);
  EXPECT_STREQ(e[1]->target, "ART:next.TK2");

  // 16 for the first line plus 24 for the second.
  EXPECT_EQ(e[2]->y, 40) << "the picture does not change the line height";
  EXPECT_EQ(e[2]->x, 0);
  ASSERT_NE(e[2]->target, nullptr) << "present whenever the hover picture is";
  EXPECT_STREQ(e[2]->target, "");

  EXPECT_EQ(e[3]->next, nullptr);
  EXPECT_EQ(e[3]->picture, nullptr);

  // Each name is loaded once, picture and hover picture alike.
  EXPECT_EQ(CachedCount("p.png"), 2);
  // A non-null next marks a real record; the tests here use it as the sign that a name was found.
  CachedPicture* p = CacheFind("p.png");
  ASSERT_NE(p->next, nullptr);
  EXPECT_EQ(p->width, 2);
  EXPECT_EQ(p->height, 3);
  EXPECT_NE(CacheFind("h.png")->next, nullptr);
}

// The '*' in "tail*more" lies outside the tag, so it must not serve as the missing second
// separator. The target comes out empty rather than null, and the later "#>" stays in the run as
// plain text.
TEST_F(DocumentIcons, SingleStarEndsTheHoverNameAtTheTag) {
  // The hover name would otherwise run on to the next '*' in the text.
  Document* d = Parse("<#ICON p.png*h.png#>tail*more#> x\r\n", Pictures({"p.png", "h.png"}));
  auto e = Entries(d);
  ASSERT_EQ(e.size(), 2u);
  ASSERT_NE(e[0]->hoverPicture, nullptr);
  EXPECT_STREQ(e[0]->hoverPicture, "h.png");
  ASSERT_NE(e[0]->target, nullptr);
  EXPECT_STREQ(e[0]->target, "");
  ASSERT_EQ(d->runCount, 1u);
  EXPECT_EQ(std::string(d->runs[0].text), "tail*more#> x");
}

// An ICON value ends at the first '>', so "ART:a>b" gives "ART:a". Only the first two '*'
// separate: a third belongs to the target, as in "ART:a*b". A '*' with nothing after it gives an
// empty hover name, not a null one.
TEST_F(DocumentIcons, ValuesStayInsideTheirTag) {
  struct Case {
    const char* tag;
    const char* picture;
    const char* hover;  // null: no hover picture
    const char* target;
  } cases[] = {
      {"<#ICON p.png*#>", "p.png", "", ""},
      {"<#ICON p.png**ART:x#>", "p.png", "", "ART:x"},
      {"<#ICON p.png*h.png*ART:a>b#>", "p.png", "h.png", "ART:a"},
      {"<#ICON p.png*h.png*ART:a*b#>", "p.png", "h.png", "ART:a*b"},
  };
  for (const Case& c : cases) {
    std::vector<ResPackEntry> pictures = Pictures({"p.png", "h.png"});
    // The entries are complete before any picture is loaded, so the list can still be checked
    // through doc_ when the loader ends in a fatal error.
    auto fatal = CatchFatal([&] { Parse(std::string(c.tag) + "\r\n", pictures); });
    ASSERT_NE(doc_, nullptr);
    const IconEntry* e = doc_->icons;
    ASSERT_NE(e->next, nullptr) << c.tag;
    EXPECT_STREQ(e->picture, c.picture) << c.tag;
    ASSERT_NE(e->hoverPicture, nullptr) << c.tag;
    EXPECT_STREQ(e->hoverPicture, c.hover) << c.tag;
    EXPECT_STREQ(e->target, c.target) << c.tag;
    // An empty hover name has no extension to load by.
    if (*c.hover == 0) {
      EXPECT_EQ(fatal.value_or(""), "File has no eXtension !") << c.tag;
    } else {
      EXPECT_FALSE(fatal.has_value()) << c.tag << ": " << fatal.value_or("");
    }
    // Without emptying the cache, a later case could be served pictures loaded by an earlier one.
    Destroy();
    FreePictureCache();
  }
}

// These are the longest values kept whole: 123 + 4 = 127 bytes for a name, 255 for the target. The
// odd 'u' is byte 256, so it shows that the cut falls at the end. Picture and hover picture share
// one name and so one cache record.
TEST_F(DocumentIcons, NamesAndTargetAreCutAtTheirBuffers) {
  std::string name127 = std::string(123, 'p') + ".png";  // 127 bytes
  std::string target255(255, 't');
  Document* d =
      Parse("<#ICON " + name127 + "*" + name127 + "*" + target255 + "u#>\r\n", Pictures({name127}));
  const IconEntry* e = d->icons;
  EXPECT_EQ(std::string(e->picture), name127);
  EXPECT_EQ(std::string(e->hoverPicture), name127);
  EXPECT_EQ(std::string(e->target), target255) << "256 bytes cut to 255";
  EXPECT_EQ(CachedCount(name127), 1);
}

TEST_F(DocumentIcons, OverlongPictureNameIsCutAndTheCutNameIsLoaded) {
  // 128 bytes cut to 127 lose the last letter of the extension.
  std::string name128 = std::string(124, 'p') + ".png";
  // The cut name ends in ".pn" and is not in the archive either, yet the error is about the
  // format: the extension is judged before a missing file is reported.
  auto fatal = CatchFatal([&] { Parse("<#ICON " + name128 + "#>\r\n", Pictures({name128})); });
  EXPECT_EQ(fatal.value_or(""), "Unsupported PIC format !");
  ASSERT_NE(doc_, nullptr);
  EXPECT_EQ(std::string(doc_->icons->picture), name128.substr(0, 127));
}

// Cutting the hover name must not move the start of the target: "x" is still read from after the
// second '*', not from the bytes that were cut off.
TEST_F(DocumentIcons, OverlongHoverNameIsCutToo) {
  std::string name128 = std::string(124, 'h') + ".png";
  auto fatal =
      CatchFatal([&] { Parse("<#ICON p.png*" + name128 + "*x#>\r\n", Pictures({"p.png"})); });
  EXPECT_EQ(fatal.value_or(""), "Unsupported PIC format !");
  ASSERT_NE(doc_, nullptr);
  EXPECT_EQ(std::string(doc_->icons->hoverPicture), name128.substr(0, 127));
  EXPECT_STREQ(doc_->icons->target, "x");
  EXPECT_NE(CacheFind("p.png")->next, nullptr) << "the picture is loaded before its hover picture";
}

// The archive has no such picture, but the run for "x" already exists when the loader fails.
TEST_F(DocumentIcons, MissingPictureIsFatalInTheLoader) {
  auto fatal = CatchFatal([&] { Parse("<#ICON none.png#>x\r\n"); });
  EXPECT_EQ(fatal.value_or(""), "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  ASSERT_NE(doc_, nullptr);
  EXPECT_EQ(doc_->runCount, 1u) << "the pictures come after the layout";
}

TEST_F(DocumentIcons, PictureCachedByAnEarlierDocumentIsNotLoadedAgain) {
  Parse("<#ICON p.png#>\r\n", Pictures({"p.png"}));
  CachedPicture* first = CacheFind("p.png");
  ASSERT_NE(first->next, nullptr);
  // The archive no longer has it: only the cache can serve it now.
  Document* d = Parse("<#ICON p.png#><#ICON P.PNG*p.png*#>\r\n", Pictures({"P.PNG"}));
  // The same record, not an equal one: the second parse neither reloads nor replaces it. P.PNG is
  // loaded beside it, which makes two, while the hover name p.png is served from the cache.
  EXPECT_EQ(CacheFind("p.png"), first);
  EXPECT_EQ(CachedCount("p.png"), 2) << "names differing in case are two records";
  EXPECT_EQ(Entries(d).size(), 3u);
}

}  // namespace
