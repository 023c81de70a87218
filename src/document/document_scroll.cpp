// Scrolling by whole rows: finding the first visible run for topRow (from
// the index of row starts the parse makes), the four scroll steps and the
// accessors the back history uses.
#include "document/document.h"

#include "base/fatal.h"
#include "document/document_alloc.h"

uint32_t Document_RowEnd(const Document* doc, uint32_t i) {
  int32_t y = doc->runs[i].y;
  while (i < doc->runCount && doc->runs[i].y == y) i++;
  return i;
}

namespace {

// The first run of the row that ends just before run i (i > 0).
uint32_t RowStartBefore(const Document* doc, uint32_t i) {
  int32_t y = doc->runs[i - 1].y;
  i--;
  while (i > 0 && doc->runs[i - 1].y == y) i--;
  return i;
}

// The first row at or after run from whose y is not below limit, skipping
// whole rows; runCount when every row starts above it.
uint32_t FirstRowNotAbove(const Document* doc, uint32_t from, int64_t limit) {
  uint32_t i = from;
  while (i < doc->runCount && doc->runs[i].y < limit) i = Document_RowEnd(doc, i);
  return i;
}

// The first visible run, or -1.
// DIVERGES(scroll-without-runs): with topRow 0 and no runs at all, the
// original's scroll steps read the index 0 that FindFirstVisibleRun gives,
// past the runs; it names no run here either.
int32_t FirstShownRun(const Document* doc) {
  int32_t first = FindFirstVisibleRun(doc);
  return first >= 0 && uint32_t(first) < doc->runCount ? first : -1;
}

void AddRows(Document* doc, int64_t n) {
  int64_t top = int64_t(doc->topRow) + n;
  if (top > doc->lineCount) top = doc->lineCount;
  doc->topRow = static_cast<int32_t>(top);
}

// The run at which the row count reaches row, or -1 when it never does;
// *rows (when given) gets the rows counted. A change of y starts a row; a
// first run below y 0 counts as one, so topRow 0 and 1 then both start at it.
int32_t RunOfRow(const Document* doc, int32_t row, int32_t* rows) {
  int32_t previousY = 0;
  int32_t n = 0;
  int32_t found = -1;
  for (uint32_t i = 0; i < doc->runCount; i++) {
    if (doc->runs[i].y == previousY) continue;
    n++;
    previousY = doc->runs[i].y;
    if (n == row) {
      found = static_cast<int32_t>(i);
      break;
    }
  }
  if (rows) *rows = n;
  return found;
}

}  // namespace

void Document_IndexRows(Document* doc) {
  Heap_Free(doc->rowStarts);
  doc->rowStarts = nullptr;
  int32_t rows = 0;
  RunOfRow(doc, -1, &rows);  // no row -1: every row counted
  // One entry more than the rows, so that even no row is a block.
  doc->rowStarts = static_cast<uint32_t*>(Document_AllocArray(int64_t(rows) + 1, sizeof(uint32_t)));
  int32_t previousY = 0, n = 0;
  for (uint32_t i = 0; i < doc->runCount; i++) {
    if (doc->runs[i].y == previousY) continue;
    previousY = doc->runs[i].y;
    doc->rowStarts[n++] = i;
  }
  doc->rowCount = rows;
}

int32_t FindFirstVisibleRun(const Document* doc) {
  if (doc->topRow <= 0) return 0;
  // Row k starts where RunOfRow's count reaches k: kept from the parse.
  if (doc->rowStarts)
    return doc->topRow <= doc->rowCount ? static_cast<int32_t>(doc->rowStarts[doc->topRow - 1])
                                        : -1;
  return RunOfRow(doc, doc->topRow, nullptr);
}

void Document_LineDown(Document* doc, int32_t pageHeight) {
  int32_t first = FirstShownRun(doc);
  if (first < 0) return;
  int64_t limit = int64_t(doc->runs[first].y) + pageHeight;
  // Only when some row starts at or below the view's bottom edge.
  if (FirstRowNotAbove(doc, uint32_t(first), limit) >= doc->runCount) return;
  AddRows(doc, 1);
}

void Document_LineUp(Document* doc) {
  if (doc->topRow > 0) doc->topRow--;
}

void Document_PageDown(Document* doc, int32_t pageHeight) {
  int32_t first = FirstShownRun(doc);
  if (first < 0) return;
  int64_t firstY = doc->runs[first].y;
  uint32_t i = FirstRowNotAbove(doc, uint32_t(first), firstY + pageHeight);
  if (i >= doc->runCount) return;
  // Rows of the next page; the last of the old page's rows stays in view.
  int64_t n = 0;
  while (i < doc->runCount && doc->runs[i].y < firstY + 2 * int64_t(pageHeight)) {
    n++;
    i = Document_RowEnd(doc, i);
  }
  AddRows(doc, n - 1 < 1 ? 1 : n - 1);
}

void Document_PageUp(Document* doc, int32_t pageHeight) {
  int32_t first = FirstShownRun(doc);
  if (first < 0) return;
  int64_t limit = int64_t(doc->runs[first].y) - pageHeight;
  int64_t n = 0;
  uint32_t i = uint32_t(first);
  while (i > 0 && doc->runs[i - 1].y > limit) {
    n++;
    i = RowStartBefore(doc, i);
  }
  int64_t top = int64_t(doc->topRow) - (n < 1 ? 1 : n);
  doc->topRow = top < 0 ? 0 : static_cast<int32_t>(top);
}

int32_t Document_LastTopRow(const Document* doc) {
  if (doc->rowStarts) return doc->rowCount;
  int32_t rows = 0;
  RunOfRow(doc, -1, &rows);  // no row -1: every row counted
  return rows;
}

int32_t Document_GetTopRow(const Document* doc) { return doc->topRow; }

void Document_SetTopRow(Document* doc, int32_t topRow) { doc->topRow = topRow; }
