// The whole document as one tall picture, stitched from the text areas of
// frames the reader's own composition makes at successive scroll
// positions, with the places where its links act.
//
// A frame at topRow t shows document rows from the y of its first visible
// run (firstY) at screen row 60 for 292 rows. Each band of the picture is
// taken from the frame whose first visible row is the one the band starts
// with, up to the start of the row that the frame's text area cuts: that
// row then heads the next frame, so no row is ever taken cut.
#include "headless/headless.h"
#include "headless/headless_session.h"

#include "document/document.h"
#include "resources/picture_cache.h"
#include "shell/compose.h"

#include <algorithm>
#include <map>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kTextTop = kHeadlessTextTop;
constexpr int32_t kTextHeight = kHeadlessTextHeight;
constexpr int32_t kTopBarRows = kTextTop;
constexpr int32_t kBottomBarFrom = kTextTop + kTextHeight;  // 352
constexpr int32_t kScreenRows = 480;

// The y of the first row a frame at topRow shows, by the reader's own
// search; -1 when that frame would show nothing.
int64_t FirstYAt(Document* doc, int32_t topRow) {
  Document_SetTopRow(doc, topRow);
  int32_t first = FindFirstVisibleRun(doc);
  if (first < 0) return -1;
  return uint32_t(first) < doc->runCount ? doc->runs[first].y : 0;
}

// The scroll position after `after` at which the first visible row starts
// at y, or -1.
int32_t TopRowOf(Document* doc, int64_t y, int32_t after) {
  for (int32_t t = after + 1; t > 0; t++) {
    int64_t fy = FirstYAt(doc, t);
    if (fy < 0 || fy > y) return -1;
    if (fy == y) return t;
  }
  return -1;
}

// The lowest document row anything is drawn on: runs and placed pictures.
int64_t ContentBottom(const Document* doc) {
  int64_t bottom = 0;
  for (uint32_t i = 0; i < doc->runCount; i++)
    bottom = std::max(bottom, int64_t(doc->runs[i].y) + doc->runs[i].height);
  for (const IconEntry* e = doc->icons; e && e->next; e = e->next) {
    const CachedPicture* c = CacheFind(e->picture);
    if (c->next) bottom = std::max(bottom, int64_t(e->y) + c->height);
  }
  return bottom;
}

// Row starts in document order: (y, run index).
std::vector<int64_t> RowStarts(const Document* doc) {
  std::vector<int64_t> ys;
  for (uint32_t i = 0; i < doc->runCount; i++)
    if (i == 0 || doc->runs[i].y != doc->runs[i - 1].y) ys.push_back(doc->runs[i].y);
  return ys;
}

void AddStrip(HeadlessFullPage* page, int32_t topRow, int64_t firstY, int64_t from, int64_t to) {
  if (to <= from) return;
  int32_t screenY = topRow < 0 ? 0 : int32_t(from - firstY + kTextTop);
  page->strips.push_back(
      {topRow, int32_t(firstY), int32_t(from - page->originY), int32_t(to - from), screenY});
}

// Which frame each band of the picture comes from.
void PlanStrips(Document* doc, HeadlessFullPage* page) {
  std::vector<int64_t> rows = RowStarts(doc);
  int32_t t = 0;
  int64_t from = FirstYAt(doc, 0);
  page->originY = int32_t(from);
  int64_t bottom = std::max(ContentBottom(doc), from + kTextHeight);
  // A document may ask for rows of any height; the picture stops at a size
  // a browser still shows (the reader itself never shows more than a row).
  if (bottom - from > kHeadlessMaxRows) {
    bottom = from + kHeadlessMaxRows;
    page->cut = true;
  }
  while (from < bottom) {
    int64_t firstY = FirstYAt(doc, t);
    int64_t viewEnd = firstY + kTextHeight;
    if (viewEnd >= bottom) {
      AddStrip(page, t, firstY, from, bottom);
      break;
    }
    // The last row that starts inside the view or right at its end.
    auto cut = std::upper_bound(rows.begin(), rows.end(), viewEnd);
    int64_t cutY = cut == rows.begin() ? from : *(cut - 1);
    if (cutY > from) {
      cutY = std::min(cutY, bottom);
      AddStrip(page, t, firstY, from, cutY);
      from = cutY;
      t = TopRowOf(doc, cutY, t);
      if (t < 0) break;
      continue;
    }
    // One row taller than the text area: the reader never shows its part
    // below the view there.
    AddStrip(page, t, firstY, from, viewEnd);
    int64_t next = cut == rows.end() ? bottom : std::min(*cut, bottom);
    AddStrip(page, -1, 0, viewEnd, next);
    from = next;
    if (next >= bottom) break;
    t = TopRowOf(doc, next, t);
    if (t < 0) break;
  }
  int64_t end = page->strips.empty()
                    ? page->originY
                    : int64_t(page->strips.back().pictureY) + page->strips.back().rows;
  page->height = int32_t(end);
}

// Copies every band out of its frame; false when a frame was not shown.
bool Stitch(const HeadlessCompose& compose, HeadlessFullPage* page, std::vector<uint16_t>* first) {
  std::map<int32_t, std::vector<uint16_t>> frames;
  page->pixels.assign(size_t(kWidth) * size_t(page->height), 0);
  for (const HeadlessStrip& s : page->strips) {
    if (s.topRow < 0) continue;
    auto it = frames.find(s.topRow);
    if (it == frames.end()) {
      std::vector<uint16_t> frame;
      if (!compose(s.topRow, &frame)) return false;
      it = frames.emplace(s.topRow, std::move(frame)).first;
    }
    std::copy_n(it->second.begin() + std::ptrdiff_t(s.screenY) * kWidth, size_t(s.rows) * kWidth,
                page->pixels.begin() + std::ptrdiff_t(s.pictureY) * kWidth);
  }
  if (!frames.empty()) *first = frames.begin()->second;
  return true;
}

// The link runs' and the linked pictures' places, as the reader tests them:
// a run is under the pointer strictly inside its left edge, its top row and
// its height, up to xEnd or, in a justified row, the end of its text as it
// is drawn there; a picture strictly inside its size.
void CollectAreas(const Document* doc, HeadlessFullPage* page) {
  std::map<const char*, std::string> linkText;
  for (uint32_t i = 0; i < doc->runCount; i++) {
    const TextRun& r = doc->runs[i];
    if (!r.selected || !r.target) continue;
    std::string& text = linkText[r.target];
    if (!text.empty() && doc->runs[i - 1].endsLine) text += ' ';
    text.append(r.text, size_t(r.length));
  }
  int64_t origin = page->originY;
  auto add = [&](int64_t left, int64_t top, int64_t right, int64_t bottom, const char* target,
                 std::string text, bool picture) {
    right = std::min<int64_t>(right, kWidth);
    if (!target || !*target || left >= right || top >= bottom) return;
    page->areas.push_back({int32_t(left), int32_t(top - origin), int32_t(right),
                           int32_t(bottom - origin), target, std::move(text), picture});
  };
  for (uint32_t i = 0; i < doc->runCount; i++) {
    const TextRun& r = doc->runs[i];
    if (!r.selected) continue;
    // Which row r is in decides: the first run of its row says justified.
    uint32_t head = i;
    while (head > 0 && doc->runs[head - 1].y == r.y) head--;
    int64_t right = r.xEnd;
    if (doc->runs[head].justified == 1 && r.extentCached) right = int64_t(r.x) + r.extent.cx;
    right = std::max<int64_t>(right, r.xEnd);  // the hover scan's extent lights the link too
    add(int64_t(r.x) + 1, int64_t(r.y) + 1, right, int64_t(r.y) + r.height, r.target,
        r.target ? linkText[r.target] : std::string(), false);
  }
  for (const IconEntry* e = doc->icons; e && e->next; e = e->next) {
    if (!e->hoverPicture) continue;
    const CachedPicture* c = CacheFind(e->picture);
    if (!c->next) continue;
    add(int64_t(e->x) + 1, int64_t(e->y) + 1, int64_t(e->x) + c->width, int64_t(e->y) + c->height,
        e->target, std::string(), true);
  }
}

// The drawn text line by line: each run's bytes with its link's target,
// runs of one link next to each other joined.
void CollectLines(const Document* doc, HeadlessFullPage* page) {
  page->lines.clear();
  HeadlessTextLine line;
  for (uint32_t i = 0; i < doc->runCount; i++) {
    const TextRun& r = doc->runs[i];
    std::string target = r.selected && r.target ? r.target : "";
    std::string text(r.text ? r.text : "", r.text ? size_t(r.length) : 0);
    if (!line.pieces.empty() && line.pieces.back().target == target)
      line.pieces.back().text += text;
    else if (!text.empty())
      line.pieces.push_back({std::move(text), std::move(target)});
    if (r.endsLine) {
      page->lines.push_back(std::move(line));
      line = HeadlessTextLine{};
    }
  }
  if (!line.pieces.empty()) page->lines.push_back(std::move(line));
}

void CollectRowStarts(const Document* doc, HeadlessFullPage* page) {
  page->rowStarts.clear();
  for (int64_t y : RowStarts(doc)) {
    int64_t at = y - page->originY;
    if (at >= 0 && at < page->height) page->rowStarts.push_back(int32_t(at));
  }
}

void CollectPanel(const std::vector<uint16_t>& firstFrame, HeadlessFullPage* page) {
  page->topBar.assign(firstFrame.begin(), firstFrame.begin() + kTopBarRows * kWidth);
  // The panel as composition copies it: its pixels as one run of words.
  size_t have = g_panel.pixels && g_panel.width > 0 && g_panel.height > 0
                    ? size_t(g_panel.width) * size_t(g_panel.height)
                    : 0;
  page->bottomBar.clear();
  for (size_t i = size_t(kBottomBarFrom) * kWidth; i < size_t(kScreenRows) * kWidth; i++)
    page->bottomBar.push_back(i < have ? g_panel.pixels[i] : 0);
  for (int32_t code = 1; code <= kButtonCount; code++) {
    HeadlessButton b{code, kWidth, kScreenRows, -1, -1};
    for (int32_t y = 0; y < kScreenRows; y++)
      for (int32_t x = 0; x < kWidth; x++)
        if (HitMap_CodeAt(&g_hitMap, uint32_t(x), uint32_t(y)) == code) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x + 1);
          b.bottom = std::max(b.bottom, y + 1);
        }
    if (b.right > 0) page->buttons.push_back(b);
  }
}

}  // namespace

HeadlessFullPage Headless_RenderFullPage(const HeadlessRequest& request) {
  HeadlessFullPage page;
  bool shown = true;
  HeadlessSessionEnd end =
      Headless_RunSession(request, [&](Document* doc, const HeadlessCompose& compose) {
        PlanStrips(doc, &page);
        std::vector<uint16_t> first;
        shown = Stitch(compose, &page, &first);
        if (!shown) return;
        CollectAreas(doc, &page);
        CollectPanel(first, &page);
        CollectLines(doc, &page);
        CollectRowStarts(doc, &page);
        std::string text(size_t(doc->textLength), '\0');
        if (doc->text)
          text.resize(size_t(Document_StripTags(doc->text, doc->textLength,
                                                reinterpret_cast<uint8_t*>(text.data()))));
        page.text = std::move(text);
      });
  if (end.fatal) {
    page = HeadlessFullPage{};
    page.error = end.error;
    page.errorFile = end.errorFile;
  } else if (!shown) {
    page = HeadlessFullPage{};
    page.error = "no frame shown for a part of the document";
  } else {
    page.ok = true;
    page.rgb565 = end.rgb565;
  }
  page.missing = end.missing;
  return page;
}
