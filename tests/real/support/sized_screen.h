// A private X server of a size a test chooses, with no window manager, for
// running a program of this build on a screen other than the test process's
// own (the reader full-screen at 1920 x 1080, its setup dialog at 1024 x 768):
// the desktop tools pointed at it, its screenshots, and where a window is.
#pragma once

#include "real/support/xserver.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class SizedScreen {
 public:
  // Starts Xvfb at width x height (24 bits); check Ok() and why.
  SizedScreen(int32_t width, int32_t height);
  ~SizedScreen();
  SizedScreen(const SizedScreen&) = delete;
  SizedScreen& operator=(const SizedScreen&) = delete;

  bool Ok() const { return pid_ > 0; }
  const std::string& Why() const { return why_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // What a program started on this screen needs in its environment.
  std::vector<std::pair<std::string, std::string>> Environment() const;

  // xdotool on this screen; true when it succeeded.
  bool XDoTool(const std::vector<std::string>& args) const;
  // The whole screen, row by row; empty on failure.
  std::vector<Rgb8> Shot() const;
  Rgb8 At(const std::vector<Rgb8>& shot, int32_t x, int32_t y) const {
    return shot[size_t(y) * size_t(width_) + size_t(x)];
  }
  // The place and size of the first mapped window whose title is exactly
  // title, waiting up to 10 s for it; false when none appeared.
  bool Window(const std::string& title, int32_t* x, int32_t* y, int32_t* w, int32_t* h) const;

 private:
  int Run(const std::vector<std::string>& args, std::string* out = nullptr) const;
  int32_t width_, height_;
  pid_t pid_ = -1;
  std::string display_, why_;
};
