// Row drawing: fonts and colours per run, the link test and its click, the
// bitmap font, and justified rows spread to the right edge of the screen.
#include "document/document_rows.h"
#include "base/magazine.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document_links.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/text.h"

#include <cstring>

uint32_t g_pointerX = 0;
uint32_t g_pointerY = 0;
char g_hoverTarget[kHoverTargetSize];
TextFont* g_selectedFont = nullptr;
int32_t g_justifyExtra = 0;

namespace {

constexpr int32_t kRightEdge = kScreenWidth;  // justified rows reach this x
constexpr int32_t kRectBottom = 480;
constexpr uint16_t kLinkRed555 = 0x7C00;

int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Strictly inside: the left edge and the top row do not count.
bool PointerInside(int64_t left, int64_t right, int64_t top, int64_t bottom) {
  return left < g_pointerX && g_pointerX < right && top < g_pointerY && g_pointerY < bottom;
}

uint32_t ColorRef(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

int32_t Extent(const char* text, int32_t length) {
  int32_t cx = 0;
  Text_GetExtent(compatible_hdc, text, length, &cx, nullptr);
  return cx;
}

// One half of the last run of a justified row, in [left, right): drawn one
// pixel wider a character, as two pieces pushed to the two edges of the
// rectangle with the split on a space in the half's second half where there
// is one. A half that does not fit falls back to the row's spacing, at once
// when it is far too wide, after its first piece when it is nearly right.
void DrawJustifiedHalf(const char* text, int32_t n, int32_t left, int32_t right, int32_t top) {
  int32_t extra = g_justifyExtra;
  Text_SetCharacterExtra(compatible_hdc, extra + 1);
  int64_t w = Extent(text, n);
  int64_t room = int64_t(right) - left;
  bool deferred = false;
  if (w > room) {
    if (w >= room + 16)
      Text_SetCharacterExtra(compatible_hdc, extra);
    else
      deferred = true;
  }
  int32_t split = -1;
  for (int32_t i = n / 2; i < n; i++) {
    if (text[i] == ' ') {
      split = i;
      break;
    }
  }
  if (split < 0) split = n / 4;
  Text_DrawInRect(compatible_hdc, text, split, left, top, right, kRectBottom, TEXT_ALIGN_LEFT);
  if (deferred) Text_SetCharacterExtra(compatible_hdc, extra);
  Text_DrawInRect(compatible_hdc, text + split, n - split, left, top, right, kRectBottom,
                  TEXT_ALIGN_RIGHT);
}

// A GDI run of a justified row, at the pen. The leading runs sit one after
// the other at the row's spacing; the last run spreads over the rest of the
// line in four pieces around its middle m, where its first half would end
// if the whole text were centred.
void DrawJustifiedRun(TextRun* run, bool last, int64_t* pen, int32_t top, uint32_t color) {
  Text_SetColor(compatible_hdc, color);
  if (!run->extentCached) {
    Text_GetExtent(compatible_hdc, run->text, run->length, &run->extent.cx, &run->extent.cy);
    run->extentCached = 1;
  }
  int32_t left = Clamp32(*pen);
  if (!last) {
    Text_DrawInRect(compatible_hdc, run->text, run->length, left, top,
                    Clamp32(*pen + run->extent.cx), kRectBottom, TEXT_ALIGN_CENTER);
    *pen += run->extent.cx;
    return;
  }
  if (run->length < 8) {
    Text_DrawInRect(compatible_hdc, run->text, run->length, left, top, kRightEdge, kRectBottom,
                    TEXT_ALIGN_CENTER);
    return;
  }
  int32_t h = run->length / 2;
  if (run->halfWidth == 0) run->halfWidth = Extent(run->text, h);
  int64_t room = int64_t(kRightEdge) - left - run->extent.cx;
  int64_t halfRoom = room >= 0 ? room / 2 : -((-room + 1) / 2);  // rounded down
  int32_t m = Clamp32(left + halfRoom + run->halfWidth);
  DrawJustifiedHalf(run->text, h, left, m, top);
  DrawJustifiedHalf(run->text + h, run->length - h, m, kRightEdge, top);
}

// The link test of a run: under the pointer, or the same target as the
// link under it. In a justified row the right edge is the text as it is
// drawn now, at the row's spacing.
bool LinkLit(const TextRun* run, bool justified, int64_t top) {
  int64_t right = run->xEnd;
  if (justified) right = int64_t(run->x) + Extent(run->text, run->length);
  if (PointerInside(run->x, right, top, top + run->height)) return true;
  // ORIGINAL: a link whose target is empty equals the empty g_hoverTarget
  // of a frame with no link under the pointer, so it is always red and
  // takes every left click while it is visible.
  return run->target && std::strcmp(run->target, g_hoverTarget) == 0;
}

}  // namespace

void FindHoverTarget(const Document* doc, int32_t first, int32_t firstY, int32_t textTop,
                     int32_t textHeight) {
  if (first < 0) return;
  int64_t limit = int64_t(firstY) + textHeight;
  for (uint32_t i = uint32_t(first); i < doc->runCount && doc->runs[i].y < limit; i++) {
    const TextRun& r = doc->runs[i];
    if (!r.selected) continue;
    int64_t top = int64_t(r.y) - firstY + textTop;
    if (PointerInside(r.x, r.xEnd, top, top + r.height) && r.target) {
      std::strncpy(g_hoverTarget, r.target, kHoverTargetSize - 1);
      g_hoverTarget[kHoverTargetSize - 1] = 0;
      return;
    }
  }
}

void DrawTextRow(Picture target, TextRun* row, int32_t firstY, int32_t textTop, int32_t count) {
  bool justified = row->justified == 1;
  int32_t extra = 0;
  if (justified) {
    int64_t letters = 0;
    for (int32_t k = 0; k < count; k++) letters += row[k].length;
    int64_t rest = int64_t(kRightEdge) - row[count - 1].xEnd;
    if (rest > 0) extra = Clamp32(letters ? rest / letters : rest);
  }
  g_justifyExtra = extra;
  Text_SetCharacterExtra(compatible_hdc, extra);
  int64_t pen = row->x;

  for (int32_t k = 0; k < count; k++) {
    TextRun* run = row + k;
    if (run->font) {
      if (run->font != g_selectedFont) {
        Text_SelectFont(compatible_hdc, run->font);
        g_selectedFont = run->font;
      }
    } else if (justified) {
      FatalError("BITFONTS INSIDE JUSTIFICATION BLOCK !");
    }
    uint8_t red = run->red, green = run->green, blue = run->blue;
    int64_t top = int64_t(run->y) - firstY + textTop;
    bool lit = run->selected == 1 && LinkLit(run, justified, top);
    if (lit) {
      red = 255, green = 0, blue = 0;
      if (InputState.buttons == MK_LBUTTON) {
        PerformLinkAction(run->target);
        InputState.buttons = 0;  // one press, one action
        Input_TakePress();
      }
    }
    int32_t y = Clamp32(top);
    if (!run->font) {
      if (lit)
        BitmapFont_DrawTextFilled(g_bitmapFont, target, run->text, kLinkRed555, run->x, y);
      else
        BitmapFont_DrawText(g_bitmapFont, target, run->text, Picture_Pack555(red, green, blue),
                            run->x, y);
    } else if (!justified) {
      Text_SetColor(compatible_hdc, ColorRef(red, green, blue));
      Text_Out(compatible_hdc, run->x, y, run->text, run->length);
    } else {
      DrawJustifiedRun(run, k == count - 1, &pen, y, ColorRef(red, green, blue));
    }
  }
}
