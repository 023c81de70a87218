// Inside the platform layer: where the 640 x 480 frame sits in a window of
// any size, scaled with its 4:3 shape kept and black bars beside or above
// it, and the frame pixel under a point of the window. The display draws
// with it and the window service maps the mouse with it, so that the pixel
// the mouse is over is the pixel the reader drew there. FrameScaler draws
// the frame into a window's 32-bit pixels in one step.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

constexpr int32_t kFrameWidth = 640;
constexpr int32_t kFrameHeight = 480;

struct FrameRect {
  int32_t x, y, w, h;
  bool operator==(const FrameRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
  bool operator!=(const FrameRect& o) const { return !(*this == o); }
};

// The largest 4:3 rectangle centred in width x height (at least 1 x 1).
inline FrameRect FrameGeometry_Fit(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  FrameRect r;
  if (int64_t(width) * kFrameHeight > int64_t(height) * kFrameWidth) {
    r.h = height;
    r.w = std::max<int32_t>(1, int32_t(int64_t(height) * kFrameWidth / kFrameHeight));
  } else {
    r.w = width;
    r.h = std::max<int32_t>(1, int32_t(int64_t(width) * kFrameHeight / kFrameWidth));
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

// The largest whole multiple of 640 x 480 that fits width x height, centred;
// the Fit rectangle when not even 640 x 480 fits.
inline FrameRect FrameGeometry_FitWhole(int32_t width, int32_t height) {
  int32_t s = std::min(width / kFrameWidth, height / kFrameHeight);
  if (s < 1) return FrameGeometry_Fit(width, height);
  FrameRect r{0, 0, kFrameWidth * s, kFrameHeight * s};
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

// Where the frame goes in a window of width x height: whole multiples only
// when whole is set.
inline FrameRect FrameGeometry_Place(int32_t width, int32_t height, bool whole) {
  return whole ? FrameGeometry_FitWhole(width, height) : FrameGeometry_Fit(width, height);
}

// Floor division, so that points left of the frame stay left of it.
inline int64_t FrameGeometry_FloorDiv(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The frame pixel under the middle of the window pixel (x, y); a point in a
// bar goes to the frame's nearest edge.
inline void FrameGeometry_ToFrame(const FrameRect& r, int32_t x, int32_t y, int32_t* fx,
                                  int32_t* fy) {
  int64_t px = (2 * (int64_t(x) - r.x) + 1) * kFrameWidth;
  int64_t py = (2 * (int64_t(y) - r.y) + 1) * kFrameHeight;
  *fx = int32_t(
      std::clamp<int64_t>(FrameGeometry_FloorDiv(px, 2 * int64_t(r.w)), 0, kFrameWidth - 1));
  *fy = int32_t(
      std::clamp<int64_t>(FrameGeometry_FloorDiv(py, 2 * int64_t(r.h)), 0, kFrameHeight - 1));
}

// A frame pixel's 32-bit window value as the OR of a part its low byte
// gives and a part its high byte gives: two tables of 256 stay in the
// processor's nearest cache, where one of 65536 would not. Channels of 5
// and 6 bits widened to 8 (each shifted up and its top bits repeated
// below) split so, in any order of 8-bit channels.
struct FrameColours {
  uint32_t low[256];
  uint32_t high[256];
  uint32_t Of(uint16_t v) const { return low[v & 0xFF] | high[v >> 8]; }
  // Where the values are the frame's channels widened and shifted into
  // place (FrameColours_UseShifts): rows are converted eight pixels at a
  // time by arithmetic instead.
  bool byShifts = false;
  bool is565 = false;
  int32_t redShift = 16, greenShift = 8, blueShift = 0;
  uint32_t alpha = 0;
};

// Fills colours from map(v), a frame pixel's value; false when some value
// is not the OR of its two parts.
template <class Map>
bool FrameColours_Fill(FrameColours* colours, const Map& map) {
  for (uint32_t b = 0; b < 256; b++) {
    colours->low[b] = map(uint16_t(b));
    colours->high[b] = map(uint16_t(b << 8));
  }
  for (uint32_t v = 0; v < 65536; v++)
    if (colours->Of(uint16_t(v)) != map(uint16_t(v))) return false;
  return true;
}

// Converts rows by arithmetic when every value is the frame's 5- or 6-bit
// channels (is565 says which) widened to 8 bits, shifted by redShift,
// greenShift and blueShift and ORed with alpha; false (and the tables
// only) otherwise.
bool FrameColours_UseShifts(FrameColours* colours, bool is565, int32_t redShift, int32_t greenShift,
                            int32_t blueShift, uint32_t alpha);

// n frame pixels converted.
void FrameColours_Row(const FrameColours& colours, const uint16_t* from, uint32_t* to, int32_t n);

// Draws frames of 640 x 480 16-bit pixels into 32-bit pixels (8 bits a
// channel in the low three bytes) at a rectangle, in one step: each pixel
// is the frame pixel under its middle (nearest, and always at a whole
// scale), or, smoothed, the blend of the four frame pixels around its
// middle. The 16-bit values go through FrameColours, so the frame's
// layout (5-5-5 or 5-6-5) and the window's channel order are its business. Only the window rows
// that frame rows [top, bottom) reach are drawn again.
class FrameScaler {
 public:
  // The rectangle in the window, and whether a scale that is not whole is
  // smoothed.
  void Configure(const FrameRect& rect, bool smooth);
  const FrameRect& Rect() const { return rect_; }
  bool Smooth() const { return smooth_; }

  // The window rows [*first, *end) that frame rows [top, bottom) reach.
  void WindowRows(int32_t top, int32_t bottom, int32_t* first, int32_t* end) const;

  // Draws the window rows that frame rows [top, bottom) reach, into pixels
  // whose row y starts at window + y * pitch bytes (x 0 at the row's start);
  // gives the window rows drawn.
  void Draw(const uint16_t* frame, const FrameColours& colours, int32_t top, int32_t bottom,
            uint8_t* window, int32_t pitch, int32_t* first, int32_t* end);

 private:
  struct Tap {
    int16_t from;    // the frame column or row
    int16_t next;    // the one after it (the same one at the frame's edge)
    uint16_t share;  // of next, in 256ths
  };
  void DrawNearest(const uint16_t* frame, const FrameColours& colours, int32_t first, int32_t end,
                   uint8_t* window, int32_t pitch);
  void DrawSmooth(const uint16_t* frame, const FrameColours& colours, int32_t first, int32_t end,
                  uint8_t* window, int32_t pitch);
  const uint32_t* SmoothRow(const uint16_t* frame, const FrameColours& colours, int32_t row);

  FrameRect rect_{0, 0, 0, 0};
  bool smooth_ = false;
  bool blends_ = false;       // smooth_ and a scale that is not whole
  std::vector<Tap> columns_;  // one a window column of the rectangle
  std::vector<Tap> rows_;     // one a window row of the rectangle
  // Nearest and not whole: the first window column of each frame column
  // (and the rectangle's width after the last), and how many frame columns
  // can be drawn four window pixels at a time without passing the
  // rectangle's right edge (0 when one covers more than four).
  std::vector<int32_t> starts_;
  int32_t byFour_ = 0;
  // Smoothed: each window column's share of its next frame column, once
  // for each of a pixel's four bytes.
  std::vector<uint16_t> shares_;
  std::vector<uint32_t> line_;  // one frame row converted
  // Frame rows scaled across, for blending: an even row in the first, an
  // odd one in the second, so the two rows a window row blends are both kept.
  std::vector<uint32_t> smoothRows_[2];
  int32_t smoothRowOf_[2] = {-1, -1};
};
