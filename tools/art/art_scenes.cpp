// The cover (a harbour at night under its lighthouse) and the closing
// picture (the same sea at dawn).
#include "art/art.h"

#include <cmath>

namespace {

// Both scenes start here and then paint back to front, each later helper covering what lies behind
// it: sky, lights, coast, sea, lighthouse, boats. The helpers share only the cairo context, and
// each ends its paths with a fill, which empties the path for the next shape. Stop positions run
// from 0 at the top edge to 1 at the horizon, so 0.55 with a horizon of 318 falls at about y 175.
// Everything below the horizon is left for Sea to fill.
void Sky(cairo_t* cr, double horizon, const std::vector<std::pair<double, uint32_t>>& stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, horizon);
  for (auto [at, rgb] : stops)
    cairo_pattern_add_color_stop_rgb(p, at, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0,
                                     (rgb & 255) / 255.0);
  cairo_rectangle(cr, 0, 0, kScreenW, horizon);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the source, so this drops only the one taken at
  // creation.
  cairo_pattern_destroy(p);
}

// Both stops have the same colour and differ only in alpha, which falls to 0 at radius r, so the
// disc shows no rim. The gradient stays the context's source afterwards: a caller must set its
// colour again before the next fill.
void Glow(cairo_t* cr, double x, double y, double r, uint32_t rgb, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  double cr_ = (rgb >> 16 & 255) / 255.0, cg = (rgb >> 8 & 255) / 255.0, cb = (rgb & 255) / 255.0;
  cairo_pattern_add_color_stop_rgba(p, 0, cr_, cg, cb, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, cr_, cg, cb, 0);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A line of hills along the horizon.
void Coast(cairo_t* cr, double horizon, double height, uint32_t rgb, uint32_t seed) {
  ArtRandom random(seed);
  cairo_move_to(cr, 0, horizon);
  double y = horizon - height * 0.4;
  for (int x = 0; x <= kScreenW; x += 8) {
    y += random.Range(-3, 3);
    // The ridge wanders by up to 3 for every 8 pixels, and the clamp keeps it in a band above the
    // horizon: with a horizon of 318 and a height of 26, y stays between 292 and 316.
    y = std::fmax(horizon - height, std::fmin(horizon - 2, y));
    cairo_line_to(cr, x, y);
  }
  // Closing one pixel below the horizon leaves no gap at the seam; Sea, painted afterwards from
  // the horizon down, covers the extra row.
  cairo_line_to(cr, kScreenW, horizon + 1);
  cairo_line_to(cr, 0, horizon + 1);
  cairo_close_path(cr);
  Art_Rgb(cr, rgb);
  cairo_fill(cr);
}

// Water below the horizon, with short light streaks under a light source.
void Sea(cairo_t* cr, double horizon, uint32_t top, uint32_t bottom, double lightX, uint32_t light,
         uint32_t seed) {
  cairo_pattern_t* p = Art_VerticalGradient(horizon, top, kScreenH, bottom);
  cairo_rectangle(cr, 0, horizon, kScreenW, kScreenH - horizon);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  ArtRandom random(seed);
  for (double y = horizon + 2; y < kScreenH; y += random.Range(2.5, 5)) {
    // Depth runs from near 0 at the horizon towards 1 at the bottom edge and makes the streaks
    // more numerous, wider and fainter as they come closer. At 0.5 a row has 5 streaks, spread up
    // to 65 pixels to either side of the light and 1.75 high.
    double depth = (y - horizon) / (kScreenH - horizon);
    int count = 3 + int(depth * 5);
    for (int i = 0; i < count; i++) {
      double spread = 20 + depth * 90;
      double x = lightX + random.Range(-spread, spread);
      double w = random.Range(6, 18 + depth * 40);
      // Streaks fade sideways from the light and downwards with depth; the + 1 keeps the first
      // factor above zero even at the full spread.
      double a = (1 - std::fabs(x - lightX) / (spread + 1)) * (0.75 - depth * 0.45);
      cairo_rectangle(cr, x - w / 2, y, w, 1 + depth * 1.5);
      Art_Rgb(cr, light, a);
      cairo_fill(cr);
    }
    // Faint ripples everywhere.
    double x = random.Range(0, kScreenW);
    cairo_rectangle(cr, x, y, random.Range(10, 60), 1);
    Art_Rgb(cr, 0xFFFFFF, 0.04 + depth * 0.03);
    cairo_fill(cr);
  }
}

void Lighthouse(cairo_t* cr, double x, double base, bool lit) {
  // The rock.
  cairo_move_to(cr, x - 70, base + 12);
  cairo_curve_to(cr, x - 50, base - 14, x - 20, base - 6, x, base - 8);
  cairo_curve_to(cr, x + 30, base - 12, x + 60, base - 4, x + 82, base + 12);
  cairo_close_path(cr);
  Art_Rgb(cr, 0x070B12);
  cairo_fill(cr);
  // The tower, white and red in bands.
  double top = base - 150, half0 = 17, half1 = 10;
  // Six trapezoids from the rock up, narrowing from a half width of 17 to 10. A band's upper edge
  // uses the same formula as the next one's lower edge, so they meet exactly: band 2 goes from
  // about 14.7 to 13.5. Even bands are white, odd ones red.
  for (int band = 0; band < 6; band++) {
    double y0 = base - 8 - band * (base - 8 - top) / 6;
    double y1 = base - 8 - (band + 1) * (base - 8 - top) / 6;
    double w0 = half0 - (half0 - half1) * band / 6, w1 = half0 - (half0 - half1) * (band + 1) / 6;
    cairo_move_to(cr, x - w0, y0);
    cairo_line_to(cr, x + w0, y0);
    cairo_line_to(cr, x + w1, y1);
    cairo_line_to(cr, x - w1, y1);
    cairo_close_path(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(x - w0, 0, x + w0, 0);
    uint32_t c = band % 2 ? 0x8C2A2A : 0xC9CED6;
    double r = (c >> 16) / 255.0, g = (c >> 8 & 255) / 255.0, b = (c & 255) / 255.0;
    // A lit lamp means night, so the tower itself is darkened while its lantern turns bright.
    double dim = lit ? 0.55 : 1.0;
    cairo_pattern_add_color_stop_rgb(shade, 0, r * 0.35 * dim, g * 0.35 * dim, b * 0.4 * dim);
    cairo_pattern_add_color_stop_rgb(shade, 0.6, r * dim, g * dim, b * dim);
    cairo_pattern_add_color_stop_rgb(shade, 1, r * 0.5 * dim, g * 0.5 * dim, b * 0.55 * dim);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
  }
  // Gallery, lantern and cap.
  cairo_rectangle(cr, x - 15, top - 4, 30, 5);
  Art_Rgb(cr, 0x15181E);
  cairo_fill(cr);
  cairo_rectangle(cr, x - 9, top - 20, 18, 16);
  Art_Rgb(cr, lit ? 0xFFF0B0 : 0x6A7480);
  cairo_fill(cr);
  for (int i = -1; i <= 1; i++) {
    cairo_rectangle(cr, x + i * 6 - 0.5, top - 20, 1, 16);
    Art_Rgb(cr, 0x202630);
    cairo_fill(cr);
  }
  cairo_move_to(cr, x - 12, top - 20);
  cairo_line_to(cr, x, top - 32);
  cairo_line_to(cr, x + 12, top - 20);
  cairo_close_path(cr);
  Art_Rgb(cr, 0x15181E);
  cairo_fill(cr);
  if (lit) Glow(cr, x, top - 12, 60, 0xFFE9A0, 0.55);
}

// A wedge of light from (x, y) towards the angle, fading out.
void Beam(cairo_t* cr, double x, double y, double angle, double spread, double length) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 4, x, y, length);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.93, 0.65, 0.16);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.6, 0);
  // The far side of the wedge is a straight line, not an arc, but the gradient has almost faded
  // out there. Since y grows downwards, a negative angle points up.
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + length * std::cos(angle - spread), y + length * std::sin(angle - spread));
  cairo_line_to(cr, x + length * std::cos(angle + spread), y + length * std::sin(angle + spread));
  cairo_close_path(cr);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Boat(cairo_t* cr, double x, double y, double scale, uint32_t hull, bool lamp) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_move_to(cr, -30, 0);
  cairo_line_to(cr, 30, 0);
  cairo_line_to(cr, 22, 9);
  cairo_line_to(cr, -24, 9);
  cairo_close_path(cr);
  // This one source colours the hull, the mast and both sails, as a fill keeps the source.
  Art_Rgb(cr, hull);
  cairo_fill(cr);
  cairo_rectangle(cr, -1, -52, 2, 52);
  cairo_fill(cr);
  cairo_move_to(cr, 1, -50);
  cairo_line_to(cr, 26, -4);
  cairo_line_to(cr, 1, -4);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, -2, -44);
  cairo_line_to(cr, -20, -4);
  cairo_line_to(cr, -2, -4);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  // Drawn after the restore, so the lamp's place and radius are scaled by hand: a boat at (380,
  // 420) with scale 0.9 has it at (398, 418.2).
  if (lamp) Glow(cr, x + 20 * scale, y - 2 * scale, 7 * scale, 0xFFC060, 0.9);
}

void Pier(cairo_t* cr, double x0, double x1, double y) {
  cairo_rectangle(cr, x0, y - 6, x1 - x0, 6);
  Art_Rgb(cr, 0x0B0F16);
  cairo_fill(cr);
  for (double x = x0 + 6; x < x1; x += 22) {
    cairo_rectangle(cr, x, y, 3, 22);
    cairo_fill(cr);
  }
  for (double x = x0 + 40; x < x1; x += 90) {
    cairo_rectangle(cr, x, y - 30, 2, 24);
    // Set anew for each post, because the Glow of the previous lamp has left its gradient as the
    // source.
    Art_Rgb(cr, 0x0B0F16);
    cairo_fill(cr);
    Glow(cr, x + 1, y - 31, 12, 0xFFC870, 0.8);
  }
}

}  // namespace

void Art_DrawNightHarbour(cairo_t* cr) {
  const double horizon = 318;
  Sky(cr, horizon, {{0, 0x03061A}, {0.55, 0x0E1E44}, {0.85, 0x24406A}, {1, 0x4A5A7E}});
  ArtRandom stars(2000);
  for (int i = 0; i < 260; i++) {
    double x = stars.Range(0, kScreenW), y = stars.Range(0, horizon - 40);
    double size = stars.Unit() < 0.9 ? 0.6 : 1.2;
    cairo_arc(cr, x, y, size, 0, 2 * M_PI);
    Art_Rgb(cr, stars.Unit() < 0.2 ? 0xFFE8C0 : 0xDDE8FF,
            stars.Range(0.35, 1.0) * (1 - y / horizon));
    cairo_fill(cr);
  }
  const double moonX = 520, moonY = 96;
  Glow(cr, moonX, moonY, 110, 0xA8C4FF, 0.28);
  cairo_arc(cr, moonX, moonY, 30, 0, 2 * M_PI);
  Art_Rgb(cr, 0xF4F0DC);
  cairo_fill(cr);
  // A smaller disc in a night-sky blue, shifted right and up, leaves a crescent on the left; at
  // 0.85 alpha the covered part of the moon still shows faintly.
  cairo_arc(cr, moonX + 11, moonY - 6, 27, 0, 2 * M_PI);
  Art_Rgb(cr, 0x1A2E58, 0.85);
  cairo_fill(cr);
  Coast(cr, horizon, 26, 0x101A2C, 7);
  Coast(cr, horizon, 12, 0x0A1220, 8);
  Sea(cr, horizon, 0x1A3358, 0x03070E, moonX, 0xE8F0FF, 99);
  // The beam starts inside the lantern of the lighthouse drawn next: base 350 puts the tower's top
  // at 200 and the lantern at 180 to 196. Move one and the other must follow. The tower comes
  // second so that it covers the beam's tip.
  Beam(cr, 58, 190, -0.1, 0.07, 600);
  Lighthouse(cr, 58, 350, true);
  // The lamp's light on the water below the tower.
  for (int i = 0; i < 18; i++) {
    double y = 364 + i * 6;
    // The left edge moves out by 1.5 while the width grows by 3, so every strip stays centred on
    // the tower's x of 58.
    cairo_rectangle(cr, 40 - i * 1.5, y, 36 + i * 3, 1.5);
    Art_Rgb(cr, 0xFFE0A0, 0.32 - i * 0.016);
    cairo_fill(cr);
  }
  // The pier goes first because the masts of the two larger boats rise in front of it.
  Pier(cr, 300, 640, 398);
  Boat(cr, 380, 420, 0.9, 0x080C14, true);
  Boat(cr, 520, 440, 1.2, 0x060A10, true);
  Boat(cr, 250, 352, 0.45, 0x0E1626, false);
}

void Art_DrawCover(ArtCanvas& canvas) {
  cairo_t* cr = canvas.cr();
  Art_DrawNightHarbour(cr);
  Art_Font(cr, "DejaVu Serif", true, 108);
  // The size is given both to Art_Font and to Art_Lettering; keep the two equal when changing it.
  Art_Lettering(cr, "TAVRIK", 340, 200, ART_CENTER, 108, 0xFFF1C0, 0xC27A20, 0x1A0F04, 4);
  Art_Font(cr, "DejaVu Sans", true, 15);
  Art_Text(cr, "D I S K   M A G A Z I N E", 340, 228, ART_CENTER, 0xBFD8F0, 1);
  cairo_rectangle(cr, 168, 238, 344, 1);
  Art_Rgb(cr, 0xC8963E, 0.8);
  cairo_fill(cr);
  Art_Font(cr, "DejaVu Serif", true, 24);
  // The middle dot is written as its UTF-8 bytes. The space after it also ends the hex escape,
  // which would otherwise swallow a following digit or letter from a to f.
  Art_Lettering(cr, "issue 2  \xC2\xB7  the harbour issue", 340, 270, ART_CENTER, 24, 0xE8F6FF,
                0x7FB8E0, 0x06101E);
  Art_Font(cr, "DejaVu Sans", false, 12);
  Art_Text(cr,
           "three stories  \xC2\xB7  harbour news  \xC2\xB7  letters  \xC2\xB7  "
           "three new tunes",
           322, 466, ART_CENTER, 0x9FB4CC);
}

void Art_DrawClosing(ArtCanvas& canvas) {
  cairo_t* cr = canvas.cr();
  const double horizon = 300;
  Sky(cr, horizon, {{0, 0x1A1440}, {0.45, 0x5A2E62}, {0.75, 0xC85A4A}, {1, 0xFFB060}});
  const double sunX = 420;
  Glow(cr, sunX, horizon, 220, 0xFFC070, 0.45);
  // Only the part of the sun above the horizon is drawn, 40 of its 46 pixels of radius. A clip can
  // only shrink, so the restore is what lets the sea and the boat be painted later.
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, kScreenW, horizon);
  cairo_clip(cr);
  cairo_arc(cr, sunX, horizon + 6, 46, 0, 2 * M_PI);
  Art_Rgb(cr, 0xFFE2A0);
  cairo_fill(cr);
  cairo_restore(cr);
  // Long soft clouds, lit from below on the side of the sun.
  ArtRandom clouds(42);
  for (int i = 0; i < 16; i++) {
    double y = clouds.Range(190, horizon - 14), x = clouds.Range(-60, kScreenW);
    double w = clouds.Range(90, 280), h = clouds.Range(3, 7);
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y);
    // The scale turns the unit circle and its gradient together into a flat ellipse w wide and h
    // high. It is undone before the highlight, which stays one pixel thick.
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0.3, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.24, 0.11, 0.24, clouds.Range(0.55, 0.8));
    cairo_pattern_add_color_stop_rgba(p, 1, 0.24, 0.11, 0.24, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    cairo_rectangle(cr, x + w * 0.2, y + h * 0.3, w * 0.6, 1);
    // The highlight is strongest, at 0.35, for a cloud centred over the sun and weakens with
    // horizontal distance.
    Art_Rgb(cr, 0xFFB070, 0.35 * (1 - std::fabs(x + w / 2 - sunX) / kScreenW));
    cairo_fill(cr);
  }
  Coast(cr, horizon, 18, 0x2A1A34, 5);
  Sea(cr, horizon, 0x6A3A58, 0x0E0A1C, sunX, 0xFFD090, 7);
  Lighthouse(cr, 92, 330, false);
  Boat(cr, 250, 352, 0.8, 0x140C18, false);

  Art_Font(cr, "DejaVu Serif", true, 44);
  Art_Lettering(cr, "thank you for reading", 320, 92, ART_CENTER, 44, 0xFFF4D8, 0xF0A050, 0x2A0E10);
  Art_Font(cr, "DejaVu Serif", true, 70);
  Art_Lettering(cr, "TAVRIK #2", 320, 166, ART_CENTER, 70, 0xFFE9B0, 0xC86A28, 0x220A08, 3);
  Art_Font(cr, "DejaVu Sans", false, 15);
  Art_Text(cr, "issue 3 is already on the slipway  \xC2\xB7  see you at the harbour", 320, 440,
           ART_CENTER, 0xF6D8C0);
}
