// Inside the platform layer: where the 640 x 480 frame sits in a window of
// any size, scaled with its 4:3 shape kept and black bars beside or above
// it, and the frame pixel under a point of the window. The display draws
// with it and the window service maps the mouse with it, so that the pixel
// the mouse is over is the pixel the reader drew there.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>

constexpr int32_t kFrameWidth = 640;
constexpr int32_t kFrameHeight = 480;

struct FrameRect {
  int32_t x, y, w, h;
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

// The frame pixel under the middle of the window pixel (x, y); a point in a
// bar goes to the frame's nearest edge.
inline void FrameGeometry_ToFrame(const FrameRect& r, int32_t x, int32_t y, int32_t* fx,
                                  int32_t* fy) {
  int64_t px = (2 * (int64_t(x) - r.x) + 1) * kFrameWidth;
  int64_t py = (2 * (int64_t(y) - r.y) + 1) * kFrameHeight;
  // Floor division, so that points left of the frame stay left of it.
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  *fx = int32_t(std::clamp<int64_t>(floorDiv(px, 2 * int64_t(r.w)), 0, kFrameWidth - 1));
  *fy = int32_t(std::clamp<int64_t>(floorDiv(py, 2 * int64_t(r.h)), 0, kFrameHeight - 1));
}
