// The music ducked under the voice: two volume calls, under the sound lock
// so that neither runs into a tune switch or a CD step.
#include "sound/speech_duck.h"

#include "platform/bass.h"
#include "sound/sound_lock.h"

// 1 while the output volume is down for a voice; set back by
// MSX_EndSpeechDuck, or for a new run by Reader_ResetState.
int32_t g_musicDucked = 0;

namespace {

// Where the music plays: every start of a tune sets the volume to it.
constexpr uint32_t kMusicVolume = 100;

}  // namespace

void MSX_DuckForSpeech() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (g_musicDucked) return;
  g_musicDucked = 1;
  BASS_SetVolume(kDuckedVolume);
}

void MSX_EndSpeechDuck() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (!g_musicDucked) return;
  g_musicDucked = 0;
  BASS_SetVolume(kMusicVolume);
}
