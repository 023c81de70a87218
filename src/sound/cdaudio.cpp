// CD audio over the sound library's CD functions and the tray service.
#include "sound/cdaudio.h"

#include "platform/bass.h"
#include "platform/cdtray.h"
#include "platform/system.h"
#include "sound/music.h"
#include "sound/sound_lock.h"

// The CD player's state: one instance for the process, zero at start (see
// cdaudio.h for what each holds).
int32_t g_cdReady = 0;
int32_t g_cdTrack = 0;
int32_t g_cdTrackTable[kCdTracks] = {};
int32_t g_cdTableValid = 0;
int32_t g_trayOpen = 0;

namespace {

constexpr int32_t kPlayable = 0;
// ORIGINAL: a data track this early is stepped over; from this index on it
// ends the scan.
constexpr int32_t kLastSkippedDataTrack = 8;
constexpr uint32_t kTrayPauseMs = 500;

// The first playable track from candidate upwards, then from the first
// track; -1 when the disc has none.
int32_t FindPlayable(int32_t candidate) {
  for (int32_t j = candidate; j < kCdTracks; j++)
    if (g_cdTrackTable[j] == kPlayable) return j;
  for (int32_t j = 0; j < kCdTracks; j++)
    if (g_cdTrackTable[j] == kPlayable) return j;
  return -1;
}

// What a step forward and a step backward share; false when it is not to go on.
bool PrepareStep() {
  if (!BASS_CDInDrive()) {
    g_cdTableValid = 0;
    g_cdTrack = 0;
    return false;
  }
  if (!g_cdReady) return false;
  if (!g_cdTableValid) CD_ScanTracks();
  MSX_StopTune();
  return true;
}

void PlayFrom(int32_t candidate) {
  int32_t found = FindPlayable(candidate);
  if (found < 0) return;  // no audio track: g_cdTrack keeps its value
  g_cdTrack = found;
  BASS_CDPlay(BassDword(found), 0, 0);
}

void MoveTray(bool open) {
  CD_Shut();
  // DIVERGES(tray-one-call-each-way): the original opened the "cdaudio"
  // device, set its door and closed it again, looking at none of the
  // results; that device is not here, and the tray service does the three
  // in one call, its result ignored as well.
  if (open) {
    CdTray_Open();
  } else {
    CdTray_Close();
  }
  g_cdTrack = 0;
  g_cdTableValid = 0;
  CD_Init();
}

}  // namespace

void CD_Init() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (BASS_CDInit(nullptr)) g_cdReady = 1;
  g_cdTrack = 0;
  g_cdTableValid = 0;
}

void CD_Shut() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  BASS_CDFree();
  g_cdReady = 0;
  g_cdTrack = 0;
  g_cdTableValid = 0;
}

void CD_OpenTray() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  MoveTray(true);
}

void CD_CloseTray() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  MoveTray(false);
}

void CD_ToggleTray() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (g_trayOpen == 0) {
    CD_OpenTray();
    g_trayOpen = 1;
  } else {
    CD_CloseTray();
    g_trayOpen = 0;
  }
  Sys_Sleep(kTrayPauseMs);
}

void CD_ScanTracks() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  for (int32_t& entry : g_cdTrackTable) entry = BASS_ERROR_CDTRACK;
  for (int32_t j = 0; j < kCdTracks; j++) {
    // Each probe starts the track and stops it at once.
    BASS_CDPlay(BassDword(j), 0, 0);
    int code = BASS_ErrorGetCode();
    BASS_ChannelStop(0);
    if (code == BASS_ERROR_NOTAUDIO) {
      g_cdTrackTable[j] = BASS_ERROR_NOTAUDIO;
      if (j > kLastSkippedDataTrack) break;
    } else if (code == BASS_ERROR_CDTRACK) {
      g_cdTrackTable[j] = BASS_ERROR_CDTRACK;
      break;
    } else {
      g_cdTrackTable[j] = kPlayable;
    }
  }
  CD_Stop();
  g_cdTableValid = 1;
  g_cdTrack = 0;
}

void CD_Forward() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (!PrepareStep()) return;
  PlayFrom(g_cdTrack + 1);
}

void CD_Backward() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (!PrepareStep()) return;
  PlayFrom(g_cdTrack - 1 < 0 ? 0 : g_cdTrack - 1);
}

void CD_Stop() {
  std::lock_guard<std::recursive_mutex> g(g_soundLock);
  if (BASS_CDInDrive()) {
    if (g_cdReady == 1) BASS_ChannelStop(0);
  } else {
    g_cdTrack = 0;
    g_cdTableValid = 0;
  }
}
