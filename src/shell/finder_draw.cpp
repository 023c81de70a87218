// Drawing the search box, the page of keys and the line that offers to
// continue: each is drawn into a picture of the screen's size of its own
// and copied over the presented frame where it stands, converted for a
// 5-6-5 display.
#include "shell/finder_draw.h"

#include "base/magazine.h"
#include "fonts/bitmap_font.h"
#include "platform/text.h"
#include "shell/convert565.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Renders the overlay panels in RGB555 into one off-screen picture, then copies a panel's
// rectangle onto the presented frame. The FinderDraw_ entry points compare what they are asked for
// with what the picture last held and repaint only on a difference. Panels share that picture, so
// a repaint first fills the whole of its own rectangle; leftovers of another panel outside it are
// never copied. Picture, text context and faces are made by the first call that needs them and
// live until FinderDraw_Release. Nothing here locks them, so calls must stay on one thread.
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t(r / 8 << 10 | g / 8 << 5 | b / 8); }
// The colour as the text service takes it (0x00BBGGRR).
constexpr uint32_t ColorRef(int r, int g, int b) { return uint32_t(b << 16 | g << 8 | r); }

// The panel's deep blue and its gold, as the notice line has them.
constexpr uint16_t kGround = Rgb(8, 16, 40);
constexpr uint16_t kField = Rgb(24, 40, 80);
constexpr uint16_t kSelected = Rgb(40, 64, 120);
constexpr uint16_t kRule = Rgb(120, 92, 48);
// Packs to 30, 24 and 12 in five bits each, 0x7B0C. Fill and Label take this form; Words takes the
// 0x00BBGGRR one below.
constexpr uint16_t kGold = Rgb(240, 192, 96);
constexpr uint16_t kDimGold = Rgb(176, 144, 88);
constexpr uint32_t kGoldRef = ColorRef(240, 192, 96);
constexpr uint32_t kInkRef = ColorRef(232, 232, 240);
// The same values as kGround, so the words of a hit stand dark on their gold mark.
constexpr uint32_t kMarkInkRef = ColorRef(8, 16, 40);

constexpr int32_t kHelpLeft = 16, kHelpTop = 8, kHelpRight = 624, kHelpBottom = 472;
constexpr int32_t kHelpLineHeight = 17;
constexpr int32_t kHelpKeyWidth = kFinderHelpKeysMax * kBitmapFontWidth;
constexpr int32_t kHelpFirstLine = kHelpTop + 30;
// The last 24 rows are kept for the closing hint. With 24 lines of 17 from y 38 the list ends at
// 446, and the limit is 448, so one more line or a taller one fails to compile.
static_assert(kHelpFirstLine + kFinderHelpLinesMax * kHelpLineHeight <= kHelpBottom - 24);

// What the picture holds now, so that a box that did not change is only
// copied onto the next frame.
enum Drawn { DRAWN_NOTHING, DRAWN_SEARCH, DRAWN_HELP, DRAWN_RESUME };

// The finished picture together with the key it was drawn from: drawn names the panel, and view or
// title holds its content. Anything new that alters a panel's look must join that key, or the old
// picture goes on being copied.
struct Drawing {
  std::vector<uint16_t> pixels;  // the screen's size, RGB555
  Drawn drawn = DRAWN_NOTHING;
  FinderView view;    // the search box drawn
  std::string title;  // the line that offers to continue drawn
  TextContext* context = nullptr;
  TextFont* titleFont = nullptr;  // the magazine's starting style
  TextFont* textFont = nullptr;   // the same face, upright and regular
};

Drawing* g_drawing = nullptr;

// The context draws straight into the memory of pixels, so the vector must not be resized or
// reassigned once the target is set. If no context can be made, the boxes and bitmap-font labels
// still appear and the text-service words are left out.
Drawing& Draw() {
  if (!g_drawing) {
    g_drawing = new Drawing;
    g_drawing->pixels.assign(size_t(kScreenWidth) * kScreenHeight, 0);
    g_drawing->context = Text_CreateContext();
    g_drawing->titleFont = Text_CreateFont(16, 8, 700, 1, 0, "");
    g_drawing->textFont = Text_CreateFont(16, 8, 400, 0, 0, "");
    if (g_drawing->context)
      Text_SetTarget(g_drawing->context, g_drawing->pixels.data(), kScreenWidth, kScreenHeight);
  }
  return *g_drawing;
}

// Right and bottom are exclusive, as in Blit and the hit tests. The rectangle is cut to the screen
// first, and one whose right is not beyond its left writes nothing.
void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t colour) {
  Drawing& d = Draw();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kScreenWidth);
  bottom = std::min(bottom, kScreenHeight);
  for (int32_t y = top; y < bottom; y++)
    std::fill_n(d.pixels.begin() + y * kScreenWidth + left, std::max(0, right - left), colour);
}

// A box of the ground with a gold rule round it.
void Box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The ground goes down first, since it covers the border pixels too; the four rules then lie
  // inside the rectangle, which is why bottom and right use minus one.
  Fill(left, top, right, bottom, kGround);
  Fill(left, top, right, top + 1, kRule);
  Fill(left, bottom - 1, right, bottom, kRule);
  Fill(left, top, left + 1, bottom, kRule);
  Fill(right - 1, top, right, bottom, kRule);
}

// ASCII in the bitmap font (the magazine's own cells), or, when the
// magazine has none, in the text service's face.
void Label(int32_t x, int32_t y, const std::string& text, uint16_t colour) {
  Drawing& d = Draw();
  if (g_bitmapFont && g_bitmapFont->loaded) {
    Picture target = {kScreenWidth, kScreenHeight, d.pixels.data()};
    BitmapFont_DrawText(g_bitmapFont, target, text.c_str(), colour, x, y);
    return;
  }
  if (!d.context) return;
  Text_SelectFont(d.context, d.textFont);
  // Unpacks the five-bit channels for the text service. The low three bits are gone, but the golds
  // passed here are multiples of 8 and come back exact: 240 becomes 30, then 240 again.
  int r = (colour >> 10 & 31) * 8, g = (colour >> 5 & 31) * 8, b = (colour & 31) * 8;
  Text_SetColor(d.context, ColorRef(r, g, b));
  Text_Out(d.context, x, y, text.data(), int32_t(text.size()));
}

// Leaves font selected in the context, so code that draws afterwards has to select its own, as
// Words and Label do.
int32_t TextWidth(TextFont* font, const std::string& text) {
  Drawing& d = Draw();
  if (!d.context || text.empty()) return 0;
  Text_SelectFont(d.context, font);
  int32_t cx = 0, cy = 0;
  Text_GetExtent(d.context, text.data(), int32_t(text.size()), &cx, &cy);
  return cx;
}

// The magazine's bytes in a face of the text service, cut at right; gives
// the x after them.
int32_t Words(TextFont* font, int32_t x, int32_t y, int32_t right, const std::string& text,
              uint32_t colorRef) {
  Drawing& d = Draw();
  // Giving x back unchanged lets runs be chained: an empty run takes no room, and a run starting
  // at or past right is skipped.
  if (!d.context || text.empty() || x >= right) return x;
  Text_SelectFont(d.context, font);
  Text_SetColor(d.context, colorRef);
  Text_DrawInRect(d.context, text.data(), int32_t(text.size()), x, y, right, y + 18,
                  TEXT_ALIGN_LEFT);
  // The width is measured on the whole text, even when the drawing was cut, so it is capped at
  // right; the next run in the chain then sees that no room is left.
  return std::min(right, x + TextWidth(font, text));
}

// Copies the rectangle of the drawing onto the presented frame.
void Blit(void* surface, bool is565, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Both pictures are taken to have rows of kScreenWidth words, and nothing is clipped here, so
  // the rectangle must lie on the screen.
  auto* frame = static_cast<uint16_t*>(surface);
  const uint16_t* from = Draw().pixels.data();
  for (int32_t y = top; y < bottom; y++) {
    const uint16_t* s = from + y * kScreenWidth + left;
    uint16_t* t = frame + y * kScreenWidth + left;
    if (!is565) {
      std::memcpy(t, s, size_t(right - left) * 2);
      continue;
    }
    // Only the copy is converted. The kept picture stays RGB555, so is565 need not be part of the
    // key.
    for (int32_t x = 0; x < right - left; x++) t[x] = uint16_t(Convert565_Word(s[x]));
  }
}

void DrawItem(const FinderItem& item, int32_t top, bool selected) {
  Drawing& d = Draw();
  int32_t left = kFinderBoxLeft + 8, right = kFinderBoxRight - 8;
  // Two rows short of the item's height, which leaves a gap before the next item, and four pixels
  // wider than the text on both sides.
  if (selected) Fill(left - 4, top, right + 4, top + kFinderItemHeight - 2, kSelected);
  int32_t whereWidth = int32_t(item.where.size()) * kBitmapFontWidth;
  Words(d.titleFont, left, top + 1, right - whereWidth - 16, item.title, kGoldRef);
  Label(right - whereWidth, top + 1, item.where, kDimGold);

  int32_t y = top + 18;
  // Start is clamped before length, so substr never gets a position past the end. In a text of 10
  // bytes, start 8 with length 5 marks the last 2; start 20 marks nothing.
  int32_t start = std::clamp(item.markStart, 0, int32_t(item.text.size()));
  int32_t length = std::clamp(item.markLength, 0, int32_t(item.text.size()) - start);
  std::string before = item.text.substr(0, size_t(start));
  std::string hit = item.text.substr(size_t(start), size_t(length));
  std::string after = item.text.substr(size_t(start + length));
  int32_t x = Words(d.textFont, left, y, right, before, kInkRef);
  if (!hit.empty() && x < right) {
    int32_t w = std::min(TextWidth(d.textFont, hit), right - x);
    // The mark is filled before its words, which would otherwise be painted over. Its width is
    // capped so that a long hit does not run out of the box.
    Fill(x, y, x + w, y + 16, kGold);
    x = Words(d.textFont, x, y, right, hit, kMarkInkRef);
  }
  Words(d.textFont, x, y, right, after, kInkRef);
}

}  // namespace

int32_t FinderDraw_ItemAt(int32_t x, int32_t y) {
  // The test against the list's top is needed because division rounds toward zero: y 100 would
  // give -24 / 36 = 0, the first item.
  if (x < kFinderBoxLeft || x >= kFinderBoxRight || y < kFinderListTop) return -1;
  int32_t i = (y - kFinderListTop) / kFinderItemHeight;
  // Nine items fit, from y 124 to 448; the strip below them gives -1. The number of items really
  // listed is not known here, so the index can lie past the end of a short list.
  return i < kFinderItemsInView ? i : -1;
}

bool FinderDraw_InBox(int32_t x, int32_t y) {
  return x >= kFinderBoxLeft && x < kFinderBoxRight && y >= kFinderBoxTop && y < kFinderBoxBottom;
}

void FinderDraw_Search(void* surface, bool is565, const FinderView& view) {
  if (!surface) return;
  Drawing& d = Draw();
  const int32_t left = kFinderBoxLeft, top = kFinderBoxTop;
  const int32_t right = kFinderBoxRight, bottom = kFinderBoxBottom;
  // Compares the whole view, strings included, so a changed letter, status or selection repaints
  // the box.
  if (d.drawn == DRAWN_SEARCH && d.view == view) {
    Blit(surface, is565, left, top, right, bottom);
    return;
  }
  d.drawn = DRAWN_SEARCH;
  d.view = view;
  Box(left, top, right, bottom);
  Label(left + 8, top + 6, "SEARCH THE MAGAZINE", kGold);
  const std::string keys = "Up/Down Enter Esc";
  Label(right - 8 - int32_t(keys.size()) * kBitmapFontWidth, top + 6, keys, kDimGold);

  // The line typed, with a caret after it.
  Fill(left + 8, top + 28, right - 8, top + 50, kField);
  Fill(left + 8, top + 49, right - 8, top + 50, kRule);
  int32_t x = Words(d.textFont, left + 14, top + 31, right - 20, view.line, kInkRef);
  // The caret follows the x that Words returns: at the field's start for an empty line, and at
  // most 17 pixels short of the box's right edge for a long one, still inside the field.
  Fill(x + 1, top + 31, x + 3, top + 47, kGold);

  Label(left + 8, top + 56, view.status, kDimGold);
  Fill(left + 8, kFinderListTop - 4, right - 8, kFinderListTop - 3, kRule);
  // Items beyond the ninth are ignored, which keeps the list within the box.
  for (size_t i = 0; i < view.items.size() && i < size_t(kFinderItemsInView); i++)
    DrawItem(view.items[i], kFinderListTop + int32_t(i) * kFinderItemHeight,
             int32_t(i) == view.selected);
  Blit(surface, is565, left, top, right, bottom);
}

// Built on the first call and kept to the end of the process, so the reference stays valid. The
// table has 24 entries, exactly kFinderHelpLinesMax, and its longest key text fills all 24 cells.
const std::vector<FinderHelpLine>& FinderDraw_HelpLines() {
  static const std::vector<FinderHelpLine> lines = {
      {"a click on a link", "opens its page, address, tune or CD track"},
      {"Up, Down", "a line up, a line down"},
      {"the wheel", "three lines a notch"},
      {"Left, PgUp / Right, PgDn", "a page up / a page down"},
      {"Space, Shift+Space", "a page down, a page up"},
      {"Home, End", "the page's first screen, its last"},
      {"button held at an edge", "scrolls at the screen's top or bottom edge"},
      {"LINE, PAGE", "the panel's buttons: scroll up and down"},
      {"Esc, right button, BACK", "back to the page before"},
      {"SETUP", "the page of keys, music, CD and setup"},
      {"S", "saves the page's text as art-N.txt"},
      {"T", "reads the page aloud; T again stops"},
      {"F12", "saves the screen as tavrik-NNN.png"},
      {"X, QUIT", "the closing picture, then the end"},
      {"F1, F2, F3 / F9", "the magazine's three tunes / silence"},
      {"F5 / F6, F7, F8", "the CD tray / next track, track before, stop"},
      {"Alt+Enter / I", "full screen or a window / whole scales only"},
      {"+, - / M", "the music louder, softer (10 steps) / muted"},
      {"F10", "the setup dialog over the page; OK applies it"},
      {"Ctrl+F or /", "searches every page; Enter opens, Esc closes"},
      {"B", "marks the row on the screen (search lists them)"},
      {"Delete", "in the search box: removes the mark chosen"},
      {"R, a click on its line", "on the contents page: continue reading"},
      {"?", "this page; any key or a click closes it"},
  };
  return lines;
}

void FinderDraw_Help(void* surface, bool is565) {
  if (!surface) return;
  Drawing& d = Draw();
  // The page's words are fixed, so the panel's name alone is the key.
  if (d.drawn == DRAWN_HELP) {
    Blit(surface, is565, kHelpLeft, kHelpTop, kHelpRight, kHelpBottom);
    return;
  }
  d.drawn = DRAWN_HELP;
  Box(kHelpLeft, kHelpTop, kHelpRight, kHelpBottom);
  Label(kHelpLeft + 12, kHelpTop + 6, "KEYS AND THE MOUSE", kGold);
  int32_t y = kHelpFirstLine;
  for (const FinderHelpLine& line : FinderDraw_HelpLines()) {
    // The static_assert checks the constants, not the table's length; a 25th entry would end at
    // 463, past 448, and be dropped here.
    if (y + kHelpLineHeight > kHelpBottom - 24) break;
    Label(kHelpLeft + 12, y, line.keys, kGold);
    Words(d.textFont, kHelpLeft + 20 + kHelpKeyWidth, y, kHelpRight - 12, line.action, kInkRef);
    y += kHelpLineHeight;
  }
  const std::string close = "any key or click closes this page";
  Label(kHelpRight - 12 - int32_t(close.size()) * kBitmapFontWidth, kHelpBottom - 22, close,
        kDimGold);
  Blit(surface, is565, kHelpLeft, kHelpTop, kHelpRight, kHelpBottom);
}

void FinderDraw_ResumeLine(void* surface, bool is565, const std::string& title) {
  if (!surface) return;
  Drawing& d = Draw();
  if (d.drawn == DRAWN_RESUME && d.title == title) {
    Blit(surface, is565, 0, kResumeLineTop, kScreenWidth, kScreenHeight);
    return;
  }
  d.drawn = DRAWN_RESUME;
  d.title = title;
  Fill(0, kResumeLineTop, kScreenWidth, kScreenHeight, kGround);
  Fill(0, kResumeLineTop, kScreenWidth, kResumeLineTop + 1, kRule);
  const std::string label = "Continue reading:";
  const std::string keys = "R or a click";
  int32_t x = 8;
  Label(x, kResumeLineTop + 1, label, kGold);
  x += int32_t(label.size() + 1) * kBitmapFontWidth;
  // Placed from the right edge first, because the title between the two labels is cut 16 pixels
  // before it.
  int32_t keysX = kScreenWidth - 8 - int32_t(keys.size()) * kBitmapFontWidth;
  Words(d.titleFont, x, kResumeLineTop + 1, keysX - 16, title, kInkRef);
  Label(keysX, kResumeLineTop + 1, keys, kDimGold);
  Blit(surface, is565, 0, kResumeLineTop, kScreenWidth, kScreenHeight);
}

void FinderDraw_Release() {
  if (!g_drawing) return;
  if (g_drawing->context) {
    // The face is deselected and the context deleted before the faces and the pixels it draws into
    // are freed. Clearing the pointer makes a second call do nothing and lets a later draw start
    // afresh.
    Text_SelectFont(g_drawing->context, nullptr);
    Text_DeleteContext(g_drawing->context);
  }
  Text_DeleteFont(g_drawing->titleFont);
  Text_DeleteFont(g_drawing->textFont);
  delete g_drawing;
  g_drawing = nullptr;
}
