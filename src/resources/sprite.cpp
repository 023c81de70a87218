// BlitSprite: the per-pair keyed copy, four pairs at a time.
#include "resources/sprite.h"

#include <cstring>

namespace {

// Four pairs of pixels; GCC and clang map this onto the machine's vector
// registers (SSE2, NEON) or plain words where there are none.
typedef uint32_t PairVector __attribute__((vector_size(16)));

// One row: a pair of the source replaces the pair below it unless both of
// its pixels are 0.
void BlitRow(const uint16_t* src, uint16_t* dst, int32_t n) {
  if (n & 1) {
    if (*src) *dst = *src;
    src++;
    dst++;
    n--;
  }
  int32_t pairs = n / 2;
  int32_t i = 0;
  for (; i + 4 <= pairs; i += 4) {
    PairVector s, d;
    std::memcpy(&s, src + 2 * i, sizeof s);
    std::memcpy(&d, dst + 2 * i, sizeof d);
    PairVector clear = s == 0;  // all ones where the source pair is transparent
    d = (s & ~clear) | (d & clear);
    std::memcpy(dst + 2 * i, &d, sizeof d);
  }
  for (; i < pairs; i++) {
    uint32_t s;
    std::memcpy(&s, src + 2 * i, sizeof s);
    if (s) std::memcpy(dst + 2 * i, &s, sizeof s);
  }
}

}  // namespace

void BlitSprite(Picture source, Picture target, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                int32_t clipTop) {
  // 64-bit arithmetic: no extreme corner can overflow a comparison.
  int64_t left = x0, top = y0, right = x1, bottom = y1;
  if (left > target.width || top > target.height || right - left > source.width ||
      bottom - top > source.height || right < 0 || bottom < 0)
    return;
  if (!source.pixels || !target.pixels) return;
  if (right >= target.width) right = target.width;
  if (bottom >= target.height) bottom = target.height;

  // DIVERGES(sprite-clip-above-target): the original drew from any y0 at or
  // below the clip top, so a clip top above the target's first row let a
  // picture write before the target's pixels; rows above row 0 are skipped
  // like rows above the clip top.
  int64_t firstRow = clipTop > 0 ? clipTop : 0;
  int64_t skipRows = top < firstRow ? firstRow - top : 0;
  top += skipRows;

  int64_t firstColumn = left > 0 ? left : 0;
  int64_t skipColumns = firstColumn - left;
  int64_t n = right - firstColumn;
  if (n <= 0 || top >= bottom) return;

  const uint16_t* src = source.pixels + skipRows * source.width + skipColumns;
  uint16_t* dst = target.pixels + top * target.width + firstColumn;
  for (int64_t y = top; y < bottom; y++) {
    BlitRow(src, dst, static_cast<int32_t>(n));
    src += source.width;
    dst += target.width;
  }
}
