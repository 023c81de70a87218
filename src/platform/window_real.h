// Inside the real platform layer only: the SDL window behind a window of the
// window service, for the display and the dialog service.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <SDL.h>

// The SDL window of a live window of the service; null for any other handle.
// Main thread only.
SDL_Window* WindowReal_SdlWindow(void* window);
