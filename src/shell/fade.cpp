// The cross-fade between two pages: eight blends, each at least 50 ms.
#include "shell/compose.h"

#include "platform/system.h"
#include "shell/convert565.h"
#include "shell/display.h"

#include <cstring>

int32_t g_pageChanged = 0;
uint16_t* g_previousPage = nullptr;

namespace {
constexpr uint32_t kFadeStepMs = 50;
constexpr uint32_t kChannelsWithoutLowBit = 0x7BDE7BDE;
}  // namespace

void CrossFadeStep(uint16_t* previous, const uint16_t* page, void* surface) {
  uint32_t t0 = Sys_Milliseconds();
  auto* p = reinterpret_cast<uint8_t*>(previous);
  auto* n = reinterpret_cast<const uint8_t*>(page);
  auto* s = static_cast<uint8_t*>(surface);
  bool convert = g_convert565 == 1;
  for (int32_t i = 0; i < kFrameBytes; i += 4) {
    uint32_t a, b;
    std::memcpy(&a, p + i, 4);
    std::memcpy(&b, n + i, 4);
    // Each 5-bit channel averaged without its lowest bit, so no channel
    // carries into the next.
    uint32_t blend = ((a & kChannelsWithoutLowBit) + (b & kChannelsWithoutLowBit)) >> 1;
    std::memcpy(p + i, &blend, 4);
    if (convert) blend = Convert565_Word(blend);
    std::memcpy(s + i, &blend, 4);
  }
  // The clock paces the fade, not the flip.
  // DIVERGES(fade-wait-sleeps): the original read the clock in a tight loop
  // until the step's 50 ms were up; we sleep 1 ms between reads, which ends
  // each step at the same clock time without a core spinning at full speed
  // for the whole fade (a plainly wrong cost on today's machines).
  while (Sys_Milliseconds() - t0 < kFadeStepMs) Sys_Sleep(1);
}
