// The window service's shared part: window records, the message queues,
// messages sent across threads, timers, the cursor's display count and the
// asynchronous key state. The backends supply the windows themselves and
// the input (window_core.h).
#include "platform/window_core.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Keeps one lock-guarded record of windows, queues and timers, which the program's threads and the
// backend change and Window_GetMessage turns into messages. On each pass the loop looks at
// messages sent from other threads, then posted ones, the quit, input, paints and due timers, and
// waits in the backend when it finds none. Posting, sending, quitting, input and SetTimer store
// their change under the lock and then wake that wait. Window procedures run with the lock
// released, because they call back into these functions and the lock is not recursive. Key state
// lives outside the lock, in atomics.
struct CoreWindow {
  WindowProcedure procedure = nullptr;
  // The thread that called Window_Create. Window_SendMessage calls the procedure directly on this
  // thread and queues for the loop from any other.
  std::thread::id owner;
  bool visible = false;
  // Set by Window_Show and WindowCore_Invalidate, cleared by Window_DefaultProc when WM_PAINT
  // reaches it. A procedure that handles WM_PAINT must pass it on there, or the loop goes on
  // returning WM_PAINT for this window.
  bool needsPaint = false;
  bool destroying = false;
};

// A message sent from another thread, waiting for the loop to take it.
struct SentMessage {
  WindowMessage message;
  intptr_t result = 0;
  // Guarded by the lock; what the sender waits for. Once it is set and the lock released, the
  // sender may return, so the record must not be touched after that.
  bool done = false;
};

using Clock = std::chrono::steady_clock;

struct Timer {
  void* window;
  uint32_t id;
  uint32_t periodMs;
  // When the next tick falls. The steady clock keeps it unmoved by changes of the system time.
  Clock::time_point due;
};

struct Core {
  std::mutex lock;
  std::condition_variable sentDone;
  // Raised before each handle is made and kept by WindowCore_Reset, so an old handle does not come
  // to mean a newer window.
  uintptr_t serial = 0;
  std::map<void*, CoreWindow> windows;
  std::deque<WindowMessage> posted;
  // Kept apart from posted because posted messages and the quit both go ahead of input.
  std::deque<WindowMessage> input;
  // Points at records on the stacks of waiting senders. An entry leaves the queue before its
  // sender is let go.
  std::deque<SentMessage*> sent;
  // A flag, not a queue entry: two quits before the loop takes one give a single WM_QUIT, with the
  // later code.
  bool quitPosted = false;
  int32_t quitCode = 0;
  // The loop's thread took the quit and asked for no message since.
  bool stopped = false;
  std::vector<Timer> timers;
  int32_t cursorCount = 0;
};

Core& TheCore() {
  static Core* core = new Core;  // never destroyed: used up to the exit
  return *core;
}

// Bit 0: down now; bit 1: pressed since the last query. Outside the lock,
// since the viewer asks for S on every frame.
std::array<std::atomic<uint8_t>, kVirtualKeyCount> g_keys{};

constexpr uint8_t kKeyDown = 1;
constexpr uint8_t kKeyPressed = 2;

// Handles are tokens that point at nothing: a stale or foreign one is
// simply not found.
void* MakeHandle(uintptr_t serial) { return reinterpret_cast<void*>(0x10000 + serial * 16); }

// Handles are 16 apart, so adding 8 never gives another window's handle: the first window is
// 0x10010, its DC 0x10018, the second window 0x10020.
void* DcOf(void* window) { return static_cast<char*>(window) + 8; }

// Lets every thread waiting on a sent message go with 0 (under the lock).
void ReleaseSent(Core& c, void* onlyFor) {
  for (auto it = c.sent.begin(); it != c.sent.end();) {
    if (!onlyFor || (*it)->message.window == onlyFor) {
      (*it)->done = true;
      it = c.sent.erase(it);
    } else {
      ++it;
    }
  }
  // All senders share one condition variable, so all are woken and each checks its own done.
  c.sentDone.notify_all();
}

bool IsKeyMessage(uint32_t m) {
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

// Pads to at least four digits: 0x1F gives "0x001F", 0x12345 gives "0x12345".
std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%04X", v);
  return b;
}

}  // namespace

// --- Windows -------------------------------------------------------------------

void* Window_Create(const char* className, const char* title, WindowProcedure procedure,
                    const WindowOptions& options) {
  if (!procedure) return nullptr;
  Core& c = TheCore();
  void* handle;
  {
    std::lock_guard<std::mutex> g(c.lock);
    handle = MakeHandle(++c.serial);
    CoreWindow w;
    w.procedure = procedure;
    w.owner = std::this_thread::get_id();
    // Recorded before the native window exists, so that calls made with the handle during its
    // creation or from WM_CREATE find it.
    c.windows[handle] = w;
  }
  WindowNative_Log(std::string("Create ") + (className ? className : "") + " \"" +
                   (title ? title : "") + "\" " + (options.fullscreen ? "fullscreen" : "windowed") +
                   " scale " + std::to_string(options.scale));
  // When the backend fails, the procedure has seen no message yet, so the record is simply dropped
  // without WM_DESTROY.
  if (!WindowNative_Create(handle, className ? className : "", title ? title : "", options)) {
    std::lock_guard<std::mutex> g(TheCore().lock);
    c.windows.erase(handle);
    return nullptr;
  }
  // A procedure refuses its window by answering WM_CREATE with -1; it then still gets WM_DESTROY,
  // through Window_Destroy.
  if (procedure(handle, WM_CREATE, 0, 0) == -1) {
    Window_Destroy(handle);
    return nullptr;
  }
  return handle;
}

void Window_Show(void* window) {
  Core& c = TheCore();
  {
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.windows.find(window);
    if (it == c.windows.end()) return;
    it->second.visible = true;
    it->second.needsPaint = true;
  }
  WindowNative_Log("Show");
  WindowNative_Show(window);
}

void Window_SetFocus(void* window) {
  if (!WindowCore_IsWindow(window)) return;
  WindowNative_Log("SetFocus");
  WindowNative_Focus(window);
}

// Paints at once on the calling thread, past the queues, and does nothing for a window that is
// hidden or needs no paint.
void Window_Update(void* window) {
  Core& c = TheCore();
  WindowProcedure procedure;
  {
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.windows.find(window);
    if (it == c.windows.end() || !it->second.visible || !it->second.needsPaint) return;
    // Copied under the lock, since the record may be erased once the lock is released.
    procedure = it->second.procedure;
  }
  WindowNative_Log("Update");
  procedure(window, WM_PAINT, 0, 0);
}

void* Window_GetDC(void* window) {
  if (!WindowCore_IsWindow(window) || !WindowNative_CanDraw(window)) return nullptr;
  WindowNative_Log("GetDC");
  return DcOf(window);
}

bool Window_ReleaseDC(void* window, void* dc) {
  // A DC is only a number derived from the handle, so there is nothing to free, just the pair to
  // check.
  if (!WindowCore_IsWindow(window) || dc != DcOf(window)) return false;
  WindowNative_Log("ReleaseDC");
  return true;
}

void Window_Destroy(void* window) {
  Core& c = TheCore();
  WindowProcedure procedure;
  {
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.windows.find(window);
    if (it == c.windows.end() || it->second.destroying) return;
    // Makes a second call, such as one from the WM_DESTROY handler, return at once. The record
    // itself stays until the handler is done, so the handle still works there.
    it->second.destroying = true;
    procedure = it->second.procedure;
  }
  WindowNative_Log("Destroy");
  procedure(window, WM_DESTROY, 0, 0);
  {
    std::lock_guard<std::mutex> g(c.lock);
    // Posted and input messages for the window may remain queued; Window_GetMessage drops them
    // when it no longer finds the handle.
    c.windows.erase(window);
    std::erase_if(c.timers, [&](const Timer& t) { return t.window == window; });
    // Threads still waiting on a message to this window get 0 now.
    ReleaseSent(c, window);
  }
  WindowNative_Destroy(window);
}

intptr_t Window_DefaultProc(void* window, uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_CLOSE) {
    Window_Destroy(window);
  } else if (message == WM_PAINT) {
    Core& c = TheCore();
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.windows.find(window);
    if (it != c.windows.end()) it->second.needsPaint = false;
  }
  return 0;
}

// --- The loop ----------------------------------------------------------------------

bool Window_GetMessage(WindowMessage* msg) {
  Core& c = TheCore();
  std::unique_lock<std::mutex> g(c.lock);
  // Asking for a message again means sent messages will be taken again, so senders may wait once
  // more.
  c.stopped = false;
  for (;;) {
    // Sent messages are run right here on the loop's thread and are not returned to the caller.
    if (!c.sent.empty()) {
      SentMessage* s = c.sent.front();
      c.sent.pop_front();
      auto it = c.windows.find(s->message.window);
      WindowProcedure procedure = it == c.windows.end() ? nullptr : it->second.procedure;
      g.unlock();
      intptr_t result = procedure ? procedure(s->message.window, s->message.message,
                                              s->message.wParam, s->message.lParam)
                                  : 0;
      g.lock();
      s->result = result;
      s->done = true;
      c.sentDone.notify_all();
      // Starts over from the top, so further sent messages, and whatever the procedure posted,
      // keep their place in the order.
      continue;
    }
    while (!c.posted.empty()) {
      WindowMessage m = c.posted.front();
      c.posted.pop_front();
      if (m.window && !c.windows.count(m.window)) continue;  // its window is gone
      *msg = m;
      return true;
    }
    // Reached only with no posted message left, so everything posted before the quit is still
    // delivered. Input stays queued behind it.
    if (c.quitPosted) {
      c.quitPosted = false;
      // Set under the same hold of the lock that found sent empty: a sender has either been
      // answered already or sees this flag and returns 0, and none waits for a loop that has
      // ended.
      c.stopped = true;
      ReleaseSent(c, nullptr);
      *msg = {nullptr, WM_QUIT, uintptr_t(intptr_t(c.quitCode)), 0};
      g.unlock();
      WindowNative_LoopStopped();
      return false;
    }
    while (!c.input.empty()) {
      WindowMessage m = c.input.front();
      c.input.pop_front();
      if (!c.windows.count(m.window)) continue;
      *msg = m;
      return true;
    }
    // WM_PAINT is made from the flag, not queued, so many invalidations before a paint cost one
    // message. The oldest window needing paint goes first.
    for (auto& [handle, w] : c.windows) {
      if (w.visible && w.needsPaint) {
        *msg = {handle, WM_PAINT, 0, 0};
        return true;
      }
    }
    int32_t timeout = -1;
    if (WindowNative_TimersRunByClock() && !c.timers.empty()) {
      auto now = Clock::now();
      auto first = std::min_element(c.timers.begin(), c.timers.end(),
                                    [](const Timer& a, const Timer& b) { return a.due < b.due; });
      if (first->due <= now) {
        // The next tick counts from now: ticks missed while busy are not
        // made up.
        first->due = now + std::chrono::milliseconds(first->periodMs);
        *msg = {first->window, WM_TIMER, first->id, 0};
        return true;
      }
      // The cast drops fractions, so one is added to keep the wait from ending before the tick is
      // due: 2.7 ms left gives 2, and a wait of 3.
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(first->due - now).count();
      timeout = int32_t(std::clamp<int64_t>(wait + 1, 1, INT32_MAX));
    }
    // Released for the wait, or no other thread could queue anything. The loop relies on a wake
    // that falls between here and the wait to end that wait.
    g.unlock();
    WindowNative_Wait(timeout);
    g.lock();
  }
}

intptr_t Window_DispatchMessage(const WindowMessage* msg) {
  if (!msg || !msg->window) return 0;
  WindowProcedure procedure;
  {
    Core& c = TheCore();
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.windows.find(msg->window);
    // The window may have been destroyed between getting the message and dispatching it.
    if (it == c.windows.end()) return 0;
    procedure = it->second.procedure;
  }
  return procedure(msg->window, msg->message, msg->wParam, msg->lParam);
}

bool Window_PostMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Core& c = TheCore();
  {
    std::lock_guard<std::mutex> g(c.lock);
    if (!c.windows.count(window)) return false;
    c.posted.push_back({window, message, wParam, lParam});
  }
  WindowNative_Wake();
  return true;
}

intptr_t Window_SendMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Core& c = TheCore();
  std::unique_lock<std::mutex> g(c.lock);
  auto it = c.windows.find(window);
  if (it == c.windows.end()) return 0;
  // The owner must not queue and wait: it would be waiting for a loop that it runs itself.
  if (it->second.owner == std::this_thread::get_id()) {
    WindowProcedure procedure = it->second.procedure;
    g.unlock();
    return procedure(window, message, wParam, lParam);
  }
  if (c.stopped) return 0;  // nobody takes messages any more
  // Lives on this stack. That holds because the function does not return until done is set, by the
  // loop or by ReleaseSent.
  SentMessage s{{window, message, wParam, lParam}};
  c.sent.push_back(&s);
  g.unlock();
  WindowNative_Log("Send " + WindowCore_MessageName(message));
  WindowNative_Wake();
  g.lock();
  // The loop may have answered while the lock was released, in which case this returns at once.
  // The condition also covers wakes meant for other senders.
  c.sentDone.wait(g, [&] { return s.done; });
  return s.result;
}

void Window_PostQuitMessage(int32_t code) {
  WindowNative_Log("PostQuit " + std::to_string(code));
  WindowCore_PostQuit(code);
}

// The quit without the log line, which Window_PostQuitMessage adds.
void WindowCore_PostQuit(int32_t code) {
  Core& c = TheCore();
  {
    std::lock_guard<std::mutex> g(c.lock);
    c.quitPosted = true;
    c.quitCode = code;
  }
  WindowNative_Wake();
}

// --- Timer, cursor, keys ----------------------------------------------------------------

bool Window_SetTimer(void* window, uint32_t id, uint32_t periodMs) {
  Core& c = TheCore();
  {
    std::lock_guard<std::mutex> g(c.lock);
    if (!c.windows.count(window)) return false;
    // Setting an id again for the same window replaces its timer and starts the period afresh.
    std::erase_if(c.timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    c.timers.push_back({window, id, periodMs, Clock::now() + std::chrono::milliseconds(periodMs)});
  }
  WindowNative_Log("SetTimer " + std::to_string(id) + " " + std::to_string(periodMs));
  WindowNative_Wake();  // the loop's wait may now have to end sooner
  return true;
}

bool Window_KillTimer(void* window, uint32_t id) {
  Core& c = TheCore();
  size_t removed;
  {
    std::lock_guard<std::mutex> g(c.lock);
    removed =
        std::erase_if(c.timers, [&](const Timer& t) { return t.window == window && t.id == id; });
  }
  if (removed) WindowNative_Log("KillTimer " + std::to_string(id));
  return removed != 0;
}

// Calls are counted, so hides and shows must balance: from 0, two hides give -2, one show gives -1
// and the cursor is still hidden, a second show gives 0 and it is visible.
int32_t Window_ShowCursor(bool show) {
  int32_t count;
  {
    Core& c = TheCore();
    std::lock_guard<std::mutex> g(c.lock);
    count = c.cursorCount += show ? 1 : -1;
  }
  WindowNative_Log(std::string("ShowCursor ") + (show ? "show " : "hide ") + std::to_string(count));
  WindowNative_SetCursorVisible(count >= 0);
  return count;
}

uint16_t Window_GetAsyncKeyState(int32_t virtualKey) {
  if (virtualKey <= 0 || virtualKey >= kVirtualKeyCount) return 0;
  // Reads both bits and clears the pressed bit in one atomic step, so a press arriving meanwhile
  // is not lost. A key held down gives 0x8001, then 0x8000; one tapped between two queries gives
  // 0x0001.
  uint8_t was = g_keys[size_t(virtualKey)].fetch_and(uint8_t(~kKeyPressed));
  return uint16_t(((was & kKeyDown) ? 0x8000 : 0) | ((was & kKeyPressed) ? 1 : 0));
}

// Virtual keys of letters and digits equal their upper-case ASCII codes: 's' is 115 - 97 + 65 =
// 83, 'S'. Other characters except the blank give -1.
int32_t Window_KeyOfCharacter(int32_t ch) {
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
  if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return ch;
  if (ch == ' ') return VK_SPACE;
  return -1;
}

// --- For the backends -----------------------------------------------------------------

void WindowCore_NoteKey(int32_t virtualKey, bool down) {
  if (virtualKey <= 0 || virtualKey >= kVirtualKeyCount) return;
  auto& k = g_keys[size_t(virtualKey)];
  // A release clears only the down bit, so a tap shorter than the time between two queries is
  // still reported.
  if (down)
    k.fetch_or(kKeyDown | kKeyPressed);
  else
    k.fetch_and(uint8_t(~kKeyDown));
}

// Overwrites both bits, unlike WindowCore_NoteKey, which keeps an earlier press.
void WindowCore_SetKeyState(int32_t virtualKey, bool down, bool pressedSinceQuery) {
  if (virtualKey <= 0 || virtualKey >= kVirtualKeyCount) return;
  g_keys[size_t(virtualKey)].store(
      uint8_t((down ? kKeyDown : 0) | (pressedSinceQuery ? kKeyPressed : 0)));
}

void WindowCore_PushInput(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Noted before the message is queued, so a query sees the key even while the loop is busy, and
  // even if the window is gone and the message dropped.
  if (IsKeyMessage(message))
    WindowCore_NoteKey(int32_t(wParam), message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
  Core& c = TheCore();
  {
    std::lock_guard<std::mutex> g(c.lock);
    if (!c.windows.count(window)) return;
    c.input.push_back({window, message, wParam, lParam});
  }
  WindowNative_Wake();
}

void WindowCore_Invalidate(void* window) {
  Core& c = TheCore();
  std::lock_guard<std::mutex> g(c.lock);
  auto it = c.windows.find(window);
  if (it != c.windows.end()) it->second.needsPaint = true;
}

// A copy, so the caller can go through it without the lock while windows come and go.
std::vector<void*> WindowCore_Windows() {
  Core& c = TheCore();
  std::lock_guard<std::mutex> g(c.lock);
  std::vector<void*> list;
  for (const auto& [handle, w] : c.windows) list.push_back(handle);
  // Handles grow with their serial number, so map order is creation order.
  return list;
}

bool WindowCore_IsWindow(void* window) {
  Core& c = TheCore();
  std::lock_guard<std::mutex> g(c.lock);
  return c.windows.count(window) != 0;
}

std::vector<WindowCoreTimer> WindowCore_Timers() {
  Core& c = TheCore();
  std::lock_guard<std::mutex> g(c.lock);
  std::vector<WindowCoreTimer> list;
  for (const Timer& t : c.timers) list.push_back({t.window, t.id, t.periodMs});
  return list;
}

int32_t WindowCore_CursorCount() {
  Core& c = TheCore();
  std::lock_guard<std::mutex> g(c.lock);
  return c.cursorCount;
}

// Drops the records without sending WM_DESTROY or calling the backend.
void WindowCore_Reset() {
  Core& c = TheCore();
  std::lock_guard<std::mutex> g(c.lock);
  c.windows.clear();
  c.posted.clear();
  c.input.clear();
  // Waiting senders return 0 instead of staying blocked on a queue that was emptied.
  ReleaseSent(c, nullptr);
  c.quitPosted = false;
  c.quitCode = 0;
  c.stopped = false;
  c.timers.clear();
  c.cursorCount = 0;
  for (auto& k : g_keys) k.store(0);
}

std::string WindowCore_MessageName(uint32_t message) {
  switch (message) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_QUIT: return "WM_QUIT";
    case WM_CHAR: return "WM_CHAR";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_TIMER: return "WM_TIMER";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    default: return Hex(message);
  }
}
