// The scripted window service: the message loop, the default handling of
// close and destroy, messages sent from another thread, timers, the cursor
// count and the asynchronous key state, as the reader's window procedure
// and viewer thread use them.
#include "platform/window_memory.h"
#include "base/input.h"
#include "platform/window_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the scripted window service through a real window procedure and compares what arrives with
// what was scripted. A test typically creates a window on RecordingProc, queues input with the
// WindowMemory_Push calls, and pumps with RunLoop until the quit. RecordingProc appends a Seen
// record, with the handling thread, to g_seen, then lets g_extra step in before the default
// handling. g_seenLock guards the records; g_extra has no lock, so tests set it before they start
// a second thread. The fixture empties this shared state and resets the service around each test.
struct Seen {
  void* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  std::thread::id thread;
};

std::mutex g_seenLock;
std::vector<Seen> g_seen;
// What the procedure does beyond recording, per test.
std::function<intptr_t(void*, uint32_t, uintptr_t, intptr_t)> g_extra;

intptr_t RecordingProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  {
    // Held for the append and no longer: g_extra and the default handling can lead back into this
    // procedure, and a std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> g(g_seenLock);
    g_seen.push_back({window, message, wParam, lParam, std::this_thread::get_id()});
  }
  if (g_extra) {
    // A nonzero answer from g_extra is final and skips both the quit on WM_DESTROY and the default
    // handling. Zero means "carry on", so a test that just watches messages returns 0.
    intptr_t r = g_extra(window, message, wParam, lParam);
    if (r != 0) return r;
  }
  // As the reader's procedure: destroy posts the quit, everything then goes
  // to the default handling.
  if (message == WM_DESTROY) Window_PostQuitMessage(0);
  // For WM_CLOSE the default handling destroys the window, which brings WM_DESTROY back here; that
  // posts the quit, and the quit ends RunLoop.
  return Window_DefaultProc(window, message, wParam, lParam);
}

// Copies the message numbers out under the lock, so callers compare without holding it. A caller
// that already holds g_seenLock must not call this.
std::vector<uint32_t> SeenMessages() {
  std::lock_guard<std::mutex> g(g_seenLock);
  std::vector<uint32_t> m;
  for (const Seen& s : g_seen) m.push_back(s.message);
  return m;
}

// Runs the loop until the quit; gives the quit's code.
int32_t RunLoop() {
  WindowMessage msg;
  while (Window_GetMessage(&msg)) Window_DispatchMessage(&msg);
  // The quit's code travels in wParam, which is unsigned; going through intptr_t brings a negative
  // code back intact, such as the -1 of a stalled run.
  return int32_t(intptr_t(msg.wParam));
}

class WindowMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowMemory_Reset();
    std::lock_guard<std::mutex> g(g_seenLock);
    g_seen.clear();
    g_extra = nullptr;
  }
  // Drops g_extra before the reset: many of its lambdas capture the test's locals by reference,
  // and those are gone by now.
  void TearDown() override {
    g_extra = nullptr;
    WindowMemory_Reset();
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void; a failed create is
  // reported and the test runs on. On success WM_CREATE is already recorded, so what the loop
  // hands out starts at g_seen[1].
  void* Create() {
    void* w = Window_Create("Tavrik", "Tavrik", RecordingProc, WindowOptions{});
    EXPECT_NE(w, nullptr);
    return w;
  }
};

TEST_F(WindowMemoryTest, CreateSendsCreateBeforeReturningAndTheTimerSetThereIsKept) {
  // The lambda uses the handle it is passed, since Window_Create has not returned yet when
  // WM_CREATE arrives.
  g_extra = [](void* w, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
    if (m == WM_CREATE) Window_SetTimer(w, 1638, 1000);
    return 0;
  };
  void* w = Create();
  EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{WM_CREATE}));
  EXPECT_EQ(g_seen[0].window, w);
  auto timers = WindowMemory_Timers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].id, 1638u);
  EXPECT_EQ(timers[0].periodMs, 1000u);
  // The create is logged ahead of the timer although the timer is set while Window_Create is still
  // running, so the entry has to be written before WM_CREATE is sent.
  EXPECT_EQ(WindowMemory_Calls(),
            (std::vector<std::string>{"Create Tavrik \"Tavrik\" fullscreen scale 0",
                                      "SetTimer 1638 1000"}));
}

TEST_F(WindowMemoryTest, ACreateThatFailsOrIsRefusedGivesNoWindow) {
  // Fails one create before the procedure hears of it. The second create below does reach
  // WM_CREATE, so the failure does not stick.
  WindowMemory_FailNextCreate();
  EXPECT_EQ(Window_Create("Tavrik", "Tavrik", RecordingProc, WindowOptions{}), nullptr);
  EXPECT_TRUE(SeenMessages().empty());

  // Answering WM_CREATE with -1 refuses the window. WM_DESTROY still follows, so a procedure gets
  // the chance to undo what it set up.
  g_extra = [](void*, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
    return m == WM_CREATE ? -1 : 0;
  };
  EXPECT_EQ(Window_Create("Tavrik", "Tavrik", RecordingProc, WindowOptions{}), nullptr);
  EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{WM_CREATE, WM_DESTROY}));
  EXPECT_EQ(WindowMemory_Window(), nullptr);
}

TEST_F(WindowMemoryTest, ScriptedMouseAndKeysArriveInOrderWithFrameCoordinatesAndFlags) {
  void* w = Create();
  WindowMemory_PushMouseMove(639, 479, MK_SHIFT);
  WindowMemory_PushClick(100, 200);
  WindowMemory_PushRightClick(5, 6, MK_CONTROL);
  WindowMemory_PushKey(VK_F5);
  WindowMemory_PushSystemClose();
  EXPECT_EQ(RunLoop(), 0);

  struct Want {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  // Mouse positions pack y into the high word and x into the low: (100, 200) gives 200 << 16 | 100
  // = 13107300. A button's own flag is set on its down message and gone on its up, while
  // MK_CONTROL stays on both. The key-up's lParam has repeat count 1 plus bits 30 and 31, the key
  // was down and is now released; the cast to intptr_t comes first because 3 << 30 does not fit an
  // int.
  const Want want[] = {
      {WM_CREATE, 0, 0},
      {WM_MOUSEMOVE, MK_SHIFT, 479 << 16 | 639},
      {WM_LBUTTONDOWN, MK_LBUTTON, 200 << 16 | 100},
      {WM_LBUTTONUP, 0, 200 << 16 | 100},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, 6 << 16 | 5},
      {WM_RBUTTONUP, MK_CONTROL, 6 << 16 | 5},
      {WM_KEYDOWN, uintptr_t(VK_F5), 1},
      {WM_KEYUP, uintptr_t(VK_F5), intptr_t(1) | intptr_t(3) << 30},
      {WM_CLOSE, 0, 0},
      {WM_DESTROY, 0, 0},
  };
  std::lock_guard<std::mutex> g(g_seenLock);
  // An ASSERT, since the loop below indexes g_seen by the size of the expected table.
  ASSERT_EQ(g_seen.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_seen[i].window, w);
    EXPECT_EQ(g_seen[i].message, want[i].message);
    EXPECT_EQ(g_seen[i].wParam, want[i].wParam);
    EXPECT_EQ(g_seen[i].lParam, want[i].lParam);
  }
}

TEST_F(WindowMemoryTest, CloseDestroysTheWindowAndScriptAfterTheQuitIsNotHandedOut) {
  void* w = Create();
  WindowMemory_PushSystemClose();
  WindowMemory_PushKey('A');
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(WindowMemory_Window(), nullptr);
  // One pushed key is two script steps, down and up. Both are left because the quit that follows
  // the close is taken ahead of them.
  EXPECT_EQ(WindowMemory_ScriptLeft(), 2u);
  // A gone window refuses everything.
  EXPECT_FALSE(Window_PostMessage(w, WM_CLOSE, 0, 0));
  EXPECT_FALSE(Window_SetTimer(w, 1, 10));
  EXPECT_EQ(Window_GetDC(w), nullptr);
  EXPECT_EQ(Window_SendMessage(w, WM_CLOSE, 0, 0), 0);
}

TEST_F(WindowMemoryTest, AMessageSentFromAnotherThreadIsHandledOnTheLoopsThreadBeforeItReturns) {
  void* w = Create();
  // Any value other than 0 would do for the answer; 42 shows that the procedure's own result
  // travels back to the sending thread.
  g_extra = [](void*, uint32_t m, uintptr_t, intptr_t) -> intptr_t { return m == 0x8001 ? 42 : 0; };
  std::atomic<bool> viewerDone{false};
  std::thread viewer([&] {
    EXPECT_EQ(Window_SendMessage(w, 0x8001, 7, 9), 42);
    // The close the viewer sends at its end: handled, window gone, loop over.
    EXPECT_EQ(Window_SendMessage(w, WM_CLOSE, 0, 0), 0);
    viewerDone = true;
  });
  // The sends in the viewer thread wait for this loop to handle them, so it has to run before the
  // join; joining first would leave both threads waiting.
  EXPECT_EQ(RunLoop(), 0);
  viewer.join();
  EXPECT_TRUE(viewerDone);
  std::lock_guard<std::mutex> g(g_seenLock);
  ASSERT_EQ(g_seen.size(), 4u);  // create, 0x8001, close, destroy
  EXPECT_EQ(g_seen[1].message, 0x8001u);
  EXPECT_EQ(g_seen[1].wParam, 7u);
  EXPECT_EQ(g_seen[1].lParam, 9);
  // Includes the messages the viewer sent: the procedure runs on the thread that pumps, not on the
  // sender's.
  for (const Seen& s : g_seen) EXPECT_EQ(s.thread, std::this_thread::get_id());
  auto calls = WindowMemory_Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Send WM_CLOSE"), calls.end());
}

TEST_F(WindowMemoryTest, ASendAfterTheLoopTookTheQuitReturnsAtOnce) {
  // The system closes the window while the viewer still runs: the viewer's
  // own close, sent later, must not wait for a loop that has ended.
  Create();
  g_extra = [](void* w, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
    // A procedure that quits without destroying, so the window outlives
    // the loop.
    if (m == WM_CLOSE) {
      Window_PostQuitMessage(3);
      return 1;
    }
    (void)w;
    return 0;
  };
  WindowMemory_PushSystemClose();
  EXPECT_EQ(RunLoop(), 3);
  // A window that is still there after the quit is the point of the setup; with a destroyed one
  // the send would be refused for another reason.
  void* w = WindowMemory_Window();
  ASSERT_NE(w, nullptr);
  // The async policy forces a second thread. A deferred task would not start until get(), and
  // wait_for would report it as deferred.
  auto late = std::async(std::launch::async, [&] { return Window_SendMessage(w, WM_CLOSE, 0, 0); });
  EXPECT_EQ(late.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The procedure would answer this close with 1, so 0 shows that the message was not handed to
  // it.
  EXPECT_EQ(late.get(), 0);
}

TEST_F(WindowMemoryTest, AWaitHoldsTheScriptWhileSentMessagesAreStillHandled) {
  void* w = Create();
  std::atomic<int> frames{0};
  // The viewer raises frames after each send returns, so the third handled message opens the wait
  // and lets the click through. The counter is atomic because both threads touch it.
  WindowMemory_PushWaitUntil([&] { return frames.load() >= 3; });
  WindowMemory_PushClick(10, 10);
  std::atomic<bool> clicked{false};
  g_extra = [&](void*, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
    if (m == WM_LBUTTONUP) clicked = true;
    return 0;
  };
  std::thread viewer([&] {
    for (int i = 0; i < 3; i++) {
      Window_SendMessage(w, 0x8002, uintptr_t(i), 0);  // handled during the wait
      frames++;
    }
    while (!clicked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Window_SendMessage(w, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(RunLoop(), 0);
  viewer.join();
  EXPECT_FALSE(WindowMemory_Stalled());
  std::vector<uint32_t> seen = SeenMessages();
  // Skips WM_CREATE and takes the next five records: three sent messages, then the click's down
  // and up. The close and destroy after them are left out.
  std::vector<uint32_t> sentThenClick(seen.begin() + 1, seen.begin() + 6);
  EXPECT_EQ(sentThenClick,
            (std::vector<uint32_t>{0x8002, 0x8002, 0x8002, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(WindowMemoryTest, ActionsRunOnTheLoopsThreadInScriptOrder) {
  Create();
  std::vector<std::string> order;
  std::thread::id actionThread;
  WindowMemory_PushKey('A');
  WindowMemory_PushAction([&] {
    order.push_back("action");
    actionThread = std::this_thread::get_id();
  });
  WindowMemory_PushSystemClose();
  // Setting this after the pushes is early enough, because scripted steps run when RunLoop pumps
  // them, not when they are queued.
  g_extra = [&](void*, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
    if (m == WM_KEYUP) order.push_back("keyup");
    if (m == WM_CLOSE) order.push_back("close");
    return 0;
  };
  RunLoop();
  EXPECT_EQ(order, (std::vector<std::string>{"keyup", "action", "close"}));
  EXPECT_EQ(actionThread, std::this_thread::get_id());
}

TEST_F(WindowMemoryTest, ARunThatStopsMovingEndsThroughTheStallGuard) {
  Create();
  WindowMemory_SetStallTimeout(50);
  WindowMemory_PushWaitUntil([] { return false; });
  WindowMemory_PushKey('A');
  // The wait can never be met, so the guard ends the loop with -1. It also drops the rest of the
  // script, unlike an ordinary quit, which leaves unread steps in place.
  EXPECT_EQ(RunLoop(), -1);
  EXPECT_TRUE(WindowMemory_Stalled());
  EXPECT_EQ(WindowMemory_ScriptLeft(), 0u);

  // An empty script with nobody sending anything stalls too.
  WindowMemory_Reset();
  Create();
  WindowMemory_SetStallTimeout(50);
  EXPECT_EQ(RunLoop(), -1);
  EXPECT_TRUE(WindowMemory_Stalled());
}

TEST_F(WindowMemoryTest, ShowThenUpdateGivesTheFirstPaintAtOnceAndTheDefaultHandlingEndsIt) {
  void* w = Create();
  Window_Update(w);  // hidden: nothing to paint
  EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{WM_CREATE}));
  Window_Show(w);
  // Delivers WM_PAINT directly, with no loop running. Showing the window makes the paint due, and
  // the default handling marks it done, so the next update finds nothing to paint.
  Window_Update(w);
  EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{WM_CREATE, WM_PAINT}));
  Window_Update(w);  // painted: no second one
  EXPECT_EQ(SeenMessages().size(), 2u);
  void* dc = Window_GetDC(w);
  EXPECT_NE(dc, nullptr);
  EXPECT_NE(dc, w);
  EXPECT_TRUE(Window_ReleaseDC(w, dc));
  // The window's own handle is not a device context, so releasing it is refused.
  EXPECT_FALSE(Window_ReleaseDC(w, w));
  WindowMemory_FailGetDC(true);  // for the first paint's "HDC == NULL"
  EXPECT_EQ(Window_GetDC(w), nullptr);
}

TEST_F(WindowMemoryTest, AProcedureThatNeverPassesThePaintOnGetsItAgain) {
  void* w = Create();
  int paints = 0;
  g_extra = [&](void* win, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
    if (m != WM_PAINT) return 0;
    // Two paints are swallowed by the return 1 and come back. The third goes to the default
    // handling, which ends it, and the destroy then brings the quit that lets RunLoop return.
    if (++paints == 3) {
      Window_DefaultProc(win, m, 0, 0);
      Window_Destroy(win);
    }
    return 1;  // skips the default handling
  };
  Window_Show(w);
  RunLoop();
  EXPECT_EQ(paints, 3);
}

TEST_F(WindowMemoryTest, TimerTicksAreScriptedAndAKilledTimerIsGone) {
  void* w = Create();
  EXPECT_TRUE(Window_SetTimer(w, 1638, 1000));
  EXPECT_TRUE(Window_SetTimer(w, 1638, 500));  // restarted, not doubled
  ASSERT_EQ(WindowMemory_Timers().size(), 1u);
  EXPECT_EQ(WindowMemory_Timers()[0].periodMs, 500u);
  // The tick comes from the script and not from the clock, so the 500 ms period does not have to
  // pass.
  WindowMemory_PushTimerTick(1638);
  WindowMemory_PushSystemClose();
  RunLoop();
  {
    // The inner block releases the lock before Create below, whose WM_CREATE makes RecordingProc
    // take the same mutex on this thread.
    std::lock_guard<std::mutex> g(g_seenLock);
    ASSERT_GE(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].message, WM_TIMER);
    EXPECT_EQ(g_seen[1].wParam, 1638u);
  }
  EXPECT_TRUE(WindowMemory_Timers().empty());  // gone with the window

  void* again = Create();
  Window_SetTimer(again, 7, 10);
  EXPECT_TRUE(Window_KillTimer(again, 7));
  EXPECT_FALSE(Window_KillTimer(again, 7));
  EXPECT_TRUE(WindowMemory_Timers().empty());
}

TEST_F(WindowMemoryTest, TheCursorIsVisibleWhileItsCountIsZeroOrMore) {
  // Start-up hides until negative; the viewer's show request shows until 0
  // or more, whatever the count was.
  int32_t count;
  // The count can be learned only by changing it, hence do loops. From 0 one hide gives -1 and
  // ends this one; after the steps to -2 and back to -1, one show gives 0 and ends the other.
  do count = Window_ShowCursor(false);
  while (count >= 0);
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(WindowMemory_CursorVisible());
  EXPECT_EQ(Window_ShowCursor(false), -2);
  EXPECT_EQ(Window_ShowCursor(true), -1);
  EXPECT_FALSE(WindowMemory_CursorVisible());
  do count = Window_ShowCursor(true);
  while (count < 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(WindowMemory_CursorVisible());
  EXPECT_EQ(WindowMemory_CursorCount(), 0);
}

TEST_F(WindowMemoryTest, TheKeyStateSaysDownOrPressedSinceTheLastQuery) {
  void* w = Create();
  uint16_t duringKeyDown = 0;
  g_extra = [&](void*, uint32_t m, uintptr_t wp, intptr_t) -> intptr_t {
    // The key's own key-down finds it down, as the X key's quit relies on.
    if (m == WM_KEYDOWN && wp == 'X') duringKeyDown = Window_GetAsyncKeyState('X');
    return 0;
  };
  WindowMemory_PushKey('X');
  WindowMemory_PushSystemClose();
  RunLoop();
  EXPECT_EQ(duringKeyDown, 0x8001);
  EXPECT_EQ(Window_GetAsyncKeyState('X'), 0);  // released, and the press was reported
  (void)w;

  // Pressed and released before anyone asked: reported once.
  WindowMemory_SetKeyState('S', false, true);
  EXPECT_EQ(Window_GetAsyncKeyState('S'), 1);
  EXPECT_EQ(Window_GetAsyncKeyState('S'), 0);
  // Held: down on every query, the press reported on the first only.
  WindowMemory_SetKeyState('S', true, true);
  EXPECT_EQ(Window_GetAsyncKeyState('S'), 0x8001);
  EXPECT_EQ(Window_GetAsyncKeyState('S'), 0x8000);
  // Codes outside 1..255 are nobody's key.
  EXPECT_EQ(Window_GetAsyncKeyState(0), 0);
  EXPECT_EQ(Window_GetAsyncKeyState(256), 0);
  EXPECT_EQ(Window_GetAsyncKeyState(-5), 0);
}

TEST_F(WindowMemoryTest, TheKeyOfACharacterIsItsCapitalLetter) {
  // Key codes for letters and digits equal the ASCII codes of the capitals and digits, so lower
  // case folds up and '7' stays as it is. Characters without such a key, like a control code or
  // 0xE9, give -1.
  EXPECT_EQ(Window_KeyOfCharacter('x'), 'X');
  EXPECT_EQ(Window_KeyOfCharacter('X'), 'X');
  EXPECT_EQ(Window_KeyOfCharacter('s'), 'S');
  EXPECT_EQ(Window_KeyOfCharacter('7'), '7');
  EXPECT_EQ(Window_KeyOfCharacter(' '), VK_SPACE);
  EXPECT_EQ(Window_KeyOfCharacter('\x01'), -1);
  EXPECT_EQ(Window_KeyOfCharacter(0xE9), -1);
}

TEST_F(WindowMemoryTest, PostedMessagesComeBeforeScriptedInputAndBeforeTheQuit) {
  void* w = Create();
  WindowMemory_PushKey('A');
  EXPECT_TRUE(Window_PostMessage(w, 0x8003, 0, 0));
  g_extra = [&](void* win, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
    if (m == 0x8003) {
      // Posted while 0x8003 is being handled, yet still delivered before the quit. The key pushed
      // at the start comes after both and stays in the script as two steps.
      Window_PostMessage(win, 0x8004, 0, 0);
      Window_PostQuitMessage(5);
    }
    return 0;
  };
  EXPECT_EQ(RunLoop(), 5);
  EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{WM_CREATE, 0x8003, 0x8004}));
  EXPECT_EQ(WindowMemory_ScriptLeft(), 2u);
}

TEST_F(WindowMemoryTest, AForeignHandleIsRefused) {
  int notAWindow = 0;
  // A valid, non-null address that the service did not hand out, so the refusals cannot come from
  // a null check alone.
  void* fake = &notAWindow;
  Window_Show(fake);
  Window_Destroy(fake);
  EXPECT_FALSE(Window_PostMessage(fake, WM_CLOSE, 0, 0));
  EXPECT_EQ(Window_SendMessage(fake, WM_CLOSE, 0, 0), 0);
  WindowMessage msg{fake, WM_CLOSE, 0, 0};
  EXPECT_EQ(Window_DispatchMessage(&msg), 0);
  // Refused calls leave no entry in the log; for Show and Destroy, which give no result to check
  // here, this is the evidence.
  EXPECT_TRUE(WindowMemory_Calls().empty());
}

}  // namespace
