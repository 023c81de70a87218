// The parse's index of row starts: the first visible run and the last top
// row it gives are the ones a walk over the runs finds, for every top row,
// whatever the rows look like.
#include "document/document.h"
#include "support/document_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RowIndexTest : public DocumentWorldTest {};

TEST_F(RowIndexTest, EveryTopRowFindsTheRunAWalkFinds) {
  const std::string pages[] = {
      // Rows of several runs; empty lines between.
      "a<#COLR FF0000#>b<#COLR 00FF00#>c\r\n\r\nd\r\ne<#FTPE BOLD#>f\r\n\r\n\r\ng\r\n",
      // A first line without runs: the first run does not start at y 0.
      "<#COLR FF0000#>\r\n<#FTSZ 8, 0#>\r\nx\r\ny\r\nz\r\n",
      // Heights of 0 and below: rows share a y or run upwards.
      "a\r\n<#FTSZ 8, 0#>b\r\nc\r\n<#FTSZ 8, -16#>d\r\ne\r\nf\r\n<#FTSZ 8, 16#>g\r\nh\r\n",
      "",
      "only one row, no line feed",
  };
  for (const std::string& page : pages) {
    Document* d = Parse(page);
    ASSERT_NE(d->rowStarts, nullptr);
    Document walked = *d;  // the same runs, walked: no index
    walked.rowStarts = nullptr;
    EXPECT_EQ(Document_LastTopRow(d), Document_LastTopRow(&walked)) << page;
    for (int32_t top = -2; top <= Document_LastTopRow(&walked) + 3; top++) {
      Document_SetTopRow(d, top);
      Document_SetTopRow(&walked, top);
      EXPECT_EQ(FindFirstVisibleRun(d), FindFirstVisibleRun(&walked)) << page << " row " << top;
    }
    // The scroll steps, which start from the first visible run, agree too.
    for (int32_t top = 0; top <= Document_LastTopRow(&walked) + 1; top++) {
      for (int step = 0; step < 4; step++) {
        Document_SetTopRow(d, top);
        Document_SetTopRow(&walked, top);
        for (Document* x : {d, &walked}) {
          if (step == 0) Document_LineDown(x, 20);
          if (step == 1) Document_PageDown(x, 20);
          if (step == 2) Document_PageUp(x, 20);
          if (step == 3) Document_LineUp(x);
        }
        EXPECT_EQ(d->topRow, walked.topRow) << page << " row " << top << " step " << step;
      }
    }
  }
}

}  // namespace
