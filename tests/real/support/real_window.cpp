/*
 * Opens a window through the window service and records the messages its procedure gets, so that a
 * test can run the loop and then look at what came. The record is shared by all RealWindow objects
 * and emptied when one is made, so tests use them one at a time. LoopUntil dispatches messages
 * until its condition holds, and LoopFor and Settle are built on it. When it meets the quit it
 * forgets the handle, and the destructor then has nothing left to take.
 */
#include "real/support/real_window.h"

#include "platform/window_real.h"

#include <chrono>

namespace {

std::mutex g_lock;
std::vector<SeenMessage> g_seen;
constexpr uint32_t kTickTimer = 0x7E57;

}  // namespace

intptr_t RealWindow::Proc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // LoopUntil's own timer would flood the record with ticks, so they are left out, though they
  // still reach the default procedure.
  if (!(message == WM_TIMER && wParam == kTickTimer)) {
    uint16_t x = message == WM_KEYDOWN ? Window_GetAsyncKeyState('X') : 0;
    std::lock_guard<std::mutex> g(g_lock);
    g_seen.push_back({message, wParam, lParam, x});
  }
  if (message == WM_DESTROY) Window_PostQuitMessage(0);
  return Window_DefaultProc(window, message, wParam, lParam);
}

RealWindow::RealWindow(const WindowOptions& options, bool show) {
  ClearSeen();
  window_ = Window_Create("Tavrik", "Tavrik", Proc, options);
  if (!window_ || !show) return;
  Window_Show(window_);
  Window_Update(window_);
  Window_SetFocus(window_);
  Settle();
}

RealWindow::~RealWindow() {
  if (window_) Window_Destroy(window_);
  // The destroy's quit is taken here, so that the next window starts clean.
  if (!quit_) {
    WindowMessage m;
    while (Window_GetMessage(&m)) Window_DispatchMessage(&m);
  }
}

bool RealWindow::LoopUntil(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  if (window_) Window_SetTimer(window_, kTickTimer, 5);  // the loop comes back often
  WindowMessage m;
  while (!done() && std::chrono::steady_clock::now() < until) {
    if (!Window_GetMessage(&m)) {
      quit_ = true;
      // Proc posts the quit on WM_DESTROY, so the handle is dropped here, before the timer call
      // below or the destructor could use it.
      window_ = nullptr;
      break;
    }
    Window_DispatchMessage(&m);
  }
  if (window_) Window_KillTimer(window_, kTickTimer);
  // Asked once more, so that a condition met just as the time ran out still counts.
  return done();
}

void RealWindow::LoopFor(int32_t ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // LoopUntil's 10 s limit holds here too: a larger ms ends there.
  LoopUntil([&] { return std::chrono::steady_clock::now() >= until; });
}

std::vector<SeenMessage> RealWindow::Seen() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_seen;
}

std::vector<SeenMessage> RealWindow::SeenOf(uint32_t message) {
  std::vector<SeenMessage> of;
  // Seen locks and returns a copy. g_lock is not recursive, so it must not be held around this
  // call.
  for (const SeenMessage& s : Seen())
    if (s.message == message) of.push_back(s);
  return of;
}

void RealWindow::ClearSeen() {
  std::lock_guard<std::mutex> g(g_lock);
  g_seen.clear();
}

void RealWindow::Position(int32_t* x, int32_t* y) const {
  *x = *y = 0;
  if (SDL_Window* w = WindowReal_SdlWindow(window_)) SDL_GetWindowPosition(w, x, y);
}
