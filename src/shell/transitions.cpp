// The cover and closing sequences. Both pace themselves on the process clock
// from the start of each step: a step that took too long raises the level
// (or the width) by as many steps as it overran, so the whole sequence keeps
// close to its length on a slow machine.
#include "shell/transitions.h"
#include "base/magazine.h"

#include <cstring>

#include "base/fatal.h"
#include "base/input.h"
#include "platform/bass.h"
#include "platform/system.h"
#include "resources/picture_load.h"
#include "shell/display.h"
#include "shell/viewer.h"

Picture FrameBuffer = {0, 0, nullptr};
std::atomic<uint32_t> g_skipCover{0};
std::atomic<uint32_t> g_skipClosing{0};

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

// The holds sleep in slices short enough for a skip to end them at once;
// the slices add up to the whole hold, and no clock is read meanwhile.
constexpr uint32_t kHoldSliceMs = 20;

// Sleeps ms unless skip is set first, or meanwhile; true when it was.
bool SleepUnlessSkipped(uint32_t ms, const std::atomic<uint32_t>& skip) {
  while (ms > 0) {
    if (skip) return true;
    uint32_t slice = ms < kHoldSliceMs ? ms : kHoldSliceMs;
    Sys_Sleep(slice);
    ms -= slice;
  }
  return skip != 0;
}

}  // namespace

void Transitions_SkipPressed() {
  // The quit flag is looked at before the skip is set: a press made before
  // the reader was asked to quit leaves the closing as it is.
  if (g_quitRequested) g_skipClosing = 1;
  g_skipCover = 1;
}

void ShowCover() {
  Picture cover = LoadScreenPicture(kCoverPicture);
  // DIVERGES(cover-skip): the original's cover could not be cut short: two
  // seconds of black, the dissolve and five seconds of the whole cover,
  // every time, before the first page; a click, Space, Enter or Esc now
  // shows the whole cover at once and goes on to the contents. Without a
  // press the waits and steps are as they were.
  bool skipped = SleepUnlessSkipped(2000, g_skipCover);
  uint16_t* screen = FrameBuffer.pixels;
  if (!skipped) {
    std::memset(screen, 0, kFrameBytes);
    int32_t level = 4;
    for (;;) {
      if (g_skipCover) {
        skipped = true;
        break;
      }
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
  }

  PresentFrame(cover.pixels, kFrameBytes);
  Heap_Free(cover.pixels);
  if (!skipped) skipped = SleepUnlessSkipped(5000, g_skipCover);
  if (skipped) {
    // The press was the skip: it neither scrolls nor goes back nor clicks
    // on the first page. (The window procedure stores the key before it
    // tells of the skip, so the key is already there to clear.)
    InputState.key = 0;
    InputState.buttons = 0;
  }
}

void ShowClosing() {
  Picture closing = LoadScreenPicture(kClosingPicture);
  uint16_t* screen = FrameBuffer.pixels;
  std::memset(screen, 0, kFrameBytes);
  PresentFrame(screen, kFrameBytes);

  // DIVERGES(closing-skip): the original's closing always ran its whole
  // wipe and four seconds of fading before the reader ended; a click,
  // Space, Enter or Esc after the reader was asked to quit now ends the
  // wipe with the whole picture and the fade at once, the volume set to
  // the 1 the fade ends on. Without a press both are as they were.
  bool skipped = false;
  int32_t w = 4;
  for (;;) {
    if (g_skipClosing) {
      skipped = true;
      break;
    }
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
    if (skipped || g_skipClosing) {
      BASS_SetVolume(1);
      break;
    }
    BASS_SetVolume(v);
    Sys_Sleep(40);
  }
}
