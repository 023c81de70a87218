// Inside the real platform layer only: SDL's video and events for the
// process, on its main thread. The window service's message loop and a
// dialog's modal loop both wait here; each SDL window's events go to the
// handler registered for it, a signal's quit to the newest quit handler, and
// between events the workers (the display presenting flipped frames) do
// what is due. Only SdlLoop_Wake may be called from another thread.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

// Starts SDL's video and events once for the process; false (with the
// reason on standard error) when there is no display to use.
bool SdlLoop_Start();

// Whether the machine has a graphics card for GL to use. Without one, SDL
// is told at its start never to draw a window through GL: a GL that draws
// with the processor is tens of megabytes, threads of its own and many
// times the work of writing the frame straight into the window.
bool SdlLoop_MayHaveGraphicsCard();

// The handler of one SDL window's events (keys, mouse, window events);
// null removes it.
using SdlEventHandler = std::function<void(const SDL_Event&)>;
void SdlLoop_SetHandler(uint32_t windowId, SdlEventHandler handler);

// SIGINT, SIGTERM and the desktop's quit go to every one of these, the
// newest first.
void SdlLoop_PushQuitHandler(std::function<void()> handler);
void SdlLoop_PopQuitHandler();

// While a window is modal (non-zero), keys and mouse events of every other
// window are dropped; their window events still arrive.
void SdlLoop_SetModal(uint32_t windowId);

// Work the main thread does between events.
class SdlLoopWorker {
 public:
  virtual ~SdlLoopWorker() = default;
  // Does what is due; gives the milliseconds until it wants to run again,
  // or -1 when only an event or a wake will need it.
  virtual int32_t Work() = 0;
  // Sees every event before its window's handler does.
  virtual void OnEvent(const SDL_Event&) {}
  // The SDL window is about to be destroyed.
  virtual void WindowClosing(SDL_Window*) {}
  // The main thread has left its message loop and runs no more work.
  virtual void Stopped() {}
};
void SdlLoop_AddWorker(SdlLoopWorker* worker);
void SdlLoop_RemoveWorker(SdlLoopWorker* worker);

// Waits up to timeoutMs (-1: no limit) for events, doing the workers' work
// meanwhile, and hands out every event that came. Returns after the first
// batch of events, a wake, or the timeout.
void SdlLoop_Wait(int32_t timeoutMs);
// Ends a wait of the main thread; safe from any thread.
void SdlLoop_Wake();
// Tells the workers that an SDL window is going, and that the loop stopped.
void SdlLoop_WindowClosing(SDL_Window* window);
void SdlLoop_Stopped();

// The virtual-key code of a key; -1 for a key the reader has no code for.
// Letters and digits follow the layout; on a layout without Latin letters
// they follow the key's place on a US keyboard.
int32_t SdlLoop_VirtualKey(const SDL_Keysym& key);
