// The watch on the parse: every run with the bytes it was made from and the
// advances it was measured with, every tag with its place and the style it
// leaves, every line feed with its height, in the parse's order; and the
// layout without the pictures, run for run the reader's.
#include "document/document_watch.h"

#include "document/document.h"
#include "fonts/page_canvas.h"
#include "resources/picture_cache.h"
#include "support/document_world.h"
#include "support/gif_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One flat record serves all three kinds of event. Fields that a kind does not fill keep their
// zero defaults, so the tests filter on kind before they read the rest.
struct Seen {
  std::string kind;  // "run", "tag", "lf"
  uint32_t index = 0;
  int32_t from = 0, to = 0;
  bool measured = false;  // a width table came with the run
  int64_t widthSum = 0;   // of its bytes, by that table or the byte width
  // Copied by value during the callback, but font and target inside it are still pointers, so the
  // tests read them while the document they came from is standing.
  DocumentParseStyle style{};
  int32_t height = 0;
};

struct Recorder {
  std::vector<Seen> seen;

  // The lambdas capture nothing and get the recorder back through context, so the recorder must
  // stay in place for as long as the parse can call the watch.
  DocumentParseWatch Watch() {
    DocumentParseWatch w{};
    w.context = this;
    w.run = [](void* c, const Document* doc, uint32_t index, int32_t from, int32_t to,
               const int32_t* widths, int32_t byteWidth) {
      Seen s;
      s.kind = "run";
      s.index = index;
      s.from = from;
      s.to = to;
      s.measured = widths != nullptr;
      // The range is half open: to is one past the last byte. A width table is indexed by the
      // byte's own value; without one, each byte adds byteWidth. Summing here means the table
      // pointer need not be kept.
      for (int32_t i = from; i < to; i++) s.widthSum += widths ? widths[doc->text[i]] : byteWidth;
      static_cast<Recorder*>(c)->seen.push_back(s);
    };
    w.tag = [](void* c, const Document*, int32_t p, int32_t tagEnd, const DocumentParseStyle& st) {
      Seen s;
      s.kind = "tag";
      s.from = p;
      s.to = tagEnd;
      s.style = st;
      static_cast<Recorder*>(c)->seen.push_back(s);
    };
    w.lineFeed = [](void* c, const Document*, int32_t p, int32_t height) {
      Seen s;
      s.kind = "lf";
      s.from = p;
      s.height = height;
      static_cast<Recorder*>(c)->seen.push_back(s);
    };
    return w;
  }
};

// Two palette entries of three bytes allow the indices 0 and 1; the six indices fill the 3 by 2
// image.
std::vector<uint8_t> SmallGif() {
  GiflibImage image;
  image.width = 3;
  image.height = 2;
  image.palette = {0, 0, 0, 90, 90, 90};
  image.indices = {1, 1, 1, 1, 0, 1};
  return Giflib_Encode(image);
}

class DocumentWatch : public DocumentWorldTest {
 protected:
  // Lays markup out with the recorder listening. The document before it is destroyed first, so a
  // test must copy whatever it still needs from an earlier Parse before calling this.
  Document* LayOut(const std::string& markup, Recorder* recorder) {
    Destroy();
    DocumentParseWatch watch = recorder->Watch();
    doc_ = Document_New();
    return Document_LayOutText(doc_, kDocName, reinterpret_cast<const uint8_t*>(markup.data()),
                               int32_t(markup.size()), &watch);
  }
};

TEST_F(DocumentWatch, TellsEveryRunTagAndLineFeedInTheParsesOrder) {
  // The text splits into "Hi ", "red\r", "link" and "\r". A tag ends the run before it, and the
  // neighbours FTSZ and SELC have no run between them. The last carriage return, cut off from
  // "link" by ENDS, makes the fourth run.
  const std::string markup =
      "Hi <#COLR FF0000#>red\r\n<#FTSZ 10, 30#><#SELC ART:x#>link<#ENDS#>\r\n";
  Recorder r;
  Document* d = LayOut(markup, &r);
  ASSERT_EQ(d->runCount, 4u);

  std::vector<std::string> kinds;
  for (const Seen& s : r.seen) kinds.push_back(s.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"run", "tag", "run", "lf", "tag", "tag", "run", "tag",
                                             "run", "lf", "lf", "lf"}));

  // Runs: each once, in order, made from the bytes they hold and measured
  // as the parser measured them.
  uint32_t next = 0;
  for (const Seen& s : r.seen) {
    if (s.kind != "run") continue;
    SCOPED_TRACE("run " + std::to_string(s.index));
    EXPECT_EQ(s.index, next++);
    const TextRun& run = d->runs[s.index];
    // A run that ends its line was made from its carriage return too, but its text leaves that
    // byte out: "red\r" covers four bytes and holds "red". The width check below still counts all
    // four.
    int32_t drawn = run.endsLine ? s.to - 1 : s.to;
    EXPECT_EQ(markup.substr(size_t(s.from), size_t(drawn - s.from)), std::string(run.text));
    EXPECT_TRUE(s.measured);
    EXPECT_EQ(s.widthSum, int64_t(run.xEnd) - run.x);
  }
  EXPECT_EQ(next, d->runCount);

  // Tags: their "<#" and first '>', and the style they leave.
  std::vector<const Seen*> tags;
  for (const Seen& s : r.seen)
    if (s.kind == "tag") tags.push_back(&s);
  ASSERT_EQ(tags.size(), 4u);
  const char* names[] = {"<#COLR", "<#FTSZ", "<#SELC", "<#ENDS"};
  // Each search starts one past the tag found before, so the positions must rise in the order of
  // names. The expected end is the index of '>' itself, not one past it.
  size_t from = 0;
  for (size_t i = 0; i < tags.size(); i++) {
    size_t at = markup.find(names[i], from);
    EXPECT_EQ(tags[i]->from, int32_t(at)) << names[i];
    EXPECT_EQ(tags[i]->to, int32_t(markup.find('>', at))) << names[i];
    from = at + 1;
  }
  EXPECT_EQ(tags[0]->style.red, 0xFF);
  EXPECT_EQ(tags[0]->style.green, 0);
  EXPECT_EQ(tags[0]->style.font, g_textFont);
  EXPECT_EQ(tags[1]->style.width, 10);
  EXPECT_EQ(tags[1]->style.height, 30);
  EXPECT_NE(tags[1]->style.font, nullptr);
  EXPECT_NE(tags[1]->style.font, g_textFont) << "FTSZ made a font of its own";
  EXPECT_EQ(tags[0]->style.penX, d->runs[0].xEnd) << "the pen stands where the text before ended";
  // The line feed before FTSZ has put the pen back at the left edge.
  EXPECT_EQ(tags[1]->style.penX, 0);
  ASSERT_NE(tags[2]->style.target, nullptr);
  EXPECT_STREQ(tags[2]->style.target, "ART:x");
  EXPECT_EQ(tags[2]->style.target, d->runs[2].target) << "the document's own string";
  EXPECT_EQ(tags[3]->style.target, nullptr);

  // Line feeds, the two the parse appends included, each with the height
  // it moved the pen by.
  std::vector<std::pair<int32_t, int32_t>> feeds;
  for (const Seen& s : r.seen)
    if (s.kind == "lf") feeds.push_back({s.from, s.height});
  // The markup ends in a line feed, so n - 1 is its own last one, and the appended two stand at n
  // and n + 1, past the markup. The first feed comes before FTSZ and moves by 16; the others move
  // by the 30 that FTSZ set.
  int32_t n = int32_t(markup.size());
  EXPECT_EQ(feeds, (std::vector<std::pair<int32_t, int32_t>>{
                       {int32_t(markup.find('\n')), 16}, {n - 1, 30}, {n, 30}, {n + 1, 30}}));
}

// Two ways to a run without a width table: bitmap mode, and a font size for which no font is made.
// Either way the run's font is null and its width is byte count times byte width.
TEST_F(DocumentWatch, BitmapTextAndFontsNotMadeCountTheirByteWidth) {
  Recorder r;
  Document* d = LayOut("<#FTPE BITS#>bits\r\n<#FTPE NORM#><#FTSZ 8, 5000#>huge\r\n", &r);
  ASSERT_EQ(d->runCount, 2u);
  std::vector<const Seen*> runs;
  for (const Seen& s : r.seen)
    if (s.kind == "run") runs.push_back(&s);
  ASSERT_EQ(runs.size(), 2u);
  for (const Seen* s : runs) {
    EXPECT_FALSE(s->measured);
    EXPECT_EQ(d->runs[s->index].font, nullptr);
    EXPECT_EQ(s->widthSum, int64_t(d->runs[s->index].xEnd) - d->runs[s->index].x);
  }
  EXPECT_EQ(runs[0]->widthSum, 5 * 8) << "the bitmap font's cell, the carriage return included";
  EXPECT_EQ(runs[1]->widthSum, 5 * 8) << "a font not made: its width for each byte";
  // Only the first tag is kept, since the later NORM and FTSZ tags would replace the bitmap style
  // that is checked here.
  const Seen* bits = nullptr;
  for (const Seen& s : r.seen)
    if (s.kind == "tag" && !bits) bits = &s;
  ASSERT_NE(bits, nullptr);
  EXPECT_TRUE(bits->style.bitmapMode);
  EXPECT_EQ(bits->style.font, nullptr);
}

TEST_F(DocumentWatch, LayOutIsTheParseRunForRunWithoutLoadingPictures) {
  const std::string markup =
      "x<#ICON a.gif#>y<#FTNM Arial#><#COLR 123456#>z\r\n<#JUST#><#SELC URL:u#>w<#ENDS#>\r\n"
      "<#ICON a.gif*a.gif*ART:q#>\r\n";
  Document* parsed = Parse(markup, {{"a.gif", SmallGif()}});
  std::vector<TextRun> runs(parsed->runs, parsed->runs + parsed->runCount);
  // The strings are copied out before Destroy, and the comparison below uses these copies instead
  // of a.text. Fonts are compared only for being null or not, as the two layouts need not share
  // font objects.
  std::vector<std::string> texts;
  for (const TextRun& run : runs) texts.push_back(run.text);
  std::vector<int32_t> iconX;
  // The icon list closes with an entry whose next is null; it holds no icon, so the walk stops
  // before it.
  for (const IconEntry* e = parsed->icons; e->next; e = e->next) iconX.push_back(e->x);
  Destroy();
  // Parse was given the picture, so the cache is emptied here; otherwise the last check could find
  // an entry left by Parse and not by the layout. That check reads a null next as the closing
  // entry, meaning not found.
  FreePictureCache();

  Recorder r;
  Document* d = LayOut(markup, &r);
  ASSERT_EQ(d->runCount, runs.size());
  for (size_t i = 0; i < runs.size(); i++) {
    SCOPED_TRACE("run " + std::to_string(i));
    const TextRun& a = runs[i];
    const TextRun& b = d->runs[i];
    EXPECT_EQ(texts[i], b.text);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.xEnd, b.xEnd);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.red, b.red);
    EXPECT_EQ(a.justified, b.justified);
    EXPECT_EQ(a.selected, b.selected);
    EXPECT_EQ(a.endsLine, b.endsLine);
    EXPECT_EQ(a.font == nullptr, b.font == nullptr);
  }
  std::vector<int32_t> laidOutX;
  for (const IconEntry* e = d->icons; e->next; e = e->next) laidOutX.push_back(e->x);
  EXPECT_EQ(laidOutX, iconX);
  EXPECT_EQ(CacheFind("a.gif")->next, nullptr) << "no picture was loaded";
}

TEST_F(DocumentWatch, LayOutOfAPictureTheArchiveLacksIsNoFailure) {
  Recorder r;
  Document* d = LayOut("<#ICON nowhere.png*gone.gif*ART:x#>text\r\n", &r);
  // A non-null next means the list holds a real entry before its closing one. Both names are kept
  // as written in the tag, and the icon adds no run: the only run is the text.
  ASSERT_NE(d->icons->next, nullptr);
  EXPECT_STREQ(d->icons->picture, "nowhere.png");
  EXPECT_STREQ(d->icons->hoverPicture, "gone.gif");
  EXPECT_EQ(d->runCount, 1u);
}

}  // namespace
