// The frame drawn into a window's pixels in one step (frame_geometry.h).
#include "platform/frame_geometry.h"

#include <cstring>

namespace {

// The frame position under the middle of window pixel i of n, in 256ths of
// a frame pixel, measured from the middle of frame pixel 0.
int64_t Centre256(int32_t i, int32_t n, int32_t frame) {
  return FrameGeometry_FloorDiv((2 * int64_t(i) + 1) * frame * 256, 2 * int64_t(n)) - 128;
}

// a and b blended, b's share in 256ths (0 to 255), each of the low three
// bytes on its own; the top byte is left 0.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t share) {
  uint32_t keep = 256 - share;
  uint32_t outer = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * share) >> 8;
  uint32_t middle = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * share) >> 8;
  return (outer & 0xFF00FFu) | (middle & 0x00FF00u);
}

}  // namespace

void FrameScaler::Configure(const FrameRect& rect, bool smooth) {
  rect_ = rect;
  smooth_ = smooth;
  bool whole = rect.w % kFrameWidth == 0 && rect.h % kFrameHeight == 0;
  blends_ = smooth && !whole;
  auto taps = [this](std::vector<Tap>* taps, int32_t n, int32_t frame) {
    taps->resize(size_t(std::max(n, 0)));
    for (int32_t i = 0; i < n; i++) {
      Tap& t = (*taps)[size_t(i)];
      if (!blends_) {
        int64_t at = FrameGeometry_FloorDiv((2 * int64_t(i) + 1) * frame, 2 * int64_t(n));
        t.from = t.next = int16_t(std::clamp<int64_t>(at, 0, frame - 1));
        t.share = 0;
        continue;
      }
      int64_t c = Centre256(i, n, frame);
      int64_t from = FrameGeometry_FloorDiv(c, 256);
      int64_t share = c - from * 256;
      if (from < 0) {
        from = 0;
        share = 0;
      } else if (from >= frame - 1) {
        from = frame - 1;
        share = 0;
      }
      t.from = int16_t(from);
      t.next = int16_t(share ? from + 1 : from);
      t.share = uint16_t(share);
    }
  };
  taps(&columns_, rect.w, kFrameWidth);
  taps(&rows_, rect.h, kFrameHeight);
  line_.resize(kFrameWidth);
  for (auto& row : smoothRows_) row.resize(size_t(std::max(rect.w, 0)));
  smoothRowOf_[0] = smoothRowOf_[1] = -1;
}

void FrameScaler::WindowRows(int32_t top, int32_t bottom, int32_t* first, int32_t* end) const {
  // from and next only grow down the rectangle.
  int32_t n = int32_t(rows_.size()), a = 0, b = 0;
  while (a < n && rows_[size_t(a)].next < top) a++;
  b = a;
  while (b < n && rows_[size_t(b)].from < bottom) b++;
  *first = rect_.y + a;
  *end = rect_.y + b;
}

void FrameScaler::Draw(const uint16_t* frame, const uint32_t* table, int32_t top, int32_t bottom,
                       uint8_t* window, int32_t pitch, int32_t* first, int32_t* end) {
  WindowRows(top, bottom, first, end);
  if (*first >= *end || rect_.w <= 0) return;
  if (blends_)
    DrawSmooth(frame, table, *first - rect_.y, *end - rect_.y, window, pitch);
  else
    DrawNearest(frame, table, *first - rect_.y, *end - rect_.y, window, pitch);
}

void FrameScaler::DrawNearest(const uint16_t* frame, const uint32_t* table, int32_t first,
                              int32_t end, uint8_t* window, int32_t pitch) {
  const size_t rowBytes = size_t(rect_.w) * 4;
  const bool whole = rect_.w % kFrameWidth == 0;
  const int32_t factor = rect_.w / kFrameWidth;
  for (int32_t y = first; y < end; y++) {
    auto* to = reinterpret_cast<uint32_t*>(window + int64_t(rect_.y + y) * pitch) + rect_.x;
    int32_t from = rows_[size_t(y)].from;
    if (y > first && rows_[size_t(y - 1)].from == from) {
      // The same frame row as the window row above: a copy of it.
      std::memcpy(to, window + int64_t(rect_.y + y - 1) * pitch + int64_t(rect_.x) * 4, rowBytes);
      continue;
    }
    const uint16_t* row = frame + size_t(from) * kFrameWidth;
    if (whole && factor == 1) {
      for (int32_t x = 0; x < kFrameWidth; x++) to[x] = table[row[x]];
    } else if (whole) {
      for (int32_t x = 0; x < kFrameWidth; x++) {
        uint32_t v = table[row[x]];
        for (int32_t k = 0; k < factor; k++) *to++ = v;
      }
    } else {
      for (int32_t x = 0; x < kFrameWidth; x++) line_[size_t(x)] = table[row[x]];
      const Tap* tap = columns_.data();
      for (int32_t x = 0; x < rect_.w; x++) to[x] = line_[size_t(tap[x].from)];
    }
  }
}

const uint32_t* FrameScaler::SmoothRow(const uint16_t* frame, const uint32_t* table, int32_t row) {
  int32_t slot = row & 1;
  std::vector<uint32_t>& out = smoothRows_[slot];
  if (smoothRowOf_[slot] == row) return out.data();
  const uint16_t* from = frame + size_t(row) * kFrameWidth;
  for (int32_t x = 0; x < kFrameWidth; x++) line_[size_t(x)] = table[from[x]];
  const Tap* tap = columns_.data();
  for (int32_t x = 0; x < rect_.w; x++)
    out[size_t(x)] =
        Blend(line_[size_t(tap[x].from)], line_[size_t(tap[x].next)], tap[x].share);
  smoothRowOf_[slot] = row;
  return out.data();
}

void FrameScaler::DrawSmooth(const uint16_t* frame, const uint32_t* table, int32_t first,
                             int32_t end, uint8_t* window, int32_t pitch) {
  // A new frame: the rows scaled across before are stale.
  smoothRowOf_[0] = smoothRowOf_[1] = -1;
  // The byte above the three channels, as the table has it (an opaque alpha).
  const uint32_t high = table[0] & 0xFF000000u;
  for (int32_t y = first; y < end; y++) {
    auto* to = reinterpret_cast<uint32_t*>(window + int64_t(rect_.y + y) * pitch) + rect_.x;
    const Tap& tap = rows_[size_t(y)];
    const uint32_t* a = SmoothRow(frame, table, tap.from);
    if (tap.share == 0) {
      for (int32_t x = 0; x < rect_.w; x++) to[x] = a[x] | high;
      continue;
    }
    const uint32_t* b = SmoothRow(frame, table, tap.next);
    for (int32_t x = 0; x < rect_.w; x++) to[x] = Blend(a[x], b[x], tap.share) | high;
  }
}
