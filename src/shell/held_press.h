// A press of the left button held on something that scrolls (LINE, PAGE,
// the screen's top and bottom edges): it acts once at once and, held, again
// from kHeldRepeatDelayMs on at a fixed rate by the clock, so the rows it
// scrolls depend on how long it is held and never on the frame rate.
#pragma once

#include <cstdint>

// The held button waits this long before it repeats.
constexpr uint32_t kHeldRepeatDelayMs = 400;
constexpr uint32_t kHeldLineMs = 50;   // rows: 20 a second
constexpr uint32_t kHeldPageMs = 250;  // pages: 4 a second
// More repeats than this in one frame are dropped: a frame that came late
// (a page loading, the export's pause) does not throw the page ahead.
constexpr uint32_t kHeldMostStepsAFrame = 3;

// One press as it has been acted on; a fresh record is "nothing held".
struct HeldPress {
  uint32_t action = 0;   // what it does (any non-zero tag); 0 while nothing is held
  uint32_t press = 0;    // which press of the button it is
  uint32_t since = 0;    // the clock of the frame that first acted on it
  uint32_t repeats = 0;  // repeats made since
};

// How many steps the frame whose clock is now takes for what the button
// does in it: action 0 when it is up or on nothing that scrolls (the press
// is then forgotten); press, the count of the button's presses so far, so
// that a new press is told from the same one still held; periodMs, the
// action's rate. A new press, or the held button moved onto another action,
// gives 1 at once; the same one gives the repeats due since the frame before.
uint32_t HeldPress_Steps(HeldPress* held, uint32_t action, uint32_t press, uint32_t periodMs,
                         uint32_t now);
