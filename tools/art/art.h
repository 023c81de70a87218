// The demo issue's art: drawn with Cairo, reduced to the reader's 15-bit
// colour with ordered dithering, and written as PNG, GIF and the raw button
// pictures. Everything here is deterministic: the same build writes the
// same bytes on every run.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// One drawing surface (ARGB, premultiplied) and its Cairo context.
class ArtCanvas {
 public:
  ArtCanvas(int width, int height);
  ~ArtCanvas();
  ArtCanvas(const ArtCanvas&) = delete;
  ArtCanvas& operator=(const ArtCanvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The colour of pixel (x, y) as 8-bit R, G, B over black, and its alpha.
  void Pixel(int x, int y, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// 8-bit R, G, B triples, row by row.
struct ArtRgb {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint16_t Word(int x, int y) const;  // the pixel as RGB555
};

// Reduces the canvas to 15-bit colour with an 8x8 ordered dither: every
// component becomes a value whose top five bits are the dithered level.
// keyed: pixels less than half covered become pure black, the reader's
// transparent colour, and no covered pixel is ever pure black. Otherwise
// the picture is taken over black as it is.
ArtRgb Art_Reduce555(const ArtCanvas& canvas, bool keyed);

// A GIF picture: index 0 is pure black (transparent in the reader), 1 to
// 216 a 6x6x6 colour cube (its black lifted to a visible near-black).
struct ArtIndexed {
  int width = 0, height = 0;
  std::vector<uint8_t> index;
  std::vector<uint8_t> palette;  // 256 R, G, B triples
};
ArtIndexed Art_ReduceCube(const ArtCanvas& canvas);

// Writers; false when the file cannot be written.
bool Art_WritePng(const std::string& path, const ArtRgb& picture);
bool Art_WriteGif(const std::string& path, const ArtIndexed& picture);
bool Art_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Drawing helpers.
void Art_Rgb(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void Art_RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A vertical gradient from top colour to bottom colour over [y0, y1].
cairo_pattern_t* Art_VerticalGradient(double y0, uint32_t top, double y1, uint32_t bottom);

enum ArtAlign { ART_LEFT, ART_CENTER, ART_RIGHT };
// Sets the face: family, bold or not, size in pixels.
void Art_Font(cairo_t* cr, const char* family, bool bold, double size);
// Adds the text's outline to the path with its baseline at y, spaced out by
// tracking pixels between letters; gives its width.
double Art_TextPath(cairo_t* cr, const std::string& text, double x, double y, ArtAlign align,
                    double tracking = 0);
// Fills text in one colour.
double Art_Text(cairo_t* cr, const std::string& text, double x, double y, ArtAlign align,
                uint32_t rgb, double tracking = 0);
// Big lettering: a soft shadow, a dark outline and a gradient fill from
// top to bottom colour between the baseline minus the size and the baseline.
void Art_Lettering(cairo_t* cr, const std::string& text, double x, double y, ArtAlign align,
                   double size, uint32_t top, uint32_t bottom, uint32_t outline,
                   double tracking = 0);

// A small repeatable random source.
class ArtRandom {
 public:
  explicit ArtRandom(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next();
  double Unit() { return (Next() >> 8) / 16777216.0; }  // [0, 1)
  double Range(double low, double high) { return low + (high - low) * Unit(); }

 private:
  uint32_t state_;
};

// --- the pictures -----------------------------------------------------------

// The screen geometry the viewer fixes: text area, button strip and the
// windows in which it looks for the buttons' hit codes.
constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kTextTop = 60, kTextBottom = 352;  // rows 60 to 351
constexpr int kStripTop = 376;                   // the buttons' rows, to 479
constexpr int kScrollLeft = 100, kScrollRight = 200;
constexpr int kMenuLeft = 300, kMenuRight = 375;
constexpr int kFlowX = 13, kFlowY = 6, kFlowSlot = 185;
constexpr int kFlowW = 2 * kFlowSlot, kFlowH = 14;

// The cover and the closing picture, 640x480.
void Art_DrawCover(ArtCanvas& canvas);
// The cover's harbour at night without its lettering, 640x480 units.
void Art_DrawNightHarbour(cairo_t* cr);
void Art_DrawClosing(ArtCanvas& canvas);

// The panel: lit names one button (1 to 7) drawn lit, 0 none.
void Art_DrawPanel(ArtCanvas& canvas, int lit);
// The hit map: one code per screen pixel, 0 off the buttons.
std::vector<uint8_t> Art_HitMap();
// The indicator strip, kFlowW x kFlowH.
void Art_DrawFlow(ArtCanvas& canvas);

// The town's postcards, 200x120: 0 the ferry quay, 1 the north mole, 2 Quay
// Street, 3 Gullstone; lit, the hover twin (after dark, the lamp lit, the
// shop open, low water).
void Art_DrawPostcard(cairo_t* cr, int which, bool lit);
// The keeper in his lantern, 150x170.
void Art_DrawKeeper(cairo_t* cr);
// A bowl of soup, 128x96, on a transparent ground.
void Art_DrawSoup(cairo_t* cr);
// A gull in a hat, 64x56; windy, without it.
void Art_DrawHatGull(cairo_t* cr, bool windy);

// The document pictures: each writes NAME (and any hover twin) below the
// folder, under PICS/. False when a file cannot be written.
bool Art_WritePictures(const std::string& folder);
