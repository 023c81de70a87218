// The memory display: a device that believes it has a 640 x 480 screen,
// keeps its two surfaces in memory and records every flipped frame, so that
// tests, benchmarks and the headless page renderer can look at what the
// reader showed. Its settings make it refuse what a real display may refuse.
#include "platform/display_memory.h"
#include "platform/display.h"
#include "platform/system_memory.h"

#include <algorithm>
#include <cstring>
#include <mutex>

struct DisplaySurface {
  bool primary = false;
  bool lost = false;
  bool locked = false;
  int32_t pitch = 1280;
  std::vector<uint16_t> pixels;  // pitch / 2 words a row, 480 rows
};

struct DisplayDevice {
  bool exclusive = false;
  int32_t bitsPerPixel = 0;
  DisplaySurface* primary = nullptr;
  DisplaySurface* back = nullptr;
};

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
// What a surface holds after a restore: its contents are undefined then.
constexpr uint16_t kRestoredGarbage = 0xDEAD;

struct MemoryDisplay {
  std::mutex lock;
  DisplayMemorySettings settings;
  std::vector<std::string> calls;
  std::vector<DisplayFrame> frames;
  int32_t flips = 0;
  int32_t bitsPerPixel = 0;
  DisplayDevice* device = nullptr;  // the one device handed out, if any
};

MemoryDisplay& State() {
  static MemoryDisplay* s = new MemoryDisplay;  // never destroyed: used up to exit
  return *s;
}

// Records one call line; the line is only made when calls are kept.
template <typename MakeLine>
void Call(MakeLine make) {
  if (State().settings.recordCalls) State().calls.push_back(make());
}
void Call(const char* line) {
  if (State().settings.recordCalls) State().calls.emplace_back(line);
}

const char* Name(const DisplaySurface* s) { return s && s->primary ? "primary" : "back"; }

// A surface of the size the settings ask for; a pitch below one row's
// bytes still holds 480 rows of that pitch, no more.
DisplaySurface* NewSurface(bool primary) {
  auto* s = new DisplaySurface;
  s->primary = primary;
  s->pitch = State().settings.pitch;
  int32_t rowWords = s->pitch > 0 ? (s->pitch + 1) / 2 : 0;
  s->pixels.assign(size_t(rowWords) * kHeight, 0);
  return s;
}

// The 640 x 480 picture a surface shows, read row by row with its pitch.
std::vector<uint16_t> Picture(const DisplaySurface* s) {
  std::vector<uint16_t> out(size_t(kWidth) * kHeight, 0);
  int32_t rowWords = s->pitch > 0 ? s->pitch / 2 : 0;
  int32_t n = std::min(rowWords, kWidth);
  for (int32_t y = 0; y < kHeight && n > 0; y++)
    std::memcpy(&out[size_t(y) * kWidth], &s->pixels[size_t(y) * size_t(rowWords)], size_t(n) * 2);
  return out;
}

}  // namespace

DisplayDevice* Display_CreateDevice() {
  std::lock_guard<std::mutex> g(State().lock);
  Call("CreateDevice");
  if (State().settings.noDevice || State().device) return nullptr;
  State().device = new DisplayDevice;
  return State().device;
}

bool Display_SetCooperativeLevel(DisplayDevice* device, void* /*window*/) {
  std::lock_guard<std::mutex> g(State().lock);
  Call("SetCooperativeLevel");
  if (!device || State().settings.refuseExclusive) return false;
  device->exclusive = true;
  return true;
}

bool Display_SetMode(DisplayDevice* device, int32_t width, int32_t height, int32_t bitsPerPixel) {
  std::lock_guard<std::mutex> g(State().lock);
  Call([&] {
    return "SetMode(" + std::to_string(width) + "," + std::to_string(height) + "," +
           std::to_string(bitsPerPixel) + ")";
  });
  const DisplayMemorySettings& s = State().settings;
  if (!device || !device->exclusive || width != kWidth || height != kHeight) return false;
  if (bitsPerPixel == 15 ? s.refuse15 : bitsPerPixel == 16 ? s.refuse16 : true) return false;
  device->bitsPerPixel = bitsPerPixel;
  State().bitsPerPixel = bitsPerPixel;
  return true;
}

DisplaySurface* Display_CreatePrimary(DisplayDevice* device) {
  std::lock_guard<std::mutex> g(State().lock);
  Call("CreatePrimary");
  if (!device || device->bitsPerPixel == 0 || device->primary || State().settings.failPrimary)
    return nullptr;
  device->primary = NewSurface(true);
  device->back = NewSurface(false);
  return device->primary;
}

DisplaySurface* Display_GetBackBuffer(DisplaySurface* primary) {
  std::lock_guard<std::mutex> g(State().lock);
  Call("GetBackBuffer");
  DisplayDevice* d = State().device;
  if (!primary || !d || d->primary != primary || State().settings.failBackBuffer) return nullptr;
  return d->back;
}

bool Display_GetRedMask(DisplayDevice* device, uint32_t* redMask) {
  std::lock_guard<std::mutex> g(State().lock);
  Call("GetRedMask");
  if (!device || device->bitsPerPixel == 0 || State().settings.failGetMode) return false;
  *redMask = device->bitsPerPixel == 15 ? 0x7C00 : State().settings.redMask16;
  return true;
}

bool Display_IsLost(DisplaySurface* surface) {
  std::lock_guard<std::mutex> g(State().lock);
  Call([&] { return std::string("IsLost(") + Name(surface) + ")"; });
  return surface && surface->lost;
}

bool Display_Restore(DisplaySurface* surface) {
  std::lock_guard<std::mutex> g(State().lock);
  Call([&] { return std::string("Restore(") + Name(surface) + ")"; });
  if (!surface) return false;
  if (surface->lost) std::fill(surface->pixels.begin(), surface->pixels.end(), kRestoredGarbage);
  surface->lost = false;
  return true;
}

bool Display_Lock(DisplaySurface* surface, void** pixels, int32_t* pitch) {
  std::lock_guard<std::mutex> g(State().lock);
  Call([&] { return std::string("Lock(") + Name(surface) + ")"; });
  if (!surface || surface->lost || surface->locked) return false;
  DisplayMemorySettings& settings = State().settings;
  if (settings.locksBeforeFailing > 0) {
    settings.locksBeforeFailing--;
  } else if (settings.failLocks > 0) {
    settings.failLocks--;
    return false;
  }
  surface->locked = true;
  *pixels = surface->pixels.data();
  *pitch = surface->pitch;
  return true;
}

bool Display_Unlock(DisplaySurface* surface) {
  std::lock_guard<std::mutex> g(State().lock);
  Call([&] { return std::string("Unlock(") + Name(surface) + ")"; });
  if (!surface || !surface->locked) return false;
  surface->locked = false;
  return true;
}

bool Display_Flip(DisplaySurface* primary, uint32_t flags) {
  SysMemory_StopThreadIfEnded();
  std::lock_guard<std::mutex> g(State().lock);
  Call([&] { return "Flip(" + std::to_string(flags) + ")"; });
  DisplayDevice* d = State().device;
  if (!primary || !d || d->primary != primary || !d->back) return false;
  // A flip is refused while either surface is lost or the back buffer is
  // still locked, as a real device refuses it.
  if (primary->lost || d->back->lost || d->back->locked) return false;
  State().flips++;
  if (State().settings.recordFrames) {
    State().frames.push_back({Picture(d->back), flags, SysMemory_Now()});
    int32_t keep = State().settings.keepFrames;
    if (keep > 0 && State().frames.size() > size_t(keep))
      State().frames.erase(State().frames.begin(), State().frames.end() - keep);
  }
  // The buffers change roles: the back buffer now holds the frame shown before.
  std::swap(primary->pixels, d->back->pixels);
  return true;
}

void Display_ReleasePrimary(DisplaySurface* primary) {
  std::lock_guard<std::mutex> g(State().lock);
  Call("ReleasePrimary");
  DisplayDevice* d = State().device;
  if (!primary || !d || d->primary != primary) return;
  delete d->back;
  delete d->primary;
  d->back = nullptr;
  d->primary = nullptr;
}

void Display_ReleaseDevice(DisplayDevice* device) {
  std::lock_guard<std::mutex> g(State().lock);
  Call("ReleaseDevice");
  if (!device || device != State().device) return;
  delete device->back;
  delete device->primary;
  delete device;
  State().device = nullptr;
  State().bitsPerPixel = 0;
}

void DisplayMemory_Reset() {
  std::lock_guard<std::mutex> g(State().lock);
  // A device left open by the previous user goes with the reset.
  if (DisplayDevice* d = State().device) {
    delete d->back;
    delete d->primary;
    delete d;
  }
  State().device = nullptr;
  State().settings = DisplayMemorySettings{};
  State().calls.clear();
  State().frames.clear();
  State().flips = 0;
  State().bitsPerPixel = 0;
}

DisplayMemorySettings& DisplayMemory_Settings() { return State().settings; }

void DisplayMemory_LoseSurfaces() {
  std::lock_guard<std::mutex> g(State().lock);
  if (DisplayDevice* d = State().device) {
    if (d->primary) d->primary->lost = true;
    if (d->back) d->back->lost = true;
  }
}

std::vector<std::string> DisplayMemory_Calls() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().calls;
}

const std::vector<DisplayFrame>& DisplayMemory_Frames() { return State().frames; }

bool DisplayMemory_LastFrame(DisplayFrame* frame) {
  std::lock_guard<std::mutex> g(State().lock);
  if (State().frames.empty()) return false;
  *frame = State().frames.back();
  return true;
}

int32_t DisplayMemory_FlipCount() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().flips;
}

int32_t DisplayMemory_BitsPerPixel() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().bitsPerPixel;
}
