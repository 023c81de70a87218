// Inside the window service: the part both backends share (window_core.cpp)
// and the few things each backend supplies (WindowNative_*, defined once in
// window_real.cpp and once in window_memory.cpp). The core keeps the windows'
// records, the posted, input and sent messages, the timers, the cursor's
// display count and the asynchronous key state; a backend makes the
// windows its way and feeds input in through WindowCore_PushInput.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include "platform/window_service.h"

#include <cstdint>
#include <string>
#include <vector>

// --- Supplied by each backend ---------------------------------------------------

// Makes the backend's own window for a handle the core has just made; false
// when it cannot. className names the program's windows to the desktop.
bool WindowNative_Create(void* window, const char* className, const char* title,
                         const WindowOptions& options);
// Whether the window can be drawn in (a device context can be given).
bool WindowNative_CanDraw(void* window);
// Called once the procedure has had WM_DESTROY and the core forgot the window.
void WindowNative_Destroy(void* window);
void WindowNative_Show(void* window);
void WindowNative_Focus(void* window);
void WindowNative_SetCursorVisible(bool visible);
// Waits up to timeoutMs (-1: no limit) for input, handing what comes to
// WindowCore_PushInput on this thread; returns as soon as there is some, or
// when WindowNative_Wake was called meanwhile (from any thread).
void WindowNative_Wait(int32_t timeoutMs);
void WindowNative_Wake();
// The loop's thread took the quit message.
void WindowNative_LoopStopped();
// True when timers fire by the clock; false when only the backend gives
// WM_TIMER (the memory backend's scripted ticks).
bool WindowNative_TimersRunByClock();
// A line for the backend's record of calls (the memory backend keeps them).
void WindowNative_Log(const std::string& line);

// --- Given to the backends by the core ---------------------------------------------

// Queues an input message for window; key messages update the asynchronous
// key state as they are queued, as the keyboard itself does.
void WindowCore_PushInput(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// A key went down or up somewhere the window's messages do not see (a
// dialog that is up): the asynchronous key state follows it all the same.
void WindowCore_NoteKey(int32_t virtualKey, bool down);
// Sets a key's state outright (the memory backend's scripted key state).
void WindowCore_SetKeyState(int32_t virtualKey, bool down, bool pressedSinceQuery);
// The window needs a paint (it was uncovered).
void WindowCore_Invalidate(void* window);
// The live windows, oldest first.
std::vector<void*> WindowCore_Windows();
bool WindowCore_IsWindow(void* window);
// Posts the quit message to the loop, as Window_PostQuitMessage does.
void WindowCore_PostQuit(int32_t code);

struct WindowCoreTimer {
  void* window;
  uint32_t id;
  uint32_t periodMs;
};
std::vector<WindowCoreTimer> WindowCore_Timers();
int32_t WindowCore_CursorCount();

// Forgets every window, message, timer and key and sets the cursor count
// back to 0; threads waiting on a sent message are let go with 0. For the
// memory backend's reset between tests.
void WindowCore_Reset();

// The name of a message ("WM_CLOSE"), or its number in hex.
std::string WindowCore_MessageName(uint32_t message);
