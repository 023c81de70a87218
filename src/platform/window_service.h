// The window and input service: the reader's one window, its message loop
// and the input it delivers, in the terms of the window procedure the shell
// was written for (messages with a wParam and an lParam, virtual-key codes,
// a cursor display count, an asynchronous key state, a timer, a close that
// is sent and waited for).
//
// Backends: window_real.cpp (SDL events on the main thread become messages)
// and window_memory.cpp, a scripted queue of messages with recorded cursor
// count, timers and calls (window_memory.h). The queue, the sent messages,
// the timers, the cursor count and the key state are window_core.cpp,
// shared by both.
//
// A window belongs to the thread that creates it: that thread runs its
// message loop and every message reaches the procedure on it. Handles are
// tokens, never pointers to memory; a handle the service did not make, or
// one whose window was destroyed, is refused by every call.
#pragma once

#include <cstdint>

// --- Messages -----------------------------------------------------------------
constexpr uint32_t WM_CREATE = 0x0001;    // inside Window_Create, before it returns
constexpr uint32_t WM_DESTROY = 0x0002;   // inside Window_Destroy, the window still valid
constexpr uint32_t WM_ACTIVATE = 0x0006;  // wParam 1 on gaining the keyboard, 0 on losing it
constexpr uint32_t WM_PAINT = 0x000F;     // the window needs drawing
constexpr uint32_t WM_CLOSE = 0x0010;     // the close box, Alt+F4, SIGINT or SIGTERM; or sent
constexpr uint32_t WM_QUIT = 0x0012;      // Window_GetMessage gives false with it
constexpr uint32_t WM_KEYDOWN = 0x0100;   // wParam the virtual key; auto-repeat sends it again
constexpr uint32_t WM_KEYUP = 0x0101;     // wParam the virtual key
constexpr uint32_t WM_CHAR = 0x0102;      // wParam a character typed (Unicode), after its key-down
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;  // a key pressed with Alt held, and F10
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_TIMER = 0x0113;        // wParam the timer's identifier
constexpr uint32_t WM_MOUSEMOVE = 0x0200;    // wParam MK_* flags, lParam the position
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;  // as WM_MOUSEMOVE; the flags after the change
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;  // wParam high word the signed turn (120 a notch)
// The window has no double-click style: a double click arrives as down, up,
// down, up.
//
// Mouse messages: wParam holds the MK_* flags of shell/input.h (1 left, 2
// right, 4 Shift, 8 Ctrl, 16 middle) as they are once the message's own
// change is made; lParam holds x in its low 16 bits and y in the next 16,
// in the 640 x 480 frame's own pixels whatever the window's size, scale or
// black bars (a position in a bar is taken to the frame's nearest edge).
// Key messages: lParam bit 30 is set for an auto-repeat. The characters the
// keyboard types (in its layout, with its dead keys and input method) come
// as WM_CHAR, one a character, after the key-down that typed them; keys
// that type nothing (the arrows, F1, a letter with Ctrl) send none.

// --- Virtual-key codes ---------------------------------------------------------
// Letters are their capital ASCII code ('A' to 'Z'), digits their ASCII
// code ('0' to '9'), as the keyboard's layout names them.
constexpr int32_t VK_BACK = 0x08;
constexpr int32_t VK_TAB = 0x09;
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_SHIFT = 0x10;
constexpr int32_t VK_CONTROL = 0x11;
constexpr int32_t VK_MENU = 0x12;  // Alt
constexpr int32_t VK_PAUSE = 0x13;
constexpr int32_t VK_CAPITAL = 0x14;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_SPACE = 0x20;
constexpr int32_t VK_PRIOR = 0x21;  // Page Up
constexpr int32_t VK_NEXT = 0x22;   // Page Down
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_HOME = 0x24;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
constexpr int32_t VK_SNAPSHOT = 0x2C;  // Print Screen
constexpr int32_t VK_INSERT = 0x2D;
constexpr int32_t VK_DELETE = 0x2E;
constexpr int32_t VK_NUMPAD0 = 0x60;  // to VK_NUMPAD0 + 9, with Num Lock on
constexpr int32_t VK_MULTIPLY = 0x6A;
constexpr int32_t VK_ADD = 0x6B;
constexpr int32_t VK_SUBTRACT = 0x6D;
constexpr int32_t VK_DECIMAL = 0x6E;
constexpr int32_t VK_DIVIDE = 0x6F;
constexpr int32_t VK_F1 = 0x70;  // to VK_F12 = 0x7B
constexpr int32_t VK_F2 = 0x71;
constexpr int32_t VK_F3 = 0x72;
constexpr int32_t VK_F4 = 0x73;
constexpr int32_t VK_F5 = 0x74;
constexpr int32_t VK_F6 = 0x75;
constexpr int32_t VK_F7 = 0x76;
constexpr int32_t VK_F8 = 0x77;
constexpr int32_t VK_F9 = 0x78;
constexpr int32_t VK_F10 = 0x79;
constexpr int32_t VK_F11 = 0x7A;
constexpr int32_t VK_F12 = 0x7B;
constexpr int32_t VK_NUMLOCK = 0x90;
constexpr int32_t VK_SCROLL = 0x91;
constexpr int32_t VK_OEM_PLUS = 0xBB;      // the key that types '+' (on a US keyboard '=' and '+')
constexpr int32_t VK_OEM_MINUS = 0xBD;     // the key that types '-'
constexpr int32_t kVirtualKeyCount = 256;  // codes are 1 to 255

// --- The window ------------------------------------------------------------------

// A window procedure: the window, the message and its two parameters; the
// result goes back to whoever sent the message.
using WindowProcedure = intptr_t (*)(void* window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

struct WindowMessage {
  void* window;  // null for WM_QUIT
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

struct WindowOptions {
  // true: borderless, full-screen at the desktop's resolution, the frame
  // scaled up with its 4:3 shape kept (black bars); false: a window of
  // 640 x 480 times scale. Alt+Enter switches between the two inside the
  // service; the procedure never sees it.
  bool fullscreen = true;
  // 1 or more: the windowed size is 640 x 480 times this; 0: the largest
  // whole scale that fits the desktop.
  int32_t scale = 0;
  // true: the frame only at whole multiples of 640 x 480 (the largest that
  // fits, black around it); the I key switches it inside the service.
  bool wholeScale = false;
  // true: a scale that is not whole is smoothed; false: each window pixel
  // shows the frame pixel under it.
  bool smooth = false;
};

// The x and y of a mouse message's lParam, each kept to 16 bits.
constexpr intptr_t Window_MakeLParam(int32_t low, int32_t high) {
  return intptr_t((uint32_t(high) & 0xFFFFu) << 16 | (uint32_t(low) & 0xFFFFu));
}

// Makes a window, hidden, owned by the calling thread. className and title
// are kept (the title is the one the desktop shows); procedure receives
// WM_CREATE before this returns. Null when no window can be made (no
// display) or when WM_CREATE returned -1.
void* Window_Create(const char* className, const char* title, WindowProcedure procedure,
                    const WindowOptions& options);

// Shows the window and gives it the keyboard; it then needs a paint.
void Window_Show(void* window);
// Gives the window the keyboard (and brings it to the front).
void Window_SetFocus(void* window);
// Sends WM_PAINT to the procedure at once when the window needs one, as the
// first paint after Window_Show does. Nothing otherwise.
void Window_Update(void* window);

// A stand-in for the window's drawing context: non-null for a live window,
// released with Window_ReleaseDC. The reader only keeps it.
void* Window_GetDC(void* window);
bool Window_ReleaseDC(void* window, void* dc);

// Destroys the window: WM_DESTROY reaches the procedure first, then the
// window, its timers and its posted messages are gone, and messages sent to
// it from other threads return 0. Nothing for a handle already gone.
void Window_Destroy(void* window);

// The handling every message gets after the procedure's own: WM_CLOSE
// destroys the window; WM_PAINT marks it drawn; everything else nothing.
// Gives 0.
intptr_t Window_DefaultProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// --- The message loop --------------------------------------------------------------

// Waits for the next message of the calling thread's windows and fills msg.
// Messages sent from other threads are handed to their procedure inside
// this call, before anything else; then come posted messages, the quit,
// input (mouse, keys, the close box), a needed paint, and timers that are
// due. False (msg->message WM_QUIT, wParam the code) once Window_PostQuitMessage
// was called: the thread has then stopped taking messages, and messages sent
// to it return 0 at once until it asks for one again.
bool Window_GetMessage(WindowMessage* msg);

// Hands msg to its window's procedure and gives the result; 0 for a window
// that is gone. Key messages are not turned into character messages here:
// WM_CHAR comes from the keyboard's own text input.
intptr_t Window_DispatchMessage(const WindowMessage* msg);

// Queues a message for the window's thread; false for a window that is gone.
bool Window_PostMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Hands a message to the window's procedure and gives its result. From the
// window's own thread the procedure is called at once; from another thread
// the message waits for the window's thread to take it in
// Window_GetMessage, and this returns once it was handled. 0 at once when
// the window is gone or its thread stopped taking messages.
intptr_t Window_SendMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Asks the calling thread's message loop to end with code: Window_GetMessage
// gives false once the posted messages before it were taken.
void Window_PostQuitMessage(int32_t code);

// --- Timer, cursor and keys -----------------------------------------------------------

// Starts (or restarts) the window's timer id: a WM_TIMER with wParam id
// every periodMs milliseconds, given out when nothing else is waiting. False
// for a window that is gone.
bool Window_SetTimer(void* window, uint32_t id, uint32_t periodMs);
bool Window_KillTimer(void* window, uint32_t id);

// Adds 1 (show) or takes 1 (hide) from the cursor's display count and
// gives the new count. The cursor is visible over the reader's windows
// while the count is 0 or more; it starts at 0. Call it from the windows'
// thread.
int32_t Window_ShowCursor(bool show);

// The asynchronous state of a virtual key: bit 15 (0x8000) set while the
// key is down, bit 0 set when it was pressed since the previous query of
// that key (the query clears it). 0 for a key untouched since then. Any
// thread may ask.
uint16_t Window_GetAsyncKeyState(int32_t virtualKey);

// The virtual key that types the character ch: the capital letter's code for
// 'a'-'z' and 'A'-'Z', the digit's for '0'-'9', VK_SPACE for ' '; -1 when no
// key of the keyboard types it.
int32_t Window_KeyOfCharacter(int32_t ch);
