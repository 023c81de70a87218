// The music as a setup chosen while reading asks for it.
#include "sound/music.h"

#include "platform/bass.h"
#include "sound/sound_lock.h"

int32_t g_musicOutputKept = 0;

namespace {
constexpr int32_t kQualityHigh = 107;
}  // namespace

void MSX_ApplySetup(int32_t musicOn, int32_t tune, int32_t quality, bool tuneChosen) {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  bool outputOpen = g_musicActive == 1 || g_musicOutputKept == 1;
  if (musicOn != 1) {
    if (!g_musicActive) return;
    // The module goes, the output stays for the CD: music on again needs
    // no new one.
    g_currentTune = -1;
    BASS_ChannelStop(g_musicHandle);
    BASS_MusicFree(g_musicHandle);
    g_musicHandle = 0;
    g_musicActive = 0;
    g_musicOutputKept = 1;
    return;
  }
  bool high = quality == kQualityHigh;
  if (outputOpen && (g_highQuality == 1) != high) {
    // The quality is the output's own: the player starts again on a new
    // one, with the tune that played (or, when none of the three did,
    // silent until F1 to F3), or the starting tune just chosen.
    int32_t playing = g_musicActive ? g_currentTune : -1;
    if (g_musicActive) {
      BASS_ChannelStop(g_musicHandle);
      BASS_MusicFree(g_musicHandle);
    }
    BASS_Free();
    g_musicHandle = 0;
    g_musicActive = 0;
    g_musicOutputKept = 0;
    g_highQuality = 0;
    MSX_StartBassPlayer(tuneChosen ? tune : playing, quality);
    return;
  }
  if (!outputOpen) {
    // Off since the start (or the device was busy then): started as then.
    g_highQuality = 0;
    MSX_StartBassPlayer(tune, quality);
    return;
  }
  if (!g_musicActive) {
    // Turned off while reading, the output kept: the starting tune loads
    // as F1 to F3 load one.
    g_musicActive = 1;
    g_musicOutputKept = 0;
    g_currentTune = -1;
    MSX_SelectTune(tune);
    return;
  }
  if (tuneChosen) MSX_SelectTune(tune);
}
