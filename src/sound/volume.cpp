// The reader's volume: a level, a mute and the window's focus, turned into
// one gain for the sound library.
#include "sound/volume.h"

#include "platform/bass.h"
#include "sound/sound_lock.h"

#include <cstdio>

namespace {

// The state behind the gain; held under g_soundLock.
struct VolumeState {
  int32_t level = kVolumeLevels;
  bool muted = false;
  bool muteUnfocused = false;
  bool focused = true;
  uint32_t applied = 100;  // the gain the library was last given (100 at its start)
};
VolumeState g_volume;

int32_t Clamp(int32_t level) {
  return level < 1 ? 1 : level > kVolumeLevels ? kVolumeLevels : level;
}

// The gain the state asks for, to the library when it changed: a run in
// which the volume is never touched makes no call at all.
void Apply() {
  bool silent = g_volume.muted || (g_volume.muteUnfocused && !g_volume.focused);
  uint32_t gain = silent ? 0 : Volume_GainOf(g_volume.level);
  if (gain == g_volume.applied) return;
  g_volume.applied = gain;
  Bass_SetMasterGain(gain);
}

}  // namespace

uint32_t Volume_GainOf(int32_t level) {
  int32_t l = Clamp(level);
  return uint32_t(l * l * 100 / (kVolumeLevels * kVolumeLevels));
}

void Volume_Step(int32_t delta) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (g_volume.muted) {
    g_volume.muted = false;
    if (delta < 0) delta = 0;  // out of the mute at the level it had
  }
  g_volume.level = Clamp(g_volume.level + delta);
  Apply();
}

void Volume_ToggleMute() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  g_volume.muted = !g_volume.muted;
  Apply();
}

void Volume_SetMuteUnfocused(bool on) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  g_volume.muteUnfocused = on;
  Apply();
}

void Volume_SetFocused(bool focused) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  g_volume.focused = focused;
  Apply();
}

void Volume_Restore(int32_t level, bool muted) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  g_volume.level = Clamp(level);
  g_volume.muted = muted;
  Apply();
}

int32_t Volume_Level() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  return g_volume.level;
}

bool Volume_Muted() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  return g_volume.muted;
}

void Volume_Describe(char* text, size_t size) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (g_volume.muted)
    std::snprintf(text, size, "muted");
  else
    std::snprintf(text, size, "volume %d of %d", int(g_volume.level), int(kVolumeLevels));
}

void Volume_Reset() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  g_volume = VolumeState();
}
