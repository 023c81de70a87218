// The steps of a held press, by the clock.
#include "shell/held_press.h"

// DIVERGES(held-press-steps): the original scrolled a row (or a page) on
// every frame while the left button stayed down on LINE, PAGE or an edge
// of the screen, so at today's thousands of frames a second one short click
// ran a long story from its top to its end; a press now acts once at once
// and, held, again from 400 ms on at 20 rows or 4 pages a second by the
// clock, the same at any frame rate. The first step of a press is the
// original's, in the same frame and order (the viewer's loop).
uint32_t HeldPress_Steps(HeldPress* held, uint32_t action, uint32_t press, uint32_t periodMs,
                         uint32_t now) {
  if (action == 0) {
    *held = HeldPress();
    return 0;
  }
  if (held->action != action || held->press != press) {
    *held = {action, press, now, 0};
    return 1;
  }
  uint32_t elapsed = now - held->since;
  if (elapsed < kHeldRepeatDelayMs || periodMs == 0) return 0;
  uint32_t due = (elapsed - kHeldRepeatDelayMs) / periodMs + 1;
  uint32_t steps = due - held->repeats;
  held->repeats = due;
  return steps < kHeldMostStepsAFrame ? steps : kHeldMostStepsAFrame;
}
