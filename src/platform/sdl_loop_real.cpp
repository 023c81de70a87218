// SDL's events on the main thread, routed to the real window, dialog and
// display services (sdl_loop_real.h).
#include "platform/sdl_loop_real.h"

#include "platform/window_service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct Loop {
  bool started = false;
  bool failed = false;
  uint32_t wakeEvent = 0;
  std::map<uint32_t, SdlEventHandler> handlers;
  std::vector<std::function<void()>> quitHandlers;
  std::vector<SdlLoopWorker*> workers;
  uint32_t modal = 0;
};

// Touched on the main thread only, but for the wake, which has its own.
Loop& TheLoop() {
  static Loop* loop = new Loop;  // never destroyed: SDL may call back up to the exit
  return *loop;
}

constexpr int32_t kSignalLookMs = 200;

// One wake waiting in SDL's queue is enough.
std::atomic<bool> g_wakePending{false};
std::atomic<uint32_t> g_wakeEvent{0};

uint32_t WindowOf(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

bool IsInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    default: return false;
  }
}

void Dispatch(const SDL_Event& e) {
  Loop& l = TheLoop();
  if (e.type == l.wakeEvent) {
    g_wakePending = false;
    return;
  }
  std::vector<SdlLoopWorker*> workers = l.workers;
  for (SdlLoopWorker* w : workers) w->OnEvent(e);
  if (e.type == SDL_QUIT) {
    // A signal ends everything that is open, the newest first: a dialog
    // over the reader closes as Cancel and the reader's windows then close
    // as from their close boxes, so one signal ends the reader.
    std::vector<std::function<void()>> handlers = l.quitHandlers;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)();
    return;
  }
  uint32_t id = WindowOf(e);
  if (!id) return;
  if (l.modal && id != l.modal && IsInput(e)) return;
  auto it = l.handlers.find(id);
  if (it == l.handlers.end()) return;
  SdlEventHandler h = it->second;  // the handler may replace itself
  h(e);
}

// Runs every worker; the soonest time one wants to run again.
int32_t RunWorkers() {
  int32_t soonest = -1;
  std::vector<SdlLoopWorker*> workers = TheLoop().workers;
  for (SdlLoopWorker* w : workers) {
    int32_t due = w->Work();
    if (due >= 0 && (soonest < 0 || due < soonest)) soonest = due;
  }
  return soonest;
}

}  // namespace

bool SdlLoop_MayHaveGraphicsCard() {
#if defined(__linux__)
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}

bool SdlLoop_Start() {
  Loop& l = TheLoop();
  if (l.started) return true;
  if (l.failed) return false;
  // Closing the last window is the procedure's business, not a quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A click that brings a window to the front is a click too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!SdlLoop_MayHaveGraphicsCard() && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "tavrik: no display: %s\n", SDL_GetError());
    l.failed = true;
    return false;
  }
  // Without a desktop SDL falls back to drawing off the screen, where a
  // reader would wait for a dialog nobody sees: unless asked for by name
  // (SDL_VIDEODRIVER, as the tests do), that is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!asked || !*asked) &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    std::fprintf(stderr,
                 "tavrik: no display: neither X11 nor Wayland can be reached (DISPLAY and "
                 "WAYLAND_DISPLAY are not set, or their servers do not answer)\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    l.failed = true;
    return false;
  }
  l.wakeEvent = SDL_RegisterEvents(1);
  g_wakeEvent = l.wakeEvent;
  l.started = true;
  // SDL's video is left to the process's end, which closes the desktop
  // connection and the window: the desktop's mode is never changed (the
  // full screen is the desktop's own), so there is nothing to restore.
  return true;
}

void SdlLoop_SetHandler(uint32_t windowId, SdlEventHandler handler) {
  if (handler)
    TheLoop().handlers[windowId] = std::move(handler);
  else
    TheLoop().handlers.erase(windowId);
}

void SdlLoop_PushQuitHandler(std::function<void()> handler) {
  TheLoop().quitHandlers.push_back(std::move(handler));
}

void SdlLoop_PopQuitHandler() {
  if (!TheLoop().quitHandlers.empty()) TheLoop().quitHandlers.pop_back();
}

void SdlLoop_SetModal(uint32_t windowId) { TheLoop().modal = windowId; }

void SdlLoop_AddWorker(SdlLoopWorker* worker) { TheLoop().workers.push_back(worker); }

void SdlLoop_RemoveWorker(SdlLoopWorker* worker) {
  auto& w = TheLoop().workers;
  w.erase(std::remove(w.begin(), w.end(), worker), w.end());
}

void SdlLoop_Wait(int32_t timeoutMs) {
  if (!TheLoop().started) return;
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int32_t wait = RunWorkers();
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      int32_t leftMs = int32_t(std::max<int64_t>(0, left.count()));
      wait = wait < 0 ? leftMs : std::min(wait, leftMs);
    }
    // A signal caught on another thread wakes nobody; SDL turns it into its
    // quit event at the next look at the queue, so look often enough.
    if (wait < 0 || wait > kSignalLookMs) wait = kSignalLookMs;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait) != 0) {
      Dispatch(e);
      while (SDL_PollEvent(&e)) Dispatch(e);
      RunWorkers();
      return;
    }
    if (timeoutMs >= 0 && Clock::now() >= deadline) return;
  }
}

void SdlLoop_Wake() {
  uint32_t type = g_wakeEvent.load();
  if (!type || g_wakePending.exchange(true)) return;
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  if (SDL_PushEvent(&e) != 1) g_wakePending = false;
}

void SdlLoop_WindowClosing(SDL_Window* window) {
  std::vector<SdlLoopWorker*> workers = TheLoop().workers;
  for (SdlLoopWorker* w : workers) w->WindowClosing(window);
}

void SdlLoop_Stopped() {
  std::vector<SdlLoopWorker*> workers = TheLoop().workers;
  for (SdlLoopWorker* w : workers) w->Stopped();
}

int32_t SdlLoop_VirtualKey(const SDL_Keysym& key) {
  SDL_Keycode k = key.sym;
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + int32_t(k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + int32_t(k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + int32_t(k - SDLK_F1);
  bool numLock = (key.mod & KMOD_NUM) != 0;
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_PLUS:
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_MINUS: return VK_OEM_MINUS;
    // The keypad's digits type digits with Num Lock on, and move otherwise.
    case SDLK_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDLK_KP_1: return numLock ? VK_NUMPAD0 + 1 : VK_END;
    case SDLK_KP_2: return numLock ? VK_NUMPAD0 + 2 : VK_DOWN;
    case SDLK_KP_3: return numLock ? VK_NUMPAD0 + 3 : VK_NEXT;
    case SDLK_KP_4: return numLock ? VK_NUMPAD0 + 4 : VK_LEFT;
    case SDLK_KP_5: return numLock ? VK_NUMPAD0 + 5 : -1;
    case SDLK_KP_6: return numLock ? VK_NUMPAD0 + 6 : VK_RIGHT;
    case SDLK_KP_7: return numLock ? VK_NUMPAD0 + 7 : VK_HOME;
    case SDLK_KP_8: return numLock ? VK_NUMPAD0 + 8 : VK_UP;
    case SDLK_KP_9: return numLock ? VK_NUMPAD0 + 9 : VK_PRIOR;
    case SDLK_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
    default: break;
  }
  SDL_Scancode s = key.scancode;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + int32_t(s - SDL_SCANCODE_A);
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + int32_t(s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return '0';
  return -1;
}
