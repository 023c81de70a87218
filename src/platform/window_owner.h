// Inside the real platform layer only: the SDL window that owns message
// boxes, set by the window service once the reader's window exists.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

struct SDL_Window;

SDL_Window* Platform_MessageBoxOwner();
void Platform_SetMessageBoxOwner(SDL_Window* window);
