// Fresh sound state for the tests of the music player and CD audio.
#include "support/sound_state.h"

#include "base/window.h"
#include "platform/bass_memory.h"
#include "platform/cd_image.h"
#include "platform/cdtray_memory.h"
#include "platform/speech_memory.h"
#include "platform/system_memory.h"
#include "sound/cdaudio.h"
#include "sound/music.h"

void SoundState_Reset() {
  static int window;  // any address stands for the window
  g_hWnd = &window;
  g_musicActive = 0;
  g_highQuality = 0;
  g_musicFlags = 0;
  g_currentTune = 0;
  g_musicHandle = 0;
  g_cdReady = 0;
  g_cdTrack = 0;
  for (int32_t& e : g_cdTrackTable) e = 0;
  g_cdTableValid = 0;
  g_trayOpen = 0;
  BassMemory_Reset();
  CdTrayMemory_Reset();
  CdImage_UseDrive();
  SpeechMemory_Reset();
  SysMemory_Reset();
}

std::vector<std::string> SoundCalls() { return BassMemory_Calls(); }
