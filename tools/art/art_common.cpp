// The art's surfaces, colour reduction, file writers and drawing helpers.
#include "art/art.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns Cairo drawings into reduced-colour pictures and saves them. The reducers read a canvas
// pixel by pixel, undo premultiplication at partly covered edges where transparency is keyed, and
// share one ordered dither; Art_Reduce555 feeds Art_WritePng, and Art_ReduceCube feeds
// Art_WriteGif. The drawing helpers work on the caller's Cairo context, so the font set last
// decides how text is measured and drawn. The canvas makes its surface before its context, which
// is created from it, and relies on the members being declared in that order.
ArtCanvas::ArtCanvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

// The context holds its own reference to the surface, so the pixels are freed once both have been
// let go.
ArtCanvas::~ArtCanvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void ArtCanvas::Pixel(int x, int y, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const {
  // Finishes pending drawing, since the bytes are read directly below. The coordinates are not
  // checked; callers stay within width and height.
  cairo_surface_flush(surface_);
  // Rows are stride bytes apart, which Cairo chooses and which may exceed width * 4.
  const uint8_t* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  // Cairo stores ARGB32 as a native-endian 32-bit word, so reading it whole and shifting gives the
  // right components on either byte order.
  uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
  // Premultiplied: the colour as it stands over black.
  *a = uint8_t(p >> 24);
  *r = uint8_t(p >> 16);
  *g = uint8_t(p >> 8);
  *b = uint8_t(p);
}

uint16_t ArtRgb::Word(int x, int y) const {
  // Keeps the top five bits of each component: (255, 132, 8) gives levels 31, 16 and 1, hence
  // 0x7E01.
  const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
  return uint16_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
}

namespace {

// The 8x8 Bayer matrix: thresholds 0 to 63 spread evenly over each tile.
const uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// The added half centres the thresholds, so they run from 1/128 to 127/128 and never reach 0 or 1.
// The masks repeat the tile across the picture.
double Threshold(int x, int y) { return (kBayer[y & 7][x & 7] + 0.5) / 64.0; }

// A component dithered to one of levels + 1 steps.
int DitherLevel(uint8_t v, int levels, int x, int y) {
  // Scales, adds the threshold and cuts. 128 in 31 levels is 15.56: at (0, 0) the threshold 0.008
  // leaves 15, at (1, 0) 0.508 lifts it to 16, so neighbours average out to the shade. 0 and 255
  // stay at the ends everywhere.
  int q = int(std::floor(v * levels / 255.0 + Threshold(x, y)));
  return std::clamp(q, 0, levels);
}

// Repeats the high bits below, so the range reaches both ends: 31 becomes 255 and 16 becomes 132,
// whose top five bits are 16 again.
uint8_t Level5ToByte(int q) { return uint8_t(q << 3 | q >> 2); }

}  // namespace

ArtRgb Art_Reduce555(const ArtCanvas& canvas, bool keyed) {
  ArtRgb out;
  out.width = canvas.width();
  out.height = canvas.height();
  out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
  for (int y = 0; y < out.height; y++) {
    for (int x = 0; x < out.width; x++) {
      uint8_t c[3], a;
      canvas.Pixel(x, y, &c[0], &c[1], &c[2], &a);
      uint8_t* p = &out.rgb[(size_t(y) * size_t(out.width) + size_t(x)) * 3];
      // Also keeps a fully transparent pixel, with alpha 0, away from the division below.
      if (keyed && a < 128) {
        p[0] = p[1] = p[2] = 0;
        continue;
      }
      if (keyed && a < 255) {
        // A partly covered edge pixel takes its full colour: the reader has
        // no partial transparency, and the edge over black would darken.
        for (uint8_t& v : c) v = uint8_t(std::min(255, v * 255 / a));
      }
      int q[3];
      for (int i = 0; i < 3; i++) q[i] = DitherLevel(c[i], 31, x, y);
      // A covered pixel that dithers to black would turn transparent, so it gets the lowest blue
      // level, byte 8.
      if (keyed && q[0] == 0 && q[1] == 0 && q[2] == 0) q[2] = 1;
      for (int i = 0; i < 3; i++) p[i] = Level5ToByte(q[i]);
    }
  }
  return out;
}

ArtIndexed Art_ReduceCube(const ArtCanvas& canvas) {
  ArtIndexed out;
  out.width = canvas.width();
  out.height = canvas.height();
  out.index.resize(size_t(out.width) * size_t(out.height));
  // The entries after 216 stay black; no pixel is given them.
  out.palette.assign(768, 0);
  for (int i = 0; i < 216; i++) {
    // The inverse of the index formula at the end: levels (5, 0, 2) give index 1 + 180 + 0 + 2 =
    // 183, and entry i = 182 splits back into 5, 0 and 2. Steps of 51 take level 5 to 255.
    int r = i / 36, g = i / 6 % 6, b = i % 6;
    uint8_t* p = &out.palette[size_t(i + 1) * 3];
    p[0] = uint8_t(r * 51);
    p[1] = uint8_t(g * 51);
    p[2] = uint8_t(b * 51);
    if (i == 0) p[0] = p[1] = p[2] = 8;  // visible near-black
  }
  for (int y = 0; y < out.height; y++) {
    for (int x = 0; x < out.width; x++) {
      uint8_t c[3], a;
      canvas.Pixel(x, y, &c[0], &c[1], &c[2], &a);
      uint8_t& index = out.index[size_t(y) * size_t(out.width) + size_t(x)];
      if (a < 128) {
        index = 0;
        continue;
      }
      if (a < 255)
        for (uint8_t& v : c) v = uint8_t(std::min(255, v * 255 / a));
      int q[3];
      for (int i = 0; i < 3; i++) q[i] = DitherLevel(c[i], 5, x, y);
      index = uint8_t(1 + q[0] * 36 + q[1] * 6 + q[2]);
    }
  }
  return out;
}

bool Art_WritePng(const std::string& path, const ArtRgb& picture) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports later errors by jumping back here, so this branch cleans up after a failure
  // anywhere below. The info test comes first because png_jmpbuf needs a valid png. Keep objects
  // with destructors out of the code below: a jump would skip them.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, uint32_t(picture.width), uint32_t(picture.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; y++)
    png_write_row(png, &picture.rgb[size_t(y) * size_t(picture.width) * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

bool Art_WriteGif(const std::string& path, const ArtIndexed& picture) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  GifColorType colors[256];
  // Reads 768 palette bytes whatever the picture uses, so the palette must hold all 256 triples.
  for (int i = 0; i < 256; i++)
    colors[i] = {picture.palette[size_t(i) * 3], picture.palette[size_t(i) * 3 + 1],
                 picture.palette[size_t(i) * 3 + 2]};
  ColorMapObject* map = GifMakeMapObject(256, colors);
  bool ok = map && EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < picture.height; y++)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(&picture.index[size_t(y) * picture.width]),
                     picture.width) == GIF_OK;
  GifFreeMapObject(map);
  // The close stands before ok in the test so that it runs even after a failed line.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  return ok;
}

bool Art_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty vector writes 0 of 0 bytes and succeeds, leaving an empty file.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

void Art_Rgb(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0,
                        (rgb & 255) / 255.0, alpha);
}

void Art_RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path Cairo would draw a line from the current point to the first arc. The
  // arcs then run clockwise from the top right, joined by straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

cairo_pattern_t* Art_VerticalGradient(double y0, uint32_t top, double y1, uint32_t bottom) {
  // The caller owns the pattern and has to destroy it. Above y0 and below y1 the end colours
  // continue.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, (top >> 16 & 255) / 255.0, (top >> 8 & 255) / 255.0,
                                   (top & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, (bottom >> 16 & 255) / 255.0, (bottom >> 8 & 255) / 255.0,
                                   (bottom & 255) / 255.0);
  return p;
}

void Art_Font(cairo_t* cr, const char* family, bool bold, double size) {
  cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

namespace {

// The text cut into whole UTF-8 characters.
std::vector<std::string> Letters(const std::string& text) {
  std::vector<std::string> letters;
  for (unsigned char c : text) {
    // Bytes of the form 10xxxxxx continue a character: C3 A9 becomes one entry, not two. A stray
    // one at the very start gets its own entry.
    if ((c & 0xC0) == 0x80 && !letters.empty())
      letters.back() += char(c);
    else
      letters.emplace_back(1, char(c));
  }
  return letters;
}

}  // namespace

double Art_TextPath(cairo_t* cr, const std::string& text, double x, double y, ArtAlign align,
                    double tracking) {
  // Measures first, because centred and right-aligned text needs its full width before the first
  // letter is placed. Three letters of advance 10 with tracking 2 are 34 wide, no tracking after
  // the last; centred at 100 they start at 83, 95 and 107.
  std::vector<std::string> letters = Letters(text);
  std::vector<double> advances;
  double width = 0;
  for (size_t i = 0; i < letters.size(); i++) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, letters[i].c_str(), &e);
    advances.push_back(e.x_advance);
    width += e.x_advance + (i + 1 < letters.size() ? tracking : 0);
  }
  double pen = align == ART_LEFT ? x : align == ART_CENTER ? x - width / 2 : x - width;
  for (size_t i = 0; i < letters.size(); i++) {
    cairo_move_to(cr, pen, y);
    cairo_text_path(cr, letters[i].c_str());
    pen += advances[i] + tracking;
  }
  return width;
}

double Art_Text(cairo_t* cr, const std::string& text, double x, double y, ArtAlign align,
                uint32_t rgb, double tracking) {
  // Drops any path left in the context, which would otherwise be filled along with the text.
  cairo_new_path(cr);
  double w = Art_TextPath(cr, text, x, y, align, tracking);
  Art_Rgb(cr, rgb);
  cairo_fill(cr);
  return w;
}

void Art_Lettering(cairo_t* cr, const std::string& text, double x, double y, ArtAlign align,
                   double size, uint32_t top, uint32_t bottom, uint32_t outline, double tracking) {
  // Line width, join and source are put back at the end. The font is not set here, so the caller
  // sets it first, at the same size as passed in.
  cairo_save(cr);
  cairo_new_path(cr);
  // The shadow: the outline drawn several times, offset and faint.
  for (int i = 4; i >= 1; i--) {
    cairo_new_path(cr);
    // At size 60 the copies lie 4, 3, 2 and 1 pixels down and right. Where all four overlap, the
    // shadow covers about 55 percent.
    Art_TextPath(cr, text, x + i * size / 60, y + i * size / 60, align, tracking);
    Art_Rgb(cr, 0x000000, 0.18);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  Art_TextPath(cr, text, x, y, align, tracking);
  cairo_set_line_width(cr, std::max(2.0, size / 18));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Art_Rgb(cr, outline);
  // Keeps the path for the gradient fill, which then covers the inner half of the stroke; at size
  // 90 the line is 5 wide and 2.5 of it shows.
  cairo_stroke_preserve(cr);
  cairo_pattern_t* fill = Art_VerticalGradient(y - size * 0.75, top, y, bottom);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
  cairo_restore(cr);
}

uint32_t ArtRandom::Next() {
  // A xorshift step: seed 1 gives 270369 first. Zero would map to itself for ever, which is why
  // the constructor replaces a zero seed; no other state leads to zero.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}
