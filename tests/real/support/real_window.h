// A window of the real window service for tests under the private X
// server: its messages recorded, and its loop run until something happened.
#pragma once

#include "platform/window_service.h"

#include <functional>
#include <mutex>
#include <vector>

struct SeenMessage {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  uint16_t keyStateX;  // the asynchronous state of X while a key-down was handled
};

class RealWindow {
 public:
  // A window made and, unless told otherwise, shown (it gets the
  // keyboard); check Ok().
  explicit RealWindow(const WindowOptions& options, bool show = true);
  ~RealWindow();
  bool Ok() const { return window_ != nullptr; }
  void* Handle() const { return window_; }

  // Runs the loop until done() is true, the quit, or 10 s; done()'s last word.
  bool LoopUntil(const std::function<bool()>& done);
  // Runs the loop for about ms milliseconds.
  void LoopFor(int32_t ms);
  // Runs the loop until the window has been on the screen (mapped and drawn).
  void Settle() { LoopFor(300); }

  std::vector<SeenMessage> Seen();
  std::vector<SeenMessage> SeenOf(uint32_t message);
  void ClearSeen();
  bool Quit() const { return quit_; }

  // The window's top-left corner on the screen.
  void Position(int32_t* x, int32_t* y) const;

 private:
  static intptr_t Proc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  void* window_ = nullptr;
  bool quit_ = false;
};
