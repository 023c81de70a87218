// The picture loaders: PNG through libpng, GIF through the reader's own
// decoder, both into RGB555 with black as the transparent key.
#pragma once

#include "resources/picture.h"

#include <cstdint>

// Pure black (0, 0, 0) becomes 0, transparent; any other colour is packed to
// RGB555 and, where that gives 0 (every component below 8), becomes 1 so
// that near-black stays visible.
inline uint16_t Picture_PackKeyed(uint8_t r, uint8_t g, uint8_t b) {
  if ((r | g | b) == 0) return 0;
  uint16_t w = Picture_Pack555(r, g, b);
  return w ? w : 1;
}

// The format a picture's name asks for: the text after the first '.' of
// the name (folder parts included), "PNG" or "GIF" in any letter case.
enum PictureFormat {
  PICTURE_PNG,
  PICTURE_GIF,
  PICTURE_NO_EXTENSION,  // no '.' at all, the empty name included
  PICTURE_UNSUPPORTED,   // any other extension
};
PictureFormat Picture_FormatOf(const char* name);

// Chooses the loader by Picture_FormatOf. A name without '.' is fatal with
// "File has no eXtension !", any other extension with "Unsupported PIC
// format !".
void LoadPicture(const char* name, Picture* picture);

// Decodes a PNG entry of the archive: any bit depth and colour type, alpha
// and transparency chunks ignored, interlaced or not. Every failure is fatal;
// a damaged file never gives a half-decoded picture.
void LoadPNG(const char* name, Picture* picture);

// Decodes a GIF entry with LoadGIF and converts it through its palette; an
// index whose colour is 0, 0, 0 becomes transparent.
void LoadGIFPicture(const char* name, Picture* picture);
