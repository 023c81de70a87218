// The picture record: every picture inside the reader is RGB555.
#pragma once

#include <cstdint>

// The most pixels a picture the reader loads may have: 4096 x 4096, far
// beyond any screen of a 640 x 480 magazine. The loaders refuse a larger
// one from its header, before any pixel is decoded or allocated.
constexpr uint64_t kPictureMaxPixels = 4096u * 4096u;

// width x height RGB555 words, row by row from the top with no gap. Bit 15
// is 0, red in bits 14-10, green 9-5, blue 4-0. The word 0 is transparent
// when the picture is drawn as a sprite. pixels is an AllocOrDie block owned
// by whoever holds the picture.
struct Picture {
  int32_t width;
  int32_t height;
  uint16_t* pixels;
};

// An 8-bit colour as RGB555: each component keeps its top five bits.
inline uint16_t Picture_Pack555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}
