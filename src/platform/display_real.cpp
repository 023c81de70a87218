// The display over SDL. The back buffer is memory the viewer thread locks
// and fills. A flip compares it with the frame flipped before, row by row,
// copies the rows that changed into the pending frame and, when any did,
// wakes the main thread, which takes those rows and draws only the window
// rows they reach: converted (RGB555, or RGB565 in a 5-6-5 mode) through a
// table and scaled in one step, nearest or smoothed (FrameScaler), straight
// into the window's own pixels, or, on a graphics card, into a streaming
// texture that the renderer scales in one copy. A frame that did not change
// is not converted, uploaded or drawn again, and wakes nobody.
//
// Flips are paced at the display's refresh rate (60 Hz when unknown), so
// the viewer never composes faster than the screen can show. A flip with
// DISPLAY_FLIP_WAIT hands its frame over at a tick of that rate and returns
// once the main thread has taken it (and, where the renderer really waits
// for the retrace, shown it). A flip with DISPLAY_FLIP_NOVSYNC hands its
// frame over to be shown at once, the newest frame winning, and returns at
// the next tick without waiting for the main thread. A flip that changed
// nothing returns at the next tick, and while the page is at rest
// (unchanged for half a second, no input, no key or button held) ten times
// a second or at the next input. No flip waits for the main thread once it
// has left its message loop or the window is gone.
//
// DIVERGES(display-environment): the original read no environment
// variable; two are read here, and unset they change nothing.
// TAVRIK_DISPLAY_DEPTH=16 makes the display refuse 15 bits and give 5-6-5
// at 16 (=16-555: 5-5-5 at 16), to try the reader's other pixel paths, which
// the original met on display cards that a window of today never is.
// TAVRIK_DISPLAY_STATS=1 writes the flips and frames a second to standard
// error once a second (=frames: also the time of every frame drawn anew),
// for measuring the reader by hand (scripts/measure-reader.sh).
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
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A frame pixel's 8-bit channels.
void Channels(uint32_t v, bool is565, uint32_t* r, uint32_t* g, uint32_t* b) {
  *r = is565 ? v >> 11 : (v >> 10) & 31;
  *g = is565 ? (v >> 5) & 63 : (v >> 5) & 31;
  *b = v & 31;
  *r = *r << 3 | *r >> 2;
  *g = is565 ? (*g << 2 | *g >> 4) : (*g << 3 | *g >> 2);
  *b = *b << 3 | *b >> 2;
}

// 32-bit pixels with 8 bits a channel in the low three bytes, which the
// scaler draws.
bool ScalerTakes(const SDL_PixelFormat* f) {
  if (!f || f->BytesPerPixel != 4 || (f->Rmask | f->Gmask | f->Bmask) != 0x00FFFFFFu) return false;
  for (uint32_t m : {f->Rmask, f->Gmask, f->Bmask})
    if (m != 0xFFu && m != 0xFF00u && m != 0xFF0000u) return false;
  return true;
}

// A GL that draws with the processor (a machine or a virtual one without a
// graphics card) presents a frame more slowly than writing it straight
// into the window.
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

// Presents flipped frames on the main thread.
class Presenter : public SdlLoopWorker {
 public:
  // --- any thread, under lock_ ---
  std::mutex lock_;
  std::condition_variable shown_;
  std::vector<uint16_t> pending_ = std::vector<uint16_t>(kFramePixels);  // the newest flipped
  uint64_t pendingSeq_ = 0;
  uint64_t shownSeq_ = 0;  // the newest flip the main thread has taken (or needed not to)
  // Rows of pending_ the main thread has not taken yet: [pendingTop_, pendingBottom_).
  int32_t pendingTop_ = 0;
  int32_t pendingBottom_ = kFrameHeight;
  bool presenting_ = false;  // a window is there and the main thread runs its loop
  bool stopped_ = false;     // the main thread left its loop
  Clock::time_point nextTick_ = Clock::now();
  Clock::duration period_ = std::chrono::microseconds(16667);
  std::thread::id mainThread_ = std::this_thread::get_id();
  // The reader at rest: the frame has not changed and no input came for a
  // while, and no key or button is held.
  Clock::time_point lastChange_ = Clock::now();
  Clock::time_point lastInput_ = Clock::now();
  uint64_t inputs_ = 0;  // input events so far
  bool held_ = false;    // a key or mouse button is down
  bool AtRest(Clock::time_point now) const {
    return !held_ && now - lastChange_ > kRestAfter && now - lastInput_ > kRestAfter;
  }
  static constexpr auto kRestAfter = std::chrono::milliseconds(500);
  static constexpr auto kRestPeriod = std::chrono::milliseconds(100);

  // The tick a flip or a frame taken uses: the next one, or now when the
  // flips fell behind by more than a period. Under lock_.
  Clock::time_point ClaimTick(Clock::time_point now) {
    if (now - nextTick_ > period_) nextTick_ = now;
    Clock::time_point at = nextTick_;
    nextTick_ += period_;
    return at;
  }

  // --- main thread only ---
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // on a graphics card, or a surface the scaler cannot draw
  SDL_Texture* texture_ = nullptr;
  bool straight_ = false;  // drawing straight into the window's pixels
  bool is565_ = false;     // the frames' layout
  FrameColours colours_;   // a frame pixel's window value
  uint32_t tableFormat_ = 0;
  FrameScaler scaler_;
  SDL_Surface* surface_ = nullptr;  // the window's pixels the scaler last drew into
  bool vsyncWaits_ = false;
  std::vector<uint16_t> showing_ = std::vector<uint16_t>(kFramePixels);
  bool haveFrame_ = false;          // showing_ holds a flipped frame (F12 saves none before)
  int32_t drawTop_ = kFrameHeight;  // rows of showing_ not drawn yet
  int32_t drawBottom_ = 0;
  bool redraw_ = false;  // the window was uncovered, resized or rescaled
  bool wasFullscreen_ = false;
  std::atomic<bool>* lost_[2] = {nullptr, nullptr};  // the surfaces' lost flags
  std::vector<bool> keysDown_ = std::vector<bool>(SDL_NUM_SCANCODES);
  uint32_t buttonsDown_ = 0;
  void NoteInput(const SDL_Event& e);
  bool stats_ = std::getenv("TAVRIK_DISPLAY_STATS") != nullptr;
  bool statsFrames_ = stats_ && std::string(std::getenv("TAVRIK_DISPLAY_STATS")) == "frames";
  Clock::time_point statsSince_ = Clock::now();
  uint64_t statsFlips_ = 0;
  int64_t statsTaken_ = 0;
  int64_t statsDrawn_ = 0;
  void CountStats(bool taken, bool drawn);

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

 private:
  bool ChooseDrawing();
  bool CreateTexture();
  void Calibrate();
  // Draws the rows of showing_ not drawn yet, or all of it and the bars.
  void Draw(bool whole);
  void DrawStraight(bool whole);
  void DrawRendered(bool whole);
  bool FillTable(uint32_t format);
  bool Minimised() const {
    return !window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
  }
};

// The colours of the frame's pixels in the window's layout; false when
// that layout does not split into the colours' two parts.
bool Presenter::FillTable(uint32_t format) {
  if (format == tableFormat_) return true;
  SDL_PixelFormat* f = SDL_AllocFormat(format);
  bool split = FrameColours_Fill(&colours_, [&](uint16_t v) {
    uint32_t r, g, b;
    Channels(v, is565_, &r, &g, &b);
    return f ? SDL_MapRGB(f, uint8_t(r), uint8_t(g), uint8_t(b)) : (r << 16 | g << 8 | b);
  });
  // Eight pixels at a time by arithmetic, where the layout allows it.
  if (split && f)
    FrameColours_UseShifts(&colours_, is565_, f->Rshift, f->Gshift, f->Bshift, colours_.Of(0));
  else if (split)
    FrameColours_UseShifts(&colours_, is565_, 16, 8, 0, 0);
  if (f) SDL_FreeFormat(f);
  tableFormat_ = split ? format : 0;
  return split;
}

bool Presenter::CreateTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               kFrameWidth, kFrameHeight);
  FillTable(SDL_PIXELFORMAT_RGB888);
  redraw_ = true;
  return texture_ != nullptr;
}

// Whether presenting really waits for the retrace: a few presents in a row
// take about as many refresh periods when it does.
void Presenter::Calibrate() {
  SDL_RendererInfo info;
  vsyncWaits_ = false;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 ||
      !(info.flags & SDL_RENDERER_PRESENTVSYNC))
    return;
  constexpr int kPresents = 6;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  auto start = Clock::now();
  for (int i = 0; i < kPresents; i++) {
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }
  vsyncWaits_ = Clock::now() - start >= kPresents * period_ / 2;
}

// A renderer named by the user (SDL_RENDER_DRIVER) is taken as it is; a
// graphics card's renderer where there is one; else the window's own pixels,
// through SDL's software renderer when the scaler cannot draw them.
bool Presenter::ChooseDrawing() {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    return renderer_ && CreateTexture();
  }
  if (SdlLoop_MayHaveGraphicsCard()) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && DrawsWithTheProcessor(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (renderer_) return CreateTexture();
  }
  // Straight into the window, not through a GL of its own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s && ScalerTakes(s->format) && FillTable(s->format->format)) {
    straight_ = true;
    surface_ = nullptr;
    redraw_ = true;
    return true;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  return renderer_ && CreateTexture();
}

bool Presenter::Open(SDL_Window* window, bool is565) {
  if (is565 != is565_) tableFormat_ = 0;
  is565_ = is565;
  if ((renderer_ || straight_) && window == window_) {
    if (renderer_) FillTable(SDL_PIXELFORMAT_RGB888);
    redraw_ = true;
  } else {
    Close();
    window_ = window;
    if (!ChooseDrawing()) {
      Close();
      return false;
    }
    SDL_DisplayMode mode;
    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    int hz = SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    {
      std::lock_guard<std::mutex> g(lock_);
      period_ = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (hz > 0 ? hz : 60)));
    }
    Calibrate();
    wasFullscreen_ = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  std::lock_guard<std::mutex> g(lock_);
  // The whole frame is drawn at the first chance, as the window has nothing.
  pendingTop_ = 0;
  pendingBottom_ = kFrameHeight;
  nextTick_ = Clock::now();
  presenting_ = true;
  return true;
}

void Presenter::Close() {
  {
    std::lock_guard<std::mutex> g(lock_);
    presenting_ = false;
    shown_.notify_all();
  }
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  straight_ = false;
  surface_ = nullptr;
  window_ = nullptr;
  tableFormat_ = 0;
}

void Presenter::DrawStraight(bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s && (!ScalerTakes(s->format) || !FillTable(s->format->format))) {
    // The window's pixels changed their layout: SDL's renderer draws them.
    straight_ = false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ && CreateTexture()) DrawRendered(true);
    return;
  }
  if (!s) return;
  WindowRealScaling how = WindowReal_Scaling(window_);
  FrameRect r = FrameGeometry_Place(s->w, s->h, how.whole);
  if (s != surface_ || r != scaler_.Rect() || how.smooth != scaler_.Smooth()) {
    scaler_.Configure(r, how.smooth);
    surface_ = s;
    whole = true;
  }
  int32_t top = whole ? 0 : drawTop_, bottom = whole ? kFrameHeight : drawBottom_;
  if (whole) {
    // The bars around the frame.
    SDL_Rect bars[4] = {{0, 0, s->w, r.y},
                        {0, r.y + r.h, s->w, s->h - r.y - r.h},
                        {0, r.y, r.x, r.h},
                        {r.x + r.w, r.y, s->w - r.x - r.w, r.h}};
    SDL_FillRects(s, bars, 4, SDL_MapRGB(s->format, 0, 0, 0));
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  int32_t first = 0, end = 0;
  scaler_.Draw(showing_.data(), colours_, top, bottom, static_cast<uint8_t*>(s->pixels), s->pitch,
               &first, &end);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (first < end) {
    SDL_Rect changed{r.x, first, r.w, end - first};
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
}

void Presenter::DrawRendered(bool whole) {
  if (!renderer_ || !texture_) return;
  int32_t top = whole ? 0 : drawTop_, bottom = whole ? kFrameHeight : drawBottom_;
  if (top < bottom) {
    SDL_Rect rows{0, top, kFrameWidth, bottom - top};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) == 0) {
      for (int32_t y = top; y < bottom; y++) {
        auto* to =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + int64_t(y - top) * pitch);
        FrameColours_Row(colours_, showing_.data() + size_t(y) * kFrameWidth, to, kFrameWidth);
      }
      SDL_UnlockTexture(texture_);
    }
  }
  int32_t ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  WindowRealScaling how = WindowReal_Scaling(window_);
  FrameRect r = FrameGeometry_Place(ow, oh, how.whole);
  bool wholeScale = r.w % kFrameWidth == 0 && r.h % kFrameHeight == 0;
  SDL_SetTextureScaleMode(texture_,
                          how.smooth && !wholeScale ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void Presenter::Draw(bool whole) {
  if (!window_ || Minimised()) return;  // drawn whole when it is seen again
  if (straight_)
    DrawStraight(whole);
  else
    DrawRendered(whole);
  drawTop_ = kFrameHeight;
  drawBottom_ = 0;
}

void Presenter::CountStats(bool taken, bool drawn) {
  if (!stats_) return;
  auto now = Clock::now();
  if (taken) statsTaken_++;
  if (drawn) {
    statsDrawn_++;
    if (statsFrames_)
      std::fprintf(stderr, "display: frame drawn at %.1f ms\n",
                   std::chrono::duration<double, std::milli>(now.time_since_epoch()).count());
  }
  if (now - statsSince_ < std::chrono::seconds(1)) return;
  uint64_t flips;
  {
    std::lock_guard<std::mutex> g(lock_);
    flips = pendingSeq_;
  }
  double seconds = std::chrono::duration<double>(now - statsSince_).count();
  std::fprintf(stderr,
               "display: %.0f flips a second, %.0f frames shown a second, %.0f of them new\n",
               double(flips - statsFlips_) / seconds, double(statsTaken_) / seconds,
               double(statsDrawn_) / seconds);
  statsSince_ = now;
  statsFlips_ = flips;
  statsTaken_ = 0;
  statsDrawn_ = 0;
}

int32_t Presenter::Work() {
  // Leaving the full screen, by Alt+Enter or the desktop's doing, loses the
  // surfaces as a switch away from an exclusive display did.
  if (window_) {
    bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (wasFullscreen_ && !fullscreen) MarkLost();
    wasFullscreen_ = fullscreen;
  }
  bool taken = false, notifyAfterDrawing = false;
  uint64_t seq = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    stopped_ = false;
    if (!presenting_) return -1;
    if (pendingTop_ < pendingBottom_) {
      for (int32_t y = pendingTop_; y < pendingBottom_; y++)
        std::memcpy(&showing_[size_t(y) * kFrameWidth], &pending_[size_t(y) * kFrameWidth],
                    size_t(kPitch));
      drawTop_ = std::min(drawTop_, pendingTop_);
      drawBottom_ = std::max(drawBottom_, pendingBottom_);
      pendingTop_ = kFrameHeight;
      pendingBottom_ = 0;
      seq = pendingSeq_;
      taken = true;
      haveFrame_ = true;
      // Where presenting waits for the retrace, a waiting flip returns once
      // the frame is shown; else once it is taken.
      notifyAfterDrawing = vsyncWaits_ && !Minimised();
      if (!notifyAfterDrawing) {
        shownSeq_ = std::max(shownSeq_, seq);
        shown_.notify_all();
      }
    }
  }
  bool drawn = drawTop_ < drawBottom_;
  if (drawn || redraw_) Draw(redraw_);
  redraw_ = false;
  if (notifyAfterDrawing) {
    std::lock_guard<std::mutex> g(lock_);
    shownSeq_ = std::max(shownSeq_, seq);
    shown_.notify_all();
  }
  CountStats(taken && seq > 0, taken && seq > 0 && drawn);
  std::lock_guard<std::mutex> g(lock_);
  return pendingTop_ < pendingBottom_ ? 0 : -1;
}

// Input wakes a viewer whose page is at rest, and keeps it awake while a
// key or button is held (the viewer repeats held keys by the clock).
void Presenter::NoteInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.scancode < SDL_NUM_SCANCODES)
        keysDown_[size_t(e.key.keysym.scancode)] = e.type == SDL_KEYDOWN;
      break;
    case SDL_MOUSEBUTTONDOWN: buttonsDown_ |= SDL_BUTTON(e.button.button); break;
    case SDL_MOUSEBUTTONUP: buttonsDown_ &= ~SDL_BUTTON(e.button.button); break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT: break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        std::fill(keysDown_.begin(), keysDown_.end(), false);
        buttonsDown_ = 0;
      }
      break;
    default: return;
  }
  bool held =
      buttonsDown_ != 0 || std::find(keysDown_.begin(), keysDown_.end(), true) != keysDown_.end();
  std::lock_guard<std::mutex> g(lock_);
  lastInput_ = Clock::now();
  inputs_++;
  held_ = held;
  shown_.notify_all();
}

void Presenter::OnEvent(const SDL_Event& e) {
  NoteInput(e);
  // DIVERGES(screenshot-files): the original wrote no file but its setup
  // and its exports (it had the system's own screen copy); F12 keeps the
  // frame on the screen as "tavrik-NNN.png" beside the magazine, never over
  // a file there. The reader's code sees the key as any other.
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

// The rows [*top, *bottom) in which two frames differ; empty when none.
void ChangedRows(const uint16_t* a, const uint16_t* b, int32_t* top, int32_t* bottom) {
  int32_t t = 0, e = kFrameHeight;
  auto same = [&](int32_t y) {
    return std::memcmp(a + size_t(y) * kFrameWidth, b + size_t(y) * kFrameWidth, size_t(kPitch)) ==
           0;
  };
  while (t < e && same(t)) t++;
  while (e > t && same(e - 1)) e--;
  *top = t;
  *bottom = e;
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
  const uint16_t* back = primary->back->pixels.data();
  // Only flips write the pending frame, and they come one at a time (the
  // reader's display lock), so it is read here without the lock.
  int32_t top, bottom;
  ChangedRows(back, p.pending_.data(), &top, &bottom);
  std::unique_lock<std::mutex> g(p.lock_);
  bool onMain = std::this_thread::get_id() == p.mainThread_;
  if ((flags & DISPLAY_FLIP_WAIT) && !onMain &&
      (top < bottom || p.pendingTop_ < p.pendingBottom_) && p.presenting_ && !p.stopped_) {
    // A waiting flip hands its frame over at a tick of the refresh rate; the
    // main thread takes it at once.
    Clock::time_point at = p.ClaimTick(Clock::now());
    g.unlock();
    std::this_thread::sleep_until(at);
    g.lock();
  }
  for (int32_t y = top; y < bottom; y++)
    std::memcpy(&p.pending_[size_t(y) * kFrameWidth], back + size_t(y) * kFrameWidth,
                size_t(kPitch));
  if (top < bottom) {
    p.pendingTop_ = std::min(p.pendingTop_, top);
    p.pendingBottom_ = std::max(p.pendingBottom_, bottom);
  }
  uint64_t seq = ++p.pendingSeq_;
  bool toTake = p.pendingTop_ < p.pendingBottom_ && p.presenting_ && !p.stopped_;
  if (!toTake) p.shownSeq_ = seq;  // on the screen already, or nobody shows it
  if (toTake && onMain) {
    // The loop's own thread presents it itself.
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
  if (toTake) {
    g.unlock();
    SdlLoop_Wake();
    g.lock();
  }
  if (toTake && (flags & DISPLAY_FLIP_WAIT)) {
    p.shown_.wait(g, [&] { return p.shownSeq_ >= seq || !p.presenting_ || p.stopped_; });
    return true;
  }
  // DIVERGES(flip-paced): the original's flip without the retrace wait, and
  // its flip of an unchanged page, returned at once, so the viewer loop ran
  // as fast as the processor allowed (thousands of frames a second, a whole
  // core, and the continuous scrolling of a held button racing through a
  // page); we return at the next tick of the display's refresh rate, so the
  // viewer never composes faster than the screen shows, and a page at rest
  // is composed ten times a second until input comes.
  Clock::time_point now = Clock::now();
  if (top < bottom || toTake) p.lastChange_ = now;
  if (p.AtRest(now)) {
    uint64_t inputs = p.inputs_;
    p.shown_.wait_until(g, now + Presenter::kRestPeriod,
                        [&] { return p.inputs_ != inputs || p.stopped_ || !p.presenting_; });
    return true;
  }
  Clock::time_point at = p.ClaimTick(now);
  g.unlock();
  std::this_thread::sleep_until(at);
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
