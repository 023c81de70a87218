// The owner of message boxes in the real backend.
#include "platform/window_owner.h"

#include <atomic>

namespace {
// Read by whichever thread shows a box (a fatal error may come from either).
std::atomic<SDL_Window*> g_owner{nullptr};
}  // namespace

SDL_Window* Platform_MessageBoxOwner() { return g_owner.load(); }
void Platform_SetMessageBoxOwner(SDL_Window* window) { g_owner.store(window); }
