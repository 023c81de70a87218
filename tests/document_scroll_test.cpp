// Scrolling by rows: the first visible run for topRow, the four steps and
// their limits, over documents laid out by hand.
#include "document/document.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kPage = 292;

// A document whose rows start at the given y values, each row made of
// runsPerRow runs; no text is needed to scroll.
struct HandDocument {
  std::vector<TextRun> runs;
  Document doc{};

  HandDocument(const std::vector<int32_t>& rowY, int runsPerRow, int32_t lineCount) {
    for (int32_t y : rowY)
      for (int k = 0; k < runsPerRow; k++) {
        TextRun r{};
        r.y = y;
        r.x = 10 * k;
        r.height = 16;
        runs.push_back(r);
      }
    doc.runs = runs.data();
    doc.runCount = uint32_t(runs.size());
    doc.lineCount = lineCount;
  }
};

std::vector<int32_t> EvenRows(int count, int32_t height, int32_t firstY = 0) {
  std::vector<int32_t> y;
  for (int k = 0; k < count; k++) y.push_back(firstY + k * height);
  return y;
}

TEST(DocumentScroll, FirstVisibleRunCountsRowsNotRuns) {
  HandDocument h(EvenRows(5, 16), 3, 7);
  struct Case {
    int32_t top;
    int32_t run;
  } cases[] = {{-4, 0}, {0, 0}, {1, 3}, {2, 6}, {4, 12}, {5, -1}, {100, -1}};
  for (const Case& c : cases) {
    h.doc.topRow = c.top;
    EXPECT_EQ(FindFirstVisibleRun(&h.doc), c.run) << "topRow " << c.top;
  }
}

TEST(DocumentScroll, FirstRowBelowZeroCountsAsAChangeAlready) {
  // The first line gave no run, so the first run is at y 16: topRow 0 and 1
  // both start the view there.
  HandDocument h(EvenRows(4, 16, 16), 2, 6);
  h.doc.topRow = 0;
  EXPECT_EQ(FindFirstVisibleRun(&h.doc), 0);
  h.doc.topRow = 1;
  EXPECT_EQ(FindFirstVisibleRun(&h.doc), 0);
  h.doc.topRow = 2;
  EXPECT_EQ(FindFirstVisibleRun(&h.doc), 2);
}

TEST(DocumentScroll, NoRunsAtAll) {
  HandDocument h({}, 1, 2);
  EXPECT_EQ(FindFirstVisibleRun(&h.doc), 0);
  h.doc.topRow = 1;
  EXPECT_EQ(FindFirstVisibleRun(&h.doc), -1);
  h.doc.topRow = 0;
  Document_LineDown(&h.doc, kPage);
  Document_PageDown(&h.doc, kPage);
  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 0);
}

// Forty rows of height 16, the page 292 pixels high.
TEST(DocumentScroll, WorkedExampleOfFortyRows) {
  HandDocument h(EvenRows(40, 16), 2, 42);
  Document_LineDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 1);

  h.doc.topRow = 0;
  Document_PageDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 17) << "rows 17 and 18 stay on screen";

  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 0);

  // Past the last row nothing is visible, so page up does nothing; back
  // within the rows, page up from row 39 counts 18 rows above it.
  h.doc.topRow = 40;
  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 40);
  h.doc.topRow = 39;
  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 21);
}

TEST(DocumentScroll, PageUpFromAFortiethRowAtY640) {
  // Row 40 exists here (41 rows), so page up from it counts rows 39 to 22.
  HandDocument h(EvenRows(41, 16), 1, 43);
  h.doc.topRow = 40;
  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 22);
}

TEST(DocumentScroll, RowDownStopsOnceTheLastRowStartsInsideTheView) {
  HandDocument h(EvenRows(40, 16), 1, 42);
  // Row 39 (y 624) starts inside a view from row 21 (y 336): 624 < 628.
  h.doc.topRow = 21;
  Document_LineDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 21);
  h.doc.topRow = 20;
  Document_LineDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 21);
  // Page down likewise does nothing once no row starts below the view.
  Document_PageDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 21);
}

TEST(DocumentScroll, UpStepsStopAtTheTop) {
  HandDocument h(EvenRows(40, 16), 1, 42);
  Document_LineUp(&h.doc);
  EXPECT_EQ(h.doc.topRow, 0);
  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 0);
  h.doc.topRow = 3;
  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 0);
  h.doc.topRow = 3;
  Document_LineUp(&h.doc);
  EXPECT_EQ(h.doc.topRow, 2);
}

TEST(DocumentScroll, PageDownMovesAtLeastOneRow) {
  // Rows far apart: the first row below the view is already beyond two
  // pages, so none is counted, and the step is still one row.
  HandDocument h({0, 1000, 3000}, 1, 5);
  Document_PageDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 1);
  Document_PageDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 2);
  Document_PageDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 2) << "the last row starts inside the view";
}

TEST(DocumentScroll, PageUpMovesAtLeastOneRow) {
  HandDocument h({0, 1000, 3000}, 1, 5);
  h.doc.topRow = 2;
  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 1);
}

TEST(DocumentScroll, StepsAreHeldAtLineCount) {
  // Tall rows: each row down moves one row; lineCount caps the position
  // even though rows remain (a document whose line feeds were swallowed).
  HandDocument h(EvenRows(10, 400), 1, 3);
  for (int k = 0; k < 6; k++) Document_LineDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 3);
  h.doc.topRow = 2;
  Document_PageDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 3);
}

TEST(DocumentScroll, OneRowDocumentNeverMoves) {
  HandDocument h({0}, 4, 3);
  Document_LineDown(&h.doc, kPage);
  Document_PageDown(&h.doc, kPage);
  Document_PageUp(&h.doc, kPage);
  Document_LineUp(&h.doc);
  EXPECT_EQ(h.doc.topRow, 0);
}

TEST(DocumentScroll, SetTopRowHasNoLimitAndOnlyRowUpComesBack) {
  HandDocument h(EvenRows(40, 16), 1, 42);
  Document_SetTopRow(&h.doc, 500);
  EXPECT_EQ(Document_GetTopRow(&h.doc), 500);
  EXPECT_EQ(FindFirstVisibleRun(&h.doc), -1);
  Document_PageUp(&h.doc, kPage);
  Document_PageDown(&h.doc, kPage);
  Document_LineDown(&h.doc, kPage);
  EXPECT_EQ(Document_GetTopRow(&h.doc), 500);
  Document_LineUp(&h.doc);
  EXPECT_EQ(Document_GetTopRow(&h.doc), 499);
  Document_SetTopRow(&h.doc, -7);
  EXPECT_EQ(Document_GetTopRow(&h.doc), -7);
  EXPECT_EQ(FindFirstVisibleRun(&h.doc), 0);
}

TEST(DocumentScroll, RowsOfSeveralRunsMoveAsWholes) {
  // Rows of mixed heights and run counts: the page steps count rows.
  HandDocument h({}, 1, 0);
  int32_t at = 0;
  for (int k = 0; k < 30; k++) {
    for (int r = 0; r < 1 + k % 3; r++) {
      TextRun run{};
      run.y = at;
      h.runs.push_back(run);
    }
    at += (k % 2) ? 24 : 16;
  }
  h.doc.runs = h.runs.data();
  h.doc.runCount = uint32_t(h.runs.size());
  h.doc.lineCount = 32;
  // Rows start at 0, 16, 40, 56, 80, ...: row 2m at 40m, row 2m+1 at 40m+16.
  // Rows 0-14 start above 292 (row 14 at 280), row 15 at 296 starts below;
  // rows 15-29 all start below 584, so n = 15 and topRow becomes 14.
  Document_PageDown(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 14);
  int32_t first = FindFirstVisibleRun(&h.doc);
  ASSERT_GE(first, 0);
  EXPECT_EQ(h.runs[size_t(first)].y, 280);
  EXPECT_TRUE(first == 0 || h.runs[size_t(first) - 1].y != 280) << "a row starts at its first run";
  // Page up from y 280 counts the rows above it down to y > -12: all 14.
  Document_PageUp(&h.doc, kPage);
  EXPECT_EQ(h.doc.topRow, 0);
}

}  // namespace
