// Tests of the real window, dialog and display services: a private X server
// (Xvfb, 640 x 480 at 24 bits) for the whole test process, the desktop
// tools that drive it (xdotool) and look at it (import), and SDL pointed at
// it. A test calls XServer_Need() first and is skipped, with the reason,
// when no server can start.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/magazine.h"

// Starts the server once (DISPLAY and SDL_VIDEODRIVER are set for it) and
// gives true; false with why set when it cannot, or a tool is missing.
bool XServer_Need(std::string* why);

// Starts an Xvfb of width x height at 24 bits on a display it picks itself,
// dying with the calling process; its pid with *display (":N") set, or -1
// with why set.
pid_t XServer_Launch(int32_t width, int32_t height, std::string* display, std::string* why);

// Runs a program (no shell) and waits for it; its exit code, -1 when it
// could not run. out, when given, gets its standard output.
int RunProgram(const std::vector<std::string>& args, std::string* out = nullptr);

// xdotool with the arguments, e.g. {"key", "Tab"}; true when it succeeded.
bool XDoTool(const std::vector<std::string>& args);

struct Rgb8 {
  uint8_t r, g, b;
};

// The whole screen as import sees it, row by row; empty on failure.
std::vector<Rgb8> ScreenShot();
inline Rgb8 PixelAt(const std::vector<Rgb8>& shot, int32_t x, int32_t y) {
  return shot[size_t(y) * kScreenWidth + size_t(x)];
}

// The top-left corner of the first mapped window whose title is exactly
// title, waiting up to 10 s for it; false when none appeared.
bool FindWindow(const std::string& title, int32_t* x, int32_t* y);

// Gives that window the keyboard and waits until it has it, so that keys
// sent next reach it; false when it did not get it within 10 s.
bool FocusWindow(const std::string& title);
