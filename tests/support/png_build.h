// PNG files for tests, written with libpng from an RGB picture in any of the
// format's colour types and bit depths.
#pragma once

#include <cstdint>
#include <vector>

struct PngFormat {
  int colorType;  // PNG_COLOR_TYPE_GRAY, _RGB, _PALETTE, _GRAY_ALPHA, _RGB_ALPHA
  int bitDepth;   // 1, 2, 4, 8 or 16, as the colour type allows
  bool interlace = false;
  bool transparency = false;  // a tRNS chunk (palette: an alpha per entry, others: one colour)
};

// The picture (width x height R, G, B bytes) as a PNG file. Grey types take
// the red component; sub-byte depths need components that are multiples of
// 255 / (2^depth - 1), palettes at most 2^depth colours. Alpha (a pattern
// that includes 0, fully transparent) has no effect on the colours.
std::vector<uint8_t> Png_FromRgb(int width, int height, const std::vector<uint8_t>& rgb,
                                 const PngFormat& format);
