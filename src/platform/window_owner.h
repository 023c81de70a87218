// Inside the real platform layer only: what the system service and the
// window service share. The SDL window that owns message boxes, set by the
// window service once the reader's window exists; and the give-way of a
// full-screen window when the desktop opens an address.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

struct SDL_Window;

SDL_Window* Platform_MessageBoxOwner();
void Platform_SetMessageBoxOwner(SDL_Window* window);

// A web or mail address was handed to the desktop: a full-screen reader
// window gives way (is minimised) so that the browser is seen, and comes
// back as it was when the reader returns to it. Any thread may call it; the
// window service does it on its own thread.
void Platform_GiveWayToDesktop();
