// The search index: folding in several code pages, a document's text as the
// export writes it, each line's row as the parse lays it out, the query
// with its hits and excerpts.
#include "document/search_index.h"

#include "document/document.h"
#include "platform/text.h"
#include "support/document_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Fold(const std::u32string& typed) { return Search_FoldQuery(typed); }

std::vector<uint8_t> Raw(const std::string& s) { return {s.begin(), s.end()}; }

// The byte vector ends with this helper, so the tests may use only what the returned document
// holds itself: plain is a string of its own, and the lines are offsets into it.
SearchDocument Read(const std::string& markup, const std::string& name = "ARTS/a.TK2") {
  SearchDocument doc;
  std::vector<uint8_t> bytes = Raw(markup);
  Search_ReadDocument(name, bytes.data(), int32_t(bytes.size()), 16, &doc);
  return doc;
}

// A line's start and length count bytes of plain, where the tags are already gone, not bytes of
// the markup. Cutting the markup with them would give the wrong text as soon as a tag came
// earlier.
std::string LineText(const SearchDocument& doc, size_t i) {
  return doc.plain.substr(size_t(doc.lines[i].start), size_t(doc.lines[i].length));
}

TEST(SearchFold, CaseAndAccentsFoldInEachCodePage) {
  struct Case {
    int32_t codePage;
    std::string bytes;  // as the magazine stores them
    std::u32string typed;
    std::string folded;
  };
  // A hex escape swallows all the hex digits that follow it, so strings such as "Stra\xe1" "e" are
  // split: joined, the e would become part of the escape. The entries with a and b letters after
  // an escape are split for the same reason.
  const Case cases[] = {
      {437, "Caf\x82", U"cafe", "cafe"},     // é
      {850, "CAF\x90", U"café", "cafe"},     // É
      {850, "\xb7\xb5\xb6", U"aaa", "aaa"},  // À Á Â, only in 850
      {437,
       "Stra\xe1"
       "e",
       U"STRASSE", "strasse"},  // ß as ss
      {852,
       "\x9d\xa2"
       "d\xab",
       U"Łódź", "lodz"},                                       // Ł ó ź
      {852, "\xb7\xd8", U"ěě", "ee"},                          // Ě ě
      {866, "\x8f\xe0\xa8\xa2\xa5\xe2", U"ПРИВЕТ", "привет"},  // Привет
      {866, "\xf0\xf1", U"ее", "ее"},                          // Ё ё as е
      {737, "\xe1\xe2", U"ΆΈ", "αε"},                          // ά έ
      {737, "\x91\xaa", U"σς", "σσ"},                          // Σ ς
      {857, "\x98\x8d", U"ii", "ii"},                          // İ ı
  };
  // The stored bytes and the typed text take different routes, one through the code page's table
  // and one from Unicode, and have to meet in the same folded string. If only one of them changed,
  // a word could no longer be found by typing it.
  for (const Case& c : cases) {
    SearchFold fold;
    Search_MakeFold(c.codePage, &fold);
    std::string folded;
    Search_FoldBytes(fold, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                     int32_t(c.bytes.size()), &folded, nullptr);
    EXPECT_EQ(folded, c.folded) << "code page " << c.codePage << ": " << c.bytes;
    EXPECT_EQ(Fold(c.typed), c.folded) << "typed, code page " << c.codePage;
  }
}

TEST(SearchFold, OneByteFoldsDifferentlyByCodePage) {
  // 0x85 is à in 437 and 850 but ů in 852: "a" finds it in one, "u" in the other.
  SearchFold f437, f852;
  Search_MakeFold(437, &f437);
  Search_MakeFold(852, &f852);
  // A table entry is a string, not a character, because one byte can fold to two letters: 0xE1 in
  // code page 437 gives "ss".
  EXPECT_EQ(f437.bytes[0x85], "a");
  EXPECT_EQ(f852.bytes[0x85], "u");
}

TEST(SearchFold, WhiteSpaceRunsBecomeOneSpaceWithTheirOffsets) {
  SearchFold fold;
  Search_MakeFold(437, &fold);
  // The bytes are a at 0, white space at 1 to 4, B at 5 and ß at 6. The run becomes one space that
  // keeps the offset of its first byte, 1, and the two letters of "ss" both point back to 6. The
  // map therefore has one entry for a folded byte, here five, and leads from a hit back to the
  // stored text.
  std::string bytes = "a \t  B\xe1";
  std::string out;
  std::vector<int32_t> map;
  Search_FoldBytes(fold, reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()),
                   &out, &map);
  EXPECT_EQ(out, "a bss");
  EXPECT_EQ(map, (std::vector<int32_t>{0, 1, 5, 6, 6}));
  EXPECT_EQ(Fold(U"a   b"), "a b");
  // A query of blanks folds to a space, which would match between any two words, so it has to
  // count as having no text. A leading blank before a letter does not spoil the query.
  EXPECT_FALSE(Search_QueryHasText(Fold(U"   ")));
  EXPECT_TRUE(Search_QueryHasText(Fold(U" x")));
}

TEST(SearchDocumentText, PlainTextIsWhatTheExportWrites) {
  const std::string texts[] = {
      "Hi <#COLR FF0000#>red\r\nnext\r\n",
      "<#SELC ART:ARTS/x.TK2#>a link<#ENDS#> after\r\n",
      "a <#> b <#XYZW#> c\r\n",                            // constructs the parser shows as text
      "open <#COLR 00FF00\r\nstill in the tag#> out\r\n",  // a tag across a line end
      "the end <#FTSZ 8, 16",                              // one without "#>" takes the rest
      "",
  };
  for (const std::string& t : texts) {
    SearchDocument doc = Read(t);
    // The expected text is stripped from the markup with two line ends added, while Read gets the
    // markup without them. The reader must therefore give the same result as if they were there,
    // also for the empty text and for a tag that is never closed.
    std::string loaded = t + "\n\n";
    std::vector<uint8_t> out(loaded.size());
    int32_t kept = Document_StripTags(reinterpret_cast<const uint8_t*>(loaded.data()),
                                      int32_t(loaded.size()), out.data());
    // Only the first kept bytes of out are output; the buffer has the size of the input and the
    // rest of it is filler.
    EXPECT_EQ(doc.plain, std::string(out.begin(), out.begin() + kept)) << t;
  }
}

TEST(SearchDocumentText, TitleIsTheFirstLineOfText) {
  // The blank first line is passed over, the tag is dropped and the spaces around the words are
  // trimmed. A document with no text at all has an empty title.
  EXPECT_EQ(Read("\r\n  <#COLR FFFF00#>  The keepers  \r\nbody\r\n").title, "The keepers");
  EXPECT_EQ(Read("<#JUST#>\r\n\r\n").title, "");
  SearchDocument doc = Read("one\r\n\r\n  \r\nfour <#ENDS#>x\r\n");
  ASSERT_EQ(doc.lines.size(), 2u) << "lines of white space alone are left out";
  EXPECT_EQ(LineText(doc, 0), "one");
  EXPECT_EQ(doc.lines[0].number, 1);
  EXPECT_EQ(LineText(doc, 1), "four x");
  EXPECT_EQ(doc.lines[1].number, 4);
}

TEST(SearchDocumentText, PictureNamesAreTheIconsPicturesAndHovers) {
  // The second tag holds a picture, a hover picture and a link, parted by asterisks. The link
  // names a document, so it must not appear among the pictures, and the names come in the order of
  // the markup.
  std::string t = "<#ICON PICS/a.png#> <#ICON PICS/b.gif*PICS/c.gif*ART:ARTS/x.TK2#>";
  EXPECT_EQ(Search_PictureNames(reinterpret_cast<const uint8_t*>(t.data()), int32_t(t.size())),
            (std::vector<std::string>{"PICS/a.png", "PICS/b.gif", "PICS/c.gif"}));
}

class SearchRows : public DocumentWorldTest {};

// The text of the row the viewer shows first at topRow: its runs side by side.
std::string RowText(Document* doc, int32_t topRow) {
  Document_SetTopRow(doc, topRow);
  int32_t first = FindFirstVisibleRun(doc);
  // The placeholder is not part of any line in these tests, so a row without a run fails the
  // caller's search and shows up in its message.
  if (first < 0 || uint32_t(first) >= doc->runCount) return "<none>";
  std::string s;
  for (uint32_t i = uint32_t(first), end = Document_RowEnd(doc, i); i < end; i++)
    s += doc->runs[i].text;
  return s;
}

TEST_F(SearchRows, EachLineIsOnTheRowThatItsRowNumberShowsFirst) {
  const std::string texts[] = {
      "first\r\nsecond\r\nthird\r\n",
      // A line of tags alone makes a row; one without a carriage return does not.
      "<#JUST#>\r\ntext\r\n<#JEND#>\nmore <#COLR FF0000#>red\r\nlast\r\n",
      // Heights that change, the bitmap font's, and one of 0 that keeps two
      // lines on one row.
      "<#FTSZ 8, 30#>tall\r\n<#FTPE BITS#>bits\r\n<#FTSZ 8, 0#>flat\r\nsame row\r\n"
      "<#FTSZ 8, 16#>after\r\n",
      // The first line yields no run: rows start counting at a change of y.
      "<#COLR FF0000#>\nred\r\nnext\r\n",
      // A tag whose value holds a line end.
      "a<#COLR 00FF00\r\n#>b\r\nc\r\n",
  };
  for (const std::string& t : texts) {
    Document* doc = Parse(t);
    SearchDocument read = Read(t);
    // Without a line the loop below would check nothing and the test would pass.
    ASSERT_FALSE(read.lines.empty()) << t;
    for (size_t i = 0; i < read.lines.size(); i++) {
      std::string line = LineText(read, i);
      std::string row = RowText(doc, read.lines[i].row);
      // The row is searched for the line, not compared with it, since one row can show more than
      // one line: at height 0 "flat" and "same row" share a row.
      EXPECT_NE(row.find(line), std::string::npos)
          << "line \"" << line << "\" at row " << read.lines[i].row << " shows \"" << row
          << "\" in: " << t;
    }
  }
}

class SearchQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    // The code page has to be set before documents are added, as their bytes are folded by it:
    // 0x82 and 0x90 are é and É in 850. The order of adding gives the document numbers the tests
    // use, 0 for one.TK2 and 1 for two.TK2.
    SearchIndex_Begin(&index_, 850);
    Add("ARTS/one.TK2", "The Harbour\r\nA caf\x82 by the <#COLR FF0000#>harbour\r\nNothing\r\n");
    Add("ARTS/two.TK2", "Second page\r\nCAF\x90 NOIR, caf\x82 au lait\r\nHarbour lights\r\n");
  }
  void Add(const std::string& name, const std::string& text) {
    SearchDocument doc = Read(text, name);
    SearchIndex_Add(&index_, std::move(doc));
  }
  std::vector<SearchHit> Find(const std::u32string& typed, size_t max = 100) {
    std::vector<SearchHit> hits;
    // The return value goes to total_ because it can exceed the number of hits handed back. The
    // next Find overwrites it.
    total_ = SearchIndex_Find(index_, Fold(typed), max, &hits);
    return hits;
  }
  // A hit is resolved in steps: document indexes the index's documents, line indexes that
  // document's lines and is not the line number, and start counts from the beginning of the line.
  // Leaving out l.start would be right only for a line at the start of plain.
  std::string HitText(const SearchHit& h) {
    const SearchDocument& d = index_.documents[size_t(h.document)];
    const SearchLine& l = d.lines[size_t(h.line)];
    return d.plain.substr(size_t(l.start + h.start), size_t(h.length));
  }
  SearchIndex index_;
  int32_t total_ = 0;
};

TEST_F(SearchQuery, TypingNarrowsTheHits) {
  // "c" is found in three lines, "caf" in two. The line with both CAFÉ and café gives one hit, not
  // two.
  std::vector<SearchHit> c = Find(U"c");
  std::vector<SearchHit> caf = Find(U"caf");
  std::vector<SearchHit> cafe = Find(U"café n");
  EXPECT_GT(c.size(), caf.size());
  ASSERT_EQ(caf.size(), 2u) << "one hit a line, in the index's order";
  EXPECT_EQ(caf[0].document, 0);
  EXPECT_EQ(caf[1].document, 1);
  ASSERT_EQ(cafe.size(), 1u);
  EXPECT_EQ(HitText(cafe[0]), "CAF\x90 N") << "the hit's own bytes, accent and case kept";
  // The folded line reads "cafe noir, cafe au lait". The words are matched as one piece of text,
  // so the comma and the second cafe between noir and au prevent a hit.
  EXPECT_TRUE(Find(U"cafe noir au").empty());
}

TEST_F(SearchQuery, HitsGiveTheirLineAndRowAndACountBeyondTheMaximum) {
  std::vector<SearchHit> hits = Find(U"harbour", 2);
  // Three lines hold the word, but only two hits were asked for: the maximum limits the list, not
  // the count.
  EXPECT_EQ(total_, 3);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(HitText(hits[0]), "Harbour");
  const SearchLine& second = index_.documents[0].lines[size_t(hits[1].line)];
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(second.row, 1);
  EXPECT_EQ(HitText(hits[1]), "harbour") << "the tag before it is not in the text";
  EXPECT_TRUE(Find(U"  ").empty());
  EXPECT_EQ(total_, 0);
}

TEST_F(SearchQuery, DocumentsAreFoundByTheArchivesNameRule) {
  EXPECT_EQ(SearchIndex_FindDocument(index_, "arts/TWO.tk2"), 1);
  EXPECT_EQ(SearchIndex_FindDocument(index_, "ARTS/three.TK2"), -1);
}

TEST(SearchExcerpt, WholeWordsAroundTheHit) {
  std::string line = "the quick brown fox jumps over the lazy dog";
  int32_t from = 0, to = 0;
  int32_t at = int32_t(line.find("fox"));
  Search_Excerpt(line, at, 3, 100, &from, &to);
  EXPECT_EQ(line.substr(size_t(from), size_t(to - from)), line) << "all of it fits";
  // Sixteen characters hold "brown fox jumps", which is 15. Adding "quick" would make 21 and
  // adding "over" 20, so the excerpt ends at whole words instead of filling the room.
  Search_Excerpt(line, at, 3, 16, &from, &to);
  std::string cut = line.substr(size_t(from), size_t(to - from));
  EXPECT_LE(cut.size(), 16u);
  EXPECT_NE(cut.find("fox"), std::string::npos);
  EXPECT_EQ(cut, "brown fox jumps");
  // The hit "quick brown fox" takes 15 characters and the room is 8. The excerpt starts at the hit
  // and gives up whole words, from 4 up to but not including 12, "quick br".
  Search_Excerpt(line, 4, 15, 8, &from, &to);
  EXPECT_EQ(from, 4);
  EXPECT_EQ(to, 12) << "a hit longer than the room is cut";
}

}  // namespace
