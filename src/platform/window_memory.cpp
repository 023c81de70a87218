// The scripted window service: the backend half of window_core.h, with
// input from a script instead of a desktop.
#include "platform/window_memory.h"
#include "platform/system_memory.h"
#include "platform/window_core.h"
#include "platform/window_service.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// Plays queued input to the window core in place of a desktop. The WindowMemory_ calls append
// messages, waits and actions to one script, and WindowNative_Wait, called from the core's loop,
// works on the front item alone and then returns. A message goes on through WindowCore_PushInput,
// an action runs on the spot, and a wait stays in front until its condition holds. One mutex
// guards the shared state; it is released around callbacks and calls into the core, since those
// may come back into functions here that lock it.
struct ScriptItem {
  enum Kind { kMessage, kWait, kAction };
  explicit ScriptItem(Kind k) : kind(k) {}
  // Decides which fields count: message, wParam and lParam for kMessage, until, waiting and since
  // for kWait, action for kAction. The rest keep their defaults.
  Kind kind;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  std::function<bool()> until;
  std::function<void()> action;
  bool waiting = false;  // a wait already looked at, since `since`
  Clock::time_point since;
};

constexpr uint32_t kDefaultStallMs = 20000;

// Every field is read and written under lock, which is not recursive. failNextCreate clears itself
// after one failure, while failGetDC holds until it is set back.
struct MemoryWindows {
  std::mutex lock;
  std::condition_variable wake;
  bool woken = false;
  std::deque<ScriptItem> script;
  uint32_t stallMs = kDefaultStallMs;
  bool stalled = false;
  bool failNextCreate = false;
  bool failGetDC = false;
  bool cursorVisible = true;
  std::vector<std::string> calls;
};

MemoryWindows& Mem() {
  static MemoryWindows* m = new MemoryWindows;  // never destroyed: used up to the exit
  return *m;
}

void Push(ScriptItem item) {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().script.push_back(std::move(item));
}

void PushMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  ScriptItem item(ScriptItem::kMessage);
  item.message = message;
  item.wParam = wParam;
  item.lParam = lParam;
  Push(std::move(item));
}

// Gives up on a run that does not move: the script goes and the loop quits.
void Stall(std::unique_lock<std::mutex>& g) {
  Mem().stalled = true;
  Mem().script.clear();
  Mem().calls.push_back("Stalled");
  // WindowNative_Log takes the same mutex, so the quit must be posted with it released. It is
  // taken again because the callers go on using g as locked.
  g.unlock();
  WindowCore_PostQuit(-1);
  g.lock();
}

}  // namespace

// --- The backend half ----------------------------------------------------------------

bool WindowNative_Create(void*, const char*, const char*, const WindowOptions&) {
  std::lock_guard<std::mutex> g(Mem().lock);
  if (!Mem().failNextCreate) return true;
  Mem().failNextCreate = false;
  Mem().calls.push_back("Create failed");
  return false;
}

bool WindowNative_CanDraw(void*) {
  std::lock_guard<std::mutex> g(Mem().lock);
  return !Mem().failGetDC;
}

void WindowNative_Destroy(void*) {}
void WindowNative_Show(void*) {}
void WindowNative_Focus(void*) {}

void WindowNative_SetCursorVisible(bool visible) {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().cursorVisible = visible;
}

bool WindowNative_TimersRunByClock() { return false; }

void WindowNative_Log(const std::string& line) {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().calls.push_back(line);
}

void WindowNative_Wake() {
  std::lock_guard<std::mutex> g(Mem().lock);
  // The flag outlasts the notify: a wake given while nobody waits makes the next WindowNative_Wait
  // return at once. Several wakes before that count as one.
  Mem().woken = true;
  Mem().wake.notify_all();
}

void WindowNative_LoopStopped() {}

// Hands out at most one script item, then returns so that the core looks at
// its queues again; a wait that has not ended returns after a millisecond.
// The process ended on another thread (a fatal error on the viewer's):
// the loop ends it here too, as a real exit ends the main thread.
static void EndIfProcessEnded() {
  int code;
  if (SysMemory_ProcessEnded(&code)) throw SysProcessExit{code};
}

void WindowNative_Wait(int32_t) {
  EndIfProcessEnded();
  MemoryWindows& m = Mem();
  std::unique_lock<std::mutex> g(m.lock);
  // A wake comes before the script, so the core sees to what it was woken for before the next item
  // is handed out.
  if (m.woken) {
    m.woken = false;
    return;
  }
  if (m.script.empty()) {
    // In short slices, so that the end of the process on another thread is
    // seen at once.
    auto deadline = Clock::now() + std::chrono::milliseconds(m.stallMs);
    // Push does not notify, so an item added by another thread is noticed when a slice ends,
    // within about 5 ms. The deadline is fixed on entry and checked only after a slice: with a
    // timeout of 0 the stall comes after the first 5 ms.
    while (!m.wake.wait_for(g, std::chrono::milliseconds(5),
                            [&] { return m.woken || !m.script.empty(); })) {
      g.unlock();
      EndIfProcessEnded();
      g.lock();
      if (Clock::now() >= deadline) {
        Stall(g);
        break;
      }
    }
    // An item that arrived meanwhile stays in the script for the next call.
    m.woken = false;
    return;
  }
  ScriptItem& head = m.script.front();
  switch (head.kind) {
    case ScriptItem::kMessage: {
      // Moved out before the pop, which ends the life of what head refers to.
      ScriptItem item = std::move(head);
      m.script.pop_front();
      g.unlock();
      std::vector<void*> windows = WindowCore_Windows();
      // With no live window the message is dropped, though its item is used up.
      if (!windows.empty())
        WindowCore_PushInput(windows.front(), item.message, item.wParam, item.lParam);
      return;
    }
    case ScriptItem::kAction: {
      std::function<void()> action = std::move(head.action);
      m.script.pop_front();
      // Released so that the action can itself push items or use the other controls, which lock.
      g.unlock();
      action();
      return;
    }
    case ScriptItem::kWait: {
      // The stall time runs from the first look, not from the push, so time spent on earlier items
      // does not count against this wait.
      if (!head.waiting) {
        head.waiting = true;
        head.since = Clock::now();
      }
      // Copied, not moved, because the condition is asked again on later calls. Both copies are
      // made before the unlock, as head may be gone once the script can change.
      std::function<bool()> until = head.until;
      Clock::time_point since = head.since;
      g.unlock();
      bool done = until();
      g.lock();
      if (done) {
        // The script may have been emptied while the condition ran unlocked.
        if (!m.script.empty()) m.script.pop_front();
        return;
      }
      if (Clock::now() - since > std::chrono::milliseconds(m.stallMs)) {
        Stall(g);
        return;
      }
      m.wake.wait_for(g, std::chrono::milliseconds(1), [&] { return m.woken; });
      // Clears a wake that ended this pause; left set, it would make the next call return without
      // looking at the condition.
      m.woken = false;
      return;
    }
  }
}

// --- Controls ---------------------------------------------------------------------------

void WindowMemory_Reset() {
  // Comes before the lock, because the core may call back into functions that take it, and before
  // the clearing, so that whatever those calls record is wiped too.
  WindowCore_Reset();
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().woken = false;
  Mem().script.clear();
  Mem().stallMs = kDefaultStallMs;
  Mem().stalled = false;
  Mem().failNextCreate = false;
  Mem().failGetDC = false;
  Mem().cursorVisible = true;
  Mem().calls.clear();
}

void WindowMemory_PushMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  PushMessage(message, wParam, lParam);
}

void WindowMemory_PushMouseMove(int32_t x, int32_t y, uint32_t buttons) {
  PushMessage(WM_MOUSEMOVE, buttons, Window_MakeLParam(x, y));
}

void WindowMemory_PushClick(int32_t x, int32_t y, uint32_t modifiers) {
  // Two items, handed out by two calls of WindowNative_Wait. With modifiers 4 the press carries 5
  // and the release 4, the button's own bit being gone by then.
  PushMessage(WM_LBUTTONDOWN, 1u | modifiers, Window_MakeLParam(x, y));
  PushMessage(WM_LBUTTONUP, modifiers, Window_MakeLParam(x, y));
}

void WindowMemory_PushRightClick(int32_t x, int32_t y, uint32_t modifiers) {
  PushMessage(WM_RBUTTONDOWN, 2u | modifiers, Window_MakeLParam(x, y));
  PushMessage(WM_RBUTTONUP, modifiers, Window_MakeLParam(x, y));
}

void WindowMemory_PushKey(int32_t virtualKey) {
  WindowMemory_PushKeyDown(virtualKey);
  WindowMemory_PushKeyUp(virtualKey);
}

namespace {
// Alt and F10 are the system's keys, as the real service gives them.
bool IsSystemKey(int32_t virtualKey) { return virtualKey == VK_MENU || virtualKey == VK_F10; }
}  // namespace

void WindowMemory_PushKeyDown(int32_t virtualKey) {
  PushMessage(IsSystemKey(virtualKey) ? WM_SYSKEYDOWN : WM_KEYDOWN, uintptr_t(virtualKey), 1);
}

void WindowMemory_PushKeyUp(int32_t virtualKey) {
  // Repeat count 1 with bits 30 (was down) and 31 (is being released) set: 0xC0000001 where
  // intptr_t has 64 bits.
  PushMessage(IsSystemKey(virtualKey) ? WM_SYSKEYUP : WM_KEYUP, uintptr_t(virtualKey),
              intptr_t(1) | intptr_t(3) << 30);
}

void WindowMemory_PushChar(uint32_t character) { PushMessage(WM_CHAR, character, 1); }

void WindowMemory_PushTyping(const std::u32string& text) {
  for (char32_t c : text) {
    // The key lookup is asked only about ASCII. An "a" gives three items, key 0x41 down, character
    // 0x61 and key 0x41 up; U+00E9 gives its WM_CHAR alone.
    int32_t key = c < 0x80 ? Window_KeyOfCharacter(int32_t(c)) : -1;
    if (key > 0) WindowMemory_PushKeyDown(key);
    WindowMemory_PushChar(uint32_t(c));
    if (key > 0) WindowMemory_PushKeyUp(key);
  }
}

void WindowMemory_PushSystemClose() { PushMessage(WM_CLOSE, 0, 0); }

void WindowMemory_PushTimerTick(uint32_t id) { PushMessage(WM_TIMER, id, 0); }

// until must be callable and what it captures must live until the wait ends, since it may be asked
// many times. It runs without the lock, so it may use the controls here.
void WindowMemory_PushWaitUntil(std::function<bool()> until) {
  ScriptItem item(ScriptItem::kWait);
  item.until = std::move(until);
  Push(std::move(item));
}

void WindowMemory_PushAction(std::function<void()> fn) {
  ScriptItem item(ScriptItem::kAction);
  item.action = std::move(fn);
  Push(std::move(item));
}

size_t WindowMemory_ScriptLeft() {
  std::lock_guard<std::mutex> g(Mem().lock);
  // A wait still being looked at counts, but a message or action is taken off before it is
  // delivered: inside the last action this gives 0.
  return Mem().script.size();
}

void WindowMemory_SetStallTimeout(uint32_t ms) {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().stallMs = ms;
}

bool WindowMemory_Stalled() {
  std::lock_guard<std::mutex> g(Mem().lock);
  return Mem().stalled;
}

void WindowMemory_FailNextCreate() {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().failNextCreate = true;
}

void WindowMemory_FailGetDC(bool fail) {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().failGetDC = fail;
}

void WindowMemory_SetKeyState(int32_t virtualKey, bool down, bool pressedSinceQuery) {
  WindowCore_SetKeyState(virtualKey, down, pressedSinceQuery);
}

int32_t WindowMemory_CursorCount() { return WindowCore_CursorCount(); }

bool WindowMemory_CursorVisible() {
  std::lock_guard<std::mutex> g(Mem().lock);
  return Mem().cursorVisible;
}

std::vector<WindowMemoryTimer> WindowMemory_Timers() {
  std::vector<WindowMemoryTimer> list;
  // The window is left out, so timers of different windows are not told apart.
  for (const WindowCoreTimer& t : WindowCore_Timers()) list.push_back({t.id, t.periodMs});
  return list;
}

std::vector<std::string> WindowMemory_Calls() {
  std::lock_guard<std::mutex> g(Mem().lock);
  // A copy made under the lock, so the caller can walk it while other threads go on logging.
  return Mem().calls;
}

void WindowMemory_ClearCalls() {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().calls.clear();
}

void* WindowMemory_Window() {
  std::vector<void*> windows = WindowCore_Windows();
  return windows.empty() ? nullptr : windows.front();
}
