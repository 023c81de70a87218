// Reading with the whole reader headless, on a small magazine of long pages
// and the virtual clock: a click on LINE, PAGE or an edge acts once, a held
// one goes by the clock at 60 and at 1,000 frames a second, the wheel and
// the reading keys, S once a press with its notice on the screen, the cover
// and the closing cut short by a press, and a press that does not.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/input.h"
#include "base/notice.h"
#include "document/document_links.h"
#include "platform/bass_memory.h"
#include "platform/dialog_memory.h"
#include "platform/display_memory.h"
#include "platform/system_memory.h"
#include "platform/window_memory.h"
#include "platform/window_service.h"
#include "reader/reader_run.h"
#include "shell/display.h"
#include "shell/held_press.h"
#include "shell/panel.h"
#include "shell/viewer.h"

namespace {

// The menu: kRows rows of plain text, far longer than the screen.
constexpr int32_t kRows = 150;
constexpr int32_t kLineCount = kRows + 2;  // the two line feeds the parser appends
// Where the pointer rests and clicks without touching a link or a button.
constexpr int32_t kRestX = 600, kRestY = 300;
// Sleeps of a run besides the cover's and the closing's: the first paint's
// 500 ms and the 1000 ms before the display opens.
constexpr uint64_t kStartSleeps = 1500;

// The last volume set.
std::string LastVolume() {
  std::string last;
  for (const std::string& call : BassMemory_Calls())
    if (call.rfind("BASS_SetVolume(", 0) == 0) last = call;
  return last;
}

// The volumes below 100 set: the closing's fade (the music's start sets 100).
int FadeSteps() {
  int n = 0;
  for (const std::string& call : BassMemory_Calls())
    n += call.rfind("BASS_SetVolume(", 0) == 0 && call != "BASS_SetVolume(100)";
  return n;
}

std::vector<ResPackEntry> LongMenu() {
  std::string menu;
  for (int32_t i = 0; i < kRows; i++) menu += "row " + std::to_string(i) + "\r\n";
  return {{"ARTS/menu.TK2", Bytes(menu)}};
}

// The row the page in frame is shown from, read off the scroll indicator:
// the strip's pixel at column o of its first row is o + 1, and it is copied
// from column o to screen x 13 at y 6. -1 when no row gives that offset.
int32_t TopRowOf(const std::vector<uint16_t>& frame) {
  if (frame.size() != 640u * 480u) return -1;
  int32_t offset = int32_t(frame[6 * 640 + 13]) - 1;
  for (int32_t row = 0; row <= kLineCount; row++)
    if (Panel_ScrollIndicatorOffset(kLineCount, row) == offset) return row;
  return -1;
}

class ReadingTest : public ReaderRunTest {
 protected:
  void SetUp() override {
    ReaderRunTest::SetUp();
    UseMagazine(LongMenu());
  }

  // OK in the dialog, the viewer started, the first page on the screen.
  void OpenTheReader() {
    OkToFirstPage();
    WindowMemory_PushMouseMove(kRestX, kRestY);
    WaitFrames(2);
  }
  // A key pressed while the viewer is held in its frame's presentation, so
  // that its key checks, which come after the presentation, see it: a key
  // that came after them in a frame would be dropped at the frame's end, as
  // the original dropped it.
  void PressKey(int32_t key) {
    Hold();
    WindowMemory_PushKey(key);
    Release();
  }
  // A key pressed, given a few frames, and the row then shown kept as name.
  void Key(int32_t key, const std::string& name) {
    PressKey(key);
    Settle(name);
  }
  void Settle(const std::string& name) {
    WaitFrames(3);
    Snapshot(name);
  }
  int32_t Row(const std::string& name) {
    EXPECT_TRUE(snapshots_.count(name)) << name;
    return TopRowOf(snapshots_[name]);
  }
  // Holds the viewer at its next frame (or presentation) until Release: the
  // script's own thread takes the display lock the viewer presents under.
  void Hold() {
    WindowMemory_PushAction([] { g_displayLock.lock(); });
  }
  void Release() {
    WindowMemory_PushAction([] { g_displayLock.unlock(); });
  }
  // The clock by hand: from this step on, reading the clock does not move
  // it, so every frame sees the time the script last set (the cover and
  // the closing wait on the clock, so it goes by itself again before X).
  void ClockByHand() {
    WindowMemory_PushAction([this] {
      SysMemory_SetClockStep(0);
      *base_ = SysMemory_Now();
    });
  }
  void ClockByItself() {
    WindowMemory_PushAction([] { SysMemory_SetClockStep(1); });
  }
  // Frames every frameMs of the clock after from ms up to to ms after the
  // time ClockByHand found. A frame may miss a time when the next comes
  // quickly: the steps go by the clock, so the next frame takes them.
  void Frames(uint32_t frameMs, uint32_t from, uint32_t to) {
    for (uint32_t t = from + frameMs; t <= to; t += frameMs) At(t, 1);
  }
  // The clock set to ms after the time ClockByHand found, and frames
  // frames shown since.
  void At(uint32_t ms, int32_t frames) {
    auto base = base_;
    WindowMemory_PushAction([base, ms] { SysMemory_SetNow(*base + ms); });
    WaitFrames(frames);
  }
  std::shared_ptr<uint32_t> base_ = std::make_shared<uint32_t>(0);
  // X, and a click after it that ends the closing at once (the tests of
  // the closing itself press X alone).
  void Quit() {
    WindowMemory_PushKey('X');
    WindowMemory_PushMessage(WM_LBUTTONDOWN, MK_LBUTTON, Window_MakeLParam(kRestX, kRestY));
    WindowMemory_PushMessage(WM_LBUTTONUP, 0, Window_MakeLParam(kRestX, kRestY));
  }
};

TEST_F(ReadingTest, AClickOnLinePageOrAnEdgeActsOnceAsItsKeyDoesEvenHeldAWhile) {
  struct Case {
    const char* what;
    int32_t code;  // a panel code, or 0 for the point below
    int32_t x, y;
    int32_t key;  // the key that takes the same step
    uint32_t modifiers;
  } cases[] = {
      {"LINE up", 1, 0, 0, VK_UP, 0},
      {"PAGE up", 2, 0, 0, VK_LEFT, 0},
      {"LINE down", 3, 0, 0, VK_DOWN, 0},
      {"PAGE down", 4, 0, 0, VK_RIGHT, 0},
      {"the top edge", 0, kRestX, 10, VK_UP, 0},
      {"the bottom edge", 0, kRestX, 470, VK_DOWN, 0},
      {"LINE down with Shift", 3, 0, 0, 0, MK_SHIFT},  // neither acts with a modifier
      {"the bottom edge with Ctrl", 0, kRestX, 470, 0, MK_CONTROL},
  };
  // A click at once, and one held 390 ms of the clock over frames 16 ms
  // apart: long for a click (the original took a step in each of those 25
  // frames), short of a repeat.
  for (uint32_t held : {0u, 390u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", held " << held << " ms");
      ResetSession();
      snapshots_.clear();
      int32_t x = c.x, y = c.y;
      if (c.code) { ASSERT_TRUE(ReaderRun_PointOnCode(c.code, &x, &y)); }

      OpenTheReader();
      PressKey(VK_RIGHT);
      WaitFrames(2);
      Key(VK_RIGHT, "start");  // two pages in: every step can move
      if (c.key) Key(c.key, "key");
      PressKey(VK_HOME);
      WaitFrames(2);  // a key a frame: one pressed right after another replaces it
      PressKey(VK_RIGHT);
      WaitFrames(2);
      Key(VK_RIGHT, "again");
      ClockByHand();
      WindowMemory_PushMouseMove(x, y, c.modifiers);
      WindowMemory_PushMessage(WM_LBUTTONDOWN, MK_LBUTTON | c.modifiers, Window_MakeLParam(x, y));
      At(0, 2);
      Frames(16, 0, held);
      WindowMemory_PushMessage(WM_LBUTTONUP, c.modifiers, Window_MakeLParam(x, y));
      WindowMemory_PushMouseMove(kRestX, kRestY);
      Settle("click");
      ClockByItself();
      Quit();

      ReaderOutcome r = Run();
      EXPECT_EQ(r.code, 0);
      ASSERT_GT(Row("start"), 0);
      EXPECT_EQ(Row("again"), Row("start"));
      if (c.key) {
        EXPECT_NE(Row("key"), Row("start")) << "the step moves";
        EXPECT_EQ(Row("click"), Row("key")) << "one step, the key's";
      } else {
        EXPECT_EQ(Row("click"), Row("start")) << "no step";
      }
    }
  }
}

// A click whose press and release both come while the viewer is between
// two frames (held here by the display lock it presents under), as a
// touchpad's tap does at a frame paced to the display.
TEST_F(ReadingTest, AClickBetweenTwoFramesStillActsOnce) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ReaderRun_PointOnCode(3, &x, &y));  // LINE down
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "press and release between frames" : "a key for the same step");
    ResetSession();
    snapshots_.clear();
    OpenTheReader();
    Key(VK_RIGHT, "start");
    if (quick) {
      Hold();
      WindowMemory_PushMouseMove(x, y);
      WindowMemory_PushMessage(WM_LBUTTONDOWN, MK_LBUTTON, Window_MakeLParam(x, y));
      WindowMemory_PushMessage(WM_LBUTTONUP, 0, Window_MakeLParam(x, y));
      Release();
    } else {
      PressKey(VK_DOWN);
    }
    WindowMemory_PushMouseMove(kRestX, kRestY);
    Settle("after");
    Settle("later");
    Quit();
    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Row("after"), Row("start") + 1) << "one step, as LINE down's";
    EXPECT_EQ(Row("later"), Row("after")) << "and no more";
  }
}

// A key that comes while the viewer opens a page, after its frame's key
// checks: the allocator's hook stands for the window's thread, writing the
// key word as the window procedure does at that moment.
TEST_F(ReadingTest, AKeyPressedAfterTheFramesKeyChecksIsReadByTheNext) {
  std::string menu = "<#SELC ART:ARTS/two.TK2#>the second page<#ENDS#>\r\n";
  std::string two;
  for (int32_t i = 0; i < kRows; i++) two += "row " + std::to_string(i) + "\r\n";
  UseMagazine({{"ARTS/menu.TK2", Bytes(menu)}, {"ARTS/two.TK2", Bytes(two)}});
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ReaderRun_PointOnLink("ARTS/menu.TK2", "ART:ARTS/two.TK2", &x, &y));
  auto armed = std::make_shared<std::atomic<bool>>(false);
  OpenTheReader();
  WindowMemory_PushAction([armed] {
    SysMemory_SetHeapFailure([armed](size_t) {
      // The open of the second page: its request taken, its parse begun.
      if (*armed && g_openPending == 0 && std::strcmp(g_pendingDocument, "ARTS/two.TK2") == 0) {
        *armed = false;
        InputState.key = uint32_t(VK_DOWN);
      }
      return false;
    });
    *armed = true;
  });
  Click(x, y);
  WindowMemory_PushMouseMove(kRestX, kRestY);
  Settle("two");
  WindowMemory_PushAction([] { SysMemory_SetHeapFailure(nullptr); });
  Quit();
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(*armed) << "the key came during the open";
  EXPECT_EQ(Row("two"), 1) << "the key that came during the open scrolled the new page";
}

TEST_F(ReadingTest, AQuickClickOpensALinkAndAQuickRightClickGoesBack) {
  const std::string menu = "<#SELC ART:ARTS/two.TK2#>open the second page<#ENDS#>\r\n";
  UseMagazine({{"ARTS/menu.TK2", Bytes(menu)}, {"ARTS/two.TK2", Bytes("the second page\r\n")}});
  int32_t x = 0, y = 0;
  ASSERT_TRUE(ReaderRun_PointOnLink("ARTS/menu.TK2", "ART:ARTS/two.TK2", &x, &y));
  OpenTheReader();
  Settle("menu");
  Hold();
  WindowMemory_PushMouseMove(x, y);
  WindowMemory_PushMessage(WM_LBUTTONDOWN, MK_LBUTTON, Window_MakeLParam(x, y));
  WindowMemory_PushMessage(WM_LBUTTONUP, 0, Window_MakeLParam(x, y));
  WindowMemory_PushMouseMove(kRestX, kRestY);
  Release();
  Settle("two");
  Hold();
  WindowMemory_PushMessage(WM_RBUTTONDOWN, MK_RBUTTON, Window_MakeLParam(kRestX, kRestY));
  WindowMemory_PushMessage(WM_RBUTTONUP, 0, Window_MakeLParam(kRestX, kRestY));
  Release();
  Settle("back");
  Quit();
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  ASSERT_TRUE(snapshots_.count("menu") && snapshots_.count("two") && snapshots_.count("back"));
  EXPECT_NE(snapshots_["two"], snapshots_["menu"]) << "the link was followed";
  EXPECT_EQ(snapshots_["back"], snapshots_["menu"]) << "and the right button went back";
}

TEST_F(ReadingTest, AHeldButtonRepeatsAfter400MsByTheClockAtSixtyAndAThousandFrames) {
  struct Case {
    const char* what;
    int32_t code;
    int32_t x, y;
    bool page;
    uint32_t frameMs;  // 16: 62.5 frames a second; 1: 1,000
    uint32_t held;     // ms held in all
    int32_t steps;     // steps by then
  } cases[] = {
      // Rows at 0, then 400, 450, ..., 700 ms; pages at 0, 400, 650, 900.
      {"LINE down", 3, 0, 0, false, 16, 704, 8},
      {"LINE down", 3, 0, 0, false, 1, 704, 8},
      {"PAGE down", 4, 0, 0, true, 16, 912, 4},
      {"PAGE down", 4, 0, 0, true, 1, 912, 4},
      {"the bottom edge", 0, kRestX, 470, false, 16, 704, 8},
  };
  // The clock is the same at the moments looked at, 384, 400 and the end
  // of the press, and 500 ms after it, whatever the frame rate.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << ", frames " << c.frameMs << " ms apart");
    ResetSession();
    snapshots_.clear();
    int32_t x = c.x, y = c.y;
    if (c.code) { ASSERT_TRUE(ReaderRun_PointOnCode(c.code, &x, &y)); }

    OpenTheReader();
    Key(VK_RIGHT, "one page");  // how far a page goes here
    PressKey(VK_HOME);
    WaitFrames(2);
    ClockByHand();
    WindowMemory_PushMouseMove(x, y);
    WindowMemory_PushMessage(WM_LBUTTONDOWN, MK_LBUTTON, Window_MakeLParam(x, y));
    // Three frames after each look: the one under way, the one that saw
    // the time and stepped, and one that shows its step.
    At(0, 3);
    Snapshot("at once");
    Frames(c.frameMs, 0, 384);
    WaitFrames(2);
    Snapshot("384 ms");
    Frames(c.frameMs, 384, 400);
    WaitFrames(2);
    Snapshot("400 ms");
    Frames(c.frameMs, 400, c.held);
    WaitFrames(2);
    Snapshot("held");
    WindowMemory_PushMessage(WM_LBUTTONUP, 0, Window_MakeLParam(x, y));
    WindowMemory_PushMouseMove(kRestX, kRestY);
    At(c.held + 500, 3);
    Snapshot("let go");
    ClockByItself();
    Quit();

    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    int32_t step = c.page ? Row("one page") : 1;
    ASSERT_GT(step, 0);
    EXPECT_EQ(Row("at once"), step) << "a step at once";
    EXPECT_EQ(Row("384 ms"), step) << "no repeat before 400 ms";
    EXPECT_EQ(Row("400 ms"), 2 * step) << "the first repeat at 400 ms";
    EXPECT_EQ(Row("held"), c.steps * step);
    EXPECT_EQ(Row("let go"), Row("held")) << "nothing after the release";
  }
}

TEST_F(ReadingTest, TheWheelScrollsThreeRowsANotch) {
  OpenTheReader();
  auto wheel = [](int32_t turn) {
    WindowMemory_PushMessage(WM_MOUSEWHEEL, uintptr_t(uint32_t(uint16_t(int16_t(turn))) << 16),
                             Window_MakeLParam(kRestX, kRestY));
  };
  wheel(-120);  // a notch toward the reader: down
  Settle("one down");
  wheel(-240);  // two notches in one message
  Settle("three down");
  wheel(120);
  Settle("two down");
  wheel(-60);  // half a notch: a row and a half, then the rest
  Settle("half");
  wheel(-60);
  Settle("two halves");
  for (int i = 0; i < 6; i++) wheel(120);
  Settle("top");
  Quit();
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Row("one down"), 3);
  EXPECT_EQ(Row("three down"), 9);
  EXPECT_EQ(Row("two down"), 6);
  EXPECT_EQ(Row("half"), 7);
  EXPECT_EQ(Row("two halves"), 9);
  EXPECT_EQ(Row("top"), 0) << "not above the first row";
}

TEST_F(ReadingTest, PageKeysSpaceHomeAndEndGoWhereReadersExpect) {
  OpenTheReader();
  PressKey(VK_RIGHT);
  WaitFrames(2);
  Key(VK_RIGHT, "right right");
  Key(VK_LEFT, "then left");
  Key(VK_HOME, "home");
  PressKey(VK_NEXT);
  WaitFrames(2);
  Key(VK_NEXT, "pgdn pgdn");
  Key(VK_PRIOR, "then pgup");
  Key(VK_HOME, "home again");
  PressKey(VK_SPACE);
  WaitFrames(2);
  Key(VK_SPACE, "space space");
  WindowMemory_PushKeyDown(VK_SHIFT);
  Key(VK_SPACE, "then shift space");
  WindowMemory_PushKeyUp(VK_SHIFT);
  Key(VK_END, "end");
  Key(VK_DOWN, "end, then down");
  PressKey(VK_UP);
  WaitFrames(2);
  Key(VK_DOWN, "end, up, down");
  Key(VK_HOME, "home from the end");
  Quit();
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_GT(Row("right right"), 0);
  EXPECT_EQ(Row("home"), 0);
  EXPECT_EQ(Row("pgdn pgdn"), Row("right right")) << "Page Down is a page down";
  EXPECT_EQ(Row("then pgup"), Row("then left")) << "Page Up is a page up";
  EXPECT_EQ(Row("home again"), 0);
  EXPECT_EQ(Row("space space"), Row("right right")) << "Space is a page down";
  EXPECT_EQ(Row("then shift space"), Row("then left")) << "Shift+Space a page up";
  // End: the last screen, where a row down no longer moves, and one row
  // up from it a row down does.
  EXPECT_GT(Row("end"), Row("right right"));
  EXPECT_LT(Row("end"), kRows);
  EXPECT_EQ(Row("end, then down"), Row("end"));
  EXPECT_EQ(Row("end, up, down"), Row("end"));
  EXPECT_EQ(Row("home from the end"), 0);
}

TEST_F(ReadingTest, SExportsOncePerPressHoweverLongItIsHeldAndSaysSoOnTheScreen) {
  OpenTheReader();
  Snapshot("before");
  WindowMemory_PushKeyDown('S');
  for (int i = 0; i < 20; i++) {  // the keyboard's repeats while it is held
    WaitFrames(2);
    WindowMemory_PushMessage(WM_KEYDOWN, 'S', 1 | intptr_t(1) << 30);
  }
  WaitFrames(2);
  Snapshot("saved");
  WindowMemory_PushKeyUp('S');
  WaitFrames(2);
  PassTime(kNoticeMs);
  WaitFrames(2);
  Snapshot("later");
  WindowMemory_PushKey('S');  // a second press, a second file
  WaitFrames(3);
  Quit();
  ReaderOutcome r = Run();
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(SysMemory_GetFile("art-0.txt").has_value());
  EXPECT_TRUE(SysMemory_GetFile("art-1.txt").has_value());
  EXPECT_FALSE(SysMemory_GetFile("art-2.txt").has_value()) << "two presses, two files";

  const std::vector<uint16_t>& before = snapshots_["before"];
  const std::vector<uint16_t>& saved = snapshots_["saved"];
  ASSERT_EQ(before.size(), 640u * 480u);
  ASSERT_EQ(saved.size(), before.size());
  auto rows = [](const std::vector<uint16_t>& f, int top, int bottom) {
    return std::vector<uint16_t>(f.begin() + top * 640, f.begin() + bottom * 640);
  };
  EXPECT_EQ(rows(saved, 0, 462), rows(before, 0, 462)) << "the page as it was";
  EXPECT_NE(rows(saved, 462, 480), rows(before, 462, 480)) << "the notice on the hint line";
  EXPECT_EQ(snapshots_["later"], before) << "gone two seconds later";
}

TEST_F(ReadingTest, APressDuringTheDissolveShowsTheWholeCoverAndGoesOnAtOnce) {
  // The first page as it comes after the cover's whole time.
  OpenTheReader();
  Snapshot("page");
  Quit();
  ReaderOutcome reference = Run();
  ASSERT_EQ(reference.code, 0);
  std::vector<uint16_t> page = snapshots_["page"];
  ASSERT_EQ(TopRowOf(page), 0);

  struct Case {
    const char* what;
    uint32_t message;
    uintptr_t wParam;
  } cases[] = {
      {"a click", WM_LBUTTONDOWN, MK_LBUTTON},
      {"Space", WM_KEYDOWN, VK_SPACE},
      {"Enter", WM_KEYDOWN, VK_RETURN},
      {"Esc", WM_KEYDOWN, VK_ESCAPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    snapshots_.clear();
    DisplayMemory_Settings().keepFrames = 0;  // every frame: few, as both waits are cut short
    DialogMemory_PushKey(VK_RETURN);
    Hold();  // the viewer stops at the dissolve's first frame
    WindowMemory_PushTimerTick(1638);
    // Past the two seconds of black and the first step's 40 ms: the viewer
    // waits to show that step.
    WindowMemory_PushWaitUntil([] { return SysMemory_Now() >= kStartSleeps + 2000 + 40; });
    WindowMemory_PushMessage(c.message, c.wParam, Window_MakeLParam(kRestX, kRestY));
    uint32_t up = c.message == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_KEYUP;
    WindowMemory_PushMessage(up, c.message == WM_LBUTTONDOWN ? 0 : c.wParam,
                             Window_MakeLParam(kRestX, kRestY));
    Release();
    WaitForFrame(3);
    WindowMemory_PushMouseMove(kRestX, kRestY);
    WaitFrames(2);
    Snapshot("page");
    Hold();  // the viewer stops in a frame; X, then a click ends the closing too
    Quit();
    Release();

    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, ReaderRun_NormalTraces());
    const std::vector<DisplayFrame>& frames = DisplayMemory_Frames();
    ASSERT_GE(frames.size(), 5u);
    // The dissolve's first step: the pixels of level 4 only.
    EXPECT_EQ(frames[0].pixels[0], frames[1].pixels[0]) << "(0, 0) is in at level 4";
    EXPECT_NE(frames[0].pixels[5], frames[1].pixels[5]) << "(5, 0) is not yet";
    // Then the whole cover, and at once the first page, as it always is.
    EXPECT_LT(frames[2].clock - frames[1].clock, 100u) << "no five seconds' hold";
    EXPECT_EQ(frames[2].pixels, page) << "Space did not page down, the click did nothing";
    EXPECT_EQ(snapshots_["page"], page);
    // The closing: black, then its whole picture, and the fade's last volume.
    EXPECT_EQ(frames[frames.size() - 2].pixels, std::vector<uint16_t>(640 * 480, 0));
    EXPECT_EQ(LastVolume(), "BASS_SetVolume(1)");
    EXPECT_EQ(FadeSteps(), 1) << "no fade";
    EXPECT_EQ(SysMemory_TotalSlept(), 2000 + kStartSleeps) << "only the two seconds before";
  }
}

TEST_F(ReadingTest, OnlyAPressAfterTheQuitEndsTheClosing) {
  struct Case {
    const char* what;
    bool quitButton;  // QUIT on the panel, else X
    int32_t after;    // a key pressed after it, in the same frame; 0 none
    int32_t before;   // a key pressed before it, in the same frame; 0 none
    bool cut;
  } cases[] = {
      {"QUIT alone", true, 0, 0, false},
      {"X, then Esc", false, VK_ESCAPE, 0, true},
      {"X, then Space", false, VK_SPACE, 0, true},
      {"Enter, then X", false, 0, VK_RETURN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    snapshots_.clear();
    int32_t quitX = 0, quitY = 0;
    ASSERT_TRUE(ReaderRun_PointOnCode(5, &quitX, &quitY));
    OpenTheReader();
    Hold();  // all of it reaches the window before the viewer's next look
    if (c.before) WindowMemory_PushKey(c.before);
    if (c.quitButton) {
      WindowMemory_PushMouseMove(quitX, quitY);
      WindowMemory_PushMessage(WM_LBUTTONDOWN, MK_LBUTTON, Window_MakeLParam(quitX, quitY));
    } else {
      WindowMemory_PushKey('X');
    }
    if (c.after) WindowMemory_PushKey(c.after);
    Release();
    if (c.quitButton) {
      WaitFrames(2);
      WindowMemory_PushMessage(WM_LBUTTONUP, 0, Window_MakeLParam(quitX, quitY));
    }

    ReaderOutcome r = Run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.output, ReaderRun_NormalTraces());
    EXPECT_EQ(LastVolume(), "BASS_SetVolume(1)") << "the fade's last volume";
    uint64_t whole = 7000 + kStartSleeps + 4000;  // the cover's, the start's, the fade's
    if (c.cut) {
      EXPECT_EQ(FadeSteps(), 1) << "the fade cut short";
      EXPECT_EQ(SysMemory_TotalSlept(), whole - 4000);
    } else {
      EXPECT_EQ(FadeSteps(), 99) << "the whole fade, 100 down to 1";
      EXPECT_EQ(SysMemory_TotalSlept(), whole);
    }
  }
}

}  // namespace
