// The second issue's views of the town: four postcards, each with its twin
// for the hover (the ferry quay by day and after dark, the north mole before
// and after the lamp is lit, Quay Street shut and on a winter evening,
// Gullstone at high and at low water), the keeper in his lantern, a bowl of
// the ferry café's soup and a gull that should not have worn a hat.
#include "art/art.h"

#include <cmath>

namespace {

// Paints small vector pictures on a cairo context, back to front, so a later shape hides an
// earlier one and the order of the blocks matters. The postcard scenes are written in one 400 x
// 240 space, which Card clips, scales and frames. A single flag tells a scene which twin to draw,
// changing colours and a few shapes over mostly the same geometry so the hover swap lines up.
// Scattered detail such as stars, ripples and clouds draws from an ArtRandom seeded with a
// constant in the scene. The keeper, the soup and the gull use their own sizes, one unit to a
// unit.
constexpr uint32_t kBrass = 0xC8963E;

// A colour darkened (f below 1) or mixed towards white (f above 1).
uint32_t Shade(uint32_t rgb, double f) {
  // Takes one channel out, scales it as a fraction and puts it back at the same shift, so the
  // three results can simply be joined with OR. Shade(0xD8D2C4, 0.28) turns 216, 210, 196 into 60,
  // 59, 55, which is 0x3C3B37.
  auto part = [&](int shift) {
    double v = (rgb >> shift & 255) / 255.0;
    // At f 1 both formulas leave the channel alone. Above 1 the surplus is the share of the way to
    // white: 1.5 goes halfway, 2 gives full white, and anything beyond that is held by the clamp
    // below.
    v = f <= 1 ? v * f : v + (1 - v) * (f - 1);
    return uint32_t(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255)) << shift;
  };
  return part(16) | part(8) | part(0);
}

// The gradient runs exactly from the top to the bottom of the rectangle, so both end colours are
// reached at its edges. The pattern is released here, while cairo keeps its own reference for as
// long as it is the source.
void Band(cairo_t* cr, double x, double y, double w, double h, uint32_t top, uint32_t bottom) {
  cairo_pattern_t* p = Art_VerticalGradient(y, top, y + h, bottom);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// The alpha falls from its full value at the centre to nothing at radius r, where the filled disc
// ends, so no rim shows. Call it with no path pending: cairo_arc would join a line to the current
// point and the fill would take in the older path as well.
void Glow(cairo_t* cr, double x, double y, double r, uint32_t rgb, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  double red = (rgb >> 16 & 255) / 255.0, g = (rgb >> 8 & 255) / 255.0, b = (rgb & 255) / 255.0;
  cairo_pattern_add_color_stop_rgba(p, 0, red, g, b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, red, g, b, 0);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Stars fade towards the bottom of their area, so they thin out before the horizon. The random
// part of the alpha is 0.3 to 0.9 at the top, and halfway down it is halved to 0.15 to 0.45.
void Stars(cairo_t* cr, double w, double h, int count, uint32_t seed) {
  ArtRandom random(seed);
  for (int i = 0; i < count; i++) {
    // The draws come in a fixed order for each star: x, y, size, brightness. Adding or moving one
    // shifts the numbers for the stars after it and so changes the whole sky.
    double x = random.Range(0, w), y = random.Range(0, h);
    cairo_arc(cr, x, y, random.Unit() < 0.85 ? 0.8 : 1.4, 0, 2 * M_PI);
    Art_Rgb(cr, 0xDDE8FF, random.Range(0.3, 0.9) * (1 - y / h));
    cairo_fill(cr);
  }
}

// Short horizontal streaks of light on water between y0 and y1.
void Ripples(cairo_t* cr, double x0, double x1, double y0, double y1, uint32_t rgb, double alpha,
             uint32_t seed) {
  ArtRandom random(seed);
  // Rows lie 3 to 6 units apart, starting 2 below the water's edge. If y1 is not more than 2 below
  // y0 the loop never runs, so the division below does not meet an empty span.
  for (double y = y0 + 2; y < y1; y += random.Range(3, 6)) {
    // Depth goes from 0 at the far edge towards 1 at the near one and makes the streaks longer and
    // thicker. On water from 128 to 240, a row at 184 has depth 0.5, so its streaks are up to 29
    // wide and 1.5 high.
    double depth = (y - y0) / (y1 - y0);
    for (int i = 0; i < 3; i++) {
      // Only the left end is kept between x0 and x1. A streak may run past x1 by its own width,
      // and the card's clip cuts it off.
      double x = random.Range(x0, x1), w = random.Range(6, 14 + depth * 30);
      cairo_rectangle(cr, x, y, w, 1 + depth);
      Art_Rgb(cr, rgb, alpha * random.Range(0.4, 1.0));
      cairo_fill(cr);
    }
  }
}

// A column of light on the water under a lamp.
void Reflection(cairo_t* cr, double x, double y0, double y1, double w, uint32_t rgb, double alpha) {
  for (double y = y0; y < y1; y += 4) {
    double t = (y - y0) / (y1 - y0);
    // The offset to the left is half the width, so each rung stays centred on x while it spreads
    // from w at the top towards 3w at the bottom. With w 40 the rung at t 0.5 is 80 wide and
    // starts 40 left of x.
    cairo_rectangle(cr, x - w * (0.5 + t), y, w * (1 + 2 * t), 1.6);
    Art_Rgb(cr, rgb, alpha * (1 - t));
    cairo_fill(cr);
  }
}

// The postcard's frame: the scene inside a rounded plate with a brass edge.
template <typename Scene>
void Card(cairo_t* cr, double w, double h, Scene scene) {
  // The clip is set before the scale, so the corner radius is in card units and not in scene
  // units. The save also keeps the scale, clip, line widths and font set by the scene from leaking
  // out.
  cairo_save(cr);
  Art_RoundedRect(cr, 0, 0, w, h, 6);
  cairo_clip(cr);
  // At 200 x 120 both factors are 0.5. A size that is not 5 to 3 would stretch the scene, because
  // the axes are scaled separately.
  cairo_scale(cr, w / 400.0, h / 240.0);
  scene(cr);
  cairo_restore(cr);
  // The edge is drawn after the restore, free of the clip and the scale, so it is a full unit
  // wide. The inset of 0.5 puts the outer side of the line on the card's bounds.
  Art_RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  Art_Rgb(cr, kBrass);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// --- the ferry quay: morning, and the last crossing after dark -------------

void House(cairo_t* cr, double x, double base, double w, double h, uint32_t wall, bool night,
           uint32_t seed) {
  uint32_t walls = night ? Shade(wall, 0.28) : wall;
  cairo_rectangle(cr, x, base - h, w, h);
  Art_Rgb(cr, walls);
  cairo_fill(cr);
  cairo_move_to(cr, x - 2, base - h);
  // The gable rises 0.45 of the width, so a house 26 wide gets a roof 11.7 high, with eaves 2
  // beyond the wall on both sides.
  cairo_line_to(cr, x + w / 2, base - h - w * 0.45);
  cairo_line_to(cr, x + w + 2, base - h);
  cairo_close_path(cr);
  Art_Rgb(cr, night ? 0x10121C : 0x5A3A34);
  cairo_fill(cr);
  ArtRandom random(seed);
  // The bounds keep windows off the ground line and the right wall. A house 26 wide and 22 high
  // gets one row of two, at x + 4 and x + 13, since x + 22 fails the test against x + 21.
  for (double wy = base - h + 5; wy < base - 8; wy += 11)
    for (double wx = x + 4; wx < x + w - 5; wx += 9) {
      // By day the test stops at night and draws no random number. After dark the seed decides
      // which panes are lit, so changing the window grid also changes the pattern of lights.
      bool lit = night && random.Unit() < 0.55;
      cairo_rectangle(cr, wx, wy, 4, 5);
      Art_Rgb(cr, lit ? 0xFFD880 : night ? 0x1A2030 : 0x2E3C52);
      cairo_fill(cr);
      if (lit) Glow(cr, wx + 2, wy + 2.5, 7, 0xFFC860, 0.25);
    }
}

void FerryQuay(cairo_t* cr, bool night) {
  const double horizon = 128;
  if (night) {
    Band(cr, 0, 0, 400, horizon, 0x04081A, 0x1C2C50);
    // The star field ends 30 above the horizon, and its fade reaches zero there, which keeps the
    // band over the islands clear.
    Stars(cr, 400, horizon - 30, 70, 31);
  } else {
    Band(cr, 0, 0, 400, horizon, 0x7FA6D0, 0xF0DCC0);
    Glow(cr, 330, 70, 60, 0xFFF0D0, 0.5);
  }
  // The islands on the horizon, and the town's hill on the left.
  cairo_move_to(cr, 200, horizon);
  cairo_curve_to(cr, 250, horizon - 14, 300, horizon - 10, 330, horizon - 4);
  cairo_curve_to(cr, 360, horizon - 12, 390, horizon - 8, 400, horizon - 6);
  // The base goes one unit below the horizon so no strip of sky shows under the islands. The sea,
  // painted later from the horizon down, covers the overlap.
  cairo_line_to(cr, 400, horizon + 1);
  cairo_line_to(cr, 200, horizon + 1);
  Art_Rgb(cr, night ? 0x0C1424 : 0x7C8EA4);
  cairo_fill(cr);
  cairo_move_to(cr, 0, 60);
  cairo_curve_to(cr, 60, 56, 120, 80, 170, 130);
  cairo_line_to(cr, 0, 130);
  Art_Rgb(cr, night ? 0x0A101A : 0x5E7260);
  cairo_fill(cr);
  // The order is the painting order, in general from the top of the hill down, so a nearer house
  // covers the foot of a farther one. A base should stay above the horizon at 128, or the sea will
  // be painted over it.
  const struct {
    double x, base, w, h;
    uint32_t wall;
  } houses[] = {{6, 88, 26, 22, 0xD8D2C4},   {36, 92, 22, 18, 0xB8543E},
                {62, 100, 28, 20, 0xD6B46A}, {94, 110, 24, 16, 0xE4E0D6},
                {20, 118, 30, 22, 0x8A6C8E}, {56, 126, 26, 20, 0xC8C0AE},
                {120, 124, 22, 14, 0xA85A48}};
  uint32_t seed = 5;
  // The seeds run from 5 to 11, one for each house, so houses of the same shape would not light
  // the same windows. Inserting a house moves the seeds of those after it.
  for (const auto& h : houses) House(cr, h.x, h.base, h.w, h.h, h.wall, night, seed++);
  // The sea.
  Band(cr, 0, horizon, 400, 240 - horizon, night ? 0x0E1C36 : 0x4E7090,
       night ? 0x03060E : 0x1E3450);
  Ripples(cr, 0, 400, horizon, 240, night ? 0x8090B0 : 0xE8F0FF, night ? 0.18 : 0.35, 77);
  // The ferry at her quay.
  const double water = 176;
  uint32_t hull = night ? 0x0A101C : 0x1C2C48, upper = night ? 0x4A505C : 0xEEF0F2;
  // The ship is measured upwards from her waterline at 176, so the deck lies at 152 and the tip of
  // the bow at 142. Changing that one value moves the hull, the upper works, the mast and the
  // night lights together.
  cairo_move_to(cr, 150, water - 24);
  cairo_line_to(cr, 372, water - 24);
  cairo_line_to(cr, 392, water - 34);
  cairo_line_to(cr, 384, water);
  cairo_line_to(cr, 160, water);
  cairo_close_path(cr);
  Art_Rgb(cr, hull);
  cairo_fill(cr);
  cairo_rectangle(cr, 150, water - 28, 236, 5);
  Art_Rgb(cr, upper);
  cairo_fill(cr);
  // No new colour is set for this block or the one above it: both take the pale colour of the deck
  // strip. A colour change put in between would repaint them.
  cairo_rectangle(cr, 200, water - 52, 130, 24);
  cairo_fill(cr);
  cairo_rectangle(cr, 250, water - 66, 60, 14);
  cairo_fill(cr);
  cairo_rectangle(cr, 284, water - 86, 14, 20);
  Art_Rgb(cr, night ? 0x3A1A1A : 0xB03A2E);
  cairo_fill(cr);
  cairo_rectangle(cr, 284, water - 86, 14, 4);
  Art_Rgb(cr, 0x141820);
  cairo_fill(cr);
  for (double x = 206; x < 326; x += 12) {
    cairo_rectangle(cr, x, water - 46, 7, 6);
    Art_Rgb(cr, night ? 0xFFE090 : 0x3A4A62);
    cairo_fill(cr);
  }
  for (double x = 256; x < 306; x += 10) {
    cairo_rectangle(cr, x, water - 62, 6, 5);
    Art_Rgb(cr, night ? 0xFFE8A8 : 0x3A4A62);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 240, water - 110, 2, 44);
  Art_Rgb(cr, night ? 0x2A3040 : 0x404858);
  cairo_fill(cr);
  if (night) {
    Glow(cr, 266, water - 46, 70, 0xFFD890, 0.22);
    // The masthead light sits on the centre of the mast, which is 2 wide from x 240 and has its
    // top at water - 110. Move the two together.
    Glow(cr, 241, water - 110, 8, 0xFFFFFF, 0.9);
    Glow(cr, 390, water - 30, 6, 0x60FF80, 0.9);
    Reflection(cr, 266, water + 2, 236, 40, 0xFFD890, 0.35);
  }
  // The quay in the foreground, with its bollards and lamps.
  cairo_move_to(cr, 0, 170);
  cairo_line_to(cr, 170, 184);
  cairo_line_to(cr, 170, 240);
  cairo_line_to(cr, 0, 240);
  Art_Rgb(cr, night ? 0x141820 : 0x6E6A62);
  cairo_fill(cr);
  // A lighter strip over the quay's top edge, 6 deep at the left and 4 at the right, gives the
  // stone its lip. It must follow the dark fill, which covers the same ground.
  cairo_move_to(cr, 0, 170);
  cairo_line_to(cr, 170, 184);
  cairo_line_to(cr, 170, 188);
  cairo_line_to(cr, 0, 176);
  Art_Rgb(cr, night ? 0x242A34 : 0x9A948A);
  cairo_fill(cr);
  for (double x : {40.0, 120.0}) {
    // This is the quay's top edge as a formula: 170 at x 0, falling to 184 at x 170. The lamp at x
    // 120 therefore stands at about 179.9, and a new slope for the quay has to be carried over
    // here.
    double y = 170 + x * 14 / 170;
    cairo_rectangle(cr, x, y - 48, 3, 48);
    Art_Rgb(cr, 0x0E1218);
    cairo_fill(cr);
    cairo_rectangle(cr, x - 3, y - 54, 9, 7);
    Art_Rgb(cr, night ? 0xFFE4A0 : 0x30363E);
    cairo_fill(cr);
    if (night) Glow(cr, x + 1.5, y - 50, 26, 0xFFC870, 0.55);
  }
  for (double x : {20.0, 80.0, 150.0}) {
    // The same slope, started 2 lower so the bollards stand on the quay and not on its very edge.
    double y = 172 + x * 14 / 170;
    cairo_rectangle(cr, x, y, 7, 8);
    Art_Rgb(cr, night ? 0x06080C : 0x2A2E34);
    cairo_fill(cr);
  }
}

// --- the north mole: dusk, before and after the lamp is lit -----------------

void Mole(cairo_t* cr, bool lit) {
  const double horizon = 150;
  if (lit) {
    Band(cr, 0, 0, 400, horizon, 0x080A26, 0x6A3A5C);
    Stars(cr, 400, 90, 50, 12);
  } else {
    Band(cr, 0, 0, 400, horizon, 0x2C3468, 0xF0A060);
    // Centred on the horizon itself. The sea is painted afterwards, so only the upper half of the
    // glow is left as the last light.
    Glow(cr, 90, horizon, 120, 0xFFC070, 0.5);
  }
  // Low clouds along the horizon.
  ArtRandom clouds(9);
  for (int i = 0; i < 7; i++) {
    // One seed serves both twins, and the same draws are made in both, so the clouds keep their
    // places on hover and only their colour changes.
    double y = clouds.Range(96, 138), x = clouds.Range(-40, 380), w = clouds.Range(60, 150);
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y);
    // A unit circle under this scale becomes a flat ellipse, w long and 6 high. Cairo transforms
    // points as they enter the path, so the shape survives the restore and can be filled
    // afterwards in plain coordinates.
    cairo_scale(cr, w / 2, 3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Art_Rgb(cr, lit ? 0x2A1A3A : 0x8A4A5A, 0.6);
    cairo_fill(cr);
  }
  Band(cr, 0, horizon, 400, 240 - horizon, lit ? 0x1E1A3A : 0x5A4A6A, lit ? 0x04060E : 0x141830);
  Ripples(cr, 0, 400, horizon, 240, lit ? 0xB0A0C0 : 0xFFD0A0, 0.25, 4);
  // The mole: a long wall from the near shore out to the tower.
  cairo_move_to(cr, 0, 196);
  cairo_line_to(cr, 300, 160);
  cairo_line_to(cr, 340, 158);
  cairo_line_to(cr, 340, 166);
  cairo_line_to(cr, 300, 170);
  cairo_line_to(cr, 0, 226);
  cairo_close_path(cr);
  Art_Rgb(cr, 0x0A0C14);
  cairo_fill(cr);
  cairo_move_to(cr, 0, 196);
  cairo_line_to(cr, 300, 160);
  cairo_line_to(cr, 340, 158);
  cairo_set_line_width(cr, 1.5);
  Art_Rgb(cr, lit ? 0x3A3448 : 0x8A6A6A);
  cairo_stroke(cr);
  // The rail along its top.
  for (double x = 10; x < 300; x += 18) {
    // Follows the wall's top edge, from 196 at x 0 to 160 at x 300, so the post at x 10 has its
    // foot at 194.8. The loop stops short of 300, where the edge changes slope.
    double y = 196 - x * 36 / 300;
    cairo_rectangle(cr, x, y - 7, 1.2, 7);
    Art_Rgb(cr, 0x0A0C14);
    cairo_fill(cr);
  }
  // The tower: white, a red cap, the lantern.
  const double tx = 322, base = 160;
  cairo_move_to(cr, tx - 9, base);
  cairo_line_to(cr, tx + 9, base);
  cairo_line_to(cr, tx + 6, base - 62);
  cairo_line_to(cr, tx - 6, base - 62);
  cairo_close_path(cr);
  // The gradient lies across the tower and makes the flat shape look round, brightest at 0.4 of
  // the width. Since it is horizontal, the y values of its ends play no part.
  cairo_pattern_t* wall = cairo_pattern_create_linear(tx - 9, 0, tx + 9, 0);
  double dim = lit ? 0.45 : 0.95;
  cairo_pattern_add_color_stop_rgb(wall, 0, 0.5 * dim, 0.5 * dim, 0.55 * dim);
  cairo_pattern_add_color_stop_rgb(wall, 0.4, 0.95 * dim, 0.9 * dim, 0.88 * dim);
  cairo_pattern_add_color_stop_rgb(wall, 1, 0.6 * dim, 0.45 * dim, 0.42 * dim);
  cairo_set_source(cr, wall);
  cairo_fill(cr);
  cairo_pattern_destroy(wall);
  cairo_rectangle(cr, tx - 9, base - 64, 18, 3);
  Art_Rgb(cr, 0x15181E);
  cairo_fill(cr);
  cairo_rectangle(cr, tx - 5, base - 76, 10, 12);
  Art_Rgb(cr, lit ? 0xFFF2B8 : 0x7A8088);
  cairo_fill(cr);
  cairo_move_to(cr, tx - 7, base - 76);
  cairo_line_to(cr, tx, base - 86);
  cairo_line_to(cr, tx + 7, base - 76);
  cairo_close_path(cr);
  Art_Rgb(cr, lit ? 0x6A1A1A : 0xB8342A);
  cairo_fill(cr);
  if (lit) {
    // The light fades to nothing at radius 330, while the wedge runs 332 to the left, so the beam
    // is gone before its far edge. Its centre is the middle of the lantern, which spans base - 76
    // to base - 64.
    cairo_pattern_t* beam = cairo_pattern_create_radial(tx, base - 70, 4, tx, base - 70, 330);
    cairo_pattern_add_color_stop_rgba(beam, 0, 1, 0.95, 0.7, 0.6);
    cairo_pattern_add_color_stop_rgba(beam, 1, 1, 0.9, 0.6, 0);
    cairo_move_to(cr, tx, base - 70);
    cairo_line_to(cr, -10, base - 110);
    cairo_line_to(cr, -10, base - 64);
    cairo_close_path(cr);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    cairo_pattern_destroy(beam);
    Glow(cr, tx, base - 70, 46, 0xFFE9A0, 0.6);
    // Starts at 168, about where the wall's lower edge passes under the tower, so the light falls
    // on water and not on stone.
    Reflection(cr, tx, base + 8, 236, 10, 0xFFE0A0, 0.5);
  }
}

// --- Quay Street: the chandler's shut by day, and open on a winter evening --

void QuayStreet(cairo_t* cr, bool evening) {
  if (evening) {
    Band(cr, 0, 0, 400, 120, 0x0A1230, 0x2E4270);
    Stars(cr, 400, 70, 30, 21);
  } else {
    Band(cr, 0, 0, 400, 120, 0x98A4B4, 0xD0D4DA);
  }
  // The harbour at the end of the street, on the right.
  Band(cr, 330, 120, 70, 90, evening ? 0x14244A : 0x6A8098, evening ? 0x060C1A : 0x3A5068);
  const struct {
    double x, w, h;
    uint32_t wall;
  } fronts[] = {{-10, 86, 110, 0xC89A56}, {76, 74, 124, 0xA84C3C}, {150, 80, 104, 0x7A8CA4}};
  for (const auto& f : fronts) {
    double top = 210 - f.h;
    cairo_rectangle(cr, f.x, top, f.w, f.h);
    Art_Rgb(cr, evening ? Shade(f.wall, 0.3) : f.wall);
    cairo_fill(cr);
    cairo_move_to(cr, f.x - 3, top);
    cairo_line_to(cr, f.x + f.w / 2, top - 34);
    cairo_line_to(cr, f.x + f.w + 3, top);
    cairo_close_path(cr);
    Art_Rgb(cr, evening ? 0x0C0E16 : 0x4A3430);
    cairo_fill(cr);
    for (int row = 0; row < 3; row++)
      for (int col = 0; col < 2; col++) {
        // The second column is set from the right: its window starts 26 before the wall's end and,
        // being 14 wide, leaves 12 clear.
        double wx = f.x + 14 + col * (f.w - 40), wy = top + 12 + row * 32;
        // Drops a row that would come too near the street at 210. The lowest front, 104 high, has
        // its third row at exactly 182 and keeps it; a front any lower would lose that row.
        if (wy > 182) continue;
        // A fixed pattern in place of random numbers, shifted by the front's position. At x 76 the
        // windows with row + col equal to 2 stay dark, since 78 divides by 3. The negative x of
        // the first front does no harm, as the remainder is only compared with 0.
        bool lit = evening && (row + col + int(f.x)) % 3 != 0;
        cairo_rectangle(cr, wx, wy, 14, 18);
        Art_Rgb(cr, lit ? 0xFFD27A : evening ? 0x141A28 : 0x34445C);
        cairo_fill(cr);
        cairo_rectangle(cr, wx + 6.5, wy, 1, 18);
        Art_Rgb(cr, evening ? 0x3A2A1A : 0xE8E4DC);
        cairo_fill(cr);
      }
  }
  // The chandler's on the corner: a wide window, a door and its board.
  const double sx = 232, sw = 100, stop = 74;
  cairo_rectangle(cr, sx, stop, sw, 136);
  Art_Rgb(cr, evening ? 0x1E2A22 : 0x4E7A5E);
  cairo_fill(cr);
  cairo_move_to(cr, sx - 4, stop);
  cairo_line_to(cr, sx + sw / 2, stop - 30);
  cairo_line_to(cr, sx + sw + 4, stop);
  cairo_close_path(cr);
  Art_Rgb(cr, evening ? 0x0C0E16 : 0x3A2A26);
  cairo_fill(cr);
  cairo_rectangle(cr, sx + 8, stop + 16, sw - 16, 18);
  Art_Rgb(cr, evening ? 0x4A3A1E : 0x2A1E12);
  cairo_fill(cr);
  Art_Font(cr, "DejaVu Sans", true, 11);
  Art_Text(cr, "CHANDLER", sx + sw / 2, stop + 29, ART_CENTER, evening ? 0xFFE0A0 : 0xE8C070, 1);
  cairo_rectangle(cr, sx + 8, stop + 46, 52, 56);
  Art_Rgb(cr, evening ? 0xFFDC90 : 0x2A3A4C);
  cairo_fill(cr);
  // What the window holds: a coil of rope, a lamp, a row of tins.
  cairo_arc(cr, sx + 22, stop + 86, 9, 0, 2 * M_PI);
  cairo_set_line_width(cr, 3);
  Art_Rgb(cr, evening ? 0x8A5A2A : 0x5A6A7A);
  cairo_stroke(cr);
  // The lamp has no colour of its own and takes the one set for the rope.
  cairo_rectangle(cr, sx + 40, stop + 72, 10, 22);
  cairo_fill(cr);
  for (double x = sx + 12; x < sx + 58; x += 8) {
    cairo_rectangle(cr, x, stop + 52, 6, 8);
    Art_Rgb(cr, evening ? 0xB04A30 : 0x4A5A6E);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, sx + 68, stop + 58, 24, 78);
  Art_Rgb(cr, evening ? 0xFFE8B0 : 0x2A3A2E);
  cairo_fill(cr);
  if (evening) {
    Glow(cr, sx + 34, stop + 74, 50, 0xFFD080, 0.35);
    // The light from the open door, across the street.
    cairo_move_to(cr, sx + 68, 210);
    cairo_line_to(cr, sx + 92, 210);
    cairo_line_to(cr, sx + 120, 240);
    cairo_line_to(cr, sx + 40, 240);
    cairo_close_path(cr);
    Art_Rgb(cr, 0xFFD890, 0.45);
    cairo_fill(cr);
  }
  // The street, and a lamp post.
  Band(cr, 0, 210, 400, 30, evening ? 0x1A1C24 : 0x8A867E, evening ? 0x0A0C10 : 0x5E5A54);
  // The stones are 2 high and start between 212 and 238, so they stay inside the street's band
  // from 210 to 240.
  ArtRandom stones(3);
  for (int i = 0; i < 60; i++) {
    cairo_rectangle(cr, stones.Range(0, 400), stones.Range(212, 238), 5, 2);
    Art_Rgb(cr, evening ? 0x2A2C34 : 0xA8A49C, 0.6);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 352, 120, 3, 92);
  Art_Rgb(cr, 0x101418);
  cairo_fill(cr);
  cairo_rectangle(cr, 347, 112, 13, 10);
  Art_Rgb(cr, evening ? 0xFFE6A8 : 0x3A4048);
  cairo_fill(cr);
  if (evening) Glow(cr, 353, 117, 36, 0xFFC870, 0.55);
}

// --- Gullstone from the slipway: high water, and the one low water a year ----

void Gullstone(cairo_t* cr, bool low) {
  const double horizon = 112;
  Band(cr, 0, 0, 400, horizon, 0x8CA4C4, 0xEEE2CC);
  Glow(cr, 300, 90, 70, 0xFFF4E0, 0.45);
  cairo_move_to(cr, 0, horizon);
  cairo_curve_to(cr, 60, horizon - 10, 120, horizon - 6, 170, horizon - 2);
  cairo_line_to(cr, 170, horizon + 1);
  cairo_line_to(cr, 0, horizon + 1);
  Art_Rgb(cr, 0x8494AA);
  cairo_fill(cr);
  Band(cr, 0, horizon, 400, 240 - horizon, 0x6A88A6, 0x2A4662);
  Ripples(cr, 0, 400, horizon, 240, 0xF0F4FF, 0.35, 60);
  // At low water the rock's foot drops by 10. Those 10 units, from 150 to 160, are what the strip
  // of weed further down covers, so the two heights and that strip belong together.
  const double cx = 262, waterline = low ? 160 : 150;
  if (low) {
    // The bar: wet sand from the foreground out to the rock, with weed.
    cairo_move_to(cr, -10, 240);
    // The bar is painted before the rock, which then covers its far end and seems to rise out of
    // the sand.
    cairo_curve_to(cr, 60, 210, 150, 190, cx - 80, 164);
    cairo_curve_to(cr, cx - 50, 156, cx + 60, 156, cx + 90, 164);
    cairo_curve_to(cr, cx + 40, 172, 200, 190, 180, 240);
    cairo_close_path(cr);
    cairo_pattern_t* sand = Art_VerticalGradient(156, 0xB8A070, 240, 0xD8C08A);
    cairo_set_source(cr, sand);
    cairo_fill(cr);
    cairo_pattern_destroy(sand);
    ArtRandom weed(14);
    for (int i = 0; i < 40; i++) {
      double t = weed.Unit();
      // Here t is the way along the bar, from the foreground at 0 to the rock at 1, with some
      // scatter. At t 0.5 the tuft lies around x 101, y 202. The factor 1.4 - t below shrinks it
      // with distance, from 1.4 times its size to 0.4.
      double x = -10 + t * (cx - 40) + weed.Range(-20, 20), y = 240 - t * 76 + weed.Range(-6, 6);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, weed.Range(4, 10) * (1.4 - t), 1.6 * (1.4 - t));
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      Art_Rgb(cr, weed.Unit() < 0.5 ? 0x3E4A26 : 0x5A5A2A);
      cairo_fill(cr);
    }
    // Two walkers, one with a stick, on their way out.
    for (int i = 0; i < 2; i++) {
      // The point x, y is where the feet stand and s scales the figure upwards from there, so the
      // smaller, farther walker still stands on the sand.
      double x = 150 + i * 12, y = 186 - i * 2, s = i == 0 ? 1.0 : 0.85;
      cairo_rectangle(cr, x - 2 * s, y - 13 * s, 4 * s, 13 * s);
      Art_Rgb(cr, i == 0 ? 0x2A3448 : 0x8A2A2A);
      cairo_fill(cr);
      cairo_arc(cr, x, y - 15.5 * s, 2.4 * s, 0, 2 * M_PI);
      Art_Rgb(cr, 0x2A2026);
      cairo_fill(cr);
      if (i == 0) {
        cairo_move_to(cr, x + 3, y - 8);
        cairo_line_to(cr, x + 6, y);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
    }
  }
  // The rock, its skirt of weed at low water, the beacon and its gulls.
  cairo_move_to(cr, cx - 70, waterline);
  cairo_curve_to(cr, cx - 56, 118, cx - 20, 104, cx, 104);
  cairo_curve_to(cr, cx + 26, 104, cx + 58, 116, cx + 76, waterline);
  cairo_close_path(cr);
  cairo_pattern_t* rock = Art_VerticalGradient(104, 0x8A8A90, waterline, 0x4A4C56);
  cairo_set_source(cr, rock);
  cairo_fill(cr);
  cairo_pattern_destroy(rock);
  if (low) {
    // As wide as the rock at its foot, from cx - 70 to cx + 76. It has to be painted after the
    // rock to show.
    cairo_rectangle(cr, cx - 70, 150, 146, 10);
    Art_Rgb(cr, 0x3A4224);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, cx - 1.5, 76, 3, 30);
  Art_Rgb(cr, 0x6A3A22);
  cairo_fill(cr);
  // The frame on top of the post is only outlined, in the post's colour, so the sky shows through
  // it.
  cairo_rectangle(cr, cx - 6, 70, 12, 10);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  ArtRandom gulls(8);
  for (int i = 0; i < 9; i++) {
    double x = gulls.Range(cx - 90, cx + 100), y = gulls.Range(40, 96), s = gulls.Range(2.5, 5);
    cairo_move_to(cr, x - s, y);
    cairo_curve_to(cr, x - s / 2, y - s * 0.7, x - s / 4, y - s * 0.4, x, y);
    cairo_curve_to(cr, x + s / 4, y - s * 0.4, x + s / 2, y - s * 0.7, x + s, y);
    cairo_set_line_width(cr, 1.3);
    Art_Rgb(cr, 0xF4F6FA);
    cairo_stroke(cr);
  }
  if (!low) {
    // The slipway's end in the foreground, under water to its last stones.
    cairo_move_to(cr, 0, 200);
    cairo_line_to(cr, 70, 214);
    cairo_line_to(cr, 64, 240);
    cairo_line_to(cr, 0, 240);
    Art_Rgb(cr, 0x5E5A54);
    cairo_fill(cr);
  } else {
    // The outline is the same as in the branch above and only the stone is lighter. A change to
    // one shape must be made in both, or the slipway will jump on hover.
    cairo_move_to(cr, 0, 200);
    cairo_line_to(cr, 70, 214);
    cairo_line_to(cr, 64, 240);
    cairo_line_to(cr, 0, 240);
    Art_Rgb(cr, 0x6E6A62);
    cairo_fill(cr);
  }
}

}  // namespace

// The flag picks the hover twin and means something else for each card: night at the quay, the
// lamp lit on the mole, evening in the street, low water at Gullstone. Any number other than 0, 1
// or 2, negative ones included, gives Gullstone. The lambdas may capture by reference because Card
// runs the scene before it returns.
void Art_DrawPostcard(cairo_t* cr, int which, bool lit) {
  const double w = 200, h = 120;
  switch (which) {
    case 0: Card(cr, w, h, [&](cairo_t* c) { FerryQuay(c, lit); }); break;
    case 1: Card(cr, w, h, [&](cairo_t* c) { Mole(c, lit); }); break;
    case 2: Card(cr, w, h, [&](cairo_t* c) { QuayStreet(c, lit); }); break;
    default: Card(cr, w, h, [&](cairo_t* c) { Gullstone(c, lit); }); break;
  }
}

// The keeper at the gallery rail of his lantern, 150 x 170.
void Art_DrawKeeper(cairo_t* cr) {
  const double w = 150, h = 170;
  cairo_save(cr);
  Art_RoundedRect(cr, 0, 0, w, h, 6);
  cairo_clip(cr);
  Band(cr, 0, 0, w, h, 0x040818, 0x1E3058);
  Stars(cr, w, 110, 40, 71);
  // The sea far below, and the beam going out over it.
  Band(cr, 0, 132, w, h - 132, 0x0E1C36, 0x03060E);
  Ripples(cr, 0, w, 132, h, 0xFFE0A0, 0.25, 5);
  // Beam, glow and lamp share the centre 78, 62 and must move together. The wedge ends at x 160,
  // past the plate's edge at 150, and the clip trims it. The lantern is painted later and covers
  // the wedge's point.
  cairo_pattern_t* beam = cairo_pattern_create_radial(78, 62, 4, 78, 62, 160);
  cairo_pattern_add_color_stop_rgba(beam, 0, 1, 0.95, 0.7, 0.55);
  cairo_pattern_add_color_stop_rgba(beam, 1, 1, 0.9, 0.6, 0);
  cairo_move_to(cr, 78, 62);
  cairo_line_to(cr, 160, 30);
  cairo_line_to(cr, 160, 84);
  cairo_close_path(cr);
  cairo_set_source(cr, beam);
  cairo_fill(cr);
  cairo_pattern_destroy(beam);
  // The cap, the lantern's glass and the lamp in it.
  cairo_move_to(cr, 46, 36);
  cairo_curve_to(cr, 52, 18, 104, 18, 110, 36);
  cairo_close_path(cr);
  Art_Rgb(cr, 0x8A2A24);
  cairo_fill(cr);
  cairo_arc(cr, 78, 17, 4, 0, 2 * M_PI);
  Art_Rgb(cr, 0x2A1A16);
  cairo_fill(cr);
  cairo_rectangle(cr, 48, 36, 60, 52);
  Art_Rgb(cr, 0x3A4A5A);
  cairo_fill(cr);
  Glow(cr, 78, 62, 40, 0xFFF0B0, 0.9);
  cairo_arc(cr, 78, 62, 9, 0, 2 * M_PI);
  Art_Rgb(cr, 0xFFFBE8);
  cairo_fill(cr);
  // The limit is inclusive, so the five bars at 48, 63, 78, 93 and 108 include both edges of the
  // glass. The middle one passes in front of the lamp.
  for (double x = 48; x <= 108; x += 15) {
    cairo_rectangle(cr, x - 1, 36, 2, 52);
    Art_Rgb(cr, 0x14181E);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 40, 88, 76, 6);
  Art_Rgb(cr, 0x14181E);
  cairo_fill(cr);
  // The tower under the gallery, in its bands.
  for (int band = 0; band < 3; band++) {
    // Three bands of 26 reach y 172, a little beyond the plate, and the clip cuts them at 170.
    cairo_rectangle(cr, 52, 94 + band * 26, 52, 26);
    Art_Rgb(cr, band % 2 ? 0x5A1E1E : 0x9CA2AC);
    cairo_fill(cr);
  }
  cairo_rectangle(cr, 52, 94, 52, 76);
  cairo_pattern_t* round = cairo_pattern_create_linear(52, 0, 104, 0);
  // Black that is clear in the middle and dense at the sides, laid over all the bands at once,
  // rounds the tower without a gradient for each band colour.
  cairo_pattern_add_color_stop_rgba(round, 0, 0, 0, 0, 0.6);
  cairo_pattern_add_color_stop_rgba(round, 0.5, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(round, 1, 0, 0, 0, 0.5);
  cairo_set_source(cr, round);
  cairo_fill(cr);
  cairo_pattern_destroy(round);
  // The keeper, leaning on the rail with his cap on, the lamp behind him.
  Art_Rgb(cr, 0x070A10);
  // Body, head and cap are filled one by one in the same near-black, so they merge into a single
  // silhouette. The body ends at 88, level with the lower rail.
  cairo_move_to(cr, 16, 88);
  cairo_curve_to(cr, 16, 70, 22, 62, 32, 62);
  cairo_curve_to(cr, 42, 62, 48, 70, 48, 88);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, 32, 53, 7, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_rectangle(cr, 23, 45, 18, 4);
  cairo_fill(cr);
  cairo_move_to(cr, 25, 46);
  cairo_curve_to(cr, 25, 39, 39, 39, 39, 46);
  cairo_fill(cr);
  // The rail, over him and the tower.
  cairo_set_line_width(cr, 1.6);
  Art_Rgb(cr, 0x2A3040);
  // The rails and posts are gathered into one path and stroked once at the end, so colour and
  // width must be set before that stroke. Being last, they pass in front of the keeper.
  for (double y : {76.0, 88.0}) {
    cairo_move_to(cr, 6, y);
    cairo_line_to(cr, 144, y);
  }
  for (double x = 8; x < 146; x += 14) {
    cairo_move_to(cr, x, 76);
    cairo_line_to(cr, x, 90);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  Art_RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  Art_Rgb(cr, kBrass);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A bowl of fish soup with its steam, 128 x 96, on a transparent ground.
void Art_DrawSoup(cairo_t* cr) {
  // The steam: three curls, thick enough to stay visible without blending.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 3; i++) {
    double x = 42 + i * 20;
    cairo_move_to(cr, x, 40);
    // The two control points pull to opposite sides, which bends the curl into an S. The tops lie
    // at 10, 13 and 16, so the three do not end in a line.
    cairo_curve_to(cr, x - 8, 30, x + 8, 22, x, 10 + i * 3);
    Art_Rgb(cr, 0xDDE6F0, 0.85);
    cairo_stroke(cr);
  }
  // The bowl.
  cairo_save(cr);
  // From here the origin is the centre of the bowl's rim, and the soup, the pieces in it and the
  // spoon are all placed from that point.
  cairo_translate(cr, 64, 52);
  cairo_move_to(cr, -50, 0);
  cairo_curve_to(cr, -46, 30, -26, 40, 0, 40);
  cairo_curve_to(cr, 26, 40, 46, 30, 50, 0);
  cairo_close_path(cr);
  cairo_pattern_t* glaze = cairo_pattern_create_linear(-50, 0, 50, 0);
  cairo_pattern_add_color_stop_rgb(glaze, 0, 0.08, 0.14, 0.3);
  cairo_pattern_add_color_stop_rgb(glaze, 0.35, 0.22, 0.36, 0.62);
  cairo_pattern_add_color_stop_rgb(glaze, 1, 0.06, 0.1, 0.22);
  cairo_set_source(cr, glaze);
  cairo_fill(cr);
  cairo_pattern_destroy(glaze);
  cairo_rectangle(cr, -14, 40, 28, 4);
  Art_Rgb(cr, 0x14203A);
  cairo_fill(cr);
  // The soup, and what is in it.
  cairo_save(cr);
  // Flattens the circles into the opening seen at an angle: the rim becomes 50 by 14 and the soup
  // inside it 46 by about 12.9, which leaves a brass edge around the soup.
  cairo_scale(cr, 1, 0.28);
  cairo_arc(cr, 0, 0, 50, 0, 2 * M_PI);
  Art_Rgb(cr, kBrass);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, 46, 0, 2 * M_PI);
  Art_Rgb(cr, 0xE6C486);
  cairo_fill(cr);
  cairo_restore(cr);
  ArtRandom bits(17);
  for (int i = 0; i < 16; i++) {
    // The radius stops at 38, inside the soup's 46, to leave room for the length of a piece at the
    // edge. The height is flattened by 0.25, a little more than the soup's 0.28, for the same
    // reason.
    double a = bits.Range(0, 2 * M_PI), r = bits.Range(0, 38);
    double x = r * std::cos(a), y = r * std::sin(a) * 0.25;
    int kind = i % 3;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Half a turn covers every direction, because these shapes look the same when turned right
    // round by 180 degrees.
    cairo_rotate(cr, bits.Range(0, M_PI));
    if (kind == 0) {
      cairo_rectangle(cr, -4, -1.5, 8, 3);
      Art_Rgb(cr, 0xF6F2E8);
    } else if (kind == 1) {
      cairo_arc(cr, 0, 0, 2, 0, 2 * M_PI);
      Art_Rgb(cr, 0xE2782E);
    } else {
      cairo_rectangle(cr, -3, -0.6, 6, 1.2);
      Art_Rgb(cr, 0x3E7A2E);
    }
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // A spoon standing in it.
  cairo_move_to(cr, 18, -2);
  cairo_line_to(cr, 46, -30);
  cairo_set_line_width(cr, 4);
  Art_Rgb(cr, 0xB8C0CC);
  // The round line cap chosen for the steam still holds here and gives the spoon rounded ends.
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A gull in a sou'wester over its dark plate, 64 x 56; in the hover twin the
// wind has the hat.
void Art_DrawHatGull(cairo_t* cr, bool windy) {
  cairo_arc(cr, 32, 30, 24, 0, 2 * M_PI);
  Art_Rgb(cr, 0x14203A);
  cairo_fill(cr);
  cairo_arc(cr, 32, 30, 24, 0, 2 * M_PI);
  Art_Rgb(cr, 0x3A4E6C);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Only the wing tips and the middle of the wings move between the twins; the body points at 34
  // and 38 stay. With y running down, a tip at 14 is a raised wing and one at 36 hangs level with
  // the body.
  double tip = windy ? 14 : 36, mid = windy ? 22 : 28;
  cairo_move_to(cr, 11, tip);
  cairo_curve_to(cr, 19, mid - 6, 27, mid - 4, 32, 34);
  cairo_curve_to(cr, 37, mid - 4, 45, mid - 6, 53, tip);
  cairo_curve_to(cr, 45, mid, 38, mid + 2, 32, 38);
  cairo_curve_to(cr, 26, mid + 2, 19, mid, 11, tip);
  cairo_close_path(cr);
  Art_Rgb(cr, 0xF4F6FA);
  cairo_fill(cr);
  cairo_arc(cr, 32, 35, 2.2, 0, 2 * M_PI);
  Art_Rgb(cr, 0xF2B24C);
  cairo_fill(cr);
  // The sou'wester: on the head, or off over the plate's edge.
  cairo_save(cr);
  // The comma joins the two calls into one statement, so both depend on the test without braces.
  // The shift comes first, so the hat tilts by 0.6 radians, about 34 degrees, around its own
  // centre.
  if (windy)
    cairo_translate(cr, 48, 10), cairo_rotate(cr, 0.6);
  else
    cairo_translate(cr, 32, 30.5);
  cairo_scale(cr, 1, 0.4);
  cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
  cairo_restore(cr);
  Art_Rgb(cr, 0xF0C830);
  cairo_fill(cr);
  cairo_save(cr);
  // The same placing as for the brim, needed again because the restore undid it. The two must stay
  // equal, or the crown will part from the brim.
  if (windy)
    cairo_translate(cr, 48, 10), cairo_rotate(cr, 0.6);
  else
    cairo_translate(cr, 32, 30.5);
  cairo_scale(cr, 1, 1.2);
  // With y running down, the arc from pi to 2 pi is the upper half of the circle. The fill closes
  // it with a straight line, which lies on the brim already painted.
  cairo_arc(cr, 0, -0.5, 4.5, M_PI, 2 * M_PI);
  cairo_restore(cr);
  Art_Rgb(cr, 0xE0B020);
  cairo_fill(cr);
  if (windy) {
    cairo_set_line_width(cr, 1.2);
    Art_Rgb(cr, 0xB8C8DC);
    // Three parallel streaks, each 3 further right and 5 lower than the last, are collected in one
    // path and stroked together.
    for (int i = 0; i < 3; i++) {
      cairo_move_to(cr, 24 + i * 3, 10 + i * 5);
      cairo_line_to(cr, 38 + i * 3, 6 + i * 5);
    }
    cairo_stroke(cr);
  }
}
