// The cover and closing sequences. Both pace themselves on the process clock
// from the start of each step: a step that took too long raises the level
// (or the width) by as many steps as it overran, so the whole sequence keeps
// close to its length on a slow machine.
#include "shell/transitions.h"
#include "base/magazine.h"

#include <cstring>

#include "base/fatal.h"
#include "platform/bass.h"
#include "platform/system.h"
#include "resources/picture_load.h"
#include "shell/display.h"

Picture FrameBuffer = {0, 0, nullptr};

namespace {

constexpr int32_t kWidth = kScreenWidth;
constexpr int32_t kHeight = kScreenHeight;
constexpr uint32_t kDissolveStepMs = 40;
constexpr uint32_t kWipeStepMs = 18;

// Loads a full-screen picture as a 640 x 480 frame. A picture of another
// size is placed at the top-left corner over black and cut at the frame's
// edges, so the sequences below never read outside it.
Picture LoadScreenPicture(const char* name) {
  Picture picture;
  LoadPNG(name, &picture);
  if (picture.width == kWidth && picture.height == kHeight) return picture;
  auto* pixels = static_cast<uint16_t*>(AllocOrDie(int32_t(kFrameBytes)));
  int32_t w = picture.width < kWidth ? picture.width : kWidth;
  int32_t h = picture.height < kHeight ? picture.height : kHeight;
  for (int32_t y = 0; y < h; y++)
    std::memcpy(pixels + y * kWidth, picture.pixels + size_t(y) * size_t(picture.width),
                size_t(w) * 2);
  Heap_Free(picture.pixels);
  return {kWidth, kHeight, pixels};
}

// Reads the clock until at least ms have passed since start: the steps wait
// busily, as the original did, so that a step ends on time.
void WaitUntil(uint32_t start, uint32_t ms) {
  while (Sys_Milliseconds() - start < ms) {}
}

}  // namespace

void ShowCover() {
  Picture cover = LoadScreenPicture(kCoverPicture);
  Sys_Sleep(2000);
  uint16_t* screen = FrameBuffer.pixels;
  std::memset(screen, 0, kFrameBytes);

  int32_t level = 4;
  for (;;) {
    uint32_t start = Sys_Milliseconds();
    for (int32_t y = 0; y < kHeight; y++) {
      const uint16_t* from = cover.pixels + y * kWidth;
      uint16_t* to = screen + y * kWidth;
      for (int32_t x = 0; x < kWidth; x++)
        if (((x ^ y) & 255) <= level) to[x] = from[x];
    }
    uint32_t elapsed = Sys_Milliseconds() - start;
    if (elapsed > kDissolveStepMs)
      level += int32_t(elapsed / kDissolveStepMs) * 4;
    else
      WaitUntil(start, kDissolveStepMs);
    PresentFrame(screen, kFrameBytes);
    level += 4;
    if (level >= 256) break;
  }

  PresentFrame(cover.pixels, kFrameBytes);
  Heap_Free(cover.pixels);
  Sys_Sleep(5000);
}

void ShowClosing() {
  Picture closing = LoadScreenPicture(kClosingPicture);
  uint16_t* screen = FrameBuffer.pixels;
  std::memset(screen, 0, kFrameBytes);
  PresentFrame(screen, kFrameBytes);

  int32_t w = 4;
  for (;;) {
    uint32_t start = Sys_Milliseconds();
    for (int32_t y = 0; y < kHeight; y++) {
      const uint16_t* from = closing.pixels + y * kWidth;
      uint16_t* to = screen + y * kWidth;
      // Odd rows come in from the left, their right end first; even rows
      // from the right, their left end first.
      if (y & 1)
        std::memcpy(to, from + kWidth - w, size_t(w) * 2);
      else
        std::memcpy(to + kWidth - w, from, size_t(w) * 2);
    }
    PresentFrame(screen, kFrameBytes);
    uint32_t elapsed = Sys_Milliseconds() - start;
    if (elapsed > kWipeStepMs)
      w += int32_t(elapsed / kWipeStepMs) * 4;
    else
      WaitUntil(start, kWipeStepMs);
    w += 4;
    if (w >= kWidth) break;
  }

  PresentFrame(closing.pixels, kFrameBytes);
  Heap_Free(closing.pixels);

  // ORIGINAL: the fade ends at volume 1, not 0, and runs whether or not the
  // music player was ever started.
  for (uint32_t v = 100; v >= 1; v--) {
    BASS_SetVolume(v);
    Sys_Sleep(40);
  }
}
