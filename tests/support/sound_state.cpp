// Fresh sound state for the tests of the music player and CD audio.
#include "support/sound_state.h"

#include "base/window.h"
#include "platform/bass_memory.h"
#include "platform/cd_image.h"
#include "platform/cdtray_memory.h"
#include "platform/speech_memory.h"
#include "platform/system_memory.h"
#include "shell/reader_state.h"

void SoundState_Reset() {
  static int window;  // any address stands for the window
  g_hWnd = &window;
  Reader_ResetState();  // the players' state among the rest
  BassMemory_Reset();
  CdTrayMemory_Reset();
  CdImage_UseDrive();
  SpeechMemory_Reset();
  SysMemory_Reset();
}

std::vector<std::string> SoundCalls() { return BassMemory_Calls(); }
