// Inside the real platform layer only: the SDL window behind a window of the
// window service, for the display and the dialog service.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <SDL.h>

#include <cstdint>

// The SDL window of a live window of the service; null for any other handle.
// Main thread only.
SDL_Window* WindowReal_SdlWindow(void* window);

// How the frame is scaled into an SDL window of the service (nothing set
// for any other window). Main thread only.
struct WindowRealScaling {
  bool whole = false;   // whole multiples of 640 x 480 only
  bool smooth = false;  // a scale that is not whole is smoothed
};
WindowRealScaling WindowReal_Scaling(SDL_Window* sdl);

// The whole scale the frame is shown at in the window: the one the reader
// asked for, else full-screen the whole part of the screen's, windowed the
// window's; 0 for a handle that is no window. Main thread only.
int32_t WindowReal_PictureScale(void* window);
