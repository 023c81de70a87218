// The window service over SDL: the backend half of window_core.h. Each
// window is an SDL window; its SDL events become the messages the window
// procedure expects. Alt+Enter switches between full-screen and a window,
// and I between any scale and whole scales only, here, unseen by the
// procedure; a full-screen window gives way to the desktop when the reader
// hands it a web or mail address. On an X server without a window manager
// that makes windows full-screen, the window covers the screen itself.
#include "platform/window_real.h"
#include "platform/frame_geometry.h"
#include "platform/sdl_loop_real.h"
#include "platform/window_core.h"
#include "platform/window_owner.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#if defined(TAVRIK_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

struct RealWindow {
  SDL_Window* sdl = nullptr;
  uint32_t id = 0;
  int32_t scale = 1;           // the windowed size is 640 x 480 times this
  int32_t askedScale = 0;      // the scale the reader asked for; 0 none
  bool whole = false;          // the frame only at whole scales (I switches)
  bool smooth = false;         // a scale that is not whole is smoothed
  bool gaveWay = false;        // minimised for the desktop; full-screen again on return
  uint32_t buttons = 0;        // MK_ button bits as the last mouse event left them
  bool swallowReturn = false;  // the Return of an Alt+Enter, until it is released
};

// Main thread only, like SDL's windows themselves.
std::map<void*, RealWindow>& Windows() {
  static auto* windows = new std::map<void*, RealWindow>;  // never destroyed
  return *windows;
}

std::atomic<bool> g_giveWay{false};

constexpr uint32_t kLeft = 1, kRight = 2, kShift = 4, kControl = 8, kMiddle = 16;

uint32_t Modifiers() {
  SDL_Keymod m = SDL_GetModState();
  return ((m & KMOD_SHIFT) ? kShift : 0) | ((m & KMOD_CTRL) ? kControl : 0);
}

uint32_t ButtonBits(uint32_t sdlState) {
  return ((sdlState & SDL_BUTTON_LMASK) ? kLeft : 0) |
         ((sdlState & SDL_BUTTON_RMASK) ? kRight : 0) |
         ((sdlState & SDL_BUTTON_MMASK) ? kMiddle : 0);
}

// The frame position under a point of the window, as a mouse message's lParam.
intptr_t FramePosition(const RealWindow& w, int32_t x, int32_t y) {
  int32_t ww = 0, wh = 0;
  SDL_GetWindowSize(w.sdl, &ww, &wh);
  int32_t fx, fy;
  FrameGeometry_ToFrame(FrameGeometry_Place(ww, wh, w.whole), x, y, &fx, &fy);
  return Window_MakeLParam(fx, fy);
}

// The largest whole scale whose window fits the desktop beside its frame.
int32_t FittingScale(int32_t display) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  int32_t s = std::min((usable.w - 16) / kFrameWidth, (usable.h - 48) / kFrameHeight);
  return std::max(1, s);
}

bool IsFullscreen(SDL_Window* sdl) {
  return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

#if defined(TAVRIK_X11)
// Whether a window manager runs that makes windows full-screen when asked
// (the desktop's _NET_WM_STATE_FULLSCREEN, all SDL knows to ask for).
bool ManagerMakesFullscreen(Display* display) {
  Window root = DefaultRootWindow(display);
  auto windowProperty = [display](Window w, Atom name, Window* value) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool ok = XGetWindowProperty(display, w, name, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                 &after, &data) == Success &&
              type == XA_WINDOW && format == 32 && count == 1 && data;
    if (ok) *value = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return ok;
  };
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  Window manager = None, itself = None;
  // The manager's own window names itself: a stale property from a manager
  // that has gone does not.
  if (check == None || !windowProperty(root, check, &manager) ||
      !windowProperty(manager, check, &itself) || itself != manager)
    return false;
  Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || fullscreen == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_ATOM && format == 32 && data) {
    auto* atoms = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; i < count && !found; i++) found = Atom(atoms[i]) == fullscreen;
  }
  if (data) XFree(data);
  return found;
}
#endif

// A full-screen window that nobody made full-screen is made to cover its
// screen here, above the others: SDL already draws it at the screen's size.
void CoverTheScreen(RealWindow& w) {
#if defined(TAVRIK_X11)
  if (!IsFullscreen(w.sdl)) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w.sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (ManagerMakesFullscreen(display)) return;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w.sdl)), &bounds) != 0) return;
  // Without a manager the window would keep its windowed size and place
  // while SDL draws the picture for the whole screen: only its top-left
  // part would show.
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, unsigned(bounds.w),
                    unsigned(bounds.h));
  XRaiseWindow(display, info.info.x11.window);
  XFlush(display);
#else
  (void)w;
#endif
}

void SetWindowed(RealWindow& w) {
  SDL_SetWindowFullscreen(w.sdl, 0);
  SDL_SetWindowSize(w.sdl, kFrameWidth * w.scale, kFrameHeight * w.scale);
  int display = std::max(0, SDL_GetWindowDisplayIndex(w.sdl));
  SDL_SetWindowPosition(w.sdl, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void SetFullscreen(RealWindow& w) {
  SDL_SetWindowFullscreen(w.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
  CoverTheScreen(w);
}

void ToggleFullscreen(RealWindow& w) {
  if (IsFullscreen(w.sdl))
    SetWindowed(w);
  else
    SetFullscreen(w);
}

void HandleWindowEvent(void* handle, RealWindow& w, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: WindowCore_PushInput(handle, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_EXPOSED: WindowCore_Invalidate(handle); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      if (w.gaveWay) {
        // Back from the browser: as it was before it gave way.
        w.gaveWay = false;
        SetFullscreen(w);
      }
      if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) WindowCore_PushInput(handle, WM_ACTIVATE, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: WindowCore_PushInput(handle, WM_ACTIVATE, 0, 0); break;
    default: break;
  }
}

void HandleKey(void* handle, RealWindow& w, const SDL_KeyboardEvent& e) {
  bool down = e.type == SDL_KEYDOWN;
  bool alt = (e.keysym.mod & KMOD_ALT) != 0;
  if (e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER) {
    if (down && alt) {
      if (!e.repeat) ToggleFullscreen(w);
      w.swallowReturn = true;
      return;
    }
    if (!down && w.swallowReturn) {
      w.swallowReturn = false;
      return;
    }
  }
  int32_t vk = SdlLoop_VirtualKey(e.keysym);
  if (vk < 0) return;
  // I alone switches whole scales on and off; the window redraws itself.
  if (vk == 'I' && !(e.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI))) {
    if (down && !e.repeat) {
      w.whole = !w.whole;
      SDL_Event redraw;
      SDL_zero(redraw);
      redraw.type = SDL_WINDOWEVENT;
      redraw.window.event = SDL_WINDOWEVENT_EXPOSED;
      redraw.window.windowID = w.id;
      SDL_PushEvent(&redraw);
    }
    return;
  }
  // Keys with Alt held, Alt itself and F10 are the system's keys.
  bool system = alt || vk == VK_MENU || vk == VK_F10;
  uint32_t message =
      down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  intptr_t lParam = 1;
  if (down && e.repeat) lParam |= intptr_t(1) << 30;
  if (!down) lParam |= intptr_t(3) << 30;
  WindowCore_PushInput(handle, message, uintptr_t(vk), lParam);
  if (down && alt && vk == VK_F4 && !e.repeat) WindowCore_PushInput(handle, WM_CLOSE, 0, 0);
}

// The characters the keyboard typed, in UTF-8: one WM_CHAR each. A byte
// that is no part of a whole character is dropped.
void HandleText(void* handle, const SDL_TextInputEvent& e) {
  const auto* s = reinterpret_cast<const unsigned char*>(e.text);
  for (size_t i = 0; i < sizeof e.text && s[i];) {
    unsigned char b = s[i];
    int32_t more = b < 0x80             ? 0
                   : (b & 0xE0) == 0xC0 ? 1
                   : (b & 0xF0) == 0xE0 ? 2
                   : (b & 0xF8) == 0xF0 ? 3
                                        : -1;
    uint32_t c = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
    bool whole = more >= 0;
    for (int32_t k = 1; whole && k <= more; k++) {
      if (i + size_t(k) >= sizeof e.text || (s[i + size_t(k)] & 0xC0) != 0x80)
        whole = false;
      else
        c = c << 6 | (s[i + size_t(k)] & 0x3F);
    }
    if (!whole) {
      i++;
      continue;
    }
    i += size_t(more) + 1;
    if (c >= 0x20 && c != 0x7F) WindowCore_PushInput(handle, WM_CHAR, uintptr_t(c), 1);
  }
}

void HandleMouse(void* handle, RealWindow& w, const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      w.buttons = ButtonBits(e.motion.state);
      WindowCore_PushInput(handle, WM_MOUSEMOVE, w.buttons | Modifiers(),
                           FramePosition(w, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      uint32_t bit = 0, message = 0;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          bit = kLeft;
          message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          break;
        case SDL_BUTTON_RIGHT:
          bit = kRight;
          message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          break;
        case SDL_BUTTON_MIDDLE:
          bit = kMiddle;
          message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
          break;
        default: return;
      }
      w.buttons = down ? (w.buttons | bit) : (w.buttons & ~bit);
      WindowCore_PushInput(handle, message, w.buttons | Modifiers(),
                           FramePosition(w, e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      int32_t x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      int32_t turn = e.wheel.y * 120;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) turn = -turn;
      WindowCore_PushInput(handle, WM_MOUSEWHEEL,
                           uintptr_t(uint32_t(turn) << 16 | w.buttons | Modifiers()),
                           FramePosition(w, x, y));
      break;
    }
    default: break;
  }
}

void HandleEvent(void* handle, const SDL_Event& e) {
  auto it = Windows().find(handle);
  if (it == Windows().end()) return;
  RealWindow& w = it->second;
  switch (e.type) {
    case SDL_WINDOWEVENT: HandleWindowEvent(handle, w, e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(handle, w, e.key); break;
    case SDL_TEXTINPUT: HandleText(handle, e.text); break;
    default: HandleMouse(handle, w, e); break;
  }
}

// Gives way to the desktop on the main thread, where windows may be touched.
class GiveWayWorker : public SdlLoopWorker {
 public:
  int32_t Work() override {
    if (!g_giveWay.exchange(false)) return -1;
    for (auto& [handle, w] : Windows()) {
      uint32_t flags = SDL_GetWindowFlags(w.sdl);
      if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) && (flags & SDL_WINDOW_SHOWN) &&
          !(flags & SDL_WINDOW_MINIMIZED)) {
        w.gaveWay = true;
        SDL_MinimizeWindow(w.sdl);
      }
    }
    return -1;
  }
};

GiveWayWorker g_giveWayWorker;

// Every live window closes on a signal, as if its close box was used.
void CloseAll() {
  for (const auto& [handle, w] : Windows()) WindowCore_PushInput(handle, WM_CLOSE, 0, 0);
}

}  // namespace

bool WindowNative_Create(void* handle, const char* className, const char* title,
                         const WindowOptions& options) {
  // The class is the name the desktop groups the program's windows by (a
  // desktop entry's StartupWMClass, SDL's X11 WM_CLASS, read when video
  // starts) and the one it lists the program under; the user's own wins.
  if (*className) {
    setenv("SDL_VIDEO_X11_WMCLASS", className, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, className);
  }
  if (!SdlLoop_Start()) return false;
  if (Windows().empty()) {
    SdlLoop_AddWorker(&g_giveWayWorker);
    SdlLoop_PushQuitHandler(CloseAll);
  }
  RealWindow w;
  w.scale = options.scale > 0 ? options.scale : FittingScale(0);
  w.askedScale = std::max(0, options.scale);
  w.whole = options.wholeScale;
  w.smooth = options.smooth;
  // DIVERGES(window-not-topmost): the original's window stayed above every
  // other program's, so the browser a link opened came up unseen behind it;
  // ours is an ordinary full-screen window that other windows may cover.
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                           kFrameWidth * w.scale, kFrameHeight * w.scale, flags);
  if (!w.sdl) {
    std::fprintf(stderr, "tavrik: the window cannot be made: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(w.sdl, kFrameWidth / 2, kFrameHeight / 2);
  w.id = SDL_GetWindowID(w.sdl);
  Windows()[handle] = w;
  SdlLoop_SetHandler(w.id, [handle](const SDL_Event& e) { HandleEvent(handle, e); });
  if (!Platform_MessageBoxOwner()) Platform_SetMessageBoxOwner(w.sdl);
  return true;
}

bool WindowNative_CanDraw(void* handle) { return Windows().count(handle) != 0; }

void WindowNative_Destroy(void* handle) {
  auto it = Windows().find(handle);
  if (it == Windows().end()) return;
  SDL_Window* sdl = it->second.sdl;
  SdlLoop_SetHandler(it->second.id, nullptr);
  Windows().erase(it);
  if (Platform_MessageBoxOwner() == sdl) Platform_SetMessageBoxOwner(nullptr);
  SdlLoop_WindowClosing(sdl);
  SDL_DestroyWindow(sdl);
}

void WindowNative_Show(void* handle) {
  auto it = Windows().find(handle);
  if (it == Windows().end()) return;
  SDL_ShowWindow(it->second.sdl);
  CoverTheScreen(it->second);
  SDL_RaiseWindow(it->second.sdl);
}

void WindowNative_Focus(void* handle) {
  auto it = Windows().find(handle);
  if (it == Windows().end()) return;
  SDL_RaiseWindow(it->second.sdl);
  SDL_SetWindowInputFocus(it->second.sdl);
}

void WindowNative_SetCursorVisible(bool visible) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void WindowNative_Wait(int32_t timeoutMs) { SdlLoop_Wait(timeoutMs); }
void WindowNative_Wake() { SdlLoop_Wake(); }
void WindowNative_LoopStopped() { SdlLoop_Stopped(); }
bool WindowNative_TimersRunByClock() { return true; }
void WindowNative_Log(const std::string&) {}

SDL_Window* WindowReal_SdlWindow(void* handle) {
  auto it = Windows().find(handle);
  return it == Windows().end() ? nullptr : it->second.sdl;
}

WindowRealScaling WindowReal_Scaling(SDL_Window* sdl) {
  for (const auto& [handle, w] : Windows())
    if (w.sdl == sdl) return {w.whole, w.smooth};
  return {};
}

int32_t WindowReal_PictureScale(void* handle) {
  auto it = Windows().find(handle);
  if (it == Windows().end()) return 0;
  const RealWindow& w = it->second;
  if (w.askedScale > 0) return w.askedScale;
  if (!IsFullscreen(w.sdl)) return w.scale;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w.sdl)), &bounds) != 0) return 1;
  return std::max(1, FrameGeometry_Place(bounds.w, bounds.h, w.whole).w / kFrameWidth);
}

void Platform_GiveWayToDesktop() {
  g_giveWay = true;
  SdlLoop_Wake();
}
