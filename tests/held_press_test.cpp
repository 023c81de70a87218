// The steps of a held press by the clock: once at once, nothing more before
// 400 ms, then 20 rows or 4 pages a second, the same rows at 60, 62.5, 144
// and 1,000 frames a second and at an uneven rate; a new press or another
// action starts again; a late frame catches up only so far; the clock's wrap.
#include "shell/held_press.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kLine = 3, kPage = 4;  // two actions (the panel's codes)

// The steps of one press held from frame time start for hold ms, with
// frames every periodMs (fractions kept, as a display's refresh has them),
// and the frames after it released up to start + hold + 1000.
uint32_t StepsOfAHold(double frameMs, uint32_t hold, uint32_t rate, uint32_t start = 0) {
  HeldPress held;
  uint32_t steps = 0;
  for (double t = 0; t < hold + 1000.0; t += frameMs) {
    uint32_t now = start + uint32_t(t);
    uint32_t action = t < hold ? kLine : 0;
    steps += HeldPress_Steps(&held, action, 1, rate, now);
  }
  return steps;
}

// Steps expected of a hold whose last frame with the button down is at
// elapsed ms after the first.
uint32_t Expected(uint32_t elapsed, uint32_t rate) {
  return 1 + (elapsed >= kHeldRepeatDelayMs ? (elapsed - kHeldRepeatDelayMs) / rate + 1 : 0);
}

TEST(HeldPress, TheSameRowsAtEveryFrameRate) {
  struct Case {
    uint32_t hold;  // ms from the first frame that saw the press to the release
    uint32_t rate;
    uint32_t steps;
  } cases[] = {
      {30, kHeldLineMs, 1},     // a click
      {250, kHeldLineMs, 1},    // a slow click
      {380, kHeldLineMs, 1},    // not yet 400 ms
      {425, kHeldLineMs, 2},    // the first repeat at 400 ms
      {1025, kHeldLineMs, 14},  // 1 + 13 repeats at 400, 450, ..., 1000
      {3025, kHeldLineMs, 54},  // 20 rows a second
      {380, kHeldPageMs, 1},   {525, kHeldPageMs, 2},
      {1025, kHeldPageMs, 4},   // pages at 400, 650, 900
      {3025, kHeldPageMs, 12},  // 4 pages a second
  };
  // 1,000, 144, 62.5 and 60 frames a second.
  for (double frameMs : {1.0, 1000.0 / 144, 16.0, 1000.0 / 60}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << frameMs << " ms frames, held " << c.hold << " ms");
      EXPECT_EQ(StepsOfAHold(frameMs, c.hold, c.rate), c.steps);
      EXPECT_EQ(c.steps, Expected(c.hold - 17, c.rate)) << "the table itself";
    }
  }
}

TEST(HeldPress, AnUnevenFrameRateGivesTheRowsOfTheTimeHeld) {
  HeldPress held;
  uint32_t steps = 0;
  // Frames 1 to 20 ms apart, in a fixed pattern, for 2 s.
  uint32_t now = 1000, last = now;
  for (uint32_t i = 0; now < 3000; i++, now += 1 + (i * 7) % 20) {
    steps += HeldPress_Steps(&held, kLine, 5, kHeldLineMs, now);
    last = now;
  }
  EXPECT_EQ(steps, Expected(last - 1000, kHeldLineMs));
}

TEST(HeldPress, ANewPressOrAnotherActionActsAtOnce) {
  HeldPress held;
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 1, kHeldLineMs, 100), 1u);
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 1, kHeldLineMs, 120), 0u);
  // Released and pressed again between two frames: a new press.
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 2, kHeldLineMs, 140), 1u);
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 2, kHeldLineMs, 530), 0u) << "400 ms from the new one";
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 2, kHeldLineMs, 540), 1u);
  // The held button moved from LINE onto PAGE.
  EXPECT_EQ(HeldPress_Steps(&held, kPage, 2, kHeldPageMs, 560), 1u);
  EXPECT_EQ(HeldPress_Steps(&held, kPage, 2, kHeldPageMs, 950), 0u);
  // Up, then down again on the same button: the release forgets the press.
  EXPECT_EQ(HeldPress_Steps(&held, 0, 2, kHeldPageMs, 970), 0u);
  EXPECT_EQ(held.action, 0u);
  EXPECT_EQ(HeldPress_Steps(&held, kPage, 2, kHeldPageMs, 990), 1u);
}

TEST(HeldPress, ALateFrameCatchesUpOnlySoFar) {
  HeldPress held;
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 1, kHeldLineMs, 0), 1u);
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 1, kHeldLineMs, 500), kHeldMostStepsAFrame)
      << "three repeats were due (400, 450, 500)";
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 1, kHeldLineMs, 3000), kHeldMostStepsAFrame)
      << "not the fifty the frame came late for";
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 1, kHeldLineMs, 3010), 0u) << "and none owed after";
  EXPECT_EQ(HeldPress_Steps(&held, kLine, 1, kHeldLineMs, 3050), 1u);
}

TEST(HeldPress, TheClockWrappingMidPressChangesNothing) {
  uint32_t start = UINT32_MAX - 500;
  EXPECT_EQ(StepsOfAHold(1.0, 1025, kHeldLineMs, start), 14u);
}

}  // namespace
