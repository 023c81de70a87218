// tavrik_icon: draws the reader's application icon, once as a scalable SVG
// and once as a PNG at each size the desktop's icon theme asks for, from
// the same paths (no fonts, so the output is the same on every machine).
// The build runs it; the pictures are installed into the hicolor theme.
//
//   tavrik_icon OUTDIR   writes OUTDIR/scalable/tavrik.svg and
//                        OUTDIR/NxN/tavrik.png for N = 16 ... 256
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The icon on a 256-unit square, scaled to size: the magazine's dark blue
// panel, its gold rim, a gold T and, from 32 pixels up, the "2".
void Draw(cairo_t* cr, int size) {
  double s = size / 256.0;
  cairo_scale(cr, s, s);
  // Small sizes keep the shapes bolder and drop the detail.
  bool small = size < 32;

  RoundedRect(cr, 8, 8, 240, 240, 40);
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, 8, 0, 248);
  cairo_pattern_add_color_stop_rgb(bg, 0, 0.13, 0.22, 0.36);
  cairo_pattern_add_color_stop_rgb(bg, 1, 0.02, 0.04, 0.08);
  cairo_set_source(cr, bg);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(bg);
  cairo_set_source_rgb(cr, 0.85, 0.62, 0.22);
  cairo_set_line_width(cr, small ? 16 : 10);
  cairo_stroke(cr);

  // The T: a crossbar with serifs and a stem, gold from light to deep.
  cairo_pattern_t* gold = cairo_pattern_create_linear(0, 48, 0, 212);
  cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.89, 0.55);
  cairo_pattern_add_color_stop_rgb(gold, 1, 0.80, 0.52, 0.13);
  cairo_set_source(cr, gold);
  double bar = small ? 46 : 38, stem = small ? 54 : 44;
  cairo_move_to(cr, 44, 52);
  cairo_line_to(cr, 212, 52);
  cairo_line_to(cr, 212, 52 + bar + 10);
  cairo_line_to(cr, 200, 52 + bar);
  cairo_line_to(cr, 128 + stem / 2, 52 + bar);
  cairo_line_to(cr, 128 + stem / 2, 198);
  cairo_line_to(cr, 128 + stem / 2 + 18, 212);
  cairo_line_to(cr, 128 - stem / 2 - 18, 212);
  cairo_line_to(cr, 128 - stem / 2, 198);
  cairo_line_to(cr, 128 - stem / 2, 52 + bar);
  cairo_line_to(cr, 56, 52 + bar);
  cairo_line_to(cr, 44, 52 + bar + 10);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);

  if (small) return;
  // The number, in the panel's light blue, low on the right.
  cairo_set_source_rgb(cr, 0.45, 0.78, 0.92);
  cairo_set_line_width(cr, 13);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  cairo_arc(cr, 196, 160, 20, M_PI * 1.1, M_PI * 2.15);
  cairo_line_to(cr, 174, 210);
  cairo_line_to(cr, 218, 210);
  cairo_stroke(cr);
}

bool WritePng(const fs::path& path, int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  Draw(cr, size);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool WriteSvg(const fs::path& path) {
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), 256, 256);
  cairo_t* cr = cairo_create(surface);
  Draw(cr, 256);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tavrik_icon OUTDIR\n", stderr);
    return 2;
  }
  fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out / "scalable", ec);
  if (!WriteSvg(out / "scalable" / "tavrik.svg")) {
    std::fprintf(stderr, "tavrik_icon: cannot write %s\n", (out / "scalable/tavrik.svg").c_str());
    return 1;
  }
  for (int size : kSizes) {
    fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size));
    fs::create_directories(dir, ec);
    if (!WritePng(dir / "tavrik.png", size)) {
      std::fprintf(stderr, "tavrik_icon: cannot write %s\n", (dir / "tavrik.png").c_str());
      return 1;
    }
  }
  return 0;
}
