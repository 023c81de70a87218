// The display operations over the memory display: opening with its traces,
// depths and fatal messages, presenting whole frames, closing, and the lock.
#include "shell/display.h"

#include "platform/display_memory.h"
#include "platform/system_memory.h"
#include "shell/convert565.h"
#include "support/fatal_catch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opening leaves its state in globals such as g_pDD and g_convert565, which outlive a test.
// TearDown therefore closes the display before it resets the memory display, and a test that opens
// more than once must do the same between openings.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    DisplayMemory_Reset();
  }
  void TearDown() override {
    CloseDirectDraw();
    DisplayMemory_Reset();
  }
  // OpenDisplay's standard output: its trace lines.
  std::string Open(const DisplayMemorySettings& settings) {
    // The settings have to be in place before OpenDisplay runs. A fatal message is caught rather
    // than ending the test, so the capture is stopped and its text returned on failure too.
    DisplayMemory_Settings() = settings;
    testing::internal::CaptureStdout();
    fatal_ = CatchFatal([] { OpenDisplay(nullptr); });
    return testing::internal::GetCapturedStdout();
  }
  // The message of the latest Open's fatal error, or empty if it succeeded; each Open overwrites
  // it.
  std::optional<std::string> fatal_;
};

// Gives each line the exact framing of a trace, trailing space included: {"a", "b"} becomes "\n
// DEBUG: a \n DEBUG: b ". An empty list gives an empty string.
std::string Traces(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string("\n DEBUG: ") + l + " ";
  return s;
}

struct OpenCase {
  const char* name;
  DisplayMemorySettings settings;
  int32_t convert;  // g_convert565 afterwards
  int32_t bits;     // the mode set
  std::string traces;
};

TEST_F(DisplayTest, FifteenBitsFirstThenSixteenAndTheRedMaskDecidesTheConversion) {
  // The attempt at 15 bits is traced before its outcome is known, so these three lines also open
  // the cases that refuse it.
  const std::string head =
      Traces({"DirectDrawCreateEx", "g_pDD->SetCooperativeLevel", "g_pDD->SetDisplayMode(15)"});
  DisplayMemorySettings accepts15, gives565, gives555;
  gives565.refuse15 = true;
  gives555.refuse15 = true;
  gives555.redMask16 = 0x7C00;
  const OpenCase cases[] = {
      {"15 accepted", accepts15, 0, 15,
       head + Traces({"g_pDDSPrimary->GetAttachedSurface", "RedMask != 0xF800"})},
      {"16 at 5-6-5", gives565, 1, 16,
       head + Traces({"g_pDD->SetDisplayMode(16)", "g_pDDSPrimary->GetAttachedSurface",
                      "RedMask == 0xF800"})},
      {"16 at 5-5-5", gives555, 0, 16,
       head + Traces({"g_pDD->SetDisplayMode(16)", "g_pDDSPrimary->GetAttachedSurface",
                      "RedMask != 0xF800"})},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per case, so each case puts the display back to its unopened
    // state itself.
    CloseDirectDraw();
    DisplayMemory_Reset();
    EXPECT_EQ(Open(c.settings), c.traces);
    EXPECT_FALSE(fatal_);
    EXPECT_EQ(g_convert565, c.convert);
    EXPECT_EQ(DisplayMemory_BitsPerPixel(), c.bits);
    EXPECT_NE(g_pDDSPrimary, nullptr);
    EXPECT_NE(g_pDDSBack, nullptr);
  }
}

TEST_F(DisplayTest, EachFailureHasItsMessageAfterTheTracesOfTheStepsBefore) {
  struct FailCase {
    void (*set)(DisplayMemorySettings&);
    const char* message;
    std::string tracesEnd;  // the last trace before the failure
  };
  // The check of g_convert565 after the loop sees what the last case left, so the unreadable mode
  // has to stay last.
  const FailCase cases[] = {
      {[](DisplayMemorySettings& s) { s.noDevice = true; }, "DirectDrawCreateEx FAILED", ""},
      {[](DisplayMemorySettings& s) { s.refuseExclusive = true; }, "SetCooperativeLevel FAILED",
       "DirectDrawCreateEx"},
      {[](DisplayMemorySettings& s) { s.refuse15 = s.refuse16 = true; }, "SetDisplayMode FAILED",
       "g_pDD->SetDisplayMode(16)"},
      {[](DisplayMemorySettings& s) { s.failPrimary = true; }, "CreateSurface FAILED",
       "g_pDD->SetDisplayMode(15)"},
      {[](DisplayMemorySettings& s) { s.failBackBuffer = true; }, "GetAttachedSurface FAILED",
       "g_pDD->SetDisplayMode(15)"},
      // The mode that cannot be read is traced as not 5-6-5 first.
      {[](DisplayMemorySettings& s) {
         // Without the failed read, a refused 15-bit mode would be traced as "RedMask == 0xF800",
         // as in the 5-6-5 case of the test above.
         s.refuse15 = true;
         s.failGetMode = true;
       },
       "GetDisplayMode FAILED", "RedMask != 0xF800"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.message);
    CloseDirectDraw();
    DisplayMemory_Reset();
    DisplayMemorySettings s;
    c.set(s);
    std::string out = Open(s);
    ASSERT_TRUE(fatal_);
    EXPECT_EQ(*fatal_, c.message);
    std::string error = std::string("\n ERROR ") + c.message + " ";
    // The error must be the last thing printed. This guard keeps the unsigned subtraction below
    // from wrapping when the output is shorter than the message.
    ASSERT_GE(out.size(), error.size());
    EXPECT_EQ(out.substr(out.size() - error.size()), error);
    std::string traces = out.substr(0, out.size() - error.size());
    // An empty tracesEnd means that nothing was traced before the failure; otherwise only the last
    // trace is compared, found by searching backwards for its prefix.
    if (*c.tracesEnd.c_str())
      EXPECT_EQ(traces.substr(traces.rfind("\n DEBUG: ")), Traces({c.tracesEnd.c_str()}));
    else
      EXPECT_EQ(traces, "");
  }
  // A mode that cannot be read leaves no conversion behind.
  EXPECT_EQ(g_convert565, 0);
}

// Every value fits in 15 bits. As 7919 is odd, values repeat only after 32768 pixels, and
// adjoining rows differ (row 0 starts with 0, row 1 with 21888), so a shifted or misplaced row
// shows up.
std::vector<uint16_t> Frame() {
  std::vector<uint16_t> f(640 * 480);
  for (size_t i = 0; i < f.size(); i++) f[i] = uint16_t((i * 7919) & 0x7FFF);
  return f;
}

TEST_F(DisplayTest, PresentFrameCopiesAt15BitsAndConvertsAt565AndWaitsForTheRetrace) {
  std::vector<uint16_t> f = Frame();
  Open({});
  // 614400 is the frame's size in bytes: 640 x 480 pixels of two bytes.
  PresentFrame(f.data(), 614400);
  ASSERT_EQ(DisplayMemory_Frames().size(), 1u);
  EXPECT_EQ(DisplayMemory_Frames()[0].pixels, f);
  EXPECT_EQ(DisplayMemory_Frames()[0].flags, DISPLAY_FLIP_WAIT);

  CloseDirectDraw();
  DisplayMemory_Reset();
  DisplayMemorySettings s;
  s.refuse15 = true;
  Open(s);
  PresentFrame(f.data(), 614400);
  std::vector<uint16_t> want(f.size());
  // The count is 153600, the frame's 614400 bytes in 32-bit units. The expected picture comes from
  // the conversion routine itself, so this checks that PresentFrame applies it to the whole frame.
  Convert565_Loop32(want.data(), f.data(), f.size() / 2);
  ASSERT_EQ(DisplayMemory_Frames().size(), 1u);
  EXPECT_EQ(DisplayMemory_Frames()[0].pixels, want);
}

TEST_F(DisplayTest, PresentFrameRestoresLostSurfacesAndShowsTheWholeFrameAgain) {
  std::vector<uint16_t> f = Frame();
  Open({});
  PresentFrame(f.data(), 614400);
  DisplayMemory_LoseSurfaces();
  PresentFrame(f.data(), 614400);
  ASSERT_EQ(DisplayMemory_Frames().size(), 2u);
  EXPECT_EQ(DisplayMemory_Frames()[1].pixels, f);
  std::vector<std::string> calls = DisplayMemory_Calls();
  // Only the second present is of interest, and its seven calls end the log. Both surfaces must be
  // restored before the back buffer is locked and filled.
  std::vector<std::string> last(calls.end() - 7, calls.end());
  EXPECT_EQ(last,
            (std::vector<std::string>{"IsLost(primary)", "Restore(primary)", "IsLost(back)",
                                      "Restore(back)", "Lock(back)", "Unlock(back)", "Flip(1)"}));
}

TEST_F(DisplayTest, AFailedLockCostsTheFramesContentsButStillFlips) {
  // The two frames must differ to tell the buffers apart: after f and then g are shown, the back
  // buffer holds f again, and that is what the third flip brings up.
  std::vector<uint16_t> f = Frame(), g(f.size(), 0x1234);
  Open({});
  PresentFrame(f.data(), 614400);
  PresentFrame(g.data(), 614400);
  DisplayMemory_Settings().failLocks = 1;
  PresentFrame(g.data(), 614400);
  ASSERT_EQ(DisplayMemory_Frames().size(), 3u);
  // The back buffer still held the frame shown before the last one.
  EXPECT_EQ(DisplayMemory_Frames()[2].pixels, f);
}

TEST_F(DisplayTest, PresentFrameCopiesRowsAtTheReportedPitch) {
  std::vector<uint16_t> f = Frame();
  // A row of 640 pixels takes 1280 bytes, so one pitch is longer than a row and the other shorter.
  for (int32_t pitch : {2048, 1024}) {
    SCOPED_TRACE(pitch);
    CloseDirectDraw();
    DisplayMemory_Reset();
    DisplayMemorySettings s;
    s.pitch = pitch;
    Open(s);
    PresentFrame(f.data(), 614400);  // a shorter pitch must not write past the surface
    ASSERT_EQ(DisplayMemory_Frames().size(), 1u);
    const std::vector<uint16_t>& shown = DisplayMemory_Frames()[0].pixels;
    // Pitch 2048 has room for 1024 pixels, so all 640 are compared; pitch 1024 has room for 512,
    // and the columns beyond are left out.
    int shownWords = pitch / 2 < 640 ? pitch / 2 : 640;
    for (int y = 0; y < 480; y++)
      for (int x = 0; x < shownWords; x++)
        ASSERT_EQ(shown[size_t(y) * 640 + size_t(x)], f[size_t(y) * 640 + size_t(x)])
            << x << "," << y;
  }
}

TEST_F(DisplayTest, CloseReleasesOnceAndCanBeCalledAgain) {
  Open({});
  CloseDirectDraw();
  EXPECT_EQ(g_pDD, nullptr);
  EXPECT_EQ(g_pDDSPrimary, nullptr);
  EXPECT_EQ(g_pDDSBack, nullptr);
  CloseDirectDraw();
  std::vector<std::string> calls = DisplayMemory_Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReleasePrimary"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReleaseDevice"), 1);
  // With a single ReleaseDevice in the log, its being last shows both that the primary surface
  // went first and that the second close logged nothing.
  EXPECT_EQ(calls.back(), "ReleaseDevice");
}

// The holder may present again (the lock is re-entrant); another thread
// waits until it lets go.
TEST_F(DisplayTest, TheDisplayLockIsReentrantAndKeepsOtherThreadsOut) {
  std::vector<uint16_t> f = Frame();
  Open({});
  // PresentFrame below takes this lock again on the same thread, which would hang if it were not
  // re-entrant.
  g_displayLock.lock();
  PresentFrame(f.data(), 614400);
  EXPECT_EQ(DisplayMemory_FlipCount(), 1);
  std::atomic<bool> done{false};
  std::thread other([&] {
    PresentFrame(f.data(), 614400);
    done = true;
  });
  // Gives the other thread time to reach the lock. If it starts late, the two checks below still
  // hold, so a slow machine cannot fail them.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done) << "presented while the lock was held elsewhere";
  EXPECT_EQ(DisplayMemory_FlipCount(), 1);
  // The lock must be let go before the join, or both threads would wait for each other. Joining
  // first also makes the final flip count settled.
  g_displayLock.unlock();
  other.join();
  EXPECT_EQ(DisplayMemory_FlipCount(), 2);
}

}  // namespace
