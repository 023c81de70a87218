// Drawing a dialog in the grey three-dimensional look of a desktop of 1999:
// a raised frame, a title bar shading from navy to blue with a close box,
// raised push buttons with a black rim on the default one, sunken white
// check boxes and round radio buttons, etched group boxes and a dotted focus
// rectangle. Everything is drawn in whole pixels times the dialog's scale,
// into RGB555, with the text service for the texts.
#include "platform/dialog_manager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct Rgb {
  int r, g, b;
};

uint16_t Pack(Rgb c) { return uint16_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)); }
uint32_t ColorRef(Rgb c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }

// The standard scheme's colours.
constexpr Rgb kFace{192, 192, 192};
constexpr Rgb kLight{223, 223, 223};
constexpr Rgb kHighlight{255, 255, 255};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kDarkShadow{0, 0, 0};
constexpr Rgb kWindow{255, 255, 255};
constexpr Rgb kText{0, 0, 0};
constexpr Rgb kActiveLeft{0, 0, 128};
constexpr Rgb kActiveRight{16, 132, 208};
constexpr Rgb kInactiveLeft{128, 128, 128};
constexpr Rgb kInactiveRight{192, 192, 192};
constexpr Rgb kActiveTitle{255, 255, 255};
constexpr Rgb kInactiveTitle{192, 192, 192};

struct Canvas {
  uint16_t* pixels;
  int32_t width, height;
  int32_t s;  // the scale: one pixel of the design is s x s here

  void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, width);
    b = std::min(b, height);
    uint16_t v = Pack(c);
    for (int32_t y = t; y < b; y++) std::fill(pixels + y * width + l, pixels + y * width + r, v);
  }
  void Fill(const DialogRect& rc, Rgb c) { Fill(rc.left, rc.top, rc.right, rc.bottom, c); }
  // One design pixel at (x, y) of a design grid whose origin is (ox, oy).
  void Dot(int32_t ox, int32_t oy, int32_t x, int32_t y, Rgb c) {
    Fill(ox + x * s, oy + y * s, ox + (x + 1) * s, oy + (y + 1) * s, c);
  }
  // A line of design-pixel thickness along the rectangle's edges.
  void TopLeft(const DialogRect& rc, Rgb c) {
    Fill(rc.left, rc.top, rc.right - s, rc.top + s, c);
    Fill(rc.left, rc.top, rc.left + s, rc.bottom - s, c);
  }
  void BottomRight(const DialogRect& rc, Rgb c) {
    Fill(rc.left, rc.bottom - s, rc.right, rc.bottom, c);
    Fill(rc.right - s, rc.top, rc.right, rc.bottom, c);
  }
  void Frame(const DialogRect& rc, Rgb c) {
    TopLeft(rc, c);
    BottomRight(rc, c);
  }
  // Two lines: an outer and an inner, each lit on the top-left and shaded
  // on the bottom-right (or the other way round for a sunken edge).
  void Edge(DialogRect rc, Rgb outerTL, Rgb outerBR, Rgb innerTL, Rgb innerBR) {
    TopLeft(rc, outerTL);
    BottomRight(rc, outerBR);
    rc = Inset(rc, 1);
    TopLeft(rc, innerTL);
    BottomRight(rc, innerBR);
  }
  DialogRect Inset(DialogRect rc, int32_t n) const {
    return {rc.left + n * s, rc.top + n * s, rc.right - n * s, rc.bottom - n * s};
  }
  // The dotted rectangle of the keyboard focus: every other design pixel.
  void Focus(const DialogRect& rc) {
    for (int32_t x = rc.left; x < rc.right; x += 2 * s) {
      Fill(x, rc.top, x + s, rc.top + s, kText);
      Fill(x, rc.bottom - s, x + s, rc.bottom, kText);
    }
    for (int32_t y = rc.top; y < rc.bottom; y += 2 * s) {
      Fill(rc.left, y, rc.left + s, y + s, kText);
      Fill(rc.right - s, y, rc.right, y + s, kText);
    }
  }
};

// Marks drawn on a design grid: '#' is ink.
const char* const kCheckMark[] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};
const char* const kCloseCross[] = {
    "##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##",
};

// The round radio button, 12 x 12: 'g' shadow, 'k' dark shadow, 'w'
// highlight, 'l' light, 'o' the inside.
const char* const kRadio[] = {
    "....gggg....", "..ggkkkkgg..", ".gkkooooklw.", ".gkoooooolw.", "gkoooooooolw", "gkoooooooolw",
    "gkoooooooolw", "gkoooooooolw", ".gkoooooolw.", ".glloooollw.", "..wwllllww..", "....wwww....",
};
const char* const kRadioDot[] = {".##.", "####", "####", ".##."};

void DrawMark(Canvas& c, int32_t ox, int32_t oy, const char* const* rows, int32_t n, Rgb ink) {
  for (int32_t y = 0; y < n; y++)
    for (int32_t x = 0; rows[y][x]; x++)
      if (rows[y][x] == '#') c.Dot(ox, oy, x, y, ink);
}

struct TextBox {
  int32_t x, y, width, height;
};

TextBox Measure(Dialog* d, const char* text) {
  int32_t cx = 0, cy = 0;
  Text_GetExtent(d->text, text, int32_t(std::strlen(text)), &cx, &cy);
  return {0, 0, cx, cy};
}

void DrawClipped(Dialog* d, const DialogRect& clip, int32_t x, int32_t y, const char* text,
                 Rgb color) {
  Text_SetColor(d->text, ColorRef(color));
  Text_DrawInRect(d->text, text, int32_t(std::strlen(text)), x, y, clip.right, clip.bottom,
                  TEXT_ALIGN_LEFT);
}

void DrawWindow(Dialog* d, Canvas& c) {
  const DialogMetrics& m = d->metrics;
  DialogRect all{0, 0, m.windowWidth, m.windowHeight};
  c.Fill(all, kFace);
  if (d->resource->style & DIALOG_MODALFRAME)
    c.Edge(all, kLight, kDarkShadow, kHighlight, kShadow);
  else
    c.Frame(all, kDarkShadow);
  if (m.caption.Width() <= 0) return;
  // The title bar shades from left to right.
  Rgb left = d->active ? kActiveLeft : kInactiveLeft;
  Rgb right = d->active ? kActiveRight : kInactiveRight;
  int32_t w = std::max(1, m.caption.Width() - 1);
  for (int32_t x = m.caption.left; x < m.caption.right; x++) {
    int32_t k = x - m.caption.left;
    Rgb col{left.r + (right.r - left.r) * k / w, left.g + (right.g - left.g) * k / w,
            left.b + (right.b - left.b) * k / w};
    c.Fill(x, m.caption.top, x + 1, m.caption.bottom, col);
  }
  Text_SelectFont(d->text, d->captionFont);
  TextBox t = Measure(d, d->resource->caption ? d->resource->caption : "");
  int32_t ty = m.caption.top + (m.caption.Height() - t.height) / 2;
  DialogRect titleClip{m.caption.left, m.caption.top,
                       m.closeBox.Width() > 0 ? m.closeBox.left - 2 * c.s : m.caption.right,
                       m.caption.bottom};
  DrawClipped(d, titleClip, m.caption.left + 2 * c.s, ty,
              d->resource->caption ? d->resource->caption : "",
              d->active ? kActiveTitle : kInactiveTitle);
  if (m.closeBox.Width() <= 0) return;
  const DialogRect& box = m.closeBox;
  c.Fill(box, kFace);
  bool down = d->closePressed && d->closeInside;
  if (down)
    c.Edge(box, kDarkShadow, kHighlight, kShadow, kLight);
  else
    c.Edge(box, kHighlight, kDarkShadow, kLight, kShadow);
  int32_t shift = down ? c.s : 0;
  DrawMark(c, box.left + 4 * c.s + shift, box.top + 3 * c.s + shift, kCloseCross, 7, kText);
}

void DrawPushButton(Dialog* d, Canvas& c, const DialogItem& item, int32_t index) {
  DialogRect rc = item.rect;
  bool down = d->pressed == index && d->pressedInside;
  // The button with the focus is the default one while it has it; without a
  // focused push button, the resource's default button is.
  bool focusOnPush =
      d->focus >= 0 && (d->items[size_t(d->focus)].control->kind == DIALOG_PUSHBUTTON ||
                        d->items[size_t(d->focus)].control->kind == DIALOG_DEFPUSHBUTTON);
  bool isDefault =
      d->focus == index || (!focusOnPush && item.control->kind == DIALOG_DEFPUSHBUTTON);
  c.Fill(rc, kFace);
  if (isDefault || down) {
    c.Frame(rc, kDarkShadow);
    rc = c.Inset(rc, 1);
  }
  if (down) {
    c.Frame(rc, kShadow);
  } else {
    c.Edge(rc, kHighlight, kDarkShadow, kLight, kShadow);
  }
  Text_SelectFont(d->text, d->font);
  const char* text = item.control->text ? item.control->text : "";
  TextBox t = Measure(d, text);
  int32_t shift = down ? c.s : 0;
  int32_t tx = item.rect.left + (item.rect.Width() - t.width) / 2 + shift;
  int32_t ty = item.rect.top + (item.rect.Height() - t.height) / 2 + shift;
  DialogRect inner = c.Inset(item.rect, 2);
  DrawClipped(d, inner, tx, ty, text, (item.control->style & DIALOG_DISABLED) ? kShadow : kText);
  if (d->focus == index && d->active) c.Focus(c.Inset(item.rect, 4));
}

void DrawCheckOrRadio(Dialog* d, Canvas& c, const DialogItem& item, int32_t index) {
  const DialogRect& rc = item.rect;
  bool radio = item.control->kind == DIALOG_AUTORADIOBUTTON;
  bool down = d->pressed == index && d->pressedInside;
  int32_t size = (radio ? 12 : 13) * c.s;
  int32_t bx = rc.left;
  int32_t by = rc.top + (rc.Height() - size) / 2;
  Rgb inside = down ? kFace : kWindow;
  if (radio) {
    for (int32_t y = 0; y < 12; y++) {
      for (int32_t x = 0; x < 12; x++) {
        switch (kRadio[y][x]) {
          case 'g': c.Dot(bx, by, x, y, kShadow); break;
          case 'k': c.Dot(bx, by, x, y, kDarkShadow); break;
          case 'w': c.Dot(bx, by, x, y, kHighlight); break;
          case 'l': c.Dot(bx, by, x, y, kLight); break;
          case 'o': c.Dot(bx, by, x, y, inside); break;
          default: break;
        }
      }
    }
    if (item.checked) DrawMark(c, bx + 4 * c.s, by + 4 * c.s, kRadioDot, 4, kText);
  } else {
    DialogRect box{bx, by, bx + size, by + size};
    c.Fill(box, inside);
    c.Edge(box, kShadow, kHighlight, kDarkShadow, kLight);
    if (item.checked) DrawMark(c, bx + 3 * c.s, by + 3 * c.s, kCheckMark, 7, kText);
  }
  Text_SelectFont(d->text, d->font);
  const char* text = item.control->text ? item.control->text : "";
  TextBox t = Measure(d, text);
  int32_t tx = bx + size + 4 * c.s;
  int32_t ty = rc.top + (rc.Height() - t.height) / 2;
  DrawClipped(d, rc, tx, ty, text, (item.control->style & DIALOG_DISABLED) ? kShadow : kText);
  if (d->focus == index && d->active && t.width > 0) {
    DialogRect f{tx - c.s, ty, std::min(rc.right, tx + t.width + c.s),
                 std::min(rc.bottom, ty + t.height + c.s)};
    c.Focus(f);
  }
}

void DrawGroupBox(Dialog* d, Canvas& c, const DialogItem& item) {
  Text_SelectFont(d->text, d->font);
  const char* text = item.control->text ? item.control->text : "";
  TextBox t = Measure(d, text);
  DialogRect rc = item.rect;
  // The etched frame runs through the middle of the text's line.
  rc.top += t.height / 2;
  DialogRect dark{rc.left, rc.top, rc.right - c.s, rc.bottom - c.s};
  DialogRect lit{rc.left + c.s, rc.top + c.s, rc.right, rc.bottom};
  c.Frame(lit, kHighlight);
  c.Frame(dark, kShadow);
  if (!*text) return;
  int32_t tx = item.rect.left + 8 * c.s;
  int32_t gap = 2 * c.s;
  c.Fill(tx - gap, item.rect.top, std::min(tx + t.width + gap, item.rect.right - c.s),
         item.rect.top + t.height, kFace);
  DrawClipped(d, item.rect, tx, item.rect.top, text, kText);
}

// Static text, broken into lines at spaces to fit its width.
void DrawStatic(Dialog* d, Canvas&, const DialogItem& item) {
  Text_SelectFont(d->text, d->font);
  const char* text = item.control->text ? item.control->text : "";
  const DialogRect& rc = item.rect;
  int32_t y = rc.top;
  const char* p = text;
  while (*p && y < rc.bottom) {
    const char* end = p;
    const char* fit = nullptr;
    while (true) {
      const char* next = end;
      while (*next && *next != ' ') next++;
      int32_t cx = 0, cy = 0;
      Text_GetExtent(d->text, p, int32_t(next - p), &cx, &cy);
      if (cx > rc.Width() && fit) break;
      fit = next;
      if (!*next) break;
      end = next + 1;
    }
    std::string line(p, size_t(fit - p));
    DrawClipped(d, rc, rc.left, y, line.c_str(), kText);
    int32_t cx = 0, cy = 0;
    Text_GetExtent(d->text, "A", 1, &cx, &cy);
    y += cy;
    p = *fit ? fit + 1 : fit;
  }
}

}  // namespace

void DialogPaint_Draw(Dialog* d, uint16_t* pixels) {
  const DialogMetrics& m = d->metrics;
  Canvas c{pixels, m.windowWidth, m.windowHeight, m.scale};
  Text_SetTarget(d->text, pixels, m.windowWidth, m.windowHeight);
  DrawWindow(d, c);
  for (int32_t i = 0; i < int32_t(d->items.size()); i++) {
    const DialogItem& item = d->items[size_t(i)];
    if (!(item.control->style & DIALOG_VISIBLE)) continue;
    switch (item.control->kind) {
      case DIALOG_PUSHBUTTON:
      case DIALOG_DEFPUSHBUTTON: DrawPushButton(d, c, item, i); break;
      case DIALOG_AUTOCHECKBOX:
      case DIALOG_AUTORADIOBUTTON: DrawCheckOrRadio(d, c, item, i); break;
      case DIALOG_GROUPBOX: DrawGroupBox(d, c, item); break;
      case DIALOG_LTEXT: DrawStatic(d, c, item); break;
    }
  }
  d->dirty = false;
}
