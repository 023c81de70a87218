// The pictures the articles show: the menu's badges, the tune cards, the CD
// buttons, the story's illustrations and the authors' map of the panel,
// each with its lit hover twin where it is a link. Some are written as
// PNG, some as GIF, so that the issue shows both. Pure black around a shape
// is the reader's transparent colour.
#include "art/art.h"

#include <cmath>
#include <functional>

namespace {

constexpr uint32_t kBrass = 0xC8963E, kPale = 0xD6E2EE, kAmber = 0xF2B24C, kNavy = 0x0A1322;

using Draw = std::function<void(cairo_t*, bool lit)>;

enum Format { PNG, GIF };

// The format picks the colour reduction and the writer together, since each writer takes the
// result of its own reduction.
bool Write(const std::string& path, const ArtCanvas& canvas, Format format) {
  if (format == PNG) return Art_WritePng(path, Art_Reduce555(canvas, true));
  return Art_WriteGif(path, Art_ReduceCube(canvas));
}

// Writes PICS/NAME.ext and, with hover, PICS/NAMEh.ext drawn lit.
bool WritePair(const std::string& folder, const std::string& name, Format format, int w, int h,
               const Draw& draw, bool hover = true) {
  // The name gull with GIF gives PICS/gull.gif and then PICS/gullh.gif. Nothing here makes the
  // PICS folder.
  const char* ext = format == PNG ? ".png" : ".gif";
  for (int lit = 0; lit <= (hover ? 1 : 0); lit++) {
    // Each version gets a canvas of its own, so the lit drawing is not laid over the plain one.
    ArtCanvas canvas(w, h);
    draw(canvas.cr(), lit != 0);
    std::string path = folder + "/PICS/" + name + (lit ? "h" : "") + ext;
    // Stops at the first failure, so the plain picture may already be on disk when its lit twin
    // fails.
    if (!Write(path, canvas, format)) return false;
  }
  return true;
}

// --- the menu's badges: a round plate with a symbol, lit amber -----------

void Badge(cairo_t* cr, bool lit, const std::function<void(cairo_t*, uint32_t)>& symbol) {
  // The centre fits the 48 by 48 canvas that Art_WritePictures asks for; another size there would
  // put the badge off centre.
  const double c = 24, r = 21;
  if (lit) {
    // The glow fades out from radius 19 to 24, the canvas edge. The plate drawn next covers it up
    // to 21, so only a halo 3 pixels wide is seen.
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, r - 2, c, c, 24);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.75, 0.3, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.75, 0.3, 0);
    cairo_arc(cr, c, c, 24, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  Art_Rgb(cr, 0x05080E);
  cairo_fill(cr);
  cairo_pattern_t* face = cairo_pattern_create_radial(c - 7, c - 8, 2, c, c, r);
  if (lit) {
    cairo_pattern_add_color_stop_rgb(face, 0, 1.0, 0.86, 0.52);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.72, 0.42, 0.1);
  } else {
    cairo_pattern_add_color_stop_rgb(face, 0, 0.28, 0.38, 0.54);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.08, 0.12, 0.2);
  }
  cairo_arc(cr, c, c, r - 1.5, 0, 2 * M_PI);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  // The ring is stroked on the face's edge at radius 19.5 and covers 18.75 to 20.25, which leaves
  // a thin dark border out to 21. The circle has to be laid again because cairo_fill cleared the
  // path.
  cairo_arc(cr, c, c, r - 1.5, 0, 2 * M_PI);
  Art_Rgb(cr, lit ? 0xFFF0C0 : kBrass);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_save(cr);
  // Puts the origin in the badge's centre, so the symbols draw around 0, 0 with y running down.
  cairo_translate(cr, c, c);
  // The symbol is drawn on a layer of its own, so that the parts it cuts out
  // of itself show the face beneath.
  cairo_push_group(cr);
  // Line widths, caps, operators and scaling that a symbol sets end with the group, since cairo
  // saves its state when a group is pushed and restores it when it is popped. Symbols therefore
  // need not tidy up after themselves.
  symbol(cr, lit ? 0x2A1604 : kPale);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Wheel(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_set_line_width(cr, 2.2);
  cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
  cairo_stroke(cr);
  // The spokes run from the hub's edge at radius 3 to 14, past the rim at 9, so their ends stand
  // out as handles.
  for (int i = 0; i < 8; i++) {
    double a = i * M_PI / 4;
    cairo_move_to(cr, 3 * std::cos(a), 3 * std::sin(a));
    cairo_line_to(cr, 14 * std::cos(a), 14 * std::sin(a));
  }
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 3, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Tower(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_move_to(cr, -6, 13);
  cairo_line_to(cr, 6, 13);
  cairo_line_to(cr, 3.5, -6);
  cairo_line_to(cr, -3.5, -6);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, -4.5, -12, 9, 5);
  cairo_fill(cr);
  cairo_move_to(cr, -5, -12);
  cairo_line_to(cr, 0, -16);
  cairo_line_to(cr, 5, -12);
  cairo_fill(cr);
  // The two beams are mirror images, with s as the side. They share one path and one fill in a
  // fainter ink.
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 6, -10);
    cairo_line_to(cr, s * 15, -14);
    cairo_line_to(cr, s * 15, -6);
    cairo_close_path(cr);
  }
  Art_Rgb(cr, ink, 0.55);
  cairo_fill(cr);
}

void Rose(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  // Each of the four points is two triangles on either side of its axis. The inner corner at
  // radius 4 is shared with the next point, because a - M_PI / 4 equals the next a minus 3 * M_PI
  // / 4, so the star closes without gaps.
  for (int i = 0; i < 4; i++) {
    double a = i * M_PI / 2;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 15 * std::cos(a - M_PI / 2), 15 * std::sin(a - M_PI / 2));
    cairo_line_to(cr, 4 * std::cos(a - M_PI / 4), 4 * std::sin(a - M_PI / 4));
    cairo_close_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 15 * std::cos(a - M_PI / 2), 15 * std::sin(a - M_PI / 2));
    cairo_line_to(cr, 4 * std::cos(a - 3 * M_PI / 4), 4 * std::sin(a - 3 * M_PI / 4));
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void Notes(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  for (double x : {-7.0, 6.0}) {
    cairo_save(cr);
    cairo_translate(cr, x, 9);
    // The scale turns the round head into an oval 9.1 wide and 7 high. It is undone before the
    // fill, but points already in the path keep their stretched places.
    cairo_scale(cr, 1.3, 1);
    cairo_arc(cr, 0, 0, 3.5, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 3, -10, 2, 19);
    cairo_fill(cr);
  }
  // The beam runs from -4 to 11, the left side of the first stem (-7 + 3) and the right side of
  // the second (6 + 3 + 2). Moving the notes means moving these corners too.
  cairo_move_to(cr, -4, -10);
  cairo_line_to(cr, 11, -13);
  cairo_line_to(cr, 11, -9);
  cairo_line_to(cr, -4, -6);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void Gear(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  // Ten teeth, 36 degrees apart, reach from radius 9 to 15. The body drawn next has radius 9.5, so
  // it overlaps their roots and no seam shows.
  for (int i = 0; i < 10; i++) {
    cairo_save(cr);
    cairo_rotate(cr, i * M_PI / 5);
    cairo_rectangle(cr, -2.5, -15, 5, 6);
    cairo_restore(cr);
  }
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, 9.5, 0, 2 * M_PI);
  // Running this circle the other way makes it a hole: under cairo's default winding rule the two
  // turns cancel inside radius 4, and the badge's face shows through.
  cairo_arc_negative(cr, 0, 0, 4, 2 * M_PI, 0);
  cairo_fill(cr);
}

void Quill(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_move_to(cr, -11, 13);
  cairo_curve_to(cr, -6, 0, 2, -12, 13, -15);
  cairo_curve_to(cr, 10, -5, 2, 6, -8, 9);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The shaft is a fainter version of the same ink, so it shows only where it leaves the feather.
  cairo_move_to(cr, -13, 15);
  cairo_line_to(cr, 6, -6);
  cairo_set_line_width(cr, 1.2);
  Art_Rgb(cr, ink, 0.6);
  cairo_stroke(cr);
}

void Crate(cairo_t* cr, uint32_t ink) {
  // The crate and its lid span x -11 to 15 and y -14 to 11: drawn smaller and
  // centred, so that its far corners stay inside the badge's face.
  cairo_scale(cr, 0.8, 0.8);
  // Given after the scale, the shift counts in the crate's own units and brings the middle of its
  // span, 2 and -1.5, to the origin. The corner at 15, -14 then lands at 10.4, -10, about 14.4
  // from the centre. Unscaled and unshifted it would be 20.5 away, outside the face's 19.5.
  cairo_translate(cr, -2, 1.5);
  Art_Rgb(cr, ink);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, -11, -8, 22, 19);
  cairo_stroke(cr);
  cairo_move_to(cr, -11, -8);
  cairo_line_to(cr, -6, -14);
  cairo_line_to(cr, 15, -14);
  cairo_line_to(cr, 11, -8);
  cairo_move_to(cr, 15, -14);
  cairo_line_to(cr, 15, 5);
  cairo_line_to(cr, 11, 11);
  cairo_stroke(cr);
  cairo_move_to(cr, -11, 1);
  cairo_line_to(cr, 11, 1);
  cairo_move_to(cr, -11, -8);
  cairo_line_to(cr, 11, 11);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void Boxes(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_set_line_width(cr, 1.6);
  cairo_rectangle(cr, -13, -12, 26, 24);
  cairo_rectangle(cr, -10, -9, 20, 18);
  cairo_stroke(cr);
  // The three bars get denser from left to right, with opacity 0.35, 0.65 and 0.95, so each needs
  // its own fill.
  for (int i = 0; i < 3; i++) {
    cairo_rectangle(cr, -7 + i * 5, -5, 3.5, 10);
    Art_Rgb(cr, ink, 0.35 + i * 0.3);
    cairo_fill(cr);
  }
}

// The second issue's badges: each symbol stays within a radius of about 15
// around the badge's centre, well inside its face.

void Bell(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_move_to(cr, -11, 8);
  cairo_curve_to(cr, -9, 5, -8, 2, -8, -3);
  cairo_curve_to(cr, -8, -10, -4, -12, 0, -12);
  cairo_curve_to(cr, 4, -12, 8, -10, 8, -3);
  cairo_curve_to(cr, 8, 2, 9, 5, 11, 8);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, -12, 8, 24, 2.5);
  cairo_fill(cr);
  cairo_arc(cr, 0, 13, 2.6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2);
  // With y running down, the sweep from M_PI to 2 * M_PI passes over the top, which makes the
  // small loop the bell hangs from.
  cairo_arc(cr, 0, -13, 2.5, M_PI, 2 * M_PI);
  cairo_stroke(cr);
}

void Book(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  // s mirrors one page into the other. Both share the edge at x = 0 from -7 to 10, where the fold
  // is cut out below.
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, 0, -7);
    cairo_curve_to(cr, s * 4, -10, s * 9, -10, s * 14, -8);
    cairo_line_to(cr, s * 14, 9);
    cairo_curve_to(cr, s * 9, 7, s * 4, 7, 0, 10);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  // The lines of writing, in the badge's own colour: cut out of the pages.
  cairo_save(cr);
  // Clearing wipes the ink from the symbol's layer instead of painting a colour, so the same code
  // works on the plain and the lit face. The restore at the end brings back normal drawing.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_line_width(cr, 1.2);
  for (double s : {-1.0, 1.0})
    for (int i = 0; i < 4; i++) {
      cairo_move_to(cr, s * 3, -4 + i * 3.4);
      cairo_line_to(cr, s * 11, -4.6 + i * 3.4);
    }
  cairo_move_to(cr, 0, -7);
  cairo_line_to(cr, 0, 10);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Island(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_move_to(cr, -12, 4);
  cairo_curve_to(cr, -8, -4, -3, -6, 0, -6);
  cairo_curve_to(cr, 5, -6, 9, -2, 12, 4);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, -1, -15, 2, 10);
  cairo_fill(cr);
  cairo_rectangle(cr, -3, -15, 6, 4);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.8);
  // Each wave is four curves of 6.5, and every curve starts where the last one ended: -14, -7.5,
  // -1, 5.5 and 12 in the first row. The second row is shifted right by 2.
  for (int row = 0; row < 2; row++) {
    double y = 8 + row * 5;
    cairo_move_to(cr, -14 + row * 2, y);
    for (int i = 0; i < 4; i++)
      cairo_curve_to(cr, -12 + row * 2 + i * 6.5, y - 2, -10 + row * 2 + i * 6.5, y + 2,
                     -7.5 + row * 2 + i * 6.5, y);
  }
  cairo_stroke(cr);
}

void Microphone(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  Art_RoundedRect(cr, -5, -15, 10, 17, 5);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2);
  // From 0 to M_PI the arc passes through the bottom, so it forms a cradle. Its lowest point is -3
  // + 8.5 = 5.5, where the stand starts.
  cairo_arc(cr, 0, -3, 8.5, 0, M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 0, 5.5);
  cairo_line_to(cr, 0, 12);
  cairo_move_to(cr, -6, 13);
  cairo_line_to(cr, 6, 13);
  cairo_stroke(cr);
}

void Onward(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  // Two chevrons, 10 apart. Each is one outline whose inner edge is the outer edge moved 4 to the
  // left, which keeps the thickness even.
  for (double x : {-9.0, 1.0}) {
    cairo_move_to(cr, x, -11);
    cairo_line_to(cr, x + 9, 0);
    cairo_line_to(cr, x, 11);
    cairo_line_to(cr, x - 4, 11);
    cairo_line_to(cr, x + 5, 0);
    cairo_line_to(cr, x - 4, -11);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

void Headphones(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_set_line_width(cr, 2.4);
  cairo_arc(cr, 0, 2, 11, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  for (double s : {-1.0, 1.0}) {
    // The cups span 8 to 14 on either side, so the band, which ends at x = -11 and 11, runs into
    // the middle of each.
    Art_RoundedRect(cr, s > 0 ? 8 : -14, -1, 6, 13, 2.5);
    cairo_fill(cr);
  }
}

void Envelope(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_rectangle(cr, -13, -9, 26, 18);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_line_width(cr, 1.6);
  // The V is the flap, and the two short lines rising from the lower corners are the folds behind
  // it. They are cuts in the ink, not lines drawn on it.
  cairo_move_to(cr, -12, -8);
  cairo_line_to(cr, 0, 2);
  cairo_line_to(cr, 12, -8);
  cairo_move_to(cr, -12, 8);
  cairo_line_to(cr, -4, -1);
  cairo_move_to(cr, 12, 8);
  cairo_line_to(cr, 4, -1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Speech(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  Art_RoundedRect(cr, -14, -12, 28, 19, 6);
  cairo_move_to(cr, -6, 6);
  cairo_line_to(cr, -9, 13);
  cairo_line_to(cr, 1, 6);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  Art_Font(cr, "DejaVu Serif", true, 13);
  cairo_new_path(cr);
  // The text is added as an outline, so that the fill under the clear operator can cut the letters
  // out of the bubble.
  Art_TextPath(cr, "Aa", 0, 1.5, ART_CENTER);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Frame(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_set_line_width(cr, 2.2);
  cairo_rectangle(cr, -13, -10, 26, 20);
  cairo_stroke(cr);
  // The hills stay between -11 and 11, just inside the border, whose inner edge is at 11.9, so a
  // thin line of the face separates them.
  cairo_move_to(cr, -11, 8);
  cairo_line_to(cr, -4, -1);
  cairo_line_to(cr, 0, 3);
  cairo_line_to(cr, 5, -4);
  cairo_line_to(cr, 11, 8);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, -6, -5, 2.2, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Bars(cairo_t* cr, uint32_t ink) {
  const double heights[] = {9, 17, 13, 22};
  for (int i = 0; i < 4; i++) {
    // All bars stand on y = 11 and grow upwards, so the top is 11 minus the height: the tallest,
    // 22, starts at -11.
    cairo_rectangle(cr, -12 + i * 6.5, 11 - heights[i], 4.5, heights[i]);
    Art_Rgb(cr, ink, 0.55 + i * 0.15);
    cairo_fill(cr);
  }
  Art_Rgb(cr, ink);
  cairo_rectangle(cr, -14, 11, 28, 1.6);
  cairo_fill(cr);
}

void Fish(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_move_to(cr, -8, 0);
  cairo_curve_to(cr, -3, -8, 6, -8, 11, 0);
  cairo_curve_to(cr, 6, 8, -3, 8, -8, 0);
  cairo_close_path(cr);
  cairo_move_to(cr, -7, 0);
  cairo_line_to(cr, -14, -6);
  cairo_line_to(cr, -12, 0);
  cairo_line_to(cr, -14, 6);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // The eye and the curved gill line are cut out. The eye is filled before the next arc starts;
  // otherwise a line would join the two.
  cairo_arc(cr, 5.5, -1.5, 1.5, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_arc(cr, -3, 0, 5, -M_PI / 3.5, M_PI / 3.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Pin(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_save(cr);
  // A negative angle turns to the left, here by about 7 degrees, so the note hangs slightly askew.
  // The lines of writing are cut inside the same turn and stay parallel to its edges.
  cairo_rotate(cr, -0.12);
  cairo_rectangle(cr, -11, -8, 22, 21);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_line_width(cr, 1.4);
  for (int i = 0; i < 3; i++) {
    cairo_move_to(cr, -7, 0 + i * 4);
    // The last line stops at 2 instead of 7, like the short end of a paragraph.
    cairo_line_to(cr, 7 - (i == 2 ? 5 : 0), 0 + i * 4);
  }
  cairo_stroke(cr);
  // Must come before the pin's head: it ends the clear operator, which would otherwise rub the
  // head out instead of painting it.
  cairo_restore(cr);
  cairo_arc(cr, 0, -10, 4, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Lens(cairo_t* cr, uint32_t ink) {
  Art_Rgb(cr, ink);
  cairo_set_line_width(cr, 2.6);
  cairo_arc(cr, -3, -3, 8.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The ring passes about 6 right of and below its own centre on the diagonal, near 3, 3, so the
  // handle starts right at its edge.
  cairo_move_to(cr, 3.5, 3.5);
  cairo_line_to(cr, 11, 11);
  cairo_stroke(cr);
  cairo_arc(cr, -5.5, -5.5, 3, M_PI, 1.5 * M_PI);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
}

// --- the tune cards -------------------------------------------------------

void Card(cairo_t* cr, bool lit, const char* title, const char* by, const char* mood,
          uint32_t accent, int wave) {
  // Has to match the 200 by 56 that Art_WritePictures passes for the cards; the text positions
  // below are fixed for this size as well.
  const double w = 200, h = 56;
  Art_RoundedRect(cr, 1, 1, w - 2, h - 2, 8);
  Art_Rgb(cr, lit ? 0xFFE2A0 : 0x3A4E6C);
  cairo_fill(cr);
  // Inset by another 1.5 pixels, so the rectangle beneath shows as a border of that width.
  Art_RoundedRect(cr, 2.5, 2.5, w - 5, h - 5, 7);
  cairo_pattern_t* face = lit ? Art_VerticalGradient(0, 0x5A3A12, h, 0x24140A)
                              : Art_VerticalGradient(0, 0x1E2C44, h, 0x0E1626);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  // The tune's shape: a little wave in its colour.
  cairo_new_path(cr);
  // Maps 45 columns to one turn of t and draws around row 28, the middle of the card, with minus
  // meaning up. Shape 0 is a sine that dies away, shape 1 two waves that swell in the middle, and
  // any other value three waves that drop to half height after the midpoint. For shape 0 at x =
  // 11, t is a quarter turn, and y is 28 - 9 * 0.84, about 20.4.
  for (int x = 0; x <= 44; x++) {
    double t = x / 44.0 * 2 * M_PI;
    double y = 28 - (wave == 0   ? 9 * std::sin(t) * std::exp(-t / 9)
                     : wave == 1 ? 9 * std::sin(2 * t) * std::sin(t / 2)
                                 : 9 * std::sin(3 * t) * (t < M_PI ? 1 : 0.5));
    if (x == 0)
      cairo_move_to(cr, 12 + x, y);
    else
      cairo_line_to(cr, 12 + x, y);
  }
  Art_Rgb(cr, lit ? 0xFFD27A : accent);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Art_Font(cr, "DejaVu Sans", true, 14);
  Art_Text(cr, title, 66, 22, ART_LEFT, lit ? 0xFFF4D8 : 0xF0F4FA);
  Art_Font(cr, "DejaVu Sans", false, 10);
  Art_Text(cr, by, 66, 36, ART_LEFT, lit ? 0xF8D8A0 : 0x9FB4CC);
  // When lit, the invitation replaces the mood line. The silence card needs other words there and
  // paints over this line, so its patch depends on this position.
  Art_Text(cr, lit ? "click to play" : mood, 66, 48, ART_LEFT, lit ? kAmber : accent);
}

// --- the CD buttons -------------------------------------------------------

void CdButton(cairo_t* cr, bool lit, int kind) {
  // The middle of the 36 by 36 canvas these buttons are written on.
  const double c = 18;
  cairo_arc(cr, c, c, 17, 0, 2 * M_PI);
  Art_Rgb(cr, lit ? 0xFFE2A0 : 0x3A4E6C);
  cairo_fill(cr);
  cairo_pattern_t* face = cairo_pattern_create_radial(c - 5, c - 6, 1, c, c, 16);
  // A disc's sheen: a faint rainbow when lit.
  if (lit) {
    cairo_pattern_add_color_stop_rgb(face, 0, 1, 0.95, 0.8);
    cairo_pattern_add_color_stop_rgb(face, 0.6, 0.95, 0.65, 0.3);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.6, 0.34, 0.1);
  } else {
    cairo_pattern_add_color_stop_rgb(face, 0, 0.62, 0.7, 0.82);
    cairo_pattern_add_color_stop_rgb(face, 0.6, 0.22, 0.3, 0.44);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.1, 0.14, 0.22);
  }
  cairo_arc(cr, c, c, 15.5, 0, 2 * M_PI);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  Art_Rgb(cr, lit ? 0x2A1604 : 0xF0F4FA);
  // The branches only build a path, which the single fill after the switch paints in the colour
  // set above. kind is the position in the cd table of Art_WritePictures.
  switch (kind) {
    case 0:  // tray: eject
      cairo_move_to(cr, c - 8, c + 1);
      cairo_line_to(cr, c + 8, c + 1);
      cairo_line_to(cr, c, c - 8);
      cairo_close_path(cr);
      cairo_rectangle(cr, c - 8, c + 4, 16, 3);
      break;
    case 1:  // previous track
      cairo_rectangle(cr, c - 9, c - 7, 3, 14);
      // The two triangles overlap by one column. Both run the same way round, so the winding rule
      // fills the overlap instead of leaving a gap.
      cairo_move_to(cr, c - 6, c);
      cairo_line_to(cr, c + 2, c - 7);
      cairo_line_to(cr, c + 2, c + 7);
      cairo_close_path(cr);
      cairo_move_to(cr, c + 1, c);
      cairo_line_to(cr, c + 9, c - 7);
      cairo_line_to(cr, c + 9, c + 7);
      cairo_close_path(cr);
      break;
    case 2:  // next track
      // The mirror image of the previous-track symbol about the centre.
      cairo_move_to(cr, c + 6, c);
      cairo_line_to(cr, c - 2, c - 7);
      cairo_line_to(cr, c - 2, c + 7);
      cairo_close_path(cr);
      cairo_move_to(cr, c - 1, c);
      cairo_line_to(cr, c - 9, c - 7);
      cairo_line_to(cr, c - 9, c + 7);
      cairo_close_path(cr);
      cairo_rectangle(cr, c + 6, c - 7, 3, 14);
      break;
    default:  // stop
      cairo_rectangle(cr, c - 6.5, c - 6.5, 13, 13);
      break;
  }
  cairo_fill(cr);
}

// --- the story's pictures --------------------------------------------------

void Illustration(cairo_t* cr) {
  const double w = 320, h = 150;
  cairo_save(cr);
  // Clips the scene to rounded corners, so the corner pixels stay untouched.
  Art_RoundedRect(cr, 0, 0, w, h, 6);
  cairo_clip(cr);
  // The cover's harbour from the lamp down to the boats.
  cairo_scale(cr, 0.5, 0.5);
  // The shift counts in the scene's own units because it follows the scale. At half size the 320
  // by 150 picture shows scene columns 0 to 640 and rows 170 to 470.
  cairo_translate(cr, 0, -170);
  Art_DrawNightHarbour(cr);
  cairo_restore(cr);
  // Drawn after the restore, so the frame is neither clipped nor halved. The half pixel inset sets
  // the one pixel line squarely on the outer pixels.
  Art_RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  Art_Rgb(cr, kBrass);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void Gull(cairo_t* cr, bool up) {
  // A gull over a dark ring; in the hover twin its wings are raised.
  cairo_arc(cr, 32, 24, 22, 0, 2 * M_PI);
  Art_Rgb(cr, 0x14203A);
  cairo_fill(cr);
  // The circle is laid a second time because cairo_fill cleared it.
  cairo_arc(cr, 32, 24, 22, 0, 2 * M_PI);
  Art_Rgb(cr, 0x3A4E6C);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The wing tips rise from row 30 to row 6 and the middle of the wings from 22 to 16, while the
  // body at x = 32 stays where it is, so only the wings seem to move.
  double tip = up ? 6 : 30, mid = up ? 16 : 22;
  // One closed outline: along the upper edge from left to right, then back along the lower edge.
  // The two halves mirror each other about x = 32.
  cairo_move_to(cr, 12, tip);
  cairo_curve_to(cr, 20, mid - 6, 28, mid - 4, 32, 26);
  cairo_curve_to(cr, 36, mid - 4, 44, mid - 6, 52, tip);
  cairo_curve_to(cr, 44, mid, 38, mid + 2, 32, 30);
  cairo_curve_to(cr, 26, mid + 2, 20, mid, 12, tip);
  cairo_close_path(cr);
  Art_Rgb(cr, 0xF4F6FA);
  cairo_fill(cr);
  cairo_arc(cr, 32, 27, 2.2, 0, 2 * M_PI);
  Art_Rgb(cr, 0xF2B24C);
  cairo_fill(cr);
}

// --- the authors' map of the panel ------------------------------------------

void PanelMap(cairo_t* cr) {
  ArtCanvas panel(kScreenW, kScreenH);
  // The map is made from the real panel with no button lit, so a change to the panel's drawing
  // shows up here by itself.
  Art_DrawPanel(panel, 0);
  cairo_save(cr);
  cairo_scale(cr, 0.5, 0.5);
  // Has to follow the scale, since a source is fixed to the coordinates in force when it is set.
  cairo_set_source_surface(cr, panel.surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  // The boxes are in pixels of the half size map, not of the panel. The scroll box at 50, 188 with
  // 50 by 43 covers panel columns 100 to 199 and rows 376 to 461. They are not taken from the
  // button table and must be changed by hand when the panel's layout does.
  struct Mark {
    double x, y, w, h;
    uint32_t color;
    const char* label;
  } marks[] = {
      {6, 3, 93, 7, 0x40E0E0, "reading position"},
      {0, 30, 320, 146, 0xF2B24C, "the page you are reading"},
      {50, 188, 50, 43, 0xE06060, "scroll"},
      {150, 188, 38, 43, 0x60E060, "back, setup, quit"},
  };
  for (const Mark& m : marks) {
    // Moved in by half a pixel, so the one pixel line fills whole pixels and stays within the box.
    cairo_rectangle(cr, m.x + 0.5, m.y + 0.5, m.w - 1, m.h - 1);
    Art_Rgb(cr, m.color);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  Art_Font(cr, "DejaVu Sans", true, 10);
  // Labels are placed one by one because each sits differently to its box: inside, to the right or
  // above. They pick marks by index, so the order of that table matters.
  Art_Text(cr, marks[1].label, 160, 106, ART_CENTER, marks[1].color);
  Art_Font(cr, "DejaVu Sans", true, 8);
  Art_Text(cr, marks[0].label, 104, 11, ART_LEFT, marks[0].color);
  Art_Text(cr, marks[2].label, 75, 186, ART_CENTER, marks[2].color);
  Art_Text(cr, marks[3].label, 169, 186, ART_CENTER, marks[3].color);
  Art_Text(cr, "music and CD keys", 266, 186, ART_CENTER, 0xC0C8D8);
}

// --- the menu's banner ------------------------------------------------------

void Banner(cairo_t* cr) {
  const double w = 360, h = 44;
  // The same brass as kBrass, given as fractions, fading from clear at the left to full in the
  // middle and clear again at the right.
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0, 0.78, 0.59, 0.24, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0.5, 0.78, 0.59, 0.24, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, 0.78, 0.59, 0.24, 0);
  cairo_rectangle(cr, 0, h - 3, w, 2);
  cairo_set_source(cr, fade);
  cairo_fill(cr);
  cairo_pattern_destroy(fade);
  Art_Font(cr, "DejaVu Serif", true, 30);
  Art_Lettering(cr, "TAVRIK #2", w / 2, 32, ART_CENTER, 30, 0xFFF1C0, 0xC27A20, 0x1A0F04, 2);
}

}  // namespace

// Writes the pictures group by group and gives up with false at the first one that fails. Pictures
// written before that stay on disk; true means all were written.
bool Art_WritePictures(const std::string& folder) {
  struct BadgeSpec {
    const char* name;
    Format format;
    void (*symbol)(cairo_t*, uint32_t);
  } badges[] = {{"wheel", PNG, Wheel},   {"tower", PNG, Tower},       {"rose", GIF, Rose},
                {"notes", GIF, Notes},   {"gear", PNG, Gear},         {"quill", GIF, Quill},
                {"crate", PNG, Crate},   {"boxes", GIF, Boxes},       {"bell", GIF, Bell},
                {"book", PNG, Book},     {"island", GIF, Island},     {"mic", PNG, Microphone},
                {"onward", GIF, Onward}, {"phones", PNG, Headphones}, {"envelope", GIF, Envelope},
                {"speech", PNG, Speech}, {"frame", GIF, Frame},       {"bars", PNG, Bars},
                {"fish", GIF, Fish},     {"pin", PNG, Pin},           {"lens", GIF, Lens}};
  // The lambda refers to the loop's own b, which is fine because WritePair calls it before it
  // returns and keeps no copy.
  for (const BadgeSpec& b : badges)
    if (!WritePair(folder, b.name, b.format, 48, 48,
                   [&](cairo_t* cr, bool lit) { Badge(cr, lit, b.symbol); }))
      return false;

  struct CardSpec {
    const char* name;
    Format format;
    const char* title;
    const char* by;
    const char* mood;
    uint32_t accent;
  } cards[] = {{"tune1", GIF, "Quiet Harbour", "by Novrin", "calm water, slow lamps", 0x7FD0E0},
               {"tune2", PNG, "Nameless", "by Karvo", "a walk with no map", 0xC0A0F0},
               {"tune3", GIF, "Tidewater", "by Velkor", "engines, rope and rain", 0x90E090}};
  int wave = 0;
  for (const CardSpec& c : cards) {
    // The wave follows the card's place in the table, 0 to 2, so reordering the cards also changes
    // their shapes.
    int shape = wave++;
    if (!WritePair(folder, c.name, c.format, 200, 56, [&](cairo_t* cr, bool lit) {
          Card(cr, lit, c.title, c.by, c.mood, c.accent, shape);
        }))
      return false;
  }
  if (!WritePair(folder, "hush", PNG, 200, 56, [](cairo_t* cr, bool lit) {
        Card(cr, lit, "Silence", "no music", "let the sea talk", 0xB0B8C8, 0);
        // Card writes "click to play" on any lit card, which is wrong for silence. A patch over
        // columns 66 to 165 and rows 40 to 49 hides it, and the right words go in the same place.
        if (lit) {
          cairo_rectangle(cr, 66, 40, 100, 10);
          cairo_set_source_rgb(cr, 0.2, 0.12, 0.05);
          cairo_fill(cr);
          Art_Font(cr, "DejaVu Sans", false, 10);
          Art_Text(cr, "click to stop", 66, 48, ART_LEFT, kAmber);
        }
      }))
    return false;

  // The order must match the cases of CdButton: tray, previous, next, stop. The formats alternate
  // by index, so cdtray is a PNG and cdback a GIF.
  const char* cd[] = {"cdtray", "cdback", "cdfrwd", "cdstop"};
  for (int i = 0; i < 4; i++)
    if (!WritePair(folder, cd[i], i % 2 ? GIF : PNG, 36, 36,
                   [&](cairo_t* cr, bool lit) { CdButton(cr, lit, i); }))
      return false;

  // The final false asks for no hover twin, so the drawing ignores its lit argument.
  if (!WritePair(
          folder, "mole", PNG, 320, 150, [](cairo_t* cr, bool) { Illustration(cr); }, false))
    return false;
  if (!WritePair(folder, "gull", GIF, 64, 48, [](cairo_t* cr, bool lit) { Gull(cr, lit); }))
    return false;
  // 320 by 240 is the size PanelMap's boxes and labels are laid out for, with the panel drawn at
  // half scale.
  if (!WritePair(
          folder, "panelmap", PNG, 320, 240, [](cairo_t* cr, bool) { PanelMap(cr); }, false))
    return false;
  if (!WritePair(
          folder, "banner", GIF, 360, 44, [](cairo_t* cr, bool) { Banner(cr); }, false))
    return false;
  // The index chooses the scene in Art_DrawPostcard, so a name's position here decides which
  // picture is written under it.
  const char* postcards[] = {"pcquay", "pcmole", "pcshop", "pcgull"};
  for (int i = 0; i < 4; i++)
    if (!WritePair(folder, postcards[i], PNG, 200, 120,
                   [&](cairo_t* cr, bool lit) { Art_DrawPostcard(cr, i, lit); }))
      return false;
  if (!WritePair(
          folder, "keeper", PNG, 150, 170, [](cairo_t* cr, bool) { Art_DrawKeeper(cr); }, false))
    return false;
  if (!WritePair(
          folder, "soup", GIF, 128, 96, [](cairo_t* cr, bool) { Art_DrawSoup(cr); }, false))
    return false;
  if (!WritePair(folder, "hatgull", GIF, 64, 56,
                 [](cairo_t* cr, bool lit) { Art_DrawHatGull(cr, lit); }))
    return false;
  (void)kNavy;
  return true;
}
