// The display over SDL. The back buffer is memory the viewer thread locks
// and fills; a flip copies it into the pending frame and wakes the main
// thread, which converts the newest pending frame (RGB555, or RGB565 in a
// 5-6-5 mode) through a table into a streaming texture of the screen's own
// 32-bit pixels and presents it scaled into the reader's window with its
// 4:3 shape kept and black bars. Converting here rather than in SDL costs a
// table look-up a pixel and lets every renderer take the texture as it is. A flip with
// DISPLAY_FLIP_WAIT returns once the main thread has shown that frame at a
// retrace: the renderer's vsync when it really waits, else a timer at the
// display's refresh rate (60 Hz when unknown). DISPLAY_FLIP_NOVSYNC never
// waits and the newest frame wins. No flip waits once the main thread has
// left its message loop or the window is gone.
//
// TAVRIK_DISPLAY_DEPTH=16 makes the display refuse 15 bits and give 5-6-5
// at 16 (=16-555: 5-5-5 at 16), to try the reader's other pixel paths.
#include "platform/display.h"

#include "platform/frame_geometry.h"
#include "platform/notice_sink.h"
#include "platform/screenshot_real.h"
#include "platform/sdl_loop_real.h"
#include "platform/system.h"
#include "platform/window_real.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kFramePixels = size_t(kFrameWidth) * kFrameHeight;
constexpr int32_t kPitch = kFrameWidth * 2;

// What the environment asks the display to pretend.
struct Pretend {
  bool refuse15 = false;
  uint32_t redMask16 = 0xF800;
};

Pretend PretendFromEnvironment() {
  Pretend p;
  const char* v = std::getenv("TAVRIK_DISPLAY_DEPTH");
  std::string depth = v ? v : "";
  if (depth == "16") p.refuse15 = true;
  if (depth == "16-555") {
    p.refuse15 = true;
    p.redMask16 = 0x7C00;
  }
  return p;
}

// Presents flipped frames on the main thread.
class Presenter : public SdlLoopWorker {
 public:
  // --- any thread, under lock_ ---
  std::mutex lock_;
  std::condition_variable shown_;
  std::vector<uint16_t> pending_ = std::vector<uint16_t>(kFramePixels);
  uint64_t pendingSeq_ = 0;
  uint64_t shownSeq_ = 0;    // the newest frame the main thread has taken
  bool presenting_ = false;  // a renderer is there and the main thread runs its loop
  bool stopped_ = false;     // the main thread left its loop
  std::thread::id mainThread_ = std::this_thread::get_id();

  // --- main thread only ---
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* upscaled_ = nullptr;  // the frame at a whole scale, smoothed down to the window
  int32_t upscaledFactor_ = 0;
  bool is565_ = false;              // the frames' layout
  std::vector<uint32_t> toScreen_;  // a frame pixel's XRGB8888 value
  bool uploaded_ = false;           // the texture holds showing_
  bool vsyncWaits_ = false;
  double periodUs_ = 1e6 / 60;
  Clock::time_point nextTick_ = Clock::now();
  std::vector<uint16_t> showing_ = std::vector<uint16_t>(kFramePixels);
  bool haveFrame_ = false;
  bool redraw_ = false;  // the window was uncovered or resized
  bool wasFullscreen_ = false;
  std::atomic<bool>* lost_[2] = {nullptr, nullptr};  // the surfaces' lost flags
  // TAVRIK_DISPLAY_STATS set: once a second, the flips and the frames shown
  // go to standard error, for measuring the reader by hand.
  bool stats_ = std::getenv("TAVRIK_DISPLAY_STATS") != nullptr;
  Clock::time_point statsSince_ = Clock::now();
  uint64_t statsFlips_ = 0;
  int64_t statsShown_ = 0;
  void CountStats(bool shown);

  bool Open(SDL_Window* window, bool is565);
  void Close();
  void MarkLost() {
    for (auto* l : lost_)
      if (l) l->store(true);
  }

  int32_t Work() override;
  void OnEvent(const SDL_Event& e) override;
  void WindowClosing(SDL_Window* window) override {
    if (window == window_) Close();
  }
  void Stopped() override {
    std::lock_guard<std::mutex> g(lock_);
    stopped_ = true;
    shown_.notify_all();
  }

  // Shows showing_ (the frame last taken) in the window.
  void Draw();

 private:
  bool CreateTexture();
  bool CreateRenderer();
  void Calibrate();
  void Upload();
  bool Minimised() const {
    return !window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
  }
};

bool Presenter::CreateTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               kFrameWidth, kFrameHeight);
  uploaded_ = false;
  if (upscaled_) SDL_DestroyTexture(upscaled_);
  upscaled_ = nullptr;
  upscaledFactor_ = 0;
  return texture_ != nullptr;
}

// Whether presenting really waits for the retrace: a few presents in a row
// take about as many refresh periods when it does.
void Presenter::Calibrate() {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
    vsyncWaits_ = false;
    return;
  }
  constexpr int kPresents = 6;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  auto start = Clock::now();
  for (int i = 0; i < kPresents; i++) {
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }
  double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  vsyncWaits_ = us >= 0.5 * kPresents * periodUs_;
}

// A GL that draws with the processor (a machine or a virtual one without a
// graphics card) presents a frame more slowly than SDL's own software
// renderer writing straight into the window.
bool DrawsWithTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft)) return true;
  return false;
}

bool Presenter::CreateRenderer() {
  // A renderer named by the user (SDL_RENDER_DRIVER) is taken as it is.
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    return renderer_ != nullptr;
  }
  if (SdlLoop_MayHaveGraphicsCard()) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && DrawsWithTheProcessor(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) {
    // Straight into the window, not through a GL of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  return renderer_ != nullptr;
}

bool Presenter::Open(SDL_Window* window, bool is565) {
  is565_ = is565;
  toScreen_.resize(65536);
  for (uint32_t v = 0; v < 65536; v++) {
    uint32_t r = is565 ? v >> 11 : (v >> 10) & 31;
    uint32_t g = is565 ? (v >> 5) & 63 : (v >> 5) & 31;
    uint32_t b = v & 31;
    r = r << 3 | r >> 2;
    g = is565 ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
    b = b << 3 | b >> 2;
    toScreen_[v] = r << 16 | g << 8 | b;
  }
  if (renderer_ && window == window_) {
    uploaded_ = false;
    return texture_ != nullptr || CreateTexture();
  }
  Close();
  window_ = window;
  if (!CreateRenderer() || !CreateTexture()) {
    Close();
    return false;
  }
  SDL_DisplayMode mode;
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  int hz = SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  periodUs_ = 1e6 / (hz > 0 ? hz : 60);
  Calibrate();
  wasFullscreen_ = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  nextTick_ = Clock::now();
  std::lock_guard<std::mutex> g(lock_);
  presenting_ = true;
  return true;
}

void Presenter::Upload() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  const uint16_t* from = showing_.data();
  for (int32_t y = 0; y < kFrameHeight; y++) {
    uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    for (int32_t x = 0; x < kFrameWidth; x++) row[x] = toScreen_[*from++];
  }
  SDL_UnlockTexture(texture_);
  uploaded_ = true;
}

void Presenter::Close() {
  {
    std::lock_guard<std::mutex> g(lock_);
    presenting_ = false;
    shown_.notify_all();
  }
  if (upscaled_) SDL_DestroyTexture(upscaled_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  upscaled_ = texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  upscaledFactor_ = 0;
}

void Presenter::Draw() {
  if (!renderer_ || !texture_ || Minimised()) return;
  int32_t ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  FrameRect r = FrameGeometry_Fit(ow, oh);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (haveFrame_) {
    if (!uploaded_) Upload();
    bool whole = r.w % kFrameWidth == 0 && r.h % kFrameHeight == 0;
    if (whole || r.w < kFrameWidth) {
      SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    } else {
      // Pixels doubled (or more) exactly, then smoothed to the window: no
      // column is wider than its neighbour and nothing is blurred much.
      int32_t factor = (r.w + kFrameWidth - 1) / kFrameWidth;
      if (factor != upscaledFactor_) {
        if (upscaled_) SDL_DestroyTexture(upscaled_);
        upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                      kFrameWidth * factor, kFrameHeight * factor);
        upscaledFactor_ = upscaled_ ? factor : 0;
        if (upscaled_) SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
      }
      if (upscaled_ && SDL_SetRenderTarget(renderer_, upscaled_) == 0) {
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, upscaled_, nullptr, &dst);
      } else {
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
      }
    }
  }
  SDL_RenderPresent(renderer_);
}

void Presenter::CountStats(bool shown) {
  if (!stats_) return;
  if (shown) statsShown_++;
  auto now = Clock::now();
  if (now - statsSince_ < std::chrono::seconds(1)) return;
  uint64_t flips;
  {
    std::lock_guard<std::mutex> g(lock_);
    flips = pendingSeq_;
  }
  double seconds = std::chrono::duration<double>(now - statsSince_).count();
  std::fprintf(stderr, "display: %.0f flips a second, %.0f frames shown a second\n",
               double(flips - statsFlips_) / seconds, double(statsShown_) / seconds);
  statsSince_ = now;
  statsFlips_ = flips;
  statsShown_ = 0;
}

int32_t Presenter::Work() {
  // Leaving the full screen, by Alt+Enter or the desktop's doing, loses the
  // surfaces as a switch away from an exclusive display did.
  if (window_) {
    bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (wasFullscreen_ && !fullscreen) MarkLost();
    wasFullscreen_ = fullscreen;
  }
  uint64_t seq;
  bool same = false;
  {
    std::lock_guard<std::mutex> g(lock_);
    stopped_ = false;
    if (!presenting_) return -1;
    if (pendingSeq_ == shownSeq_) {
      if (!redraw_) return -1;
      seq = 0;
    } else {
      // Without a waiting vsync (or while nothing is seen) a timer at the
      // refresh rate paces the frames, so a page costs the same everywhere.
      auto now = Clock::now();
      if ((!vsyncWaits_ || Minimised()) && now < nextTick_) {
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(nextTick_ - now).count();
        return int32_t(std::max<int64_t>(1, (us + 999) / 1000));
      }
      // A page that did not change (the reader composes every frame, a
      // page at rest too) is on the screen already: it is taken at its tick
      // as any frame, without being converted and drawn again.
      same = haveFrame_ && std::memcmp(showing_.data(), pending_.data(), kFramePixels * 2) == 0;
      if (!same) {
        std::memcpy(showing_.data(), pending_.data(), kFramePixels * 2);
        uploaded_ = false;
      }
      seq = pendingSeq_;
      haveFrame_ = true;
    }
  }
  if (!same || redraw_) Draw();
  redraw_ = false;
  CountStats(seq != 0);
  if (seq) {
    auto now = Clock::now();
    auto period = std::chrono::microseconds(int64_t(periodUs_));
    nextTick_ = now - nextTick_ > period ? now + period : nextTick_ + period;
    std::lock_guard<std::mutex> g(lock_);
    shownSeq_ = seq;
    shown_.notify_all();
    return pendingSeq_ != shownSeq_ ? 0 : -1;
  }
  return -1;
}

void Presenter::OnEvent(const SDL_Event& e) {
  // F12 keeps the frame on the screen as a picture; the reader's code sees
  // the key as any other.
  if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F12 && window_ &&
      e.key.windowID == SDL_GetWindowID(window_) && haveFrame_) {
    std::string name, why;
    if (Screenshot_Save(showing_.data(), kFrameWidth, kFrameHeight, is565_, &name, &why)) {
      std::fprintf(stderr, "tavrik: the screen is saved as %s\n", name.c_str());
    } else {
      std::fprintf(stderr, "tavrik: the screen could not be saved as %s: %s\n", name.c_str(),
                   why.c_str());
      Platform_Notice((name + " not saved: " + why).c_str());
    }
    return;
  }
  if (e.type == SDL_RENDER_DEVICE_RESET && renderer_) {
    CreateTexture();
    MarkLost();
    redraw_ = true;
    return;
  }
  if (e.type == SDL_RENDER_TARGETS_RESET) {
    redraw_ = true;
    return;
  }
  if (e.type != SDL_WINDOWEVENT || !window_ || e.window.windowID != SDL_GetWindowID(window_))
    return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: MarkLost(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: redraw_ = true; break;
    default: break;
  }
}

}  // namespace

struct DisplaySurface {
  DisplayDevice* device;
  bool primary;
  std::vector<uint16_t> pixels;  // the back buffer's; empty for the primary
  std::atomic<bool> lost{false};
  bool locked = false;
  DisplaySurface* back = nullptr;
};

struct DisplayDevice {
  Presenter presenter;
  Pretend pretend = PretendFromEnvironment();
  SDL_Window* window = nullptr;
  int32_t bitsPerPixel = 0;
  uint32_t redMask = 0;
  DisplaySurface* primary = nullptr;
};

DisplayDevice* Display_CreateDevice() {
  if (!SdlLoop_Start()) return nullptr;
  auto* device = new DisplayDevice;
  SdlLoop_AddWorker(&device->presenter);
  return device;
}

bool Display_SetCooperativeLevel(DisplayDevice* device, void* window) {
  if (!device) return false;
  device->window = WindowReal_SdlWindow(window);
  return device->window != nullptr;
}

bool Display_SetMode(DisplayDevice* device, int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (!device || !device->window || width != kFrameWidth || height != kFrameHeight) return false;
  uint32_t redMask;
  if (bitsPerPixel == 15 && !device->pretend.refuse15)
    redMask = 0x7C00;
  else if (bitsPerPixel == 16)
    redMask = device->pretend.redMask16;
  else
    return false;
  if (!device->presenter.Open(device->window, redMask == 0xF800)) return false;
  device->bitsPerPixel = bitsPerPixel;
  device->redMask = redMask;
  return true;
}

DisplaySurface* Display_CreatePrimary(DisplayDevice* device) {
  if (!device || !device->bitsPerPixel || device->primary) return nullptr;
  auto* primary = new DisplaySurface{device, true, {}};
  auto* back = new DisplaySurface{device, false, std::vector<uint16_t>(kFramePixels)};
  primary->back = back;
  device->primary = primary;
  device->presenter.lost_[0] = &primary->lost;
  device->presenter.lost_[1] = &back->lost;
  return primary;
}

DisplaySurface* Display_GetBackBuffer(DisplaySurface* primary) {
  return primary && primary->primary ? primary->back : nullptr;
}

bool Display_GetRedMask(DisplayDevice* device, uint32_t* redMask) {
  if (!device || !device->bitsPerPixel || !redMask) return false;
  *redMask = device->redMask;
  return true;
}

bool Display_IsLost(DisplaySurface* surface) { return surface && surface->lost.load(); }

bool Display_Restore(DisplaySurface* surface) {
  if (!surface) return false;
  surface->lost = false;
  return true;
}

// Only the back buffer can be locked: the screen itself is the main
// thread's, and the reader never reads it.
bool Display_Lock(DisplaySurface* surface, void** pixels, int32_t* pitch) {
  if (!surface || surface->primary || surface->locked || !pixels || !pitch) return false;
  surface->locked = true;
  *pixels = surface->pixels.data();
  *pitch = kPitch;
  return true;
}

bool Display_Unlock(DisplaySurface* surface) {
  if (!surface || !surface->locked) return false;
  surface->locked = false;
  return true;
}

bool Display_Flip(DisplaySurface* primary, uint32_t flags) {
  if (!primary || !primary->primary || !primary->back) return false;
  Presenter& p = primary->device->presenter;
  std::unique_lock<std::mutex> g(p.lock_);
  std::memcpy(p.pending_.data(), primary->back->pixels.data(), kFramePixels * 2);
  uint64_t seq = ++p.pendingSeq_;
  if (!p.presenting_ || p.stopped_) {
    p.shownSeq_ = seq;  // nobody shows it: dropped
    return true;
  }
  if (std::this_thread::get_id() == p.mainThread_) {
    // The loop's own thread presents it itself, at the next tick for a wait.
    g.unlock();
    for (;;) {
      int32_t due = p.Work();
      g.lock();
      bool done = p.shownSeq_ >= seq || !p.presenting_ || !(flags & DISPLAY_FLIP_WAIT);
      g.unlock();
      if (done || due < 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(due));
    }
  }
  g.unlock();
  SdlLoop_Wake();
  if (flags & DISPLAY_FLIP_WAIT) {
    g.lock();
    p.shown_.wait(g, [&] { return p.shownSeq_ >= seq || !p.presenting_ || p.stopped_; });
  }
  return true;
}

void Display_ReleasePrimary(DisplaySurface* primary) {
  if (!primary || !primary->primary) return;
  DisplayDevice* device = primary->device;
  device->presenter.lost_[0] = device->presenter.lost_[1] = nullptr;
  device->primary = nullptr;
  delete primary->back;
  delete primary;
}

void Display_ReleaseDevice(DisplayDevice* device) {
  if (!device) return;
  SdlLoop_RemoveWorker(&device->presenter);
  device->presenter.Close();
  if (device->primary) Display_ReleasePrimary(device->primary);
  delete device;
}
