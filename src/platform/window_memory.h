// Controls of the scripted window service, for the headless runs of the
// whole reader. Input comes from a script, one item each time the loop has
// nothing sent or posted to hand out, and goes to the oldest live window;
// timers tick only when the script says so. The cursor count, the timers
// and the calls are recorded. Nothing here depends on the real time except
// the stall guard, so a run is the same every time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// No windows, an empty script, the cursor count 0, every key up, nothing
// recorded, the stall guard at its default.
void WindowMemory_Reset();

// --- The script ----------------------------------------------------------------------
void WindowMemory_PushMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
// WM_MOUSEMOVE at (x, y) in the frame with the MK_* flags buttons.
void WindowMemory_PushMouseMove(int32_t x, int32_t y, uint32_t buttons = 0);
// WM_LBUTTONDOWN (MK_LBUTTON | modifiers), then WM_LBUTTONUP (modifiers), at (x, y).
void WindowMemory_PushClick(int32_t x, int32_t y, uint32_t modifiers = 0);
// The same with the right button.
void WindowMemory_PushRightClick(int32_t x, int32_t y, uint32_t modifiers = 0);
// WM_KEYDOWN and WM_KEYUP of a virtual key; the key state follows each.
void WindowMemory_PushKey(int32_t virtualKey);
void WindowMemory_PushKeyDown(int32_t virtualKey);
void WindowMemory_PushKeyUp(int32_t virtualKey);
// WM_CHAR of one character (Unicode), as the keyboard's text input gives it.
void WindowMemory_PushChar(uint32_t character);
// Typing as a hand does it on a keyboard with these keys: for each
// character, its key's WM_KEYDOWN (a letter's capital code, a digit's code,
// VK_SPACE; none for a character no key of the service names), its
// WM_CHAR, then the key's WM_KEYUP.
void WindowMemory_PushTyping(const std::u32string& text);
// WM_CLOSE as the system gives it: the close box, Alt+F4, SIGINT, SIGTERM.
void WindowMemory_PushSystemClose();
// WM_TIMER for the timer id, as its period would give it.
void WindowMemory_PushTimerTick(uint32_t id);
// Holds the script until until() is true (looked at about every millisecond
// of real time, on the loop's thread); messages sent from other threads are
// handled meanwhile.
void WindowMemory_PushWaitUntil(std::function<bool()> until);
// Runs fn on the loop's thread when the script reaches it.
void WindowMemory_PushAction(std::function<void()> fn);
// Items not yet handed out.
size_t WindowMemory_ScriptLeft();

// The stall guard: when the loop has had nothing to do for this long in
// real time (the script empty, or a wait not ending), it gives up:
// WindowMemory_Stalled() turns true, the script is dropped and the quit is
// posted with code -1, so that a broken run ends instead of hanging.
// 20000 ms unless changed.
void WindowMemory_SetStallTimeout(uint32_t ms);
bool WindowMemory_Stalled();

// The next Window_Create fails, as on a machine without a display.
void WindowMemory_FailNextCreate();
// While set, Window_GetDC gives null, as a window with no drawing context.
void WindowMemory_FailGetDC(bool fail);

// Sets a key's asynchronous state directly: down now, and pressed since the
// last query.
void WindowMemory_SetKeyState(int32_t virtualKey, bool down, bool pressedSinceQuery);

// --- What was recorded ------------------------------------------------------------------
int32_t WindowMemory_CursorCount();
bool WindowMemory_CursorVisible();  // as last set by the count

struct WindowMemoryTimer {
  uint32_t id;
  uint32_t periodMs;
};
std::vector<WindowMemoryTimer> WindowMemory_Timers();  // running now

// The service's calls in order, one line each: "Create Tavrik \"Tavrik\"
// fullscreen scale 0", "SetTimer 1638 1000", "Show", "SetFocus", "Update",
// "GetDC", "ShowCursor hide -1", "Send WM_CLOSE" (from another thread),
// "Destroy", "PostQuit 0", "KillTimer 1638", "ReleaseDC".
std::vector<std::string> WindowMemory_Calls();
void WindowMemory_ClearCalls();

// The oldest live window; null when there is none.
void* WindowMemory_Window();
