// The panel (frame, text area, button strip), its hit map, its lit buttons
// and the scroll indicator strip. The buttons' shapes are one table, so the
// picture, the hit map and the hover pictures always agree.
#include "art/art.h"

#include <cmath>

namespace {

// Each value picks a branch in DrawGlyph. The up and down forms share a branch and differ only in
// which way the triangles point, and a value without a branch would leave the button with its
// label alone.
enum Glyph {
  GLYPH_UP,
  GLYPH_PAGE_UP,
  GLYPH_DOWN,
  GLYPH_PAGE_DOWN,
  GLYPH_QUIT,
  GLYPH_SETUP,
  GLYPH_BACK
};

struct Button {
  // Art_HitMap stores this as one byte per pixel and Art_DrawPanel compares it with its lit
  // argument. It must stay between 1 and 255, because 0 marks pixels that belong to no button.
  int code;
  // Left, top, width, height and corner radius, in screen pixels. A height above 30 also makes
  // DrawGlyph put the label under the symbol instead of beside it.
  double x, y, w, h, r;
  Glyph glyph;
  const char* label;
};

// Codes 1 to 4 scroll (line up, page up, line down, page down) and sit in
// columns 100 to 199; 5 quit, 6 setup, 7 back sit in columns 300 to 374.
// All stay above row 460, where a held button also scrolls the page down.
const Button kButtons[] = {
    {1, 103, 379, 45, 38, 6, GLYPH_UP, "LINE"},   {2, 152, 379, 45, 38, 6, GLYPH_PAGE_UP, "PAGE"},
    {3, 103, 421, 45, 38, 6, GLYPH_DOWN, "LINE"}, {4, 152, 421, 45, 38, 6, GLYPH_PAGE_DOWN, "PAGE"},
    {7, 303, 379, 69, 24, 5, GLYPH_BACK, "BACK"}, {6, 303, 407, 69, 24, 5, GLYPH_SETUP, "SETUP"},
    {5, 303, 435, 69, 24, 5, GLYPH_QUIT, "QUIT"},
};

// The magazine's colours.
constexpr uint32_t kBrass = 0xC8963E, kBrassDark = 0x6E4E1E, kPale = 0xD6E2EE, kMuted = 0x7F93AE,
                   kAmber = 0xF2B24C, kInk = 0x0A1322;

// The fill takes whatever path is pending along with the rectangle and then clears it, so callers
// must have filled or stroked their own shapes first.
void FillRect(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb) {
  cairo_rectangle(cr, x, y, w, h);
  Art_Rgb(cr, rgb);
  cairo_fill(cr);
}

// The blend is tied to the rectangle: top is reached at y and bottom at y + h, whatever the
// height.
void GradientRect(cairo_t* cr, double x, double y, double w, double h, uint32_t top,
                  uint32_t bottom) {
  cairo_pattern_t* p = Art_VerticalGradient(y, top, y + h, bottom);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context keeps its own reference to the pattern while it is the source, so ours can be
  // dropped here.
  cairo_pattern_destroy(p);
}

// A recessed plate: dark inside, a shadow above and a light edge below.
void Recess(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t inside) {
  // Three shapes are stacked. The light one reaches a pixel past the plate on all sides, the dark
  // one covers all of that but the right column and bottom row, and the plate covers the middle.
  // What stays visible is a dark edge above and at the left, and a light one below and at the
  // right.
  Art_RoundedRect(cr, x - 1, y - 1, w + 2, h + 2, r + 1);
  Art_Rgb(cr, 0x4A5E7C);
  cairo_fill(cr);
  Art_RoundedRect(cr, x - 1, y - 1, w + 1, h + 1, r + 1);
  Art_Rgb(cr, 0x05080E);
  cairo_fill(cr);
  Art_RoundedRect(cr, x, y, w, h, r);
  cairo_pattern_t* p = Art_VerticalGradient(y, inside - 0x020202 * 0, y + h, inside);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Brushed metal over the whole panel: faint horizontal streaks.
void Metal(cairo_t* cr, double y0, double y1, uint32_t top, uint32_t bottom, uint32_t seed) {
  GradientRect(cr, 0, y0, kScreenW, y1 - y0, top, bottom);
  // Each call starts its own generator, so the streaks depend on the seed passed in and not on
  // what was drawn before. The top bar and the button strip use different seeds.
  ArtRandom random(seed);
  for (double y = y0; y < y1; y += 1) {
    // Starting up to 200 pixels left of the screen lets streaks run in from the edge; cairo clips
    // what falls outside.
    double x = random.Range(-200, kScreenW);
    double w = random.Range(60, 400);
    cairo_rectangle(cr, x, y, w, 1);
    Art_Rgb(cr, random.Unit() < 0.5 ? 0xFFFFFF : 0x000000, random.Range(0.015, 0.05));
    cairo_fill(cr);
  }
}

// Only adds to the path and leaves the filling to the caller, so that the page glyphs can collect
// two triangles and fill them together. For the line up button, with size 8 and cy 393, the base
// lies at 396.6 and the tip at 388.2.
void Triangle(cairo_t* cr, double cx, double cy, double size, bool up) {
  double d = up ? -1 : 1;
  cairo_move_to(cr, cx - size, cy - d * size * 0.45);
  cairo_line_to(cr, cx + size, cy - d * size * 0.45);
  cairo_line_to(cr, cx, cy + d * size * 0.6);
  cairo_close_path(cr);
}

void DrawGlyph(cairo_t* cr, const Button& b, uint32_t color) {
  double cx = b.x + b.w / 2;
  // An arc is joined by a line to any current point left in the path, so the glyphs start from an
  // empty one.
  cairo_new_path(cr);
  Art_Rgb(cr, color);
  switch (b.glyph) {
    case GLYPH_UP:
    case GLYPH_DOWN:
      Triangle(cr, cx, b.y + 14, 8, b.glyph == GLYPH_UP);
      cairo_fill(cr);
      break;
    case GLYPH_PAGE_UP:
    case GLYPH_PAGE_DOWN: {
      bool up = b.glyph == GLYPH_PAGE_UP;
      // A triangle of size 7 is 7.35 high, so a step of 8 leaves a thin gap between the two.
      Triangle(cr, cx, b.y + 10, 7, up);
      Triangle(cr, cx, b.y + 18, 7, up);
      cairo_fill(cr);
      break;
    }
    case GLYPH_BACK:
      cairo_move_to(cr, b.x + 9, b.y + b.h / 2);
      cairo_line_to(cr, b.x + 17, b.y + b.h / 2 - 6);
      cairo_line_to(cr, b.x + 17, b.y + b.h / 2 + 6);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case GLYPH_SETUP: {
      double gx = b.x + 13, gy = b.y + b.h / 2;
      // cairo_restore brings back the matrix but not the path, so the eight teeth, 45 degrees
      // apart, gather in one path and are filled once after the loop.
      for (int i = 0; i < 8; i++) {
        double a = i * M_PI / 4;
        cairo_save(cr);
        cairo_translate(cr, gx, gy);
        cairo_rotate(cr, a);
        cairo_rectangle(cr, -1.2, -6.5, 2.4, 3);
        cairo_restore(cr);
      }
      cairo_fill(cr);
      // The ring covers radius 3.1 to 5.3 and the teeth 3.5 to 6.5, so each tooth is rooted in the
      // ring and sticks out by 1.2.
      cairo_arc(cr, gx, gy, 4.2, 0, 2 * M_PI);
      cairo_set_line_width(cr, 2.2);
      cairo_stroke(cr);
      break;
    }
    case GLYPH_QUIT: {
      double gx = b.x + 13, gy = b.y + b.h / 2;
      // With y running down, -M_PI / 2 points up. The arc leaves out 0.7 radians on both sides of
      // that, and the upright bar stands in the gap.
      cairo_arc(cr, gx, gy + 0.5, 5.5, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      cairo_rectangle(cr, gx - 1, gy - 7, 2, 7);
      cairo_fill(cr);
      break;
    }
  }
  Art_Font(cr, "DejaVu Sans", true, b.h > 30 ? 8 : 9);
  // In a button 38 high the label is centred 32 below its top, under the glyph. In one 24 high it
  // is centred in the space right of the symbol: for BACK that is x = 303 + 26 + 19.5 = 348.5.
  if (b.h > 30)
    Art_Text(cr, b.label, cx, b.y + b.h - 6, ART_CENTER, color, 1);
  else
    Art_Text(cr, b.label, b.x + 26 + (b.w - 30) / 2, b.y + b.h / 2 + 3.5, ART_CENTER, color, 1);
}

void DrawButton(cairo_t* cr, const Button& b, bool lit) {
  // The drop shadow lies outside the button and is the same lit or not.
  Art_RoundedRect(cr, b.x + 1, b.y + 2, b.w, b.h, b.r);
  Art_Rgb(cr, 0x000000, 0.45);
  cairo_fill(cr);
  // The rim is the button's exact outline, drawn without smoothing so that
  // the hit map covers every pixel that changes when it lights up.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Art_HitMap draws this same shape with smoothing off as well. Change the arguments or the
  // setting in both places, or the lit picture and the map no longer cover the same pixels.
  Art_RoundedRect(cr, b.x, b.y, b.w, b.h, b.r);
  Art_Rgb(cr, lit ? 0x3A2208 : 0x0C1424);
  cairo_fill(cr);
  // The setting stays with the context, so without this line all later shapes would have jagged
  // edges too.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  // One pixel smaller on each side, which leaves the rim showing around the face and keeps the
  // smoothed edge inside the rim.
  Art_RoundedRect(cr, b.x + 1, b.y + 1, b.w - 2, b.h - 2, b.r - 1);
  cairo_pattern_t* face = lit ? Art_VerticalGradient(b.y, 0xFFD27A, b.y + b.h, 0xC0741C)
                              : Art_VerticalGradient(b.y, 0x566C8E, b.y + b.h, 0x27344C);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  // A highlight along the top edge.
  Art_RoundedRect(cr, b.x + 2, b.y + 1.5, b.w - 4, b.h * 0.45, b.r - 2);
  Art_Rgb(cr, 0xFFFFFF, lit ? 0.22 : 0.10);
  cairo_fill(cr);
  DrawGlyph(cr, b, lit ? 0x2A1604 : kPale);
}

// A compass rose in a recessed dial: the magazine's emblem.
void Emblem(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r + 2, 0, 2 * M_PI);
  Art_Rgb(cr, 0x05080E);
  cairo_fill(cr);
  // The bright spot lies a third of the radius up and to the left of the centre; for the dial at
  // 50, 418 with radius 36 it is at 38, 406.
  cairo_pattern_t* dial = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, 2, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(dial, 0, 0.13, 0.22, 0.34);
  cairo_pattern_add_color_stop_rgb(dial, 1, 0.04, 0.07, 0.12);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, dial);
  cairo_fill(cr);
  cairo_pattern_destroy(dial);
  cairo_arc(cr, cx, cy, r - 4, 0, 2 * M_PI);
  Art_Rgb(cr, kBrass, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Subtracting M_PI / 2 makes the first point face north. Even points are the long ones, 0.86 of
  // the radius, and odd ones the short diagonals. Each is split along its axis into two triangles,
  // a light half and a brass half, which gives it the look of a raised edge.
  for (int i = 0; i < 8; i++) {
    double a = i * M_PI / 4 - M_PI / 2;
    double len = i % 2 ? r * 0.5 : r * 0.86;
    double side = i % 2 ? 3.5 : 5.5;
    for (int half = 0; half < 2; half++) {
      double s = half ? 1 : -1;
      cairo_move_to(cr, cx, cy);
      cairo_line_to(cr, cx + len * std::cos(a), cy + len * std::sin(a));
      cairo_line_to(cr, cx + side * std::cos(a + s * M_PI / 2),
                    cy + side * std::sin(a + s * M_PI / 2));
      cairo_close_path(cr);
      Art_Rgb(cr, half ? kBrass : (i % 2 ? 0x8FA2BC : 0xF3E2B0));
      cairo_fill(cr);
    }
  }
  cairo_arc(cr, cx, cy, 2.2, 0, 2 * M_PI);
  Art_Rgb(cr, kInk);
  cairo_fill(cr);
  Art_Font(cr, "DejaVu Serif", true, 9);
  // Drawn after the points because it lies on top of the north one.
  Art_Text(cr, "N", cx, cy - r + 13, ART_CENTER, 0xFFE6A8);
}

// The gap is counted from x and not from the end of the key's name, so the meanings in a column
// line up. A key's name wider than the gap would run into its meaning.
void KeyLine(cairo_t* cr, double x, double y, const char* key, const char* what, double gap) {
  Art_Font(cr, "DejaVu Sans", true, 9);
  Art_Text(cr, key, x, y, ART_LEFT, kAmber);
  Art_Font(cr, "DejaVu Sans", false, 9);
  Art_Text(cr, what, x + gap, y, ART_LEFT, kPale);
}

void TopBar(cairo_t* cr) {
  Metal(cr, 0, 56, 0x2E4060, 0x1A263A, 11);
  FillRect(cr, 0, 56, kScreenW, 1, 0x05080E);
  FillRect(cr, 0, 57, kScreenW, 2, kBrass);
  FillRect(cr, 0, 59, kScreenW, 1, kBrassDark);
  // The indicator's slot; the strip is copied into it every frame.
  Recess(cr, kFlowX - 1, kFlowY - 1, kFlowSlot + 2, kFlowH + 2, 2, 0x081020);
  Art_Font(cr, "DejaVu Sans", false, 9);
  Art_Text(cr, "top", kFlowX, 34, ART_LEFT, kMuted);
  Art_Text(cr, "end", kFlowX + kFlowSlot, 34, ART_RIGHT, kMuted);
  Art_Font(cr, "DejaVu Sans", true, 9);
  // The division is by 2.0 because the slot is 185 columns wide, and a whole-number division would
  // lose the half column.
  Art_Text(cr, "READING POSITION", kFlowX + kFlowSlot / 2.0, 34, ART_CENTER, kPale, 1);
  // Five ticks at the quarters. Using kFlowSlot - 1 puts the last tick on the slot's last column:
  // 184 / 4 = 46, so they stand at 0, 46, 92, 138 and 184.
  for (int i = 0; i <= 4; i++) FillRect(cr, kFlowX + i * (kFlowSlot - 1) / 4.0, 23, 1, 3, kMuted);
  Art_Font(cr, "DejaVu Sans", false, 10);
  Art_Text(cr, "a disk magazine", 226, 30, ART_LEFT, kMuted);
  Art_Text(cr, "for long evenings", 226, 44, ART_LEFT, kMuted);
  Art_Font(cr, "DejaVu Serif", true, 40);
  Art_Lettering(cr, "TAVRIK", 578, 46, ART_RIGHT, 40, 0xFFE9A8, 0xC07A22, 0x2A1A08, 2);
  Art_Font(cr, "DejaVu Sans", true, 20);
  Art_Lettering(cr, "#2", 584, 46, ART_LEFT, 20, 0x9FE6F0, 0x2F8FB0, 0x06182A);
}

void TextArea(cairo_t* cr) {
  // Calm and dark, so that text in any colour reads on it.
  GradientRect(cr, 0, kTextTop, kScreenW, kTextBottom - kTextTop, 0x0C1830, 0x0A1426);
  // Black fading from 0.35 to nothing over 24 pixels darkens the left edge; the right edge below
  // has its stops the other way round.
  cairo_pattern_t* left = cairo_pattern_create_linear(0, 0, 24, 0);
  cairo_pattern_add_color_stop_rgba(left, 0, 0, 0, 0, 0.35);
  cairo_pattern_add_color_stop_rgba(left, 1, 0, 0, 0, 0);
  cairo_rectangle(cr, 0, kTextTop, 24, kTextBottom - kTextTop);
  cairo_set_source(cr, left);
  cairo_fill(cr);
  cairo_pattern_destroy(left);
  cairo_pattern_t* right = cairo_pattern_create_linear(kScreenW - 24, 0, kScreenW, 0);
  cairo_pattern_add_color_stop_rgba(right, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(right, 1, 0, 0, 0, 0.35);
  cairo_rectangle(cr, kScreenW - 24, kTextTop, 24, kTextBottom - kTextTop);
  cairo_set_source(cr, right);
  cairo_fill(cr);
  cairo_pattern_destroy(right);
  // Below the area: text that runs past it shows here until row 365.
  GradientRect(cr, 0, kTextBottom, kScreenW, 8, 0x0A1426, 0x111C2E);
  // These three rules fill rows 360 to 364, and the button strip's metal starts at 365, so the
  // numbers here and in ButtonStrip must move together.
  FillRect(cr, 0, 360, kScreenW, 1, 0x05080E);
  FillRect(cr, 0, 361, kScreenW, 2, kBrass);
  FillRect(cr, 0, 363, kScreenW, 2, kBrassDark);
}

// Works from back to front: the metal first, then the recessed plates, then the buttons that sit
// in them. A plate drawn later would cover its buttons.
void ButtonStrip(cairo_t* cr) {
  Metal(cr, 365, kScreenH, 0x27374F, 0x141D2C, 23);
  FillRect(cr, 0, 365, kScreenW, 1, 0x4A5E7C);
  Emblem(cr, 50, 418, 36);
  Recess(cr, kScrollLeft, kStripTop, kScrollRight - kScrollLeft, 86, 7, 0x0B1424);
  Recess(cr, kMenuLeft, kStripTop, kMenuRight - kMenuLeft, 86, 7, 0x0B1424);
  for (const Button& b : kButtons) DrawButton(cr, b, false);

  Recess(cr, 206, 379, 88, 80, 5, 0x0E1A2C);
  KeyLine(cr, 213, 396, "arrows", "scroll", 42);
  KeyLine(cr, 213, 413, "Esc", "go back", 42);
  KeyLine(cr, 213, 430, "S", "save text", 42);
  KeyLine(cr, 213, 447, "X", "quit", 42);

  Recess(cr, 382, 379, 252, 80, 5, 0x0E1A2C);
  Art_Font(cr, "DejaVu Sans", true, 9);
  Art_Text(cr, "MUSIC", 390, 393, ART_LEFT, kBrass, 1.5);
  Art_Text(cr, "COMPACT DISC", 512, 393, ART_LEFT, kBrass, 1.5);
  KeyLine(cr, 390, 409, "F1", "Quiet Harbour", 20);
  KeyLine(cr, 390, 423, "F2", "Nameless", 20);
  KeyLine(cr, 390, 437, "F3", "Tidewater", 20);
  KeyLine(cr, 390, 451, "F9", "silence", 20);
  KeyLine(cr, 512, 409, "F5", "open / close tray", 20);
  KeyLine(cr, 512, 423, "F6", "next track", 20);
  KeyLine(cr, 512, 437, "F7", "previous track", 20);
  KeyLine(cr, 512, 451, "F8", "stop, music on", 20);

  // The bottom edge: holding the left button here scrolls down.
  GradientRect(cr, 0, 462, kScreenW, kScreenH - 462, 0x101826, 0x0A0F18);
  FillRect(cr, 0, 462, kScreenW, 1, 0x05080E);
  Art_Font(cr, "DejaVu Sans", false, 9);
  // The two escaped bytes are the middle dot in UTF-8. A space has to follow them, since a hex
  // escape would also take in a following digit or letter from a to f.
  Art_Text(cr,
           "hold the left button on the top or bottom edge of the screen to scroll  \xC2\xB7  "
           "right button: back",
           kScreenW / 2.0, 474, ART_CENTER, kMuted);
}

}  // namespace

// lit is a button's code. A value that no button has, such as the 0 PanelMap passes, gives the
// plain panel. The lit button is painted over its unlit picture, so it has to come after
// ButtonStrip.
void Art_DrawPanel(ArtCanvas& canvas, int lit) {
  cairo_t* cr = canvas.cr();
  TopBar(cr);
  TextArea(cr);
  ButtonStrip(cr);
  for (const Button& b : kButtons)
    if (b.code == lit) DrawButton(cr, b, true);
}

// Returns one byte per screen pixel, row by row, at index y * kScreenW + x. The middle of BACK,
// column 337 and row 391, holds 7, and a pixel outside the buttons holds 0.
std::vector<uint8_t> Art_HitMap() {
  std::vector<uint8_t> map(size_t(kScreenW) * kScreenH, 0);
  for (const Button& b : kButtons) {
    // A new mask for each button starts out clear, so its set pixels belong to this button alone.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kScreenW, kScreenH);
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Art_RoundedRect(cr, b.x, b.y, b.w, b.h, b.r);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(mask);
    const uint8_t* data = cairo_image_surface_get_data(mask);
    // Cairo may pad the rows of an image, so the mask is indexed by its stride while the map is
    // packed at kScreenW.
    int stride = cairo_image_surface_get_stride(mask);
    // With smoothing off the coverage is either 0 or 255, so 128 only tells the two apart. If two
    // buttons ever overlapped, the later one in the table would own the shared pixels.
    for (int y = 0; y < kScreenH; y++)
      for (int x = 0; x < kScreenW; x++)
        if (data[y * stride + x] >= 128) map[size_t(y) * kScreenW + x] = uint8_t(b.code);
    cairo_surface_destroy(mask);
  }
  return map;
}

void Art_DrawFlow(ArtCanvas& canvas) {
  // Halfway through a document the slot shows the strip from about column 92, so 93 columns of
  // water, 92 to 184, are followed by the dark part still ahead.
  cairo_t* cr = canvas.cr();
  // Columns 0 to 184 are the travelled part, 185 on the part still ahead:
  // the slot shows 185 columns from 185 at the top of a document to 0 at
  // its end, so the water fills the slot as the reader goes.
  GradientRect(cr, 0, 0, kFlowW, kFlowH, 0x0A1426, 0x060C18);
  for (int x = kFlowSlot + 3; x < kFlowW; x += 6) FillRect(cr, x, kFlowH / 2, 1, 1, 0x22344E);
  cairo_pattern_t* water = Art_VerticalGradient(0, 0x36C2D0, kFlowH, 0x0B4E72);
  cairo_rectangle(cr, 0, 1, kFlowSlot, kFlowH - 2);
  cairo_set_source(cr, water);
  cairo_fill(cr);
  cairo_pattern_destroy(water);
  for (int band = 0; band < 2; band++) {
    cairo_new_path(cr);
    // Two light ripples around rows 4 and 9, each moving 1.4 up and down, with one wave in about
    // 38 columns. The second is shifted by 7 columns so that they don't run in step.
    for (int x = 0; x < kFlowSlot; x++) {
      double y = 4 + band * 5 + 1.4 * std::sin((x + band * 7) / 6.0);
      if (x == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    Art_Rgb(cr, 0xC8F6FF, band ? 0.22 : 0.4);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // The leading edge: a bright crest ending at column 184.
  cairo_pattern_t* crest = cairo_pattern_create_linear(kFlowSlot - 8, 0, kFlowSlot, 0);
  // White rises from clear to 0.9 over the last 8 columns of water. It belongs to the strip and
  // not to the slot, so it moves along with the water's edge.
  cairo_pattern_add_color_stop_rgba(crest, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(crest, 1, 1, 1, 1, 0.9);
  cairo_rectangle(cr, kFlowSlot - 8, 1, 8, kFlowH - 2);
  cairo_set_source(cr, crest);
  cairo_fill(cr);
  cairo_pattern_destroy(crest);
}
