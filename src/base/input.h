// What the two threads share without a lock: the input the window procedure
// stores for the viewer, the viewer's quit flag and its cursor request. Each
// is one 32-bit word, written and read whole.
#pragma once

#include <atomic>
#include <cstdint>

// A 32-bit word that both threads read and write whole, without a lock and
// without ordering anything else (relaxed), as the original's plain words.
class SharedWord {
 public:
  constexpr SharedWord(uint32_t value = 0) : value_(value) {}
  SharedWord(const SharedWord&) = delete;
  SharedWord& operator=(const SharedWord&) = delete;
  operator uint32_t() const { return value_.load(std::memory_order_relaxed); }
  SharedWord& operator=(uint32_t value) {
    value_.store(value, std::memory_order_relaxed);
    return *this;
  }
  // Sets desired only while the word still holds expected; false when
  // another thread wrote it in between.
  bool CompareExchange(uint32_t expected, uint32_t desired) {
    return value_.compare_exchange_strong(expected, desired, std::memory_order_relaxed);
  }

 private:
  std::atomic<uint32_t> value_;
};

// Button and modifier bits of the buttons word, as mouse messages carry them.
constexpr uint32_t MK_LBUTTON = 1;
constexpr uint32_t MK_RBUTTON = 2;
constexpr uint32_t MK_SHIFT = 4;
constexpr uint32_t MK_CONTROL = 8;
constexpr uint32_t MK_MBUTTON = 16;

// Written by the window procedure on the main thread, read by the viewer.
struct InputStateRecord {
  SharedWord mouseX;   // low 16 bits of the last mouse message's position
  SharedWord mouseY;   // high 16 bits of it
  SharedWord buttons;  // the key-state flags of that message (MK_*); 0 once a click was acted on
  SharedWord key;      // virtual-key code of the last key-down; 0 for none
};
extern InputStateRecord InputState;

// The last press of the left or right button, beside InputState: where, with
// the flags of its message, how many presses of either there were so far,
// how many mouse messages of any kind, and the count of the newest press a
// frame acted on. With it the viewer acts on a click whose press and
// release both came between two of its frames, and only on such a click.
struct ButtonPressRecord {
  SharedWord x;
  SharedWord y;
  SharedWord buttons;
  SharedWord count;
  SharedWord messages;
  SharedWord pressMessages;  // messages, counted at the newest press
  SharedWord taken;
};
extern ButtonPressRecord g_lastPress;

// Notes that the newest press was acted on (a link, a picture, the back
// step, the panel or an edge took it).
// The window procedure counts a press before it shows its button in
// InputState: a caller that has just seen the button finds it counted.
inline void Input_TakePress() {
  std::atomic_thread_fence(std::memory_order_acquire);
  g_lastPress.taken = uint32_t(g_lastPress.count);
}
